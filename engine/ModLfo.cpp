/*
 * Computes tempo-synced or free LFO rates and renders the LFO into a block. ModPhasor writes the
 * 0..1 phase ramp, then a lookup table reshapes it, or a random value held between phase wraps
 * replaces it. The tempo, division and sync setters all go through applySyncRate, which pushes a
 * rate into the phasor only while sync is on. advance and processBlock share the random wave's
 * wrap detection, so skipping a block's values keeps the held value in step.
 */
#include "engine/ModLfo.h"

#include <cmath>

namespace
{
    struct SyncDivision
    {
        float bars;
        float factor; // 1 straight, 1.5 triplet, 0.67 dotted
    };

    constexpr SyncDivision syncDivisions[ModLfo::numSyncDivisions] {
        { 1.0f / 64.0f, 1.0f }, { 1.0f / 32.0f, 1.5f }, { 1.0f / 64.0f, 0.67f },
        { 1.0f / 32.0f, 1.0f }, { 1.0f / 16.0f, 1.5f }, { 1.0f / 32.0f, 0.67f },
        { 1.0f / 16.0f, 1.0f }, { 1.0f / 8.0f, 1.5f },  { 1.0f / 16.0f, 0.67f },
        { 1.0f / 8.0f, 1.0f },  { 1.0f / 4.0f, 1.5f },  { 1.0f / 8.0f, 0.67f },
        { 1.0f / 4.0f, 1.0f },  { 1.0f / 2.0f, 1.5f },  { 1.0f / 4.0f, 0.67f },
        { 1.0f / 2.0f, 1.0f },  { 1.0f, 1.5f },         { 1.0f / 2.0f, 0.67f },
        { 1.0f, 1.0f },         { 2.0f, 1.5f },         { 1.0f, 0.67f },
        { 2.0f, 1.0f },         { 4.0f, 1.5f },         { 2.0f, 0.67f },
        { 4.0f, 1.0f },         { 8.0f, 1.0f },         { 16.0f, 1.0f }
    };

    // The wave tables are built from these shapes, wave 0..6.
    constexpr int tableShapes[7] { 0, 2, 4, 7, 5, 8, 10 };
} // namespace

// Example: division 12 (a quarter bar, factor 1) at 120 bpm gives 1 / (0.5 * 4 * 0.25) = 2 Hz, one
// cycle per beat.
float tempoSyncRate (int divisionIndex, float tempo)
{
    if (! juce::isPositiveAndBelow (divisionIndex, ModLfo::numSyncDivisions))
        return 0.0f;

    const auto& d = syncDivisions[divisionIndex];
    return 1.0f / ((60.0f / tempo) * 4.0f * d.bars) * d.factor;
}

ModLfo::ModLfo()
{
    buildShapeTables();
    random.setSeedRandomly();
}

void ModLfo::buildShapeTables()
{
    // Table t samples shape tableShapes[t] at 64 points over 0..1, so wave 1 uses shape 2, the
    // triangle.
    for (size_t t = 0; t < shapeTables.size(); ++t)
        shapeTables[t].initialise (modShapeFactory (tableShapes[t]), 0.0f, 1.0f, 64);
}

void ModLfo::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    phasor.prepare (spec);
    random.setSeedRandomly();
}

void ModLfo::reset()
{
    phasor.phase = 0.0f;
    phasor.rearmRateRamp();
    random.setSeedRandomly();
}

void ModLfo::setBpm (float tempo)
{
    if (std::isnan (tempo) || std::isinf (tempo))
        return;

    phasor.bpm = juce::jmax (10.0f, tempo);
    // At 48000 Hz and 120 bpm this is 24000 samples per beat, which syncPhaseToHost uses.
    phasor.samplesPerBeat = phasor.sampleRate * 60.0f / phasor.bpm;

    // Divisions follow the host: a "1/4" LFO makes one cycle per beat at any tempo.
    refTempo = phasor.bpm;
    applySyncRate();
}

void ModLfo::setRateHz (float rateHz)
{
    phasor.rateSmoother.setTargetValue (rateHz);
}

void ModLfo::setSyncDivision (int newDivision)
{
    division = newDivision;
    applySyncRate();
}

void ModLfo::setSync (bool shouldSync)
{
    phasor.syncOn = shouldSync;
    applySyncRate();
}

void ModLfo::applySyncRate()
{
    if (phasor.syncOn)
        setRateHz (tempoSyncRate (division, refTempo));
}

void ModLfo::setPhaseOffset (float offset)
{
    phasor.phaseOffset = juce::jlimit (0.0f, 0.9999f, offset);
}

void ModLfo::setWave (int newWave)
{
    wave = newWave;
}

void ModLfo::syncPhaseToHost (float ppqPosition)
{
    // This is the number of cycles since the song start: the rate target times seconds per beat
    // times beats. At 2 Hz and 120 bpm that is one cycle per beat, so ppq 3.25 gives phase 0.25.
    const auto p = phasor.invSampleRate * getRateTarget() * phasor.samplesPerBeat * ppqPosition;

    if (std::isfinite (p))
        phasor.phase = ModPhasor::wrapPhase ((double) (p - std::floor (p)));
}

void ModLfo::advance (int numSamples)
{
    phasor.advance (numSamples);

    if (wave == randomWave)
    {
        const auto endPhase = phasor.phase;

        // An end phase below the previous block's means the phase wrapped. prevEndPhase starts at
        // -1, so the first block keeps heldValue at 0.
        if (prevEndPhase > endPhase)
            heldValue = random.nextFloat();

        prevEndPhase = endPhase;
    }
}

void ModLfo::processBlock (juce::dsp::AudioBlock<float>& block, int numSamples)
{
    const auto n = juce::jlimit (0, (int) block.getNumSamples(), numSamples);

    if (block.getNumChannels() == 0)
        return;

    phasor.process (block, n);

    if (juce::isPositiveAndBelow (wave, (int) shapeTables.size()))
    {
        const auto& table = shapeTables[(size_t) wave];
        auto* data = block.getChannelPointer (0);
        // The unchecked lookup stays in range because the phasor only writes 0 <= value < 1. Only
        // channel 0 is reshaped.
        table.processUnchecked (data, data, (size_t) n);
    }
    else if (wave == randomWave)
    {
        // A new value at the first block end after the phase wrapped.
        const auto endPhase = phasor.phase;

        if (prevEndPhase > endPhase)
            heldValue = random.nextFloat();

        prevEndPhase = endPhase;
        // fill covers every sample of the block, not only the first n.
        block.fill (heldValue);
    }
}
