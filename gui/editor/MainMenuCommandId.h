#pragma once

/** The commands of the main menu. A menu result that is none of these and not
    negative is a preset-menu ID (a preset's list position plus one). */
namespace MainMenuCommandId
{
enum : int
{
    save = 100000001,
    saveAs = 100000002,
    initialiseAllParameters = 100000003,
    // 100000004 and 100000005 are never offered and do nothing.
    setPresetFolder = 100000006,
    openPresetFolder = 100000007,
    visitWebsite = 100000008,
    openManual = 100000009,
    bugReport = 100000010,
    about = 100000013,
    resetWindowSize = 100000014,
    copyToClipboard = 100000015,
    pasteFromClipboard = 100000016,
    useOpenGL = 100000017
};
} // namespace MainMenuCommandId
