// Documents a stranger can hand the plug-in: a project's state chunk, pasted
// text, a downloaded preset and a damaged settings file. Each class of input
// here once crashed or froze the host; each must now return promptly and
// leave the state and every file as they were.
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "core/PresetArchive.h"
#include "gui/editor/KvMainMenuHandler.h"
#include "support/AllocationCounter.h"
#include "support/TempHome.h"

#include <chrono>
#include <functional>

namespace
{
using Clock = std::chrono::steady_clock;

// Far beyond what any of these inputs needs now; a hang never gets there.
constexpr auto promptly = std::chrono::seconds (5);

// Times the action on the steady clock and records a failure labelled with what if it ran for
// promptly or longer.
void expectPrompt (const char* what, const std::function<void()>& action)
{
    const auto start = Clock::now();
    action();
    EXPECT_LT (Clock::now() - start, promptly) << what;
}

// Opens depth elements before closing any, so the text is well formed but nests depth deep: nested
// (2) gives "<a><a></a></a>".
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

/** One class of hostile state document, made from a real document: the
    element's text (without header) goes in, the hostile text comes out. */
struct HostileDocument
{
    const char* name;
    // The header and the element come separately so that a case can put a DOCTYPE between them.
    std::function<std::string (const std::string& header, const std::string& element)> make;
};

std::string withContent (const std::string& element, const std::string& content)
{
    // The state element is written self-closing.
    const auto end = element.rfind ("/>");
    // Cuts at the last "/>" and closes the element by name, so an element written as <KVVOREL3FREE
    // a="1"/> with content "y" becomes <KVVOREL3FREE a="1">y</KVVOREL3FREE>.
    return element.substr (0, end) + ">" + content + "</KVVOREL3FREE>";
}

std::string replacing (std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced; when from is absent the text comes back as it was.
    const auto at = text.find (from);
    return at == std::string::npos ? text : text.replace (at, from.size(), to);
}

// Every case starts from the processor's own serialised state, so everything but the one hostile
// part is a document the loader would accept; the entity cases put their reference at the start of
// presetName's value.
const HostileDocument hostileDocuments[] = {
    { "overlong UTF-8 in an attribute",
      [] (const std::string& header, const std::string& element)
      { return header + replacing (element, "filt_dw=\"", "filt_dw=\"\xf0\x80\x81\x81"); } },
    { "entity whose value holds ; and &",
      [] (const std::string& header, const std::string& element)
      { return header + "<!DOCTYPE KVVOREL3FREE [<!ENTITY e \"xx;&\">]>" + replacing (element, "presetName=\"", "presetName=\"&e;"); } },
    { "self-referring entity",
      [] (const std::string& header, const std::string& element)
      { return header + "<!DOCTYPE KVVOREL3FREE [<!ENTITY e \"x&e;\">]>" + replacing (element, "presetName=\"", "presetName=\"&e;"); } },
    { "processing instruction then text in the element",
      [] (const std::string& header, const std::string& element) { return header + withContent (element, "<?x?>y"); } },
    { "50,000 nested elements",
      [] (const std::string& header, const std::string& element) { return header + withContent (element, nested (50000)); } },
};

struct HostileStateTest : public ::testing::TestWithParam<HostileDocument>
{
    // Built fresh for each test and each case, so no case sees another's state.
    Kvvorel3_freeAudioProcessor processor;

    HostileStateTest()
    {
        // A state of its own, so that "unchanged" is not the same as "all zero".
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            if (i < 44 || i > 49)
                processor.setParameterNormalised (i, (float) ((i * 7) % 10) / 10.0f);

        processor.setPresetName ("Mine");
        processor.setCurrentPresetPath ("/presets/Mine.zip");
    }

    std::string hostileText()
    {
        // Serialised at call time, so each test calls this before it takes its own before
        // snapshot, and both come from the same state.
        const auto element = processor.createStateXml()->toString (juce::XmlElement::TextFormat().withoutHeader()).toStdString();
        return GetParam().make ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", element);
    }

    void expectStateUnchanged (const juce::XmlElement& before)
    {
        const auto after = processor.createStateXml();
        // The second argument false makes the comparison require the attributes in the same order;
        // on failure the case name and the whole new state are printed.
        EXPECT_TRUE (after->isEquivalentTo (&before, false)) << GetParam().name << "\n" << after->toString();
    }
};
} // namespace

