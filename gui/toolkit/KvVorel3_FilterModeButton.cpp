#include "gui/toolkit/KvVorel3_FilterModeButton.h"

#include <algorithm>
#include <iterator>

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
    for (int i = firstPlaceholder; i < getNumButtons(); ++i)
        buttons[(size_t) i]->setInterceptsMouseClicks (false, false);

    selectFromSlider();
}

void KvVorel3_FilterModeButton::attachToParameter (juce::AudioProcessorValueTreeState& state)
{
    bindSlider (state, "filt_mode");
}

void KvVorel3_FilterModeButton::buttonClicked (juce::Button* clicked)
{
    const auto index = (int) std::distance (buttons.begin(),
                                            std::find_if (buttons.begin(), buttons.end(),
                                                          [clicked] (const auto& b) { return b.get() == clicked; }));

    // Keyboard focus and accessibility can still press a placeholder; its text
    // would select the third step, which the parameter clamps to "Reso".
    // It selects nothing: the current button goes back on.
    if (index >= firstPlaceholder)
    {
        if (clicked->getToggleState())
            buttons[(size_t) currentIndex]->setToggleState (true, juce::dontSendNotification);

        return;
    }

    KvVorel3_ButtonGroupSelector::buttonClicked (clicked);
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
