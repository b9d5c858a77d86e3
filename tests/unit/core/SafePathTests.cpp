#include <gtest/gtest.h>

#include "core/SafePath.h"

namespace
{
struct WindowsPathCase
{
    const char* text;
    bool local;       // a path from a project or pasted text
    bool presetFolder; // a folder the user picked
};

// Network and device forms reach other machines or open devices on a plain
// read; only a folder the user chose may be a share.
const WindowsPathCase windowsPaths[] = {
    { "C:\\Users\\me\\Presets\\Bass.zip", true, true },
    { "d:/Presets/Bass.zip", true, true },
    { "C:\\", true, true },
    { "C:foo\\Bass.zip", false, false },              // drive-relative
    { "C:", false, false },
    { "\\Presets\\Bass.zip", false, false },          // root-relative
    { "/Presets/Bass.zip", false, false },
    { "Presets\\Bass.zip", false, false },
    { "\\\\.\\C:\\Bass.zip", false, false },          // device paths
    { "\\\\?\\C:\\Bass.zip", false, false },
    { "//./pipe/kv", false, false },
    { "\\\\?\\UNC\\server\\share\\Bass.zip", false, false },
    { "C:\\Presets\\Bass.zip:stream", false, false }, // alternate data stream
    { "C:\\Presets\\Bass.zip::$DATA", false, false },
    { "C:\\Presets\\CON", false, false },             // reserved device names
    { "C:\\Presets\\nul.zip", false, false },
    { "C:\\COM1\\Bass.zip", false, false },
    { "C:\\Presets\\lpt9 .zip", false, false },
    { "C:\\Presets\\CONSOLE.zip", true, true },
    { "C:\\Presets\\COM10.zip", true, true },
    { "C:\\Pre\tsets\\Bass.zip", false, false },      // control character
    { "\\\\server\\share\\Presets", false, true },    // UNC share
    { "//server/share/Presets", false, true },
    { "\\\\server\\share", false, true },
    { "\\\\server", false, false },
    { "\\\\server\\", false, false },
    { "\\\\\\share", false, false },
    { "\\\\server\\share\\a:b", false, false },
    { "\\\\server\\share\\AUX", false, false },
};
} // namespace

TEST (SafePath, WindowsPathsMustBeLocalAndPlainAndOnlyThePresetFolderMayBeAShare)
{
    for (const auto& c : windowsPaths)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (SafePath::isPlainWindowsPath (c.text, false), c.local);
        EXPECT_EQ (SafePath::isPlainWindowsPath (c.text, true), c.presetFolder);
    }
}
