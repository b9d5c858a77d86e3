/*
 * Drives an opened editor through its two entry points, handleMenuCommand with a menu ID and
 * buttonClicked with a button carrying a component ID, and checks the processor state, the preset
 * path and name, and the dialogs the fixture's shown record collects. The clipboard and the
 * processor's folder chooser are rerouted to fixture fields, so no system clipboard or real
 * chooser is involved. Presets are real zip archives written into a temporary home folder, so the
 * preset list, the arrows and ID loading work on files. Whole-state text comparisons catch any
 * change at all, where single parameters would not.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/editor/MainMenuCommandId.h"

using kvtest::pumpUntil;

namespace
{
struct CommandFixture : public kvtest::EditorFixture
{
    // Takes the place of the system clipboard: the editor's copy hook writes here and its paste
    // hook reads here, so a test can set or inspect it directly.
    juce::String clipboard;
    // Counts calls to the processor's folder chooser; the hook never calls its callback, so no
    // folder is ever chosen through it.
    int folderChoices = 0;

    void SetUp() override
    {
        // Must come first, since the hooks below are set on the editor this creates.
        openEditor();
        editor->copyTextToClipboard = [this] (const juce::String& t) { clipboard = t; };
        editor->getTextFromClipboard = [this] { return clipboard; };
        processor->folderChooser = [this] (const juce::File&, std::function<void (const juce::File&)>) { ++folderChoices; };
    }

    // Reads the normalised 0..1 value, the same scale setParam takes, so a value set with setParam
    // reads back unchanged.
    float param (const char* id) const { return processor->getValueTreeState().getParameter (id)->getValue(); }

    /** Sets a parameter the way the core's commands do, through the state tree,
        so that the tree and the parameter agree at once. */
    void setParam (const char* id, float v)
    {
        auto& state = processor->getValueTreeState();
        // The tree holds values in the parameter's own range, so v is converted first; the
        // parameter then reports v again through getValue.
        state.getParameterAsValue (id) = state.getParameter (id)->convertFrom0to1 (v);
    }

    juce::String stateText() const
    {
        juce::String t;
        // Tests compare two of these texts to show whether anything in the state changed.
        processor->getStateAsText (t);
        return t;
    }

    /** Clicks a button with this component ID as its listener sees it. */
    void click (const juce::String& id)
    {
        // A throwaway button that carries only the ID, so routing by ID is tested apart from the
        // on-screen buttons, which a later test clicks for real.
        juce::TextButton b;
        b.setComponentID (id);
        editor->buttonClicked (&b);
    }

    /** Writes a preset archive holding the current state under `name`. */
    juce::File writePreset (const juce::File& folder, const juce::String& name)
    {
        folder.createDirectory();
        // The entry is the processor's state XML as text, so loading the archive restores the
        // parameters, name and other state current when it was written.
        auto xmlText = processor->createStateXml()->toString();
        juce::MemoryOutputStream entry;
        entry << xmlText;

        juce::ZipFile::Builder builder;
        // The stream copies the block (last argument true) and the builder takes ownership of it;
        // the entry is name.kvpreset inside name.zip, at compression level 1.
        builder.addEntry (new juce::MemoryInputStream (entry.getMemoryBlock(), true), 1, name + ".kvpreset", juce::Time::getCurrentTime());

        const auto file = folder.getChildFile (name + ".zip");
        juce::FileOutputStream out (file);
        builder.writeToStream (out, nullptr);
        return file;
    }
};
} // namespace

TEST_F (CommandFixture, CopyThenPasteRestoresParametersNameAndPath)
{
    // These values differ from the ones set before the paste, so a paste that restored nothing
    // would show in every check below.
    setParam ("svf_cf", 0.25f);
    setParam ("out_lev", 0.8f);
    processor->setPresetName ("Lead");
    processor->setCurrentPresetPath ("/presets/Lead.zip");

    editor->handleMenuCommand (MainMenuCommandId::copyToClipboard);
    // The copied text must equal getStateAsText exactly, so the paste reads the same document the
    // state text produces.
    EXPECT_EQ (clipboard, stateText());

    setParam ("svf_cf", 0.9f);
    setParam ("out_lev", 0.1f);
    processor->setPresetName ("Other");
    processor->setCurrentPresetPath ("/presets/Other.zip");

    // The paste must bring back the preset name and path as well as the parameters.
    editor->handleMenuCommand (MainMenuCommandId::pasteFromClipboard);

    EXPECT_NEAR (param ("svf_cf"), 0.25f, 1.0e-6f);
    EXPECT_NEAR (param ("out_lev"), 0.8f, 1.0e-6f);
    EXPECT_EQ (processor->getPresetNameValue().toString(), "Lead");
    EXPECT_EQ (processor->getCurrentPresetPath(), "/presets/Lead.zip");
}

