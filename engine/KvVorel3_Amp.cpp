#include "engine/KvVorel3_Amp.h"

#include <cmath>

KvVorel3_Amp::KvVorel3_Amp()
{
    ampGain.setGainLinear (0.0f);
    ampGain.setRampDurationSeconds (ampRampSeconds);
    panLookupTable.initialise ([] (float x) { return std::sqrt (x); }, 0.0f, 1.0f, 256);
    panSmoother.reset (44100.0, panRampSeconds);
    reset();
}

void KvVorel3_Amp::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    ampGain.prepare (spec);
    panSmoother.reset (spec.sampleRate, panRampSeconds);
    reset();
}

void KvVorel3_Amp::reset()
{
    // Amp and pan jump to the current settings, so a state restored before
    // prepare holds from the first block.
    ampGain.setGainDecibels (ampGainDb());
    ampGain.reset();
    panSmoother.setCurrentAndTargetValue (panValue.load (std::memory_order_relaxed));
}

float KvVorel3_Amp::ampGainDb() const
{
    // The square root in double, so 1 gives exactly 0 dB; the floor is -24 dB.
    const auto amp = juce::jmax (0.0, (double) ampValue.load (std::memory_order_relaxed));
    return (float) (std::sqrt (amp) * 24.0 - 24.0);
}

void KvVorel3_Amp::parameterChanged (const juce::String& parameterID, float value)
{
    setParameter (engineParameters::find (parameterID), value);
}

void KvVorel3_Amp::setParameter (EngineParameter parameter, float value)
{
    // A non-finite value would stick in the gain ramp for good.
    if (! std::isfinite (value))
        return;

    if (parameter == EngineParameter::filtAmp)
        ampValue.store (value, std::memory_order_relaxed);
    else if (parameter == EngineParameter::filtPan)
        panValue.store (value, std::memory_order_relaxed);
}

void KvVorel3_Amp::process (const juce::dsp::ProcessContextReplacing<float>& context,
                            const juce::AudioBuffer<float>& /*modulationSources*/,
                            int numSamples)
{
    auto block = context.getOutputBlock();
    const auto n = (size_t) juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    if (n == 0 || block.getNumChannels() == 0)
        return;

    block = block.getSubBlock (0, n);

    ampGain.setGainDecibels (ampGainDb());

    panSmoother.setTargetValue (panValue.load (std::memory_order_relaxed));
    const auto p = juce::jlimit (0.0f, 1.0f, panSmoother.getNextValue());
    const float panGains[] { panLookupTable (1.0f - p), panLookupTable (p) };

    if (ampGain.isSmoothing())
    {
        // A ramping Gain keeps one value per sample on the stack: in pieces,
        // whatever block size the host prepared.
        for (size_t start = 0; start < n; start += gainPieceLength)
        {
            auto piece = block.getSubBlock (start, juce::jmin (gainPieceLength, n - start));
            ampGain.process (juce::dsp::ProcessContextReplacing<float> (piece));
        }

        for (size_t ch = 0; ch < juce::jmin ((size_t) 2, block.getNumChannels()); ++ch)
            block.getSingleChannelBlock (ch).multiplyBy (panGains[ch]);

        block.multiplyBy (makeUpGain);
        return;
    }

    // Settled: amp, pan and make-up in one pass, multiplied in the same order.
    const auto g = ampGain.getGainLinear();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch);

        if (ch < 2)
        {
            const auto pan = panGains[ch];

            for (size_t i = 0; i < n; ++i)
                data[i] = ((data[i] * g) * pan) * makeUpGain;
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                data[i] = (data[i] * g) * makeUpGain;
        }
    }
}
