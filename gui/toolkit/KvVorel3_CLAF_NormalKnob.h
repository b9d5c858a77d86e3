#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Rotary knob with a three-quarter ring and its name as a caption above it.
    A knob named "SVF_MODE" is captioned with its three filter modes instead.
    The geometry is cached per drawn size, so one look can serve many knobs
    of one size without rebuilding paths on every paint. */
class KvVorel3_CLAF_NormalKnob : public KvCLAF_Base
{
public:
    KvVorel3_CLAF_NormalKnob() = default;
    ~KvVorel3_CLAF_NormalKnob() override = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    void drawModeScaleLabels (juce::Graphics&, juce::Slider&);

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

    juce::Path ring, body, pointer, pointerShadow, cornerFrame;
    float cornerFrameStroke = 1.0f;

    int geometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_NormalKnob)
};