TEST_F (CommandFixture, PasteFromAnotherInstanceHonoursTheOutputLock)
{
    // The first state read after construction ignores the locks: spend it on our own state.
    editor->handleMenuCommand (MainMenuCommandId::copyToClipboard);
    editor->handleMenuCommand (MainMenuCommandId::pasteFromClipboard);

    // A second processor supplies the foreign state; only the text it writes to the clipboard is
    // used.
    Kvvorel3_freeAudioProcessor other;
    other.getValueTreeState().getParameter ("svf_cf")->setValueNotifyingHost (0.3f);
    other.getValueTreeState().getParameter ("out_lev")->setValueNotifyingHost (0.9f);
    other.setPresetName ("Theirs");
    other.getStateAsText (clipboard);

    // With the lock on and out_lev at 0.2, the paste takes svf_cf and the name from the other
    // instance but must keep out_lev at 0.2 instead of its 0.9, and must leave the lock itself on.
    setParam ("out_lock", 1.0f);
    setParam ("out_lev", 0.2f);
    editor->handleMenuCommand (MainMenuCommandId::pasteFromClipboard);

    EXPECT_NEAR (param ("svf_cf"), 0.3f, 1.0e-6f);
    EXPECT_EQ (processor->getPresetNameValue().toString(), "Theirs");
    EXPECT_NEAR (param ("out_lev"), 0.2f, 1.0e-6f);
    EXPECT_EQ (param ("out_lock"), 1.0f);
}

TEST_F (CommandFixture, PastingSomethingElseChangesNothing)
{
    const auto before = stateText();
    // Text that is not a state document must leave the state text exactly as it was.
    clipboard = "not a state document";
    editor->handleMenuCommand (MainMenuCommandId::pasteFromClipboard);
    EXPECT_EQ (stateText(), before);
}

