#pragma once

#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_dsp/juce_dsp.h>

/** A stereo level meter: two bars lit from the bottom by the square root of
    their level. Only channel 0 is listened to; each of its changes refreshes
    both bars from the current values of both sources. */
class KvLevelMeterUnit : public KvVorel3_GuiCommon
{
public:
    KvLevelMeterUnit();

    /** Channel 0 or 1 follows `source`; any other channel is ignored. */
    void setLevelSource (juce::Value source, int channel);

    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;

private:
    float displayedLevel (const juce::Value& source) const;

    juce::Value levelLeft, levelRight;
    juce::Rectangle<float> barLeft, barRight;
    float shownLeft = 0.0f, shownRight = 0.0f;
    juce::dsp::LookupTableTransform<float> squareRoot { [] (float x) { return std::sqrt (x); }, 0.0f, 2.0f, 256 };
    juce::ColourGradient litGradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvLevelMeterUnit)
};
