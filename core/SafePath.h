#pragma once

#include <juce_core/juce_core.h>

/** Text that becomes a path (the preset folder, the current preset, the last
    save folder) comes from settings files and pasted states, which may hold
    anything. Only text that is strict UTF-8, absolute and of a sane length
    names a file; anything else counts as no path, in every place that reads
    one.

    On Windows a path must be a plain local one ("C:\..."): a path from a
    host project or pasted text must never make the plug-in touch the network
    or a device. Only the preset folder, which the user picked, may be a
    share ("\\server\share\...").
*/
struct SafePath
{
    /** Longer text is no path: no file system takes paths this long. */
    static constexpr size_t maxBytes = 4096;

    /** The file the text names, or an empty File when it names none. */
    static juce::File toFile (const juce::String& text);

    /** True when toFile gives a file for this text. */
    static bool isUsable (const juce::String& text);

    /** As toFile, but a network share is allowed too: for the preset folder. */
    static juce::File toPresetFolder (const juce::String& text);

    /** The Windows rule, on every platform: a drive letter with its root
        ("C:\", "C:/") or, with `allowShares`, a UNC share; never a
        drive-relative ("C:foo") or root-relative ("\foo") path, a device
        path ("\\.\", "\\?\"), a stream ("a.zip:s"), a control character or
        a reserved device name ("CON", "nul.zip", "COM1"). */
    static bool isPlainWindowsPath (const juce::String& text, bool allowShares);
};
