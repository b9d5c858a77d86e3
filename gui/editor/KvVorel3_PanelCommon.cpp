/*
 * Shared styling helpers for the section panels. One turns a label into a fixed caption, one sets
 * a knob's ring, outline, thumb and text colours, and one paints tinted caption boxes with their
 * titles. None of them keeps state, so they can be called in any order.
 */
#include "gui/editor/KvVorel3_PanelCommon.h"

namespace KvVorel3_PanelCommon
{
void setupCaptionLabel (juce::Component& parent, juce::Label& label, juce::LookAndFeel& look,
                        const juce::String& text)
{
    parent.addAndMakeVisible (label);
    // The label keeps a pointer to `look`, so the look must outlive the label or be cleared from
    // it first.
    label.setLookAndFeel (&look);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    // Neither a single nor a double click opens a text editor on the caption.
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));
}

void applyKnobColours (juce::Slider& knob, juce::Colour base, juce::Colour thumb)
{
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob.setColour (juce::Slider::textBoxOutlineColourId, base);
    knob.setColour (juce::Slider::thumbColourId, thumb);
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
}

void drawCaptionBoxes (juce::Graphics& g, juce::Colour base, juce::Colour panelColour,
                       const juce::Array<juce::Rectangle<int>>& boxes, const juce::StringArray& titles)
{
    // Every box is filled first, in one colour, so the titles drawn in the second pass always sit
    // on top.
    g.setColour (base.brighter (0.9f).withAlpha (0.41f));
    for (const auto& box : boxes)
        g.fillRect (box);

    g.setColour (panelColour.darker (0.1f));
    // `titles` is read with the boxes' index, and a StringArray index past its end yields an empty
    // string, so a box without a title stays blank. Each title gets one line and may be squeezed
    // to 0.3 of its normal width to fit.
    for (int i = 0; i < boxes.size(); ++i)
        g.drawFittedText (titles[i], boxes[i], juce::Justification::centred, 1, 0.3f);
}
} // namespace KvVorel3_PanelCommon
