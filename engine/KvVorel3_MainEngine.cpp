#include "engine/KvVorel3_MainEngine.h"

#include <cmath>

#include "engine/KvVorel3_FilterModeEngine_Reso.h"
#include "engine/KvVorel3_FilterModeEngine_SVF.h"
#include "engine/NonFiniteSamples.h"

namespace
{
constexpr float limiterAttackSeconds = 0.001f;
constexpr float limiterReleaseSeconds = 0.01f;
constexpr float limiterThresholdDb = -0.1f;
constexpr double bypassRampSeconds = 0.0004;
constexpr double dryWetRampSeconds = 0.0005;
constexpr float fadeInSeconds = 0.003f;
constexpr double levelRampSeconds = 0.1;
// Playback must run this long in hosts that report a spurious start before the real one.
constexpr int transportConfirmationSamples = 7900;
constexpr int meterIntervalMs = 45;

// juce::dsp::Gain keeps one gain per sample on the stack; pieces keep that small
// whatever block size the host prepared.
constexpr size_t gainPieceLength = 1024;

void processGain (juce::dsp::Gain<float>& gain, juce::dsp::AudioBlock<float>& block)
{
    // Settled, the ramp would only repeat its target: one multiply, none at unity.
    if (! gain.isSmoothing())
    {
        if (const auto g = gain.getGainLinear(); g != 1.0f)
            block.multiplyBy (g);

        return;
    }

    for (size_t start = 0; start < block.getNumSamples(); start += gainPieceLength)
    {
        auto piece = block.getSubBlock (start, juce::jmin (gainPieceLength, block.getNumSamples() - start));
        gain.process (juce::dsp::ProcessContextReplacing<float> (piece));
    }
}

void clearWhole (juce::AudioBuffer<float>& buffer)
{
    // Through write pointers: the modules write the buffers directly, so the
    // buffer's own "is clear" flag cannot be trusted.
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}

// The flags are almost always clear, and a locked exchange costs about as much
// as a short block's gain stage: look first, exchange only when set.
bool takeFlag (std::atomic<bool>& flag)
{
    return flag.load (std::memory_order_relaxed) && flag.exchange (false);
}

/** Replaces NaN and infinity by 0; true if there were any. */
bool replaceNonFinite (juce::dsp::AudioBlock<float>& block)
{
    bool found = false;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        found |= nonFiniteSamples::replaceWithZero (block.getChannelPointer (ch), block.getNumSamples());

    return found;
}

// About +380 dBFS: far beyond any real signal, yet every gain of the chain
// together (levels, resonance, equaliser, amp) stays far below the float range.
constexpr float inputCeiling = 1.0e19f;

/** Non-finite input as silence, and finite input kept where no stage can overflow. */
void sanitiseInput (juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        nonFiniteSamples::replaceWithZeroAndClamp (block.getChannelPointer (ch), block.getNumSamples(), inputCeiling);
}
} // namespace

KvVorel3_MainEngine::KvVorel3_MainEngine()
{
    initialise();
    publishLevels();
    startTimer (meterIntervalMs);
}

KvVorel3_MainEngine::~KvVorel3_MainEngine()
{
    stopTimer();
}

