#pragma once

#include "gui/toolkit/KvKnobLookBase.h"

/** Rotary knob with a three-quarter ring and its name as a caption above it.
    A knob named "SVF_MODE" is captioned with its three filter modes instead. */
class KvVorel3_CLAF_NormalKnob : public KvKnobLookBase
{
public:
    KvVorel3_CLAF_NormalKnob() = default;
    ~KvVorel3_CLAF_NormalKnob() override = default;

    void drawModeScaleLabels (juce::Graphics&, juce::Slider&);

private:
    void buildRing (juce::Path& ring) override;
    void buildShapes (const KvKnobFrame&) override;
    void drawPointer (juce::Graphics&, const juce::AffineTransform& toKnob) override;
    void drawLabels (juce::Graphics& g, juce::Slider& slider) override { drawModeScaleLabels (g, slider); }

    juce::Path pointer, pointerShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_NormalKnob)
};
