#pragma once

#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The page of the resonator engine. For now an empty page that only fills its
    area, so the filter panel can hold and switch it. */
class KvVorel3_FilterMode_Reso : public KvVorel3_GuiCommon
{
public:
    explicit KvVorel3_FilterMode_Reso (juce::AudioProcessorValueTreeState&) { setOpaque (true); }

    void paint (juce::Graphics& g) override { g.fillAll (colours[2]); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterMode_Reso)
};
