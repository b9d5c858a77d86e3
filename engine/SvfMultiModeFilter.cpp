/*
 * Runs a two-channel multimode state-variable filter whose output crossfades low-, band- and
 * high-pass by a 0..1 mode, with an optional sine drive before or after it. process shapes the
 * resonance and derives the smoothing step per block, then hands a stereo pair to processStereo
 * (SIMD lanes, one specialisation per drive placement) and one or no channel to processChannels.
 * Both glide the smoothed cutoff per sample toward target plus LFO, rebuild coefficients through
 * svfUpdateCoefficients at the first sample of every 32, and write cutoff and states back. The
 * left channel's cutoff may sit some octaves off the right's. Tiny values are flushed after each
 * block, while hasNonFiniteState only reports non-finite ones.
 */
#include "engine/SvfMultiModeFilter.h"

#include <cmath>

#include "core/CurveLambdas.h"

namespace
{
    // Ends of the cutoff curve in Hz; the left channel's shifted cutoff is also clamped up to the
    // low end.
    constexpr float minCutoffHz = 26.0f;
    constexpr float maxCutoffHz = 20060.0f;
    // The offset channel may reach slightly higher than the cutoff range itself.
    constexpr float maxOffsetCutoffHz = 20065.0f;
    // Magnitudes at or below this are flushed to 0 after every block, so decaying states never
    // sink toward denormal range.
    constexpr float denormalFloor = 1.0e-8f;

    void flushTiny (float& value)
    {
        if (std::abs (value) <= denormalFloor)
            value = 0.0f;
    }
} // namespace

SvfMultiModeFilter::SvfMultiModeFilter()
    : cutoffCurve (minCutoffHz, maxCutoffHz)
{
    // Both tables cover 0..1 with 128 points, and processSampleUnchecked does no range check, so
    // every read below limits its argument to 0..1 first.
    sqrtTable.initialise ([] (float x) { return std::sqrt (x); }, 0.0f, 1.0f, 128);
    tanTable.initialise ([] (float x) { return std::tan (x); }, 0.0f, 1.0f, 128);
}

void SvfMultiModeFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The 1000 Hz floor keeps the tan arguments and the smoothing step finite for a zero or tiny
    // rate.
    sampleRate = juce::jmax (1000.0f, (float) spec.sampleRate);
    reset();
}

void SvfMultiModeFilter::reset()
{
    cutoffSmoothed = 0.0f;
    // The cutoff is zeroed first, so the finite check in clearStates passes here.
    clearStates();
}

void SvfMultiModeFilter::clearStates()
{
    s1.fill (0.0f);
    s2.fill (0.0f);

    // When called on its own, a finite smoothed cutoff is kept so the glide goes on; only a
    // non-finite one restarts from 0.
    if (! std::isfinite (cutoffSmoothed))
        cutoffSmoothed = 0.0f;
}

float SvfMultiModeFilter::shapeResonance (float resonance)
{
    // Resonance 0, 0.5 and 1 give 0.13, about 0.88 and 0.998, so k = 2 - 2 * shaped runs from 1.74
    // through about 0.24 down to 0.004.
    return (float) std::pow ((double) resonance, 0.21) * 0.868f + 0.13f;
}

