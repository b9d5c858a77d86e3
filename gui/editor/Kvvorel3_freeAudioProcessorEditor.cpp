/*
 * Hosts the plug-in's main GUI in the editor window. The constructor sets up dialogs, preset file
 * actions and a folder chooser on the processor, makes its look the process default, builds the
 * main GUI and its meters, and opens at the stored size after checking it against the resize
 * limits. buttonClicked turns button IDs into processor calls or menu commands, and commands go
 * through handleMenuCommand. Each resize lays out the children and restarts a timer that saves the
 * size once resizing settles. The destructor undoes the shared changes.
 */
#include "gui/editor/Kvvorel3_freeAudioProcessorEditor.h"

#include "gui/editor/MainMenuCommandId.h"

#include "core/SafePath.h"

namespace
{
// This name is added to the peer's own rendering engines. Choosing it attaches the GL context
// instead of changing the peer's engine.
const char* const openGLRendererName = "OpenGL Renderer";

int truncated (float fraction, int size)
{
    // Truncates toward zero: 0.95 * 500 = 475.
    return (int) (fraction * (float) size);
}

// The main looks of the editors open in this process, oldest first. Closing
// one editor must not take the default look away from another that is still
// open, so the default falls back to the newest remaining one.
juce::Array<juce::LookAndFeel*>& openEditorLooks()
{
    // A function-local static, made on first call and shared by every editor in the process. It
    // holds raw pointers, so each editor must remove its own before its look is destroyed.
    static juce::Array<juce::LookAndFeel*> looks;
    return looks;
}

juce::String aboutText()
{
    return "KV-Vorel3_free " + juce::String (JucePlugin_VersionString) + "\nby KV-Sonics\n"
           "\n"
           "VST is a trademark of Steinberg Media Technologies GmbH,\n"
           "registered in Europe and other countries.";
}
} // namespace

Kvvorel3_freeAudioProcessorEditor::Kvvorel3_freeAudioProcessorEditor (Kvvorel3_freeAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    // The dialogs come first: the preset file actions and the URL opener both use them.
    dialogs = std::make_unique<KvJuceEditorDialogs> (*this);
    presetFileActions = std::make_unique<KvPresetFileActions> (processor, *this, *dialogs);
    urlOpener = [this] (const juce::URL& url) { return dialogs->openUrl (url); };

    // The folder chooser opens over the editor and closes with it, like every other box.
    if (! processor.folderChooser)
    {
        // The chooser captures `this`. It is only installed when none is set, and the flag records
        // that this editor owns it, so the destructor clears only its own.
        processor.folderChooser = [this] (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
        {
            dialogs->chooseFile ("Select Preset Folder of KV-Vorel3_free", startFolder, {},
                                 juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                 std::move (onChosen));
        };
        installedFolderChooser = true;
    }

    // Dialogs, menus and components without a look of their own then draw with the main look.
    juce::LookAndFeel::setDefaultLookAndFeel (&mainLookAndFeel);
    openEditorLooks().add (&mainLookAndFeel);

    // The values are ARGB; those whose top byte is 00 are fully transparent.
    const std::pair<int, juce::uint32> lookColours[] = {
        { juce::AlertWindow::backgroundColourId, 0xb0040404 },
        { juce::AlertWindow::textColourId, 0xbbffffff },
        { juce::AlertWindow::outlineColourId, 0x80ffffff },
        { juce::TextButton::buttonColourId, 0x0035e3c3 },
        { juce::TextButton::buttonOnColourId, 0x0035e3c3 },
        { juce::TextButton::textColourOffId, 0xbbffffff },
        { juce::TextButton::textColourOnId, 0x00e9fcf8 },
        { juce::PopupMenu::backgroundColourId, 0xbb000000 },
        { juce::PopupMenu::textColourId, 0xffaaaaaa },
        { juce::PopupMenu::highlightedTextColourId, 0xff010101 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff9f9f9f },
        { juce::BubbleComponent::backgroundColourId, 0xa0000000 },
        { juce::BubbleComponent::outlineColourId, 0x50ffffff },
    };

    for (const auto& [id, argb] : lookColours)
        mainLookAndFeel.setColour (id, juce::Colour (argb));

    guiMain = std::make_unique<KvVorel3_GuiMain> (processor.getValueTreeState(), this, this,
                                                  processor.getPresetNameValue(),
                                                  processor.getBaseColourString());
    addAndMakeVisible (*guiMain);

    for (int channel = 0; channel < 2; ++channel)
    {
        guiMain->connectInputMeter (processor.getInputLevelValue (channel), channel);
        guiMain->connectOutputMeter (processor.getOutputLevelValue (channel), channel);
    }

    resizer = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizer);

    // The size limits run from 0.4 to 8 times the base size, with the shape fixed to the aspect
    // ratio. A base width of 1000 allows 400 to 8000.
    constrainer.setSizeLimits (juce::jmax (0, (int) ((float) baseWidth * 0.4f)),
                               juce::jmax (0, (int) ((float) baseHeight * 0.4f)),
                               (int) ((float) baseWidth * 8.0f),
                               (int) ((float) baseHeight * 8.0f));
    constrainer.setFixedAspectRatio (juce::jmax (0.0, (double) aspectRatio));

    addAndMakeVisible (tooltipBar);
    tooltipBar.setLookAndFeel (&tooltipLookAndFeel);
    tooltipBar.setJustificationType (juce::Justification::centredLeft);
    tooltipBar.setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));
    tooltipBar.setColour (juce::Label::textColourId, juce::Colour (0xafffffff));

    if (processor.openGlOn)
        enableOpenGL();

    // The settings file may have been edited by hand: the stored size is put
    // through the corner's own limits and shape rather than trusted. The width
    // leads, as it does in the settings, and the height follows it.
    const auto [width, height] = processor.getWindowSize();
    juce::Rectangle<int> opening (width, height);
    constrainer.checkBounds (opening, {}, {}, false, false, false, false);
    // setSize calls resized, which also starts the size-save timer.
    setSize (opening.getWidth(), opening.getHeight());

    // Opening the editor is not a resize the user made.
    stopTimer (0);
}

