/*
 * Takes the place of the editor's dialogs in tests. Each call is appended to a public list and
 * answered before it returns, using answers a test sets in advance. A test can thus drive editor
 * code that asks questions, then inspect what was shown, asked, chosen or opened.
 */
#pragma once

#include "gui/editor/KvEditorDialogs.h"

#include <vector>

namespace kvtest
{
/** Stands in for the user: records every dialog and answers it at once with
    the answer set beforehand. */
class FakeEditorDialogs : public KvEditorDialogs
{
public:
    // One recorded question or message; questions leave buttonText empty.
    struct Box
    {
        juce::MessageBoxIconType icon;
        juce::String title, message, buttonText;
    };

    struct Chooser
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        int flags;
    };

    void askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      std::function<void (bool)> onAnswer) override
    {
        // Recorded before whileAsking runs, so that hook already sees the question in the list.
        questions.push_back ({ icon, title, message, {} });
        if (whileAsking)
            whileAsking();
        // The answer arrives synchronously, within the call, unlike with a real dialog.
        if (onAnswer)
            onAnswer (answerOk);
    }

    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      const juce::String& buttonText) override
    {
        messages.push_back ({ icon, title, message, buttonText });
    }

    void chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                     int flags, std::function<void (const juce::File&)> onChosen) override
    {
        choosers.push_back ({ title, startFolder, pattern, flags });
        // Passes chosenFile as set, so an empty File reaches the callback as a cancel.
        if (onChosen)
            onChosen (chosenFile);
    }

    bool openFolder (const juce::File& folder) override
    {
        openedFolders.push_back (folder);
        // Reports success without opening anything.
        return true;
    }

    bool openUrl (const juce::URL& url) override
    {
        // toString (true) keeps the URL's parameters in the recorded text.
        openedUrls.push_back (url.toString (true));
        return true;
    }

    bool answerOk = true;
    std::function<void()> whileAsking; // runs while a question is open, before its answer
    juce::File chosenFile; // an empty File cancels

    std::vector<Box> questions, messages;
    std::vector<Chooser> choosers;
    std::vector<juce::File> openedFolders;
    std::vector<juce::String> openedUrls;
};
} // namespace kvtest
