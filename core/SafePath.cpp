#include "core/SafePath.h"

#include "core/StrictUtf8.h"

#include <cstring>

namespace
{
enum class Kind
{
    local,
    presetFolder
};

bool isSeparator (juce::juce_wchar c) { return c == '\\' || c == '/'; }

// Windows opens these names as devices in any folder, whatever the extension.
bool isDeviceName (const juce::String& component)
{
    const auto base = component.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
        return true;

    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && juce::CharacterFunctions::isDigit (base[3]);
}

bool isUsableText (const juce::String& text, Kind kind)
{
    // A juce::String ends at its first NUL, so none can hide inside.
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = std::strlen (bytes);

    if (numBytes == 0 || numBytes > SafePath::maxBytes || ! StrictUtf8::isValid (bytes, numBytes))
        return false;

   #if JUCE_WINDOWS
    return SafePath::isPlainWindowsPath (text, kind == Kind::presetFolder);
   #else
    juce::ignoreUnused (kind);
    // JUCE also takes "~" and "~user" as absolute; a stranger's text gets no
    // user-database lookups.
    return bytes[0] == '/';
   #endif
}
} // namespace

bool SafePath::isPlainWindowsPath (const juce::String& text, bool allowShares)
{
    juce::String rest;

    if (text.length() >= 3 && juce::CharacterFunctions::isLetter (text[0]) && text[0] < 128 && text[1] == ':' && isSeparator (text[2]))
    {
        rest = text.substring (3);
    }
    else if (allowShares && isSeparator (text[0]) && isSeparator (text[1]))
    {
        // "\\server\share\...": the server and the share must both be there,
        // and "\\.\" or "\\?\" is a device path, not a server.
        rest = text.substring (2);
        const auto server = rest.upToFirstOccurrenceOf ("\\", false, false).upToFirstOccurrenceOf ("/", false, false);
        const auto afterServer = rest.substring (server.length());
        const auto share = afterServer.substring (1).upToFirstOccurrenceOf ("\\", false, false).upToFirstOccurrenceOf ("/", false, false);

        if (server.isEmpty() || server == "." || server == "?" || afterServer.isEmpty() || share.isEmpty())
            return false;
    }
    else
    {
        return false;
    }

    // A colon past the drive names a stream, or a drive in the middle of a path.
    for (auto p = rest.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == ':' || *p < 32)
            return false;

    juce::StringArray components;
    components.addTokens (rest, "\\/", {});

    for (const auto& component : components)
        if (isDeviceName (component))
            return false;

    return true;
}

bool SafePath::isUsable (const juce::String& text)
{
    return isUsableText (text, Kind::local);
}

juce::File SafePath::toFile (const juce::String& text)
{
    return isUsable (text) ? juce::File (text) : juce::File();
}

juce::File SafePath::toPresetFolder (const juce::String& text)
{
    return isUsableText (text, Kind::presetFolder) ? juce::File (text) : juce::File();
}
