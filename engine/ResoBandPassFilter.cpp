/*
 * Runs the resonator's band-pass filters. Each filter glides a smoothed cutoff toward its target
 * plus modulation, one step per sample, and rebuilds its coefficients from that cutoff at the
 * first sample of every 32. It then runs a state-variable recurrence whose band output replaces
 * the audio. process dispatches to a channel-count specialisation of processChannels, while
 * processThreeMixed runs three filters side by side in SIMD lanes over a stereo pair and sums
 * their weighted bands. Both paths call startBlock before the samples to derive the smoothing
 * step, and finishBlock after them to flush tiny or non-finite state; both keep cutoff and states
 * in locals during the loop and write them back at the end.
 */
#include "engine/ResoBandPassFilter.h"

#include "core/CurveLambdas.h"

#include <cmath>

namespace
{
    // Shared by every filter, and cutoffToHz reads through it, so changing these ends moves every
    // band's range at once.
    const curveLambdas::LogRange cutoffCurve (32.0f, 18000.0f);
} // namespace

ResoBandPassFilter::ResoBandPassFilter()
{
    // The table covers tan on 0..1 with 128 points, which is why resoUpdateCoefficients limits its
    // argument to that range before reading it.
    tanTable.initialise ([] (float x) { return std::tan (x); }, 0.0f, 1.0f, 128);
    // Gives a1..a3 and k usable values before the first prepare, computed at the default 44.1 kHz;
    // a shaped resonance of 0.1 is what resonance 0 yields, so k starts at 1.8.
    resoUpdateCoefficients (0.5f, 0.1f);
}

void ResoBandPassFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The 1000 Hz floor keeps pi * fc / sampleRate and the smoothing step finite when a spec
    // carries a zero or tiny rate.
    sampleRate = juce::jmax (1000.0f, (float) spec.sampleRate);
    reset();
}

void ResoBandPassFilter::reset()
{
    // After a reset the cutoff glides up from 0 toward its target instead of jumping there, at the
    // pace startBlock derives.
    cutoffSmoothed = 0.0f;

    for (int ch = 0; ch < maxChannels; ++ch)
        s1[ch] = s2[ch] = 0.0f;
}

float ResoBandPassFilter::cutoffToHz (float cutoff)
{
    return cutoffCurve (cutoff);
}

void ResoBandPassFilter::resoUpdateCoefficients (float cutoff, float shapedResonance)
{
    const auto fc = cutoffToHz (cutoff);

    // The table ends at 1, so the prewarped gain stops at tan(1): above about
    // 14 kHz at 44.1 kHz the band no longer rises.
    const auto g = tanTable (juce::jlimit (0.0f, 1.0f, 3.1415927f * fc / sampleRate));

    // Shaped resonance runs 0.1..0.992, so k runs from 1.8 down to 0.016 and never reaches 0. For
    // example, at k = 1 and g = 1, a1 = 1/3, a2 = 1/3 and a3 = 1/3.
    k = 2.0f - 2.0f * shapedResonance;
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void ResoBandPassFilter::process (juce::dsp::AudioBlock<float>& block, const float* modulation, float resonance, size_t numSamples)
{
    // Each sample is read before its slot is written, so passing the block as both source and
    // destination filters it in place.
    process (block, block, modulation, resonance, numSamples);
}

void ResoBandPassFilter::process (const juce::dsp::AudioBlock<float>& source, juce::dsp::AudioBlock<float>& destination,
                                  const float* modulation, float resonance, size_t numSamples)
{
    // Channels past two, or past the smaller block's count, are left untouched, and numSamples
    // never runs past either block.
    const auto numChannels = juce::jmin ((size_t) maxChannels, source.getNumChannels(), destination.getNumChannels());
    numSamples = juce::jmin (numSamples, source.getNumSamples(), destination.getNumSamples());

    const auto shapedResonance = shapeResonance (resonance);
    startBlock();

    const float* in[maxChannels] {};
    float* out[maxChannels] {};

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        in[ch] = source.getChannelPointer (ch);
        out[ch] = destination.getChannelPointer (ch);
    }

    // Without modulation the cutoff reads a single zero.
    static constexpr float noModulation[1] {};
    // With modulation the length is half the samples, at least 1: 64 oversampled samples read 32
    // values. An index past the end wraps round by modulo. Without modulation the length of 1
    // keeps every index at 0.
    const auto modulationLength = modulation != nullptr ? juce::jmax ((size_t) 1, numSamples / 2) : (size_t) 1;

    if (modulation == nullptr)
        modulation = noModulation;

    // Zero channels still runs processChannels<0>, which advances the smoothed cutoff and
    // coefficients without audio, so the glide keeps time.
    if (numChannels == 2)
        processChannels<2> (in, out, modulation, modulationLength, shapedResonance, numSamples);
    else if (numChannels == 1)
        processChannels<1> (in, out, modulation, modulationLength, shapedResonance, numSamples);
    else
        processChannels<0> (in, out, modulation, modulationLength, shapedResonance, numSamples);

    finishBlock();
}

