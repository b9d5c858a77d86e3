#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace kvwin
{
/** Runs the message loop until `condition` holds or `timeoutMs` passes;
    returns whether it held. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

/** Runs the message loop until nothing is waiting (bounded to a few seconds). */
void runUntilIdle();

/** Runs the message loop for about `milliseconds`. */
void runFor (int milliseconds);

/** Distinct colours in an image: a drawn editor shows many, a blank one a few. */
int countColours (const juce::Image& image);

/** Pixels of exactly `colour` in an image. */
int countPixels (const juce::Image& image, juce::Colour colour);

/** Saves an image as <build tree>/screenshots/<name>.png and returns the file. */
juce::File saveScreenshot (const juce::Image& image, const juce::String& name);

/** The plug-in's settings file inside this test's HOME, once the plug-in
    has written it (an instance saves it when it goes); none before. */
juce::File getSettingsFile();
void deleteSettingsFile();

/** Reads one key of the plug-in's settings file as written on disk. */
juce::String readSetting (const juce::String& key);

/** Changes one key in the plug-in's existing settings file, as an earlier
    session would have left it; false when there is no file to change. */
bool writeSetting (const juce::String& key, const juce::String& value);

} // namespace kvwin
