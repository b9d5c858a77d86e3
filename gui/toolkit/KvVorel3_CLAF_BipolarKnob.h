#pragma once

#include "gui/toolkit/KvKnobLookBase.h"

/** Rotary knob for values around a centre: the ring is split at twelve
    o'clock under a centre marker, and the ends are labelled "-"/"+" (or
    "L"/"R" for "Pan"). */
class KvVorel3_CLAF_BipolarKnob : public KvKnobLookBase
{
public:
    KvVorel3_CLAF_BipolarKnob() = default;
    ~KvVorel3_CLAF_BipolarKnob() override = default;

    void drawBipolarScaleLabels (juce::Graphics&, juce::Slider&);

private:
    void buildRing (juce::Path& ring) override;
    void buildShapes (const KvKnobFrame&) override;
    void drawOverRing (juce::Graphics&, juce::Colour knobColour) override;
    void drawPointer (juce::Graphics&, const juce::AffineTransform& toKnob) override;
    void drawLabels (juce::Graphics& g, juce::Slider& slider) override { drawBipolarScaleLabels (g, slider); }

    juce::Path pointer, centreMarker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_BipolarKnob)
};
