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
        if (i == 12 || i == 29) expected = 26.0f;
        if (i == 10 || i == 27) expected = 7.0f;
        if (i == 9 || i == 16) expected = 2.0f;
        EXPECT_EQ (table.getRangeEnd (i), expected);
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
        EXPECT_FALSE (seen.contains (table.ids[i]));
        seen.add (table.ids[i]);
        EXPECT_GE (table.getDefault (i), 0.0f);
        EXPECT_LE (table.getDefault (i), table.getRangeEnd (i));
    }

    EXPECT_EQ (table.ids[0], "filt_mode");
    EXPECT_EQ (table.ids[51], "rndrg_a");
    EXPECT_EQ (table.names[12], "SVF LFO SyncRate");
}

class HostParameters : public ::testing::Test
{
protected:
    Kvvorel3_freeAudioProcessor processor;

    juce::RangedAudioParameter* param (const char* id) { return processor.getValueTreeState().getParameter (id); }
};

TEST_F (HostParameters, NormalisedDefaults)
{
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
        p->setValueNotifyingHost (0.3f);
        EXPECT_EQ (p->convertFrom0to1 (p->getValue()), c.expectedValue);
    }
}

TEST_F (HostParameters, HostSees52AutomatableParametersInTableOrderWithoutUnits)
{
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), ParameterTable::numParameters);

    ParameterTable table;
    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), table.ids[i]);
        EXPECT_EQ (p->getName (100), table.names[i]);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }

    EXPECT_EQ (processor.getValueTreeState().state.getType().toString(), "KV-Vorel3");
}
