/*
 * Builds a knob unit. The bipolar flag picks a snapping or plain slider and the matching look, and
 * the slider is styled through setupSlider. The unit also carries a hidden modulation panel.
 * resized runs computeLayout and applies the knob area. applyColours passes the base colour to the
 * knob and on to the mod panel.
 */
#include "gui/toolkit/KvVorel3_KnobUnitWithModPanel.h"

KvVorel3_KnobUnitWithModPanel::KvVorel3_KnobUnitWithModPanel (juce::String name, juce::String tooltip, bool bipolar,
                                                              int variant, juce::Component*)
    : layoutVariant (variant)
{
    if (bipolar)
    {
        // Both looks are members declared before knob, so they are destroyed after the slider that
        // points at them.
        knob = std::make_unique<KvVorel3_GuiCommon::SnapSlider_Center>();
        setupSlider (knob.get(), &bipolarLook, name, tooltip);
    }
    else
    {
        knob = std::make_unique<juce::Slider>();
        setupSlider (knob.get(), &normalLook, name, tooltip);
    }

    // Added for its colours only: it is never given a size.
    modPanel = std::make_unique<KvVorel3_ModKnobPanel> (layoutVariant == 0);
    addAndMakeVisible (*modPanel);

    // Opaque because paint fills every pixel, which lets JUCE skip drawing whatever lies behind
    // the unit.
    setOpaque (true);
}

void KvVorel3_KnobUnitWithModPanel::attachToParameter (juce::AudioProcessorValueTreeState& state,
                                                       const juce::String& parameterID)
{
    // The old attachment is released before the new one is made, so two attachments never drive
    // the knob at once.
    attachment.reset();
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, *knob);
}

void KvVorel3_KnobUnitWithModPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
    // A faint white wash over the panel background sets the unit apart from its page.
    g.fillAll (juce::Colours::white.withAlpha (0.05f));
}

void KvVorel3_KnobUnitWithModPanel::resized()
{
    computeLayout();
    // For any other variant knobArea stays an empty rectangle, so the knob gets zero size.
    knob->setBounds (knobArea);
}

void KvVorel3_KnobUnitWithModPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();

    // Every page uses variant 0; no other variant places the knob.
    if (layoutVariant == 0)
    {
        const auto k = localArea.reduced (2);
        // The knob area is 10% taller than it is wide. A 50-pixel-wide unit gives 46 by 50 inside
        // its 2-pixel inset.
        knobArea = k.withHeight ((int) (1.1 * k.getWidth()));
    }
}

void KvVorel3_KnobUnitWithModPanel::applyColours()
{
    knob->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000));
    knob->setColour (juce::Slider::textBoxOutlineColourId, colours[4]);
    knob->setColour (juce::Slider::thumbColourId, colours[4]);
    knob->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffcccccc));

    // The panel's setBaseColour stores the colour and calls its own applyColours, which is empty.
    modPanel->setBaseColour (colours[4]);
}
