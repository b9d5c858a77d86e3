/*
 * Puts the editor's dialogs over one parent component. Message boxes and OK/Cancel questions go
 * through showBox into a KvDesktopAlertBox. File choices go to JUCE's platform FileChooser or,
 * where the system has none, to a KvDesktopFileChooser. At most one box and one chooser are held
 * at a time; opening another releases the earlier one first, and its answer is dropped. Callbacks
 * that can outlive this object check a weak reference before reaching it.
 */
#include "gui/editor/KvEditorDialogs.h"

#include "gui/editor/KvFolderOpener.h"

KvJuceEditorDialogs::KvJuceEditorDialogs (juce::Component& parentToUse)
    : parent (parentToUse)
{
}

KvJuceEditorDialogs::~KvJuceEditorDialogs()
{
    // An open box or chooser goes with us; its pending answer is dropped.
    activeBox.reset();
    activeChooser.reset();
    activeDesktopChooser.reset();
}

void KvJuceEditorDialogs::showBox (std::unique_ptr<juce::AlertWindow> box, std::function<void (int)> onResult)
{
    // Closed before the next one blocks the parent, so the parent's own click
    // settings are the ones restored.
    activeBox.reset();

    // The box is released before onResult runs, so a box that onResult opens in turn is not
    // destroyed by this reset.
    auto onClosed = [this, onResult] (int result)
    {
        activeBox.reset();

        if (onResult)
            onResult (result);
    };

    activeBox = std::make_unique<KvDesktopAlertBox> (std::move (box), parent, std::move (onClosed));
}

void KvJuceEditorDialogs::askOkCancel (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                       std::function<void (bool)> onAnswer)
{
    // The first button, OK, answers 1; any other result counts as Cancel below.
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
    // No callback: a one-button box has nothing to report.
    showBox (std::move (box), nullptr);
}

void KvJuceEditorDialogs::chooseFile (const juce::String& title, const juce::File& startFolder, const juce::String& pattern,
                                      int flags, std::function<void (const juce::File&)> onChosen)
{
    // Any earlier chooser is closed first, so only the newest one can answer.
    activeChooser.reset();
    activeDesktopChooser.reset();
    juce::WeakReference<KvJuceEditorDialogs> weakThis (this);

    // JUCE's fallback box would be modal; the system's own chooser runs outside the plug-in.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        activeDesktopChooser = std::make_unique<KvDesktopFileChooser> (title, startFolder, pattern, flags, parent,
                                                                       [weakThis, onChosen] (const juce::File& file)
                                                                       {
                                                                           if (weakThis == nullptr)
                                                                               return;

                                                                           // Released before onChosen, so a chooser that
                                                                           // onChosen starts is not reset afterwards.
                                                                           weakThis->activeDesktopChooser.reset();

                                                                           if (onChosen)
                                                                               onChosen (file);
                                                                       });
        return;
    }

    // Kept as a member because the FileChooser must stay alive until launchAsync answers; it is
    // released by the next chooseFile or by the destructor.
    activeChooser = std::make_unique<juce::FileChooser> (title, startFolder, pattern);

    activeChooser->launchAsync (flags, [weakThis, onChosen] (const juce::FileChooser& chooser)
                                {
                                    if (weakThis != nullptr && onChosen)
                                        onChosen (chooser.getResult());
                                });
}

bool KvJuceEditorDialogs::openFolder (const juce::File& folder)
{
    return KvFolderOpener::open (folder);
}

bool KvJuceEditorDialogs::openUrl (const juce::URL& url)
{
    return url.launchInDefaultBrowser();
}
