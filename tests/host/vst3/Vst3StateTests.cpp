// What a VST3 host's saved state may hold, through IComponent::setState of the
// built bundle: the plug-in's document followed by the wrapper's trailer (a
// zero size, a bypass tree, the tree's size and "JUCEPrivateData").
#include "RawVst3Host.h"
#include "support/AllocationCounter.h"
#include "tests/support/HostStream.h"

using namespace kvhost::vst3;

namespace
{
constexpr char trailerName[] = "JUCEPrivateData";
constexpr size_t trailerNameSize = sizeof (trailerName) - 1;

struct StateParts
{
    juce::MemoryBlock document, tree;
};

StateParts split (const juce::MemoryBlock& state)
{
    const auto* bytes = static_cast<const char*> (state.getData());
    const auto treeSize = (size_t) juce::ByteOrder::littleEndianInt64 (bytes + state.getSize() - trailerNameSize - 8);
    const auto documentSize = state.getSize() - trailerNameSize - 16 - treeSize;
    return { { bytes, documentSize }, { bytes + documentSize + 8, treeSize } };
}

juce::MemoryBlock join (const juce::MemoryBlock& document, const juce::MemoryBlock& tree, juce::uint64 claimedTreeSize)
{
    juce::MemoryOutputStream out;
    out.write (document.getData(), document.getSize());
    out.writeInt64 (0);
    out.write (tree.getData(), tree.getSize());
    out.writeInt64 ((juce::int64) claimedTreeSize);
    out.write (trailerName, trailerNameSize);
    return out.getMemoryBlock();
}

juce::MemoryBlock join (const juce::MemoryBlock& document, const juce::MemoryBlock& tree)
{
    return join (document, tree, tree.getSize());
}

std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& state)
{
    const auto document = split (state).document;
    return juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());
}

/** The plug-in's document with another preset name: any state that reads it changes. */
juce::MemoryBlock renamed (const juce::MemoryBlock& document, const juce::String& name)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());
    xml->setAttribute ("presetName", name);
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

juce::MemoryBlock bytes (std::initializer_list<int> list)
{
    juce::MemoryOutputStream out;
    for (auto b : list)
        out.writeByte ((char) b);
    return out.getMemoryBlock();
}

juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

juce::MemoryBlock le64 (juce::uint64 v)
{
    juce::MemoryOutputStream out;
    out.writeInt64 ((juce::int64) v);
    return out.getMemoryBlock();
}

juce::MemoryBlock text (const char* s) { return { s, std::strlen (s) + 1 }; } // with its zero

/** A tree in ValueTree's binary form whose "Bypass" nests arrays `depth` deep. */
juce::MemoryBlock deeplyNestedTree (int depth)
{
    juce::MemoryOutputStream out;
    out.write (trailerName, trailerNameSize + 1);
    out.writeCompressedInt (1);
    out.write ("Bypass", 7);
    for (int i = 0; i < depth; ++i)
    {
        out.writeCompressedInt (1); // a value's byte count (not checked for arrays)
        out.writeByte (7);          // an array
        out.writeCompressedInt (1); // of one element
    }
    out.writeCompressedInt (1);
    out.writeByte (2); // true
    out.writeCompressedInt (0);
    return out.getMemoryBlock();
}

constexpr juce::int64 largestState = (1 << 20) + (64 << 10); // 1 MiB of document plus room for the trailer

class Vst3State : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.isValid());
        base = plugin.getState();
        parts = split (base);
        ASSERT_NE (documentOf (base), nullptr);
        other = renamed (parts.document, "other");
    }

    Module module;
    Plugin plugin { module };
    juce::MemoryBlock base, other;
    StateParts parts;
};
} // namespace

TEST_F (Vst3State, TheWrappersOwnStatesStillRestoreDocumentAndBypass)
{
    plugin.controller->setParamNormalized (plugin.bypassId, 1.0);
    const auto bypassed = plugin.getState();
    ASSERT_FALSE (bypassed == base) << "the bypass is saved in the trailer";

    plugin.setState (base);
    EXPECT_TRUE (sameState (plugin.getState(), base));

    plugin.setState (bypassed);
    EXPECT_TRUE (sameState (plugin.getState(), bypassed));

    plugin.setState (join (other, parts.tree));
    EXPECT_EQ (documentOf (plugin.getState())->getStringAttribute ("presetName"), "other");

    // A trailer without a tree (a processor with its own bypass writes that) is fine too.
    plugin.setState (base);
    plugin.setState (join (renamed (parts.document, "no tree"), {}));
    EXPECT_EQ (documentOf (plugin.getState())->getStringAttribute ("presetName"), "no tree");
}

