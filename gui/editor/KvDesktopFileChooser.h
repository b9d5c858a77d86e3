#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's own file chooser box (the one a FileChooser shows where the system
    has no chooser of its own), shown over a component without entering
    JUCE's modal state, for the same reason as KvDesktopAlertBox: a host may
    close the editor under it, and JUCE's VST2 wrapper keeps an editor alive
    while anything is modal.

    While the box is open, `blocked` ignores mouse clicks. `onChosen` gets
    the chosen file, or an empty File on cancel, asynchronously and never once
    this object is gone.
*/
class KvDesktopFileChooser
{
public:
    KvDesktopFileChooser (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                          int flags, juce::Component& blocked, std::function<void (const juce::File&)> onChosen);
    ~KvDesktopFileChooser();

    juce::ResizableWindow& getWindow() noexcept;
    juce::FileBrowserComponent& getBrowser() noexcept { return browser; }

    /** False once the box has been answered. */
    bool isOpen() const noexcept { return ! finished; }

private:
    class Window;

    void okPressed();
    void newFolderPressed();
    void finish (const juce::File& result);
    void unblock();

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    std::unique_ptr<Window> window;
    std::unique_ptr<class KvDesktopAlertBox> question;
    juce::Component::SafePointer<juce::Component> blocked;
    std::function<void (const juce::File&)> onChosen;
    bool warnAboutOverwriting = false;
    bool blockedClicks = true, blockedChildClicks = true;
    bool finished = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KvDesktopFileChooser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvDesktopFileChooser)
};
