#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"

#include "gui/toolkit/KvKnobDrawing.h"

void KvVorel3_CLAF_NormalKnob::rebuildGeometry (juce::Slider& slider, int x, int width, int height)
{
    lastWidth = width;
    lastHeight = height;

    const auto frame = KvKnobFrame::compute (slider.getLocalBounds(), x, width, height);
    bounds = frame.bounds;
    caption = frame.caption;
    cx = frame.cx;
    cy = frame.cy;
    r = frame.radius;
    ringSquare = { cx - r, cy - r, 2.0f * r, 2.0f * r };

    const auto pi = juce::MathConstants<float>::pi;
    ring.clear();
    ring.addPieSegment (ringSquare, 1.25f * pi, 2.75f * pi, ringInnerProportion);
    ring.closeSubPath();

    outerDisc = knobOuterDisc (ring, cx, cy);
    bodyDisc = knobBodyDisc (outerDisc, cx, cy);
    body.clear();
    body.addEllipse (bodyDisc);

    // Both pointers point at twelve o'clock around the origin; paint rotates
    // and moves copies of them onto the knob.
    pointer.clear();
    pointer.addRectangle (-0.12f * r, -0.82f * r, 0.24f * r, 0.2f * r);
    pointerShadow.clear();
    pointerShadow.addRectangle (-0.14f * r, -0.82f * r, 0.28f * r, 0.23f * r);

    const auto frameArea = frame.knobArea.toFloat().reduced (1.0f);
    buildCornerBrackets (cornerFrame, frameArea, 0.093f);
    cornerFrameStroke = juce::jmax (1.0f, 0.015f * frameArea.getWidth());

    ++geometryBuilds;
}

void KvVorel3_CLAF_NormalKnob::drawRotarySlider (juce::Graphics& g, int x, int /*y*/, int width, int height,
                                                 float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                 juce::Slider& slider)
{
    if (width != lastWidth || height != lastHeight)
        rebuildGeometry (slider, x, width, height);

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto knobColour = slider.findColour (juce::Slider::thumbColourId);

    if (slider.isMouseOverOrDragging() && slider.isEnabled())
    {
        g.setColour (knobColour.withAlpha (0.8f));
        g.strokePath (cornerFrame, juce::PathStrokeType (cornerFrameStroke, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
    }

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.fillPath (ring);

    g.setColour (juce::Colours::black.brighter (0.03f));
    g.fillEllipse (outerDisc);
    g.setColour (juce::Colours::black.brighter (0.3f));
    g.fillEllipse (bodyDisc);

    drawKnobBody (g, body, knobColour);

    const auto toKnob = juce::AffineTransform::rotation (angle).translated (cx, cy);
    auto shadow = pointerShadow;
    shadow.applyTransform (toKnob);
    auto needle = pointer;
    needle.applyTransform (toKnob);

    g.setColour (juce::Colours::black);
    g.fillPath (shadow);
    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (needle);

    drawModeScaleLabels (g, slider);
}

void KvVorel3_CLAF_NormalKnob::drawModeScaleLabels (juce::Graphics& g, juce::Slider& slider)
{
    g.setFont (juce::Font ("Bold", (float) caption.getHeight() * 0.8f, juce::Font::plain));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));

    const auto name = slider.getName();

    if (name != "SVF_MODE")
    {
        g.drawFittedText (name, caption, juce::Justification::centred, 1, 0.5f);
        return;
    }

    // The mode knob runs LP - BP - HP: BP above the knob, LP and HP at the
    // two ends of the ring.
    const auto bottomStrip = bounds.reduced (1, 0).withTrimmedTop ((int) (0.8f * (float) bounds.getHeight()));
    g.setFont (g.getCurrentFont().withHeight ((float) bottomStrip.getHeight() * 0.57f));

    g.drawFittedText ("BP", caption, juce::Justification::centredBottom, 1, 0.3f);
    g.drawFittedText ("LP", bottomStrip, juce::Justification::bottomLeft, 1, 0.3f);
    g.drawFittedText ("HP", bottomStrip, juce::Justification::bottomRight, 1, 0.3f);
}
