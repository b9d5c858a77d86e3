#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Rotary knob for values around a centre: the ring is split at twelve
    o'clock under a centre marker, and the ends are labelled "-"/"+" (or
    "L"/"R" for "Pan"). Geometry is cached per drawn size like the normal
    knob's. */
class KvVorel3_CLAF_BipolarKnob : public KvCLAF_Base
{
public:
    KvVorel3_CLAF_BipolarKnob() = default;
    ~KvVorel3_CLAF_BipolarKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    void drawBipolarScaleLabels (juce::Graphics&, juce::Slider&);

    /** How many times the cached geometry has been built. */
    int getGeometryBuildCount() const noexcept { return geometryBuilds; }

private:
    void rebuildGeometry (juce::Slider&, int x, int width, int height);

    int lastWidth = 0, lastHeight = 0;
    float ringInnerProportion = 0.93f;

    float cx = 0.0f, cy = 0.0f, r = 0.0f;
    juce::Rectangle<float> ringSquare;
    juce::Rectangle<int> bounds, caption;
    juce::Rectangle<float> outerDisc, bodyDisc;

    juce::Path ring, body, pointer, cornerFrame, centreMarker;
    float cornerFrameStroke = 1.0f;

    int geometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_BipolarKnob)
};