void KvVorel3_MainEngine::initialise()
{
    // Placeholder until the host's first prepare.
    processSpec = { 1000.0, 10, 2 };
    dryDelay.prepare (1024, 2, 16);

    filterModeEngines.clear();
    filterModeEngines.add (std::make_unique<KvVorel3_FilterModeEngine_SVF>());
    filterModeEngines.add (std::make_unique<KvVorel3_FilterModeEngine_Reso>());

    equaliser = std::make_unique<ThreeBandEq>();
    amp = std::make_unique<KvVorel3_Amp>();

    bypassSmoother.reset (processSpec.sampleRate, bypassRampSeconds);

    fadeInSmoother.reset (processSpec.sampleRate, fadeInSeconds);
    fadeInSmoother.setCurrentAndTargetValue (0.0f);

    bypassBuffer.setSize (2, 512);
    bypassCrossfadeGain.setRampDurationSeconds (0.0);
    bypassCrossfadeGain.setGainLinear (0.0f);
    dryBlock = juce::dsp::AudioBlock<float> (dryStorage, 2, 512);
    dryWetSmoother.reset (44100.0, dryWetRampSeconds);

    modulationSources.setSize (2, (int) processSpec.maximumBlockSize);
    modulationLaneBuffer.setSize (numLanes, (int) processSpec.maximumBlockSize);

    for (auto* engine : filterModeEngines)
        engine->setModulationBuffer (modulationLaneBuffer.getArrayOfWritePointers(), modulationLaneBuffer.getNumSamples(), numLanes);

    for (auto* gain : { &inputGain, &outputGain })
    {
        gain->setRampDurationSeconds (levelRampSeconds);
        gain->setGainLinear (0.0f);
    }

    limiter.setAttackTime (limiterAttackSeconds);
    limiter.setReleaseTime (limiterReleaseSeconds);
    limiter.setThresholdDb (limiterThresholdDb);

    reset();
}

void KvVorel3_MainEngine::parameterChanged (const juce::String& parameterID, float value)
{
    setEngineParameter (engineParameters::find (parameterID), value);
}

void KvVorel3_MainEngine::setEngineParameter (EngineParameter parameter, float value)
{
    // A host can send anything; a non-finite value would poison every smoother it reaches.
    if (! std::isfinite (value))
        return;

    using P = EngineParameter;
    using engineParameters::isBetween;

    if (isBetween (parameter, P::svfMode, P::svfLfoDepth))
        filterModeEngines.getUnchecked (0)->setParameter (parameter, value);
    else if (isBetween (parameter, P::resoMode, P::resoEnvfGain))
        filterModeEngines.getUnchecked (1)->setParameter (parameter, value);
    else if (isBetween (parameter, P::eqLowG, P::eqHiF))
        equaliser->setParameter (parameter, value);
    else if (isBetween (parameter, P::filtAmp, P::filtPan))
        amp->setParameter (parameter, value);

    switch (parameter)
    {
        case P::filtMode:
        {
            // Only engines 0 and 1 exist. A value that selects the engine
            // already selected is no switch: a host resending it every block
            // must not reset the engine every block.
            const auto index = (unsigned int) juce::jlimit (0, 1, (int) value);
            auto current = engineSelection.load();

            while ((current & 1u) != index && ! engineSelection.compare_exchange_weak (current, ((current + 2u) & ~1u) | index))
            {
            }

            break;
        }

        case P::filtDw:
            dryWetTarget = value;
            break;

        case P::eqOn:
            // Only a switch clears the filters; the same setting again changes nothing.
            if (eqOn.exchange (value > 0.0f) != (value > 0.0f))
                eqResetPending = true;

            break;

        case P::inLev:
            inputLevelDb = value * 24.0f - 12.0f;
            break;

        case P::outLev:
            outputLevelDb = value * 24.0f - 12.0f;
            break;

        case P::outLim:
            if (limiterOn.exchange (value > 0.0f) != (value > 0.0f))
                limiterClearPending = true;

            break;

        case P::outByp:
            bypassTarget = value;
            break;

        default:
            break;
    }
}

void KvVorel3_MainEngine::applyParameterTargets()
{
    // setTargetValue starts nothing when the target is unchanged.
    bypassSmoother.setTargetValue (bypassTarget.load (std::memory_order_relaxed));
    dryWetSmoother.setTargetValue (dryWetTarget.load (std::memory_order_relaxed));
}

