#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** On/off button drawn as a power symbol in the button's on or off colour;
    it shows no text. */
class KvCLAF_PowerButton : public KvCLAF_Base
{
public:
    KvCLAF_PowerButton() = default;
    ~KvCLAF_PowerButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_PowerButton)
};
