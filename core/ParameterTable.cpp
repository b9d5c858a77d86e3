/*
 * Builds the parameter definitions once, at construction, by copying each row of a constant table
 * into four parallel arrays that the rest of the plug-in reads by host parameter index. Row i of
 * the table is parameter i, so moving a row changes its host index and its place among the
 * normalised values of the state document. The getters only read those arrays afterwards.
 */
#include "core/ParameterTable.h"

namespace
{
// One parameter as the table spells it; range start and skew are not stored because every range is
// built from 0 with skew 1.
struct Row
{
    const char* id;
    const char* name;
    // Upper bound in the parameter's own units: 1 for continuous controls, larger for stepped
    // choices such as a wave or a sync rate.
    float end;
    // 0 makes the range continuous; 1 snaps to whole steps, so end 2 with interval 1 allows only
    // 0, 1 and 2.
    float interval;
    // In the same units as end, not normalised: the sync-rate rows default to 12 of 26, which
    // normalises to about 0.46.
    float defaultValue;
};

// Sized by numParameters, so the table and the declared count share one length; row order is host
// index order.
constexpr Row rows[ParameterTable::numParameters] = {
    { "filt_mode",         "Filter Mode",          1.0f,  1.0f, 0.0f },
    { "filt_dw",           "Filter DryWet",        1.0f,  0.0f, 1.0f },
    { "svf_mode",          "SVF Mode",             1.0f,  0.0f, 0.0f },
    { "svf_drive",         "SVF Drive",            1.0f,  0.0f, 0.0f },
    { "svf_drive_prepost", "SVF Drive Pre/Post",   1.0f,  1.0f, 0.0f },
    { "svf_cf",            "SVF Cutoff",           1.0f,  0.0f, 1.0f },
    { "svf_cf_smth",       "SVF CF Smooth",        1.0f,  0.0f, 0.5f },
    { "svf_reso",          "SVF Reso",             1.0f,  0.0f, 0.0f },
    { "svf_offset",        "SVF Offset",           1.0f,  0.0f, 0.5f },
    { "svf_offset_range",  "SVF Offset Range",     2.0f,  1.0f, 0.0f },
    { "svf_lfo_wave",      "SVF LFO Wave",         7.0f,  1.0f, 0.0f },
    { "svf_lfo_rate",      "SVF LFO Rate",         1.0f,  0.0f, 0.5f },
    { "svf_lfo_syncrate",  "SVF LFO SyncRate",    26.0f,  1.0f, 12.0f },
    { "svf_lfo_sync",      "SVF LFO Sync On/Off",  1.0f,  1.0f, 0.0f },
    { "svf_lfo_phase",     "SVF LFO Phase",        1.0f,  0.0f, 0.0f },
    { "svf_lfo_depth",     "SVF LFO Depth",        1.0f,  0.0f, 0.5f },
    { "reso_mode",         "RESO Mode",            2.0f,  1.0f, 0.0f },
    { "reso_bp1",          "RESO BP1",             1.0f,  0.0f, 0.5f },
    { "reso_bp2",          "RESO BP2",             1.0f,  0.0f, 0.5f },
    { "reso_bp3",          "RESO BP3",             1.0f,  0.0f, 0.5f },
    { "reso_cfsmooth",     "RESO CF Smooth",       1.0f,  0.0f, 0.5f },
    { "reso_reso",         "RESO Reso",            1.0f,  0.0f, 0.0f },
    { "reso_sprd",         "RESO Spread",          1.0f,  0.0f, 0.0f },
    { "reso_lfo_dep",      "RESO LFO Dep",         1.0f,  0.0f, 0.0f },
    { "reso_envf_dep",     "RESO Envf Dep",        1.0f,  0.0f, 0.5f },
    { "reso_drive_onoff",  "RESO Drive On/Off",    1.0f,  1.0f, 0.0f },
    { "reso_drive_drive",  "RESO Drive",           1.0f,  0.0f, 0.0f },
    { "reso_lfo_wave",     "RESO LFO Wave",        7.0f,  1.0f, 0.0f },
    { "reso_lfo_rate",     "RESO LFO Rate",        1.0f,  0.0f, 0.5f },
    { "reso_lfo_syncrate", "RESO LFO SyncRate",   26.0f,  1.0f, 12.0f },
    { "reso_lfo_sync",     "RESO LFO Sync On/Off", 1.0f,  1.0f, 0.0f },
    { "reso_lfo_phase",    "RESO LFO Phase",       1.0f,  0.0f, 0.0f },
    { "reso_envf_atk",     "RESO Envf Atk",        1.0f,  0.0f, 0.5f },
    { "reso_envf_rel",     "RESO Envf Rel",        1.0f,  0.0f, 0.5f },
    { "reso_envf_gain",    "RESO Envf Gain",       1.0f,  0.0f, 0.0f },
    { "filt_amp",          "Filter Amp",           1.0f,  0.0f, 1.0f },
    { "filt_pan",          "Filter Pan",           1.0f,  0.0f, 0.5f },
    { "eq_on",             "EQ ON/OFF",            1.0f,  1.0f, 0.0f },
    { "eq_low_g",          "EQ Low Gain",          1.0f,  0.0f, 0.5f },
    { "eq_low_f",          "EQ Low Freq",          1.0f,  0.0f, 0.5f },
    { "eq_mid_g",          "EQ Mid Gain",          1.0f,  0.0f, 0.5f },
    { "eq_mid_f",          "EQ Mid Freq",          1.0f,  0.0f, 0.5f },
    { "eq_hi_g",           "EQ High Gain",         1.0f,  0.0f, 0.5f },
    { "eq_hi_f",           "EQ High Freq",         1.0f,  0.0f, 0.5f },
    { "in_lock",           "Input Lock",           1.0f,  1.0f, 0.0f },
    { "in_lev",            "Input Lev",            1.0f,  0.0f, 0.5f },
    { "out_lock",          "Output Lock",          1.0f,  1.0f, 0.0f },
    { "out_lev",           "Output Lev",           1.0f,  0.0f, 0.5f },
    { "out_lim",           "Output Limit",         1.0f,  1.0f, 1.0f },
    { "out_byp",           "Output Bypass",        1.0f,  1.0f, 0.0f },
    { "rndrg_f",           "Rnd Range Filter",     1.0f,  0.0f, 1.0f },
    { "rndrg_a",           "Rnd Range Amp",        1.0f,  0.0f, 1.0f },
};
} // namespace

ParameterTable::ParameterTable()
{
    // Gives each array numParameters placeholder entries first, so all four have the same length
    // before the second loop writes by index.
    for (int i = 0; i < numParameters; ++i)
    {
        ids.add ({});
        names.add ({});
        ranges.add ({});
        defaults.add (0.0f);
    }

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& row = rows[i];
        ids.set (i, row.id);
        names.set (i, row.name);
        // With skew 1 the mapping is linear, so a normalised value is the value divided by end;
        // interval 0 leaves it continuous.
        ranges.set (i, juce::NormalisableRange<float> (0.0f, row.end, row.interval, 1.0f, false));
        defaults.set (i, row.defaultValue);
    }
}

// getReference gives no fallback for a bad index, so callers must pass 0 to numParameters - 1.
float ParameterTable::getRangeEnd (int index) const { return ranges.getReference (index).end; }

// operator[] returns a copy, and a default-constructed range for an index out of bounds.
juce::NormalisableRange<float> ParameterTable::getRange (int index) const { return ranges[index]; }

// An index out of bounds reads as 0.
float ParameterTable::getDefault (int index) const { return defaults[index]; }
