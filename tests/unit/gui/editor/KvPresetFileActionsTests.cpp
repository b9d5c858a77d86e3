/*
 * Drives KvPresetFileActions against a real processor and menu handler, with fake dialogs in a
 * temporary preset folder. The fake records every chooser, question and message the actions raise,
 * and answers them through chosenFile, answerOk and the whileAsking hook. After each save or load,
 * the tests check the folder's contents, the archive's entries and XML, and the processor's preset
 * name, current path, last save folder and parameters. The cases cover save-as naming, overwrite
 * questions, disk and rename failures, loading by one-based menu ID, input locks, current paths
 * from pasted state, long and hidden names, and symbolic links.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include "core/PresetArchive.h"
#include "gui/editor/KvPresetFileActions.h"
#include "support/DiskTraps.h"
#include "support/FakeEditorDialogs.h"
#include "support/TempFolder.h"

namespace
{
// Each test gets its own empty preset folder, with the processor pointed at it for the test's
// duration.
struct PresetFileActionsTest : public ::testing::Test
{
    kvtest::TempFolder presets;
    Kvvorel3_freeAudioProcessor processor;
    KvMainMenuHandler handler;
    kvtest::FakeEditorDialogs dialogs;
    KvPresetFileActions actions { processor, handler, dialogs };
    // This member is declared after processor, so it reads the processor's folder before the
    // constructor body swaps in the temporary one; the destructor then restores it.
    const juce::String originalPresetFolder = processor.getPresetFolderPath();

    // Points the processor's preset folder at the temporary folder, so choosers and menu listings
    // start there.
    PresetFileActionsTest() { processor.presetFolderValue = presets.get().getFullPathName(); }

    // The processor writes its settings when it goes; the temporary folder must not outlive the test there.
    ~PresetFileActionsTest() override { processor.presetFolderValue = originalPresetFolder; }

    int indexOf (const juce::String& id) const { return processor.parameterIds.indexOf (id); }
    float value (const juce::String& id) const { return processor.getParameterNormalised (indexOf (id)); }
    void set (const juce::String& id, float v) { processor.setParameterNormalised (indexOf (id), v); }
    juce::String name() { return processor.getPresetNameValue().toString(); }

    // Snapshots every normalised parameter in index order, so tests can assert that a refused or
    // failed operation changed none of them.
    std::vector<float> allValues() const
    {
        std::vector<float> values;
        for (int i = 0; i < ParameterTable::numParameters; ++i)
            values.push_back (processor.getParameterNormalised (i));
        return values;
    }

    // The fake chooser returns chosenFile. A default File is how the tests make the user cancel
    // the chooser.
    void saveAs (const juce::File& chosen)
    {
        dialogs.chosenFile = chosen;
        actions.savePreset (true);
    }

    /** Lists the preset folder as the preset menu does and loads `file` by its ID. */
    void load (const juce::File& file)
    {
        handler.createPresetMenu (presets.get().getFullPathName(), {});
        // Menu IDs are one-based. The first listed path gets ID 1, and a file missing from the
        // list gives indexOf -1, which becomes ID 0.
        actions.loadPreset (handler.getPresetPaths().indexOf (file.getFullPathName()) + 1);
    }

    // Lists the entry file names in archive order, to check exactly which entries a save wrote.
    static juce::StringArray entryNames (const juce::File& zipFile)
    {
        juce::ZipFile archive (zipFile);
        juce::StringArray names;
        for (int i = 0; i < archive.getNumEntries(); ++i)
            names.add (archive.getEntry (i)->filename);
        return names;
    }

    static std::unique_ptr<juce::XmlElement> entryElement (const juce::File& zipFile)
    {
        // readFirstEntry returns an empty optional when there is no readable first entry; this
        // helper then yields nullptr, which the tests assert against before reading attributes.
        const auto text = PresetArchive::readFirstEntry (zipFile);
        return text.has_value() ? juce::parseXML (*text) : nullptr;
    }

    // Builds a test archive by hand. An empty entryName writes an archive with no entries, which
    // is the "empty.zip" case. The builder takes ownership of the stream it is given.
    static void writeZip (const juce::File& zipFile, const juce::String& entryName, const juce::String& text)
    {
        juce::ZipFile::Builder builder;
        if (entryName.isNotEmpty())
            builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 6, entryName,
                              juce::Time::getCurrentTime());

        juce::FileOutputStream out (zipFile);
        builder.writeToStream (out, nullptr);
    }

    // Loads a file's raw bytes, so a refused or failed save can be shown to have left the archive
    // byte for byte unchanged.
    static juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Ends the first-read exception of the section locks, as a host restore does. */
    void finishFirstRead() { processor.restoreStateFromXml (processor.createStateXml().get()); }
};
} // namespace

