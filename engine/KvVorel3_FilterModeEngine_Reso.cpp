/*
 * Runs a three-band resonant band-pass engine. Each block is cleaned of non-finite samples,
 * scaled, oversampled and optionally driven. It is then filtered by three ResoBandPassFilter bands
 * whose cutoffs move with two LFOs and an envelope follower, mixed to stereo with spread gains,
 * downsampled and scaled. The setters only store into atomics, from any thread. applyParameters
 * passes the stored values to the filters, LFOs and follower on the audio thread, at the start of
 * each block and in prepare and reset. The four modulation lanes add per-block offsets to
 * resonance, spread, LFO depth and envelope depth.
 */
#include "engine/KvVorel3_FilterModeEngine_Reso.h"

#include "core/CurveLambdas.h"
#include "engine/KvVorel3_FilterModeEngine_SVF.h"
#include "engine/NonFiniteSamples.h"
#include "engine/SineDrive.h"

#include <cmath>

namespace
{
// The level of the centred band on both channels, about 1/sqrt 2.
constexpr float centreGain = 0.707f;

// Lanes of the modulation targets this engine serves.
constexpr int resoLane = 3;
// These follow resoLane in the same order as the four names passed with it to addModulationTargets
// in initialise.
constexpr int spreadLane = 4;
constexpr int lfoDepthLane = 5;
constexpr int envDepthLane = 6;

// Zeroes every non-finite sample of every channel, over the block's whole length.
void replaceNonFinite (juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        nonFiniteSamples::replaceWithZero (block.getChannelPointer (ch), block.getNumSamples());
}
} // namespace

KvVorel3_FilterModeEngine_Reso::KvVorel3_FilterModeEngine_Reso()
{
    // The order is set before initialise, which builds the oversampler and sets each filter's
    // rateFactor from it.
    oversamplingOrder = 1;
    initialise();
}

KvVorel3_FilterModeEngine_Reso::~KvVorel3_FilterModeEngine_Reso() = default;

float KvVorel3_FilterModeEngine_Reso::resoCutoffSmoothTime (float x)
{
    if (x > 0.5f)
        return (float) std::pow ((double) ((x - 0.5f) * 2.0f), 1.9) * 0.495f + 0.033f;

    if (x < 0.5f)
        return 2.0f * x * 0.02475f + 0.00825f;

    return 0.033f;
}

void KvVorel3_FilterModeEngine_Reso::initialise()
{
    // Stereo and a 512-sample block until prepare rebuilds the oversampler with the host's layout.
    rebuildOversampler (2, oversamplingOrder, false, 512);

    for (int b = 0; b < numBands; ++b)
    {
        auto* filter = filters.add (std::make_unique<ResoBandPassFilter>());
        filter->rateFactor = (float) oversamplingOrder;
    }

    // These ramp lengths assume a 44.1 kHz rate; prepare sets them again at the host rate.
    driveSmoother.reset (44100.0, 0.0004);
    resoSmoother.reset (44100.0, 0.0004);
    spreadSmoother.reset (44100.0, 0.0009);
    lfoDepthSmoother.reset (44100.0, 0.0005);

    addModulationTargets ({ "reso_reso_mod", "reso_sprd_mod", "reso_lfodep_mod", "reso_envfdep_mod" }, resoLane);

    // Square roots for an equal-power pair: updateSpread reads it at p and 1 - p, so the two gains
    // squared sum to about 1.
    spreadTable.initialise ([] (float x) { return std::sqrt (x); }, 0.0f, 1.0f, 128);

    // An engine that is never prepared still processes safely at the defaults.
    lfo1.prepare ({ 48000.0, spec.maximumBlockSize, 1 });
    lfo2.prepare ({ 48000.0, spec.maximumBlockSize, 1 });
    // The buffers are sized from the default spec so that process can run before prepare.
    allocateBuffers();
}

void KvVorel3_FilterModeEngine_Reso::allocateBuffers()
{
    // At least one channel and one sample, so no buffer is ever zero-sized.
    const auto channels = (int) juce::jmax ((juce::uint32) 1, spec.numChannels);
    const auto maxBlock = (int) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize);

    // Twice the block length, the room each band needs for the oversampled signal it filters.
    for (auto& buffer : bandBuffers)
        buffer.setSize (channels, 2 * maxBlock);

    // modBuffer holds the rows process writes: LFO1, LFO2 and the envelope. cutoffModulation holds
    // one row per band.
    modBuffer.setSize (3, maxBlock);
    cutoffModulation.setSize (numBands, maxBlock);
}

