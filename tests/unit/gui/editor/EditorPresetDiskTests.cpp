/*
 * Places named pipes where preset archives are expected and checks that listing, the arrows and
 * loading by ID skip them without blocking the message thread. Presets are real zip archives in a
 * fresh temporary folder, each carrying its own name in its state. A second part puts its own
 * script named like the desktop opener ahead of the real one on PATH, then checks that a preset
 * folder whose name holds shell quoting or substitution characters reaches the opener as one
 * unchanged argument.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/editor/MainMenuCommandId.h"
#include "support/DiskTraps.h"

#include <cstdlib>
#include <string>

using kvtest::pumpUntil;

namespace
{
/** An editor over a preset folder in a fresh home, where whatever the disk
    holds is met through the browser, the arrows and the menu. */
struct PresetDiskFixture : public kvtest::EditorFixture
{
    // Set as the processor's preset folder in SetUp; each test opens or builds its own editor.
    juce::File folder = temp.home.getChildFile ("Presets");

    void SetUp() override
    {
        folder.createDirectory();
        processor->presetFolderValue = folder.getFullPathName();
    }

    /** A preset archive named `name` whose state carries that name. */
    juce::File writePreset (const juce::String& name)
    {
        processor->setPresetName (name);
        const auto text = processor->createStateXml()->toString();

        juce::ZipFile::Builder builder;
        // The UTF-8 bytes are copied into the stream (last argument true), and the builder owns
        // the stream.
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 1, name + ".kvpreset",
                          juce::Time::getCurrentTime());

        const auto file = folder.getChildFile (name + ".zip");
        juce::FileOutputStream out (file);
        builder.writeToStream (out, nullptr);
        return file;
    }

    void click (const juce::String& id)
    {
        juce::TextButton b;
        b.setComponentID (id);
        editor->buttonClicked (&b);
    }

    juce::String presetName() const { return processor->getPresetNameValue().toString(); }
};
} // namespace

TEST_F (PresetDiskFixture, APipeNamedLikeAPresetIsNotListedAndTheArrowsStepOverIt)
{
    openEditor();
    const auto a = writePreset ("A");
    const auto c = writePreset ("C");
    const auto pipe = folder.getChildFile ("B.zip");
    // Reading a named pipe blocks until a writer appears, so a listing or a load that opened it
    // would hang without the rescue.
    ASSERT_TRUE (kvtest::makePipe (pipe));

    kvtest::PipeRescue rescue ({ pipe });

    editor->createPresetMenu (folder.getFullPathName(), {});
    // Only A and C are listed, so the arrows step from A straight to C and back.
    EXPECT_EQ (editor->getPresetPaths(), juce::StringArray (a.getFullPathName(), c.getFullPathName()));

    processor->setCurrentPresetPath (a.getFullPathName());
    click ("preset_right");
    EXPECT_EQ (processor->getCurrentPresetPath(), c.getFullPathName());
    click ("preset_left");
    EXPECT_EQ (processor->getCurrentPresetPath(), a.getFullPathName());

    // finish reports true when something had to be released from waiting on the pipe.
    EXPECT_FALSE (rescue.finish()) << "the editor waited on the pipe";
}

TEST_F (PresetDiskFixture, APresetThatBecameAPipeAfterListingLoadsNothingAndHoldsNothingUp)
{
    openEditor();
    const auto a = writePreset ("A");
    const auto b = writePreset ("B");
    processor->setPresetName ("Before");
    processor->setCurrentPresetPath (a.getFullPathName());

    editor->createPresetMenu (folder.getFullPathName(), {});
    ASSERT_EQ (editor->getPresetPaths()[1], b.getFullPathName());

    // B becomes a pipe only after listing, so ID 2 still names its path.
    ASSERT_TRUE (b.deleteFile());
    ASSERT_TRUE (kvtest::makePipe (b));

    kvtest::PipeRescue rescue ({ b });
    editor->handleMenuCommand (2);
    EXPECT_FALSE (rescue.finish()) << "loading waited on the pipe";

    // A load that fails leaves the path and the name as they were.
    EXPECT_EQ (processor->getCurrentPresetPath(), a.getFullPathName());
    EXPECT_EQ (presetName(), "Before");
}

namespace
{
/** Puts a stand-in for the desktop's opener first on PATH; it writes the
    arguments it was given, one a line after their count, to `log`. */
struct FakeDesktopOpener
{
    kvtest::TempFolder bin;
    juce::File log = bin.get().getChildFile ("opened.txt");
    // Empty when PATH is unset; the destructor writes it back.
    std::string previousPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";

    FakeDesktopOpener()
    {
        const auto script = bin.get().getChildFile ("xdg-open");
        // The script writes to a .part file and renames it at the end, so the test, which waits
        // only for the log to exist, always reads it whole.
        script.replaceWithText ("#!/bin/sh\n"
                                "out='" + log.getFullPathName() + "'\n"
                                "printf '%s\\n' \"$#\" > \"$out.part\"\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                                "mv \"$out.part\" \"$out\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        // Prepended, so this script is found before any other opener on PATH.
        setenv ("PATH", (bin.get().getFullPathName().toStdString() + ":" + previousPath).c_str(), 1);
    }

    ~FakeDesktopOpener() { setenv ("PATH", previousPath.c_str(), 1); }
};
} // namespace

TEST_F (PresetDiskFixture, OpenPresetFolderHandsTheNameToTheOpenerAsOneArgumentAndRunsNothingInIt)
{
    // The editor's own dialogs, not the fake: the real opener is under test.
    editor = std::make_unique<Kvvorel3_freeAudioProcessorEditor> (*processor);

    // Names with command substitution, backquotes, quotes with a semicolon, and a variable
    // reference; each folder is created under the temporary home.
    for (const auto* name : { "Presets $(touch ran-dollar)", "Back `touch ran-backquote` ticks", "Say \"hi\"; touch ran-quote", "It's $HOME" })
    {
        SCOPED_TRACE (name);
        FakeDesktopOpener opener;
        const auto presets = temp.home.getChildFile (name);
        ASSERT_TRUE (presets.createDirectory());
        processor->presetFolderValue = presets.getFullPathName();

        editor->handleMenuCommand (MainMenuCommandId::openPresetFolder);

        // The opener is never waited for: the message thread is free at once.
        ASSERT_TRUE (pumpUntil ([&] { return opener.log.existsAsFile(); }));
        juce::StringArray received;
        received.addLines (opener.log.loadFileAsString());
        received.removeEmptyStrings (false);
        // A count of 1 followed by the full path means the name was neither split nor expanded.
        EXPECT_EQ (received, juce::StringArray ("1", presets.getFullPathName()));
    }
}