TEST_P (HostileStateTest, ThroughTheHostChunk)
{
    const auto text = hostileText();
    const auto before = processor.createStateXml();

    juce::MemoryOutputStream chunk;
    // writeInt writes a little-endian 32-bit value; the length that follows is the text's exact
    // byte count, and the trailing zero byte comes after it.
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) text.size());
    chunk.write (text.data(), text.size());
    chunk.writeByte (0);

    // Both the call and the later comparison run whatever the load does, so a case passes only if
    // it returns within the limit and leaves every parameter alone.
    expectPrompt (GetParam().name, [&] { processor.setStateInformation (chunk.getData(), (int) chunk.getDataSize()); });
    expectStateUnchanged (*before);
}

TEST_P (HostileStateTest, ThroughPastedText)
{
    const auto text = hostileText();
    const auto before = processor.createStateXml();

    // The clipboard hands over whatever bytes it holds.
    expectPrompt (GetParam().name, [&] { processor.setStateFromText (juce::String::fromUTF8 (text.data(), (int) text.size())); });
    expectStateUnchanged (*before);
}

TEST_P (HostileStateTest, ThroughAPresetFileStoredOrDeflated)
{
    const auto text = hostileText();
    kvtest::TempFolder folder;

    // Level 0 stores the entry and level 1 deflates it, so the same hostile text goes through both
    // ways of reading an entry.
    for (const int level : { 0, 1 })
    {
        const auto zipFile = folder.get().getChildFile ("Downloaded" + juce::String (level) + ".zip");
        {
            juce::ZipFile::Builder builder;
            // The final true makes the MemoryInputStream keep its own copy of the text.
            builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), level, "Downloaded.kvpreset", {});
            juce::FileOutputStream out (zipFile);
            ASSERT_TRUE (builder.writeToStream (out, nullptr));
        }

        juce::MemoryBlock archiveBefore;
        // The archive's bytes are kept so that the check at the end can show loading never wrote
        // to the downloaded file.
        zipFile.loadFileAsData (archiveBefore);
        const auto before = processor.createStateXml();

        // What loading a preset does with the archive.
        expectPrompt (GetParam().name, [&]
        {
            // When the archive yields no entry nothing is loaded, and the state must still equal
            // before.
            if (const auto entry = PresetArchive::readFirstEntry (zipFile))
                processor.setStateFromText (*entry);
        });

        expectStateUnchanged (*before);

        juce::MemoryBlock archiveAfter;
        zipFile.loadFileAsData (archiveAfter);
        EXPECT_EQ (archiveAfter, archiveBefore);
    }
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileStateTest, ::testing::ValuesIn (hostileDocuments),
                          [] (const auto& info)
                          {
                              juce::String name (info.param.name);
                              // gtest accepts only letters, digits and underscores in a name, so
                              // everything else is dropped: "50,000 nested elements" becomes
                              // "50000nestedelements".
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
                          });

//==============================================================================
namespace
{
// Least significant byte first: value 0x1234 with numBytes 2 writes 0x34, then 0x12.
void putLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xff));
}

/** A one-entry archive written byte by byte, with whatever sizes it claims. */
juce::MemoryBlock handMadeZip (int method, juce::uint32 claimedCompressed, juce::uint32 claimedUncompressed, const juce::MemoryBlock& data)
{
    // One local header followed by the data, a central directory with one record, then the end
    // record; both headers carry the same method and claimed sizes, with a zero CRC, so the claims
    // are the only thing that disagrees with the data.
    const juce::String name ("x.kvpreset");
    juce::MemoryOutputStream out;

    putLittleEndian (out, 0x04034b50, 4);
    putLittleEndian (out, 20, 2);
    putLittleEndian (out, 0, 2);
    putLittleEndian (out, (juce::uint32) method, 2);
    putLittleEndian (out, 0, 4); // time, date
    putLittleEndian (out, 0, 4); // crc
    putLittleEndian (out, claimedCompressed, 4);
    putLittleEndian (out, claimedUncompressed, 4);
    putLittleEndian (out, (juce::uint32) name.length(), 2);
    putLittleEndian (out, 0, 2);
    out << name;
    out.write (data.getData(), data.getSize());

    // The directory's offset and length are measured, not claimed, so the end record points at it
    // correctly.
    const auto directoryStart = (juce::uint32) out.getPosition();
    putLittleEndian (out, 0x02014b50, 4);
    putLittleEndian (out, 20, 2);
    putLittleEndian (out, 20, 2);
    putLittleEndian (out, 0, 2);
    putLittleEndian (out, (juce::uint32) method, 2);
    putLittleEndian (out, 0, 4);
    putLittleEndian (out, 0, 4);
    putLittleEndian (out, claimedCompressed, 4);
    putLittleEndian (out, claimedUncompressed, 4);
    putLittleEndian (out, (juce::uint32) name.length(), 2);
    putLittleEndian (out, 0, 2); // extra
    putLittleEndian (out, 0, 2); // comment
    putLittleEndian (out, 0, 2); // disk
    putLittleEndian (out, 0, 2); // internal attributes
    putLittleEndian (out, 0, 4); // external attributes
    // The single entry's local header starts at offset zero, where this function begins writing.
    putLittleEndian (out, 0, 4); // local header offset
    out << name;
    const auto directorySize = (juce::uint32) out.getPosition() - directoryStart;

    putLittleEndian (out, 0x06054b50, 4);
    // One 4-byte zero covers the two 2-byte disk numbers.
    putLittleEndian (out, 0, 4);
    // One entry on this disk and one in total.
    putLittleEndian (out, 1, 2);
    putLittleEndian (out, 1, 2);
    putLittleEndian (out, directorySize, 4);
    putLittleEndian (out, directoryStart, 4);
    putLittleEndian (out, 0, 2);

    return out.getMemoryBlock();
}

