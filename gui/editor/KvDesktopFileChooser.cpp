/*
 * Shows a file browser in a dialog box without entering JUCE's modal state. The constructor
 * rewires the box's OK, Cancel and New Folder buttons, stops mouse clicks on the blocked component
 * and shows the box. OK either finishes at once or first asks about overwriting, and New Folder
 * asks for a name; each of these questions is kept in `question` as a KvDesktopAlertBox over the
 * window. finish runs once: it hides the window, restores the blocked component's click flags and
 * delivers the file, or an empty File on cancel, asynchronously and only while this object exists.
 */
#include "gui/editor/KvDesktopFileChooser.h"

#include "gui/editor/KvDesktopAlertBox.h"

class KvDesktopFileChooser::Window : public juce::FileChooserDialogBox
{
public:
    // Passing false turns off the dialog box's own overwrite warning, since okPressed asks that
    // question itself.
    Window (const juce::String& title, juce::FileBrowserComponent& browserToUse, std::function<void()> onCloseToUse)
        : juce::FileChooserDialogBox (title, {}, browserToUse, false,
                                      browserToUse.findColour (juce::AlertWindow::backgroundColourId)),
          onClose (std::move (onCloseToUse))
    {
    }

    // A close request from the window counts as Cancel.
    void userTriedToCloseWindow() override { onClose(); }

private:
    std::function<void()> onClose;
};

namespace
{
// The box keeps its buttons to itself; they are the text buttons of its content.
juce::Array<juce::TextButton*> findButtons (juce::Component& content)
{
    juce::Array<juce::TextButton*> buttons;

    // Only direct children are searched.
    for (auto* child : content.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button);

    return buttons;
}
} // namespace

KvDesktopFileChooser::KvDesktopFileChooser (const juce::String& title, const juce::File& startFolder,
                                            const juce::String& pattern, int flags, juce::Component& blockedComponent,
                                            std::function<void (const juce::File&)> onChosenToUse)
    : filter ((flags & juce::FileBrowserComponent::canSelectFiles) != 0 ? (pattern.isEmpty() ? juce::String ("*") : pattern)
                                                                          : juce::String(),
              (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {}),
      browser (flags, startFolder, &filter, nullptr),
      blocked (&blockedComponent),
      onChosen (std::move (onChosenToUse)),
      warnAboutOverwriting ((flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0)
{
    window = std::make_unique<Window> (title, browser, [this] { finish ({}); });

    // In the order the box adds them: OK, Cancel, New Folder.
    const auto buttons = findButtons (*window->getContentComponent());
    jassert (buttons.size() == 3);

    // With fewer than two buttons found, nothing is rewired.
    if (buttons.size() >= 2)
    {
        buttons[0]->onClick = [this] { okPressed(); };
        buttons[1]->onClick = [this] { finish ({}); };
    }

    if (buttons.size() >= 3)
        buttons[2]->onClick = [this] { newFolderPressed(); };

    // The component's current click flags are saved so that unblock restores exactly those.
    blockedComponent.getInterceptsMouseClicks (blockedClicks, blockedChildClicks);
    blockedComponent.setInterceptsMouseClicks (false, false);

    window->centreWithDefaultSize (&blockedComponent);
    window->setVisible (true);
    window->toFront (true);
    window->grabKeyboardFocus();
}

KvDesktopFileChooser::~KvDesktopFileChooser()
{
    // The question box goes first, while the window it blocks still exists; the window is reset
    // explicitly so that it is gone before the browser it shows.
    question.reset();
    unblock();
    window.reset();
}

juce::ResizableWindow& KvDesktopFileChooser::getWindow() noexcept
{
    return *window;
}

void KvDesktopFileChooser::okPressed()
{
    const auto chosen = browser.getSelectedFile (0);

    // Finishes at once unless overwrite warnings are on, the browser is in save mode and the file
    // exists.
    if (! (warnAboutOverwriting && browser.isSaveMode() && chosen.existsAsFile()))
    {
        finish (chosen);
        return;
    }

    std::unique_ptr<juce::AlertWindow> box (window->getLookAndFeel().createAlertWindow (
        TRANS ("File already exists"),
        TRANS ("There's already a file called: FLNM").replace ("FLNM", chosen.getFullPathName()) + "\n\n"
            + TRANS ("Are you sure you want to overwrite it?"),
        TRANS ("Overwrite"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::WarningIcon, 2, window.get()));

    question = std::make_unique<KvDesktopAlertBox> (std::move (box), *window, [this, chosen] (int result)
                                                    {
                                                        // The alert box moves its callback out before
                                                        // calling it, so resetting question here does not
                                                        // destroy this running lambda.
                                                        question.reset();

                                                        // A result of 0, from Cancel or Escape, leaves the
                                                        // browser open.
                                                        if (result != 0)
                                                            finish (chosen);
                                                    });
}

void KvDesktopFileChooser::newFolderPressed()
{
    const auto root = browser.getRoot();

    // The folder is created in the browser's current root; if that root is not a directory,
    // nothing happens.
    if (! root.isDirectory())
        return;

    auto box = std::make_unique<juce::AlertWindow> (TRANS ("New Folder"), TRANS ("Please enter the name for the folder"),
                                                    juce::MessageBoxIconType::NoIcon, window.get());
    box->addTextEditor ("Folder Name", {}, {}, false);
    box->addButton (TRANS ("Create Folder"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // A raw pointer is kept because the box is moved into the alert; the name is read from it
    // before question.reset() destroys it.
    auto* shown = box.get();

    question = std::make_unique<KvDesktopAlertBox> (std::move (box), *window, [this, shown, root] (int result)
    {
        const auto name = juce::File::createLegalFileName (shown->getTextEditorContents ("Folder Name"));
        question.reset();

        // An answer of 0, or a name that is empty once illegal characters are removed, creates
        // nothing.
        if (result == 0 || name.isEmpty())
            return;

        if (! root.getChildFile (name).createDirectory())
        {
            std::unique_ptr<juce::AlertWindow> warning (window->getLookAndFeel().createAlertWindow (
                TRANS ("New Folder"), TRANS ("Couldn't create the folder!"), TRANS ("OK"), {}, {},
                juce::MessageBoxIconType::WarningIcon, 1, window.get()));
            // On failure a one-button warning takes the question's place, and its callback only
            // drops it.
            question = std::make_unique<KvDesktopAlertBox> (std::move (warning), *window, [this] (int) { question.reset(); });
        }

        // The browser is refreshed whether or not the folder was created.
        browser.refresh();
    });
}

void KvDesktopFileChooser::finish (const juce::File& result)
{
    // Runs at most once, so later clicks or close requests are ignored.
    if (finished)
        return;

    finished = true;
    window->setVisible (false);
    unblock();

    // Delivered on a later message-loop turn so that the callback may delete this object; the weak
    // reference skips the call if that has already happened.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<KvDesktopFileChooser> (this), result]
                                     {
                                         if (weakThis == nullptr)
                                             return;

                                         if (auto callback = std::move (weakThis->onChosen))
                                             callback (result);
                                     });
}

void KvDesktopFileChooser::unblock()
{
    if (auto* component = blocked.getComponent())
        component->setInterceptsMouseClicks (blockedClicks, blockedChildClicks);

    // Forgetting the component makes the destructor's second call change nothing.
    blocked = nullptr;
}
