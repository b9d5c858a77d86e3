/*
 * Configures the shared button-group selector as a two-button Pre/Post row. It binds the row to a
 * parameter the owner names and lets the owner set one tooltip for both buttons.
 */
#include "gui/toolkit/KvVorel3_PrePostButton.h"

namespace
{
KvVorel3_ButtonGroupSelector::Style prePostStyle()
{
    KvVorel3_ButtonGroupSelector::Style s;
    s.texts = { "Pre", "Post" };
    s.sliderName = "ctrlSlider";
    s.column = false;
    s.marginFactor = 0.01;
    s.sizeFactor = 0.475;
    s.gapFactor = 0.06;
    // A higher on-alpha and lighter off colours than the filter-mode selectors use.
    s.onAlpha = 0.85f;
    s.offColour = juce::Colour (0xff656565);
    s.offTextColour = juce::Colour (0xff757575);
    return s;
}
} // namespace

KvVorel3_PrePostButton::KvVorel3_PrePostButton()
    : KvVorel3_ButtonGroupSelector (prePostStyle())
{
}

void KvVorel3_PrePostButton::attachToParameter (juce::AudioProcessorValueTreeState& state,
                                                const juce::String& parameterID)
{
    bindSlider (state, parameterID);
    // Read after binding, so the selected button matches the parameter's value.
    selectFromSlider();
}

void KvVorel3_PrePostButton::setButtonsTooltip (const juce::String& tooltip)
{
    for (auto& button : buttons)
        button->setTooltip (tooltip);
}

void KvVorel3_PrePostButton::paint (juce::Graphics& g)
{
    // Only the background is filled; unlike the resonator selector, no rounded shape is drawn.
    g.fillAll (colours[2]);
}
