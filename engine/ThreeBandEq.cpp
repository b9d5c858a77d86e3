/*
 * Runs three biquads in series on every channel. Parameter writes from any thread land in atomic
 * targets, and each process call hands those targets to per-band linear smoothers. It then
 * advances each moving band one smoother step, rebuilds that band's coefficients and filters the
 * block with a stack copy of them. Blocks of exactly two channels go through a SIMD path, and any
 * other count through a scalar loop; both keep transposed direct form II state per channel and
 * band. prepare sizes that state, and a block whose output holds any non-finite sample is zeroed
 * and the state cleared.
 */
#include "engine/ThreeBandEq.h"

#include "core/CurveLambdas.h"
#include "engine/NonFiniteSamples.h"
#include "engine/SimdFloat4.h"

#include <cmath>

namespace
{
float decibelsToGain (float dB)
{
    // At or below -100 dB the gain is exactly 0 rather than a tiny power; for example -12 dB gives
    // 10^(-0.6), about 0.251.
    return dB > -100.0f ? std::pow (10.0f, dB / 20.0f) : 0.0f;
}

bool isFiniteBlock (const juce::dsp::AudioBlock<float>& block)
{
    // Returns at the first channel holding a non-finite sample; a block with no channels or no
    // samples counts as finite.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        if (nonFiniteSamples::contains (block.getChannelPointer (ch), block.getNumSamples()))
            return false;

    return true;
}
} // namespace

ThreeBandEq::ThreeBandEq()
{
    for (size_t b = 0; b < numBands; ++b)
    {
        // Gain here is linear, so 0 means full cut, which buildBand raises to 1e-4 when it builds.
        gainSmoothers[b].setCurrentAndTargetValue (0.0f);
        frequencySmoothers[b].setCurrentAndTargetValue (100.0f);
        gainTargets[b].store (0.0f);
        frequencyTargets[b].store (100.0f);
    }

    initCoefficients();
}

void ThreeBandEq::initCoefficients()
{
    for (size_t b = 0; b < numBands; ++b)
    {
        // Each band is built at the 0.5 position of its own range with unity gain, and the same
        // frequency becomes the target the smoothers head for.
        const auto defaultFrequency = curveLambdas::curveLogRange (0.5f, bandLowerHz[b], bandUpperHz[b]);
        buildBand (b, defaultFrequency, 1.0f);
        frequencyTargets[b].store (defaultFrequency, std::memory_order_relaxed);
    }

    // Until prepare supplies the host's count, the state holds the default spec's two channels.
    states.resize (processSpec.numChannels);
    clearStates();

    for (size_t b = 0; b < numBands; ++b)
    {
        // At 44100 Hz the 0.0004 s ramp is floor(17.64) = 17 steps; since updateCoefficients takes
        // one step per block, a glide lasts 17 blocks whatever their length.
        gainSmoothers[b].reset (processSpec.sampleRate, smoothingSeconds);
        frequencySmoothers[b].reset (processSpec.sampleRate, smoothingSeconds);
    }

    // Starting from 100 Hz and gain 0, the first blocks after switching on
    // glide in to the settings instead of jumping.
    takeTargets();
}

void ThreeBandEq::prepare (const juce::dsp::ProcessSpec& spec)
{
    // An invalid spec is ignored, leaving the previous rate, channel count and state in place.
    if (spec.sampleRate <= 0.0 || spec.numChannels == 0)
        return;

    processSpec = spec;

    // A preparation starts at the current settings, so a state restored
    // before it sounds from the first block without a glide.
    for (size_t b = 0; b < numBands; ++b)
    {
        // reset sets the ramp length and ends any ramp in progress; the smoothers then jump
        // straight to the stored targets.
        gainSmoothers[b].reset (processSpec.sampleRate, smoothingSeconds);
        frequencySmoothers[b].reset (processSpec.sampleRate, smoothingSeconds);
        gainSmoothers[b].setCurrentAndTargetValue (gainTargets[b].load (std::memory_order_relaxed));
        frequencySmoothers[b].setCurrentAndTargetValue (frequencyTargets[b].load (std::memory_order_relaxed));
        // Rebuilt even when the settings are unchanged, since the coefficients depend on the rate.
        buildBand (b, frequencySmoothers[b].getCurrentValue(), gainSmoothers[b].getCurrentValue());
    }

    // resize may allocate, which is why it happens here and not during processing.
    states.resize (processSpec.numChannels);
    clearStates();
}

void ThreeBandEq::reset()
{
    clearStates();
}

void ThreeBandEq::clearStates()
{
    for (auto& channel : states)
        channel.fill ({});
}

void ThreeBandEq::parameterChanged (const juce::String& parameterID, float value)
{
    setParameter (engineParameters::find (parameterID), value);
}

void ThreeBandEq::setParameter (EngineParameter parameter, float value)
{
    using P = EngineParameter;
    // Maps 0..1 to -12..+12 dB and then to linear gain: 0 gives about 0.251, 0.5 gives 1, and 1
    // gives about 3.98.
    const auto gainOf = [] (float v) { return decibelsToGain (v * 24.0f - 12.0f); };
    const auto storeFrequency = [this, value] (Band band)
    {
        frequencyTargets[band].store (curveLambdas::curveLogRange (value, bandLowerHz[band], bandUpperHz[band]), std::memory_order_relaxed);
    };

    switch (parameter)
    {
        // Relaxed order is enough, because each target is a lone float read once per block.
        case P::eqLowG: gainTargets[low].store (gainOf (value), std::memory_order_relaxed); break;
        case P::eqMidG: gainTargets[mid].store (gainOf (value), std::memory_order_relaxed); break;
        case P::eqHiG:  gainTargets[high].store (gainOf (value), std::memory_order_relaxed); break;
        case P::eqLowF: storeFrequency (low); break;
        case P::eqMidF: storeFrequency (mid); break;
        case P::eqHiF:  storeFrequency (high); break;
        default: break;
    }
}

void ThreeBandEq::takeTargets()
{
    // setTargetValue ignores a value equal to the current target, so an
    // unchanged setting starts no ramp.
    for (size_t b = 0; b < numBands; ++b)
    {
        gainSmoothers[b].setTargetValue (gainTargets[b].load (std::memory_order_relaxed));
        frequencySmoothers[b].setTargetValue (frequencyTargets[b].load (std::memory_order_relaxed));
    }
}

void ThreeBandEq::updateCoefficients()
{
    for (size_t b = 0; b < numBands; ++b)
    {
        // A band whose smoothers are both settled keeps its coefficients, so a settled equaliser
        // rebuilds nothing.
        if (! gainSmoothers[b].isSmoothing() && ! frequencySmoothers[b].isSmoothing())
            continue;

        const auto frequency = frequencySmoothers[b].getNextValue();
        const auto gain = gainSmoothers[b].getNextValue();
        buildBand (b, frequency, gain);
    }
}

void ThreeBandEq::buildBand (size_t band, float frequency, float gain)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

    // The values are recorded before clamping, so getBandFrequency and getBandGain report what was
    // asked for.
    builtFrequency[band] = frequency;
    builtGain[band] = gain;

    // Below about 41 kHz the top of the high band would pass Nyquist, and a
    // gain of exactly 0 divides by zero in the peak filter.
    const auto rate = processSpec.sampleRate;
    // The range is 2 Hz to 0.49 × rate: at 44100 Hz the ceiling is 21609 Hz, and at 32000 Hz it is
    // 15680 Hz.
    const auto f = juce::jmin ((float) (rate * 0.49), juce::jmax (2.0f, frequency));
    const auto g = juce::jmax (1.0e-4f, gain);

    const auto coefficients = band == high ? Maker::makeHighShelf (rate, f, bandQ[band], g)
                                           : Maker::makePeakFilter (rate, f, bandQ[band], g);

    // Assigning normalises by a0 and reuses the storage: no allocation.
    this->coefficients[band] = coefficients;
}

void ThreeBandEq::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Taking the targets first lets a change that arrived since the last block start its ramp and
    // take its first step before this block is filtered.
    takeTargets();
    updateCoefficients();

    auto& block = context.getOutputBlock();
    // Channels beyond the prepared count pass through unfiltered.
    const auto numChannels = juce::jmin (block.getNumChannels(), states.size());
    const auto numSamples = block.getNumSamples();

    float c[numBands][5];

    for (size_t b = 0; b < numBands; ++b)
        std::copy_n (coefficients[b].getRawCoefficients(), 5, c[b]);

    // Exactly two channels take the SIMD path; one, three or more use the scalar loop.
    if (numChannels == 2)
        processStereo (block.getChannelPointer (0), block.getChannelPointer (1), numSamples, c);
    else
        processChannels (block, numChannels, numSamples, c);

    // A non-finite input would otherwise stay in the filter state for good.
    if (! isFiniteBlock (block))
    {
        clearStates();
        block.clear();
    }
}

