/*
 * Builds the output stage: a level knob on "out_lev", Limiter and Bypass toggles on "out_lim" and
 * "out_byp", an "Output" caption, a meter and a padlock on "out_lock". The toggles get their
 * colours once from the palette when created. Later, applyColours restyles only their on-text
 * colour from the base colour. Each resize recomputes the layout from
 * KvVorel3_PanelLayouts::OutputPanel before placing every control.
 */
#include "gui/editor/KvVorel3_OutputPanel.h"

#include "gui/editor/KvVorel3_PanelCommon.h"

#include "gui/editor/KvVorel3_LockButton.h"

using APVTS = juce::AudioProcessorValueTreeState;

KvVorel3_OutputPanel::KvVorel3_OutputPanel (APVTS& state)
{
    setupSlider (&levelKnob, &knobLook, "Level", "Level  :  adjusts the main output level");
    sliderAttachments.add (new APVTS::SliderAttachment (state, "out_lev", levelKnob));

    // The toggles are indexed by ToggleIndex, so toggles and layout.toggles use the same slots.
    addToggleButton (toggles[limiterToggle], "Limiter", "Limiter  :  toggles the limiter on/off stateio");
    addToggleButton (toggles[bypassToggle], "Bypass", "Bypass  :  toggles the bypass state");
    buttonAttachments.add (new APVTS::ButtonAttachment (state, "out_lim", toggles[limiterToggle]));
    buttonAttachments.add (new APVTS::ButtonAttachment (state, "out_byp", toggles[bypassToggle]));

    KvVorel3_PanelCommon::setupCaptionLabel (*this, caption, captionLook, "Output");

    addAndMakeVisible (meter);

    lockButton = KvVorel3_LockButton::create (lockImages);
    addAndMakeVisible (*lockButton);
    buttonAttachments.add (new APVTS::ButtonAttachment (state, "out_lock", *lockButton));

    setOpaque (true);
}

void KvVorel3_OutputPanel::addToggleButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip)
{
    addAndMakeVisible (button);
    button.setButtonText (text);
    button.setLookAndFeel (&toggleLook);
    button.setClickingTogglesState (true);
    button.setTooltip (tooltip);
    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                              | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);

    // One background for both states: only the text colour tells on from off.
    button.setColour (juce::TextButton::buttonOnColourId, colours[2].darker (0.11f));
    // This is the palette the panel holds at construction. The next applyColours replaces the
    // on-text colour with the base colour brightened by 0.35.
    button.setColour (juce::TextButton::textColourOnId, colours[4].brighter (0.1f));
    button.setColour (juce::TextButton::buttonColourId, colours[2].darker (0.11f));
    // Text in the off state is black.
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
}

void KvVorel3_OutputPanel::connectMeter (juce::Value levelSource, int channel)
{
    meter.setLevelSource (levelSource, channel);
}

void KvVorel3_OutputPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
}

void KvVorel3_OutputPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    layout = KvVorel3_PanelLayouts::OutputPanel::compute (localArea);
}

void KvVorel3_OutputPanel::resized()
{
    computeLayout();
    caption.setBounds (layout.caption);
    levelKnob.setBounds (layout.levelKnob);
    toggles[limiterToggle].setBounds (layout.toggles[limiterToggle]);
    toggles[bypassToggle].setBounds (layout.toggles[bypassToggle]);
    meter.setBounds (layout.meter);

    if (lockButton != nullptr)
        lockButton->setBounds (layout.lockButton);
}

void KvVorel3_OutputPanel::applyColours()
{
    // Only the on-text colour follows the base colour. The backgrounds and off-text keep the
    // values from addToggleButton.
    for (auto& toggle : toggles)
        toggle.setColour (juce::TextButton::textColourOnId, colours[4].brighter (0.35f));

    KvVorel3_PanelCommon::applyKnobColours (levelKnob, colours[4], colours[4].darker (0.1f));
    // The meter takes the base colour as well.
    meter.setBaseColour (colours[4]);
}
