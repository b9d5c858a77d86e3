// JUCE's parameter attachments as the editor uses them: a change made on
// another thread (a host's automation) reaches them on the message thread
// through one poller, whose callbacks may rebuild the attachments themselves,
// and which lasts no longer than JUCE itself.
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace
{
class ParameterAttachmentsOffThread : public ::testing::Test
{
protected:
    void attach (int id)
    {
        attachments[id] = std::make_unique<juce::ParameterAttachment> (parameter, [this, id] (float)
        {
            ++calls[id];

            // A copy: the action may destroy this very callback.
            if (auto it = actions.find (id); it != actions.end())
                if (auto action = it->second)
                    action();
        });
    }

    void setOnAnotherThread (float value)
    {
        std::thread ([this, value] { parameter.setValueNotifyingHost (value); }).join();
    }

    juce::AudioParameterFloat parameter { juce::ParameterID { "p", 1 }, "P", 0.0f, 1.0f, 0.5f };
    std::map<int, std::unique_ptr<juce::ParameterAttachment>> attachments;
    std::map<int, std::function<void()>> actions;
    std::map<int, int> calls;
};
} // namespace

TEST_F (ParameterAttachmentsOffThread, CallbacksMayDestroyAndMakeAttachments)
{
    for (int id = 0; id < 8; ++id)
        attach (id);

    // A page rebuilt from inside a callback: itself, one not reached yet and
    // one already called destroyed, and enough new ones to move the list.
    actions[1] = [this]
    {
        attachments.erase (3);
        for (int id = 100; id < 120; ++id)
            attach (id);
        attachments.erase (1);
    };
    actions[4] = [this]
    {
        attachments.erase (0);
        attachments.erase (4);
    };
    actions[6] = [this] { attachments.erase (7); };

    setOnAnotherThread (0.25f);
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return calls[6] > 0; }));
    kvtest::WitnessTimer witness (60);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return witness.fired; }));

    const std::map<int, int> firstPass { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 } };
    EXPECT_EQ (calls, firstPass) << "each attachment alive at its turn is called once, none after it is gone";

    // The new ones follow the next change like the ones that stayed.
    actions.clear();
    calls.clear();
    setOnAnotherThread (0.75f);
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return calls.size() == attachments.size(); }));
    kvtest::WitnessTimer secondWitness (60);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return secondWitness.fired; }));

    for (const auto& [id, attachment] : attachments)
        EXPECT_EQ (calls[id], 1) << "attachment " << id;
    EXPECT_EQ (calls.size(), attachments.size());
}

TEST (ParameterAttachmentsAcrossRestart, AttachmentsFollowChangesAfterJuceShutsDownAndStartsAgain)
{
    juce::AudioParameterFloat parameter { juce::ParameterID { "p", 1 }, "P", 0.0f, 1.0f, 0.5f };

    // The last attachment goes on a thread that neither is nor locks the
    // message thread (an editor closed off JUCE's rules): the poller is left
    // to free itself at the next round of timers.
    auto leftBehind = std::make_unique<juce::ParameterAttachment> (parameter, [] (float) {});
    std::thread ([&] { leftBehind.reset(); }).join();

    // Before that the host closes its last instance and opens a new one,
    // the module still loaded: JUCE shuts down and starts again, and the new
    // processor's timers run before its editor attaches.
    juce::shutdownJuce_GUI();
    juce::initialiseJuce_GUI();
    kvtest::WitnessTimer processorTimer (10);

    std::atomic<float> seen { -1.0f };
    juce::ParameterAttachment attachment (parameter, [&] (float value) { seen = value; });
    std::thread ([&] { parameter.setValueNotifyingHost (0.25f); }).join();

    EXPECT_TRUE (kvtest::pumpUntil ([&] { return seen == 0.25f; })) << "host automation no longer reaches the new editor";
}
