#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kvplatform
{
/** Runs the message loop until `done` holds or `seconds` pass; returns `done()`. */
inline bool pumpUntil (const std::function<bool()>& done, double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! done() && juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);

    return done();
}

inline void pumpFor (double seconds)
{
    pumpUntil ([] { return false; }, seconds);
}

/** The plug-in's per-user settings file, found the way JUCE finds it. */
inline juce::File settingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KV-Vorel3_free";
    options.filenameSuffix = "ini";
    options.folderName = "KV-Sonics";
    options.osxLibrarySubFolder = "Application Support";
    return options.getDefaultFile();
}

/** A value of a settings document, or empty text when the key is missing. */
inline juce::String settingValue (const juce::XmlElement& settings, const juce::String& key)
{
    for (auto* value : settings.getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");

    return {};
}
} // namespace kvplatform
