#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Outlined toggle button of the button-group selectors and the filter-mode
    pages: a 1-pixel rounded frame whose corners square off where the button
    is connected to a neighbour. */
class KvCLAF_FlatButton : public KvCLAF_Base
{
public:
    KvCLAF_FlatButton() = default;
    ~KvCLAF_FlatButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Font height as a fraction of the text area's height, by exact button text. */
    static float fontFactorFor (const juce::String& buttonText);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_FlatButton)
};
