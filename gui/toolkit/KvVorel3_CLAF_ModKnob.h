#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Look of the knob units' modulation-depth knobs. Those knobs are never
    shown, so it keeps the base drawing. */
class KvVorel3_CLAF_ModKnob : public KvCLAF_Base
{
public:
    KvVorel3_CLAF_ModKnob();
    ~KvVorel3_CLAF_ModKnob() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_ModKnob)
};