void KvVorel3_FilterModeEngine_Reso::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    rebuildOversampler ((int) spec.numChannels, oversamplingOrder, false, (int) spec.maximumBlockSize);

    // The latest values first, so that every ramp re-armed below starts at them.
    applyParameters();

    lfo1.prepare (spec);
    lfo2.prepare (spec);
    // -1 equals no stored rate, so the applyParameters inside reset below sends the free rate
    // again to the freshly prepared LFOs.
    appliedLfoRate = -1.0f;

    envFollower.prepare (spec);

    allocateBuffers();

    for (auto* filter : filters)
        filter->prepare (spec);

    driveSmoother.reset (spec.sampleRate, 0.0004);
    resoSmoother.reset (spec.sampleRate, 0.0004);
    spreadSmoother.reset (spec.sampleRate, 0.0009);
    lfoDepthSmoother.reset (spec.sampleRate, 0.0005);
    // Runs after the ramp lengths are set, so that each smoother jumps to its stored value.
    settleSmoothers();

    reset();
}

void KvVorel3_FilterModeEngine_Reso::settleSmoothers()
{
    // A state restored before prepare must hold from the first block, not
    // glide in from the previous targets.
    constexpr auto relaxed = std::memory_order_relaxed;
    driveSmoother.setCurrentAndTargetValue (rawDrive.load (relaxed));
    resoSmoother.setCurrentAndTargetValue (rawReso.load (relaxed));
    lfoDepthSmoother.setCurrentAndTargetValue (rawLfoDepth.load (relaxed));
    envDepthSmoother.setCurrentAndTargetValue (envDepth.load (relaxed));
    spreadSmoother.setCurrentAndTargetValue (rawSpread.load (relaxed));
    // Spread gains and spreadApplied must match the value the smoother has just jumped to.
    updateSpread();
}

void KvVorel3_FilterModeEngine_Reso::reset()
{
    // Pending LFO settings first, so that the reset rates start at their targets.
    applyParameters();

    for (auto* filter : filters)
        filter->reset();

    for (auto& buffer : bandBuffers)
        buffer.clear();

    // Process also returns early while the oversampler is null.
    if (oversampler != nullptr)
        oversampler->reset();

    modBuffer.clear();
    cutoffModulation.clear();
    lfo1.reset();
    lfo2.reset();
}

void KvVorel3_FilterModeEngine_Reso::setBpm (float newBpm)
{
    lfo1.setBpm (newBpm);
    lfo2.setBpm (newBpm);
}

// Lanes are bound here and filled per block by buildModulationLanes before any laneReading.
void KvVorel3_FilterModeEngine_Reso::setModulationBuffer (float* const* laneChannels, int samplesPerLane, int numLanes)
{
    bindModulationLanes (laneChannels, samplesPerLane, numLanes);
}

void KvVorel3_FilterModeEngine_Reso::buildModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples)
{
    fillModulationLanes (sources, numSamples);
}

// Resolves the ID by comparing text on every call. A reso ID goes to setParameter, which drops
// non-finite values. Any other finite value goes to setModulationDepth under its text ID.
void KvVorel3_FilterModeEngine_Reso::parameterChanged (const juce::String& parameterID, float value)
{
    const auto parameter = engineParameters::find (parameterID);

    // The range resoMode..resoEnvfGain holds 19 contiguous parameters, and every one of them has a
    // case in setParameter.
    if (engineParameters::isBetween (parameter, EngineParameter::resoMode, EngineParameter::resoEnvfGain))
        setParameter (parameter, value);
    else if (std::isfinite (value))
        setModulationDepth (parameterID, value);
}