void KvVorel3_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate == processSpec.sampleRate && spec.numChannels == processSpec.numChannels
        && spec.maximumBlockSize <= processSpec.maximumBlockSize)
        return;

    processSpec.numChannels = spec.numChannels;
    processSpec.sampleRate = spec.sampleRate;
    // Buffers only grow, so a block of any size seen before still fits.
    processSpec.maximumBlockSize = juce::jmax (processSpec.maximumBlockSize, spec.maximumBlockSize);

    const auto sampleRate = processSpec.sampleRate;
    const auto maxBlock = (int) processSpec.maximumBlockSize;
    const auto numChannels = (int) processSpec.numChannels;

    dryDelay.prepare ((int) (sampleRate * 0.5), numChannels, 4);
    modulationSources.setSize (2, maxBlock);

    // Smoothers and level gains start settled at the latest parameter values:
    // a state restored before this point holds from the first block.
    applyParameterTargets();
    inputGain.setGainLinear (juce::Decibels::decibelsToGain (inputLevelDb.load (std::memory_order_relaxed)));
    outputGain.setGainLinear (juce::Decibels::decibelsToGain (outputLevelDb.load (std::memory_order_relaxed)));
    bypassSmoother.reset (sampleRate, bypassRampSeconds);
    bypassBuffer.setSize (numChannels, maxBlock);

    bypassCrossfadeGain.prepare (processSpec);
    inputGain.prepare (processSpec);
    outputGain.prepare (processSpec);

    dryBlock = juce::dsp::AudioBlock<float> (dryStorage, (size_t) numChannels, (size_t) maxBlock);
    dryWetSmoother.reset (sampleRate, dryWetRampSeconds);

    modulationLaneBuffer.setSize (numLanes, maxBlock);

    for (auto* engine : filterModeEngines)
        engine->setModulationBuffer (modulationLaneBuffer.getArrayOfWritePointers(), maxBlock, numLanes);

    for (auto* engine : filterModeEngines)
        engine->prepare (processSpec);

    equaliser->prepare (processSpec);
    amp->prepare (processSpec);
    limiter.prepare (processSpec);

    limiter.setAttackTime (limiterAttackSeconds);
    limiter.setReleaseTime (limiterReleaseSeconds);
    limiter.setThresholdDb (limiterThresholdDb);

    // Fade in from silence over the first blocks after every preparation.
    fadeInSmoother.reset (sampleRate, fadeInSeconds);
    fadeInSmoother.setCurrentAndTargetValue (0.0f);
    fadeInSmoother.setTargetValue (1.0f);

    reset();
    prepared = true;

    // Report the latency the next block will have, so the host can compensate
    // from the first block on rather than one block late.
    const auto* selected = filterModeEngines[(int) (engineSelection.load() & 1u)];
    setLatencySamples (selected->getLatencySamples() + (limiterOn.load() ? limiter.getLookaheadSamples() : 0));
}

void KvVorel3_MainEngine::reset()
{
    for (auto* engine : filterModeEngines)
        engine->reset();

    equaliser->reset();
    amp->reset();

    for (auto* levels : { inputLevels, outputLevels })
        for (int ch = 0; ch < 2; ++ch)
            levels[ch] = 0.0f;

    inputLevelsPending = true;
    outputLevelsPending = true;

    clearWhole (modulationLaneBuffer);
    clearWhole (modulationSources);
    clearWhole (bypassBuffer);
    dryBlock.clear();
    dryDelay.clear();

    bypassCrossfadeGain.reset();
    inputGain.reset();
    outputGain.reset();
    limiter.clear();
}

void KvVorel3_MainEngine::recoverFromNonFinite (KvVorel3_FilterMode_Base& activeEngine)
{
    // Only what this block ran through, at the cost of about one block: the
    // dry delay stores non-finite samples as silence, and clearing its half
    // second per channel on every spoilt block cost several blocks' work.
    ++nonFiniteRecoveries;
    activeEngine.reset();
    equaliser->reset();
    amp->reset();
    bypassCrossfadeGain.reset();
    inputGain.reset();
    outputGain.reset();
    limiter.clear();
}

int KvVorel3_MainEngine::getNonFiniteRecoveries() const noexcept
{
    auto count = nonFiniteRecoveries;

    for (auto* engine : filterModeEngines)
        count += engine->getNonFiniteRecoveries();

    return count;
}