// chosenName is what the user typed in the chooser, zipName is the archive created on disk,
// entryName is the file inside it, and shownName is the resulting preset name.
struct SaveAsNamingCase
{
    const char* chosenName;
    const char* zipName;
    const char* entryName;
    const char* shownName;
};

class PresetSaveAsNaming : public PresetFileActionsTest,
                           public ::testing::WithParamInterface<SaveAsNamingCase>
{
};

// Trace for "Bass.zip": the typed text is not treated as an extension, so the archive becomes
// "Bass.zip.zip", the entry "Bass.zip.kvpreset" and the shown name "Bass.zip". For
// "Bass.KVPRESET", the extension is matched without regard to case: the archive is "Bass.zip", the
// entry keeps the typed "Bass.KVPRESET", and the name is "Bass".
TEST_P (PresetSaveAsNaming, WritesOneArchiveWithTheEntryNamedAfterTheChosenFile)
{
    const auto& c = GetParam();
    set ("filt_dw", 0.25f);

    saveAs (presets.get().getChildFile (c.chosenName));

    ASSERT_EQ (dialogs.choosers.size(), 1u);
    EXPECT_EQ (dialogs.choosers[0].title, "save preset as...");
    EXPECT_EQ (dialogs.choosers[0].startFolder, presets.get());
    EXPECT_EQ (dialogs.choosers[0].pattern, "*.kvpreset");
    EXPECT_EQ (dialogs.choosers[0].flags, 134);
    // A save-as onto a new name goes straight through, with no overwrite question and no message.
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_TRUE (dialogs.messages.empty());

    const auto zipFile = presets.get().getChildFile (c.zipName);
    EXPECT_EQ (presets.listNames(), juce::StringArray (c.zipName));
    EXPECT_EQ (entryNames (zipFile), juce::StringArray (c.entryName));

    const auto element = entryElement (zipFile);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getTagName(), "KVVOREL3FREE");
    EXPECT_EQ (element->getStringAttribute ("presetName"), c.shownName);
    // After save-as, this attribute holds the chosen folder joined with the entry name, not the
    // archive path.
    EXPECT_EQ (element->getStringAttribute ("lastPresetFolder"), presets.get().getChildFile (c.entryName).getFullPathName());
    // The stored parameter text has twenty decimal places; 0.25 is exact in binary, so the string
    // is fixed.
    EXPECT_EQ (element->getStringAttribute ("filt_dw"), "0.25000000000000000000");

    EXPECT_EQ (name(), c.shownName);
    EXPECT_EQ (processor.getCurrentPresetPath(), zipFile.getFullPathName());
    EXPECT_EQ (processor.getLastSaveFolder(), presets.get().getFullPathName());
}

INSTANTIATE_TEST_SUITE_P (ChosenNames, PresetSaveAsNaming,
                          ::testing::Values (SaveAsNamingCase { "Bass", "Bass.zip", "Bass.kvpreset", "Bass" },
                                             SaveAsNamingCase { "Bass.zip", "Bass.zip.zip", "Bass.zip.kvpreset", "Bass.zip" },
                                             SaveAsNamingCase { "Bass.KVPRESET", "Bass.zip", "Bass.KVPRESET", "Bass" }),
                          [] (const auto& info) { return juce::String (info.param.chosenName).replaceCharacter ('.', '_').toStdString(); });

