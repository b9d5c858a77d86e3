#pragma once

#include <juce_dsp/juce_dsp.h>

/** Common base of the modules that process the engine's modulated blocks
    (the filter-mode engines and the amp/pan stage): it only keeps the
    ProcessSpec (rate, block size, channels) the module was last prepared with.
*/
class KvMod_ModBufHandler
{
public:
    KvMod_ModBufHandler() = default;

    juce::dsp::ProcessSpec spec { 44100.0, 512, 2 };

protected:
    // Owners hold the derived type; deleting through this base is not meant to happen.
    ~KvMod_ModBufHandler() = default;
};
