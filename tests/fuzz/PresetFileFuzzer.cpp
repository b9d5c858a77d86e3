// Feeds preset files to the preset browser's load path: the bytes become the
// only archive in a preset folder, which is listed as the preset menu lists it
// and loaded by its menu ID, as choosing it in the menu does.
#include "FuzzProcessor.h"
#include "gui/editor/KvPresetFileActions.h"

namespace
{
/** Loading never asks or shows anything; an answer here would be a finding. */
struct NoDialogs : public KvEditorDialogs
{
    void askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String&, std::function<void (bool)>) override
    {
        kvfuzz::fail ("loading a preset asked a question");
    }

    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String&, const juce::String&) override
    {
        kvfuzz::fail ("loading a preset showed a message");
    }

    void chooseFile (const juce::String&, const juce::File&, const juce::String&, int, std::function<void (const juce::File&)>) override
    {
        kvfuzz::fail ("loading a preset opened a file chooser");
    }

    bool openFolder (const juce::File&) override { return false; }
    bool openUrl (const juce::URL&) override { return false; }
};

struct Loader
{
    Kvvorel3_freeAudioProcessor& processor = kvfuzz::processor();
    KvMainMenuHandler handler;
    NoDialogs dialogs;
    KvPresetFileActions actions { processor, handler, dialogs };
    juce::File folder = kvfuzz::temporaryHome().getChildFile ("presets");
    juce::File archive = folder.getChildFile ("preset.zip");

    Loader() { folder.createDirectory(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Loader loader;
    auto& p = loader.processor;
    kvfuzz::resetBeforeInput (p, 0);

    // JUCE deletes the file instead of writing nothing.
    const bool written = size > 0 ? loader.archive.replaceWithData (data, size)
                                  : loader.archive.deleteFile() && loader.archive.create().wasOk();
    if (! written)
        kvfuzz::fail ("the preset file could not be written");

    // A listing may leave out a file it will not read; then there is nothing to load.
    loader.handler.createPresetMenu (loader.folder.getFullPathName(), {});

    if (loader.handler.getNumPresets() == 1)
        loader.actions.loadPreset (1);

    kvfuzz::checkAfterInput (p);
    return 0;
}