juce::MemoryBlock rawDeflate (const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream out;
    {
        // Level 9, raw deflate with no wrapper, which is what a method-8 entry holds.
        juce::GZIPCompressorOutputStream deflater (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflater.write (data.getData(), data.getSize());
    }
    return out.getMemoryBlock();
}
} // namespace

// The sizes in an archive are claims. Reading may neither allocate from them
// nor inflate past the limit, whatever they say.
TEST (HostilePresetArchive, ClaimedSizesNeitherAllocateNorInflatePastTheLimit)
{
    kvtest::TempFolder folder;

    // 15 is the length of "<KVVOREL3FREE/>" without its terminating zero.
    const juce::MemoryBlock smallDocument ("<KVVOREL3FREE/>", 15);
    // 16 << 20 is 16,777,216 zero bytes; the copy filled with 'a' is so repetitive that its
    // deflated form is small next to what it inflates to.
    const juce::MemoryBlock sixteenMegabytes (16 << 20, true);
    juce::MemoryBlock letters (sixteenMegabytes);
    letters.fillWith ('a');

    const struct
    {
        const char* name;
        juce::MemoryBlock zip;
    } cases[] = {
        { "stored entry claiming 4 GiB of compressed data", handMadeZip (0, 0xffffffff, 15, smallDocument) },
        { "deflated entry claiming 0 bytes that inflates to 16 MiB", handMadeZip (8, 0, 0, rawDeflate (letters)) },
        { "deflated entry claiming 15 bytes that inflates to 16 MiB", handMadeZip (8, 0, 15, rawDeflate (letters)) },
    };

    for (const auto& c : cases)
    {
        // The same file name is rewritten for each case, and replaceWithData overwrites the
        // previous case's archive.
        const auto zipFile = folder.get().getChildFile ("Downloaded.zip");
        ASSERT_TRUE (zipFile.replaceWithData (c.zip.getData(), c.zip.getSize()));

        std::optional<juce::String> text;
        std::size_t largest = 0;

        expectPrompt (c.name, [&]
        {
            // Created inside the timed action, so it counts only what readFirstEntry allocates,
            // and largest is read before it goes away.
            kvtest::AllocationCounter counter;
            text = PresetArchive::readFirstEntry (zipFile);
            largest = counter.getLargestSize();
        });

        // The archive has an entry, but its text is no document.
        ASSERT_TRUE (text.has_value()) << c.name;
        // Either nothing came back or the text stops at maxEntrySize characters, whichever size
        // the entry claimed.
        EXPECT_TRUE (text->isEmpty() || text->length() <= PresetArchive::maxEntrySize) << c.name;
        // No single allocation may exceed twice maxEntrySize, so neither 4 GiB nor 16 MiB can be
        // asked for.
        EXPECT_LE (largest, (std::size_t) (2 * PresetArchive::maxEntrySize)) << c.name;
    }
}

