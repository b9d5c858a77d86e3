/*
 * Builds the randomizer section from the static targets table. The constructor creates one button
 * pair and one range knob per target, wires the given listeners, and attaches each knob to its
 * range parameter when the state holds one. resized and paint both read the layout that
 * computeLayout derives from the local bounds. applyColours re-tints the pairs and knobs from
 * colours[4] and repaints.
 */
#include "gui/editor/KvVorel3_RandomizerPanel.h"

#include "gui/editor/KvVorel3_PanelCommon.h"

using APVTS = juce::AudioProcessorValueTreeState;

// Each row gives: the randomize and clear button IDs, the caption, the knob's component ID, the
// range parameter ID and whether the column takes clicks. Rows run left to right in column order.
const std::array<KvVorel3_RandomizerPanel::Target, KvVorel3_RandomizerPanel::numTargets> KvVorel3_RandomizerPanel::targets { {
    { "rnd_filt", "clr_filt", "Filter", "rndrange_filt", "rndrg_f", true },
    { "rnd_amp", "clr_amp", "AmpPan", "rndrange_amp", "rndrg_a", true },
    { "rnd_mod1", "clr_mod1", "----", "rndrange_mod1", "rndrg_m1", false },
    { "rnd_mod2", "clr_mod2", "----", "rndrange_mod2", "rndrg_m2", false },
    { "rnd_fx1", "clr_fx1", "----", "rndrange_fx1", "rndrg_f1", false },
    { "rnd_fx2", "clr_fx2", "----", "rndrange_fx2", "rndrg_f2", false },
} };

KvVorel3_RandomizerPanel::KvVorel3_RandomizerPanel (APVTS& state,
                                                    juce::Slider::Listener* sliderListener,
                                                    juce::Button::Listener* buttonListener)
{
    KvVorel3_PanelCommon::setupCaptionLabel (*this, caption, captionLook, "Randomizer");

    for (size_t i = 0; i < numTargets; ++i)
    {
        auto& pair = buttonPairs[i];
        addAndMakeVisible (pair);
        pair.setButtonNames (targets[i].randomizeId, targets[i].clearId);
        pair.addButtonListener (buttonListener);

        // An inert column lets clicks fall through to whatever lies beneath, so pressing it does
        // nothing here.
        if (! targets[i].takesMouseClicks)
            pair.setInterceptsMouseClicks (false, false);
    }

    for (size_t i = 0; i < numTargets; ++i)
    {
        auto& knob = rangeKnobs[i];
        // All six knobs share one name and one tooltip; only their component IDs tell them apart.
        setupRangeKnob (knob, "Rnd Range", "Rnd Range  :  sets the randomize range of the target section");
        knob.setComponentID (targets[i].rangeKnobId);

        if (sliderListener != nullptr)
            knob.addListener (sliderListener);

        if (! targets[i].takesMouseClicks)
            knob.setInterceptsMouseClicks (false, false);
    }

    // The four inert targets name no parameter; JUCE asserts on an unknown ID,
    // so their slots stay empty and their knobs keep range 0..1 at value 0.
    for (size_t i = 0; i < numTargets; ++i)
    {
        const auto* id = targets[i].rangeParameterId;

        if (state.getParameter (id) != nullptr)
        {
            // The attachment keeps the knob and the parameter in step from here on. The OwnedArray
            // deletes it with the panel, before the knobs declared earlier are destroyed.
            sliderAttachments.add (new APVTS::SliderAttachment (state, id, rangeKnobs[i]));
        }
        else
        {
            rangeKnobs[i].setRange (0.0, 1.0, 0.0);
            // The null entry keeps each attachment's index equal to its target's index.
            sliderAttachments.add (nullptr);
        }
    }

    // paint fills the whole area, so nothing behind the panel needs drawing.
    setOpaque (true);
}

void KvVorel3_RandomizerPanel::setupRangeKnob (juce::Slider& knob, const juce::String& name, const juce::String& tooltip)
{
    addAndMakeVisible (knob);
    knob.setLookAndFeel (&numberLook);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The knob sweeps from 1.3π to 2.7π, which is 1.4π or 252 degrees; `false` makes a drag stop
    // at either end rather than wrap.
    knob.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, false);
    knob.setMouseCursor (juce::MouseCursor::NoCursor);
    knob.setName (name);
    knob.setTooltip (tooltip);
    // The alpha byte is zero, so the knob background is fully transparent.
    knob.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    applyRangeKnobColours (knob);
}

void KvVorel3_RandomizerPanel::applyRangeKnobColours (juce::Slider& knob)
{
    knob.setColour (juce::Slider::textBoxOutlineColourId, colours[4]);
    knob.setColour (juce::Slider::textBoxTextColourId, colours[4].brighter (0.2f));
}

void KvVorel3_RandomizerPanel::computeLayout()
{
    localArea = getLocalBounds();
    localAreaF = localArea.toFloat();
    // resized reads `layout` straight after this, so this must run before any child is placed.
    layout = KvVorel3_PanelLayouts::RandomizerPanel::compute (localArea);
}

void KvVorel3_RandomizerPanel::resized()
{
    computeLayout();
    caption.setBounds (layout.caption);

    for (size_t i = 0; i < numTargets; ++i)
    {
        buttonPairs[i].setBounds (layout.buttonPairs[i]);
        rangeKnobs[i].setBounds (layout.knobs[i]);
    }
}

void KvVorel3_RandomizerPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);
    // The point height is 65% of the caption box height, cut to a whole number: a box 40 high
    // gives 26. Box 0 stands for all six, since they share one height.
    g.setFont (juce::Font ("Bold", 12.0f, juce::Font::plain)
                   .withPointHeight ((float) (int) (0.65f * (float) layout.captionBoxes[0].getHeight())));

    juce::Array<juce::Rectangle<int>> boxes;
    juce::StringArray titles;
    for (size_t i = 0; i < numTargets; ++i)
    {
        boxes.add (layout.captionBoxes[i]);
        titles.add (targets[i].caption);
    }

    // colours[4] tints the boxes, and the titles use colours[2] darkened, the same colour that
    // fills the panel.
    KvVorel3_PanelCommon::drawCaptionBoxes (g, colours[4], colours[2], boxes, titles);
}

void KvVorel3_RandomizerPanel::applyColours()
{
    for (size_t i = 0; i < numTargets; ++i)
    {
        buttonPairs[i].setBaseColour (colours[4]);
        // The transparent background is set again alongside the range colours on each recolour.
        rangeKnobs[i].setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
        applyRangeKnobColours (rangeKnobs[i]);
    }

    repaint();
}
