/*
 * Configures the shared button-group selector as one row of three resonator routing buttons, each
 * with the same tooltip, and paints its background. The owner passes the parameter to bind, and
 * the current index is read back from the selector.
 */
#include "gui/toolkit/KvVorel3_FilterMode_Reso_ModeButton.h"

namespace
{
KvVorel3_ButtonGroupSelector::Style resoModeStyle()
{
    KvVorel3_ButtonGroupSelector::Style s;
    s.texts = { "Mode 1", "Mode 2", "Mode 3" };
    s.sliderName = "ctrlSlider";
    s.column = false;
    s.marginFactor = 0.0235;
    s.sizeFactor = 0.305;
    s.gapFactor = 0.029;
    s.onAlpha = 0.5f;
    s.offColour = juce::Colour (0xff363636);
    s.offTextColour = juce::Colour (0xff454545);
    return s;
}
} // namespace

KvVorel3_FilterMode_Reso_ModeButton::KvVorel3_FilterMode_Reso_ModeButton()
    : KvVorel3_ButtonGroupSelector (resoModeStyle())
{
    // Every button carries the same text, which the tooltip bar shows while the mouse is over any
    // of them.
    for (auto& button : buttons)
        button->setTooltip ("Mode  :  selects the filter mode");
}

void KvVorel3_FilterMode_Reso_ModeButton::attachToParameter (juce::AudioProcessorValueTreeState& state,
                                                             const juce::String& parameterID)
{
    // Binding comes first so that selectFromSlider reads the slider after the binding has set its
    // value.
    bindSlider (state, parameterID);
    selectFromSlider();
}

void KvVorel3_FilterMode_Reso_ModeButton::paint (juce::Graphics& g)
{
    // Covers the whole component with the panel background before the rounded shape.
    g.fillAll (colours[2]);
    // No colour is chosen for the frame: it takes the context's current one.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}
