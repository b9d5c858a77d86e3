#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Push button of the randomizer targets: a frame when released, a filled
    face while pressed. */
class KvCLAF_FlatPushButton : public KvCLAF_Base
{
public:
    KvCLAF_FlatPushButton() = default;
    ~KvCLAF_FlatPushButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<int> lastBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_FlatPushButton)
};
