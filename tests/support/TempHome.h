#pragma once

#include "support/TempFolder.h"

#include <cstdlib>
#include <stdlib.h>
#include <string>

namespace kvtest
{
/** Points HOME and the XDG folders at a fresh temporary folder while it
    lives, so the settings file and the preset folder start empty and no other
    test process shares them; the variables are restored afterwards. */
class TempHome
{
public:
    TempHome()
    {
        for (auto& v : saved)
        {
            const auto* old = std::getenv (v.name);
            v.wasSet = old != nullptr;
            v.value = old != nullptr ? old : "";
        }

        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        for (const auto& v : saved)
        {
            if (v.wasSet)
                setenv (v.name, v.value.c_str(), 1);
            else
                unsetenv (v.name);
        }
    }

private:
    // Declared first: the folder outlives the variables that point at it.
    TempFolder folder;

public:
    const juce::File home { folder.get() };

private:
    struct SavedVariable
    {
        const char* name;
        bool wasSet;
        std::string value;
    };

    SavedVariable saved[4] { { "HOME", false, {} }, { "XDG_CONFIG_HOME", false, {} },
                             { "XDG_DATA_HOME", false, {} }, { "XDG_CACHE_HOME", false, {} } };

    JUCE_DECLARE_NON_COPYABLE (TempHome)
};

/** A value of a settings file on disk, or "<no file>" / "<no key>". */
inline juce::String storedSettingsValue (const juce::File& settingsFile, const char* key)
{
    const auto xml = juce::parseXML (settingsFile);
    if (xml == nullptr)
        return "<no file>";

    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        if (e->getStringAttribute ("name") == key)
            return e->getStringAttribute ("val");

    return "<no key>";
}
} // namespace kvtest
