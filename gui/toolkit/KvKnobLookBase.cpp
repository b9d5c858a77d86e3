/*
 * Paints a rotary knob in a fixed order and caches the geometry it paints between calls.
 * drawRotarySlider calls rebuildGeometry only when the width or height differs from the previous
 * call. The rebuild sets the protected fields first, because the subclass's buildRing and
 * buildShapes read them.
 */
#include "gui/toolkit/KvKnobLookBase.h"

void KvKnobLookBase::rebuildGeometry (juce::Slider& slider, int x, int width, int height)
{
    lastWidth = width;
    lastHeight = height;

    const auto frame = KvKnobFrame::compute (slider.getLocalBounds(), x, width, height);
    bounds = frame.bounds;
    caption = frame.caption;
    cx = frame.cx;
    cy = frame.cy;
    r = frame.radius;
    // ringSquare must be set before buildRing runs, because the ring is drawn inside it.
    ringSquare = { cx - r, cy - r, 2.0f * r, 2.0f * r };

    ring.clear();
    buildRing (ring);

    outerDisc = knobOuterDisc (ring, cx, cy);
    bodyDisc = knobBodyDisc (outerDisc, cx, cy);
    body.clear();
    body.addEllipse (bodyDisc);

    buildShapes (frame);

    const auto frameArea = frame.knobArea.toFloat().reduced (1.0f);
    buildCornerBrackets (cornerFrame, frameArea, 0.093f);
    // The stroke is 1.5% of the frame's width, and at least one pixel.
    cornerFrameStroke = juce::jmax (1.0f, 0.015f * frameArea.getWidth());

    ++geometryBuilds;
}

void KvKnobLookBase::drawRotarySlider (juce::Graphics& g, int x, int /*y*/, int width, int height,
                                       float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                       juce::Slider& slider)
{
    // lastWidth and lastHeight start at zero, so the first paint at any non-empty size builds the
    // cache.
    if (width != lastWidth || height != lastHeight)
        rebuildGeometry (slider, x, width, height);

    // sliderPos runs from 0 to 1 and maps linearly onto the angle. For example, a start of 1.2π,
    // an end of 2.8π and a position of 0.5 give 2π, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto knobColour = slider.findColour (juce::Slider::thumbColourId);

    // The corner frame appears only while the mouse is over or dragging an enabled knob.
    if (slider.isMouseOverOrDragging() && slider.isEnabled())
    {
        g.setColour (knobColour.withAlpha (0.8f));
        g.strokePath (cornerFrame, juce::PathStrokeType (cornerFrameStroke, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
    }

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (ring);

    drawOverRing (g, knobColour);

    g.setColour (juce::Colours::black.brighter (0.03f));
    g.fillEllipse (outerDisc);
    g.setColour (juce::Colours::black.brighter (0.3f));
    g.fillEllipse (bodyDisc);

    drawKnobBody (g, body, knobColour);

    // The pointer is built around the origin, pointing up. It is rotated by the angle and then
    // moved to the knob's centre.
    drawPointer (g, juce::AffineTransform::rotation (angle).translated (cx, cy));

    drawLabels (g, slider);
}
