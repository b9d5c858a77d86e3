#pragma once

// <windows.h> for the few files that call Win32 directly, without its min and
// max macros, which break std::min, juce::jmin and friends.

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif
