// VST2: the plug-in owns the chunk it returns from effGetChunk until the
// host's next call. A host that asks on two threads (a save on one, an undo
// snapshot on another) must still read what it was given on the first, and
// that next call may hand the very chunk back.
#include "support/RawVst2Plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST (Vst2Chunk, AnotherThreadsCallLeavesTheChunkAlone)
{
    kvhost::RawVst2Plugin plugin (KV_TEST_VST2_PATH);
    ASSERT_TRUE (plugin.isOpen()) << plugin.loadError;

    for (const int index : { 0, 1 }) // the bank, then the program
    {
        SCOPED_TRACE (index);
        void* first = nullptr;
        t_fstPtrInt firstSize = 0;
        std::vector<char> copy;

        std::thread ([&] {
            firstSize = plugin.dispatch (effGetChunk, index, 0, &first);
            if (firstSize > 0 && first != nullptr)
                copy.assign (static_cast<char*> (first), static_cast<char*> (first) + firstSize);
        }).join();

        ASSERT_GT (firstSize, 0);
        ASSERT_NE (first, nullptr);

        void* second = nullptr;
        ASSERT_GT (plugin.dispatch (effGetChunk, index, 0, &second), 0);
        EXPECT_NE (second, first);

        // The first thread has made no further call: its chunk is still there.
        EXPECT_EQ (std::memcmp (first, copy.data(), copy.size()), 0);
    }
}

TEST (Vst2Chunk, TheChunkJustGivenRestoresWhenHandedBackAsItIs)
{
    kvhost::RawVst2Plugin plugin (KV_TEST_VST2_PATH);
    ASSERT_TRUE (plugin.isOpen()) << plugin.loadError;
    auto* effect = plugin.effect;

    for (const int index : { 0, 1 }) // the bank, then the program
    {
        SCOPED_TRACE (index);
        effect->setParameter (effect, 0, 0.25f);
        const auto saved = effect->getParameter (effect, 0);

        // An A/B compare: the host keeps the pointer, not a copy.
        void* chunk = nullptr;
        const auto size = plugin.dispatch (effGetChunk, index, 0, &chunk);
        ASSERT_GT (size, 0);
        ASSERT_NE (chunk, nullptr);

        effect->setParameter (effect, 0, 0.75f);
        ASSERT_NE (effect->getParameter (effect, 0), saved);

        plugin.dispatch (effSetChunk, index, size, chunk);
        EXPECT_EQ (effect->getParameter (effect, 0), saved);
    }
}
