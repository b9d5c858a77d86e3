#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

/** Opens a colour picker in a call-out box; the picked colour becomes the
    button's own colour and is published, as a signed ARGB integer, through
    a Value that the owner listens to. */
class KvColorChangeButton : public juce::TextButton,
                            public juce::ChangeListener
{
public:
    KvColorChangeButton();
    ~KvColorChangeButton() override;

    void clicked() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The picker that clicked() shows, already reporting to this button. */
    std::unique_ptr<juce::ColourSelector> createColourPicker();

    /** Shares the colour's value source, so listeners hear every pick. */
    juce::Value getColourValue() const { return juce::Value (colourValue); }
    juce::Colour getColour() const noexcept { return currentColour; }

    /** The colour the next picker starts from; the owner seeds it from the stored base colour. */
    void setCurrentColour (juce::Colour colour) noexcept { currentColour = colour; }

private:
    juce::Value colourValue;
    juce::Colour currentColour { 0xff121212 };

    class OpenBox;
    void closeBox();

    // The call-out box sits on the desktop and can outlive the editor.
    juce::Component::SafePointer<juce::ColourSelector> openPicker;
    std::unique_ptr<OpenBox> openBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvColorChangeButton)
};
