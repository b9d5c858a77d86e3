/*
 * Creates the two depth knobs, named by their one-based index, with the mod-knob look, no text
 * box, and a sweep from 1.05 pi to 2.95 pi.
 */
#include "gui/toolkit/KvVorel3_ModKnobPanel.h"

KvVorel3_ModKnobPanel::KvVorel3_ModKnobPanel (bool arrangementFlag)
    : arrangement (arrangementFlag)
{
    juce::ignoreUnused (arrangement); // kept for the layout, which never runs

    const auto pi = juce::MathConstants<float>::pi;

    for (size_t i = 0; i < depthKnobs.size(); ++i)
    {
        auto& knob = depthKnobs[i];
        addAndMakeVisible (knob);
        knob.setName (juce::String ((int) i + 1));
        knob.setTooltip ("modulation depth");
        // The look is a member declared before the knobs, so it is destroyed after them.
        knob.setLookAndFeel (&modKnobLook);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRotaryParameters (1.05f * pi, 2.95f * pi, false);
    }

    setOpaque (true);
}
