/*
 * Tests the processor's randomize and reset groups, the randomValueAround helper they draw
 * through, and the undo steps and preset-name mark that its timers build from parameter changes.
 * The Registry fixture waits for timer 3's one-off history clear and then seeds the generator, so
 * every later edit is recorded and every draw can be replayed. Timer 0 keeps an undo transaction
 * open while changes keep coming, timer 2 adds the "*" to the preset name once they settle, and
 * timer 1 is the poll through which changes made off the message thread reach those two. The
 * session and draw tests replay whole sequences step by step: bursts of edits, each checked for a
 * single undo step, and a seeded generator whose draws must match the processor's own.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/MessagePump.h"

namespace
{
// Names for the processor's parameter indices that these tests address; the gaps are indices they
// never name.
enum Index
{
    filtMode = 0, svfMode = 2, svfDrive = 3, svfDrivePrePost = 4, svfCf = 5, svfCfSmooth = 6, svfReso = 7,
    svfOffsetRange = 9, svfLfoWave = 10, svfLfoSync = 13,
    resoMode = 16, resoCfSmooth = 20, resoReso = 21, resoDriveOnOff = 25, resoDrive = 26, resoLfoSync = 30,
    filtAmp = 35, filtPan = 36, eqOn = 37, inLock = 44, inLev = 45, outLock = 46, outLev = 47, outLim = 48, outByp = 49,
    rndRangeFilter = 50, rndRangeAmp = 51
};

// The indices a filter randomize may change in each mode;
// FilterGroupFollowsFilterModeAndNeverTouchesIt lets only resoGroup's indices differ. svfGroup
// leaves out 4, 6 and 9 and resoGroup leaves out 20, 25 and 30, the entries the reset test shows
// untouched.
const int svfGroup[] = { 2, 3, 5, 7, 8, 10, 11, 12, 13, 14, 15 };
const int resoGroup[] = { 16, 17, 18, 19, 21, 22, 23, 24, 26, 27, 28, 29, 31, 32, 33, 34 };
} // namespace

TEST (RandomValueAround, SpreadOfOneIsUniformOverTheWholeRangeWithOneDraw)
{
    juce::Random a (7), b (7);
    for (int i = 0; i < 1000; ++i)
    {
        // Spread 1 takes exactly one nextFloat and scales it by the cap 0.5, ignoring the current
        // value 0.9, so two generators seeded 7 stay in step.
        const float v = randomValueAround (a, 0.9f, 1.0f, 0.0f, 0.5f);
        EXPECT_FLOAT_EQ (v, b.nextFloat() * 0.5f);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 0.5f);
    }
}

TEST (RandomValueAround, SmallerSpreadMovesAtMostSpreadTimesTheRangeAndClamps)
{
    juce::Random random (3);
    float lowest = 1.0f, highest = 0.0f;

    for (int i = 0; i < 2000; ++i)
    {
        // With spread 0.25 the value 0.9 can move at most 0.25 either way: down to 0.65, or up
        // past 1.0, where it is clamped to 1.0 exactly.
        const float v = randomValueAround (random, 0.9f, 0.25f, 0.0f, 1.0f);
        lowest = juce::jmin (lowest, v);
        highest = juce::jmax (highest, v);
    }

    EXPECT_GE (lowest, 0.65f);
    EXPECT_LT (lowest, 0.67f);
    EXPECT_EQ (highest, 1.0f);
}

TEST (RandomValueAround, ZeroSpreadKeepsTheValueButPullsItUnderTheCap)
{
    juce::Random random (5);
    // With spread zero nothing moves, but the cap still applies: 0.4 stays under 0.97, while 1.0
    // becomes 0.97 and 0.9 becomes 0.55.
    EXPECT_EQ (randomValueAround (random, 0.4f, 0.0f, 0.0f, 0.97f), 0.4f);
    EXPECT_EQ (randomValueAround (random, 1.0f, 0.0f, 0.0f, 0.97f), 0.97f);
    EXPECT_EQ (randomValueAround (random, 0.9f, 0.0f, 0.0f, 0.55f), 0.55f);
}

class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Let the one-off clear of the undo history pass first.
        for (int waited = 0; processor.isTimerRunning (3) && waited < 5000; waited += 10)
            kvtest::pumpMessages (10);
        // A fixed seed makes every test's draws the same from run to run.
        processor.setRandomSeed (1234);
    }

    // Both helpers work on normalised values addressed by index.
    float get (int index) const { return processor.getParameterNormalised (index); }
    void set (int index, float v) { processor.setParameterNormalised (index, v); }

    // Every parameter's value in index order, so two snapshots compare whole with ==.
    std::vector<float> snapshot() const
    {
        std::vector<float> values;
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            values.push_back (get (i));
        return values;
    }

    Kvvorel3_freeAudioProcessor processor;
};

TEST_F (Registry, FullRangeRandomizeDrawsEveryEntryInsideItsCap)
{
    for (int round = 0; round < 200; ++round)
    {
        // filtMode starts at 0 here, so this randomizes the svf entries; each must stay in 0 to 1
        // and under its cap, 0.5 for drive and 0.97 for reso.
        processor.randomizeOrResetFilter (false);
        EXPECT_LT (get (svfDrive), 0.5f);
        EXPECT_LT (get (svfReso), 0.97f);

        for (int index : svfGroup)
        {
            EXPECT_GE (get (index), 0.0f);
            EXPECT_LE (get (index), 1.0f);
        }
    }

    // Mode 1 switches the filter group to the reso entries, with caps 0.97 for reso and 0.55 for
    // drive.
    set (filtMode, 1.0f);
    for (int round = 0; round < 200; ++round)
    {
        processor.randomizeOrResetFilter (false);
        EXPECT_LT (get (resoReso), 0.97f);
        EXPECT_LT (get (resoDrive), 0.55f);
    }
}

TEST_F (Registry, HalfRangeKnobMovesCutoffByAtMostAQuarter)
{
    set (rndRangeFilter, 0.5f);
    // The range knob is stored squared: 0.5 gives 0.25.
    EXPECT_FLOAT_EQ (processor.randomRangeFilterSquared.load(), 0.25f);

    for (int round = 0; round < 200; ++round)
    {
        // The cutoff is set back to 0.9 each round, so moves never add up; 0.9 minus 0.25 gives
        // the 0.65 floor, less a little for float rounding.
        set (svfCf, 0.9f);
        processor.randomizeOrResetSvf (false);
        EXPECT_GE (get (svfCf), 0.65f - 1.0e-6f);
        EXPECT_LE (get (svfCf), 1.0f);
    }
}

TEST_F (Registry, ZeroRangeChangesNothingButCapsAndUniformEntries)
{
    // Range zero gives spread zero: drawn entries keep their values, clamped to their caps, so
    // reso and drive at 1.0 fall to 0.97 and 0.55.
    set (rndRangeFilter, 0.0f);
    set (svfReso, 1.0f);
    set (svfCf, 0.3f);
    set (resoReso, 1.0f);
    set (resoDrive, 1.0f);

    bool waveMoved = false, syncMoved = false, resoModeMoved = false;

    for (int round = 0; round < 50; ++round)
    {
        processor.randomizeOrResetSvf (false);
        processor.randomizeOrResetReso (false);
        EXPECT_FLOAT_EQ (get (svfCf), 0.3f);
        EXPECT_FLOAT_EQ (get (svfReso), 0.97f);
        EXPECT_FLOAT_EQ (get (resoReso), 0.97f);
        EXPECT_FLOAT_EQ (get (resoDrive), 0.55f);
        // Uniform entries still draw at range zero, so over 50 rounds each must leave 0 at least
        // once.
        waveMoved |= get (svfLfoWave) != 0.0f;
        syncMoved |= get (svfLfoSync) != 0.0f;
        resoModeMoved |= get (resoMode) != 0.0f;
    }

    EXPECT_TRUE (waveMoved);
    EXPECT_TRUE (syncMoved);
    EXPECT_TRUE (resoModeMoved);
}

TEST_F (Registry, FilterGroupFollowsFilterModeAndNeverTouchesIt)
{
    set (filtMode, 1.0f);
    const auto before = snapshot();
    processor.randomizeOrResetFilter (false);
    const auto after = snapshot();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        // With filtMode at 1, only the reso group's indices may differ from before.
        const bool inReso = std::find (std::begin (resoGroup), std::end (resoGroup), i) != std::end (resoGroup);
        if (! inReso)
        {
            EXPECT_EQ (before[(size_t) i], after[(size_t) i]) << "index " << i;
        }
    }

    EXPECT_EQ (get (filtMode), 1.0f);
    // At least one of them did change, or the test would prove nothing.
    EXPECT_NE (before, after);
}

TEST_F (Registry, ResetRestoresDefaultsAndSkipsTheUntouchedEntries)
{
    set (filtAmp, 0.2f);
    set (filtPan, 0.9f);
    // Reset brings amp to 1.0 and pan to 0.5, whatever they were.
    processor.randomizeOrResetAmp (true);
    EXPECT_EQ (get (filtAmp), 1.0f);
    EXPECT_EQ (get (filtPan), 0.5f);

    set (resoCfSmooth, 0.1f);
    set (resoDriveOnOff, 1.0f);
    set (resoLfoSync, 1.0f);
    set (resoReso, 0.8f);
    // Reset brings reso to 0.0 but leaves cutoff smoothing, drive on/off and LFO sync as they
    // were.
    processor.randomizeOrResetReso (true);
    EXPECT_EQ (get (resoReso), 0.0f);
    EXPECT_FLOAT_EQ (get (resoCfSmooth), 0.1f);
    EXPECT_EQ (get (resoDriveOnOff), 1.0f);
    EXPECT_EQ (get (resoLfoSync), 1.0f);

    set (svfDrivePrePost, 1.0f);
    set (svfCfSmooth, 0.2f);
    set (svfOffsetRange, 1.0f);
    // A randomize skips the same three svf entries: drive pre/post, cutoff smoothing and offset
    // range stay as set.
    processor.randomizeOrResetSvf (false);
    EXPECT_EQ (get (svfDrivePrePost), 1.0f);
    EXPECT_FLOAT_EQ (get (svfCfSmooth), 0.2f);
    EXPECT_EQ (get (svfOffsetRange), 1.0f);
}

TEST_F (Registry, GroupSelection)
{
    set (filtAmp, 0.2f);
    const auto before = snapshot();
    // Groups 3 and 2 leave every parameter as it was, reset or randomize; group 1 is the amp
    // group.
    processor.randomizeOrResetGroup (true, 3);
    processor.randomizeOrResetGroup (false, 2);
    EXPECT_EQ (snapshot(), before);

    processor.randomizeOrResetGroup (true, 1);
    EXPECT_EQ (get (filtAmp), 1.0f);
}

TEST_F (Registry, InitialiseHonoursEachLock)
{
    struct Case
    {
        bool inputLock, outputLock;
    };

    // All four lock combinations run in turn on the same processor.
    for (auto c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        SCOPED_TRACE (juce::String (c.inputLock ? "in-locked " : "") + (c.outputLock ? "out-locked" : ""));

        set (svfCf, 0.1f);
        set (inLev, 0.9f);
        set (outLev, 0.9f);
        set (outLim, 0.0f);
        set (outByp, 1.0f);
        set (inLock, c.inputLock ? 1.0f : 0.0f);
        set (outLock, c.outputLock ? 1.0f : 0.0f);

        processor.initialiseAllParameters();

        // svfCf returns to its default 1.0 whatever the locks.
        EXPECT_EQ (get (svfCf), 1.0f);
        // The input lock keeps the input level; unlocked it returns to 0.5. The lock parameters
        // themselves keep their values.
        EXPECT_FLOAT_EQ (get (inLev), c.inputLock ? 0.9f : 0.5f);
        EXPECT_EQ (get (inLock), c.inputLock ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (get (outLev), c.outputLock ? 0.9f : 0.5f);
        // The output lock keeps level, limiter and bypass together; unlocked they return to 0.5, 1
        // and 0.
        EXPECT_EQ (get (outLim), c.outputLock ? 0.0f : 1.0f);
        EXPECT_EQ (get (outByp), c.outputLock ? 1.0f : 0.0f);
        EXPECT_EQ (get (outLock), c.outputLock ? 1.0f : 0.0f);
    }
}

TEST_F (Registry, ClearAndInitialiseRightAfterAKnobOrHostChangeStillReachDefaults)
{
    // A knob or the host writes the parameter itself; JUCE's tree learns of it
    // only on its own timer. Clearing before then must not compare against the
    // tree's stale value and skip the write.
    struct Case
    {
        const char* name;
        int index;
        std::function<void (Kvvorel3_freeAudioProcessor&)> clear;
    };

    const Case cases[] = {
        { "clear filter", svfCf, [] (auto& p) { p.randomizeOrResetGroup (true, 0); } },
        { "clear amp/pan", filtPan, [] (auto& p) { p.randomizeOrResetGroup (true, 1); } },
        { "initialise", svfReso, [] (auto& p) { p.initialiseAllParameters(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const float defaultValue = processor.getParameterDefault (c.index);
        ASSERT_EQ (get (c.index), defaultValue);

        auto* parameter = processor.getParameters()[c.index];
        // The value chosen lies on the far side of 0.5 from the default, so it surely differs: a
        // default of 1.0 gets 0.2, one of 0.0 gets 0.8.
        parameter->setValueNotifyingHost (defaultValue > 0.5f ? 0.2f : 0.8f);
        ASSERT_NE (get (c.index), defaultValue);

        c.clear (processor);
        EXPECT_EQ (get (c.index), defaultValue);
    }
}

TEST_F (Registry, UndoAfterRandomizeRestoresTheWholeGroupAtOnce)
{
    // An empty history makes undo do nothing; the snapshot taken next is therefore the state as it
    // is.
    processor.undo(); // nothing recorded: nothing happens
    const auto before = snapshot();

    processor.randomizeOrResetFilter (false);
    ASSERT_NE (snapshot(), before);

    // One randomize is one transaction, so a single undo restores every entry it changed.
    processor.undo();
    EXPECT_EQ (snapshot(), before);

    processor.redo();
    EXPECT_NE (snapshot(), before);
}

TEST_F (Registry, LockAndRangeStoresFollowParameterChanges)
{
    // Any value above zero counts as locked: 0.0 unlocks, 0.01 already locks.
    processor.parameterChanged ("in_lock", 0.0f);
    EXPECT_FALSE (processor.inputLocked.load());
    processor.parameterChanged ("in_lock", 0.01f);
    EXPECT_TRUE (processor.inputLocked.load());
    processor.parameterChanged ("out_lock", 1.0f);
    EXPECT_TRUE (processor.outputLocked.load());
    processor.parameterChanged ("rndrg_a", 0.5f);
    EXPECT_FLOAT_EQ (processor.randomRangeAmpSquared.load(), 0.25f);

    // While the processor is still being built only the engine hears of it.
    processor.initialised = false;
    processor.parameterChanged ("rndrg_f", 0.5f);
    processor.initialised = true;
    EXPECT_EQ (processor.randomRangeFilterSquared.load(), 1.0f);
}

TEST_F (Registry, SameSeedGivesTheSameDraws)
{
    Kvvorel3_freeAudioProcessor other;
    // Two processors seeded alike must draw alike, so the draws depend on nothing but the seed and
    // the group.
    processor.setRandomSeed (99);
    other.setRandomSeed (99);

    processor.randomizeOrResetFilter (false);
    other.randomizeOrResetFilter (false);

    for (int index : svfGroup)
        EXPECT_EQ (processor.getParameterNormalised (index), other.getParameterNormalised (index));
}

//==============================================================================
class UndoGrouping : public Registry
{
protected:
    void waitForMark()
    {
        // Pumps for up to 3 seconds until the preset name gains the "*" that timer 2 adds once
        // changes have settled.
        for (int waited = 0; ! processor.getPresetNameValue().toString().endsWith ("*") && waited < 3000; waited += 10)
            kvtest::pumpMessages (10);
    }
};

TEST_F (UndoGrouping, BurstWithShortGapsIsOneUndoStepAndOneMark)
{
    // Timer callbacks are dispatched on this thread, so sleeping (rather than
    // pumping) between the edits spaces them 10 ms apart without letting a
    // late-delivered callback slip in between.
    set (svfCf, 0.2f);
    juce::Thread::sleep (10);
    set (svfCf, 0.4f);
    juce::Thread::sleep (10);
    // Each edit comes 10 ms after the last, inside timer 0's 60 ms gap, so all three join one
    // transaction.
    set (svfMode, 0.6f);

    waitForMark();
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");

    processor.undo();
    // One undo restores both parameters to their defaults: svfCf to 1.0 and svfMode to 0.0.
    EXPECT_EQ (get (svfCf), 1.0f);
    EXPECT_EQ (get (svfMode), 0.0f);
}

TEST_F (UndoGrouping, ChangesFurtherApartThanTheGapAreSeparateSteps)
{
    const auto transactionClosed = [this] { return ! processor.isTimerRunning (0); };
    set (svfCf, 0.2f);
    // Timer 0 stopping means the first transaction is closed before the second edit.
    ASSERT_TRUE (kvtest::pumpUntil (transactionClosed));
    set (svfCf, 0.4f);
    ASSERT_TRUE (kvtest::pumpUntil (transactionClosed));

    processor.undo();
    // Two steps: the first undo goes back to 0.2, the second to the default 1.0.
    EXPECT_FLOAT_EQ (get (svfCf), 0.2f);
    processor.undo();
    EXPECT_EQ (get (svfCf), 1.0f);
}

TEST_F (UndoGrouping, MarkComesOnceAfterTheBurstSettles)
{
    // JUCE's timer thread may fire a freshly started timer early under load,
    // so the delays are read from the timers rather than timed.
    set (svfCf, 0.2f);
    // The mark is not set at the edit itself; timer 2 waits 300 ms and timer 0 keeps the
    // transaction open 60 ms.
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset");
    EXPECT_EQ (processor.getTimerInterval (2), 300);
    EXPECT_EQ (processor.getTimerInterval (0), 60);

    waitForMark();
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");
    EXPECT_FALSE (processor.isTimerRunning (2));

    // The mark's own timer has run again: it found the star and added none.
    set (svfCf, 0.3f);
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (2); }));
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");
}

TEST_F (UndoGrouping, HostAutomationOffTheMessageThreadStillGroupsAndMarks)
{
    // setValueNotifyingHost on another thread stands for the host's audio thread; the change must
    // still form a step and set the mark.
    std::thread automation ([this]
                            { processor.getValueTreeState().getParameter ("svf_cf")->setValueNotifyingHost (0.25f); });
    automation.join();

    waitForMark();
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");
}

// Host automation reaches the timers through a poll. Both tests call the
// timer callbacks by hand, in the order that a late poll would see them.
TEST_F (UndoGrouping, AutomationThePollHasNotSeenKeepsTheBurstOpen)
{
    const auto before = std::vector<float> { get (svfCf), get (svfReso), get (filtPan) };

    set (svfCf, 0.2f);
    std::thread automation ([this] { processor.getValueTreeState().getParameter ("svf_reso")->setValueNotifyingHost (0.3f); });
    automation.join();

    // Timer 0 comes round before the poll: the burst goes on, so the knob
    // turned next is still part of it.
    processor.timerCallback (0);
    EXPECT_TRUE (processor.isTimerRunning (0));
    set (filtPan, 0.1f);

    ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (0); }));
    processor.undo();
    // One undo takes back the knob, the automation and the pan together.
    EXPECT_EQ ((std::vector<float> { get (svfCf), get (svfReso), get (filtPan) }), before);
}

TEST_F (UndoGrouping, AnOlderAutomationStampDoesNotCutTheCountdownsShort)
{
    std::thread automation ([this] { processor.getValueTreeState().getParameter ("svf_reso")->setValueNotifyingHost (0.3f); });
    automation.join();
    juce::Thread::sleep (40); // no messages: the poll does not run
    set (svfCf, 0.2f);

    // If the countdowns were measured from the 40 ms old stamp they would drop to about 20 ms and
    // 260 ms; both must stay near their full 60 and 300 ms.
    processor.timerCallback (1); // the poll finds the automation, 40 ms old
    EXPECT_GE (processor.getTimerInterval (0), 55);
    EXPECT_GE (processor.getTimerInterval (2), 295);
}

TEST (UndoHistory, ChangesBeforeTheFirstClearCannotBeUndone)
{
    Kvvorel3_freeAudioProcessor processor;
    processor.setParameterNormalised (svfCf, 0.3f);
    // Waits until timer 3 has cleared the history and timer 0 has closed the edit's transaction.
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return ! processor.isTimerRunning (3) && ! processor.isTimerRunning (0); }));

    processor.undo();
    // The edit came before the clear, so undo does nothing and the value stays at 0.3.
    EXPECT_FLOAT_EQ (processor.getParameterNormalised (svfCf), 0.3f);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

//==============================================================================
// Undo steps as a user's session makes them: the message loop runs all the
// time, the user pauses between actions, JUCE's parameter tree writes its
// parameters back on its own timer. Each burst of changes must be one step.
namespace
{
struct SessionStep
{
    enum Kind
    {
        randomizeFilter,
        randomizeAmp,
        setOnMessageThread,  // an editor control or a preset
        automateOffThread,   // host automation on the audio thread
        shortGap,            // 10 ms inside a burst
        pause                // the user waits: the burst is over
    };

    Kind kind;
    // index and value matter only for setOnMessageThread and automateOffThread.
    int index = 0;
    float value = 0.0f;
};

struct SessionCase
{
    const char* name;
    std::vector<SessionStep> steps;
};

// Lets gtest print the case by name rather than as raw bytes.
void PrintTo (const SessionCase& c, std::ostream* os) { *os << c.name; }

using S = SessionStep;

// Every case ends with a pause, so the last burst is snapshotted too, and every burst must change
// something.
const SessionCase sessionCases[] {
    { "svf randomize", { { S::randomizeFilter }, { S::pause } } },
    { "reso randomize after a mode change",
      { { S::setOnMessageThread, filtMode, 1.0f }, { S::pause }, { S::randomizeFilter }, { S::pause } } },
    { "two randomizes", { { S::randomizeFilter }, { S::pause }, { S::randomizeFilter }, { S::pause } } },
    { "amp randomize", { { S::randomizeAmp }, { S::pause } } },
    { "knob burst",
      { { S::setOnMessageThread, svfCf, 0.2f }, { S::shortGap }, { S::setOnMessageThread, svfCf, 0.4f },
        { S::shortGap }, { S::setOnMessageThread, svfMode, 0.6f }, { S::pause } } },
    { "automation burst",
      { { S::automateOffThread, svfCf, 0.25f }, { S::shortGap }, { S::automateOffThread, svfReso, 0.3f }, { S::pause } } },
    { "mixed burst",
      { { S::setOnMessageThread, svfCf, 0.3f }, { S::shortGap }, { S::automateOffThread, svfReso, 0.6f },
        { S::shortGap }, { S::setOnMessageThread, filtPan, 0.1f }, { S::pause } } },
    { "automation then a knob",
      { { S::automateOffThread, svfCf, 0.25f }, { S::pause }, { S::setOnMessageThread, svfReso, 0.7f }, { S::pause } } },
    { "knob then automation then randomize",
      { { S::setOnMessageThread, filtAmp, 0.4f }, { S::pause }, { S::automateOffThread, svfLfoWave, 0.5f }, { S::pause },
        { S::randomizeFilter }, { S::pause } } },
};
} // namespace

class UndoSession : public Registry, public ::testing::WithParamInterface<SessionCase>
{
protected:
    /** A user's pause of 800 ms with the loop running. JUCE's parameter tree
        writes back on its own timer, at most 500 ms apart; the witness proves
        that it has had its turn, and the burst's transaction must be closed. */
    void pause()
    {
        // The witness fires after 800 ms of pumping, longer than JUCE's 500 ms write-back
        // interval, and the loop also waits for timer 0 to stop; after 20 seconds it fails.
        kvtest::WitnessTimer witness (800);
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (! witness.fired || processor.isTimerRunning (0))
        {
            ASSERT_LT (juce::Time::getMillisecondCounter(), deadline) << "the undo transaction never closed";
            kvtest::pumpMessages (10);
        }
    }

    void automate (int index, float value)
    {
        // Looks the parameter up by its id, then sets it on a new thread that is joined at once,
        // so the change arrives off the message thread.
        auto* parameter = processor.getValueTreeState().getParameter (processor.parameterIds[index]);
        std::thread audioThread ([parameter, value] { parameter->setValueNotifyingHost (value); });
        audioThread.join();
    }
};

