#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <unordered_map>

#include "core/ParameterTable.h"

/** Draws a value near `current`: uniform over [lo, hi) when spread is exactly 1,
    otherwise moved up or down by at most spread * (hi - lo) and kept in [lo, hi].
*/
float randomValueAround (juce::Random& random, float current, float spread, float lo, float hi);

/** The parameter registry: the parameter tree with its undo manager, index-based
    access, undo/redo, the randomizer, reset and initialise with the two
    section locks. The processor builds it and implements parameterChanged.
*/
class KvParamBase : public juce::AudioProcessorValueTreeState::Listener
{
public:
    KvParamBase() = default;
    ~KvParamBase() override = default;

    void parameterChanged (const juce::String& parameterID, float newValue) override = 0;

    /** Creates the 52 host parameters from the table, in index order. */
    void createParameters();

    /** Sets a parameter from any thread. On the message thread the change goes
        through the tree and so joins the undo history; elsewhere it goes through
        the parameter itself and reaches the tree later, on the message thread,
        without an undo step. Either way it is in force from the next block. */
    void setParameterNormalised (int index, float v);

    /** Message thread: brings the tree in line with the values set on other
        threads since the last call, without recording them for undo, then
        flushes knob turns and host automation into the open undo transaction. */
    void syncParametersSetElsewhere();
    float getParameterNormalised (int index) const;
    float getParameterDefault (int index) const;

    juce::AudioProcessorValueTreeState& getValueTreeState() { return *parameterTree; }

    void beginNewUndoTransaction();
    void undo();
    void redo();

    void initialiseAllParameters();
    void randomizeOrResetFilter (bool reset);
    void randomizeOrResetSvf (bool reset);
    void randomizeOrResetReso (bool reset);
    void randomizeOrResetAmp (bool reset);
    /** Group 0: filter, group 1: amp/pan; any other group does nothing. */
    void randomizeOrResetGroup (bool reset, int group);
    void randomizeOrResetParameter (int index, bool reset, float lo, float hi, float spread);

    /** Reseeds the random source, so that tests get repeatable draws. */
    void setRandomSeed (juce::int64 seed) { randomizer.setSeed (seed); }

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    juce::UndoManager undoManager;
    std::unique_ptr<ParameterTable> parameterTable;
    juce::StringArray parameterIds;
    bool initialised = false;
    std::unordered_map<int, float> rangeEnds;
    // Written by parameterChanged on whatever thread changed the parameter.
    std::atomic<float> randomRangeFilterSquared { 1.0f };
    std::atomic<float> randomRangeAmpSquared { 1.0f };
    juce::Random randomizer;
    std::atomic<bool> inputLocked { false };
    std::atomic<bool> outputLocked { false };
    // One whole restore at a time, whatever thread it runs on; never taken on the audio thread.
    juce::CriticalSection restoreLock;

protected:
    /** Around changes that must not count as edits (no undo step, no preset mark). */
    virtual void beginQuietChanges() {}
    virtual void endQuietChanges() {}

private:
    struct GroupEntry
    {
        int index;
        bool uniform; // drawn with spread 1 whatever the range knob says
        float hi;
    };

    void randomizeOrResetEntries (const GroupEntry* entries, size_t numEntries, bool reset, float spread);
    float heldValueFor (int index, float value) const;

    // One bit per parameter index set off the message thread and not yet in the
    // tree, and the normalised value set there: a knob may have moved the
    // parameter on since, and that turn is the undo history's to record.
    std::atomic<juce::uint64> parametersSetElsewhere { 0 };
    std::array<std::atomic<float>, ParameterTable::numParameters> valuesSetElsewhere {};
    static_assert (ParameterTable::numParameters <= 64);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvParamBase)
};
