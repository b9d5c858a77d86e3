#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/SvfMultiModeFilter.h"

// A stereo pair runs in SIMD lanes with the drive inside the sample loop; one
// channel alone runs the plain loop with the drive as a separate pass. With no
// offset both channels share their coefficients, so each channel of the pair
// must come out exactly as it does alone.

namespace
{
enum class Drive
{
    none,
    before,
    after
};

struct LaneCase
{
    int numSamples;
    float mode;
    float resonance;
    Drive drive;
    bool withLfo;
};

std::vector<float> noise (juce::Random& rng, int n)
{
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = (rng.nextFloat() * 2.0f - 1.0f) * 0.8f;
    return v;
}
} // namespace

TEST (SvfMultiModeFilter, StereoLanesMatchTheOneChannelPathBitForBit)
{
    const LaneCase cases[] {
        { 1, 0.0f, 0.3f, Drive::none, false },    { 7, 0.2f, 0.9f, Drive::before, true },
        { 32, 0.5f, 0.5f, Drive::after, true },   { 33, 0.75f, 1.0f, Drive::before, false },
        { 100, 1.0f, 0.0f, Drive::after, false }, { 1024, 0.3f, 0.7f, Drive::before, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numSamples) + " samples, mode " + juce::String (c.mode) + ", drive " + juce::String ((int) c.drive));

        SvfMultiModeFilter stereo, left, right;
        for (auto* f : { &stereo, &left, &right })
        {
            f->prepare ({ 48000.0, 1024, 2 });
            f->cutoffTarget = 0.45f;
            f->cutoffSmoothTime = 0.01f;
        }

        const SineDrive shaper (9.0f);
        const auto* before = c.drive == Drive::before ? &shaper : nullptr;
        const auto* after = c.drive == Drive::after ? &shaper : nullptr;
        juce::Random rng (c.numSamples);

        // Consecutive blocks, so the state carried between them is compared too.
        for (int block = 0; block < 3; ++block)
        {
            auto l = noise (rng, c.numSamples), r = noise (rng, c.numSamples);
            auto lAlone = l, rAlone = r;
            std::vector<float> lfo ((size_t) juce::jmax (1, c.numSamples / 2));
            for (size_t i = 0; i < lfo.size(); ++i)
                lfo[i] = 0.4f * std::sin (0.05f * (float) i + (float) block);
            const auto* lfoData = c.withLfo ? lfo.data() : nullptr;

            float* pair[] { l.data(), r.data() };
            juce::dsp::AudioBlock<float> stereoBlock (pair, 2, (size_t) c.numSamples);
            stereo.process (stereoBlock, lfoData, c.mode, 0.0f, c.resonance, c.numSamples, before, after);

            for (auto [filter, data] : { std::pair { &left, lAlone.data() }, std::pair { &right, rAlone.data() } })
            {
                float* one[] { data };
                juce::dsp::AudioBlock<float> monoBlock (one, 1, (size_t) c.numSamples);
                filter->process (monoBlock, lfoData, c.mode, 0.0f, c.resonance, c.numSamples, before, after);
            }

            for (int i = 0; i < c.numSamples; ++i)
            {
                ASSERT_EQ (std::memcmp (&l[(size_t) i], &lAlone[(size_t) i], sizeof (float)), 0) << "left, block " << block << ", sample " << i;
                ASSERT_EQ (std::memcmp (&r[(size_t) i], &rAlone[(size_t) i], sizeof (float)), 0) << "right, block " << block << ", sample " << i;
            }

            EXPECT_EQ (stereo.getCutoffSmoothed(), left.getCutoffSmoothed());
        }
    }
}