void ThreeBandEq::processChannels (juce::dsp::AudioBlock<float>& block, size_t numChannels, size_t numSamples,
                                   const float (&c)[numBands][5])
{
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        auto& st = states[ch];
        // The states are copied into locals for the sample loop and written back after the flush.
        float v1[numBands], v2[numBands];

        for (size_t b = 0; b < numBands; ++b)
        {
            v1[b] = st[b].v1;
            v2[b] = st[b].v2;
        }

        for (size_t i = 0; i < numSamples; ++i)
        {
            auto x = data[i];

            for (size_t b = 0; b < numBands; ++b)
            {
                // This is transposed direct form II with c = b0, b1, b2, a1, a2, and each band's
                // output is the next band's input.
                const auto y = (x * c[b][0]) + v1[b];
                v1[b] = (x * c[b][1]) - (y * c[b][3]) + v2[b];
                v2[b] = (x * c[b][2]) - (y * c[b][4]);
                x = y;
            }

            data[i] = x;
        }

        // Denormal guard, once per block as for JUCE's own filters.
        for (size_t b = 0; b < numBands; ++b)
        {
            for (auto* v : { &v1[b], &v2[b] })
                if (! (*v < -1.0e-8f || *v > 1.0e-8f))
                    *v = 0.0f;

            st[b].v1 = v1[b];
            st[b].v2 = v2[b];
        }
    }
}

void ThreeBandEq::processStereo (float* left, float* right, size_t numSamples, const float (&c)[numBands][5])
{
    using V = SimdFloat4;

    // Left and right in lanes 0 and 1; 2 and 3 ride along unused.
    V v1[numBands], v2[numBands], k[numBands][5];

    for (size_t b = 0; b < numBands; ++b)
    {
        v1[b] = V::of (states[0][b].v1, states[1][b].v1, 0.0f, 0.0f);
        v2[b] = V::of (states[0][b].v2, states[1][b].v2, 0.0f, 0.0f);

        for (size_t j = 0; j < 5; ++j)
            k[b][j] = V::broadcast (c[b][j]);
    }

    // Runs one stereo frame through all three bands; lanes 2 and 3 are computed but never stored.
    auto filterFrame = [&] (V x)
    {
        for (size_t b = 0; b < numBands; ++b)
        {
            const auto y = (x * k[b][0]) + v1[b];
            v1[b] = (x * k[b][1]) - (y * k[b][3]) + v2[b];
            v2[b] = (x * k[b][2]) - (y * k[b][4]);
            x = y;
        }

        return x;
    };

    size_t i = 0;

    // The four filterFrame calls must keep their order, because each frame is filtered from the
    // state the previous frame left.
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto frames = StereoFrames4::interleave (V::load (left + i), V::load (right + i));
        const auto y0 = filterFrame (frames.first);
        const auto y1 = filterFrame (frames.first.upperPair());
        const auto y2 = filterFrame (frames.second);
        const auto y3 = filterFrame (frames.second.upperPair());

        V outLeft, outRight;
        StereoFrames4::deinterleave (y0, y1, y2, y3, outLeft, outRight);
        outLeft.store (left + i);
        outRight.store (right + i);
    }

    // Up to three leftover frames go one at a time; for example 10 samples give two vector steps
    // and 2 single frames.
    for (; i < numSamples; ++i)
    {
        const auto y = filterFrame (V::of (left[i], right[i], 0.0f, 0.0f));
        left[i] = y.lane0();
        right[i] = y.lane1();
    }

    for (size_t b = 0; b < numBands; ++b)
    {
        // Only lanes 0 and 1 return to the channel states, with the same flush as the scalar path.
        float lanes[2][2] { { v1[b].lane0(), v1[b].lane1() }, { v2[b].lane0(), v2[b].lane1() } };

        for (size_t ch = 0; ch < 2; ++ch)
        {
            // Denormal guard, once per block as for JUCE's own filters.
            for (auto* v : { &lanes[0][ch], &lanes[1][ch] })
                if (! (*v < -1.0e-8f || *v > 1.0e-8f))
                    *v = 0.0f;

            states[ch][b].v1 = lanes[0][ch];
            states[ch][b].v2 = lanes[1][ch];
        }
    }
}
