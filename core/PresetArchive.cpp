#include "core/PresetArchive.h"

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

    // Hidden and not a ".zip", so a preset list never shows it.
    const auto temp = folder.getNonexistentChildFile ("." + zipFile.getFileNameWithoutExtension() + "-saving", ".tmp", false);

    {
        juce::FileOutputStream out (temp, 16384);

        if (out.openedOk())
        {
            out.write (archive.getData(), archive.getDataSize());
            out.flush();
        }
    }

    // JUCE's file stream does not notice a short write (a full disk), so the
    // file must read back whole before it may replace anything.
    const bool complete = temp.getSize() == (juce::int64) archive.getDataSize()
                          && readFirstEntry (temp) == juce::String::createStringFromData (xml.getData(), (int) xml.getDataSize());

    if (complete && temp.replaceFileIn (zipFile))
        return juce::Result::ok();

    temp.deleteFile();
    return failure;
}

std::optional<juce::String> PresetArchive::readFirstEntry (const juce::File& zipFile)
{
    // JUCE's zip reader loads the whole tail of the file from the central
    // directory on; no preset comes anywhere near this size.
    if (! zipFile.existsAsFile() || zipFile.getSize() > maxArchiveSize)
        return std::nullopt;

    auto input = std::make_unique<juce::FileInputStream> (zipFile);
    if (! input->openedOk())
        return std::nullopt;

    juce::ZipFile archive (input.release(), true);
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
    juce::MemoryBlock bytes;
    char buffer[16384];

    while (bytes.getSize() <= (size_t) maxEntrySize)
    {
        const auto wanted = (int) juce::jmin ((juce::int64) sizeof (buffer), maxEntrySize + 1 - (juce::int64) bytes.getSize());
        const auto n = stream->read (buffer, wanted);

        if (n <= 0)
            break;

        bytes.append (buffer, (size_t) n);
    }

    // Text the reader would refuse is no document either; the caller still
    // learns that the archive had an entry.
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    if (size == 0 || size > (size_t) maxEntrySize || ! StrictUtf8::isValid (data, size))
        return juce::String();

    return juce::String::fromUTF8 (data, (int) size);
}
