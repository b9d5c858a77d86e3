#include "gui/editor/KvVorel3_PanelCommon.h"

namespace KvVorel3_PanelCommon
{
void setupCaptionLabel (juce::Component& parent, juce::Label& label, juce::LookAndFeel& look,
                        const juce::String& text)
{
    parent.addAndMakeVisible (label);
    label.setLookAndFeel (&look);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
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
} // namespace KvVorel3_PanelCommon