void SvfMultiModeFilter::svfUpdateCoefficients (float cutoff, float shapedResonance, float offsetOctaves)
{
    // A settled cutoff asks for the same coefficients run after run.
    if (cutoff == builtFor.cutoff && shapedResonance == builtFor.shapedResonance
        && offsetOctaves == builtFor.offsetOctaves && sampleRate == builtFor.sampleRate)
        return;

    // The key includes the sample rate, so a prepare at a new rate forces a rebuild even when the
    // cutoff is unchanged.
    builtFor = { cutoff, shapedResonance, offsetOctaves, sampleRate };

    // No factor pi: the tan argument is fc / sampleRate at the host rate on the
    // 2x signal, which puts the real cutoff at 2 fc / pi, about 0.64 fc.
    const auto fc = cutoffCurve (cutoff);
    // Right channel at the plain cutoff. At 44.1 kHz, fc 1000 Hz gives an argument of about 0.0227
    // and fc 20060 Hz about 0.455, both inside the table.
    const auto gRight = tanTable.processSampleUnchecked (juce::jlimit (0.0f, 1.0f, fc / sampleRate));

    // pow runs only when the offset changes, not on every coefficient update.
    if (offsetOctaves != cachedOffsetOctaves)
    {
        cachedOffsetOctaves = offsetOctaves;
        cachedOffsetFactor = std::pow (2.0f, offsetOctaves);
    }

    // Only the left channel is shifted: an offset of 1 octave doubles 1000 Hz to 2000 Hz, and the
    // clamp then keeps it within 26..20065 Hz.
    auto fcLeft = offsetOctaves == 0.0f ? fc : fc * cachedOffsetFactor;
    fcLeft = juce::jlimit (minCutoffHz, maxOffsetCutoffHz, fcLeft);
    const auto gLeft = tanTable.processSampleUnchecked (juce::jlimit (0.0f, 1.0f, fcLeft / sampleRate));

    // The floor keeps k above 0 at full resonance; both channels share the same k.
    const auto k = juce::jmax (0.001f, 2.0f - 2.0f * shapedResonance);
    // Slot 0 is left and slot 1 is right, matching the channel order in process.
    const float g[maxChannels] { gLeft, gRight };

    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        auto& c = coefficients[ch];
        // With g = 1 and k = 1 this gives a1 = a2 = a3 = 1/3.
        c.a1 = 1.0f / (1.0f + g[ch] * (g[ch] + k));
        c.a2 = g[ch] * c.a1;
        c.a3 = g[ch] * c.a2;
        c.k = k;
    }
}

void SvfMultiModeFilter::svfModeMorph (float mode)
{
    // The clamp keeps interpolated table values inside 0..1.
    auto root = [this] (float x) { return juce::jlimit (0.0f, 1.0f, sqrtTable.processSampleUnchecked (x)); };

    // Square-root crossfades keep the squared weights summing near 1 between the poles. For
    // example, mode 0.25 gives t = 0.5 and lp = bp of about 0.707.
    if (mode <= 0.0f)
    {
        lowPassWeight = 1.0f; bandPassWeight = 0.0f; highPassWeight = 0.0f;
    }
    else if (mode < 0.5f)
    {
        const auto t = 2.0f * mode;
        lowPassWeight = root (1.0f - t); bandPassWeight = root (t); highPassWeight = 0.0f;
    }
    else if (mode == 0.5f)
    {
        // Exactly 0.5 is pure band-pass, with no table read.
        lowPassWeight = 0.0f; bandPassWeight = 1.0f; highPassWeight = 0.0f;
    }
    else if (mode < 1.0f)
    {
        const auto t = 2.0f * (mode - 0.5f);
        lowPassWeight = 0.0f; bandPassWeight = root (1.0f - t); highPassWeight = root (t);
    }
    else
    {
        lowPassWeight = 0.0f; bandPassWeight = 0.0f; highPassWeight = 1.0f;
    }
}

