#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** The tooltip bar's label: filled background, bold text in the label's own justification. */
class KvCLAF_TooltipLabel : public KvCLAF_Base
{
public:
    KvCLAF_TooltipLabel() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_TooltipLabel)
};
