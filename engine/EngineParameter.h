#pragma once

#include <juce_core/juce_core.h>

/** The parameters the engine acts on. A caller that changes them often (host
    automation, on the audio thread) resolves each ID once, when the parameter
    is created, and passes the value on by this number; comparing ID text on
    every change cost more than a small block's audio.
*/
enum class EngineParameter
{
    filtMode, filtDw,
    svfMode, svfDrive, svfDrivePrePost, svfCf, svfCfSmth, svfReso, svfOffset, svfOffsetRange,
    svfLfoWave, svfLfoRate, svfLfoSyncRate, svfLfoSync, svfLfoPhase, svfLfoDepth,
    resoMode, resoBp1, resoBp2, resoBp3, resoCfSmooth, resoReso, resoSprd, resoLfoDep, resoEnvfDep,
    resoDriveOnOff, resoDriveDrive, resoLfoWave, resoLfoRate, resoLfoSyncRate, resoLfoSync, resoLfoPhase,
    resoEnvfAtk, resoEnvfRel, resoEnvfGain,
    filtAmp, filtPan,
    eqOn, eqLowG, eqLowF, eqMidG, eqMidF, eqHiG, eqHiF,
    inLev, outLev, outLim, outByp,
    numParameters,
    none = numParameters // not the engine's: the processor's own, or unknown
};

namespace engineParameters
{
/** The IDs, in the order of EngineParameter. */
inline constexpr const char* ids[(size_t) EngineParameter::numParameters] {
    "filt_mode", "filt_dw",
    "svf_mode", "svf_drive", "svf_drive_prepost", "svf_cf", "svf_cf_smth", "svf_reso", "svf_offset", "svf_offset_range",
    "svf_lfo_wave", "svf_lfo_rate", "svf_lfo_syncrate", "svf_lfo_sync", "svf_lfo_phase", "svf_lfo_depth",
    "reso_mode", "reso_bp1", "reso_bp2", "reso_bp3", "reso_cfsmooth", "reso_reso", "reso_sprd", "reso_lfo_dep", "reso_envf_dep",
    "reso_drive_onoff", "reso_drive_drive", "reso_lfo_wave", "reso_lfo_rate", "reso_lfo_syncrate", "reso_lfo_sync", "reso_lfo_phase",
    "reso_envf_atk", "reso_envf_rel", "reso_envf_gain",
    "filt_amp", "filt_pan",
    "eq_on", "eq_low_g", "eq_low_f", "eq_mid_g", "eq_mid_f", "eq_hi_g", "eq_hi_f",
    "in_lev", "out_lev", "out_lim", "out_byp"
};

/** The parameter with this ID, or none. Compares text: resolve once, not per change. */
inline EngineParameter find (const juce::String& id) noexcept
{
    for (size_t i = 0; i < std::size (ids); ++i)
        if (id == ids[i])
            return (EngineParameter) i;

    return EngineParameter::none;
}

inline bool isBetween (EngineParameter p, EngineParameter first, EngineParameter last) noexcept
{
    return (int) p >= (int) first && (int) p <= (int) last;
}
} // namespace engineParameters
