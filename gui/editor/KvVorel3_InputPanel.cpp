#include "gui/editor/KvVorel3_InputPanel.h"

#include "gui/editor/KvVorel3_LockButton.h"

KvVorel3_InputPanel::KvVorel3_InputPanel (juce::AudioProcessorValueTreeState& state)
{
    setupSlider (&levelKnob, &knobLook, "Level", "Level  :  adjusts the input level");
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, "in_lev", levelKnob));

    addAndMakeVisible (caption);
    caption.setLookAndFeel (&captionLook);
    caption.setText ("Input", juce::dontSendNotification);
    caption.setJustificationType (juce::Justification::centred);
    caption.setColour (juce::Label::textColourId, juce::Colour (0xffbfbfbf));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (0xff707070));

    addAndMakeVisible (meter);

    lockButton = KvVorel3_LockButton::create (lockImages);
    addAndMakeVisible (*lockButton);
    buttonAttachments.add (new juce::AudioProcessorValueTreeState::ButtonAttachment (state, "in_lock", *lockButton));

    setOpaque (true);
}

void KvVorel3_InputPanel::connectMeter (juce::Value levelSource, int channel)
{
    meter.setLevelSource (levelSource, channel);
}

void KvVorel3_InputPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
}

void KvVorel3_InputPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::InputPanel::compute (localArea);
}

void KvVorel3_InputPanel::resized()
{
    computeLayout();
    caption.setBounds (layout.caption);
    levelKnob.setBounds (layout.levelKnob);
    meter.setBounds (layout.meter);

    if (lockButton != nullptr)
        lockButton->setBounds (layout.lockButton);
}

void KvVorel3_InputPanel::applyColours()
{
    levelKnob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    levelKnob.setColour (juce::Slider::textBoxOutlineColourId, colours[4]);
    levelKnob.setColour (juce::Slider::thumbColourId, colours[4].darker (0.1f));
    levelKnob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
    meter.setBaseColour (colours[4]);
}
