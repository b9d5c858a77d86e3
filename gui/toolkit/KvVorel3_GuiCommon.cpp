/*
 * Implements the shared panel base: a centre-snapping knob, teardown of the timer and any pending
 * async update, base-colour changes, and the knob setup that the panels' rotary sliders go
 * through.
 */
#include "gui/toolkit/KvVorel3_GuiCommon.h"

double KvVorel3_GuiCommon::SnapSlider_Center::snapValue (double attemptedValue, juce::Slider::DragMode)
{
    // The window edges are the float values, which lie just below 0.47 and 0.53.
    if (attemptedValue > (double) 0.47f && attemptedValue < (double) 0.53f)
        return 0.5;

    // A drag landing at 0.49 returns 0.5, while 0.46 or 0.54 pass through unchanged.
    return attemptedValue;
}

KvVorel3_GuiCommon::~KvVorel3_GuiCommon()
{
    // Stopped here so that no timer tick or queued async callback arrives while the object is
    // being destroyed.
    stopTimer();
    cancelPendingUpdate();
}

void KvVorel3_GuiCommon::setBaseColour (const juce::Colour& newBaseColour)
{
    colours[4] = newBaseColour;
    // Stored before applyColours runs, because the overrides read colours[4].
    applyColours();
}

void KvVorel3_GuiCommon::setupSlider (juce::Slider* slider, juce::LookAndFeel* lookAndFeel,
                                      juce::String name, juce::String tooltip)
{
    // addAndMakeVisible does not take ownership, so the caller must keep the slider alive as long
    // as this component.
    addAndMakeVisible (slider);
    slider->setName (name);
    slider->setTooltip (tooltip);
    slider->setLookAndFeel (lookAndFeel);
    slider->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // A 1.4 pi (252 degree) sweep, symmetrical around twelve o'clock.
    slider->setRotaryParameters (juce::MathConstants<float>::pi * 1.3f,
                                 juce::MathConstants<float>::pi * 2.7f,
                                 false);
    slider->setRange (0.0, 1.0, 0.0);

    slider->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::black);
    slider->setColour (juce::Slider::textBoxOutlineColourId, colours[0]);
    // The thumb colour is taken from the base colour once, at setup. Later changes reach the knob
    // only through a panel's applyColours.
    slider->setColour (juce::Slider::thumbColourId, colours[4].darker (0.1f));
    slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));
}