// Save-as creates the missing nested folders "Sub/Deep", and the next chooser opens in that
// folder. Cancelling that chooser leaves the name, current path, parameters and folder contents as
// they were.
TEST_F (PresetFileActionsTest, SaveAsStartsInTheLastSaveFolderAndCancelChangesNothing)
{
    saveAs (presets.get().getChildFile ("Sub/Deep/Bass"));
    ASSERT_TRUE (presets.get().getChildFile ("Sub/Deep/Bass.zip").existsAsFile());

    const auto values = allValues();
    saveAs ({});

    ASSERT_EQ (dialogs.choosers.size(), 2u);
    EXPECT_EQ (dialogs.choosers[1].startFolder, presets.get().getChildFile ("Sub/Deep"));
    EXPECT_EQ (name(), "Bass");
    EXPECT_EQ (processor.getCurrentPresetPath(), presets.get().getChildFile ("Sub/Deep/Bass.zip").getFullPathName());
    EXPECT_EQ (allValues(), values);
    EXPECT_EQ (presets.listNames(), juce::StringArray ("Sub"));
}

// A plain save onto an existing archive asks first. Answering no keeps the old bytes and the "*"
// modified mark; answering yes rewrites the file and clears the mark.
TEST_F (PresetFileActionsTest, PlainSaveAsksBeforeOverwritingAndOnlyOkRewrites)
{
    saveAs (presets.get().getChildFile ("Lead"));
    const auto zipFile = presets.get().getChildFile ("Lead.zip");
    const auto savedBytes = bytesOf (zipFile);

    set ("filt_dw", 0.25f);
    // Marking the preset as modified appends "*" to the name, and a successful save is expected to
    // remove it.
    processor.markPresetModified();
    ASSERT_EQ (name(), "Lead*");

    dialogs.answerOk = false;
    actions.savePreset (false);

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (dialogs.questions[0].title, "");
    // The question has no title; its message is the fixed prompt, a newline, and the full archive
    // path.
    EXPECT_EQ (dialogs.questions[0].message, "Overwrite existing file?\n" + zipFile.getFullPathName());
    EXPECT_EQ (bytesOf (zipFile), savedBytes);
    EXPECT_EQ (name(), "Lead*");

    dialogs.answerOk = true;
    actions.savePreset (false);

    EXPECT_EQ (dialogs.questions.size(), 2u);
    // A plain save with a usable current path writes there directly, so the chooser count stays at
    // the one from the first save-as.
    EXPECT_EQ (dialogs.choosers.size(), 1u); // only the first save-as
    EXPECT_EQ (name(), "Lead");
    EXPECT_EQ (processor.getCurrentPresetPath(), zipFile.getFullPathName());
    EXPECT_EQ (presets.listNames(), juce::StringArray ("Lead.zip"));
    EXPECT_EQ (entryNames (zipFile), juce::StringArray ("Lead.kvpreset"));

    const auto element = entryElement (zipFile);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("filt_dw"), "0.25000000000000000000");
    EXPECT_EQ (element->getStringAttribute ("presetName"), "Lead");
    EXPECT_EQ (element->getStringAttribute ("lastPresetFolder"), zipFile.getFullPathName());
}

// The processor is first pointed at another path, name and folder, so a refused overwrite can be
// shown to leave all three untouched. The later save-as typed as "Bass.kvpreset" lands on the same
// "Bass.zip" and updates all three.
TEST_F (PresetFileActionsTest, SaveAsOverAnExistingArchiveAsksAndOnlyOkReplacesIt)
{
    saveAs (presets.get().getChildFile ("Sub/Bass"));
    const auto zipFile = presets.get().getChildFile ("Sub/Bass.zip");
    const auto savedBytes = bytesOf (zipFile);
    ASSERT_TRUE (dialogs.questions.empty());

    set ("filt_dw", 0.25f);
    const auto otherPath = presets.get().getChildFile ("Other.zip").getFullPathName();
    processor.setCurrentPresetPath (otherPath);
    processor.setPresetName ("Other*");
    processor.setLastSaveFolder (presets.get().getFullPathName());

    dialogs.answerOk = false;
    saveAs (presets.get().getChildFile ("Sub/Bass"));

    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].icon, juce::MessageBoxIconType::QuestionIcon);
    EXPECT_EQ (dialogs.questions[0].title, "");
    EXPECT_EQ (dialogs.questions[0].message, "Overwrite existing file?\n" + zipFile.getFullPathName());
    EXPECT_EQ (bytesOf (zipFile), savedBytes);
    EXPECT_EQ (name(), "Other*");
    EXPECT_EQ (processor.getCurrentPresetPath(), otherPath);
    EXPECT_EQ (processor.getLastSaveFolder(), presets.get().getFullPathName());

    dialogs.answerOk = true;
    saveAs (presets.get().getChildFile ("Sub/Bass.kvpreset"));

    EXPECT_EQ (dialogs.questions.size(), 2u);
    EXPECT_EQ (entryElement (zipFile)->getStringAttribute ("filt_dw"), "0.25000000000000000000");
    EXPECT_EQ (name(), "Bass");
    EXPECT_EQ (processor.getCurrentPresetPath(), zipFile.getFullPathName());
    EXPECT_EQ (processor.getLastSaveFolder(), zipFile.getParentDirectory().getFullPathName());
    EXPECT_TRUE (dialogs.messages.empty());
}