void SvfMultiModeFilter::process (juce::dsp::AudioBlock<float>& block, const float* lfo, float mode,
                                  float offsetOctaves, float resonance, int numSamples,
                                  const SineDrive* driveBefore, const SineDrive* driveAfter)
{
    // A negative or too large numSamples is clamped to the block, and the loops below run over n.
    const auto n = juce::jlimit (0, (int) block.getNumSamples(), numSamples);
    const auto numChannels = juce::jmin ((size_t) maxChannels, block.getNumChannels());
    // The pow in shapeResonance runs only when resonance changes between blocks.
    if (resonance != cachedResonance)
    {
        cachedResonance = resonance;
        cachedShapedResonance = shapeResonance (resonance);
    }

    const auto shapedResonance = cachedShapedResonance;

    // One-pole step over the smoothing time in samples at sampleRate times rateFactor, capped at
    // 0.693 by the floor of 1. For example, 661.5 samples give about 0.00105, which roughly halves
    // the distance to the target over that many steps.
    smoothingCoefficient = 0.693147f / juce::jmax (1.0f, sampleRate * rateFactor * cutoffSmoothTime);
    updateCountdown = 0;

    float* channels[maxChannels] {};
    for (size_t ch = 0; ch < numChannels; ++ch)
        channels[ch] = block.getChannelPointer (ch);

    // Without modulation the offset reads a single zero.
    static constexpr float noModulation[1] {};
    // One value per pair of oversampled samples, so the length is half of numSamples; without an
    // LFO it is 1.
    const auto lfoLength = lfo != nullptr ? numSamples / 2 : 1;

    if (lfo == nullptr)
        lfo = noModulation;

    // Shapes whole channels in place over n samples from firstChannel on; a null drive does
    // nothing.
    auto shapeOthers = [&] (const SineDrive* drive, size_t firstChannel)
    {
        if (drive != nullptr)
            for (auto ch = firstChannel; ch < block.getNumChannels(); ++ch)
                drive->process (block.getChannelPointer (ch), (size_t) n);
    };

    // When both drives are given, driveBefore shapes the stereo pair and driveAfter is not applied
    // to it, while channels past the pair still get both.
    if (numChannels == 2)
    {
        // One loop per drive placement keeps each loop's values in registers.
        if (driveBefore != nullptr)
            processStereo<true, false> (channels, lfo, lfoLength, mode, offsetOctaves, shapedResonance, n, driveBefore);
        else if (driveAfter != nullptr)
            processStereo<false, true> (channels, lfo, lfoLength, mode, offsetOctaves, shapedResonance, n, driveAfter);
        else
            processStereo<false, false> (channels, lfo, lfoLength, mode, offsetOctaves, shapedResonance, n, nullptr);
        // Channels past the pair are shaped but not filtered.
        shapeOthers (driveBefore, numChannels);
        shapeOthers (driveAfter, numChannels);
    }
    else
    {
        // With one or no filtered channel, each drive shapes every channel of the block, before
        // and after the filter.
        shapeOthers (driveBefore, 0);

        if (numChannels == 1)
            processChannels<1> (channels, lfo, lfoLength, mode, offsetOctaves, shapedResonance, n);
        else
            processChannels<0> (channels, lfo, lfoLength, mode, offsetOctaves, shapedResonance, n);

        shapeOthers (driveAfter, 0);
    }

    // Only tiny values are flushed here; non-finite ones stay in place for hasNonFiniteState to
    // report.
    flushTiny (cutoffSmoothed);

    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        flushTiny (s1[ch]);
        flushTiny (s2[ch]);
    }
}

