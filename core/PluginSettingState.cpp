#include "core/PluginSettingState.h"

#include "core/SafePath.h"

#include <charconv>
#include <cstring>

namespace
{
const char* const presetLocationKey = "presetLocation";
const char* const openGlKey = "openglonoff";
const char* const windowWidthKey = "window_width";
const char* const windowHeightKey = "window_height";
const char* const baseColourKey = "basecolor";
const char* const defaultBaseColour = "ff59bed2";

// A hand-edited file may hold anything; a value that is not a whole number
// in the range of int reads as the key's default rather than as 0. Parsed
// here: JUCE's integer reader negates out of range on "-2147483648".
int readInt (const juce::PropertySet& settings, const char* key, int defaultValue)
{
    const auto text = settings.getValue (key).trim();
    const auto* begin = text.toRawUTF8();
    const auto* end = begin + std::strlen (begin);

    int value = 0;
    const auto [next, error] = std::from_chars (begin, end, value);

    return error == std::errc() && next == end && juce::String (value) == text ? value : defaultValue;
}

// A switch is on when the whole number at the start of its text is not 0,
// as JUCE's reader has it ("1", "2x"), without that reader's overflow.
bool readSwitch (const juce::PropertySet& settings, const char* key)
{
    const auto text = settings.getValue (key).trimStart();
    auto digits = text.startsWithChar ('-') ? text.substring (1) : text;
    digits = digits.initialSectionContainingOnly ("0123456789");

    return digits.containsAnyOf ("123456789");
}

// The palette parses the colour as ARGB hex text; other text would still
// parse, as some arbitrary and often fully transparent colour.
bool isHexColour (const juce::String& text)
{
    return text.isNotEmpty() && text.length() <= 8 && text.containsOnly ("0123456789abcdefABCDEF");
}
} // namespace

juce::File PluginSettingState::getDefaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("KV-Sonics/KV-Vorel3_free");
}

juce::PropertiesFile::Options PluginSettingState::settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KV-Vorel3_free";
    options.filenameSuffix = "ini";
    options.folderName = "KV-Sonics";
    options.osxLibrarySubFolder = "Application Support";

   #if JUCE_LINUX || JUCE_BSD
    // JUCE puts a Linux settings folder straight into the home folder; the
    // user's application-data folder there is $XDG_CONFIG_HOME, else ~/.config
    // (a relative XDG_CONFIG_HOME is to be ignored). An absolute folder name
    // replaces JUCE's home-folder base.
    auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (! juce::File::isAbsolutePath (configHome))
        configHome = juce::File ("~").getChildFile (".config").getFullPathName();

    options.folderName = juce::File (configHome).getChildFile ("KV-Sonics").getFullPathName();
   #endif

    return options;
}

juce::File PluginSettingState::getSettingsFile()
{
    return settingsFileOptions().getDefaultFile();
}

void PluginSettingState::loadSettings()
{
    // Without a file (or with one the reader refuses) every key reads as missing.
    appProperties.open (getSettingsFile(), { presetLocationKey, openGlKey, windowWidthKey, windowHeightKey, baseColourKey });

    presetFolderValue = appProperties.getValue (presetLocationKey, getDefaultPresetFolder().getFullPathName());
    openGlOn = readSwitch (appProperties, openGlKey);

    const int w = readInt (appProperties, windowWidthKey, defaultWindowWidth);
    const int h = readInt (appProperties, windowHeightKey, defaultWindowHeight);

    // A stored height only counts together with a different width.
    if (w != windowWidth)
    {
        windowWidth = w;
        windowHeight = h;
    }

    const auto colour = appProperties.getValue (baseColourKey, defaultBaseColour);
    baseColourValue = isHexColour (colour) ? colour : juce::String (defaultBaseColour);
}

void PluginSettingState::saveSettings()
{
    appProperties.setValue (presetLocationKey, presetFolderValue.getValue());
    appProperties.setValue (openGlKey, openGlOn);
    appProperties.setValue (windowWidthKey, windowWidth > 0 ? windowWidth : defaultWindowWidth);
    appProperties.setValue (windowHeightKey, windowWidth > 0 ? windowHeight : defaultWindowHeight);
    appProperties.setValue (baseColourKey, baseColourValue.getValue());

    // An unwritable file is simply not saved.
    appProperties.saveIfNeeded();
}

std::pair<int, int> PluginSettingState::getWindowSize() const
{
    if (windowWidth > 0)
        return { windowWidth, windowHeight };

    return { defaultWindowWidth, defaultWindowHeight };
}

void PluginSettingState::setWindowSize (int width, int height)
{
    if (width != windowWidth)
    {
        windowWidth = width;
        windowHeight = height;
    }
}

void PluginSettingState::markPresetModified()
{
    handOverPresetName();
    const auto name = getPresetName();

    if (! name.containsChar ('*'))
        setPresetName (name + "*");
}

void PluginSettingState::setPresetName (const juce::String& name)
{
    {
        const juce::SpinLock::ScopedLockType lock (presetLock);
        presetName = name;
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
        presetNameValue = name;
    else
        presetNamePending = true;
}

juce::String PluginSettingState::getPresetName() const
{
    const juce::SpinLock::ScopedLockType lock (presetLock);
    return presetName;
}

bool PluginSettingState::handOverPresetName()
{
    if (! presetNamePending.exchange (false))
        return false;

    presetNameValue = getPresetName();
    return true;
}

void PluginSettingState::setCurrentPresetPath (const juce::String& path)
{
    const juce::SpinLock::ScopedLockType lock (presetLock);
    currentPresetPath = path;
}

juce::String PluginSettingState::getCurrentPresetPath() const
{
    const juce::SpinLock::ScopedLockType lock (presetLock);
    return currentPresetPath;
}

void PluginSettingState::choosePresetFolder()
{
    const auto startFolder = SafePath::toPresetFolder (getPresetFolderPath()).getParentDirectory();

    auto onChosen = [this] (const juce::File& chosen)
    {
        if (chosen != juce::File())
            presetFolderValue = chosen.getFullPathName();
    };

    if (folderChooser)
    {
        folderChooser (startFolder, onChosen);
        return;
    }

    activeChooser = std::make_unique<juce::FileChooser> ("Select Preset Folder of KV-Vorel3_free", startFolder, juce::String());
    activeChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                [onChosen] (const juce::FileChooser& chooser) { onChosen (chooser.getResult()); });
}