// The current path is changed while the overwrite question is open. The save must still write
// "Lead.zip", the file the question named, and afterwards the current path is "Lead.zip" again and
// no "Elsewhere.zip" appears.
TEST_F (PresetFileActionsTest, PlainSaveWritesTheFileItAskedAboutEvenIfTheCurrentPathChangesMeanwhile)
{
    saveAs (presets.get().getChildFile ("Lead"));
    const auto lead = presets.get().getChildFile ("Lead.zip");
    const auto elsewhere = presets.get().getChildFile ("Elsewhere.zip");

    set ("filt_dw", 0.25f);
    // A pasted state or a host restore arrives while the question is open.
    dialogs.whileAsking = [&] { processor.setCurrentPresetPath (elsewhere.getFullPathName()); };
    actions.savePreset (false);

    EXPECT_EQ (presets.listNames(), juce::StringArray ("Lead.zip"));
    EXPECT_EQ (processor.getCurrentPresetPath(), lead.getFullPathName());
    EXPECT_EQ (name(), "Lead");

    const auto element = entryElement (lead);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("filt_dw"), "0.25000000000000000000");
    EXPECT_EQ (element->getStringAttribute ("lastPresetFolder"), lead.getFullPathName());
}

// Covers a folder deleted after saving and a path whose folders never existed. Each save must warn
// with the path in the message, create no folder or file, and keep the current path and the "*"
// name.
TEST_F (PresetFileActionsTest, PlainSaveIntoAFolderThatIsGoneFailsAndCreatesNothing)
{
    saveAs (presets.get().getChildFile ("Sub/Lead"));

    const struct
    {
        const char* name;
        juce::String currentPath;
    } cases[] = {
        { "folder deleted since", presets.get().getChildFile ("Sub/Lead.zip").getFullPathName() },
        { "pasted path", presets.get().getChildFile ("never/made/Lead.zip").getFullPathName() },
    };

    // The folder is deleted only after both cases are built, so both target paths now point into
    // missing folders.
    ASSERT_TRUE (presets.get().getChildFile ("Sub").deleteRecursively());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dialogs.messages.clear();
        processor.setCurrentPresetPath (c.currentPath);
        processor.setPresetName ("Lead*");

        actions.savePreset (false);

        EXPECT_EQ (presets.listNames(), juce::StringArray());
        EXPECT_EQ (processor.getCurrentPresetPath(), c.currentPath);
        EXPECT_EQ (name(), "Lead*");
        ASSERT_EQ (dialogs.messages.size(), 1u);
        EXPECT_EQ (dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (dialogs.messages[0].message.contains (c.currentPath)) << dialogs.messages[0].message;
    }
}

// An empty path, a bare file name and a relative path are all unusable here, so a plain save opens
// the chooser without asking any question.
TEST_F (PresetFileActionsTest, PlainSaveWithoutAUsableCurrentPathShowsTheChooser)
{
    for (const auto* current : { "", "Lead.zip", "presets/Lead.zip" })
    {
        SCOPED_TRACE (current);
        dialogs.choosers.clear();
        processor.setCurrentPresetPath (current);

        actions.savePreset (false);

        EXPECT_TRUE (dialogs.questions.empty());
        EXPECT_EQ (dialogs.choosers.size(), 1u);
    }
}

