#include "core/SafePath.h"

#include "core/StrictUtf8.h"

#include <cstring>

bool SafePath::isUsable (const juce::String& text)
{
    // A juce::String ends at its first NUL, so none can hide inside.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    if (numBytes == 0 || numBytes > maxBytes || ! StrictUtf8::isValid (bytes, numBytes))
        return false;

   #if JUCE_WINDOWS
    return juce::File::isAbsolutePath (text);
   #else
    // JUCE also takes "~" and "~user" as absolute; a stranger's text gets no
    // user-database lookups.
    return bytes[0] == '/';
   #endif
}

juce::File SafePath::toFile (const juce::String& text)
{
    return isUsable (text) ? juce::File (text) : juce::File();
}