// Only stores the value, relaxed, because each value stands alone. The audio thread reads it at
// its next applyParameters or in process.
void KvVorel3_FilterModeEngine_Reso::setParameter (EngineParameter parameter, float value)
{
    if (! std::isfinite (value))
        return;

    constexpr auto relaxed = std::memory_order_relaxed;
    using P = EngineParameter;

    switch (parameter)
    {
        // The cast truncates, so 1.7 becomes mode 1; process clamps the mode to the routing range.
        case P::resoMode:        resoMode.store ((int) value, relaxed); break;
        case P::resoBp1:         cutoffTargets[0].store (value, relaxed); break;
        case P::resoBp2:         cutoffTargets[1].store (value, relaxed); break;
        case P::resoBp3:         cutoffTargets[2].store (value, relaxed); break;
        // Stored already mapped: 0.25 is kept as 0.020625.
        case P::resoCfSmooth:    cutoffSmoothTime.store (resoCutoffSmoothTime (value), relaxed); break;
        case P::resoReso:        rawReso.store (value, relaxed); break;
        case P::resoSprd:        rawSpread.store (value, relaxed); break;
        case P::resoLfoDep:      rawLfoDepth.store (value, relaxed); break;
        // Maps 0..1 to -1..1. At 0.5 the depth is 0, and process then skips the follower and
        // clears the envelope row.
        case P::resoEnvfDep:     envDepth.store (2.0f * value - 1.0f, relaxed); break;
        case P::resoDriveOnOff:  driveOn.store (value > 0.0f, relaxed); break;
        case P::resoDriveDrive:  rawDrive.store (value, relaxed); break;
        case P::resoLfoWave:     lfoWave.store ((int) value, relaxed); break;
        case P::resoLfoRate:     rawLfoRate.store (value, relaxed); break;
        case P::resoLfoSyncRate: lfoSyncDivision.store ((int) value, relaxed); break;
        case P::resoLfoSync:     lfoSyncOn.store (value > 0.0f, relaxed); break;
        // The phase is clamped below 1, so 1.0 is stored as 0.9999.
        case P::resoLfoPhase:    lfoPhaseOffset.store (juce::jlimit (0.0f, 0.9999f, value), relaxed); break;
        case P::resoEnvfAtk:     envAttack.store (value, relaxed); break;
        case P::resoEnvfRel:     envRelease.store (value, relaxed); break;
        case P::resoEnvfGain:    envGain.store (value, relaxed); break;
        default: break;
    }
}

void KvVorel3_FilterModeEngine_Reso::applyParameters()
{
    constexpr auto relaxed = std::memory_order_relaxed;

    // Cutoff targets and smoothing time are resent each call; the filters do their own gliding.
    const auto smoothTime = cutoffSmoothTime.load (relaxed);

    for (int b = 0; b < numBands; ++b)
    {
        filters[b]->setCutoffTarget (cutoffTargets[(size_t) b].load (relaxed));
        filters[b]->setCutoffSmoothTime (smoothTime);
    }

    // Only the drive target is set here. The resonance, spread and depth targets are set in
    // process, where lane offsets are added first.
    driveSmoother.setTargetValue (rawDrive.load (relaxed));

    const auto wave = lfoWave.load (relaxed);
    const auto phaseOffset = lfoPhaseOffset.load (relaxed);
    const auto division = lfoSyncDivision.load (relaxed);
    const auto synced = lfoSyncOn.load (relaxed);

    // Both LFOs share wave, phase offset, sync division and the sync switch.
    for (auto* lfo : { &lfo1, &lfo2 })
    {
        lfo->setWave (wave);
        lfo->setPhaseOffset (phaseOffset);
        lfo->setSyncDivision (division);
        lfo->setSync (synced);
    }

    // Synced, both run at the division rate; free, LFO2 runs 1.3 times faster.
    if (synced)
    {
        // Resetting the mark means that when sync is switched off, the free rate is sent again
        // even if rawLfoRate has not changed.
        appliedLfoRate = -1.0f;
    }
    else if (const auto rate = rawLfoRate.load (relaxed); rate != appliedLfoRate)
    {
        appliedLfoRate = rate;
        const auto hz = curveLambdas::curveLogRange (rate, 0.01f, 20.0f);
        lfo1.setRateHz (hz);
        // Example: LFO1 at 2 Hz puts LFO2 at 2.6 Hz.
        lfo2.setRateHz (1.3f * hz);
    }

    // Attack and release are resent only on a change, since each resend computes an exponential.
    if (const auto attack = envAttack.load (relaxed); attack != envFollower.getAttackValue())
        envFollower.setAttackTime (attack);

    if (const auto release = envRelease.load (relaxed); release != envFollower.getReleaseValue())
        envFollower.setReleaseTime (release);

    // The gain target is set every call; the follower's smoother glides to it.
    envFollower.setGainDb (envGain.load (relaxed));
}

