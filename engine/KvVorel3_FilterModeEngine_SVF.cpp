/*
 * Runs the state-variable filter engine: the constructor and initialise set up the oversampler,
 * filter, smoothers and modulation targets, and prepare rebuilds them for the host's rate, block
 * size and channel count. parameterChanged and setParameter only store atomics. Once per block,
 * applyParameters hands those values to the filter and LFO, and the block is worked off in chunks
 * of the prepared size. Each chunk is halved, upsampled 2x, filtered with the drive before or
 * after the filter, downsampled and doubled. Drive, resonance, mode and offset go through
 * smoothers that take one step per chunk, each target offset by its modulation lane.
 */
#include "engine/KvVorel3_FilterModeEngine_SVF.h"

#include <cmath>

#include "core/CurveLambdas.h"
#include "engine/SineDrive.h"

namespace
{
    // Bounds of the free-running LFO rate; freeRate maps a 0..1 value between them through
    // curveLogRange.
    constexpr float minLfoRateHz = 0.01f;
    constexpr float maxLfoRateHz = 20.0f;

    // Lanes of the modulation targets this engine serves.
    enum Target
    {
        // Lane indices: addModulationTargets gets the five IDs in this order starting at
        // modeTarget, so the enum and the name list must stay aligned.
        modeTarget = 0,
        driveTarget = 1,
        cutoffTarget = 2,
        resoTarget = 3,
        offsetTarget = 4
    };

    float freeRate (float value) { return curveLambdas::curveLogRange (value, minLfoRateHz, maxLfoRateHz); }

    void resetSmoother (juce::LinearSmoothedValue<float>& smoother, double sampleRate, double seconds)
    {
        smoother.reset (sampleRate, seconds);
    }
} // namespace

KvVorel3_FilterModeEngine_SVF::KvVorel3_FilterModeEngine_SVF()
{
    // Must be set before initialise, which builds the oversampler and sets the filter's rateFactor
    // from it.
    oversamplingOrder = 1;
    initialise();
}

KvVorel3_FilterModeEngine_SVF::~KvVorel3_FilterModeEngine_SVF() = default;

void KvVorel3_FilterModeEngine_SVF::initialise()
{
    // Placeholder stereo setup of 512 samples at 44.1 kHz; prepare replaces it with the host's
    // channels, block size and rate.
    rebuildOversampler (2, oversamplingOrder, false, 512);

    filter = std::make_unique<SvfMultiModeFilter>();
    filter->rateFactor = (float) oversamplingOrder;

    resetSmoother (driveSmoother, 44100.0, 0.0004);
    resetSmoother (resoSmoother, 44100.0, 0.0004);
    resetSmoother (offsetSmoother, 44100.0, 0.0004);
    resetSmoother (modeSmoother, 44100.0, 0.0009);

    freeLfoRateHz = freeRate (rawLfoRate.load());
    lfoBuffer.setSize (1, (int) spec.maximumBlockSize);

    addModulationTargets ({ "svf_mode_mod", "svf_drive_mod", "svf_cf_mod", "svf_reso_mod", "svf_offset_mod" }, modeTarget);

    // Clears filter and oversampler state, applies pending LFO settings and restarts the LFO.
    reset();
}

void KvVorel3_FilterModeEngine_SVF::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    // At least one sample and one channel: process uses maximumBlockSize as its chunk step, and a
    // zero step would never end the loop.
    spec.maximumBlockSize = juce::jmax (1u, spec.maximumBlockSize);
    spec.numChannels = juce::jmax (1u, spec.numChannels);

    lfo.prepare (spec);
    rebuildOversampler ((int) spec.numChannels, oversamplingOrder, false, (int) spec.maximumBlockSize);
    lfoBuffer.setSize (1, (int) spec.maximumBlockSize);
    filter->prepare (spec);

    // A zero sample rate would give the smoothers no ramp, so 44.1 kHz stands in.
    const auto rate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    resetSmoother (driveSmoother, rate, 0.0004);
    resetSmoother (resoSmoother, rate, 0.0004);
    resetSmoother (modeSmoother, rate, 0.0007);
    resetSmoother (offsetSmoother, rate, 0.0004);
    // After the ramp times are reset, so the restored values hold without gliding.
    settleSmoothers();

    reset();
}

void KvVorel3_FilterModeEngine_SVF::settleSmoothers()
{
    // A state restored before prepare must hold from the first block, not
    // glide in from the previous targets.
    constexpr auto relaxed = std::memory_order_relaxed;
    driveSmoother.setCurrentAndTargetValue (rawDrive.load (relaxed));
    resoSmoother.setCurrentAndTargetValue (rawReso.load (relaxed));
    modeSmoother.setCurrentAndTargetValue (rawMode.load (relaxed));
    // Same mapping as processChunk: rawOffset 0..1 becomes -range..range, e.g. range 2, raw 0.75
    // gives 1.0.
    offsetSmoother.setCurrentAndTargetValue (offsetRange.load (relaxed) * (2.0f * rawOffset.load (relaxed) - 1.0f));
}

