// Feeds settings files to a new instance: the bytes become the per-user
// settings file, a processor reads it as it is built, the preset browser lists
// the preset folder it names, and the processor writes the file back as it goes.
// "@PRESETS@" in the bytes stands for a preset folder made for the run, so
// that seeds can point at a real tree of folders and presets.
#include "FuzzProcessor.h"
#include "core/PresetArchive.h"
#include "gui/editor/KvMainMenuHandler.h"

namespace
{
struct Setting
{
    const juce::File& home = kvfuzz::temporaryHome();
    juce::ScopedJuceInitialiser_GUI juceInit;
    KvMainMenuHandler handler;
    juce::File settingsFile = PluginSettingState::getSettingsFile();
    std::string presetFolder = home.getChildFile ("presets").getFullPathName().toStdString();

    // A small preset tree: presets at the top, in a folder and a folder below that.
    Setting()
    {
        settingsFile.getParentDirectory().createDirectory();

        juce::XmlElement state ("KVVOREL3FREE");
        state.setAttribute ("presetName", "Seed");
        const juce::File root (presetFolder);

        for (const auto* path : { "Bass.zip", "Leads/Sweep.zip", "Leads/Old/Drone.zip", "Empty/readme.txt" })
        {
            const auto file = root.getChildFile (path);
            const bool written = file.hasFileExtension ("zip") ? PresetArchive::write (state, file, file.getFileNameWithoutExtension() + ".kvpreset", PresetArchive::MissingFolder::create).wasOk()
                                                               : file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText ("not a preset");
            if (! written)
                kvfuzz::fail ("the preset tree could not be written");
        }
    }
};

std::string withPresetFolder (const uint8_t* data, size_t size, const std::string& folder)
{
    static const std::string token = "@PRESETS@";
    std::string text (reinterpret_cast<const char*> (data), size);

    for (auto pos = text.find (token); pos != std::string::npos; pos = text.find (token, pos + folder.size()))
        text.replace (pos, token.size(), folder);

    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Setting setting;
    const auto bytes = withPresetFolder (data, size, setting.presetFolder);

    // An empty file, not a missing one (JUCE deletes the file rather than write nothing).
    const bool written = bytes.empty() ? setting.settingsFile.deleteFile() && setting.settingsFile.create().wasOk()
                                       : setting.settingsFile.replaceWithData (bytes.data(), bytes.size());
    if (! written)
        kvfuzz::fail ("the settings file could not be written");

    {
        Kvvorel3_freeAudioProcessor processor;
        setting.handler.createPresetMenu (processor.getPresetFolderPath(), processor.getCurrentPresetPath());
    }

    return 0;
}
