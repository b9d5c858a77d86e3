/*
 * Checks the preset archive helpers from the outside. `write` stores an XML state as a single
 * deflated zip entry under a chosen name, and `readFirstEntry` returns the text of the first entry
 * whatever it is called. The tests check the round trip, that no extra files are left behind, that
 * a failed write leaves an earlier archive byte for byte as it was, and how the `MissingFolder`
 * option behaves. They also check which broken inputs read as no entry and which read as empty
 * text. The last test parses the zip's first local header by hand to check the compression level.
 */
#include <gtest/gtest.h>

#include "core/PresetArchive.h"
#include "support/TempFolder.h"

namespace
{
// Built fresh on every call, so a test can change its own copy and still compare against an
// untouched one.
juce::XmlElement sampleState()
{
    juce::XmlElement state ("KVVOREL3FREE");
    state.setAttribute ("presetName", "Bass");
    // The value is set as text, so the round trip must return this exact string rather than a
    // reformatted number.
    state.setAttribute ("filt_dw", "0.25000000000000000000");
    return state;
}

/** Writes an archive with the given entries (name, bytes) the way another tool might. */
void writeZip (const juce::File& zipFile, const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries)
{
    // The builder is handed a new stream per entry and writes them in the order given, which lets
    // tests choose which entry comes first.
    juce::ZipFile::Builder builder;
    for (const auto& [name, bytes] : entries)
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 6, name, juce::Time::getCurrentTime());

    juce::FileOutputStream out (zipFile);
    ASSERT_TRUE (out.openedOk());
    // An ASSERT in this void helper only returns from the helper, so a failed write does not by
    // itself stop the calling test.
    ASSERT_TRUE (builder.writeToStream (out, nullptr));
}

// The byte count from getNumBytesAsUTF8 excludes the terminating zero, so the block holds only the
// text's own bytes.
juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

constexpr auto create = PresetArchive::MissingFolder::create;
} // namespace

TEST (PresetArchive, WritesOneUtf8XmlEntryUnderTheGivenNameAndReadsItBack)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("Bass.zip");

    // The entry name differs from the archive's file name, so the check below shows the name
    // argument is what gets stored.
    ASSERT_TRUE (PresetArchive::write (sampleState(), zipFile, "Bass.kvpreset", create).wasOk());

    juce::ZipFile archive (zipFile);
    ASSERT_EQ (archive.getNumEntries(), 1);
    EXPECT_EQ (archive.getEntry (0)->filename, "Bass.kvpreset");

    const auto text = PresetArchive::readFirstEntry (zipFile);
    ASSERT_TRUE (text.has_value());
    EXPECT_TRUE (text->startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text->contains ("<!DOCTYPE"));

    const auto element = juce::parseXML (*text);
    ASSERT_NE (element, nullptr);
    const auto expected = sampleState();
    // Passing false means attribute order is also compared, so the attributes must come back in
    // the order they were set.
    EXPECT_TRUE (element->isEquivalentTo (&expected, false));

    // Nothing but the archive is left in the folder.
    EXPECT_EQ (folder.listNames(), juce::StringArray ("Bass.zip"));
}

TEST (PresetArchive, ReadsTheFirstEntryWhateverItsName)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("Pad.zip");
    // The first entry has neither the preset extension nor the preset's name, so the read cannot
    // be choosing by name; the second entry must be ignored.
    writeZip (zipFile, { { "something else.xml", bytesOf ("<KVVOREL3FREE presetName=\"Pad\"/>") },
                         { "second.kvpreset", bytesOf ("<KVVOREL3FREE presetName=\"Second\"/>") } });

    const auto text = PresetArchive::readFirstEntry (zipFile);
    ASSERT_TRUE (text.has_value());
    // The stored bytes come back unchanged, with no XML declaration added on reading.
    EXPECT_EQ (*text, "<KVVOREL3FREE presetName=\"Pad\"/>");
}

TEST (PresetArchive, RewritingReplacesTheWholeArchive)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("Lead.zip");
    // About 40000 bytes of text that is not an archive; the write must replace this rather than
    // append to it or update it in place.
    zipFile.replaceWithText (juce::String::repeatedString ("old ", 10000));

    auto state = sampleState();
    state.setAttribute ("presetName", "Lead");
    ASSERT_TRUE (PresetArchive::write (state, zipFile, "Lead.kvpreset", create).wasOk());

    juce::ZipFile archive (zipFile);
    ASSERT_EQ (archive.getNumEntries(), 1);
    EXPECT_TRUE (PresetArchive::readFirstEntry (zipFile)->contains ("presetName=\"Lead\""));
    EXPECT_EQ (folder.listNames(), juce::StringArray ("Lead.zip"));
}

