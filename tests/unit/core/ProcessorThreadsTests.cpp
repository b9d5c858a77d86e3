#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/MessagePump.h"

#include <functional>
#include <mutex>
#include <thread>

// A host may save and restore state, and run audio, on threads of its own.
// What belongs to the message thread (the parameter tree, its undo manager,
// the preset name's value, the host's latency notice) must only ever be
// touched there.

namespace
{
/** Records whether anything changed the tree off the message thread. */
struct TreeWriteThreads : public juce::ValueTree::Listener
{
    explicit TreeWriteThreads (juce::ValueTree treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
    ~TreeWriteThreads() override { tree.removeListener (this); }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++onMessageThread;
        else
            ++elsewhere;
    }

    juce::ValueTree tree;
    std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
};

/** Records on which threads the processor told its listeners of a new latency. */
struct LatencyNotices : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;

        if (juce::MessageManager::existsAndIsCurrentThread())
            ++onMessageThread;
        else
            ++elsewhere;
    }

    std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
};

void runOnAnotherThread (const std::function<void()>& work)
{
    std::thread thread (work);
    thread.join();
}

class ProcessorThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Let the constructor's one-off clear of the undo history pass first.
        ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (3); }));
    }

    int indexOf (const char* id) const { return processor.parameterIds.indexOf (id); }

    Kvvorel3_freeAudioProcessor processor;
};
} // namespace

TEST_F (ProcessorThreads, RestoreOffTheMessageThreadIsInForceAtOnceAndLeavesTreeAndHistoryToTheMessageThread)
{
    struct Case
    {
        const char* name;
        std::function<void (Kvvorel3_freeAudioProcessor&, const juce::XmlElement&)> restore;
    };

    const Case cases[] {
        { "host chunk",
          [] (auto& p, const auto& document)
          {
              juce::MemoryBlock chunk;
              juce::AudioProcessor::copyXmlToBinary (document, chunk);
              p.setStateInformation (chunk.getData(), (int) chunk.getSize());
          } },
        { "clipboard text", [] (auto& p, const auto& document) { p.setStateFromText (document.toString()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TreeWriteThreads treeWrites (processor.getValueTreeState().state);

        const auto before = processor.createStateXml();
        auto document = processor.createStateXml();
        const float wanted = processor.getParameterNormalised (indexOf ("svf_cf")) > 0.5f ? 0.25f : 0.75f;
        document->setAttribute ("svf_cf", wanted);
        document->setAttribute ("filt_amp", 0.125);
        document->setAttribute ("presetName", juce::String ("Remote ") + c.name);
        document->setAttribute ("lastPresetFolder", juce::String ("/presets/") + c.name + ".zip");

        runOnAnotherThread ([&] { c.restore (processor, *document); });

        // In force the moment the call returns: the next state a host saves is the restored one.
        const auto saved = processor.createStateXml();
        EXPECT_EQ (saved->getDoubleAttribute ("svf_cf"), wanted);
        EXPECT_EQ (saved->getDoubleAttribute ("filt_amp"), 0.125);
        EXPECT_EQ (saved->getStringAttribute ("presetName"), document->getStringAttribute ("presetName"));
        EXPECT_EQ (saved->getStringAttribute ("lastPresetFolder"), document->getStringAttribute ("lastPresetFolder"));

        // The tree and the editor's name catch up on the message thread.
        auto& tree = processor.getValueTreeState();
        ASSERT_TRUE (kvtest::pumpUntil ([&]
                                        {
                                            return tree.getRawParameterValue ("svf_cf")->load() == wanted
                                                   && processor.getPresetNameValue().toString() == document->getStringAttribute ("presetName");
                                        }));
        EXPECT_FLOAT_EQ ((float) tree.state.getChildWithProperty ("id", "svf_cf").getProperty ("value"), wanted);
        ASSERT_TRUE (kvtest::pumpPast (400)); // past the undo and preset-mark timers

        EXPECT_EQ (treeWrites.elsewhere.load(), 0) << "tree changed off the message thread";
        EXPECT_GT (treeWrites.onMessageThread.load(), 0);
        EXPECT_FALSE (processor.undoManager.canUndo()) << "a host restore recorded an undo step";
        EXPECT_EQ (processor.getPresetNameValue().toString(), document->getStringAttribute ("presetName")) << "no mark";

        // A later edit on the message thread still starts from the restored value and undoes to it.
        processor.beginNewUndoTransaction();
        processor.setParameterNormalised (indexOf ("svf_cf"), 0.5f);
        processor.beginNewUndoTransaction();
        processor.undo();
        EXPECT_EQ (processor.getParameterNormalised (indexOf ("svf_cf")), wanted);

        // The edit's own undo and preset-mark countdowns end before the next case.
        ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (0) && ! processor.isTimerRunning (2); }));
        processor.restoreStateFromXml (before.get());
        processor.undoManager.clearUndoHistory();
    }
}