void KvVorel3_FilterModeEngine_SVF::reset()
{
    filter->reset();
    oversampler->reset();

    // Pending LFO settings first, so that the reset rate starts at its target.
    applyParameters();
    // Runs after applyParameters, so the LFO restarts with the wave, phase, sync and rate just
    // handed over.
    lfo.reset();
}

void KvVorel3_FilterModeEngine_SVF::setBpm (float newBpm)
{
    lfo.setBpm (newBpm);
}

void KvVorel3_FilterModeEngine_SVF::setModulationBuffer (float* const* laneChannels, int samplesPerLane, int numLanes)
{
    bindModulationLanes (laneChannels, samplesPerLane, numLanes);
    modulationLanes.clear();
}

void KvVorel3_FilterModeEngine_SVF::buildModulationLanes (const juce::AudioBuffer<float>& sources, int numSamples)
{
    fillModulationLanes (sources, numSamples);
}

float KvVorel3_FilterModeEngine_SVF::svfCutoffSmoothTime (float x)
{
    // Both halves meet 0.03 s at the centre. For example, x = 0.75 gives 0.5^1.9 * 0.45 + 0.03 ≈
    // 0.151 s, x = 1 gives 0.48 s, and x = 0.25 gives 0.018 s.
    if (x > 0.5f)
        return (float) std::pow ((double) ((x - 0.5f) * 2.0f), 1.9) * 0.45f + 0.03f;

    if (x < 0.5f)
        return 2.0f * x * 0.024f + 0.006f;

    return 0.03f;
}

void KvVorel3_FilterModeEngine_SVF::parameterChanged (const juce::String& parameterID, float value)
{
    const auto parameter = engineParameters::find (parameterID);

    // Only IDs whose enum values lie from svfMode to svfLfoDepth are engine parameters; any other
    // ID is taken as a modulation depth.
    if (engineParameters::isBetween (parameter, EngineParameter::svfMode, EngineParameter::svfLfoDepth))
        setParameter (parameter, value);
    else
        setModulationDepth (parameterID, value);
}

void KvVorel3_FilterModeEngine_SVF::setParameter (EngineParameter parameter, float value)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    using P = EngineParameter;

    switch (parameter)
    {
        case P::svfCf:           cutoffTarget.store (value, relaxed); break;
        case P::svfReso:         rawReso.store (value, relaxed); break;
        case P::svfMode:         rawMode.store (value, relaxed); break;
        case P::svfDrive:        rawDrive.store (value, relaxed); break;
        case P::svfOffset:       rawOffset.store (value, relaxed); break;
        case P::svfDrivePrePost: drivePost.store (value > 0.0f, relaxed); break;
        case P::svfCfSmth:       cutoffSmoothTime.store (svfCutoffSmoothTime (value), relaxed); break;
        // Stored as value + 1 and clamped to 1..3, e.g. 0.5 gives a range of 1.5.
        case P::svfOffsetRange:  offsetRange.store (juce::jlimit (1.0f, 3.0f, value + 1.0f), relaxed); break;
        case P::svfLfoWave:      lfoWave.store ((int) value, relaxed); break;
        case P::svfLfoRate:
            rawLfoRate.store (value, relaxed);
            // The Hz value is computed here, so the audio thread only loads it.
            freeLfoRateHz.store (freeRate (value), relaxed);
            break;
        case P::svfLfoSyncRate:  lfoDivision.store ((int) value, relaxed); break;
        case P::svfLfoSync:      lfoSync.store (value > 0.0f, relaxed); break;
        case P::svfLfoPhase:     lfoPhaseOffset.store (juce::jlimit (0.0f, 0.9999f, value), relaxed); break;
        // 0..1 becomes -1..1, with 0.5 as no modulation, e.g. 0.25 gives -0.5 (inverted, half
        // depth).
        case P::svfLfoDepth:     lfoDepth.store ((value - 0.5f) * 2.0f, relaxed); break;
        default: break;
    }
}

void KvVorel3_FilterModeEngine_SVF::applyParameters()
{
    constexpr auto relaxed = std::memory_order_relaxed;

    auto target = cutoffTarget.load (relaxed);
    // A non-finite target keeps the filter's previous cutoff target.
    filter->cutoffTarget = std::isfinite (target) ? target : filter->cutoffTarget;
    filter->cutoffSmoothTime = cutoffSmoothTime.load (relaxed);
    drivePostThisBlock = drivePost.load (relaxed);

    lfo.setWave (lfoWave.load (relaxed));
    lfo.setPhaseOffset (lfoPhaseOffset.load (relaxed));
    lfo.setSyncDivision (lfoDivision.load (relaxed));
    lfo.setSync (lfoSync.load (relaxed));

    // The free rate is set only when unsynced; a synced LFO follows its division and the tempo
    // from setBpm.
    if (! lfo.isSynced())
        lfo.setRateHz (freeLfoRateHz.load (relaxed));
}

float KvVorel3_FilterModeEngine_SVF::withLane (int target, float rawValue) const
{
    // With the target inactive, no lane for it, or empty lanes, the raw value passes through.
    // Otherwise only the lane's first sample is added, one reading per chunk, clamped to 0..1.
    if (! isModulationTargetActive (target) || (size_t) target >= modulationLanes.getNumChannels()
        || modulationLanes.getNumSamples() == 0)
        return rawValue;

    return juce::jlimit (0.0f, 1.0f, rawValue + modulationLanes.getSample (target, 0));
}

