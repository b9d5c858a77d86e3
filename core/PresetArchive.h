#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The preset file: a zip archive holding the state document as one UTF-8
    XML entry. Readers take the first entry whatever its name.
*/
class PresetArchive
{
public:
    /** What to do when the archive's folder does not exist. */
    enum class MissingFolder
    {
        create, // with any missing parents: the user chose this place
        fail    // a path remembered from earlier (or pasted) makes no folders
    };

    /** Writes `state` as the only entry `entryName` of the archive `zipFile`.
        The archive is built in a hidden file beside the target and renamed
        over it only when it reads back whole, so a failure leaves an earlier
        file as it was and no partial file behind. A link is written at the
        file it leads to. */
    static juce::Result write (const juce::XmlElement& state, const juce::File& zipFile, const juce::String& entryName,
                               MissingFolder missingFolder);

    /** The text of the archive's first entry. Nothing when the file cannot be
        read as an archive or holds no entry; empty text when the entry cannot
        be read, is larger than maxEntrySize or is not strict UTF-8 text.
        Only a regular file is read, and never by an open that can block. */
    static std::optional<juce::String> readFirstEntry (const juce::File& zipFile);

    /** A state document is a few kilobytes; an entry claiming more than this
        is not read. */
    static constexpr juce::int64 maxEntrySize = 1 << 20;

    /** Larger files are not opened as archives at all. */
    static constexpr juce::int64 maxArchiveSize = 4 << 20;

    static constexpr int compressionLevel = 1;
};
