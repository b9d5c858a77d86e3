#pragma once

#include "gui/toolkit/KvCLAF_Base.h"
#include "gui/toolkit/KvKnobDrawing.h"

/** The geometry cache and paint order shared by the normal and bipolar knob
    looks. The cache is rebuilt only when the drawn size changes, so one look
    can serve many knobs of one size without rebuilding paths on every paint;
    a subclass adds its ring, pointer, any extra shapes and its labels. */
class KvKnobLookBase : public KvCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    /** How many times the cached geometry has been built. */
    int getGeometryBuildCount() const noexcept { return geometryBuilds; }

protected:
    KvKnobLookBase() = default;

    /** Adds the ring's pie segments, inside `ringSquare`, to the cleared `ring`. */
    virtual void buildRing (juce::Path& ring) = 0;

    /** Builds the pointer and any other shape of the subclass; `frame` is the
        one the shared geometry was just built from. */
    virtual void buildShapes (const KvKnobFrame& frame) = 0;

    /** Drawn right after the ring, under the discs. */
    virtual void drawOverRing (juce::Graphics&, juce::Colour /*knobColour*/) {}

    /** `toKnob` turns a pointer at twelve o'clock around the origin onto the knob. */
    virtual void drawPointer (juce::Graphics&, const juce::AffineTransform& toKnob) = 0;

    virtual void drawLabels (juce::Graphics&, juce::Slider&) = 0;

    float ringInnerProportion = 0.93f;

    float cx = 0.0f, cy = 0.0f, r = 0.0f;
    juce::Rectangle<float> ringSquare;
    juce::Rectangle<int> bounds, caption;

private:
    void rebuildGeometry (juce::Slider&, int x, int width, int height);

    int lastWidth = 0, lastHeight = 0;
    juce::Rectangle<float> outerDisc, bodyDisc;
    juce::Path ring, body, cornerFrame;
    float cornerFrameStroke = 1.0f;

    int geometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE (KvKnobLookBase)
};
