/*
 * Checks the parameter table in two ways. The direct tests check stepped range ends, unique ids,
 * defaults and a hand-typed copy of every row. The HostParameters tests build a processor and
 * require its host-facing parameters to follow the table's order, names and normalised defaults.
 * Each direct test builds its own ParameterTable, and the fixture builds a fresh processor per
 * test and looks parameters up by id in its value tree state. expectedRows is shared by the row
 * test and the host default test, so a change to one table row fails in both places.
 */
#include <gtest/gtest.h>

#include "core/ParameterTable.h"
#include "core/Kvvorel3_freeAudioProcessor.h"

TEST (ParameterTable, RangeEndsOfSteppedParameters)
{
    ParameterTable table;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        SCOPED_TRACE (table.ids[i]);
        float expected = 1.0f;
        // Indices 12 and 29 are the two LFO sync-rate rows, 10 and 27 the LFO wave rows, and 9 and
        // 16 the offset-range and reso-mode rows, as expectedRows lists them; every other row ends
        // at 1.
        if (i == 12 || i == 29) expected = 26.0f;
        if (i == 10 || i == 27) expected = 7.0f;
        if (i == 9 || i == 16) expected = 2.0f;
        EXPECT_EQ (table.getRangeEnd (i), expected);
        // Every range starts at 0 with a skew of 1, so a normalised value is the plain value
        // divided by the range end, which the host default tests rely on.
        EXPECT_EQ (table.getRange (i).start, 0.0f);
        EXPECT_EQ (table.getRange (i).skew, 1.0f);
        EXPECT_FALSE (table.getRange (i).symmetricSkew);
    }
}

TEST (ParameterTable, IdsAreUniqueAndDefaultsInsideTheirRanges)
{
    ParameterTable table;
    juce::StringArray seen;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        SCOPED_TRACE (table.ids[i]);
        // Uniqueness is checked before the id is added, so a duplicate fails on its second
        // occurrence.
        EXPECT_FALSE (seen.contains (table.ids[i]));
        seen.add (table.ids[i]);
        // A default must lie inside 0 to the range end, so it normalises into 0..1.
        EXPECT_GE (table.getDefault (i), 0.0f);
        EXPECT_LE (table.getDefault (i), table.getRangeEnd (i));
    }

    // Index 51 is the last row, since the host test expects 52 parameters.
    EXPECT_EQ (table.ids[0], "filt_mode");
    EXPECT_EQ (table.ids[51], "rndrg_a");
    EXPECT_EQ (table.names[12], "SVF LFO SyncRate");
}

class HostParameters : public ::testing::Test
{
protected:
    Kvvorel3_freeAudioProcessor processor;

    // Looks the parameter up by id in the processor's value tree state, so a test sees the
    // host-facing object and its normalised 0..1 value.
    juce::RangedAudioParameter* param (const char* id) { return processor.getValueTreeState().getParameter (id); }
};

TEST_F (HostParameters, NormalisedDefaults)
{
    // A default of 12 on a 0..26 range normalises to 12/26, about 0.4615.
    EXPECT_FLOAT_EQ (param ("svf_lfo_syncrate")->getValue(), 12.0f / 26.0f);
    EXPECT_FLOAT_EQ (param ("reso_lfo_syncrate")->getValue(), 12.0f / 26.0f);
    EXPECT_EQ (param ("svf_offset_range")->getValue(), 0.0f);
    EXPECT_EQ (param ("reso_mode")->getValue(), 0.0f);
    EXPECT_EQ (param ("filt_mode")->getValue(), 0.0f);
    EXPECT_EQ (param ("out_lim")->getValue(), 1.0f);
}