// Returns 0 when the target is inactive or has no lane. Otherwise it returns the mean of the
// lane's first sample and the sample at numSamples - 1, clamped to the lane's length. A lane going
// from 0.2 to 0.6 reads 0.4. For numSamples of 0 or less, only lane[0] is read.
float KvVorel3_FilterModeEngine_Reso::laneReading (int target, int numSamples) const
{
    if (! isModulationTargetActive (target) || (size_t) target >= modulationLanes.getNumChannels())
        return 0.0f;

    const auto* lane = modulationLanes.getChannelPointer ((size_t) target);
    const auto last = juce::jlimit (0, (int) modulationLanes.getNumSamples() - 1, numSamples - 1);

    // The mean of the block's first and last value.
    return numSamples > 0 ? 0.5f * (lane[0] + lane[last]) : lane[0];
}

void KvVorel3_FilterModeEngine_Reso::updateSpread()
{
    // Advances the spread smoother by one step per call.
    const auto s = spreadSmoother.getNextValue();
    // Spread 0..1 maps p to 0.5..0.99. s = 0 gives both gains sqrt 0.5 ≈ 0.707, the same as the
    // centred band. s = 1 gives about 0.995 and 0.1.
    const auto p = s * 0.49f + 0.5f;
    spreadGainA = spreadTable (juce::jlimit (0.0f, 1.0f, p));
    spreadGainB = spreadTable (juce::jlimit (0.0f, 1.0f, 1.0f - p));
    spreadApplied = s;
}

// Fills one cutoff row per band from the LFO and envelope rows, then clips each row to -1..1. In
// mode 0 all three bands get LFO1. In mode 1 the bands get +LFO1, +LFO2 and -LFO1; in mode 2 they
// get +LFO1, -LFO1 and +LFO2. The envelope is then added to every band.
void KvVorel3_FilterModeEngine_Reso::buildCutoffModulation (int mode, float lfoDepth, float envelopeDepth, int numSamples)
{
    auto* m1 = cutoffModulation.getWritePointer (0);
    auto* m2 = cutoffModulation.getWritePointer (1);
    auto* m3 = cutoffModulation.getWritePointer (2);
    const auto* lfoOne = modBuffer.getReadPointer (0);
    const auto* lfoTwo = modBuffer.getReadPointer (1);
    const auto* envelope = modBuffer.getReadPointer (2);

    // The rows must start at zero because the steps below accumulate. All-zero rows are also the
    // result when both depths are zero.
    cutoffModulation.clear (0, numSamples);

    const auto useLfo = lfoDepth > 0.0f;
    // The envelope depth may be negative, so it is tested against zero, unlike the LFO depth.
    const auto useEnvelope = envelopeDepth != 0.0f;

    if (! useLfo && ! useEnvelope)
        return;

    using FVO = juce::FloatVectorOperations;

    if (mode == 0)
    {
        if (useLfo)
            FVO::add (m1, lfoOne, numSamples);
        if (useEnvelope)
            FVO::add (m1, envelope, numSamples);

        // Example: 0.8 from the LFO plus 0.5 from the envelope gives 1.3, clipped to 1.
        FVO::clip (m1, m1, -1.0f, 1.0f, numSamples);
        FVO::copy (m2, m1, numSamples);
        FVO::copy (m3, m1, numSamples);
        return;
    }

    if (useLfo)
    {
        FVO::add (m1, lfoOne, numSamples);

        if (mode == 1)
        {
            FVO::add (m2, lfoTwo, numSamples);
            FVO::subtract (m3, lfoOne, numSamples);
        }
        else
        {
            FVO::subtract (m2, lfoOne, numSamples);
            FVO::add (m3, lfoTwo, numSamples);
        }
    }

    for (auto* m : { m1, m2, m3 })
    {
        if (useEnvelope)
            FVO::add (m, envelope, numSamples);

        FVO::clip (m, m, -1.0f, 1.0f, numSamples);
    }
}

// The mode picks the centred band and must be below numBands; process clamps it first. Example,
// mode 1: band 1 is 0.707 on both sides, band 0 is A left and B right, and band 2 is B left and A
// right.
void KvVorel3_FilterModeEngine_Reso::bandWeights (int mode, std::array<float, numBands>& left, std::array<float, numBands>& right) const
{
    // The centred band sits at 0.707 on both sides; the other two go to
    // opposite sides by the spread gains.
    const auto first = mode == 0 ? 1 : 0;
    const auto second = mode == 2 ? 1 : 2;

    left[(size_t) mode] = right[(size_t) mode] = centreGain;
    left[(size_t) first] = spreadGainA;
    right[(size_t) first] = spreadGainB;
    left[(size_t) second] = spreadGainB;
    right[(size_t) second] = spreadGainA;
}

