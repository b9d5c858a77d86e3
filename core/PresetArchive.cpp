#include "core/PresetArchive.h"

#include "core/DiskFile.h"
#include "core/StrictUtf8.h"

juce::Result PresetArchive::write (const juce::XmlElement& state, const juce::File& zipFile, const juce::String& entryName,
                                   MissingFolder missingFolder)
{
    juce::MemoryOutputStream xml;
    state.writeTo (xml, juce::XmlElement::TextFormat()); // UTF-8 header, no DTD

    const auto folder = zipFile.getParentDirectory();
    const auto failure = juce::Result::fail ("The preset could not be saved to\n" + zipFile.getFullPathName());

    if (missingFolder == MissingFolder::fail ? ! folder.isDirectory() : folder.createDirectory().failed())
        return failure;

    juce::MemoryOutputStream archive;
    {
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (xml.getMemoryBlock(), true), compressionLevel, entryName,
                          juce::Time::getCurrentTime());

        if (! builder.writeToStream (archive, nullptr))
            return failure;
    }

    // The bytes are checked on disk before they replace anything; a
    // failed replace keeps the old preset.
    switch (DiskFile::replaceWithData (zipFile, archive.getData(), archive.getDataSize()))
    {
        case DiskFile::Outcome::replaced:    return juce::Result::ok();
        case DiskFile::Outcome::notReplaced: return juce::Result::fail ("The saved preset could not replace\n" + zipFile.getFullPathName()
                                                                        + "\nThe earlier file is kept.");
        case DiskFile::Outcome::notWritten:  break;
    }

    return failure;
}

std::optional<juce::String> PresetArchive::readFirstEntry (const juce::File& zipFile)
{
    // Read whole: no preset comes anywhere near this size, and a pipe or a
    // device in its place is never waited on.
    auto bytes = DiskFile::readRegularFile (zipFile, (size_t) maxArchiveSize);
    if (! bytes.has_value())
        return std::nullopt;

    juce::ZipFile archive (new juce::MemoryInputStream (std::move (*bytes)), true);
    const auto* entry = archive.getEntry (0);

    if (entry == nullptr)
        return std::nullopt;

    if (entry->uncompressedSize > maxEntrySize)
        return juce::String();

    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (0));
    if (stream == nullptr)
        return juce::String();

    // The sizes in the archive are only claims: never allocate from them, and
    // stop one byte past the limit however much the entry inflates to.
    juce::MemoryBlock entryBytes;
    char buffer[16384];

    while (entryBytes.getSize() <= (size_t) maxEntrySize)
    {
        const auto wanted = (int) juce::jmin ((juce::int64) sizeof (buffer), maxEntrySize + 1 - (juce::int64) entryBytes.getSize());
        const auto n = stream->read (buffer, wanted);

        if (n <= 0)
            break;

        entryBytes.append (buffer, (size_t) n);
    }

    // Text the reader would refuse is no document either; the caller still
    // learns that the archive had an entry.
    const auto* data = static_cast<const char*> (entryBytes.getData());
    const auto size = entryBytes.getSize();

    if (size == 0 || size > (size_t) maxEntrySize || ! StrictUtf8::isValid (data, size))
        return juce::String();

    return juce::String::fromUTF8 (data, (int) size);
}