TEST (PresetArchive, AFailedWriteKeepsTheEarlierFileAndLeavesNothingBehind)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("Lead.zip");
    ASSERT_TRUE (PresetArchive::write (sampleState(), zipFile, "Lead.kvpreset", create).wasOk());
    // The good archive's bytes are kept so the end of the test can show that neither failed write
    // touched it.
    juce::MemoryBlock before;
    zipFile.loadFileAsData (before);

    // A directory in the way of the move makes the last step fail, for any user.
    const auto blocked = folder.get().getChildFile ("Blocked.zip");
    // Creates Blocked.zip as a folder that is not empty, so nothing can be moved onto that name.
    folder.addFile ("Blocked.zip/inside", "x");

    const auto result = PresetArchive::write (sampleState(), blocked, "Blocked.kvpreset", create);
    EXPECT_TRUE (result.failed());
    // The error text names the target path, which lets a caller show where the write failed.
    EXPECT_TRUE (result.getErrorMessage().contains (blocked.getFullPathName()));
    EXPECT_TRUE (blocked.isDirectory());

    // A folder that is a file cannot hold the archive at all.
    const auto insideFile = folder.get().getChildFile ("Lead.zip/Other.zip");
    EXPECT_TRUE (PresetArchive::write (sampleState(), insideFile, "Other.kvpreset", create).failed());

    juce::MemoryBlock after;
    zipFile.loadFileAsData (after);
    // Both failures have happened by now, and Lead.zip is unchanged.
    EXPECT_EQ (before, after);
    // Only these two names remain, so neither failed attempt left a temporary file behind.
    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "Blocked.zip", "Lead.zip" }));
}

TEST (PresetArchive, MissingFoldersAreMadeOnlyWhenAsked)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("a/b/Lead.zip");

    // With `fail`, a missing a/b is an error and not even a/ gets created, as the empty listing
    // below shows.
    const auto refused = PresetArchive::write (sampleState(), zipFile, "Lead.kvpreset", PresetArchive::MissingFolder::fail);
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains (zipFile.getFullPathName()));
    EXPECT_EQ (folder.listNames(), juce::StringArray());

    EXPECT_TRUE (PresetArchive::write (sampleState(), zipFile, "Lead.kvpreset", create).wasOk());
    // The folders exist after the previous write, so `fail` now succeeds; it only refuses folders
    // that are missing.
    EXPECT_TRUE (PresetArchive::write (sampleState(), zipFile, "Lead.kvpreset", PresetArchive::MissingFolder::fail).wasOk());
    EXPECT_TRUE (PresetArchive::readFirstEntry (zipFile).has_value());
}

