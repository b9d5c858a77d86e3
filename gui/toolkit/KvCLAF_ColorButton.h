#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** The colour-change button: a softly lit swatch of the button colour, with
    no text. */
class KvCLAF_ColorButton : public KvCLAF_Base
{
public:
    KvCLAF_ColorButton() = default;
    ~KvCLAF_ColorButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_ColorButton)
};
