#include "HostFixture.h"
#include "support/MessagePump.h"

#include <string_view>

using namespace kvhost;

namespace
{
/** Where the plug-in's own state chunk sits inside what a host saves: over
    VST2 inside the host's program data, over VST3 inside the base64 text of
    the component state, followed by the wrapper's private data. */
class SavedState
{
public:
    SavedState (const ModuleUnderTest& module, juce::MemoryBlock hostChunk)
        : isVst3 (juce::String (module.formatName) == "VST3"), saved (std::move (hostChunk))
    {
        if (isVst3)
        {
            xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
            if (auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr)
                container.fromBase64Encoding (component->getAllSubText());
        }
        else
        {
            container = saved;
        }

        // The plug-in's chunk: JUCE's XML magic number, the text length, the text, a zero.
        const char magic[] = { 0x56, 0x43, 0x32, 0x21 };
        for (size_t i = 0; i + 8 <= container.getSize(); ++i)
        {
            if (std::memcmp (static_cast<const char*> (container.getData()) + i, magic, 4) == 0)
            {
                offset = i;
                size = 9 + juce::ByteOrder::littleEndianInt (static_cast<const char*> (container.getData()) + i + 4);
                break;
            }
        }
    }

    /** The state document the plug-in wrote, or null when none was found. */
    std::unique_ptr<juce::XmlElement> document() const
    {
        if (size == 0 || offset + size > container.getSize())
            return nullptr;

        return juce::AudioProcessor::getXmlFromBinary (static_cast<const char*> (container.getData()) + offset, (int) size);
    }

    /** The host's saved state with the plug-in's chunk changed in place (same
        size), so that the host and the wrapper hand the changed bytes on as
        they are. */
    juce::MemoryBlock withChunkChangedBy (const std::function<void (char*, size_t)>& change) const
    {
        auto changed = container;
        change (static_cast<char*> (changed.getData()) + offset, size);

        if (! isVst3)
            return changed;

        auto copy = std::make_unique<juce::XmlElement> (*xml);
        auto* component = copy->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (changed.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*copy, result);
        return result;
    }

    size_t chunkSize() const { return size; }

private:
    bool isVst3;
    juce::MemoryBlock saved;
    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock container;
    size_t offset = 0, size = 0;
};

class HostState : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    PluginHost host;

    /** A session: load, set every parameter away from its default (the two
        section locks on), play a little and wait, so that the values and the
        preset name settle. */
    std::unique_ptr<juce::AudioPluginInstance> loadEdited (float offset)
    {
        auto instance = host.load (GetParam());
        if (instance == nullptr)
            return nullptr;

        const auto params = ownParameters (*instance);
        for (int i = 0; i < params.size(); ++i)
            params[i]->setValueNotifyingHost (std::fmod (offset + 0.37f * (float) i, 1.0f));

        params[44]->setValueNotifyingHost (1.0f);
        params[46]->setValueNotifyingHost (1.0f);
        settle (*instance);
        // The preset name gains its "*" 300 ms after the last edit; a state
        // saved before that would differ from one saved after.
        const auto marked = [&]
        {
            juce::MemoryBlock chunk;
            instance->getStateInformation (chunk);
            const auto document = SavedState (GetParam(), chunk).document();
            return document != nullptr && document->getStringAttribute ("presetName").endsWith ("*");
        };
        EXPECT_TRUE (kvtest::pumpUntil (marked));
        return instance;
    }

    static void settle (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (44100.0, 256);
        play (instance, 2, 256, [] (int64_t) { return std::pair { 0.0f, 0.0f }; });
        instance.releaseResources();
        // Lets the VST3 wrapper deliver what it sends through the message loop.
        kvtest::pumpMessages (50);
    }

    SavedState save (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock chunk;
        instance.getStateInformation (chunk);
        return { GetParam(), chunk };
    }
};
} // namespace

TEST_P (HostState, SavedStateGivesAFreshInstanceTheIdenticalDocument)
{
    auto session = loadEdited (0.1f);
    ASSERT_NE (session, nullptr);

    const auto saved = save (*session);
    const auto document = saved.document();
    ASSERT_NE (document, nullptr) << "no state document in the host's chunk";
    EXPECT_EQ (document->getTagName(), "KVVOREL3FREE");
    EXPECT_EQ (document->getNumAttributes(), 55);

    auto fresh = host.load (GetParam());
    ASSERT_NE (fresh, nullptr);
    juce::MemoryBlock chunk;
    session->getStateInformation (chunk);
    fresh->setStateInformation (chunk.getData(), (int) chunk.getSize());
    settle (*fresh);

    const auto restored = save (*fresh).document();
    ASSERT_NE (restored, nullptr);
    // Locks included: the first restore after loading ignores them.
    EXPECT_EQ (restored->toString(), document->toString());
}

// The broken chunks come from another session, so that any part of one that
// got through would show as a changed value.
TEST_P (HostState, BrokenChunkInsideAValidHostStateChangesNothing)
{
    auto other = loadEdited (0.6f);
    ASSERT_NE (other, nullptr);
    const auto otherState = save (*other);
    ASSERT_NE (otherState.document(), nullptr);

    auto instance = loadEdited (0.2f);
    ASSERT_NE (instance, nullptr);
    const auto before = save (*instance).document();
    ASSERT_NE (before, nullptr);

    struct Case
    {
        const char* name;
        std::function<void (char*, size_t)> change;
    };

    const Case cases[] = {
        { "random bytes",
          [] (char* c, size_t n) { juce::Random r (7); for (size_t i = 0; i < n; ++i) c[i] = (char) r.nextInt (256); } },
        { "another tag",
          [] (char* c, size_t n)
          {
              const std::string_view tag ("KVVOREL3FREE");
              auto* t = std::search (c, c + n, tag.begin(), tag.end());
              std::memcpy (t, "SOMETHINGELS", tag.size());
          } },
        { "text ends early", [] (char* c, size_t n) { std::fill (c + n / 2, c + n, 0); } },
        { "length beyond the chunk", [] (char* c, size_t n) { const auto l = (juce::uint32) n + 100; std::memcpy (c + 4, &l, 4); } },
        { "all zero", [] (char* c, size_t n) { std::fill (c, c + n, 0); } },
        { "malformed UTF-8", [] (char* c, size_t n) { std::fill (c + n / 2, c + n / 2 + 3, (char) 0xff); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto broken = otherState.withChunkChangedBy (c.change);
        instance->setStateInformation (broken.getData(), (int) broken.getSize());
        settle (*instance);

        const auto after = save (*instance).document();
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->toString(), before->toString());
    }

    // The same path with the chunk left whole does reach the plug-in.
    const auto whole = otherState.withChunkChangedBy ([] (char*, size_t) {});
    instance->setStateInformation (whole.getData(), (int) whole.getSize());
    settle (*instance);
    const auto after = save (*instance).document();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->toString(), otherState.document()->toString());
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostState, bothModules(), moduleName);
