#include "gui/toolkit/KvVorel3_FilterModeButton.h"

namespace
{
KvVorel3_ButtonGroupSelector::Style filterModeStyle()
{
    KvVorel3_ButtonGroupSelector::Style s;
    s.texts = { "SVF", "Reso", "----", "----", "----" };
    s.sliderName = "Mod Type";
    s.column = true;
    s.marginFactor = 0.075;
    s.sizeFactor = 0.166;
    s.gapFactor = 0.02;
    s.onAlpha = 0.5f;
    s.offColour = juce::Colour (0xff363636);
    s.offTextColour = juce::Colour (0xff454545);
    return s;
}
} // namespace

KvVorel3_FilterModeButton::KvVorel3_FilterModeButton()
    : KvVorel3_ButtonGroupSelector (filterModeStyle())
{
    // The placeholders are shown but cannot be chosen with the mouse.
    for (int i = 2; i < getNumButtons(); ++i)
        buttons[(size_t) i]->setInterceptsMouseClicks (false, false);

    selectFromSlider();
}

void KvVorel3_FilterModeButton::attachToParameter (juce::AudioProcessorValueTreeState& state)
{
    bindSlider (state, "filt_mode");
}

void KvVorel3_FilterModeButton::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
    g.setColour (colours[3]);
    g.fillRoundedRectangle (backgroundArea.toFloat(), 4.0f);
}

void KvVorel3_FilterModeButton::applyColours()
{
    setOnColours();
    setOffColours();
}
