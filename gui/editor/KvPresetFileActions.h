#pragma once

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "core/PresetArchive.h"
#include "gui/editor/KvEditorDialogs.h"
#include "gui/editor/KvMainMenuHandler.h"

/** Saving and loading preset files for the editor: the overwrite question,
    the save-as chooser and its naming rules, and loading a preset by its
    preset-menu ID. A save that fails keeps the earlier file and the
    instance's name and paths, and says so in a message box.
*/
class KvPresetFileActions
{
public:
    KvPresetFileActions (Kvvorel3_freeAudioProcessor& processor, KvMainMenuHandler& menuHandler, KvEditorDialogs& dialogs);

    /** Overwrites the current preset after asking, or with `saveAs` (or no
        current preset) saves under a name chosen in the file chooser, asking
        again when that name's archive exists. A plain save goes through the
        chooser too when the current path leads to anything but a preset
        archive or a free name. Only a chosen name may create folders, and a
        chosen name may not begin with ".". */
    void savePreset (bool saveAs);

    /** Loads the preset with this preset-menu ID from the handler's list. */
    void loadPreset (int id);

    static constexpr int saveChooserFlags = juce::FileBrowserComponent::saveMode
                                            | juce::FileBrowserComponent::canSelectFiles
                                            | juce::FileBrowserComponent::warnAboutOverwriting;

private:
    void askOverwrite (const juce::File& zipFile, std::function<void()> onOk);
    void overwriteCurrentPreset (const juce::String& currentPath, const juce::File& currentFile);
    void saveAsChosenFile (const juce::File& chosen);

    /** Names the preset, writes the archive and, when that fails, puts the
        name and paths back and tells the user. */
    void writePreset (const juce::String& presetName, const juce::String& presetPath, const juce::String& saveFolder,
                      const juce::File& zipFile, const juce::String& entryName, const juce::String& pathAfterSave,
                      PresetArchive::MissingFolder missingFolder);

    Kvvorel3_freeAudioProcessor& processor;
    KvMainMenuHandler& menuHandler;
    KvEditorDialogs& dialogs;

    // Answers may come after this object is gone (the editor closed).
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvPresetFileActions)
};
