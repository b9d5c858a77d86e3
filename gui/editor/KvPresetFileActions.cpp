#include "gui/editor/KvPresetFileActions.h"

#include "core/DiskFile.h"
#include "core/SafePath.h"
#include "core/UntrustedXml.h"

KvPresetFileActions::KvPresetFileActions (Kvvorel3_freeAudioProcessor& processorToUse, KvMainMenuHandler& handler, KvEditorDialogs& dialogsToUse)
    : processor (processorToUse), menuHandler (handler), dialogs (dialogsToUse)
{
}

namespace
{
// A plain Save never asks for a name, so the current path (which a pasted
// state or a received project may set to anything) may only lead to a
// preset archive or to a name not taken yet; anything else goes through the
// chooser. A link counts as what it leads to, and is written there.
bool mayWriteWithoutChooser (const juce::File& zipFile, const juce::String& stateTag)
{
    if (! DiskFile::isOccupied (zipFile))
        return true;

    const auto text = PresetArchive::readFirstEntry (zipFile);
    const auto doc = text.has_value() ? UntrustedXml::parse (*text) : nullptr;
    return doc != nullptr && doc->getTagName().equalsIgnoreCase (stateTag);
}

juce::String overwriteQuestion (const juce::File& zipFile)
{
    return "Overwrite existing file?\n" + zipFile.getFullPathName();
}
} // namespace

void KvPresetFileActions::savePreset (bool saveAs)
{
    std::weak_ptr<bool> stillHere = alive;
    const auto currentPath = processor.getCurrentPresetPath();
    const auto currentFile = SafePath::toFile (currentPath);
    const auto currentZip = currentFile.withFileExtension ("zip");

    if (! saveAs && currentFile != juce::File() && mayWriteWithoutChooser (currentZip, processor.stateTag))
    {
        // The file asked about is the one written, whatever changes meanwhile;
        // it is checked again once the answer is in.
        auto overwrite = [this, currentPath, currentFile, currentZip]
        {
            if (mayWriteWithoutChooser (currentZip, processor.stateTag))
                overwriteCurrentPreset (currentPath, currentFile);
            else
                savePreset (true);
        };

        if (DiskFile::isOccupied (currentZip))
            askOverwrite (currentZip, overwrite);
        else
            overwrite();

        return;
    }

    auto startFolder = SafePath::toFile (processor.getLastSaveFolder());
    if (startFolder == juce::File())
        startFolder = SafePath::toPresetFolder (processor.getPresetFolderPath());

    dialogs.chooseFile ("save preset as...", startFolder, "*.kvpreset", saveChooserFlags,
                        [this, stillHere] (const juce::File& chosen)
                        {
                            if (chosen != juce::File() && ! stillHere.expired())
                                saveAsChosenFile (chosen);
                        });
}

void KvPresetFileActions::askOverwrite (const juce::File& zipFile, std::function<void()> onOk)
{
    std::weak_ptr<bool> stillHere = alive;

    dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, overwriteQuestion (zipFile),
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

    // The browser never lists a hidden file, so the preset would be lost to it.
    if (chosen.getFileName().startsWithChar ('.'))
    {
        dialogs.showMessage (juce::MessageBoxIconType::WarningIcon, {},
                             "A preset name cannot begin with \".\":\nsuch a file is hidden, and the preset browser would not list it.",
                             "OK");
        return;
    }

    auto save = [this, xmlFile, zipFile]
    {
        writePreset (xmlFile.getFileNameWithoutExtension(), xmlFile.getFullPathName(), xmlFile.getParentDirectory().getFullPathName(),
                     zipFile, xmlFile.getFileName(), zipFile.getFullPathName(), PresetArchive::MissingFolder::create);
    };

    // The chooser warned about the name it was given, never about the archive.
    if (DiskFile::isOccupied (zipFile))
        askOverwrite (zipFile, save);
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