Kvvorel3_freeAudioProcessorEditor::~Kvvorel3_freeAudioProcessorEditor()
{
    // A pending size save is cancelled so it cannot fire during teardown.
    stopTimer (0);

    // Menus are modal, so while ours is open every open menu is ours: it goes
    // with the editor instead of lingering until the next click elsewhere.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();

    // A box still open goes too, while the look it draws with is still the default.
    presetFileActions.reset();
    dialogs.reset();

    // Only a chooser this editor installed is cleared, since its lambda points at this editor.
    if (installedFolderChooser)
        processor.folderChooser = nullptr;

    // The current base colour is handed back to the processor, so the next editor can open with
    // it.
    if (guiMain != nullptr)
        processor.setBaseColourString (guiMain->getBaseColourString());

    // Detach before the children go, so the GL thread never paints a half-destroyed tree.
    openGLContext.detach();
    tooltipBar.setLookAndFeel (nullptr);

    auto& looks = openEditorLooks();
    looks.removeFirstMatchingValue (&mainLookAndFeel);

    // If this look was the default, the newest remaining editor's look takes over. With no editor
    // left, getLast yields nullptr, which restores the library's own default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &mainLookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (looks.getLast());
}

Kvvorel3_freeAudioProcessorEditor::WindowLayout Kvvorel3_freeAudioProcessorEditor::layoutFor (int w, int h)
{
    WindowLayout l;
    const juce::Rectangle<int> local (0, 0, w, h);
    l.guiMain = local;

    // Example for 1000 x 600: x 11 to 618 and y 570 to 592, so the bar is 22 high.
    l.tooltipBar = local.withX (truncated (0.011f, w))
                       .withY (truncated (0.95f, h))
                       .withBottom (truncated (0.988f, h))
                       .withRight (truncated (0.618f, w));

    // In the example, a 22 px square at x 15 (11 + 4).
    l.tooltipIconSquare = l.tooltipBar.withWidth (l.tooltipBar.getHeight())
                              .withX (l.tooltipBar.getX() + juce::jmax (1, truncated (0.004f, w)));

    // The bar moves right as a whole and leaves the square for the main GUI's icon.
    l.tooltipBar.setX (l.tooltipIconSquare.getRight() + juce::jmax (1, truncated (0.008f, w)));

    return l;
}

int Kvvorel3_freeAudioProcessorEditor::resizerSideFor (int width)
{
    // The corner side is 1.82% of the width, rounded: 18 px at width 1000.
    return juce::roundToInt (0.0182f * (float) width);
}

void Kvvorel3_freeAudioProcessorEditor::updateLayout()
{
    const auto l = layoutFor (getWidth(), getHeight());
    guiMainBounds = l.guiMain;
    tooltipBarBounds = l.tooltipBar;
    tooltipIconSquare = l.tooltipIconSquare;
}