TEST_P (UndoSession, EachBurstIsOneUndoStepAtHumanSpeed)
{
    // Begins with the starting state and gains one snapshot at each pause: N pauses give N + 1
    // snapshots and N bursts.
    std::vector<std::vector<float>> beforeEachBurst { snapshot() };

    for (const auto& step : GetParam().steps)
    {
        switch (step.kind)
        {
            case S::randomizeFilter:    processor.randomizeOrResetFilter (false); break;
            case S::randomizeAmp:       processor.randomizeOrResetAmp (false); break;
            case S::setOnMessageThread: set (step.index, step.value); break;
            case S::automateOffThread:  automate (step.index, step.value); break;
            case S::shortGap:           juce::Thread::sleep (10); break;
            case S::pause:
                pause();
                beforeEachBurst.push_back (snapshot());
                break;
        }
    }

    // Every burst changed something, or the case shows nothing.
    for (size_t b = 1; b < beforeEachBurst.size(); ++b)
        ASSERT_NE (beforeEachBurst[b], beforeEachBurst[b - 1]) << "burst " << b;

    // Undo, pausing like a user: each undo takes back exactly one burst.
    for (auto b = beforeEachBurst.size() - 1; b > 0; --b)
    {
        processor.undo();
        pause();
        EXPECT_EQ (snapshot(), beforeEachBurst[b - 1]) << "after undoing burst " << b;
    }

    // Nothing is left to undo, so each burst was exactly one step.
    EXPECT_FALSE (processor.undoManager.canUndo());

    // And redo brings them back one at a time.
    for (size_t b = 1; b < beforeEachBurst.size(); ++b)
    {
        processor.redo();
        pause();
        EXPECT_EQ (snapshot(), beforeEachBurst[b]) << "after redoing burst " << b;
    }
}