// Round trip: the saved value 0.25 comes back over 0.75, and the name and current path switch to
// the archive.
TEST_F (PresetFileActionsTest, ASavedPresetLoadsBackByItsMenuId)
{
    set ("filt_dw", 0.25f);
    saveAs (presets.get().getChildFile ("Lead"));

    set ("filt_dw", 0.75f);
    processor.setPresetName ("Other*");
    processor.setCurrentPresetPath ({});

    load (presets.get().getChildFile ("Lead.zip"));

    EXPECT_FLOAT_EQ (value ("filt_dw"), 0.25f);
    EXPECT_EQ (name(), "Lead");
    EXPECT_EQ (processor.getCurrentPresetPath(), presets.get().getChildFile ("Lead.zip").getFullPathName());
}

// The entry name has nothing to do with the archive name and the load still succeeds. The name
// comes from the XML attribute, while the current path becomes the archive itself, not the
// attribute's path.
TEST_F (PresetFileActionsTest, LoadsAnArchiveWhoseEntryIsNamedDifferently)
{
    auto element = processor.createStateXml();
    element->setAttribute ("presetName", "Pad");
    element->setAttribute ("lastPresetFolder", "/elsewhere/Pad.kvpreset");
    element->setAttribute ("filt_dw", 0.5);
    const auto zipFile = presets.get().getChildFile ("Collection.zip");
    writeZip (zipFile, "not the archive name.xml", element->toString());

    load (zipFile);

    EXPECT_FLOAT_EQ (value ("filt_dw"), 0.5f);
    EXPECT_EQ (name(), "Pad");
    EXPECT_EQ (processor.getCurrentPresetPath(), zipFile.getFullPathName());
}

// After the first state read, the locked input section keeps in_lock at 1 and in_lev at 0.3 while
// unlocked filt_dw still loads. A new processor, still on its first read, takes in_lock 0 and
// in_lev 0.9 from the preset.
TEST_F (PresetFileActionsTest, LoadHonoursTheInputLockExceptOnTheFirstStateRead)
{
    auto element = processor.createStateXml();
    element->setAttribute ("in_lock", 0.0);
    element->setAttribute ("in_lev", 0.9);
    element->setAttribute ("filt_dw", 0.25);
    const auto zipFile = presets.get().getChildFile ("Locked.zip");
    writeZip (zipFile, "Locked.kvpreset", element->toString());

    set ("in_lock", 1.0f);
    set ("in_lev", 0.3f);
    // The values are set before the restore, so the restore carries them and ends the first-read
    // exception without changing them.
    finishFirstRead();

    load (zipFile);
    EXPECT_EQ (value ("in_lock"), 1.0f);
    EXPECT_FLOAT_EQ (value ("in_lev"), 0.3f);
    EXPECT_FLOAT_EQ (value ("filt_dw"), 0.25f);

    // A fresh instance takes the whole preset on its first read, locks included.
    Kvvorel3_freeAudioProcessor fresh;
    fresh.setParameterNormalised (indexOf ("in_lock"), 1.0f);
    KvPresetFileActions freshActions (fresh, handler, dialogs);
    // The handler's list was built by the earlier load call, so this ID still finds "Locked.zip".
    freshActions.loadPreset (handler.getPresetPaths().indexOf (zipFile.getFullPathName()) + 1);
    EXPECT_EQ (fresh.getParameterNormalised (indexOf ("in_lock")), 0.0f);
    EXPECT_FLOAT_EQ (fresh.getParameterNormalised (indexOf ("in_lev")), 0.9f);
}

