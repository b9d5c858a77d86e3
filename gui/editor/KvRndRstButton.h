#pragma once

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvCLAF_FlatPushButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

/** A randomize ("R") and clear ("C") push-button pair of one randomizer
    target. The buttons only report clicks; the listener decides by their
    component IDs what a click does. */
class KvRndRstButton : public KvVorel3_GuiCommon
{
public:
    enum ButtonIndex
    {
        randomizeButton = 0,
        clearButton = 1
    };

    KvRndRstButton();
    ~KvRndRstButton() override;

    void setButtonNames (const juce::String& randomizeId, const juce::String& clearId);

    /** Adds `listener` to both buttons; null is ignored. */
    void addButtonListener (juce::Button::Listener* listener);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    juce::TextButton& getButton (int index) { return buttons[(size_t) index]; }

private:
    void setupPushButton (juce::TextButton& button);
    void applyPushButtonColours (juce::TextButton& button);

    KvCLAF_FlatPushButton pushLook;
    std::array<juce::TextButton, 2> buttons;
    KvVorel3_PanelLayouts::RndRstButtonPair layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvRndRstButton)
};