TEST_F (ProcessorThreads, KnobTurnRightAfterAnOffThreadRestoreIsOneUndoStep)
{
    const auto index = indexOf ("svf_cf");
    const float restored = processor.getParameterNormalised (index) > 0.5f ? 0.25f : 0.75f;
    auto document = processor.createStateXml();
    document->setAttribute ("svf_cf", restored);

    runOnAnotherThread ([&] { processor.setStateFromText (document->toString()); });
    ASSERT_EQ (processor.getParameterNormalised (index), restored);

    // The user turns the knob before the poll has taken the restore over.
    auto* knob = processor.getValueTreeState().getParameter ("svf_cf");
    knob->beginChangeGesture();
    knob->setValueNotifyingHost (0.5f);
    knob->endChangeGesture();

    ASSERT_TRUE (kvtest::pumpPast (100)); // past a poll
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (0) && ! processor.isTimerRunning (2); }));
    EXPECT_FLOAT_EQ ((float) processor.getValueTreeState().state.getChildWithProperty ("id", "svf_cf").getProperty ("value"),
                     knob->convertFrom0to1 (0.5f));

    ASSERT_TRUE (processor.undoManager.canUndo()) << "the knob turn is not in the undo history";
    processor.undo();
    EXPECT_EQ (processor.getParameterNormalised (index), restored);
    EXPECT_FALSE (processor.undoManager.canUndo()) << "the restore itself recorded an undo step";
}

TEST_F (ProcessorThreads, LatencyChangeSeenByTheAudioThreadReachesTheHostFromTheMessageThread)
{
    LatencyNotices notices;
    processor.addListener (&notices);
    processor.prepareToPlay (48000.0, 256);
    const auto before = processor.getLatencySamples();
    auto* limiter = processor.getParameters()[indexOf ("out_lim")];
    const auto switched = limiter->getValue() > 0.5f ? 0.0f : 1.0f;

    // The host switches the limiter (and its lookahead) and plays one block on its audio thread.
    runOnAnotherThread ([&]
                        {
                            limiter->setValueNotifyingHost (switched);
                            juce::AudioBuffer<float> buffer (2, 256);
                            buffer.clear();
                            juce::MidiBuffer midi;
                            processor.processBlock (buffer, midi);
                        });

    ASSERT_NE (processor.engine->getLatencySamples(), before);
    EXPECT_TRUE (kvtest::pumpUntil ([this] { return processor.getLatencySamples() == processor.engine->getLatencySamples(); }));
    EXPECT_EQ (notices.elsewhere.load(), 0) << "the host was told from the audio thread";
    EXPECT_GT (notices.onMessageThread.load(), 0);
    processor.removeListener (&notices);
}

// Whether a change came from the message thread is remembered for the thread
// that renders; a change must still take its own thread's path: the countdowns
// start at once on the message thread, and wait for the poll elsewhere.
TEST_F (ProcessorThreads, ChangesTakeTheirOwnThreadsPathWhicheverThreadRendered)
{
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    auto* cutoff = processor.getParameters()[indexOf ("svf_cf")];

    const auto countdownsStartedBy = [&] (bool render, float value)
    {
        for (int id = 0; id <= 2; ++id)
            processor.stopTimer (id);

        if (render)
            processor.processBlock (buffer, midi);

        // A change in the same millisecond as the last one restarts nothing.
        juce::Thread::sleep (2);
        cutoff->setValueNotifyingHost (value);
        return processor.isTimerRunning (0);
    };

    struct Case
    {
        const char* what;
        bool onMessageThread, render, countdownsStart;
    };

    const Case cases[] = {
        { "the audio thread renders and automates", false, true, false },
        { "another thread of the host automates", false, false, false },
        { "a knob on the message thread", true, false, true },
        { "the message thread renders (offline) and automates", true, true, true },
        { "the audio thread again", false, true, false },
    };

    float value = 0.1f;

    for (const auto& c : cases)
    {
        bool started = false;
        value += 0.1f;

        if (c.onMessageThread)
            started = countdownsStartedBy (c.render, value);
        else
            runOnAnotherThread ([&] { started = countdownsStartedBy (c.render, value); });

        EXPECT_EQ (started, c.countdownsStart) << c.what;
    }
}