float ResoBandPassFilter::shapeResonance (float resonance)
{
    // Square root then scale: resonance 0, 0.25 and 1 give 0.1, 0.546 and 0.992, so the low end of
    // the control moves fastest.
    return (float) std::pow ((double) resonance, 0.5) * 0.892f + 0.1f;
}

void ResoBandPassFilter::startBlock()
{
    // One-pole step over the smoothing time counted in samples at sampleRate times rateFactor. At
    // 44.1 kHz, factor 1 and 15 ms that is 661.5 samples and a step of about 0.00105, which
    // roughly halves the distance to the target over 661.5 steps. The floor of 1 keeps the step at
    // most 0.693, so it never overshoots.
    smoothingCoefficient = 0.693147f / juce::jmax (1.0f, sampleRate * rateFactor * cutoffSmoothTime);
    updateCountdown = 0;
}

void ResoBandPassFilter::finishBlock()
{
    for (int ch = 0; ch < maxChannels; ++ch)
    {
        for (auto* state : { &s1[ch], &s2[ch] })
        {
            // Denormal guard, and a way back after a non-finite input.
            if (std::abs (*state) <= 1.0e-8f || ! std::isfinite (*state))
                *state = 0.0f;
        }
    }

    // Each smoothing step adds to the old value, so a non-finite cutoff would never recover on its
    // own; this puts it back at 0.
    if (! std::isfinite (cutoffSmoothed))
        cutoffSmoothed = 0.0f;
}