// With numChannels 0 the loop only advances the smoothed cutoff and the coefficients.
template <int numChannels>
void SvfMultiModeFilter::processChannels (float* const* channels, const float* lfo, int lfoLength, float mode,
                                          float offsetOctaves, float shapedResonance, int numSamples)
{
    // Everything the sample loop touches lives in locals: stores to the audio
    // would otherwise force the members back to memory on every sample.
    const auto target = cutoffTarget;
    const auto smoothing = smoothingCoefficient;
    auto smoothed = cutoffSmoothed;
    float z1[maxChannels], z2[maxChannels];

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        z1[ch] = s1[(size_t) ch];
        z2[ch] = s2[(size_t) ch];
    }

    // Weights are refreshed only for a non-empty block, so an empty block leaves them as they
    // were.
    if (numSamples > 0)
        svfModeMorph (mode);

    const auto lp = lowPassWeight, bp = bandPassWeight, hp = highPassWeight;

    // One host-rate LFO value serves two oversampled samples.
    auto stepCutoff = [&] (int i)
    {
        auto index = i >> 1;

        // Without modulation the length is 1: no division per sample.
        if (index >= lfoLength)
            index = lfoLength > 1 ? index % lfoLength : 0;

        const auto c = juce::jlimit (0.0f, 1.0f, lfo[index] + target);
        smoothed += (c - smoothed) * smoothing;
    };

    // The coefficients follow the smoothed cutoff at the first sample of every 32.
    for (int start = 0; start < numSamples; start += updateInterval)
    {
        const auto end = juce::jmin (numSamples, start + updateInterval);

        stepCutoff (start);
        svfUpdateCoefficients (smoothed, shapedResonance, offsetOctaves);

        // Local copies let the sample loop read coefficients without going back to the members.
        Coefficients co[maxChannels];
        for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
            co[ch] = coefficients[ch];

        auto filterSample = [&] (int i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto x = channels[ch][i];
                const auto u = x - z2[ch];
                const auto band = co[ch].a1 * z1[ch] + co[ch].a2 * u;
                const auto low = z2[ch] + co[ch].a2 * z1[ch] + co[ch].a3 * u;
                z1[ch] = 2.0f * band - z1[ch];
                z2[ch] = 2.0f * low - z2[ch];
                // High-pass is what remains of the input after the damped band and the low part
                // are taken out.
                const auto high = x - co[ch].k * band - low;

                // Mode 0 writes low, 0.5 band and 1 high, with crossfades between them.
                channels[ch][i] = bp * band + lp * low + hp * high;
            }
        };

        filterSample (start);

        for (int i = start + 1; i < end; ++i)
        {
            stepCutoff (i);
            filterSample (i);
        }
    }

    cutoffSmoothed = smoothed;

    for (int ch = 0; ch < maxChannels; ++ch)
    {
        s1[(size_t) ch] = z1[ch];
        s2[(size_t) ch] = z2[ch];
    }
}