TEST_F (CommandFixture, EveryMainMenuIdRunsItsCommand)
{
    // Lives under the fixture's temporary home; cases that need it create it themselves.
    const auto presetFolder = temp.home.getChildFile ("Presets");

    struct Case
    {
        const char* name;
        int id;
        std::function<void()> prepare;
        std::function<void()> check;
    };

    // Each case runs prepare, then the command, then check; the loop below clears the dialog
    // record and folder count before each, so every check sees only its own command's effects.
    const Case cases[] = {
        { "Save without a current preset asks for a file", MainMenuCommandId::save,
          [] {}, [&] { EXPECT_EQ (shown->chooserTitles, juce::StringArray ("save preset as...")); } },
        { "Save as asks for a file", MainMenuCommandId::saveAs,
          [&] { processor->setCurrentPresetPath (presetFolder.getChildFile ("A.zip").getFullPathName()); },
          [&] { EXPECT_EQ (shown->chooserTitles, juce::StringArray ("save preset as...")); } },
        { "Initialise", MainMenuCommandId::initialiseAllParameters,
          [&] { setParam ("svf_cf", 0.2f); processor->setCurrentPresetPath ("/x/A.zip"); },
          [&] {
              // After initialising, svf_cf reads 1.0 normalised, the name is init* and the path is
              // empty, whatever prepare had set.
              EXPECT_NEAR (param ("svf_cf"), 1.0f, 1.0e-6f);
              EXPECT_EQ (processor->getPresetNameValue().toString(), "init*");
              EXPECT_EQ (processor->getCurrentPresetPath(), "");
          } },
        { "Set preset folder", MainMenuCommandId::setPresetFolder,
          [] {}, [&] { EXPECT_EQ (folderChoices, 1); } },
        { "Open an existing preset folder", MainMenuCommandId::openPresetFolder,
          [&] { presetFolder.createDirectory(); processor->presetFolderValue = presetFolder.getFullPathName(); },
          [&] {
              // An existing directory is opened exactly once and no message is shown.
              EXPECT_EQ (shown->openedFolders, juce::StringArray (presetFolder.getFullPathName()));
              EXPECT_TRUE (shown->messages.isEmpty());
          } },
        { "Open a missing preset folder", MainMenuCommandId::openPresetFolder,
          [&] { processor->presetFolderValue = presetFolder.getChildFile ("gone").getFullPathName(); },
          [&] {
              EXPECT_EQ (shown->messages, juce::StringArray ("Preset folder not found"));
              EXPECT_TRUE (shown->openedFolders.isEmpty());
          } },
        { "A file where the preset folder should be is not opened", MainMenuCommandId::openPresetFolder,
          [&] {
              // A plain file at the folder's path counts as missing: the same message is shown and
              // nothing is opened.
              const auto file = temp.home.getChildFile ("not-a-folder");
              file.replaceWithText ("x");
              processor->presetFolderValue = file.getFullPathName();
          },
          [&] {
              EXPECT_EQ (shown->messages, juce::StringArray ("Preset folder not found"));
              EXPECT_TRUE (shown->openedFolders.isEmpty());
          } },
        { "Open with no preset folder set", MainMenuCommandId::openPresetFolder,
          [&] { processor->presetFolderValue = ""; },
          [&] { EXPECT_TRUE (shown->messages.isEmpty() && shown->openedFolders.isEmpty()); } },
        { "Visit the maker", MainMenuCommandId::visitWebsite,
          [] {}, [&] { ASSERT_TRUE (pumpUntil ([&] { return shown->openedUrls.size() == 1; }));
                       // Opening a URL may arrive later, hence the pumping; each of the three link
                       // commands must match the URL of hyperlink button 0, 1 or 2 respectively.
                       EXPECT_EQ (shown->openedUrls[0], editor->getHyperlinkButton (0).getURL().toString (false)); } },
        { "Manual", MainMenuCommandId::openManual,
          [] {}, [&] { ASSERT_TRUE (pumpUntil ([&] { return shown->openedUrls.size() == 1; }));
                       EXPECT_EQ (shown->openedUrls[0], editor->getHyperlinkButton (1).getURL().toString (false)); } },
        { "Bug report", MainMenuCommandId::bugReport,
          [] {}, [&] { ASSERT_TRUE (pumpUntil ([&] { return shown->openedUrls.size() == 1; }));
                       EXPECT_EQ (shown->openedUrls[0], editor->getHyperlinkButton (2).getURL().toString (false)); } },
        { "About", MainMenuCommandId::about,
          [] {}, [&] {
              // Exactly one message, and it must name the product.
              ASSERT_EQ (shown->messages.size(), 1);
              EXPECT_TRUE (shown->messages[0].contains ("KV-Vorel3_free"));
              EXPECT_TRUE (shown->messages[0].contains ("KV-Sonics"));
          } },
        { "Reset window size", MainMenuCommandId::resetWindowSize,
          [&] { editor->setSize (1198, 430); },
          [&] { EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 838, 301)); } },
        { "Use OpenGL", MainMenuCommandId::useOpenGL,
          [&] { processor->openGlOn = false; },
          [&] {
              // A single toggle from off turns the flag on and attaches the context to the editor
              // itself.
              EXPECT_TRUE (processor->openGlOn);
              EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), editor.get());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *shown = {};
        folderChoices = 0;
        c.prepare();
        editor->handleMenuCommand (c.id);
        c.check();
        // Detach and clear the flag after every case, so the OpenGL case's attachment does not
        // carry over into later cases.
        editor->getOpenGLContext().detach();
        processor->openGlOn = false;
    }
}