// Expects three filters with two-channel state, three modulation pointers (each may be null),
// three weights per side, and numSamples samples in left and right. All bands share one shaped
// resonance, but each builds its coefficients at its own sample rate. States are loaded from the
// filters and written back at the end, so this call and process calls on the same filters continue
// one another.
void ResoBandPassFilter::processThreeMixed (ResoBandPassFilter* const* filters, const float* const* modulation, float resonance,
                                            float* left, float* right, size_t numSamples,
                                            const float* leftWeights, const float* rightWeights, const SineDrive* drive)
{
    using V = SimdFloat4;
    constexpr int numBands = 3;

    const auto shapedResonance = shapeResonance (resonance);
    static constexpr float noModulation[1] {};
    const float* mod[numBands];

    for (int b = 0; b < numBands; ++b)
    {
        filters[b]->startBlock();
        mod[b] = modulation[b] != nullptr ? modulation[b] : noModulation;
    }

    // Each band has its own length: a band without modulation reads its single zero at every
    // index.
    const auto modulationLength = juce::jmax ((size_t) 1, numSamples / 2);
    auto lengthOf = [&] (int b) { return modulation[b] != nullptr ? modulationLength : (size_t) 1; };
    const size_t lengths[numBands] { lengthOf (0), lengthOf (1), lengthOf (2) };

    // The three smoothed cutoffs in lanes 0..2.
    auto smoothed = V::of (filters[0]->cutoffSmoothed, filters[1]->cutoffSmoothed, filters[2]->cutoffSmoothed, 0.0f);
    // Lane 3 has target, modulation and step all zero, so it stays at 0.
    const auto targets = V::of (filters[0]->cutoffTarget, filters[1]->cutoffTarget, filters[2]->cutoffTarget, 0.0f);
    const auto smoothing = V::of (filters[0]->smoothingCoefficient, filters[1]->smoothingCoefficient,
                                  filters[2]->smoothingCoefficient, 0.0f);
    const auto zero = V::zero(), one = V::broadcast (1.0f), half = V::broadcast (0.5f);

    // One host-rate modulation value serves two oversampled samples.
    auto stepCutoffs = [&] (size_t i)
    {
        size_t index[numBands];

        for (int b = 0; b < numBands; ++b)
            index[b] = (i >> 1) < lengths[b] ? (i >> 1) : (lengths[b] > 1 ? (i >> 1) % lengths[b] : 0);

        const auto m = V::of (mod[0][index[0]], mod[1][index[1]], mod[2][index[2]], 0.0f);
        const auto c = V::clamp (zero, one, m + targets);
        smoothed = smoothed + (c - smoothed) * smoothing;
    };

    // Bands 1 and 2 as [1L 1R 2L 2R], band 3 as [3L 3R 3L 3R].
    auto z1a = V::of (filters[0]->s1[0], filters[0]->s1[1], filters[1]->s1[0], filters[1]->s1[1]);
    auto z2a = V::of (filters[0]->s2[0], filters[0]->s2[1], filters[1]->s2[0], filters[1]->s2[1]);
    // Band 3 runs twice over, with lanes 2 and 3 repeating lanes 0 and 1, so one vector step
    // covers it; only lanes 0 and 1 go back at the end.
    auto z1b = V::of (filters[2]->s1[0], filters[2]->s1[1], filters[2]->s1[0], filters[2]->s1[1]);
    auto z2b = V::of (filters[2]->s2[0], filters[2]->s2[1], filters[2]->s2[0], filters[2]->s2[1]);

    const auto weightsA = V::of (leftWeights[0], rightWeights[0], leftWeights[1], rightWeights[1]);
    // Zeros in lanes 2 and 3 keep band 3's duplicate out of the sum.
    const auto weightsB = V::of (leftWeights[2], rightWeights[2], 0.0f, 0.0f);

    for (size_t start = 0; start < numSamples; start += (size_t) updateInterval)
    {
        const auto end = juce::jmin (numSamples, start + (size_t) updateInterval);

        // As in processChannels, a run's coefficients use the cutoff after the run's first step.
        stepCutoffs (start);

        alignas (16) float cutoffs[4];
        smoothed.store (cutoffs);

        // resoUpdateCoefficients writes each filter's a1..a3 members, which are read back just
        // below.
        for (int b = 0; b < numBands; ++b)
            filters[b]->resoUpdateCoefficients (cutoffs[b], shapedResonance);

        const auto& f0 = *filters[0];
        const auto& f1 = *filters[1];
        const auto& f2 = *filters[2];

        // Doubled coefficients give 2 * band and 2 * low exactly (doubling never
        // rounds), which takes one operation off the recurrence.
        const auto a1a = V::of (2.0f * f0.a1, 2.0f * f0.a1, 2.0f * f1.a1, 2.0f * f1.a1);
        const auto a2a = V::of (2.0f * f0.a2, 2.0f * f0.a2, 2.0f * f1.a2, 2.0f * f1.a2);
        const auto a3a = V::of (2.0f * f0.a3, 2.0f * f0.a3, 2.0f * f1.a3, 2.0f * f1.a3);
        const auto a1b = V::broadcast (2.0f * f2.a1);
        const auto a2b = V::broadcast (2.0f * f2.a2);
        const auto a3b = V::broadcast (2.0f * f2.a3);

        // x holds [left right left right] of one frame; the mix lands in lanes 0 and 1.
        auto filterFrame = [&] (V x)
        {
            const auto ua = x - z2a;
            const auto band2a = a1a * z1a + a2a * ua;
            const auto low2a = ((z2a + z2a) + a2a * z1a) + a3a * ua;
            z1a = band2a - z1a;
            z2a = low2a - z2a;

            const auto ub = x - z2b;
            const auto band2b = a1b * z1b + a2b * ub;
            const auto low2b = ((z2b + z2b) + a2b * z1b) + a3b * ub;
            z1b = band2b - z1b;
            z2b = low2b - z2b;

            const auto weighted = (band2a * half) * weightsA;
            // The half undoes the doubling exactly. Weighted lanes are [w0L b0L, w0R b0R, w1L b1L,
            // w1R b1R]; adding the upper pair puts w0L b0L + w1L b1L in lane 0 and the right-hand
            // sum in lane 1, and then band 3's weighted band joins. Lanes 2 and 3 are never
            // stored.
            return (weighted + weighted.upperPair()) + (band2b * half) * weightsB;
        };

        auto i = start;

        // Groups of four frames while they fit in the run; the rest go one at a time below, with
        // the same cutoff steps and the same filterFrame.
        for (; i + 4 <= end; i += 4)
        {
            // The run's later cutoff steps only feed the next run's coefficients;
            // taken here, their chain overlaps the filters'.
            for (auto j = i; j < i + 4; ++j)
                if (j > start)
                    stepCutoffs (j);

            auto inLeft = V::load (left + i);
            auto inRight = V::load (right + i);

            if (drive != nullptr)
            {
                inLeft = drive->process (inLeft);
                inRight = drive->process (inRight);
            }

            const auto frames = StereoFrames4::interleave (inLeft, inRight);
            // lowerPair and upperPair turn [l0 r0 l1 r1] into [l0 r0 l0 r0] and [l1 r1 l1 r1], the
            // layout filterFrame expects.
            const auto y0 = filterFrame (frames.first.lowerPair());
            const auto y1 = filterFrame (frames.first.upperPair());
            const auto y2 = filterFrame (frames.second.lowerPair());
            const auto y3 = filterFrame (frames.second.upperPair());

            V outLeft, outRight;
            StereoFrames4::deinterleave (y0, y1, y2, y3, outLeft, outRight);
            outLeft.store (left + i);
            outRight.store (right + i);
        }

        for (; i < end; ++i)
        {
            if (i > start)
                stepCutoffs (i);

            auto xl = left[i], xr = right[i];

            if (drive != nullptr)
            {
                xl = drive->processSample (xl);
                xr = drive->processSample (xr);
            }

            const auto y = filterFrame (V::of (xl, xr, xl, xr));
            left[i] = y.lane0();
            right[i] = y.lane1();
        }
    }

    // Band 3 is read from lanes 0 and 1 only; lanes 2 and 3 hold the same values.
    alignas (16) float cutoffs[4], a1[4], a2[4], b1[4], b2[4];
    smoothed.store (cutoffs);
    z1a.store (a1);
    z2a.store (a2);
    z1b.store (b1);
    z2b.store (b2);

    for (int ch = 0; ch < 2; ++ch)
    {
        filters[0]->s1[ch] = a1[ch];
        filters[0]->s2[ch] = a2[ch];
        filters[1]->s1[ch] = a1[2 + ch];
        filters[1]->s2[ch] = a2[2 + ch];
        filters[2]->s1[ch] = b1[ch];
        filters[2]->s2[ch] = b2[ch];
    }

    // finishBlock runs after the write-back, so it flushes the states just stored.
    for (int b = 0; b < numBands; ++b)
    {
        filters[b]->cutoffSmoothed = cutoffs[b];
        filters[b]->finishBlock();
    }
}

