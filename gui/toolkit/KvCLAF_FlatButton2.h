#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Filled toggle button on a dark plate (the output panel's Limiter and
    Bypass). The text is placed in the inner face measured while drawing the
    background, which the framework always draws first. */
class KvCLAF_FlatButton2 : public KvCLAF_Base
{
public:
    KvCLAF_FlatButton2() = default;
    ~KvCLAF_FlatButton2() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<float> outer;
    juce::Rectangle<float> inner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_FlatButton2)
};