TEST_F (Vst3State, TheLargestDocumentTheReaderTakesStillLoads)
{
    // The document's text padded with spaces inside its first tag to exactly 1 MiB.
    auto xmlText = juce::String::fromUTF8 (static_cast<const char*> (other.getData()) + 8,
                                           (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (other.getData()) + 4));
    const auto tag = "<" + documentOf (base)->getTagName();
    const auto at = xmlText.indexOf (tag) + tag.length();
    const auto padding = (1 << 20) - (int) xmlText.getNumBytesAsUTF8();
    xmlText = xmlText.substring (0, at) + juce::String::repeatedString (" ", padding) + xmlText.substring (at);

    juce::MemoryOutputStream document;
    document.writeInt (0x21324356);
    document.writeInt ((int) xmlText.getNumBytesAsUTF8());
    document << xmlText;
    document.writeByte (0);
    ASSERT_EQ (document.getDataSize(), (size_t) (8 + (1 << 20) + 1));

    plugin.setState (join (document.getMemoryBlock(), parts.tree));
    EXPECT_EQ (documentOf (plugin.getState())->getStringAttribute ("presetName"), "other");
}

TEST_F (Vst3State, TrailersThatLieOrOverreachChangeNothing)
{
    const auto treeOf = [] (const juce::MemoryBlock& rest) { return text (trailerName) + rest; };

    struct Case
    {
        const char* what;
        juce::MemoryBlock state;
    };

    const Case cases[] = {
        // The size claims more than the chunk holds.
        { "size one past the chunk", join (other, parts.tree, (juce::uint64) base.getSize() + 1) },
        { "size 2^63", join (other, parts.tree, (juce::uint64) 1 << 63) },
        // A 31-byte state: our magic, a 1 MiB text length, and a trailer whose size
        // wraps the remaining length round to the document's header plus 1 MiB.
        { "size wrapping to 1 MiB past a 31-byte chunk",
          bytes ({ 0x56, 0x43, 0x32, 0x21, 0, 0, 0x10, 0 }) + le64 ((juce::uint64) 0 - (8 + (1 << 20))) + juce::MemoryBlock (trailerName, trailerNameSize) },
        // Correctly sized trees that JUCE's recursive reader cannot survive.
        { "arrays nested 200,000 deep", join (other, deeplyNestedTree (200000)) },
        { "2^31-1 children", join (other, treeOf (bytes ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }))) },
        { "a 2 GiB binary value", join (other, treeOf (bytes ({ 1, 1 }) + text ("Blob") + bytes ({ 4, 0xff, 0xff, 0xff, 0x7f, 8, 1, 2, 3, 0 }))) },
        { "a property without a name", join (other, treeOf (bytes ({ 1, 1, 0, 1, 1, 2, 0 }))) },
        { "a tree cut short", join (other, treeOf (bytes ({ 1, 1 }) + juce::MemoryBlock ("Bypass", 6))) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        plugin.setState (c.state);
        EXPECT_TRUE (sameState (plugin.getState(), base)) << "a refused state changes nothing";
    }
}

TEST_F (Vst3State, StreamsLongerThanTheLargestStateAreNotReadToTheEnd)
{
    constexpr juce::int64 length = 64 << 20;

    for (const bool reportsSize : { true, false })
    {
        SCOPED_TRACE (reportsSize ? "sizeable stream" : "plain stream");
        kvtest::HostStream stream (nullptr, length, reportsSize);
        plugin.component->setState (&stream);
        EXPECT_LE (stream.bytesRead, largestState);
        EXPECT_TRUE (sameState (plugin.getState(), base));
    }
}

TEST_F (Vst3State, StreamsThatMiscountTheirReadsChangeNothing)
{
    using int32 = Steinberg::int32;

    struct Case
    {
        const char* what;
        std::function<int32 (int32 asked, int32 given)> claim;
    };

    const Case cases[] = {
        { "a negative count", [] (int32, int32) { return -1000; } },
        { "one byte more than asked", [] (int32 asked, int32) { return asked + 1; } },
        { "more than the largest state", [] (int32, int32) { return 0x7fffffff; } },
    };

    // A state the plug-in would take, so that any of it read in shows.
    const auto state = join (other, parts.tree);

    for (const bool reportsSize : { true, false })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (reportsSize ? ", sizeable stream" : ", plain stream"));
            kvtest::HostStream stream (state.getData(), (juce::int64) state.getSize(), reportsSize);
            stream.claim = c.claim;

            kvtest::AllocationCounter allocations;
            EXPECT_NO_THROW (plugin.component->setState (&stream));
            EXPECT_LE ((juce::int64) allocations.getLargestSize(), largestState);
            EXPECT_TRUE (sameState (plugin.getState(), base)) << "a stream that miscounts is not read";
        }
    }
}
