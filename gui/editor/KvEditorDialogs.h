#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/editor/KvDesktopAlertBox.h"
#include "gui/editor/KvDesktopFileChooser.h"

/** Everything the editor shows or opens outside its own window: questions,
    message boxes, the save chooser, the system file browser and the web
    browser. Every answer arrives through a callback on the message thread,
    so a test can stand in for the user and answer at once.
*/
class KvEditorDialogs
{
public:
    virtual ~KvEditorDialogs() = default;

    /** An OK/Cancel question; `onAnswer` gets true for OK. */
    virtual void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              std::function<void (bool ok)> onAnswer) = 0;

    /** A message box with one button. */
    virtual void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                              const juce::String& buttonText) = 0;

    /** A file chooser with JUCE's FileBrowserComponent flags; `onChosen` gets
        the chosen file, or an empty File when the user cancels. */
    virtual void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                             int flags, std::function<void (const juce::File&)> onChosen) = 0;

    /** Shows a folder in the system's file browser; false when that failed. */
    virtual bool openFolder (const juce::File& folder) = 0;

    /** Opens an address in the user's web browser; false when that failed. */
    virtual bool openUrl (const juce::URL& url) = 0;
};

/** The real dialogs, shown over `parent`. An open box or chooser closes with
    this object, and its answer then goes nowhere, so a closing editor leaves
    no window or callback behind. */
class KvJuceEditorDialogs : public KvEditorDialogs
{
public:
    explicit KvJuceEditorDialogs (juce::Component& parent);
    ~KvJuceEditorDialogs() override;

    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      std::function<void (bool ok)> onAnswer) override;
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& buttonText) override;
    void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                     int flags, std::function<void (const juce::File&)> onChosen) override;
    bool openFolder (const juce::File& folder) override;
    bool openUrl (const juce::URL& url) override;

private:
    void showBox (std::unique_ptr<juce::AlertWindow> box, std::function<void (int)> onResult);

    juce::Component& parent;
    std::unique_ptr<KvDesktopAlertBox> activeBox;
    std::unique_ptr<juce::FileChooser> activeChooser;
    std::unique_ptr<KvDesktopFileChooser> activeDesktopChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KvJuceEditorDialogs)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvJuceEditorDialogs)
};