//==============================================================================
namespace
{
struct HostileSettingsFile
{
    const char* name;
    std::string bytes;
};

std::string settingsWith (const std::string& key, const std::string& value)
{
    // Key and value go in unescaped, so the hostile bytes reach the parser exactly as written.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"" + key + "\" val=\"" + value + "\"/>\n</PROPERTIES>\n";
}

std::string overlongRun (int count)
{
    // Repeats the same 4-byte sequence count times: overlongRun (10) is 40 bytes.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xf0\x80\x81\x81";
    return text;
}

// Some cases are whole files rather than settingsWith, because their damage lies outside one
// VALUE: the first ends inside an attribute.
const HostileSettingsFile hostileSettingsFiles[] = {
    { "raw bytes that are not UTF-8", "<PROPERTIES a=\"\xe1" },
    { "an entity the tokenizer copies with a negative size",
      "<!DOCTYPE PROPERTIES [<!ENTITY e \xd2\x94\x89\x8f>]><PROPERTIES><VALUE name=\"openglonoff\" val=\"&e;\"/></PROPERTIES>" },
    { "an overlong switch", settingsWith ("openglonoff", "\xf0\x80\x80\xb1") },
    { "an overlong preset folder", settingsWith ("presetLocation", "~/" + overlongRun (10)) },
    { "a preset folder with a broken sequence and //", settingsWith ("presetLocation", "/\xe2//x") },
    { "an entity loop", "<!DOCTYPE PROPERTIES [<!ENTITY e \"xx;&\">]><PROPERTIES><VALUE name=\"basecolor\" val=\"&e;\"/></PROPERTIES>" },
    { "a self-referring entity", "<!DOCTYPE PROPERTIES [<!ENTITY e \"x&e;\">]><PROPERTIES><VALUE name=\"basecolor\" val=\"&e;\"/></PROPERTIES>" },
    { "a processing instruction then text", "<PROPERTIES><?x?>y</PROPERTIES>" },
    { "50,000 nested elements", "<PROPERTIES>" + nested (50000) + "</PROPERTIES>" },
};

struct HostileSettingsTest : public ::testing::TestWithParam<HostileSettingsFile>
{
    kvtest::TempHome temp;
    // Derived from temp.home, so temp must stay declared before it: members are initialised in
    // declaration order.
    const juce::File settingsFile { temp.home.getChildFile (".config/KV-Sonics/KV-Vorel3_free.ini") };
};
} // namespace

TEST_P (HostileSettingsTest, LoadsAsDefaultsAndTheBrowserOpensPromptly)
{
    const auto& bytes = GetParam().bytes;
    settingsFile.getParentDirectory().createDirectory();
    // The folder is created first because replaceWithData writes only the file.
    ASSERT_TRUE (settingsFile.replaceWithData (bytes.data(), bytes.size()));

    PluginSettingState settings;
    expectPrompt (GetParam().name, [&] { settings.loadSettings(); });

    // After any of these files every setting reads as its default: OpenGL off, a 838 by 301 window
    // and base colour ff59bed2.
    EXPECT_FALSE (settings.openGlOn) << GetParam().name;
    EXPECT_EQ (settings.getWindowSize(), std::make_pair (838, 301));
    EXPECT_EQ (settings.getBaseColourString(), "ff59bed2");

    // Whatever the folder reads as, opening the preset browser on it returns.
    KvMainMenuHandler menus;
    // The browser is opened on whatever folder and current path the load produced; it must return
    // within the limit and list no presets.
    expectPrompt (GetParam().name, [&] { menus.createPresetMenu (settings.getPresetFolderPath(), settings.getCurrentPresetPath()); });
    EXPECT_EQ (menus.getNumPresets(), 0);

    // Reading never touches the file.
    juce::MemoryBlock after;
    settingsFile.loadFileAsData (after);
    // Compared byte for byte with what the test wrote.
    EXPECT_EQ (after, juce::MemoryBlock (bytes.data(), bytes.size())) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileSettingsTest, ::testing::ValuesIn (hostileSettingsFiles),
                          [] (const auto& info)
                          {
                              juce::String name (info.param.name);
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
                          });

// A damaged file is replaced by a whole, readable one when the instance saves,
// and what it writes is still JUCE's properties format.
TEST (HostileSettingsFileSave, ADamagedFileIsReplacedByAWholeOne)
{
    kvtest::TempHome temp;
    const auto settingsFile = temp.home.getChildFile (".config/KV-Sonics/KV-Vorel3_free.ini");
    settingsFile.getParentDirectory().createDirectory();
    // Only presetLocation is damaged; the other keys are absent and load as defaults.
    const auto damaged = settingsWith ("presetLocation", "/tmp/\xf0\x80\x81\x81/presets");
    ASSERT_TRUE (settingsFile.replaceWithData (damaged.data(), damaged.size()));

    {
        PluginSettingState settings;
        settings.loadSettings();
        settings.setBaseColourString ("ff112233");
        settings.saveSettings();
    }

    juce::PropertiesFile::Options options;
    // A plain JUCE PropertiesFile with default options must be able to read what the instance
    // saved.
    juce::PropertiesFile juceReader (settingsFile, options);
    EXPECT_EQ (juceReader.getValue ("basecolor"), "ff112233");
    EXPECT_EQ (juceReader.getValue ("window_width"), "838");
    // The damaged folder is not carried into the new file: the default folder is written in its
    // place.
    EXPECT_EQ (juceReader.getValue ("presetLocation"), PluginSettingState::getDefaultPresetFolder().getFullPathName());
}