// The scalar form of the same recurrence; with numChannels 0 only the cutoff steps and coefficient
// updates run.
template <int numChannels>
void ResoBandPassFilter::processChannels (const float* const* in, float* const* out, const float* modulation,
                                          size_t modulationLength, float shapedResonance, size_t numSamples)
{
    // Locals throughout: stores to the audio could alias the members, which
    // would otherwise go back to memory on every sample.
    const auto target = cutoffTarget;
    const auto smoothing = smoothingCoefficient;
    auto smoothed = cutoffSmoothed;
    // Both slots are copied and written back even when fewer channels are filtered, so an unused
    // slot keeps its value.
    float z1[maxChannels], z2[maxChannels];

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        z1[ch] = s1[ch];
        z2[ch] = s2[ch];
    }

    // One host-rate modulation value serves two oversampled samples.
    auto stepCutoff = [&] (size_t i)
    {
        auto index = i >> 1;

        if (index >= modulationLength)
            index = modulationLength > 1 ? index % modulationLength : 0;

        const auto c = juce::jlimit (0.0f, 1.0f, modulation[index] + target);
        smoothed += (c - smoothed) * smoothing;
    };

    // The coefficients follow the smoothed cutoff at the first sample of every 32.
    for (size_t start = 0; start < numSamples; start += (size_t) updateInterval)
    {
        // Example: 70 samples give runs at 0, 32 and 64, the last one 6 samples long, which makes
        // three coefficient updates and 70 cutoff steps.
        const auto end = juce::jmin (numSamples, start + (size_t) updateInterval);

        stepCutoff (start);
        resoUpdateCoefficients (smoothed, shapedResonance);
        // Copied so that the sample loop reads locals, not the members resoUpdateCoefficients
        // writes.
        const auto c1 = a1, c2 = a2, c3 = a3;

        auto filterSample = [&] (size_t i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto x = in[ch][i];
                const auto u = x - z2[ch];
                const auto band = c1 * z1[ch] + c2 * u;
                const auto low = z2[ch] + c2 * z1[ch] + c3 * u;
                // Each state moves to twice the new output minus its old value.
                z1[ch] = 2.0f * band - z1[ch];
                z2[ch] = 2.0f * low - z2[ch];
                // Only the band output is written; low feeds nothing but the second state.
                out[ch][i] = band;
            }
        };

        filterSample (start);

        for (auto i = start + 1; i < end; ++i)
        {
            stepCutoff (i);
            filterSample (i);
        }
    }

    cutoffSmoothed = smoothed;

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        s1[ch] = z1[ch];
        s2[ch] = z2[ch];
    }
}
