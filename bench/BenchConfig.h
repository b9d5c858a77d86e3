/*
 * Shared setup for the audio-path benchmarks: the grid of sample rates and block sizes, named
 * parameter configurations applied by ID through the processor's parameter tree, and repeatable
 * stereo noise for input.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/Kvvorel3_freeAudioProcessor.h"

namespace kvbench
{
inline constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
inline constexpr int blockSizes[] = { 32, 64, 256, 512, 2048 };

/** A named setting of the plug-in's parameters (normalised values by ID). */
struct Configuration
{
    // Used as the case label before /rate/block, so it must hold no slash, since the reporter
    // takes the text up to the first slash as the case.
    const char* name;
    // Pairs of parameter ID and normalised value; an empty list leaves every parameter at its
    // default.
    std::vector<std::pair<const char*, float>> values;
};

inline const std::vector<Configuration>& configurations()
{
    // Built once; registered benchmarks hold pointers into it for the rest of the program.
    static const std::vector<Configuration> all {
        { "defaults", {} },
        { "svf_full",
          { { "filt_mode", 0.0f }, { "svf_mode", 0.3f }, { "svf_drive", 0.6f }, { "svf_cf", 0.5f }, { "svf_reso", 0.6f },
            { "svf_offset", 0.8f }, { "svf_lfo_rate", 0.6f }, { "svf_lfo_depth", 0.9f }, { "svf_lfo_wave", 2.0f / 7.0f },
            { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.6f }, { "out_lim", 1.0f },
            { "filt_pan", 0.3f } } },
        { "reso_full",
          { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_bp1", 0.3f }, { "reso_bp2", 0.5f }, { "reso_bp3", 0.7f },
            { "reso_reso", 0.6f }, { "reso_sprd", 0.7f }, { "reso_lfo_dep", 0.8f }, { "reso_envf_dep", 0.9f },
            { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 0.4f }, { "reso_lfo_rate", 0.6f }, { "reso_envf_gain", 0.5f },
            { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.6f }, { "out_lim", 1.0f },
            { "filt_pan", 0.3f } } },
    };
    return all;
}

inline void apply (Kvvorel3_freeAudioProcessor& processor, const Configuration& config)
{
    // Each value goes through setValueNotifyingHost, so it must be normalised, as a host's
    // automation would send it.
    for (const auto& [id, value] : config.values)
        processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (value);
}

/** Fills a stereo buffer with repeatable noise at about -6 dBFS. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, int seed = 1)
{
    // A fixed seed gives the same sequence on every call. Since nextFloat's range [0, 1) maps to
    // [-0.5, 0.5), the peak is 0.5, and 20·log10(0.5) ≈ -6.02 dB.
    juce::Random random (seed);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
}
} // namespace kvbench