void KvVorel3_FilterModeEngine_Reso::mixBands (juce::dsp::AudioBlock<float>& oversampled, int mode)
{
    std::array<float, numBands> left {}, right {};
    bandWeights (mode, left, right);

    const auto n = (int) oversampled.getNumSamples();

    for (size_t ch = 0; ch < oversampled.getNumChannels(); ++ch)
    {
        auto* out = oversampled.getChannelPointer (ch);

        // Channels beyond the stereo pair are silenced.
        if (ch > 1)
        {
            juce::FloatVectorOperations::clear (out, n);
            continue;
        }

        const auto& weights = ch == 0 ? left : right;
        // A band buffer with fewer channels feeds its last channel to the output channels that
        // lack one.
        const auto source = juce::jmin ((int) ch, bandBuffers[0].getNumChannels() - 1);

        juce::FloatVectorOperations::copyWithMultiply (out, bandBuffers[0].getReadPointer (source), weights[0], n);
        juce::FloatVectorOperations::addWithMultiply (out, bandBuffers[1].getReadPointer (source), weights[1], n);
        juce::FloatVectorOperations::addWithMultiply (out, bandBuffers[2].getReadPointer (source), weights[2], n);
    }
}

void KvVorel3_FilterModeEngine_Reso::process (const juce::dsp::ProcessContextReplacing<float>& context,
                                              const juce::AudioBuffer<float>& modulationSources,
                                              float ppqPosition,
                                              bool hostIsPlaying,
                                              int numSamples)
{
    auto& io = context.getOutputBlock();
    // Capped at the modulation rows' length, the prepared block size, so that no row is written
    // past its end. A negative count becomes 0.
    const auto n = juce::jlimit (0, (int) juce::jmin (io.getNumSamples(), (size_t) modBuffer.getNumSamples()), numSamples);

    const auto channels = juce::jmin (io.getNumChannels(), oversampler != nullptr ? oversampler->numChannels : (size_t) 0);

    if (n == 0 || channels == 0)
        return;

    // Only the channels the oversampler was built for; the host gives stereo.
    auto block = io.getSubsetChannelBlock (0, channels).getSubBlock (0, (size_t) n);

    applyParameters();
    // This must follow applyParameters, which also runs once per block.
    const auto mode = juce::jlimit (0, numRoutingModes - 1, resoMode.load (std::memory_order_relaxed));

    // A non-finite sample would live on in the oversampler and filter state.
    if (containsNonFinite (block, (size_t) n))
        replaceNonFinite (block);

    block.multiplyBy (preGain);
    // The lanes must be filled before any laneReading below.
    buildModulationLanes (modulationSources, n);

    // Upsamples the pre-scaled block. The envelope follower below still reads the host-rate block.
    auto oversampled = oversampler->processSamplesUp (block);

    const auto h = driveSmoother.getNextValue();
    // The value passed to SineDrive runs from 1 to 30: h = 0 gives 1, h = 0.5 gives 8.25, and h =
    // 1 gives 30.
    const SineDrive drive (h * h * 29.0f + 1.0f);
    // A null drive means the drive is off in both filter paths below.
    const auto* driveToApply = driveOn.load (std::memory_order_relaxed) ? &drive : nullptr;

    // Synced LFOs take the host position only while the host is playing.
    if (hostIsPlaying)
    {
        for (auto* lfo : { &lfo1, &lfo2 })
            if (lfo->isSynced())
                lfo->syncPhaseToHost (ppqPosition);
    }

    // LFO depth and the two LFOs, at the host rate.
    auto lfoDepthTarget = rawLfoDepth.load (std::memory_order_relaxed);
    // The lane offset is clamped to 0..1: a depth of 0.8 plus 0.4 gives 1.
    if (isModulationTargetActive (lfoDepthLane))
        lfoDepthTarget = juce::jlimit (0.0f, 1.0f, lfoDepthTarget + laneReading (lfoDepthLane, n));

    lfoDepthSmoother.setTargetValue (lfoDepthTarget);
    const auto d = juce::jlimit (0.0f, 1.0f, lfoDepthSmoother.getNextValue());

    juce::dsp::AudioBlock<float> modBlock (modBuffer);
    auto lfoOneBlock = modBlock.getSingleChannelBlock (0);
    lfo1.processBlock (lfoOneBlock, n);
    // LFO1 is scaled by the depth as it comes. Only the first n samples matter, since
    // buildCutoffModulation reads n.
    lfoOneBlock.multiplyBy (d);

    auto lfoTwoBlock = modBlock.getSingleChannelBlock (1);

    // LFO2 feeds only modes 1 and 2; in mode 0 its row stays zero.
    if (mode != 0)
    {
        lfo2.processBlock (lfoTwoBlock, n);
        auto* values = lfoTwoBlock.getChannelPointer (0);

        // Re-centred and scaled: 0.75 at depth 0.5 gives 0.25.
        for (int i = 0; i < n; ++i)
            values[i] = (values[i] - 0.5f) * 2.0f * d;
    }
    else
    {
        lfoTwoBlock.clear();
    }

    // Envelope.
    auto envDepthTarget = envDepth.load (std::memory_order_relaxed);
    if (isModulationTargetActive (envDepthLane))
        envDepthTarget = juce::jlimit (-1.0f, 1.0f, envDepthTarget + laneReading (envDepthLane, n));

    envDepthSmoother.setTargetValue (envDepthTarget);
    const auto e = juce::jlimit (-1.0f, 1.0f, envDepthSmoother.getNextValue());

    auto envelopeBlock = modBlock.getSingleChannelBlock (2);

    // With zero depth the follower does not run, so its envelope holds from the last block that
    // used it.
    if (e != 0.0f)
    {
        // Follows the first two channels of the pre-scaled host-rate block.
        envFollower.process (block, envelopeBlock, (size_t) n);
        envelopeBlock.getSubBlock (0, (size_t) n).multiplyBy (e);
    }
    else
    {
        envelopeBlock.clear();
    }

    // Passing d lets a zero LFO depth skip the LFO rows.
    buildCutoffModulation (mode, d, e, n);

    // Resonance and spread.
    auto resoTarget = rawReso.load (std::memory_order_relaxed);
    if (isModulationTargetActive (resoLane))
        resoTarget = juce::jlimit (0.0f, 1.0f, resoTarget + laneReading (resoLane, n));

    resoSmoother.setTargetValue (resoTarget);
    const auto r = juce::jlimit (0.0f, 1.0f, resoSmoother.getNextValue());

    auto spreadTarget = rawSpread.load (std::memory_order_relaxed);
    if (isModulationTargetActive (spreadLane))
        spreadTarget = juce::jlimit (0.0f, 0.9999f, spreadTarget + laneReading (spreadLane, n));

    spreadSmoother.setTargetValue (spreadTarget);

    // Spread gains are recomputed only while the spread glides or when they lag its current value,
    // since each update reads the table twice.
    if (spreadSmoother.isSmoothing() || spreadSmoother.getCurrentValue() != spreadApplied)
        updateSpread();

    const auto oversampledLength = oversampled.getNumSamples();

    // A stereo pair goes through processThreeMixed, which drives, filters all three bands and
    // mixes them in one pass. Any other channel count drives in place, filters into band buffers,
    // then mixes.
    if (oversampled.getNumChannels() == 2)
    {
        // A stereo pair: the three bands side by side, mixed in the same loop.
        std::array<float, numBands> left {}, right {};
        bandWeights (mode, left, right);
        const float* modulation[numBands] { cutoffModulation.getReadPointer (0), cutoffModulation.getReadPointer (1),
                                            cutoffModulation.getReadPointer (2) };

        ResoBandPassFilter::processThreeMixed (filters.getRawDataPointer(), modulation, r, oversampled.getChannelPointer (0),
                                               oversampled.getChannelPointer (1), oversampledLength, left.data(), right.data(),
                                               driveToApply);
    }
    else
    {
        if (driveToApply != nullptr)
            for (size_t ch = 0; ch < oversampled.getNumChannels(); ++ch)
                driveToApply->process (oversampled.getChannelPointer (ch), oversampledLength);

        // The three bands, each filtering the oversampled input into its own buffer.
        for (int b = 0; b < numBands; ++b)
        {
            juce::dsp::AudioBlock<float> band (bandBuffers[(size_t) b]);
            band = band.getSubBlock (0, oversampledLength);
            // Each band reads the same oversampled input and writes its own buffer; mixBands then
            // overwrites the oversampled block.
            filters[b]->process (oversampled, band, cutoffModulation.getReadPointer (b), r, oversampledLength);
        }

        mixBands (oversampled, mode);
    }

    // Downsamples back into the host block before the output gain is applied.
    oversampler->processSamplesDown (block);
    block.multiplyBy (outputGain);

    // Should anything inside have blown up, start again from silence.
    if (containsNonFinite (block, (size_t) n))
    {
        reset();
        block.clear();
        ++nonFiniteRecoveries;
    }
}
