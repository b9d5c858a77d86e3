/*
 * Builds the input stage: a level knob attached to "in_lev", an "Input" caption, a level meter and
 * a padlock attached to "in_lock". The positions come from KvVorel3_PanelLayouts::InputPanel and
 * are recomputed on each resize. The base colour tints the knob and the meter.
 */
#include "gui/editor/KvVorel3_InputPanel.h"

#include "gui/editor/KvVorel3_PanelCommon.h"

#include "gui/editor/KvVorel3_LockButton.h"

KvVorel3_InputPanel::KvVorel3_InputPanel (juce::AudioProcessorValueTreeState& state)
{
    setupSlider (&levelKnob, &knobLook, "Level", "Level  :  adjusts the input level");
    sliderAttachments.add (new juce::AudioProcessorValueTreeState::SliderAttachment (state, "in_lev", levelKnob));

    KvVorel3_PanelCommon::setupCaptionLabel (*this, caption, captionLook, "Input");

    addAndMakeVisible (meter);

    // create stores the padlock drawings in this panel's lockImages and returns the button for the
    // panel to own.
    lockButton = KvVorel3_LockButton::create (lockImages);
    addAndMakeVisible (*lockButton);
    // The padlock drives "in_lock" in the same way as any toggle button.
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
    // The knob gets the base colour and a shade 0.1 darker.
    KvVorel3_PanelCommon::applyKnobColours (levelKnob, colours[4], colours[4].darker (0.1f));
    meter.setBaseColour (colours[4]);
}
