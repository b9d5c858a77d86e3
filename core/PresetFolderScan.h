#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <vector>

/** The folders and preset files below a preset folder, as the preset menu
    lists them. Symbolic links are followed, but every folder is entered by
    its real path once at most, so a link back up the tree (even when the
    preset folder itself is reached through a link) adds nothing. The scan is
    bounded in depth and in size: past a bound it stops and keeps what it has
    found, so that a huge or strange folder never holds up the editor.
*/
class PresetFolderScan
{
public:
    /** Folders deeper than this below the preset folder are not entered. */
    static constexpr int maxDepth = 8;
    /** At most this many sub-folders are listed. */
    static constexpr int maxFolders = 500;
    /** At most this many directory entries (files and folders) are read in all. */
    static constexpr int maxEntries = 10000;

    struct Limits
    {
        int depth = maxDepth;
        int folders = maxFolders;
        int entries = maxEntries;
    };

    struct Preset
    {
        juce::File file;
        bool hidden = false;
    };

    struct Folder
    {
        juce::File folder; // as reached from the preset folder, links unresolved
        std::vector<Preset> presets;
    };

    struct Result
    {
        Folder root;
        std::deque<Folder> subFolders; // breadth first, hidden folders skipped
        bool complete = true;           // false when a bound cut the scan short
    };

    /** Regular files (links followed) matching `wildcard` count as presets;
        pipes, devices and links that lead nowhere are left out, and so is
        every name that is not well-formed text (strict UTF-8, or UTF-16
        without unpaired surrogates on Windows). A root that is no folder
        gives an empty result. */
    static Result scan (const juce::File& root, const juce::String& wildcard);
    static Result scan (const juce::File& root, const juce::String& wildcard, Limits limits);

    /** The path with every link and "." or ".." resolved; empty when the
        file system cannot resolve it (it is missing, or not reachable) or
        when it is not well-formed text. */
    static juce::String realPathOf (const juce::File& file);

    /** True when the UTF-16 text holds no NUL and no unpaired surrogate. */
    static bool isWellFormedUtf16 (const char16_t* text, size_t length) noexcept;
};
