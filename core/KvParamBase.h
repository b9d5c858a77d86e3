#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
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

    void setParameterNormalised (int index, float v);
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

private:
    struct GroupEntry
    {
        int index;
        bool uniform; // drawn with spread 1 whatever the range knob says
        float hi;
    };

    void randomizeOrResetEntries (const GroupEntry* entries, size_t numEntries, bool reset, float spread);
    float heldValueFor (int index, float value) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvParamBase)
};
