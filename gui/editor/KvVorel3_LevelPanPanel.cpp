/*
 * Creates an amp knob with the normal knob look and a pan knob with the bipolar look, and attaches
 * them to "filt_amp" and "filt_pan". It places them from KvVorel3_PanelLayouts::LevelPanPanel on
 * each resize and tints both with the base colour.
 */
#include "gui/editor/KvVorel3_LevelPanPanel.h"

#include "gui/editor/KvVorel3_PanelCommon.h"

using APVTS = juce::AudioProcessorValueTreeState;

KvVorel3_LevelPanPanel::KvVorel3_LevelPanPanel (APVTS& state)
{
    setupSlider (&ampKnob, &normalLook, "Amp", "AMP  :   sets the amp level of filter output");
    setupSlider (&panKnob, &bipolarLook, "Pan", "Pan  :   sets the pan position of filter output");
    sliderAttachments.add (new APVTS::SliderAttachment (state, "filt_amp", ampKnob));
    sliderAttachments.add (new APVTS::SliderAttachment (state, "filt_pan", panKnob));
    setOpaque (true);
}

void KvVorel3_LevelPanPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::LevelPanPanel::compute (localArea);
}

void KvVorel3_LevelPanPanel::resized()
{
    computeLayout();
    ampKnob.setBounds (layout.ampKnob);
    panKnob.setBounds (layout.panKnob);
}

void KvVorel3_LevelPanPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
}

void KvVorel3_LevelPanPanel::applyColours()
{
    // The casts put both knobs into one braced list of juce::Slider pointers, since panKnob has a
    // different declared type from ampKnob.
    for (auto* knob : { static_cast<juce::Slider*> (&ampKnob), static_cast<juce::Slider*> (&panKnob) })
        KvVorel3_PanelCommon::applyKnobColours (*knob, colours[4], colours[4].darker (0.1f));
}
