/*
 * Test scaffolding for the editor. FakeDialogs stands in for the editor's dialogs: it records each
 * question, message, chooser title, opened folder and opened URL into a Record, and answers at
 * once from answerOk and chosenFile. EditorFixture builds a processor in a TempHome, and a test
 * must call openEditor before it touches editor or fakeDialogs, because both are empty until then.
 * The fixture (as shown) and the fake each hold the Record by shared_ptr, so a test can still read
 * it after the editor that was handed the fake is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/editor/KvEditorDialogs.h"
#include "gui/editor/Kvvorel3_freeAudioProcessorEditor.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

namespace kvtest
{
/** Stands in for the user: records what the editor showed or opened and
    answers at once. */
class FakeDialogs : public KvEditorDialogs
{
public:
    struct Record
    {
        juce::StringArray questions, messages, chooserTitles, openedFolders, openedUrls;
    };

    explicit FakeDialogs (std::shared_ptr<Record> r) : record (std::move (r)) {}

    void askOkCancel (juce::MessageBoxIconType, const juce::String&, const juce::String& message,
                      std::function<void (bool)> onAnswer) override
    {
        // The callback runs inside askOkCancel, before it returns, so the code under test gets its
        // answer within its own call; a null callback only records the message.
        record->questions.add (message);
        if (onAnswer)
            onAnswer (answerOk);
    }

    void showMessage (juce::MessageBoxIconType, const juce::String&, const juce::String& message,
                      const juce::String&) override
    {
        record->messages.add (message);
    }

    void chooseFile (const juce::String& title, const juce::File&, const juce::String&, int,
                     std::function<void (const juce::File&)> onChosen) override
    {
        record->chooserTitles.add (title);
        // The callback gets chosenFile synchronously; if a test never sets chosenFile, that is an
        // empty juce::File.
        if (onChosen)
            onChosen (chosenFile);
    }

    bool openFolder (const juce::File& folder) override
    {
        record->openedFolders.add (folder.getFullPathName());
        return true;
    }

    bool openUrl (const juce::URL& url) override
    {
        record->openedUrls.add (url.toString (false));
        return true;
    }

    // Set these before the editor asks; with the defaults, questions are answered OK.
    bool answerOk = true;
    juce::File chosenFile;

private:
    std::shared_ptr<Record> record;
};

/** A processor and its editor in a fresh HOME, with the dialogs answered by a fake. */
struct EditorFixture : public ::testing::Test
{
    TempHome temp;
    std::unique_ptr<Kvvorel3_freeAudioProcessor> processor { std::make_unique<Kvvorel3_freeAudioProcessor>() };
    std::shared_ptr<FakeDialogs::Record> shown { std::make_shared<FakeDialogs::Record>() };
    // Non-owning: openEditor moves the fake into the editor, so this pointer is usable only while
    // editor lives.
    FakeDialogs* fakeDialogs = nullptr;
    std::unique_ptr<Kvvorel3_freeAudioProcessorEditor> editor;

    juce::File settingsFile() const { return processor->appProperties.getFile(); }

    /** A value of the settings file on disk, or "<no file>" / "<no key>". */
    juce::String storedValue (const char* key) const
    {
        return storedSettingsValue (settingsFile(), key);
    }

    void openEditor()
    {
        editor = std::make_unique<Kvvorel3_freeAudioProcessorEditor> (*processor);
        auto dialogs = std::make_unique<FakeDialogs> (shown);
        fakeDialogs = dialogs.get();
        editor->setDialogs (std::move (dialogs));
    }

    void TearDown() override
    {
        // The editor is reset first because it was built on *processor and must not outlive it.
        editor.reset();
        processor.reset();
    }
};
} // namespace kvtest
