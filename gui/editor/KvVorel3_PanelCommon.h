#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Set-up steps that the section panels and the filter pages share. */
namespace KvVorel3_PanelCommon
{
/** Adds `label` to `parent` as a grey-on-grey, non-editable section caption
    drawn by `look`. */
void setupCaptionLabel (juce::Component& parent, juce::Label& label, juce::LookAndFeel& look,
                        const juce::String& text);

/** The knob colours that follow the base colour: black ring, outline in the
    base colour, `thumb` for the knob body and a light grey caption. */
void applyKnobColours (juce::Slider& knob, juce::Colour base, juce::Colour thumb);

/** Fills each caption box with the pale tint of the base colour and writes its
    title in it, in the current font. */
void drawCaptionBoxes (juce::Graphics&, juce::Colour base, juce::Colour panelColour,
                       const juce::Array<juce::Rectangle<int>>& boxes, const juce::StringArray& titles);
} // namespace KvVorel3_PanelCommon
