#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Section captions: a thin frame and centred text, whatever the label's justification. */
class KvVorel3_CLAF_SectionLabel : public KvCLAF_Base
{
public:
    KvVorel3_CLAF_SectionLabel() = default;

    /** Caption font height for a label of this height showing this text. */
    static int getCaptionFontHeight (const juce::String& text, int labelHeight);

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_SectionLabel)
};