INSTANTIATE_TEST_SUITE_P (Sessions, UndoSession, ::testing::ValuesIn (sessionCases),
                          [] (const auto& info)
                          {
                              // Spaces become underscores, the only separator gtest accepts in a
                              // name.
                              return juce::String (info.param.name).replaceCharacter (' ', '_').toStdString();
                          });

//==============================================================================
namespace
{
/** One entry of a randomize group, in draw order: uniform entries draw once
    whatever the range knob, the others draw a sign and then a distance. */
struct DrawEntry
{
    int index;
    bool uniform;
    float cap;
    // For stepped entries, the number of steps across the range: a value is rounded to whole units
    // of 1 / end.
    float end;
    bool stepped = false;
};

struct DrawCase
{
    const char* name;
    float filterMode, filterRange, ampRange;
    int group;
    std::vector<DrawEntry> entries;
};

void PrintTo (const DrawCase& c, std::ostream* os) { *os << c.name; }

// The order in which the processor draws; the test replays the generator in this order, so any
// other order gives different values.
const std::vector<DrawEntry> svfDrawOrder {
    { 2, false, 1, 1 },  { 3, false, 0.5f, 1 }, { 5, false, 1, 1 },  { 7, false, 0.97f, 1 },
    { 8, false, 1, 1 },  { 10, true, 1, 7, true },    { 11, false, 1, 1 }, { 12, false, 1, 26, true },
    { 13, true, 1, 1, true },  { 14, false, 1, 1 },   { 15, false, 1, 1 },
};

// Drive, index 26, is drawn last, after the entries with higher indices.
const std::vector<DrawEntry> resoDrawOrder {
    { 16, true, 1, 2, true },  { 17, false, 1, 1 }, { 18, false, 1, 1 }, { 19, false, 1, 1 }, { 21, false, 0.97f, 1 },
    { 22, false, 1, 1 }, { 23, false, 1, 1 }, { 24, false, 1, 1 }, { 27, true, 1, 7, true },  { 28, false, 1, 1 },
    { 29, false, 1, 26, true }, { 31, false, 1, 1 }, { 32, false, 1, 1 }, { 33, false, 1, 1 }, { 34, false, 1, 1 },
    { 26, false, 0.55f, 1 },
};

const std::vector<DrawEntry> ampDrawOrder { { 35, false, 1, 1 }, { 36, false, 1, 1 } };

// Each case sets filter mode, filter range and amp range, then picks group 0, the filter, or group
// 1, the amp group.
const DrawCase drawCases[] {
    { "svf full range", 0.0f, 1.0f, 1.0f, 0, svfDrawOrder },
    { "svf half range", 0.0f, 0.5f, 1.0f, 0, svfDrawOrder },
    { "reso full range", 1.0f, 1.0f, 1.0f, 0, resoDrawOrder },
    { "reso range 0.7", 1.0f, 0.7f, 1.0f, 0, resoDrawOrder },
    { "amp range 0.6", 0.0f, 1.0f, 0.6f, 1, ampDrawOrder },
};
} // namespace

