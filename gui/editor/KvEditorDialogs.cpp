#include "gui/editor/KvEditorDialogs.h"

KvJuceEditorDialogs::KvJuceEditorDialogs (juce::Component& parentToUse)
    : parent (parentToUse)
{
}

KvJuceEditorDialogs::~KvJuceEditorDialogs()
{
    // Deleting a modal box makes JUCE send it a late cancel; the weak
    // reference in its callback turns that into nothing.
    activeBox.reset();
    activeChooser.reset();
}

void KvJuceEditorDialogs::showBox (std::unique_ptr<juce::AlertWindow> box, std::function<void (int)> onResult)
{
    activeBox = std::move (box);
    auto* shown = activeBox.get();
    juce::WeakReference<KvJuceEditorDialogs> weakThis (this);

    auto onClosed = [weakThis, shown, onResult] (int result)
    {
        if (weakThis == nullptr)
            return;

        if (weakThis->activeBox.get() == shown)
            weakThis->activeBox.reset();

        if (onResult)
            onResult (result);
    };

    shown->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onClosed)), false);
}

void KvJuceEditorDialogs::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                       std::function<void (bool)> onAnswer)
{
    std::unique_ptr<juce::AlertWindow> box (parent.getLookAndFeel().createAlertWindow (title, message, TRANS ("OK"), TRANS ("Cancel"), {},
                                                                                       icon, 2, &parent));
    showBox (std::move (box), [onAnswer] (int result)
             {
                 if (onAnswer)
                     onAnswer (result == 1);
             });
}

void KvJuceEditorDialogs::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                       const juce::String& buttonText)
{
    std::unique_ptr<juce::AlertWindow> box (parent.getLookAndFeel().createAlertWindow (title, message, buttonText, {}, {},
                                                                                       icon, 1, &parent));
    showBox (std::move (box), nullptr);
}

void KvJuceEditorDialogs::chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                      int flags, std::function<void (const juce::File&)> onChosen)
{
    activeChooser = std::make_unique<juce::FileChooser> (title, startFolder, pattern);
    juce::WeakReference<KvJuceEditorDialogs> weakThis (this);

    activeChooser->launchAsync (flags, [weakThis, onChosen] (const juce::FileChooser& chooser)
                                {
                                    if (weakThis != nullptr && onChosen)
                                        onChosen (chooser.getResult());
                                });
}

bool KvJuceEditorDialogs::openFolder (const juce::File& folder)
{
    return folder.startAsProcess();
}

bool KvJuceEditorDialogs::openUrl (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}