float KvVorel3_FilterModeEngine_SVF::foldedFastSin (float x) noexcept
{
    return juce::dsp::FastMathApproximations::sin (SineDrive::foldIntoPi (x));
}

void KvVorel3_FilterModeEngine_SVF::sineDrive (juce::dsp::AudioBlock<float>& block, float gain)
{
    const SineDrive drive (gain);

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        drive.process (block.getChannelPointer (ch), block.getNumSamples());
}

void KvVorel3_FilterModeEngine_SVF::process (const juce::dsp::ProcessContextReplacing<float>& context,
                                             const juce::AudioBuffer<float>& /*modulationSources*/,
                                             float ppqPosition,
                                             bool hostIsPlaying,
                                             int numSamples)
{
    auto block = context.getOutputBlock();
    // Channels beyond those prepared are left untouched, as are samples past numSamples.
    const auto channels = juce::jmin (block.getNumChannels(), (size_t) spec.numChannels);
    const auto total = (size_t) juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    if (channels == 0 || total == 0)
        return;

    applyParameters();

    // A host block larger than announced is worked off in prepared-size pieces.
    const auto chunk = (size_t) spec.maximumBlockSize;

    // Example: 1200 samples with a prepared size of 512 give chunks of 512, 512 and 176.
    for (size_t start = 0; start < total; start += chunk)
    {
        auto piece = block.getSubsetChannelBlock (0, channels).getSubBlock (start, juce::jmin (chunk, total - start));
        processChunk (piece, ppqPosition, hostIsPlaying, start == 0);
    }
}

void KvVorel3_FilterModeEngine_SVF::processChunk (juce::dsp::AudioBlock<float> block, float ppqPosition,
                                                  bool hostIsPlaying, bool syncPhase)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto n = (int) block.getNumSamples();

    // Halving here and doubling after downsampling cancel, leaving unity gain around the drive and
    // filter.
    block.multiplyBy (0.5f);
    auto upsampled = oversampler->processSamplesUp (block);

    // The smoothers step once per chunk, so a change glides over as many chunks as the ramp has
    // steps (0.0004 s at 44.1 kHz gives 17).
    driveSmoother.setTargetValue (withLane (driveTarget, rawDrive.load (relaxed)));
    const auto h = driveSmoother.getNextValue();
    // Squared curve from 1 to 30, e.g. h = 0.5 gives 0.25 * 29 + 1 = 8.25.
    const auto driveGain = h * h * 29.0f + 1.0f;

    // The drive runs inside the filter's sample loop, before or after it.
    const SineDrive drive (driveGain);

    resoSmoother.setTargetValue (withLane (resoTarget, rawReso.load (relaxed)));
    const auto resonance = juce::jlimit (0.0f, 1.0f, resoSmoother.getNextValue());

    modeSmoother.setTargetValue (withLane (modeTarget, rawMode.load (relaxed)));
    const auto mode = juce::jlimit (0.0f, 1.0f, modeSmoother.getNextValue());

    const auto range = offsetRange.load (relaxed);
    const auto offsetAmount = withLane (offsetTarget, rawOffset.load (relaxed));
    offsetSmoother.setTargetValue (range * (2.0f * offsetAmount - 1.0f));
    const auto offset = juce::jlimit (-range, range, offsetSmoother.getNextValue());

    // Only the first chunk starts at ppqPosition, so only that chunk is synced to the host.
    if (syncPhase && hostIsPlaying && lfo.isSynced())
        lfo.syncPhaseToHost (ppqPosition);

    const auto depth = juce::jlimit (-0.9999f, 0.9999f, lfoDepth.load (relaxed));
    auto lfoBlock = juce::dsp::AudioBlock<float> (lfoBuffer).getSubBlock (0, (size_t) n);
    const float* cutoffOffsets = nullptr;

    // At zero depth the values would all be zero: the LFO only moves on.
    if (depth == 0.0f)
    {
        // Advancing keeps the LFO phase running, so it resumes in place when depth returns.
        lfo.advance (n);
    }
    else
    {
        lfo.processBlock (lfoBlock, n);
        lfoBlock.multiplyBy (depth);
        cutoffOffsets = lfoBlock.getChannelPointer (0);
    }

    // The oversampled block holds 2 * n samples. The one drive object is passed as either the pre
    // or the post stage, never both.
    filter->process (upsampled, cutoffOffsets, mode, offset, resonance, 2 * n,
                     drivePostThisBlock ? nullptr : &drive, drivePostThisBlock ? &drive : nullptr);

    oversampler->processSamplesDown (block);
    block.multiplyBy (2.0f);

    // Non-finite samples would otherwise ring in the filter and oversampler
    // forever; the block they spoilt is silence.
    if (filter->hasNonFiniteState() || containsNonFinite (block, (size_t) n))
    {
        filter->clearStates();
        oversampler->reset();
        block.clear();
        ++nonFiniteRecoveries;
    }
}