class SeededDraws : public Registry, public ::testing::WithParamInterface<DrawCase>
{
};

TEST_P (SeededDraws, FollowTheDocumentedDrawOrder)
{
    const auto& c = GetParam();
    set (filtMode, c.filterMode);
    set (rndRangeFilter, c.filterRange);
    set (rndRangeAmp, c.ampRange);

    // Start away from the edges, so that moves both ways show.
    for (const auto& e : c.entries)
        set (e.index, e.stepped ? std::round (0.4f * e.end) / e.end : 0.4f);

    const auto before = snapshot();
    const auto range = c.group == 0 ? c.filterRange : c.ampRange;
    // The spread is the range squared: 0.7 gives 0.49 and 0.6 gives 0.36; a full range gives 1,
    // which sends every entry down the uniform path.
    const auto spread = range * range;

    constexpr juce::int64 seed = 8086;
    processor.setRandomSeed (seed);
    // The processor is reseeded just before drawing, and the replay below starts from the same
    // seed.
    processor.randomizeOrResetGroup (false, c.group);

    juce::Random random (seed);
    auto expected = before;

    for (const auto& e : c.entries)
    {
        float v;

        if (e.uniform || spread == 1.0f)
        {
            // One draw scaled by the cap, ignoring the current value.
            v = random.nextFloat() * e.cap;
        }
        else
        {
            // Sign first, then distance: a different order would consume the generator's values
            // differently.
            const auto sign = random.nextBool() ? 1.0f : -1.0f;
            const auto f = random.nextFloat();
            v = juce::jlimit (0.0f, e.cap, f * e.cap * spread * sign + before[(size_t) e.index]);
        }

        // Stepped parameters hold the nearest whole value.
        const auto units = v * e.end;
        // Rounds half up to the nearest step: with end 7, v = 0.5 gives 3.5 units, floor (4.0) is
        // 4, so 4 / 7.
        expected[(size_t) e.index] = e.stepped ? std::floor (units + 0.5f) / e.end : v;
    }

    const auto after = snapshot();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        SCOPED_TRACE (processor.parameterIds[i]);
        // Every parameter is checked, so entries outside the group must equal their before values.
        EXPECT_NEAR (after[(size_t) i], expected[(size_t) i], 1.0e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P (Groups, SeededDraws, ::testing::ValuesIn (drawCases),
                          [] (const auto& info)
                          {
                              // Dots become "p" as well: "reso range 0.7" becomes
                              // "reso_range_0p7".
                              return juce::String (info.param.name).replaceCharacter (' ', '_').replaceCharacter ('.', 'p').toStdString();
                          });
