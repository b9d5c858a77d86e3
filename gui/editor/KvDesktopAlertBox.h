#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows an alert box (as the look-and-feel made it) over a component, with
    the look, texts, buttons and shortcuts of a modal one, but never in JUCE's
    modal state: a host may close the editor under an open box at any time,
    and JUCE's VST2 wrapper will not delete an editor while anything is modal.

    While the box is open, `blocked` ignores mouse clicks (it is not drawn
    disabled), so the box stays the only thing to answer. Each button finishes
    the box with its command ID, Escape with 0. `onResult` comes
    asynchronously, as from a modal box, and never once this object is gone.
*/
class KvDesktopAlertBox : private juce::KeyListener
{
public:
    KvDesktopAlertBox (std::unique_ptr<juce::AlertWindow> box, juce::Component& blocked,
                       std::function<void (int result)> onResult);
    ~KvDesktopAlertBox() override;

    juce::AlertWindow& getWindow() noexcept { return *window; }

    /** False once a button or Escape has answered. */
    bool isOpen() const noexcept { return ! finished; }

private:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void finish (int result);
    void unblock();

    std::unique_ptr<juce::AlertWindow> window;
    juce::Component::SafePointer<juce::Component> blocked;
    std::function<void (int)> onResult;
    bool blockedClicks = true, blockedChildClicks = true;
    bool finished = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KvDesktopAlertBox)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvDesktopAlertBox)
};