// No case changes a parameter or the name. Only archives that have an entry ("notes" with plain
// text, "other" with a foreign tag) become the current path; plain text, an empty archive and a
// file deleted after listing leave it alone.
TEST_F (PresetFileActionsTest, UnreadablePresetsChangeNoParameterAndOnlyAnEntryMakesTheArchiveCurrent)
{
    auto otherTag = processor.createStateXml();
    otherTag->setTagName ("SOMEOTHERPLUGIN");
    otherTag->setAttribute ("filt_dw", 0.1);

    presets.addFile ("text.zip", "no archive");
    writeZip (presets.get().getChildFile ("empty.zip"), {}, {});
    writeZip (presets.get().getChildFile ("notes.zip"), "notes.kvpreset", "just some words");
    writeZip (presets.get().getChildFile ("other.zip"), "other.kvpreset", otherTag->toString());
    presets.addFile ("deleted.zip");

    handler.createPresetMenu (presets.get().getFullPathName(), {});
    // The file is deleted after the menu is built, so it still has a menu ID that now points at
    // nothing.
    presets.get().getChildFile ("deleted.zip").deleteFile();

    const struct
    {
        const char* file;
        bool becomesCurrent;
    } cases[] = {
        { "text.zip", false },
        { "empty.zip", false },
        { "deleted.zip", false },
        { "notes.zip", true },
        { "other.zip", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        processor.setCurrentPresetPath ("/before/Before.zip");
        processor.setPresetName ("Before*");
        const auto values = allValues();
        const auto file = presets.get().getChildFile (c.file);

        actions.loadPreset (handler.getPresetPaths().indexOf (file.getFullPathName()) + 1);

        EXPECT_EQ (allValues(), values);
        EXPECT_EQ (name(), "Before*");
        EXPECT_EQ (processor.getCurrentPresetPath(), c.becomesCurrent ? file.getFullPathName() : juce::String ("/before/Before.zip"));
    }

    processor.setCurrentPresetPath ("/before/Before.zip");

    // IDs 0 and -1, and one past the preset count, are outside the one-based range, and none of
    // them changes the current path.
    for (const int id : { 0, -1, handler.getNumPresets() + 1 })
    {
        actions.loadPreset (id);
        EXPECT_EQ (processor.getCurrentPresetPath(), "/before/Before.zip");
    }
}

using kvtest::ScopedFileSizeLimit;

// Each failure must leave the old archive's bytes, the folder listing, the "*" name, the current
// path and the last save folder unchanged, and show one warning with an OK button that names the
// target path.
TEST_F (PresetFileActionsTest, AFailedSaveKeepsTheOldPresetAndTheNameAndSaysSo)
{
    saveAs (presets.get().getChildFile ("Lead"));
    const auto zipFile = presets.get().getChildFile ("Lead.zip");
    const auto savedBytes = bytesOf (zipFile);
    const auto lastSaveFolder = processor.getLastSaveFolder();

    set ("filt_dw", 0.25f);
    processor.markPresetModified();

    enum class Failure
    {
        readOnlyFolder,
        diskFull,
        folderIsAFile,
        renameFails
    };

    const struct
    {
        const char* name;
        Failure failure;
        bool saveAs;
        juce::String target;
    } cases[] = {
        { "read-only folder", Failure::readOnlyFolder, false, zipFile.getFullPathName() },
        { "disk full", Failure::diskFull, false, zipFile.getFullPathName() },
        { "save as into a file", Failure::folderIsAFile, true, zipFile.getChildFile ("New.zip").getFullPathName() },
        // Written whole, but the final rename fails: a copy must not stand in for it.
        { "rename fails", Failure::renameFails, false, zipFile.getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The superuser writes into read-only folders anyway.
        if (c.failure == Failure::readOnlyFolder && geteuid() == 0)
            continue;

        dialogs.messages.clear();
        dialogs.answerOk = true;

        {
            // The size limit and the failing rename are held only inside this block, so the checks
            // below and the next case run without them.
            std::unique_ptr<ScopedFileSizeLimit> limit;
            std::unique_ptr<kvtest::ScopedFailingRename> failingRename;

            if (c.failure == Failure::readOnlyFolder)
                presets.get().setReadOnly (true);
            else if (c.failure == Failure::diskFull)
                limit = std::make_unique<ScopedFileSizeLimit> (64);
            else if (c.failure == Failure::renameFails)
                failingRename = std::make_unique<kvtest::ScopedFailingRename>();

            if (c.saveAs)
                saveAs (presets.get().getChildFile ("Lead.zip/New"));
            else
                actions.savePreset (false);

            // Writability is restored inside the block for every case, so the later checks and the
            // final save can succeed.
            presets.get().setReadOnly (false);
        }

        // The listing still holds only "Lead.zip", so no partial or temporary file remains after
        // any failure.
        EXPECT_EQ (bytesOf (zipFile), savedBytes);
        EXPECT_EQ (presets.listNames(), juce::StringArray ("Lead.zip"));
        EXPECT_EQ (name(), "Lead*");
        EXPECT_EQ (processor.getCurrentPresetPath(), zipFile.getFullPathName());
        EXPECT_EQ (processor.getLastSaveFolder(), lastSaveFolder);

        ASSERT_EQ (dialogs.messages.size(), 1u);
        EXPECT_EQ (dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_TRUE (dialogs.messages[0].message.contains (c.target)) << dialogs.messages[0].message;
        EXPECT_EQ (dialogs.messages[0].buttonText, "OK");
    }

    // The same save succeeds once nothing is in the way.
    actions.savePreset (false);
    EXPECT_EQ (name(), "Lead");
    EXPECT_EQ (entryElement (zipFile)->getStringAttribute ("filt_dw"), "0.25000000000000000000");
}

// Each victim is a user file that is not a preset: plain text, an archive without a preset entry,
// a folder, a named pipe, a dangling link, or a different extension. For each, a plain save must
// ask nothing, open the chooser, and leave every user file as it was.
TEST_F (PresetFileActionsTest, PlainSaveAfterAStrangersStateOnlyWritesOverAPresetOrAFreeName)
{
    // What a pasted text or a received project may point the current preset at.
    kvtest::TempFolder userFiles;
    const auto notes = userFiles.addFile ("notes.zip", "my notes");
    const auto photos = userFiles.get().getChildFile ("photos.zip");
    writeZip (photos, "readme.txt", "hello");
    userFiles.addFile ("Folder.zip/inside.txt");
    const auto pipe = userFiles.get().getChildFile ("pipe.zip");
    ASSERT_TRUE (kvtest::makePipe (pipe));
    ASSERT_TRUE (userFiles.get().getChildFile ("nowhere").createSymbolicLink (userFiles.get().getChildFile ("gone.zip"), true));

    // Pasting state with a chosen lastPresetFolder makes that path the processor's current preset
    // path, as the assertion confirms.
    const auto pasteCurrentPath = [this] (const juce::String& path)
    {
        auto state = processor.createStateXml();
        state->setAttribute ("lastPresetFolder", path);
        processor.setStateFromText (state->toString());
        ASSERT_EQ (processor.getCurrentPresetPath(), path);
    };

    const juce::StringArray userNames = userFiles.listNames();

    for (const auto* victim : { "notes.zip", "photos.zip", "Folder.zip", "pipe.zip", "gone.zip", "notes.kvpreset" })
    {
        SCOPED_TRACE (victim);
        dialogs.questions.clear();
        dialogs.choosers.clear();
        dialogs.chosenFile = juce::File(); // the user cancels the chooser
        pasteCurrentPath (userFiles.get().getChildFile (victim).getFullPathName());

        kvtest::PipeRescue rescue ({ pipe });
        actions.savePreset (false);
        // finish reports whether the save blocked on the pipe, so a true result fails the test.
        EXPECT_FALSE (rescue.finish()) << "the save waited on a pipe";

        EXPECT_TRUE (dialogs.questions.empty());
        EXPECT_EQ (dialogs.choosers.size(), 1u);
        EXPECT_EQ (userFiles.listNames(), userNames);
        EXPECT_EQ (notes.loadFileAsString(), "my notes");
        EXPECT_EQ (entryNames (photos), juce::StringArray ("readme.txt"));
    }

    // A preset archive is overwritten after a question naming it; a free name is written at once.
    saveAs (presets.get().getChildFile ("Lead"));
    const auto lead = presets.get().getChildFile ("Lead.zip");
    const auto fresh = presets.get().getChildFile ("Fresh.zip");
    set ("filt_dw", 0.25f);

    // The existing preset "Lead.zip" is overwritten after one question naming it, while
    // "Fresh.zip" does not exist yet and is written without a question; neither opens the chooser.
    for (const auto& target : { lead, fresh })
    {
        SCOPED_TRACE (target.getFileName());
        dialogs.questions.clear();
        dialogs.choosers.clear();
        pasteCurrentPath (target.getFullPathName());

        actions.savePreset (false);

        EXPECT_TRUE (dialogs.choosers.empty());
        ASSERT_EQ (dialogs.questions.size(), target == lead ? 1u : 0u);
        if (target == lead)
        {
            EXPECT_EQ (dialogs.questions[0].message, "Overwrite existing file?\n" + lead.getFullPathName());
        }
        const auto element = entryElement (target);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getStringAttribute ("filt_dw"), "0.25000000000000000000");
    }
}

TEST_F (PresetFileActionsTest, NamesAsLongAsTheFileSystemAllowsSaveAndRewrite)
{
    // 245 characters and ".zip" make 249 bytes, inside the usual 255-byte limit.
    const auto longName = juce::String::repeatedString ("n", 245);
    const auto zipFile = presets.get().getChildFile (longName + ".zip");

    saveAs (presets.get().getChildFile (longName));
    // The streamed message is only evaluated when the expectation fails, so it reads messages[0]
    // only when a message exists.
    EXPECT_TRUE (dialogs.messages.empty()) << dialogs.messages[0].message;
    EXPECT_EQ (presets.listNames(), juce::StringArray (longName + ".zip"));
    EXPECT_EQ (name(), longName);

    set ("filt_dw", 0.25f);
    actions.savePreset (false);
    EXPECT_TRUE (dialogs.messages.empty());
    EXPECT_EQ (presets.listNames(), juce::StringArray (longName + ".zip"));
    const auto element = entryElement (zipFile);
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("filt_dw"), "0.25000000000000000000");
}

// Each name starts with ".", which the browser would hide. The warning must mention "." and
// "hidden"; no question is asked, nothing is created, not even "Sub", and the "*" name stays.
TEST_F (PresetFileActionsTest, SaveAsRefusesANameTheBrowserWouldHideAndSaysWhy)
{
    processor.setPresetName ("Lead*");

    for (const auto* chosen : { "...", "..x", ".Bass", ".Bass.kvpreset" })
    {
        SCOPED_TRACE (chosen);
        dialogs.messages.clear();

        saveAs (juce::File (presets.get().getChildFile ("Sub").getFullPathName() + "/" + chosen));

        ASSERT_EQ (dialogs.messages.size(), 1u);
        EXPECT_TRUE (dialogs.messages[0].message.contains ("\".\"")) << dialogs.messages[0].message;
        EXPECT_TRUE (dialogs.messages[0].message.contains ("hidden")) << dialogs.messages[0].message;
        EXPECT_TRUE (dialogs.questions.empty());
        EXPECT_EQ (presets.listNames(), juce::StringArray());
        EXPECT_EQ (name(), "Lead*");
    }
}

// A link in the preset folder points at an archive in another folder. Both a plain save and a
// save-as onto the link must write into the real archive and leave the link in place, and neither
// folder gains a file.
TEST_F (PresetFileActionsTest, SavingOverALinkRewritesTheFileItLeadsToAndKeepsTheLink)
{
    kvtest::TempFolder library;
    saveAs (library.get().getChildFile ("Real"));
    const auto real = library.get().getChildFile ("Real.zip");
    const auto link = presets.get().getChildFile ("Lead.zip");
    ASSERT_TRUE (real.createSymbolicLink (link, true));

    const struct
    {
        const char* name;
        bool saveAs;
        float value;
    } cases[] = {
        { "plain save", false, 0.25f },
        { "save as over the link", true, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set ("filt_dw", c.value);
        processor.setCurrentPresetPath (link.getFullPathName());

        if (c.saveAs)
            saveAs (presets.get().getChildFile ("Lead"));
        else
            actions.savePreset (false);

        EXPECT_TRUE (dialogs.messages.empty());
        EXPECT_TRUE (link.isSymbolicLink());
        EXPECT_EQ (link.getLinkedTarget(), real);
        const auto element = entryElement (real);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getStringAttribute ("filt_dw").getFloatValue(), c.value);
        EXPECT_EQ (presets.listNames(), juce::StringArray ("Lead.zip"));
        EXPECT_EQ (library.listNames(), juce::StringArray ("Real.zip"));
    }
}