void Kvvorel3_freeAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    g.fillRect (getLocalBounds());
}

void Kvvorel3_freeAudioProcessorEditor::resized()
{
    updateLayout();

    if (guiMain != nullptr)
        guiMain->setBounds (guiMainBounds);

    tooltipBar.setBounds (tooltipBarBounds);

    if (guiMain != nullptr && resizer != nullptr)
    {
        const auto s = resizerSideFor (getWidth());
        resizer->setBounds (getWidth() - s, getHeight() - s, s, s);
    }

    // The size is remembered once a series of resizes has settled.
    startTimer (0, 500);
}

void Kvvorel3_freeAudioProcessorEditor::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    // Stopped at once, so the save happens once per settled resize.
    stopTimer (0);
    processor.setWindowSize (getWidth(), getHeight());
    processor.saveSettings();
}

void Kvvorel3_freeAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    const auto id = button->getComponentID();

    // The save buttons run the same commands as the menu items.
    if (id == "save")
        handleMenuCommand (MainMenuCommandId::save);
    else if (id == "saveas")
        handleMenuCommand (MainMenuCommandId::saveAs);

    // Group 0 acts on the filter and group 1 on the amp. A non-zero resetFlag passes true; zero
    // passes false. These ID checks are not chained, so one ID can meet more than one of them.
    if (buttonActionMap.contains (id))
    {
        const auto action = buttonActionMap.get (id);

        if (action.group == 0)
            processor.randomizeOrResetFilter (action.resetFlag != 0);
        else if (action.group == 1)
            processor.randomizeOrResetAmp (action.resetFlag != 0);
    }

    if (id == "undo")
    {
        if (processor.undoManager.canUndo())
            processor.undoManager.undo();
    }
    else if (id == "redo")
    {
        if (processor.undoManager.canRedo())
            processor.undoManager.redo();
    }

    // The menus call back later, when the editor or the button may already be gone, so the lambdas
    // hold SafePointers and test them.
    juce::Component::SafePointer<Kvvorel3_freeAudioProcessorEditor> self (this);
    juce::Component::SafePointer<juce::Button> clicked (button);

    if (id == "menu")
    {
        // The menu closes before its command runs, and the button then looks untouched again.
        menuShowing = true;
        showMainMenu (getLocalBounds(), *button, processor.openGlOn, [self, clicked] (int result)
        {
            if (self != nullptr)
                self->menuShowing = false;

            if (self != nullptr && result > 0)
                self->handleMenuCommand (result);

            if (clicked != nullptr)
                clicked->setState (juce::Button::buttonNormal);
        });
    }
    else if (id == "preset")
    {
        const auto folder = processor.getPresetFolderPath();
        const auto current = processor.getCurrentPresetPath();

        // With no folder set no menu opens, and the button is set back so it does not stay
        // pressed.
        if (folder.isEmpty())
        {
            button->setState (juce::Button::buttonNormal);
            return;
        }

        menuShowing = true;
        showPresetMenu (getLocalBounds(), *button, folder, current, [self, clicked] (int result)
        {
            if (self != nullptr)
                self->menuShowing = false;

            if (self != nullptr && result > 0)
            {
                self->handleMenuCommand (result);

                // Keyboard focus is cleared after a preset loads from the menu.
                if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
                    juce::Component::unfocusAllComponents();
            }

            if (clicked != nullptr)
                clicked->setState (juce::Button::buttonNormal);
        });
    }
    else if (id == "preset_left" || id == "preset_right")
    {
        // The right button steps forward and the left one steps back.
        stepPresetBy (id == "preset_right");
    }
}

void Kvvorel3_freeAudioProcessorEditor::stepPresetBy (bool forward)
{
    const auto result = stepPreset (forward, processor.getCurrentPresetPath(), processor.getPresetFolderPath());

    // A result outside 1 to getNumPresets is ignored.
    if (result >= 1 && result <= getNumPresets())
        handleMenuCommand (result);
}