TEST_F (CommandFixture, OpenGLTwiceReturnsToWhereItStarted)
{
    for (const bool startOn : { false, true })
    {
        SCOPED_TRACE (startOn);
        // Flag and context are set together, so each pass starts consistent: on means attached,
        // off means detached.
        processor->openGlOn = startOn;
        if (startOn)
            editor->enableOpenGL();
        else
            editor->getOpenGLContext().detach();

        // Two toggles must flip both the flag and the attachment and then restore them, from
        // either starting point.
        editor->handleMenuCommand (MainMenuCommandId::useOpenGL);
        EXPECT_EQ (processor->openGlOn, ! startOn);
        EXPECT_EQ (editor->getOpenGLContext().getTargetComponent() != nullptr, ! startOn);

        editor->handleMenuCommand (MainMenuCommandId::useOpenGL);
        EXPECT_EQ (processor->openGlOn, startOn);
        EXPECT_EQ (editor->getOpenGLContext().getTargetComponent() != nullptr, startOn);
    }
}

// With presets listed, an ID that names none of them (unoffered, negative, zero or
// past the end) must not reach a list entry: nothing loads and no dialog shows.
TEST_F (CommandFixture, IdsThatNameNoListedPresetDoNothing)
{
    const auto folder = temp.home.getChildFile ("Presets");
    processor->presetFolderValue = folder.getFullPathName();
    setParam ("svf_cf", 0.125f);
    writePreset (folder, "A");
    setParam ("svf_cf", 0.25f);
    writePreset (folder, "B");

    // Lists both archives: A as ID 1 and B as ID 2, in the order the last line of this test relies
    // on.
    editor->createPresetMenu (folder.getFullPathName(), {});
    ASSERT_EQ (editor->getNumPresets(), 2);

    setParam ("svf_cf", 0.4f);
    processor->setCurrentPresetPath ("/presets/Current.zip");
    const auto before = stateText();

    // Two large IDs, two negatives, 0, and 3, one past the two listed entries; none may load a
    // preset or open a dialog.
    for (const int id : { 100000004, 100000005, -1, -100000001, 0, 3 })
    {
        SCOPED_TRACE (id);
        editor->handleMenuCommand (id);
        // The whole state text, the path and all three dialog lists are checked, so neither a load
        // nor a prompt slips through.
        EXPECT_EQ (stateText(), before);
        EXPECT_EQ (processor->getCurrentPresetPath(), "/presets/Current.zip");
        EXPECT_TRUE (shown->questions.isEmpty() && shown->messages.isEmpty() && shown->chooserTitles.isEmpty());
    }

    // The list was live: its last ID loads.
    editor->handleMenuCommand (2);
    // B was written with svf_cf 0.25, so reading 0.25 shows that ID 2 loaded the second entry and
    // the list was still usable.
    EXPECT_NEAR (param ("svf_cf"), 0.25f, 1.0e-6f);
}

TEST_F (CommandFixture, SaveButtonRunsExactlyOneSave)
{
    for (const char* id : { "save", "saveas" })
    {
        SCOPED_TRACE (id);
        *shown = {};
        // One chooser per click; a count of 2 would mean the click ran the save twice.
        click (id);
        EXPECT_EQ (shown->chooserTitles.size(), 1);
    }
}

