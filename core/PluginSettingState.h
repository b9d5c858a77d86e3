#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/SettingsFile.h"

/** What an instance knows besides its parameters: preset name and paths, the
    editor's window size and base colour, the OpenGL switch, the state
    element's tag, and the per-user settings file shared by all instances.
*/
class PluginSettingState
{
public:
    PluginSettingState() = default;
    virtual ~PluginSettingState() = default;

    void loadSettings();
    void saveSettings();

    std::pair<int, int> getWindowSize() const;
    void setWindowSize (int width, int height);

    /** Message thread: the editor's view of the preset name. */
    void markPresetModified();
    juce::Value getPresetNameValue() { return juce::Value (presetNameValue); }

    /** Any thread: the name reaches the editor's value on the message thread. */
    void setPresetName (const juce::String& name);
    juce::String getPresetName() const;
    /** Message thread: shows a name set on another thread; false if there was none. */
    bool handOverPresetName();

    /** Any thread. */
    void setCurrentPresetPath (const juce::String& path);
    juce::String getCurrentPresetPath() const;
    void setLastSaveFolder (const juce::String& path) { lastSaveFolder = path; }
    juce::String getLastSaveFolder() const { return lastSaveFolder; }
    juce::String getPresetFolderPath() const { return presetFolderValue.toString(); }

    /** Lets the user pick the preset folder; cancelling changes nothing. */
    void choosePresetFolder();

    juce::String getBaseColourString() const { return baseColourValue.toString(); }
    void setBaseColourString (const juce::String& colour) { baseColourValue = colour; }

    /** The per-user settings file: "KV-Sonics/KV-Vorel3_free.ini" in the
        user's application-data folder ($XDG_CONFIG_HOME or ~/.config on Linux). */
    static juce::File getSettingsFile();

    /** The default preset folder: a path only, never created. */
    static juce::File getDefaultPresetFolder();

    /** Answers a folder request with the chosen folder, or an empty File when
        cancelled. Replaceable so that tests can stand in for the user. */
    using FolderChooser = std::function<void (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)>;
    FolderChooser folderChooser;

    SettingsFile appProperties;
    std::atomic<bool> playHeadHandedOver { false };
    bool openGlOn = false;
    juce::String lastSaveFolder;
    juce::Value presetFolderValue;
    int windowWidth = 838, windowHeight = 301;
    int defaultWindowWidth = 838, defaultWindowHeight = 301;
    juce::Value baseColourValue { juce::var ("ff59bed2") };
    juce::String stateTag { "KVVOREL3FREE" };
    // Read on whatever thread changes a parameter while a state loads.
    std::atomic<bool> firstStateRead { true };
    // How many restores (or tree catch-ups) are running: their changes are no edits.
    std::atomic<int> loadingState { 0 };

private:
    // A host may save or restore state on any thread; the Value (and the
    // editor listening to it) belongs to the message thread.
    juce::Value presetNameValue { juce::var ("Preset") };
    mutable juce::SpinLock presetLock;
    juce::String presetName { "Preset" };
    juce::String currentPresetPath;
    std::atomic<bool> presetNamePending { false };

    static juce::PropertiesFile::Options settingsFileOptions();

    std::unique_ptr<juce::FileChooser> activeChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSettingState)
};
