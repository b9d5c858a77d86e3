/*
 * The bipolar knob look: a ring in two arcs around a gap at the top, a triangle marker above that
 * gap, a short bar as the pointer, and labels at the ends. KvKnobLookBase calls buildRing and
 * buildShapes when it rebuilds, then drawOverRing, drawPointer and drawLabels on each paint.
 */
#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"

void KvVorel3_CLAF_BipolarKnob::buildRing (juce::Path& ring)
{
    const auto pi = juce::MathConstants<float>::pi;
    // The arcs run from 1.3π to 1.95π and from 2.05π to 2.7π. This leaves a 0.1π gap at 2π, which
    // is twelve o'clock, and a 0.6π gap around six o'clock.
    ring.addPieSegment (ringSquare, 1.3f * pi, 1.95f * pi, ringInnerProportion);
    ring.closeSubPath();
    ring.addPieSegment (ringSquare, 2.05f * pi, 2.7f * pi, ringInnerProportion);
    ring.closeSubPath();
}

void KvVorel3_CLAF_BipolarKnob::buildShapes (const KvKnobFrame& frame)
{
    // Placed from the slider's origin, which puts it in the ring's top gap.
    const auto area = frame.knobArea;
    centreMarker.clear();
    // The base corners are truncated to whole pixels and sit 25% down the knob area's height. The
    // tip is at cx, 35% down.
    centreMarker.addTriangle ((float) (int) (0.44f * (float) area.getWidth()), (float) (int) (0.25f * (float) area.getHeight()),
                              (float) (int) (0.56f * (float) area.getWidth()), (float) (int) (0.25f * (float) area.getHeight()),
                              cx, (float) (int) (0.35f * (float) area.getHeight()));

    pointer.clear();
    // Before rotation, the pointer is a bar 0.24r wide that spans from 0.8r to 0.6r above the
    // centre.
    pointer.addRectangle (-0.12f * r, -0.8f * r, 0.24f * r, 0.2f * r);
}

void KvVorel3_CLAF_BipolarKnob::drawOverRing (juce::Graphics& g, juce::Colour knobColour)
{
    g.setColour (knobColour.brighter (0.1f));
    g.fillPath (centreMarker);
}

void KvVorel3_CLAF_BipolarKnob::drawPointer (juce::Graphics& g, const juce::AffineTransform& toKnob)
{
    // The pointer is copied so that the cached pointer stays around the origin for the next paint.
    auto needle = pointer;
    needle.applyTransform (toKnob);
    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (needle);
}

void KvVorel3_CLAF_BipolarKnob::drawBipolarScaleLabels (juce::Graphics& g, juce::Slider& slider)
{
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto name = slider.getName();

    g.setFont (juce::Font ("Bold", (float) caption.getHeight() * 0.85f, juce::Font::plain));
    g.setColour (textColour);
    g.drawFittedText (name, caption, juce::Justification::centred, 1, 0.5f);

    // The end labels sit in a strip from 83% to 93% of the height, inset by 5% of the width.
    const auto ends = bounds.reduced ((int) (0.05f * (float) bounds.getWidth()))
                          .withTop ((int) (0.83f * (float) bounds.getHeight()))
                          .withBottom ((int) (0.93f * (float) bounds.getHeight()));

    // Only the exact name "Pan" gets L and R, drawn at 80% of the strip's height instead of 90%.
    const auto isPan = name == "Pan";
    g.setColour (textColour.withAlpha (0.85f));
    g.setFont (g.getCurrentFont().withHeight ((float) ends.getHeight() * (isPan ? 0.8f : 0.9f)));
    g.drawFittedText (isPan ? "L" : "-", ends, juce::Justification::left, 1, 0.5f);
    g.drawFittedText (isPan ? "R" : "+", ends, juce::Justification::right, 1, 0.5f);
}
