#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"

#include "gui/toolkit/KvKnobDrawing.h"

void KvVorel3_CLAF_BipolarKnob::rebuildGeometry (juce::Slider& slider, int x, int width, int height)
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
    ring.addPieSegment (ringSquare, 1.3f * pi, 1.95f * pi, ringInnerProportion);
    ring.closeSubPath();
    ring.addPieSegment (ringSquare, 2.05f * pi, 2.7f * pi, ringInnerProportion);
    ring.closeSubPath();

    // Placed from the slider's origin, which puts it in the ring's top gap.
    const auto area = frame.knobArea;
    centreMarker.clear();
    centreMarker.addTriangle ((float) (int) (0.44f * (float) area.getWidth()), (float) (int) (0.25f * (float) area.getHeight()),
                              (float) (int) (0.56f * (float) area.getWidth()), (float) (int) (0.25f * (float) area.getHeight()),
                              cx, (float) (int) (0.35f * (float) area.getHeight()));

    outerDisc = knobOuterDisc (ring, cx, cy);
    bodyDisc = knobBodyDisc (outerDisc, cx, cy);
    body.clear();
    body.addEllipse (bodyDisc);

    pointer.clear();
    pointer.addRectangle (-0.12f * r, -0.8f * r, 0.24f * r, 0.2f * r);

    const auto frameArea = area.toFloat().reduced (1.0f);
    buildCornerBrackets (cornerFrame, frameArea, 0.093f);
    cornerFrameStroke = juce::jmax (1.0f, 0.015f * frameArea.getWidth());

    ++geometryBuilds;
}

void KvVorel3_CLAF_BipolarKnob::drawRotarySlider (juce::Graphics& g, int x, int /*y*/, int width, int height,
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

    g.setColour (knobColour.brighter (0.1f));
    g.fillPath (centreMarker);

    g.setColour (juce::Colours::black.brighter (0.03f));
    g.fillEllipse (outerDisc);
    g.setColour (juce::Colours::black.brighter (0.3f));
    g.fillEllipse (bodyDisc);

    drawKnobBody (g, body, knobColour);

    auto needle = pointer;
    needle.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));
    g.setColour (juce::Colour (0xffcfcfcf));
    g.fillPath (needle);

    drawBipolarScaleLabels (g, slider);
}

void KvVorel3_CLAF_BipolarKnob::drawBipolarScaleLabels (juce::Graphics& g, juce::Slider& slider)
{
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto name = slider.getName();

    g.setFont (juce::Font ("Bold", (float) caption.getHeight() * 0.85f, juce::Font::plain));
    g.setColour (textColour);
    g.drawFittedText (name, caption, juce::Justification::centred, 1, 0.5f);

    const auto ends = bounds.reduced ((int) (0.05f * (float) bounds.getWidth()))
                          .withTop ((int) (0.83f * (float) bounds.getHeight()))
                          .withBottom ((int) (0.93f * (float) bounds.getHeight()));

    const auto isPan = name == "Pan";
    g.setColour (textColour.withAlpha (0.85f));
    g.setFont (g.getCurrentFont().withHeight ((float) ends.getHeight() * (isPan ? 0.8f : 0.9f)));
    g.drawFittedText (isPan ? "L" : "-", ends, juce::Justification::left, 1, 0.5f);
    g.drawFittedText (isPan ? "R" : "+", ends, juce::Justification::right, 1, 0.5f);
}
