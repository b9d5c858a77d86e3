#pragma once

#include <juce_core/juce_core.h>

/** Text that becomes a path (the preset folder, the current preset, the last
    save folder) comes from settings files and pasted states, which may hold
    anything. Only text that is strict UTF-8, absolute and of a sane length
    names a file; anything else counts as no path, in every place that reads
    one.
*/
struct SafePath
{
    /** Longer text is no path: no file system takes paths this long. */
    static constexpr size_t maxBytes = 4096;

    /** The file the text names, or an empty File when it names none. */
    static juce::File toFile (const juce::String& text);

    /** True when toFile gives a file for this text. */
    static bool isUsable (const juce::String& text);
};
