#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The padlock toggle shared by the input and output panels: an open padlock
    while the section is unlocked, a closed one while it is locked. */
struct KvVorel3_LockButton
{
    static constexpr const char* tooltip =
        "Lock  :  toggles the lock state,  if lock is active, param values of this section will not affected by preset changes";

    /** Builds the button and, when both embedded drawings parse, fills `images`
        (0 open, 1 closed) and installs them. Without images the button still
        toggles and drives its parameter. */
    static std::unique_ptr<juce::DrawableButton> create (std::array<std::unique_ptr<juce::Drawable>, 2>& images);
};
