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
juce::PropertiesFile::Options settingsOptions()
{
    // The same place the plug-in keeps its settings.
    juce::PropertiesFile::Options options;
    options.applicationName = "KV-Vorel3_free";
    options.filenameSuffix = "ini";
    options.folderName = "KV-Sonics";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}
} // namespace

bool runUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }

    return true;
}

void runUntilIdle()
{
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    while (juce::dispatchNextMessageOnSystemQueue (true) && juce::Time::getMillisecondCounter() < end)
    {
    }
}

void runFor (int milliseconds)
{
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

juce::File saveScreenshot (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (KV_SCREENSHOT_DIR).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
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
    return settingsOptions().getDefaultFile();
}

juce::String readSetting (const juce::String& key)
{
    juce::PropertiesFile file (settingsOptions());
    return file.getValue (key);
}

void writeSetting (const juce::String& key, const juce::String& value)
{
    juce::PropertiesFile file (settingsOptions());
    file.setValue (key, value);
    file.saveIfNeeded();
}
} // namespace kvwin
