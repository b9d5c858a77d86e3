/*
 * Tests the modulation-depth handling shared by the filter modes, through the SVF engine bound to
 * its own lane buffer. Parameter keys map to a (target, source) pair. Parameter values map to
 * depths, consistent with 2 · v − 1: 0.5 gives 0, 0.75 gives 0.5 and 1 gives 1. A target stays
 * active while any of its depths is non-zero. Inactive lanes are zeroed when lanes are built, and
 * binding a buffer clears it. The reported latency is the oversampler's, in whole samples.
 */
#include <gtest/gtest.h>

#include "engine/KvVorel3_FilterModeEngine_SVF.h"

namespace
{
/** An SVF engine bound to its own ten-lane buffer, as the main engine binds it. */
struct BoundEngine
{
    // The lanes are bound before prepare, as the tests rely on them being in place.
    explicit BoundEngine (int blockSize = 256)
        : lanes (KvVorel3_FilterMode_Base::numModulationLanes, blockSize)
    {
        engine.setModulationBuffer (lanes.getArrayOfWritePointers(), blockSize, lanes.getNumChannels());
        engine.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });
    }

    KvVorel3_FilterModeEngine_SVF engine;
    juce::AudioBuffer<float> lanes;
};
} // namespace

TEST (FilterModeBase, UnknownKeyChangesTargetZeroSourceZero)
{
    BoundEngine bound;
    auto& engine = bound.engine;

    // An unknown key falls onto target 0, source 0.
    engine.setModulationDepth ("not_a_modulation_key", 1.0f);

    EXPECT_FLOAT_EQ (engine.getModulationDepth (0, 0), 1.0f);
    EXPECT_FLOAT_EQ (engine.getModulationDepth (0, 1), 0.0f);
    EXPECT_TRUE (engine.isModulationTargetActive (0));
}

TEST (FilterModeBase, KeysMapToTheirTargetsAndSources)
{
    BoundEngine bound;
    auto& engine = bound.engine;

    struct Case { const char* key; int target; int source; };
    const Case cases[] { { "svf_mode_mod1", 0, 0 }, { "svf_drive_mod2", 1, 1 }, { "svf_cf_mod1", 2, 0 },
                         { "svf_reso_mod2", 3, 1 }, { "svf_offset_mod1", 4, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        engine.setModulationDepth (c.key, 0.75f);
        // A parameter value of 0.75 becomes a depth of 0.5.
        EXPECT_FLOAT_EQ (engine.getModulationDepth (c.target, c.source), 0.5f);
        EXPECT_TRUE (engine.isModulationTargetActive (c.target));
    }
}

TEST (FilterModeBase, ZeroDepthsMakeATargetInactiveAndItsLaneZero)
{
    BoundEngine bound;
    auto& engine = bound.engine;

    juce::AudioBuffer<float> sources (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            sources.setSample (ch, i, 0.9f);

    // Active: lane = 0.9 * 1 + 0.9 * 0.5, clipped to 1.
    engine.setModulationDepth ("svf_reso_mod1", 1.0f);
    engine.setModulationDepth ("svf_reso_mod2", 0.75f);
    engine.buildModulationLanes (sources, 256);
    EXPECT_TRUE (engine.isModulationTargetActive (3));
    // 0.9 × 1 + 0.9 × 0.5 = 1.35, clipped to 1.
    EXPECT_FLOAT_EQ (bound.lanes.getSample (3, 100), 1.0f);

    // Both depths back to 0 (parameter value 0.5): inactive, lane cleared.
    engine.setModulationDepth ("svf_reso_mod1", 0.5f);
    // One non-zero depth is left, so the target is still active.
    EXPECT_TRUE (engine.isModulationTargetActive (3));
    engine.setModulationDepth ("svf_reso_mod2", 0.5f);
    EXPECT_FALSE (engine.isModulationTargetActive (3));

    // Dirtying the last sample proves the next build writes zeros over the whole lane rather than
    // leaving it as it was.
    bound.lanes.setSample (3, 255, 0.3f);
    engine.buildModulationLanes (sources, 256);
    EXPECT_EQ (bound.lanes.findMinMax (3, 0, 256), juce::Range<float> (0.0f, 0.0f));
}

TEST (FilterModeBase, SvfClearsItsLanesWhenBound)
{
    juce::AudioBuffer<float> lanes (10, 64);
    for (int ch = 0; ch < 10; ++ch)
        juce::FloatVectorOperations::fill (lanes.getWritePointer (ch), 0.7f, 64);

    KvVorel3_FilterModeEngine_SVF engine;
    // Binding alone, without prepare, must zero all ten lanes.
    engine.setModulationBuffer (lanes.getArrayOfWritePointers(), 64, 10);

    for (int ch = 0; ch < 10; ++ch)
        EXPECT_EQ (lanes.getMagnitude (ch, 0, 64), 0.0f) << "lane " << ch;
}

TEST (FilterModeBase, LatencyIsTheOversamplersWholeSamples)
{
    KvVorel3_FilterModeEngine_SVF engine;
    engine.prepare ({ 48000.0, 512, 2 });

    const auto reported = engine.oversampler->getLatencyInSamples();
    EXPECT_EQ (engine.getLatencySamples(), (int) reported);
    // 31 samples for this engine prepared at 48000 Hz with 512-sample blocks.
    EXPECT_EQ (engine.getLatencySamples(), 31);
}

TEST (FilterModeBase, RebuildOversamplerReplacesItWithTheGivenShape)
{
    KvVorel3_FilterModeEngine_SVF engine;
    // The result is an oversampling factor of 4, with more latency than the 31 samples seen above.
    engine.rebuildOversampler (2, 2, false, 128);

    EXPECT_EQ (engine.oversampler->getOversamplingFactor(), 4u);
    EXPECT_GT (engine.getLatencySamples(), 31);
}
