/*
 * Holds a fixed table of processor settings, each made of a name, a sample rate and normalised
 * parameter values keyed by parameter ID, plus a helper that writes one of them onto a
 * Kvvorel3_freeAudioProcessor. Tests walk engineConfigurations() and apply an entry with
 * applyConfiguration. Parameters that an entry does not list keep whatever value the processor
 * already holds, so "defaults", whose list is empty, changes nothing. The rate travels with each
 * entry and is not applied by the helper.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

#include "core/Kvvorel3_freeAudioProcessor.h"

namespace kvtest
{
/** A named setting of the processor (normalised values by ID) at one rate,
    chosen so that together they run every stage of the audio path. */
struct EngineConfiguration
{
    // Label for the setting; every entry points it at a string literal, so it needs no ownership.
    const char* name;
    // Rate in Hz. The table uses 44100, 48000 and 96000, so rate-dependent code runs at each of
    // them.
    double sampleRate;
    // Pairs of parameter ID and normalised value, in the 0 to 1 range of every entry shown,
    // applied in listed order.
    std::vector<std::pair<const char*, float>> values;
};

inline const std::vector<EngineConfiguration>& engineConfigurations()
{
    // A function-local static, built once on first call with thread-safe initialisation and shared
    // by reference by every caller, so the table is never copied.
    static const std::vector<EngineConfiguration> all {
        { "defaults", 48000.0, {} },
        { "svf_full", 48000.0,
          { { "filt_mode", 0.0f }, { "svf_mode", 0.3f }, { "svf_drive", 0.6f }, { "svf_cf", 0.5f }, { "svf_reso", 0.6f },
            { "svf_offset", 0.8f }, { "svf_lfo_rate", 0.6f }, { "svf_lfo_depth", 0.9f }, { "svf_lfo_wave", 2.0f / 7.0f },
            { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.6f }, { "out_lim", 1.0f },
            { "filt_pan", 0.3f } } },
        { "reso_full", 48000.0,
          { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_bp1", 0.3f }, { "reso_bp2", 0.5f }, { "reso_bp3", 0.7f },
            { "reso_reso", 0.6f }, { "reso_sprd", 0.7f }, { "reso_lfo_dep", 0.8f }, { "reso_envf_dep", 0.9f },
            { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 0.4f }, { "reso_lfo_rate", 0.6f }, { "reso_envf_gain", 0.5f },
            { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.6f }, { "out_lim", 1.0f },
            { "filt_pan", 0.3f } } },
        { "svf_full_44k", 44100.0,
          { { "filt_mode", 0.0f }, { "svf_mode", 0.3f }, { "svf_drive", 0.6f }, { "svf_cf", 0.5f }, { "svf_reso", 0.6f },
            { "svf_offset", 0.8f }, { "svf_lfo_rate", 0.6f }, { "svf_lfo_depth", 0.9f }, { "svf_lfo_wave", 2.0f / 7.0f },
            { "eq_on", 1.0f }, { "eq_low_g", 0.7f }, { "eq_mid_g", 0.3f }, { "eq_hi_g", 0.6f }, { "filt_pan", 0.3f } } },
        { "reso_full_96k", 96000.0,
          { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_bp1", 0.3f }, { "reso_bp2", 0.5f }, { "reso_bp3", 0.7f },
            { "reso_reso", 0.6f }, { "reso_sprd", 0.7f }, { "reso_lfo_dep", 0.8f }, { "reso_envf_dep", 0.9f },
            { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 0.4f }, { "reso_lfo_rate", 0.6f }, { "reso_envf_gain", 0.5f },
            { "eq_on", 1.0f }, { "filt_pan", 0.3f } } },
        { "svf_highpass_postdrive_96k", 96000.0,
          { { "filt_mode", 0.0f }, { "svf_mode", 1.0f }, { "svf_drive_prepost", 1.0f }, { "svf_drive", 0.9f },
            { "svf_cf", 0.3f }, { "svf_reso", 0.95f }, { "svf_offset", 0.1f }, { "svf_offset_range", 1.0f },
            { "svf_lfo_wave", 5.0f / 7.0f }, { "svf_lfo_rate", 0.8f }, { "svf_lfo_depth", 0.7f }, { "out_lim", 0.0f } } },
        { "svf_bandpass_half_dry_44k", 44100.0,
          { { "filt_mode", 0.0f }, { "svf_mode", 0.5f }, { "svf_cf", 0.7f }, { "svf_reso", 0.4f }, { "svf_lfo_depth", 0.1f },
            { "svf_lfo_rate", 0.4f }, { "svf_cf_smth", 0.0f }, { "filt_dw", 0.5f }, { "filt_pan", 0.0f } } },
        { "reso_one_lfo_negative_envelope", 48000.0,
          { { "filt_mode", 1.0f }, { "reso_mode", 0.0f }, { "reso_bp1", 0.2f }, { "reso_bp2", 0.45f }, { "reso_bp3", 0.9f },
            { "reso_reso", 0.8f }, { "reso_lfo_dep", 0.5f }, { "reso_envf_dep", 0.1f }, { "reso_envf_gain", 1.0f },
            { "reso_envf_atk", 0.2f }, { "reso_envf_rel", 0.7f } } },
        { "reso_second_lfo_full_resonance_44k", 44100.0,
          { { "filt_mode", 1.0f }, { "reso_mode", 1.0f }, { "reso_bp1", 0.0f }, { "reso_bp2", 1.0f }, { "reso_bp3", 0.6f },
            { "reso_reso", 1.0f }, { "reso_sprd", 0.2f }, { "reso_cfsmooth", 0.0f }, { "reso_lfo_dep", 1.0f },
            { "reso_lfo_wave", 4.0f / 7.0f }, { "reso_lfo_rate", 0.9f }, { "reso_lfo_phase", 0.4f } } },
        { "loud_equaliser_into_limiter", 48000.0,
          { { "in_lev", 1.0f }, { "out_lev", 1.0f }, { "eq_on", 1.0f }, { "eq_low_g", 1.0f }, { "eq_low_f", 0.2f },
            { "eq_mid_g", 0.0f }, { "eq_mid_f", 0.8f }, { "eq_hi_g", 1.0f }, { "eq_hi_f", 0.1f }, { "out_lim", 1.0f } } },
        { "reso_amp_pan_mostly_wet", 48000.0,
          { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_reso", 0.5f }, { "reso_sprd", 0.9f }, { "reso_drive_onoff", 1.0f },
            { "reso_drive_drive", 1.0f }, { "filt_amp", 0.3f }, { "filt_pan", 0.8f }, { "filt_dw", 0.7f } } },
        { "svf_low_ringing_96k", 96000.0,
          { { "filt_mode", 0.0f }, { "svf_mode", 0.0f }, { "svf_cf", 0.1f }, { "svf_reso", 1.0f }, { "svf_cf_smth", 1.0f },
            { "svf_offset", 0.0f }, { "svf_offset_range", 0.5f }, { "out_lim", 1.0f } } },
    };
    // The reference stays valid for the rest of the program, since the static outlives every
    // caller.
    return all;
}

// Looks up each ID's index in processor.parameterIds and sets that parameter; IDs are matched by
// name, so a renamed parameter shows up here.
inline void applyConfiguration (Kvvorel3_freeAudioProcessor& processor, const EngineConfiguration& config)
{
    for (const auto& [id, value] : config.values)
    {
        const auto index = processor.parameterIds.indexOf (id);
        // An ID missing from parameterIds gives index -1, and this assertion stops a debug build
        // at that point.
        jassert (index >= 0);
        // Values are set in list order, so if an ID appeared twice the later value would be the
        // one that stays.
        processor.setParameterNormalised (index, value);
    }
}
} // namespace kvtest
