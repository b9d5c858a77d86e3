#pragma once

#include <array>

#include <juce_dsp/juce_dsp.h>

#include "engine/ModPhasor.h"
#include "engine/ModShapeFactory.h"

/** Rate in Hz of sync division `divisionIndex` (0..26, see ModLfo) at `tempo`
    bpm; 0 for an index outside the table. */
float tempoSyncRate (int divisionIndex, float tempo);

/** The low-frequency oscillator of the filter-mode engines.

    Per block it writes values 0..1 at the host rate: the phase ramp shaped by
    one of seven 64-point wave tables, or a random value held from one phase
    wrap to the next. The rate is free (set in Hz, gliding over 1 ms) or one of
    27 tempo-synced divisions, which follow the host tempo.

    Audio thread only: the owning engine hands parameter changes over at the
    start of a block. process allocates nothing.
*/
class ModLfo
{
public:
    static constexpr int numWaves = 8;
    static constexpr int numSyncDivisions = 27;
    static constexpr int randomWave = 7;

    /** The wave names, in parameter order. */
    static constexpr const char* waveNames[numWaves] { "Sin", "Tri", "Up", "Down", "Curve1", "Curve2", "Rect", "Random" };

    /** The sync division names, in parameter order. */
    static constexpr const char* syncDivisionNames[numSyncDivisions] {
        "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16", "1/8T", "1/16D",
        "1/8",  "1/4T",  "1/8D",  "1/4",  "1/2T",  "1/4D",  "1/2",  "1/1T", "1/2D",
        "1/1",  "2/1T",  "1/1D",  "2/1",  "4/1T",  "2/1D",  "4/1",  "8/1",  "16/1"
    };

    ModLfo();

    /** Takes the host's rate and block size; phase 0, rate glide re-armed, new random seed. */
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    /** Phase 0, rate jumps to its target, new random seed. */
    void reset();

    /** Host tempo (bpm, at least 10): samples per beat, and the division rate
        when synced. */
    void setBpm (float tempo);

    /** New free rate target in Hz (glides over 1 ms). */
    void setRateHz (float rateHz);

    /** Sync division 0..26; becomes the rate when synced. */
    void setSyncDivision (int newDivision);

    /** Tempo sync on or off; when it goes off the caller sets the free rate. */
    void setSync (bool shouldSync);

    /** Phase offset 0..0.9999, applied only while synced. */
    void setPhaseOffset (float offset);

    /** Wave 0..7 (see waveNames). */
    void setWave (int newWave);

    /** Writes n values 0..1 into the one-channel block (more channels get the same). */
    void processBlock (juce::dsp::AudioBlock<float>& block, int numSamples);

    /** Moves the LFO on by numSamples as processBlock would, without the values
        (for a depth of zero, where nobody reads them). */
    void advance (int numSamples);

    /** Realigns the phase to the host song position (quarter notes): one
        division cycle per division length, counted from the song start. */
    void syncPhaseToHost (float ppqPosition);

    bool isSynced() const noexcept { return phasor.syncOn; }
    float getRateTarget() const noexcept { return phasor.rateSmoother.getTargetValue(); }
    float getSampleRate() const noexcept { return phasor.sampleRate; }
    float getInvSampleRate() const noexcept { return phasor.invSampleRate; }
    float getSamplesPerBeat() const noexcept { return phasor.samplesPerBeat; }
    float getTempo() const noexcept { return refTempo; }
    float getPhase() const noexcept { return phasor.phase; }
    void setPhase (float newPhase) noexcept { phasor.phase = ModPhasor::wrapPhase ((double) newPhase); }
    int getWave() const noexcept { return wave; }
    int getSyncDivision() const noexcept { return division; }

private:
    void buildShapeTables();
    void applySyncRate();

    juce::dsp::ProcessSpec spec { 48000.0, 512, 1 };
    float refTempo = 120.0f;
    int division = 0;
    ModPhasor phasor;
    std::array<juce::dsp::LookupTableTransform<float>, 7> shapeTables;
    int wave = 0;
    float prevEndPhase = -1.0f;
    float heldValue = 0.0f;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModLfo)
};