// Left and right run together in lanes 0 and 1 of one vector. The template flags fix the drive
// placement at compile time, so the sample loop has no drive branch; drive must be non-null
// whenever either flag is set.
template <bool shapeBefore, bool shapeAfter>
void SvfMultiModeFilter::processStereo (float* const* channels, const float* lfo, int lfoLength, float mode,
                                        float offsetOctaves, float shapedResonance, int numSamples, const SineDrive* drive)
{
    using V = SimdFloat4;

    const auto target = cutoffTarget;
    const auto smoothing = smoothingCoefficient;
    auto smoothed = cutoffSmoothed;
    auto* left = channels[0];
    auto* right = channels[1];

    if (numSamples > 0)
        svfModeMorph (mode);

    const auto lp = V::broadcast (lowPassWeight), bp = V::broadcast (bandPassWeight), hp = V::broadcast (highPassWeight);
    const auto half = V::broadcast (0.5f);

    // Lanes 0 and 1 hold left and right; 2 and 3 ride along unused.
    auto z1 = V::of (s1[0], s1[1], 0.0f, 0.0f);
    auto z2 = V::of (s2[0], s2[1], 0.0f, 0.0f);

    // Returns the new value instead of writing smoothed, so each run can step its own copy below.
    auto stepCutoff = [&] (float value, int i)
    {
        auto index = i >> 1;

        // Without modulation the length is 1: no division per sample.
        if (index >= lfoLength)
            index = lfoLength > 1 ? index % lfoLength : 0;

        const auto c = juce::jlimit (0.0f, 1.0f, lfo[index] + target);
        return value + (c - value) * smoothing;
    };

    for (int start = 0; start < numSamples; start += updateInterval)
    {
        const auto end = juce::jmin (numSamples, start + updateInterval);

        smoothed = stepCutoff (smoothed, start);
        svfUpdateCoefficients (smoothed, shapedResonance, offsetOctaves);

        // A value of the loop's own, not live across the call above: the
        // compiler then keeps it in a register, off the memory round trip.
        auto running = smoothed;

        const auto& l = coefficients[0];
        const auto& r = coefficients[1];
        auto pair = [] (float a, float b) { return V::of (a, b, a, b); };

        // Doubled coefficients give 2 * band and 2 * low exactly (doubling never
        // rounds), which takes one operation off the recurrence.
        const auto a1x2 = pair (2.0f * l.a1, 2.0f * r.a1);
        const auto a2x2 = pair (2.0f * l.a2, 2.0f * r.a2);
        const auto a3x2 = pair (2.0f * l.a3, 2.0f * r.a3);
        const auto k = pair (l.k, r.k);

        auto filterFrame = [&] (V x)
        {
            const auto u = x - z2;
            const auto band2 = a1x2 * z1 + a2x2 * u;
            // The parentheses keep the same left-to-right additions as processChannels.
            const auto low2 = ((z2 + z2) + a2x2 * z1) + a3x2 * u;
            z1 = band2 - z1;
            z2 = low2 - z2;

            const auto band = band2 * half;
            const auto low = low2 * half;
            const auto high = (x - k * band) - low;
            // The grouping follows processChannels' bp * band + lp * low + hp * high.
            return (bp * band + lp * low) + hp * high;
        };

        auto i = start;

        // Four frames at a time: two loads per channel, shaped four lanes at once.
        for (; i + 4 <= end; i += 4)
        {
            // The run's later cutoff steps only feed the next run's coefficients;
            // taken here, their chain overlaps the filter's.
            if (i > start)
                running = stepCutoff (running, i);

            running = stepCutoff (running, i + 1);
            running = stepCutoff (running, i + 2);
            running = stepCutoff (running, i + 3);

            auto inLeft = V::load (left + i);
            auto inRight = V::load (right + i);

            if constexpr (shapeBefore)
            {
                inLeft = drive->process (inLeft);
                inRight = drive->process (inRight);
            }

            const auto frames = StereoFrames4::interleave (inLeft, inRight);
            // frames.first is already [l0 r0 l1 r1] and needs no shuffle; its lanes 2 and 3 only
            // feed the unused state lanes. upperPair brings frame 1 into lanes 0 and 1.
            const auto y0 = filterFrame (frames.first);
            const auto y1 = filterFrame (frames.first.upperPair());
            const auto y2 = filterFrame (frames.second);
            const auto y3 = filterFrame (frames.second.upperPair());

            V outLeft, outRight;
            StereoFrames4::deinterleave (y0, y1, y2, y3, outLeft, outRight);

            // The after-drive shapes the filter output before the store, four lanes at a time.
            if constexpr (shapeAfter)
            {
                outLeft = drive->process (outLeft);
                outRight = drive->process (outRight);
            }

            outLeft.store (left + i);
            outRight.store (right + i);
        }

        for (; i < end; ++i)
        {
            if (i > start)
                running = stepCutoff (running, i);

            auto xl = left[i], xr = right[i];

            if constexpr (shapeBefore)
            {
                xl = drive->processSample (xl);
                xr = drive->processSample (xr);
            }

            // Single frames cover the run's last 0 to 3 samples; zeros fill the unused lanes.
            const auto y = filterFrame (V::of (xl, xr, 0.0f, 0.0f));
            left[i] = shapeAfter ? drive->processSample (y.lane0()) : y.lane0();
            right[i] = shapeAfter ? drive->processSample (y.lane1()) : y.lane1();
        }

        // The next run's first step starts from the cutoff after this run's last sample.
        smoothed = running;
    }

    cutoffSmoothed = smoothed;
    // Only lanes 0 and 1 are kept; the state in lanes 2 and 3 is dropped.
    s1[0] = z1.lane0();
    s1[1] = z1.lane1();
    s2[0] = z2.lane0();
    s2[1] = z2.lane1();
}

// Only reports and repairs nothing, since process flushes only tiny values and leaves non-finite
// state in place.
bool SvfMultiModeFilter::hasNonFiniteState() const noexcept
{
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
        if (! std::isfinite (s1[ch]) || ! std::isfinite (s2[ch]))
            return true;

    return ! std::isfinite (cutoffSmoothed);
}
