#pragma once

#include <juce_core/juce_core.h>

/** Shows a folder in the desktop's file browser. On Linux the desktop's
    opener ("xdg-open", found on PATH) gets the path as its one argument, with
    no shell in between, so nothing in a folder's name is ever run; it is
    started detached and never waited for. Windows keeps the shell's open verb.
*/
struct KvFolderOpener
{
    /** False when the opener could not be started. */
    static bool open (const juce::File& folder);
};
