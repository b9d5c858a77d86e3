/*
 * Helpers for the window tests: message-loop pumping that calls JUCE's single dispatch step
 * directly, pixel counting and screenshots for grabbed images, and access to the plug-in's
 * settings file. The runners poll a condition between dispatched messages and sleep briefly when
 * the queue is empty. This lets tests wait for window-manager and server round trips without a
 * modal loop. The settings helpers look for the file in two candidate places, the configuration
 * folder first, and read or change it through PropertiesFile.
 */
#include "WindowTestSupport.h"

#include <unordered_set>

namespace juce
{
// JUCE's own dispatch step; the public loop is compiled out with modal loops off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kvwin
{
namespace
{
/** Where the plug-in may keep its settings: the user's application-data
    folder, or (older builds) a folder in the home folder. */
juce::Array<juce::File> settingsCandidates()
{
    // XDG_CONFIG_HOME counts only when it is absolute; unset, empty or relative, the folder falls
    // back to ~/.config.
    auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (! juce::File::isAbsolutePath (configHome))
        configHome = juce::File ("~/.config").getFullPathName();

    return { juce::File (configHome).getChildFile ("KV-Sonics/KV-Vorel3_free.ini"),
             juce::File ("~/KV-Sonics/KV-Vorel3_free.ini") };
}

juce::PropertiesFile::Options optionsFor (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    // The file's name, extension and folder are split out to describe that same file, read and
    // written as XML.
    options.applicationName = file.getFileNameWithoutExtension();
    options.filenameSuffix = file.getFileExtension();
    options.folderName = file.getParentDirectory().getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline comes from JUCE's millisecond counter; the condition is checked once more at
    // the deadline, so a result brought by the last message still counts.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        // With nothing pending, the dispatch returns false at once, and a 2 ms sleep keeps the
        // loop from spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }

    return true;
}

void runUntilIdle()
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    // Stops at the first empty queue or after 5 seconds, whichever comes first, so a window that
    // keeps posting messages cannot hold it forever.
    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end)
    {
    }
}

void runFor (int milliseconds)
{
    // A condition that never holds runs the loop until the timeout.
    runUntil ([] { return false; }, milliseconds);
}

int countColours (const juce::Image& image)
{
    if (! image.isValid())
        return 0;

    std::unordered_set<juce::uint32> colours;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            colours.insert (pixels.getPixelColour (x, y).getARGB());

    return (int) colours.size();
}

int countPixels (const juce::Image& image, juce::Colour colour)
{
    if (! image.isValid())
        return 0;

    int count = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += pixels.getPixelColour (x, y).getARGB() == colour.getARGB() ? 1 : 0;

    return count;
}

juce::File saveScreenshot (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (KV_SCREENSHOT_DIR).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    // Any earlier screenshot of the same name is deleted first, so an invalid image leaves no file
    // and the returned path points to nothing.
    file.deleteFile();

    if (image.isValid())
    {
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (out.openedOk())
            png.writeImageToStream (image, out);
    }

    return file;
}

juce::File getSettingsFile()
{
    // The first candidate that exists wins, so the configuration-folder file is preferred over the
    // home-folder one.
    for (const auto& file : settingsCandidates())
        if (file.existsAsFile())
            return file;

    return {};
}

void deleteSettingsFile()
{
    for (const auto& file : settingsCandidates())
        file.deleteFile();
}

juce::String readSetting (const juce::String& key)
{
    const auto file = getSettingsFile();
    // No file yet gives an empty string, as does a key that is absent from the file.
    if (file == juce::File())
        return {};

    juce::PropertiesFile settings (file, optionsFor (file));
    return settings.getValue (key);
}

bool writeSetting (const juce::String& key, const juce::String& value)
{
    const auto file = getSettingsFile();
    if (file == juce::File())
        return false;

    juce::PropertiesFile settings (file, optionsFor (file));
    settings.setValue (key, value);
    // saveIfNeeded also returns true when the value was already as given and nothing needed
    // writing.
    return settings.saveIfNeeded();
}

} // namespace kvwin
