/*
 * Supplies the normal knob look's overrides of KvKnobLookBase: a three-quarter ring, a rectangular
 * pointer over a wider black shadow, and the captions. The pointer shapes are built in units of r,
 * so they scale with the knob. drawPointer maps copies of them into place on each paint and leaves
 * the stored paths untouched.
 */
#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"

void KvVorel3_CLAF_NormalKnob::buildRing (juce::Path& ring)
{
    const auto pi = juce::MathConstants<float>::pi;
    // Sweeps from 1.25 pi to 2.75 pi, which is 1.5 pi or 270 degrees, centred on twelve o'clock,
    // so the quarter-turn gap sits at the bottom.
    ring.addPieSegment (ringSquare, 1.25f * pi, 2.75f * pi, ringInnerProportion);
    ring.closeSubPath();
}

void KvVorel3_CLAF_NormalKnob::buildShapes (const KvKnobFrame&)
{
    pointer.clear();
    // The pointer spans -0.82r to -0.62r near the rim. The shadow is 0.02r wider on each side and
    // 0.03r longer, so it shows as a rim around the needle.
    pointer.addRectangle (-0.12f * r, -0.82f * r, 0.24f * r, 0.2f * r);
    pointerShadow.clear();
    pointerShadow.addRectangle (-0.14f * r, -0.82f * r, 0.28f * r, 0.23f * r);
}

void KvVorel3_CLAF_NormalKnob::drawPointer (juce::Graphics& g, const juce::AffineTransform& toKnob)
{
    // Copies are transformed so the stored paths stay reusable. The shadow is filled first so the
    // needle covers all of it but the rim.
    auto shadow = pointerShadow;
    shadow.applyTransform (toKnob);
    auto needle = pointer;
    needle.applyTransform (toKnob);

    g.setColour (juce::Colours::black);
    g.fillPath (shadow);
    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (needle);
}

void KvVorel3_CLAF_NormalKnob::drawModeScaleLabels (juce::Graphics& g, juce::Slider& slider)
{
    g.setFont (juce::Font ("Bold", (float) caption.getHeight() * 0.8f, juce::Font::plain));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));

    const auto name = slider.getName();

    // Any other name becomes a one-line caption, which may be squeezed to half its width before it
    // is cut.
    if (name != "SVF_MODE")
    {
        g.drawFittedText (name, caption, juce::Justification::centred, 1, 0.5f);
        return;
    }

    // The mode knob runs LP - BP - HP: BP above the knob, LP and HP at the
    // two ends of the ring.
    const auto bottomStrip = bounds.reduced (1, 0).withTrimmedTop ((int) (0.8f * (float) bounds.getHeight()));
    // Text height follows the bottom strip, the lowest 20% of the bounds, inset one pixel at each
    // side. For example, a 50-pixel-high knob gives a 10-pixel strip and 5.7-pixel text.
    g.setFont (g.getCurrentFont().withHeight ((float) bottomStrip.getHeight() * 0.57f));

    g.drawFittedText ("BP", caption, juce::Justification::centredBottom, 1, 0.3f);
    g.drawFittedText ("LP", bottomStrip, juce::Justification::bottomLeft, 1, 0.3f);
    g.drawFittedText ("HP", bottomStrip, juce::Justification::bottomRight, 1, 0.3f);
}
