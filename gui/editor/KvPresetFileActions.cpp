#include "gui/editor/KvPresetFileActions.h"

#include "core/SafePath.h"

KvPresetFileActions::KvPresetFileActions (Kvvorel3_freeAudioProcessor& processorToUse, KvMainMenuHandler& handler, KvEditorDialogs& dialogsToUse)
    : processor (processorToUse), menuHandler (handler), dialogs (dialogsToUse)
{
}

void KvPresetFileActions::savePreset (bool saveAs)
{
    std::weak_ptr<bool> stillHere = alive;
    const auto currentPath = processor.getCurrentPresetPath();
    const auto currentFile = SafePath::toFile (currentPath);

    if (! saveAs && currentFile != juce::File())
    {
        // The file asked about is the one written, whatever changes meanwhile.
        askOverwrite ([this, currentPath, currentFile] { overwriteCurrentPreset (currentPath, currentFile); });
        return;
    }

    auto startFolder = SafePath::toFile (processor.getLastSaveFolder());
    if (startFolder == juce::File())
        startFolder = SafePath::toFile (processor.getPresetFolderPath());

    dialogs.chooseFile ("save preset as...", startFolder, "*.kvpreset", saveChooserFlags,
                        [this, stillHere] (const juce::File& chosen)
                        {
                            if (chosen != juce::File() && ! stillHere.expired())
                                saveAsChosenFile (chosen);
                        });
}

void KvPresetFileActions::askOverwrite (std::function<void()> onOk)
{
    std::weak_ptr<bool> stillHere = alive;

    dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, "Overwrite existing file?",
                         [stillHere, onOk] (bool ok)
                         {
                             if (ok && ! stillHere.expired())
                                 onOk();
                         });
}

void KvPresetFileActions::overwriteCurrentPreset (const juce::String& currentPath, const juce::File& currentFile)
{
    const auto xmlFile = currentFile.withFileExtension ("kvpreset");

    // The path may come from a pasted state: a folder that is gone stays gone.
    writePreset (xmlFile.getFileNameWithoutExtension(), currentPath, processor.getLastSaveFolder(),
                 currentFile.withFileExtension ("zip"), xmlFile.getFileName(), currentPath, PresetArchive::MissingFolder::fail);
}

void KvPresetFileActions::saveAsChosenFile (const juce::File& chosen)
{
    // The extension is added, not replaced: "Bass.zip" becomes "Bass.zip.kvpreset".
    const auto xmlFile = chosen.hasFileExtension ("kvpreset") ? chosen : juce::File (chosen.getFullPathName() + ".kvpreset");
    const auto zipFile = xmlFile.withFileExtension ("zip");

    auto save = [this, xmlFile, zipFile]
    {
        writePreset (xmlFile.getFileNameWithoutExtension(), xmlFile.getFullPathName(), xmlFile.getParentDirectory().getFullPathName(),
                     zipFile, xmlFile.getFileName(), zipFile.getFullPathName(), PresetArchive::MissingFolder::create);
    };

    // The chooser warned about the name it was given, never about the archive.
    if (zipFile.exists())
        askOverwrite (save);
    else
        save();
}

void KvPresetFileActions::writePreset (const juce::String& presetName, const juce::String& presetPath, const juce::String& saveFolder,
                                       const juce::File& zipFile, const juce::String& entryName, const juce::String& pathAfterSave,
                                       PresetArchive::MissingFolder missingFolder)
{
    const auto previousName = processor.getPresetNameValue().toString();
    const auto previousPath = processor.getCurrentPresetPath();
    const auto previousSaveFolder = processor.getLastSaveFolder();

    // The document carries the new name and path, so they are set first.
    processor.setPresetName (presetName);
    processor.setCurrentPresetPath (presetPath);
    processor.setLastSaveFolder (saveFolder);

    const auto result = PresetArchive::write (*processor.createStateXml(), zipFile, entryName, missingFolder);

    if (result.wasOk())
    {
        processor.setCurrentPresetPath (pathAfterSave);
        return;
    }

    // Nothing was saved, so nothing may look saved.
    processor.setPresetName (previousName);
    processor.setCurrentPresetPath (previousPath);
    processor.setLastSaveFolder (previousSaveFolder);
    dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {}, result.getErrorMessage(), "OK");
}

void KvPresetFileActions::loadPreset (int id)
{
    juce::String path;
    const auto file = menuHandler.getPresetFileForId (id, path);
    const auto text = PresetArchive::readFirstEntry (file);

    if (! text.has_value())
        return;

    // Text that is no state document changes no parameter, but the archive
    // still becomes the current preset.
    processor.setStateFromText (*text);
    processor.setCurrentPresetPath (path);
}