void Kvvorel3_freeAudioProcessorEditor::handleMenuCommand (int commandId)
{
    switch (commandId)
    {
        case MainMenuCommandId::save:
            savePreset (false);
            return;

        case MainMenuCommandId::saveAs:
            savePreset (true);
            return;

        case MainMenuCommandId::initialiseAllParameters:
            processor.initialiseAllParameters();
            processor.setPresetName ("init*");
            processor.setCurrentPresetPath ({});
            return;

        // These two IDs do nothing here.
        case 100000004:
        case 100000005:
            return;

        case MainMenuCommandId::setPresetFolder:
            processor.choosePresetFolder();
            return;

        case MainMenuCommandId::openPresetFolder:
        {
            if (guiMain == nullptr)
                return;

            const auto folder = processor.getPresetFolderPath();
            if (folder.isEmpty())
                return;

            // Text that names no path is a folder that is not found.
            const auto folderFile = SafePath::toPresetFolder (folder);

            // Only a folder is handed to the system: opening a file there would run it.
            if (folderFile.isDirectory())
                dialogs->openFolder (folderFile);
            else
                dialogs->showMessage (juce::MessageBoxIconType::NoIcon, {}, "Preset folder not found", "OK");

            return;
        }

        case MainMenuCommandId::visitWebsite:
            // The website, manual and bug report items reuse the main GUI's hyperlink buttons 0, 1
            // and 2 by clicking them.
            getHyperlinkButton (0).triggerClick();
            return;

        case MainMenuCommandId::openManual:
            getHyperlinkButton (1).triggerClick();
            return;

        case MainMenuCommandId::bugReport:
            getHyperlinkButton (2).triggerClick();
            return;

        case MainMenuCommandId::about:
            if (guiMain != nullptr)
                dialogs->showMessage (juce::MessageBoxIconType::NoIcon, {}, aboutText(), "OK");
            return;

        case MainMenuCommandId::resetWindowSize:
            resetWindowSize();
            return;

        case MainMenuCommandId::copyToClipboard:
        {
            juce::String text;
            processor.getStateAsText (text);
            copyTextToClipboard (text);
            return;
        }

        case MainMenuCommandId::pasteFromClipboard:
            processor.setStateFromText (getTextFromClipboard());
            return;

        case MainMenuCommandId::useOpenGL:
            if (! processor.openGlOn)
                enableOpenGL();
            else
                openGLContext.detach();

            // The flag is flipped after the switch, so it holds the new state. The constructor
            // reads it to decide whether to start with OpenGL.
            processor.openGlOn = ! processor.openGlOn;
            return;

        default:
            // Negative IDs are dropped; any other unmatched ID is treated as a preset ID.
            if (commandId >= 0)
                loadPreset (commandId);
            return;
    }
}

void Kvvorel3_freeAudioProcessorEditor::enableOpenGL()
{
    // indexOf finds the OpenGL entry that getRenderingEngines appends, so setRenderingEngine sees
    // the name match.
    setRenderingEngine (getRenderingEngines().indexOf (openGLRendererName));
}

void Kvvorel3_freeAudioProcessorEditor::setRenderingEngine (int index)
{
    if (getRenderingEngines()[index] == openGLRendererName)
    {
        openGLContext.attachTo (*this);
        return;
    }

    // For any other engine OpenGL is detached first, then the peer switches. Without a peer, only
    // the detach happens.
    openGLContext.detach();

    if (auto* peer = getPeer())
        peer->setCurrentRenderingEngine (index);
}

juce::StringArray Kvvorel3_freeAudioProcessorEditor::getRenderingEngines() const
{
    juce::StringArray engines;

    if (auto* peer = getPeer())
        engines = peer->getAvailableRenderingEngines();

    // The OpenGL entry is always last, and it is added even when there is no peer.
    engines.add (openGLRendererName);
    return engines;
}

void Kvvorel3_freeAudioProcessorEditor::resetWindowSize()
{
    // This goes through resized like any other size change, so the default size is saved once the
    // timer fires.
    setSize (processor.defaultWindowWidth, processor.defaultWindowHeight);
}

void Kvvorel3_freeAudioProcessorEditor::savePreset (bool saveAs)
{
    presetFileActions->savePreset (saveAs);
}

void Kvvorel3_freeAudioProcessorEditor::loadPreset (int presetId)
{
    presetFileActions->loadPreset (presetId);
}

void Kvvorel3_freeAudioProcessorEditor::setDialogs (std::unique_ptr<KvEditorDialogs> newDialogs)
{
    // The old file actions hold a reference to the old dialogs, so they are dropped before the
    // swap and rebuilt against the new ones.
    presetFileActions.reset();
    dialogs = std::move (newDialogs);
    presetFileActions = std::make_unique<KvPresetFileActions> (processor, *this, *dialogs);
}