TEST_F (CommandFixture, RandomizeAndClearButtonsActOnTheirGroup)
{
    // A fixed seed makes the randomized values repeatable, so the not-equal checks below give the
    // same result on every run.
    processor->setRandomSeed (1234);

    struct Case
    {
        const char* id;
        std::function<void()> prepare;
        std::function<void()> check;
    };

    // filt_mode chooses what rnd_filt moves: in mode 0 svf_cf changes and filt_amp stays 1.0; in
    // mode 1 reso_bp1 changes and svf_cf stays 1.0.
    const Case cases[] = {
        { "rnd_filt", [&] { setParam ("filt_mode", 0.0f); setParam ("rndrg_f", 1.0f); },
          [&] { EXPECT_NE (param ("svf_cf"), 1.0f); EXPECT_NEAR (param ("filt_amp"), 1.0f, 1.0e-6f); } },
        { "rnd_filt", [&] { setParam ("filt_mode", 1.0f); setParam ("rndrg_f", 1.0f); },
          [&] { EXPECT_NE (param ("reso_bp1"), 0.5f); EXPECT_NEAR (param ("svf_cf"), 1.0f, 1.0e-6f); } },
        { "clr_filt", [&] { setParam ("filt_mode", 0.0f); setParam ("svf_cf", 0.3f); },
          [&] { EXPECT_NEAR (param ("svf_cf"), 1.0f, 1.0e-6f); } },
        { "rnd_amp", [&] { setParam ("rndrg_a", 1.0f); },
          [&] { EXPECT_TRUE (param ("filt_amp") != 1.0f || param ("filt_pan") != 0.5f); } },
        { "clr_amp", [&] { setParam ("filt_amp", 0.2f); setParam ("filt_pan", 0.9f); },
          [&] { EXPECT_NEAR (param ("filt_amp"), 1.0f, 1.0e-6f); EXPECT_NEAR (param ("filt_pan"), 0.5f, 1.0e-6f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Each case starts from initialised parameters, so values left by an earlier case cannot
        // pass or fail a later check.
        processor->initialiseAllParameters();
        c.prepare();
        click (c.id);
        c.check();
    }

    // Groups without parameters: nothing changes at all.
    for (const char* id : { "rnd_mod1", "rnd_mod2", "rnd_fx1", "rnd_fx2", "clr_mod1", "clr_mod2", "clr_fx1", "clr_fx2", "nothing" })
    {
        SCOPED_TRACE (id);
        // Values away from their initial ones, so a clear that wrongly acted on them would show in
        // the state text; nothing is an ID mapped to no group.
        setParam ("svf_cf", 0.3f);
        setParam ("filt_amp", 0.2f);
        const auto unchanged = stateText();
        click (id);
        EXPECT_EQ (stateText(), unchanged);
    }
}

TEST_F (CommandFixture, UndoAndRedoButtons)
{
    // With the history cleared and a transaction opened before and after, the move of svf_cf from
    // 1.0 to 0.25 is the only undoable step.
    processor->undoManager.clearUndoHistory();
    processor->beginNewUndoTransaction();
    setParam ("svf_cf", 0.25f);
    processor->beginNewUndoTransaction();

    click ("undo");
    EXPECT_NEAR (param ("svf_cf"), 1.0f, 1.0e-6f);
    click ("undo"); // nothing left: no change, no crash
    EXPECT_NEAR (param ("svf_cf"), 1.0f, 1.0e-6f);

    click ("redo");
    EXPECT_NEAR (param ("svf_cf"), 0.25f, 1.0e-6f);
    // A second redo with nothing left keeps 0.25.
    click ("redo");
    EXPECT_NEAR (param ("svf_cf"), 0.25f, 1.0e-6f);
}

TEST_F (CommandFixture, PreviousAndNextWrapAroundThePresetList)
{
    const auto folder = temp.home.getChildFile ("Presets");
    processor->presetFolderValue = folder.getFullPathName();

    // Three presets that differ in one parameter and their names.
    const char* names[] = { "A", "B", "C" };
    // Each archive's state carries the name set just before it is written, which the name check
    // below relies on.
    for (int i = 0; i < 3; ++i)
    {
        processor->setPresetName (names[i]);
        writePreset (folder, names[i]);
    }

    const auto pathOf = [&] (const char* name) { return folder.getChildFile (juce::String (name) + ".zip").getFullPathName(); };

    struct Case
    {
        const char* current;
        const char* button;
        const char* expected;
    };

    // The list runs A, B, C: right from C wraps to A and left from A wraps to C, while the other
    // two cases step inside the list.
    const Case cases[] = {
        { "C", "preset_right", "A" },
        { "A", "preset_left", "C" },
        { "A", "preset_right", "B" },
        { "B", "preset_left", "A" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " " + c.button);
        processor->setCurrentPresetPath (pathOf (c.current));
        click (c.button);
        EXPECT_EQ (processor->getCurrentPresetPath(), pathOf (c.expected));
        EXPECT_EQ (processor->getPresetNameValue().toString(), c.expected);
    }

    // With no current preset the arrows do nothing.
    processor->setCurrentPresetPath ({});
    processor->setPresetName ("init*");
    // With no current path there is no place in the list to step from, so the path stays empty and
    // the name stays init*.
    click ("preset_right");
    EXPECT_EQ (processor->getCurrentPresetPath(), "");
    EXPECT_EQ (processor->getPresetNameValue().toString(), "init*");
}

TEST_F (CommandFixture, ChoosingAPresetIdLoadsIt)
{
    const auto folder = temp.home.getChildFile ("Presets");
    processor->presetFolderValue = folder.getFullPathName();
    setParam ("svf_cf", 0.125f);
    processor->setPresetName ("Keep");
    const auto file = writePreset (folder, "Keep");

    setParam ("svf_cf", 0.75f);
    // The archive holds svf_cf at 0.125 while the live value is now 0.75, so reading 0.125 after
    // ID 1 shows a real load.
    editor->createPresetMenu (folder.getFullPathName(), {});
    editor->handleMenuCommand (1);

    EXPECT_NEAR (param ("svf_cf"), 0.125f, 1.0e-6f);
    // Loading also records the archive's full path as the current preset.
    EXPECT_EQ (processor->getCurrentPresetPath(), file.getFullPathName());
}

TEST_F (CommandFixture, ButtonsOnScreenReachTheEditorByTheirIds)
{
    // Depth-first search of the editor's component tree for a Button with this ID, returning null
    // if none matches; the std::function lets the lambda call itself.
    const auto findButton = [this] (const juce::String& id) -> juce::Button*
    {
        std::function<juce::Button* (juce::Component&)> search = [&] (juce::Component& c) -> juce::Button*
        {
            if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getComponentID() == id)
                return b;
            for (auto* child : c.getChildren())
                if (auto* found = search (*child))
                    return found;
            return nullptr;
        };
        return search (*editor);
    };

    // The randomizer's clear button for amp/pan and the top bar's undo, clicked as a user would.
    setParam ("filt_amp", 0.2f);
    auto* clear = findButton ("clr_amp");
    ASSERT_NE (clear, nullptr);
    // triggerClick posts the click rather than running it at once, so the result is awaited by
    // pumping messages.
    clear->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (param ("filt_amp") - 1.0f) < 1.0e-6f; }));

    // The same single-step undo history as in the undo test, so one undo returns svf_cf from 0.4
    // to 1.0.
    processor->undoManager.clearUndoHistory();
    processor->beginNewUndoTransaction();
    setParam ("svf_cf", 0.4f);
    processor->beginNewUndoTransaction();
    auto* undo = findButton ("undo");
    ASSERT_NE (undo, nullptr);
    undo->triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (param ("svf_cf") - 1.0f) < 1.0e-6f; }));

    // Every randomize and clear button of the map exists on screen.
    for (const char* id : { "rnd_filt", "rnd_amp", "clr_filt", "clr_amp" })
        EXPECT_NE (findButton (id), nullptr) << id;

    auto* save = findButton ("save");
    ASSERT_NE (save, nullptr);
    save->triggerClick();
    // The on-screen save button must open exactly one chooser, like the synthetic click does.
    EXPECT_TRUE (pumpUntil ([&] { return shown->chooserTitles.size() == 1; }));
}