void KvVorel3_MainEngine::readHostPosition (HostPosition& position)
{
    position = {};

    // A missing play head or a failed report counts as a stopped transport.
    if (auto* playHead = getPlayHead())
    {
        if (const auto info = playHead->getPosition())
        {
            position.valid = true;
            position.playing = info->getIsPlaying();
            position.ppq = info->getPpqPosition().orFallback (0.0);
            // A report without tempo keeps the stored one, as a tempo of 0 does.
            position.bpm = info->getBpm().orFallback (0.0);
        }
    }
}

void KvVorel3_MainEngine::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (! prepared)
        return;

    auto& hostBlock = context.getOutputBlock();
    const auto numChannels = juce::jmin (hostBlock.getNumChannels(), (size_t) processSpec.numChannels);
    const auto numSamples = hostBlock.getNumSamples();

    if (numChannels == 0 || numSamples == 0)
        return;

    auto block = hostBlock.getSubsetChannelBlock (0, numChannels);

    HostPosition position;
    readHostPosition (position);

    // Hosts may send more than they announced: render in pieces the buffers hold,
    // each piece at its own place on the timeline.
    const auto maxPiece = (size_t) processSpec.maximumBlockSize;

    for (size_t start = 0; start < numSamples; start += maxPiece)
    {
        auto piece = block.getSubBlock (start, juce::jmin (maxPiece, numSamples - start));
        const auto ppqOffset = position.bpm > 0.0 ? (double) start / processSpec.sampleRate * position.bpm / 60.0 : 0.0;
        processChunk (piece, position, ppqOffset);
    }
}

void KvVorel3_MainEngine::processChunk (juce::dsp::AudioBlock<float>& block, const HostPosition& position, double ppqOffset)
{
    const auto n = (int) block.getNumSamples();
    const auto numChannels = block.getNumChannels();
    const juce::dsp::ProcessContextReplacing<float> context (block);

    // Non-finite input would end up in every filter's state: it is taken as silence.
    sanitiseInput (block);

    // One engine and one limiter/equaliser decision for the whole block.
    const auto selection = engineSelection.load();

    if (selection != lastEngineSelection)
    {
        lastEngineSelection = selection;
        engineSwitchPending = true;
    }

    activeEngineIndex = (int) (selection & 1u);
    auto& engine = *filterModeEngines.getUnchecked (activeEngineIndex);
    const bool limiterActive = limiterOn.load();
    const bool eqActive = eqOn.load();
    applyParameterTargets();

    const auto engineLatency = engine.getLatencySamples();
    dryDelay.setDelay (engineLatency);

    if (position.valid)
    {
        const auto hostBpm = (float) position.bpm;

        if (hostBpm > 0.0f && hostBpm != bpm)
        {
            setBpm (hostBpm);

            for (auto* e : filterModeEngines)
                e->setBpm (hostBpm);
        }
    }

    bool playing = false;
    float ppqPosition = 0.0f;

    if (position.valid && position.playing)
    {
        ppqPosition = juce::jmax (0.0f, (float) (position.ppq + ppqOffset));

        if (! transportNeedsConfirmation.load (std::memory_order_relaxed))
        {
            playing = true;
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                if (++transportSampleCount >= transportConfirmationSamples)
                {
                    playing = true;
                    break;
                }
            }
        }
    }
    else
    {
        transportSampleCount = 0;
    }

    // Bypass copy of the raw input.
    const auto bypassAmount = bypassSmoother.getNextValue();

    if (bypassAmount > 0.0f)
        for (size_t ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::copyWithMultiply (bypassBuffer.getWritePointer ((int) ch), block.getChannelPointer (ch), bypassAmount, n);

    inputGain.setGainLinear (inputLevelGain.gainFor (inputLevelDb.load (std::memory_order_relaxed)));
    processGain (inputGain, block);

    float jitter = 0.0f;

    if (meterUpdateDue.load())
    {
        // Repeated readings always differ, so listeners hear every one.
        jitter = meterJitterRandom.nextFloat() * 1.0e-8f;
        storeLevels (inputLevels, block, (size_t) n, jitter);
        inputLevelsPending = true;
    }

    // Dry signal, delayed by the engine's latency; idle while fully wet.
    const auto wet = dryWetSmoother.getNextValue();
    auto dry = dryBlock.getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) n);

    if (wet == 1.0f)
    {
        dryDelayStale = true;
    }
    else
    {
        // Fully wet, the line was not fed: what it holds is from back then.
        if (dryDelayStale)
        {
            dryDelayStale = false;
            dryDelay.clear();
        }

        dry.copyFrom (block);
        dry.multiplyBy (1.0f - wet);
        dryDelay.process (juce::dsp::ProcessContextReplacing<float> (dry), n);
    }

    const auto totalLatency = engineLatency + (limiterActive ? limiter.getLookaheadSamples() : 0);

    if (totalLatency != getLatencySamples())
        setLatencySamples (totalLatency);

    if (engineSwitchPending)
    {
        engineSwitchPending = false;
        engine.reset();
    }

    engine.process (context, modulationSources, ppqPosition, playing, n);
    lastHostPosition = ppqPosition;
    lastHostPlaying = playing;

    if (wet != 1.0f)
    {
        block.multiplyBy (wet);
        block.add (dry);
    }

    if (eqActive)
        equaliser->process (context);
    else if (takeFlag (eqResetPending))
        equaliser->reset();

    amp->process (context, modulationSources, n);

    outputGain.setGainLinear (outputLevelGain.gainFor (outputLevelDb.load (std::memory_order_relaxed)));
    processGain (outputGain, block);

    if (takeFlag (limiterClearPending))
        limiter.clear();

    if (limiterActive)
        limiter.process (context, n);

    if (bypassAmount > 0.0f)
    {
        bypassCrossfadeGain.setGainLinear (1.0f - bypassAmount);
        processGain (bypassCrossfadeGain, block);

        for (size_t ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::add (block.getChannelPointer (ch), bypassBuffer.getReadPointer ((int) ch), n);
    }

    // The fade-in advances once per block, so it lasts its step count in blocks.
    if (fadeInSmoother.isSmoothing())
        block.multiplyBy (fadeInSmoother.getNextValue());

    // Nothing non-finite leaves the engine; the stages it passed start afresh.
    if (replaceNonFinite (block))
        recoverFromNonFinite (engine);

    if (takeFlag (meterUpdateDue))
    {
        storeLevels (outputLevels, block, (size_t) n, jitter);
        outputLevelsPending = true;
    }
}