// Two outcomes are kept apart: no value when no first entry can be found, and an empty string when
// an entry exists but its bytes are rejected.
TEST (PresetArchive, FilesThatHoldNoEntryReadAsNothingAndUnreadableEntriesAsEmptyText)
{
    kvtest::TempFolder folder;

    const auto missing = folder.get().getChildFile ("missing.zip");
    const auto notZip = folder.addFile ("text.zip", "this is not an archive");
    const auto emptyFile = folder.addFile ("empty-file.zip", "");
    const auto emptyArchive = folder.get().getChildFile ("empty.zip");
    writeZip (emptyArchive, {});

    // The byte 0xc3 begins a two-byte UTF-8 sequence, and the quote after it is not a continuation
    // byte.
    const char invalidUtf8[] = { '<', 'a', ' ', 'b', '=', '"', (char) 0xc3, '"', '/', '>' };
    const auto badText = folder.get().getChildFile ("bad-utf8.zip");
    writeZip (badText, { { "bad.kvpreset", juce::MemoryBlock (invalidUtf8, sizeof (invalidUtf8)) } });

    const auto withZeroByte = folder.get().getChildFile ("zero.zip");
    // Nine bytes with a zero byte at index 4; the literal's own terminator is left out.
    writeZip (withZeroByte, { { "zero.kvpreset", juce::MemoryBlock ("<a/>\0<b/>", 9) } });

    const auto huge = folder.get().getChildFile ("huge.zip");
    // The 20 bytes of tag and quotes around the zeros make this entry 20 bytes longer than
    // maxEntrySize.
    writeZip (huge, { { "huge.kvpreset", bytesOf ("<KVVOREL3FREE a=\"" + juce::String::repeatedString ("0", (int) PresetArchive::maxEntrySize) + "\"/>") } });

    const struct
    {
        const char* name;
        juce::File file;
        bool hasEntry;
    } cases[] = {
        { "missing file", missing, false },
        { "a folder", folder.get(), false },
        { "not an archive", notZip, false },
        { "empty file", emptyFile, false },
        { "archive without entries", emptyArchive, false },
        { "entry not UTF-8", badText, true },
        { "entry with a zero byte", withZeroByte, true },
        { "entry too large", huge, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto text = PresetArchive::readFirstEntry (c.file);
        // ASSERT stops the loop at the first case where the presence of an entry is wrong, and
        // SCOPED_TRACE names that case.
        ASSERT_EQ (text.has_value(), c.hasEntry);
        if (text.has_value())
        {
            EXPECT_TRUE (text->isEmpty());
        }
    }
}

namespace
{
/** A state document the size of a real one: every parameter with a long decimal value. */
juce::XmlElement fullSizeState()
{
    auto state = sampleState();
    // A fixed seed gives the same document on every run, so the level 1 versus level 9 check below
    // cannot vary between runs.
    juce::Random random (7);
    for (int i = 0; i < 60; ++i)
        state.setAttribute ("param_" + juce::String (i), juce::String (random.nextDouble(), 20));
    return state;
}

/** `bytes` as JUCE's zip builder stores an entry at `level`: a raw deflate stream. */
juce::MemoryBlock rawDeflate (const juce::MemoryBlock& bytes, int level)
{
    juce::MemoryOutputStream out;
    {
        // Raw window bits mean no zlib or gzip header, so the output is comparable with a zip
        // entry's data; the inner scope lets the compressor finish its stream before `out` is
        // read.
        juce::GZIPCompressorOutputStream deflate (out, level, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflate.write (bytes.getData(), bytes.getSize());
    }
    return out.getMemoryBlock();
}
} // namespace

TEST (PresetArchive, EntryIsDeflatedAtLevelOne)
{
    kvtest::TempFolder folder;
    const auto zipFile = folder.get().getChildFile ("Keys.zip");
    ASSERT_TRUE (PresetArchive::write (fullSizeState(), zipFile, "Keys.kvpreset", PresetArchive::MissingFolder::create).wasOk());

    juce::MemoryBlock zip;
    ASSERT_TRUE (zipFile.loadFileAsData (zip));
    // A local file header is 30 bytes before its variable-length name and extra fields.
    ASSERT_GT (zip.getSize(), 30u);

    // The first local file header: method at byte 8, compressed size at 18, name and extra lengths at 26 and 28.
    const auto* bytes = static_cast<const juce::uint8*> (zip.getData());
    ASSERT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x04034b50u);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (bytes + 8), 8); // deflate, not stored
    const auto compressedSize = (size_t) juce::ByteOrder::littleEndianInt (bytes + 18);
    // For example, with the 13-byte name Keys.kvpreset and an empty extra field, the data starts
    // at 30 + 13 = 43.
    const auto dataStart = (size_t) 30 + juce::ByteOrder::littleEndianShort (bytes + 26) + juce::ByteOrder::littleEndianShort (bytes + 28);
    // Keeps the copy below within the loaded bytes if a header field is wrong.
    ASSERT_LE (dataStart + compressedSize, zip.getSize());
    const juce::MemoryBlock stored (bytes + dataStart, compressedSize);

    const auto text = PresetArchive::readFirstEntry (zipFile);
    ASSERT_TRUE (text.has_value());
    // Re-encodes the text read back into UTF-8 bytes, which is the input the compressor had when
    // the archive was written.
    const juce::MemoryBlock entry (text->toRawUTF8(), text->getNumBytesAsUTF8());

    // Levels 1 and 9 give different streams for a document of this size, so only level 1 matches.
    ASSERT_NE (rawDeflate (entry, 1), rawDeflate (entry, 9));
    // Matching relies on this compressor producing the same bytes as the builder did at level 1.
    EXPECT_EQ (stored, rawDeflate (entry, 1));
}
