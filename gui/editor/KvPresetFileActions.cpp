#include "gui/editor/KvPresetFileActions.h"

#include "core/PresetArchive.h"
#include "core/SafePath.h"

namespace
{
} // namespace

KvPresetFileActions::KvPresetFileActions (Kvvorel3_freeAudioProcessor& processorToUse, KvMainMenuHandler& handler, KvEditorDialogs& dialogsToUse)
    : processor (processorToUse), menuHandler (handler), dialogs (dialogsToUse)
{
}

void KvPresetFileActions::savePreset (bool saveAs)
{
    std::weak_ptr<bool> stillHere = alive;
    const auto currentFile = SafePath::toFile (processor.getCurrentPresetPath());

    if (! saveAs && currentFile != juce::File())
    {
        dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, "Overwrite existing file?",
                             [this, stillHere, currentFile] (bool ok)
                             {
                                 if (ok && ! stillHere.expired())
                                     overwriteCurrentPreset (currentFile);
                             });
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

void KvPresetFileActions::overwriteCurrentPreset (const juce::File& currentFile)
{
    const auto xmlFile = currentFile.withFileExtension ("kvpreset");
    const auto currentPath = processor.getCurrentPresetPath();

    writePreset (xmlFile.getFileNameWithoutExtension(), currentPath, processor.getLastSaveFolder(),
                 currentFile.withFileExtension ("zip"), xmlFile.getFileName(), currentPath);
}

void KvPresetFileActions::saveAsChosenFile (const juce::File& chosen)
{
    // The extension is added, not replaced: "Bass.zip" becomes "Bass.zip.kvpreset".
    const auto xmlFile = chosen.hasFileExtension ("kvpreset") ? chosen : juce::File (chosen.getFullPathName() + ".kvpreset");
    const auto zipFile = xmlFile.withFileExtension ("zip");

    writePreset (xmlFile.getFileNameWithoutExtension(), xmlFile.getFullPathName(), xmlFile.getParentDirectory().getFullPathName(),
                 zipFile, xmlFile.getFileName(), zipFile.getFullPathName());
}

void KvPresetFileActions::writePreset (const juce::String& presetName, const juce::String& presetPath, const juce::String& saveFolder,
                                       const juce::File& zipFile, const juce::String& entryName, const juce::String& pathAfterSave)
{
    const auto previousName = processor.getPresetNameValue().toString();
    const auto previousPath = processor.getCurrentPresetPath();
    const auto previousSaveFolder = processor.getLastSaveFolder();

    // The document carries the new name and path, so they are set first.
    processor.setPresetName (presetName);
    processor.setCurrentPresetPath (presetPath);
    processor.setLastSaveFolder (saveFolder);

    const auto result = PresetArchive::write (*processor.createStateXml(), zipFile, entryName);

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