void KvVorel3_MainEngine::storeLevels (std::atomic<float>* levels, const juce::dsp::AudioBlock<float>& block, size_t numSamples, float jitter)
{
    // The largest sample value, not magnitude: a block of negative samples reads negative.
    auto maxOf = [&] (size_t ch)
    { return juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (ch), (int) numSamples).getEnd() + jitter; };

    if (block.getNumChannels() == 2)
    {
        levels[1] = maxOf (1);
        levels[0] = maxOf (0);
    }
    else
    {
        const auto level = maxOf (0);
        levels[1] = level;
        levels[0] = level;
    }
}

void KvVorel3_MainEngine::publishLevels()
{
    if (inputLevelsPending.exchange (false))
    {
        inputLevelValues[1] = (double) inputLevels[1].load();
        inputLevelValues[0] = (double) inputLevels[0].load();
    }

    if (outputLevelsPending.exchange (false))
    {
        outputLevelValues[1] = (double) outputLevels[1].load();
        outputLevelValues[0] = (double) outputLevels[0].load();
    }
}

void KvVorel3_MainEngine::timerCallback()
{
    // The audio thread never touches the Values: their listeners are told
    // through the message queue, which locks. It leaves levels for this tick.
    publishLevels();
    meterUpdateDue = true;
}

juce::Value KvVorel3_MainEngine::getInputLevelValue (int channel)
{
    return juce::Value (inputLevelValues[juce::jlimit (0, 1, channel)]);
}

juce::Value KvVorel3_MainEngine::getOutputLevelValue (int channel)
{
    return juce::Value (outputLevelValues[juce::jlimit (0, 1, channel)]);
}
