#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reading and replacing the plug-in's own files (presets, settings) so that
    whatever sits on disk under their names cannot hang or break an instance:
    only regular files are read, never by an open that can block, and a file
    is replaced by rename only after its new content is known to be on disk.
*/
struct DiskFile
{
    /** The whole content of a regular file (links followed) of at most
        `maxBytes`; nothing for anything else: a pipe, a device, a folder, a
        larger file. The type and size are those of the handle that is read. */
    static std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, size_t maxBytes);

    /** True when anything is there, even a link that leads nowhere. */
    static bool isOccupied (const juce::File& file);

    enum class Outcome
    {
        replaced,
        notWritten, // nothing changed: the new content could not be written whole
        notReplaced // written whole, but the old file could not be replaced; it is kept
    };

    /** Writes the bytes to a short-named hidden file beside the target,
        checks them, and renames it over the target. A link is replaced at the
        file it leads to. On failure the old file stays and no temporary file
        is left behind. */
    static Outcome replaceWithData (const juce::File& target, const void* data, size_t numBytes);
};