TEST_F (CommandFixture, PresetButtonWithoutAPresetFolderShowsNothing)
{
    processor->presetFolderValue = "";
    auto& presetButton = editor->getGuiMain()->getMenuPanel()->getTopBarButton (KvPluginMenuPanel::presetSlot);
    // Pressed down first, so the check below proves the handler releases the button even when it
    // has no folder to list.
    presetButton.setState (juce::Button::buttonDown);

    editor->buttonClicked (&presetButton);

    EXPECT_EQ (presetButton.getState(), juce::Button::buttonNormal);
    // No menu opened and nothing was listed.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (editor->getNumPresets(), 0);
}

using PresetFolderChooser = kvtest::EditorFixture;

TEST_F (PresetFolderChooser, OpensOverTheEditorAndGoesWithIt)
{
    openEditor();
    const auto folder = temp.home.getChildFile ("chosen presets");
    // The fixture's dialogs hand back this folder as the user's choice, so the command stores its
    // path without input.
    fakeDialogs->chosenFile = folder;

    editor->handleMenuCommand (MainMenuCommandId::setPresetFolder);
    EXPECT_EQ (shown->chooserTitles, juce::StringArray ("Select Preset Folder of KV-Vorel3_free"));
    EXPECT_EQ (processor->presetFolderValue.toString(), folder.getFullPathName());

    // Without an editor the processor holds no chooser pointing into it.
    editor.reset();
    // Destroying the editor must leave folderChooser empty, so no later call can reach the
    // destroyed editor.
    EXPECT_FALSE (processor->folderChooser);
}