TEST_F (HostParameters, SteppedValuesSnapToTheNearestWholeValue)
{
    struct Case { const char* id; float expectedValue; };
    const Case cases[] = { { "svf_lfo_syncrate", 8.0f }, { "svf_lfo_wave", 2.0f }, { "eq_on", 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* p = param (c.id);
        // Normalised 0.3 maps to 0.3*26 = 7.8, which rounds to 8 for the sync rate; to 0.3*7 =
        // 2.1, which rounds to 2 for the wave; and to 0.3*1 = 0.3, which rounds to 0 for the
        // switch, since an interval of 1 snaps to whole values.
        p->setValueNotifyingHost (0.3f);
        EXPECT_EQ (p->convertFrom0to1 (p->getValue()), c.expectedValue);
    }
}

TEST_F (HostParameters, HostSees52AutomatableParametersInTableOrderWithoutUnits)
{
    const auto& params = processor.getParameters();
    // ASSERT stops the test on a size mismatch, so the loop below never indexes the table past its
    // end.
    ASSERT_EQ (params.size(), ParameterTable::numParameters);

    ParameterTable table;
    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (i);
        // dynamic_cast yields null for a parameter that is not ranged, and ASSERT then stops the
        // test before the null is used.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), table.ids[i]);
        // 100 characters is longer than any row's name, so the full name is compared.
        EXPECT_EQ (p->getName (100), table.names[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    EXPECT_EQ (processor.getValueTreeState().state.getType().toString(), "KV-Vorel3");
}

namespace
{
// One hand-typed row, with range end and default in plain units; an interval of 0 marks a
// continuous range and 1 a stepped one.
struct ParameterRow
{
    const char* id;
    const char* name;
    float end, interval, defaultValue;
};

// Typed independently of ParameterTable.cpp, so that a changed row shows.
const ParameterRow expectedRows[ParameterTable::numParameters] {
    { "filt_mode", "Filter Mode", 1, 1, 0 },
    { "filt_dw", "Filter DryWet", 1, 0, 1 },
    { "svf_mode", "SVF Mode", 1, 0, 0 },
    { "svf_drive", "SVF Drive", 1, 0, 0 },
    { "svf_drive_prepost", "SVF Drive Pre/Post", 1, 1, 0 },
    { "svf_cf", "SVF Cutoff", 1, 0, 1 },
    { "svf_cf_smth", "SVF CF Smooth", 1, 0, 0.5f },
    { "svf_reso", "SVF Reso", 1, 0, 0 },
    { "svf_offset", "SVF Offset", 1, 0, 0.5f },
    { "svf_offset_range", "SVF Offset Range", 2, 1, 0 },
    { "svf_lfo_wave", "SVF LFO Wave", 7, 1, 0 },
    { "svf_lfo_rate", "SVF LFO Rate", 1, 0, 0.5f },
    { "svf_lfo_syncrate", "SVF LFO SyncRate", 26, 1, 12 },
    { "svf_lfo_sync", "SVF LFO Sync On/Off", 1, 1, 0 },
    { "svf_lfo_phase", "SVF LFO Phase", 1, 0, 0 },
    { "svf_lfo_depth", "SVF LFO Depth", 1, 0, 0.5f },
    { "reso_mode", "RESO Mode", 2, 1, 0 },
    { "reso_bp1", "RESO BP1", 1, 0, 0.5f },
    { "reso_bp2", "RESO BP2", 1, 0, 0.5f },
    { "reso_bp3", "RESO BP3", 1, 0, 0.5f },
    { "reso_cfsmooth", "RESO CF Smooth", 1, 0, 0.5f },
    { "reso_reso", "RESO Reso", 1, 0, 0 },
    { "reso_sprd", "RESO Spread", 1, 0, 0 },
    { "reso_lfo_dep", "RESO LFO Dep", 1, 0, 0 },
    { "reso_envf_dep", "RESO Envf Dep", 1, 0, 0.5f },
    { "reso_drive_onoff", "RESO Drive On/Off", 1, 1, 0 },
    { "reso_drive_drive", "RESO Drive", 1, 0, 0 },
    { "reso_lfo_wave", "RESO LFO Wave", 7, 1, 0 },
    { "reso_lfo_rate", "RESO LFO Rate", 1, 0, 0.5f },
    { "reso_lfo_syncrate", "RESO LFO SyncRate", 26, 1, 12 },
    { "reso_lfo_sync", "RESO LFO Sync On/Off", 1, 1, 0 },
    { "reso_lfo_phase", "RESO LFO Phase", 1, 0, 0 },
    { "reso_envf_atk", "RESO Envf Atk", 1, 0, 0.5f },
    { "reso_envf_rel", "RESO Envf Rel", 1, 0, 0.5f },
    { "reso_envf_gain", "RESO Envf Gain", 1, 0, 0 },
    { "filt_amp", "Filter Amp", 1, 0, 1 },
    { "filt_pan", "Filter Pan", 1, 0, 0.5f },
    { "eq_on", "EQ ON/OFF", 1, 1, 0 },
    { "eq_low_g", "EQ Low Gain", 1, 0, 0.5f },
    { "eq_low_f", "EQ Low Freq", 1, 0, 0.5f },
    { "eq_mid_g", "EQ Mid Gain", 1, 0, 0.5f },
    { "eq_mid_f", "EQ Mid Freq", 1, 0, 0.5f },
    { "eq_hi_g", "EQ High Gain", 1, 0, 0.5f },
    { "eq_hi_f", "EQ High Freq", 1, 0, 0.5f },
    { "in_lock", "Input Lock", 1, 1, 0 },
    { "in_lev", "Input Lev", 1, 0, 0.5f },
    { "out_lock", "Output Lock", 1, 1, 0 },
    { "out_lev", "Output Lev", 1, 0, 0.5f },
    { "out_lim", "Output Limit", 1, 1, 1 },
    { "out_byp", "Output Bypass", 1, 1, 0 },
    { "rndrg_f", "Rnd Range Filter", 1, 0, 1 },
    { "rndrg_a", "Rnd Range Amp", 1, 0, 1 },
};
} // namespace

TEST (ParameterTable, EveryRowMatchesTheDocumentedTable)
{
    ParameterTable table;

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& row = expectedRows[i];
        // Rows are matched by position, so both index and id go into a failure message.
        SCOPED_TRACE (juce::String (i) + " " + row.id);
        EXPECT_EQ (table.ids[i], row.id);
        EXPECT_EQ (table.names[i], row.name);
        EXPECT_EQ (table.getRangeEnd (i), row.end);
        // getRangeEnd and the range's own end are both checked, so the two cannot drift apart.
        EXPECT_EQ (table.getRange (i).end, row.end);
        EXPECT_EQ (table.getRange (i).interval, row.interval);
        EXPECT_EQ (table.getDefault (i), row.defaultValue);
    }
}

TEST_F (HostParameters, EveryHostParameterStartsAtItsDocumentedDefault)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& row = expectedRows[i];
        SCOPED_TRACE (row.id);
        // With every range starting at 0, the normalised default is default/end: svf_offset_range
        // gives 0/2 = 0 and svf_lfo_syncrate gives 12/26. The current value is checked too, since
        // a fresh processor starts at its defaults.
        EXPECT_FLOAT_EQ (param (row.id)->getValue(), row.defaultValue / row.end);
        EXPECT_FLOAT_EQ (param (row.id)->getDefaultValue(), row.defaultValue / row.end);
    }
}
