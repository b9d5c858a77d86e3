/*
 * Tests PluginSettingState, the per-user settings the processor keeps: preset folder, OpenGL
 * switch, window size, base colour and preset name. Each fixture test gets its own temporary home
 * folder, so the settings file has a known path under it and starts absent. Loading reads an XML
 * PROPERTIES file of VALUE name/val pairs and falls back to a default for each value it cannot
 * use. Saving writes all five keys only when something changed, and it keeps the earlier file
 * whole when the write fails. The processor loads settings when built and saves them when
 * destroyed, and a parameter edit marks the preset name through a 300 ms timer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdlib.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/DiskTraps.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

namespace
{
/** A home folder of its own, with the settings file's helpers. */
class ScopedTempHome : public kvtest::TempHome
{
public:
    // This matches the path the location test expects when XDG_CONFIG_HOME is unset or empty.
    juce::File settingsFile() const { return home.getChildFile (".config/KV-Sonics/KV-Vorel3_free.ini"); }

    void writeSettingsText (const juce::String& text) const
    {
        // The parent folder is created first, so the write can succeed on a fresh home.
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (text);
    }

    /** A settings file in the format the plug-in writes, with the given keys. */
    void writeSettings (std::initializer_list<std::pair<const char*, const char*>> values) const
    {
        // Builds the shape that loading expects: a PROPERTIES root with one VALUE element per key,
        // each holding name and val attributes.
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, value] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        writeSettingsText (root.toString());
    }

    juce::String storedValue (const char* key) const
    {
        // Reads one key back from the file on disk, so checks see what was saved rather than what
        // is held in memory.
        return kvtest::storedSettingsValue (settingsFile(), key);
    }
};

using Size = std::pair<int, int>;

struct SettingsTest : public ::testing::Test
{
    ScopedTempHome temp;

    juce::String defaultPresetFolder() const
    {
        return temp.home.getChildFile ("Documents/KV-Sonics/KV-Vorel3_free").getFullPathName();
    }

    void expectDefaults (const PluginSettingState& settings) const
    {
        EXPECT_EQ (settings.getPresetFolderPath(), defaultPresetFolder());
        EXPECT_FALSE (settings.openGlOn);
        // The defaults are a window of 838 by 301 and the colour ff59bed2.
        EXPECT_EQ (settings.getWindowSize(), Size (838, 301));
        EXPECT_EQ (settings.getBaseColourString(), "ff59bed2");
    }
};
} // namespace

TEST_F (SettingsTest, FirstStartGivesDefaultsAndCreatesNoFolderAndNoFile)
{
    {
        // The block destroys the instance before the folder and file are checked, so anything
        // written on destruction would show.
        PluginSettingState settings;
        settings.loadSettings();

        expectDefaults (settings);
        EXPECT_EQ (settings.getPresetNameValue().toString(), "Preset");
        EXPECT_EQ (settings.stateTag, "KVVOREL3FREE");
        // A fresh instance has firstStateRead true and loadingState false.
        EXPECT_TRUE (settings.firstStateRead.load());
        EXPECT_FALSE (settings.loadingState.load());
    }

    EXPECT_FALSE (juce::File (defaultPresetFolder()).exists());
    EXPECT_FALSE (temp.settingsFile().exists());
}

TEST_F (SettingsTest, StoredWindowSizeCountsOnlyWithAWidthOtherThanTheDefault)
{
    struct Case
    {
        const char* width;
        const char* height;
        Size expected;
    };

    // Only a positive whole width other than 838 counts. 838 with any height gives the default 838
    // by 301, and 0, -20, wide and 12abc all fail as widths. A good width with an unusable height
    // keeps the width and takes the default height 301.
    const Case cases[] = {
        { "1000", "359", { 1000, 359 } },
        { "838", "400", { 838, 301 } },
        { "0", "500", { 838, 301 } },
        { "-20", "100", { 838, 301 } },
        { "wide", "tall", { 838, 301 } },
        { "1000", "tall", { 1000, 301 } },
        { "12abc", "359", { 838, 301 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + c.height);
        temp.writeSettings ({ { "window_width", c.width }, { "window_height", c.height } });

        PluginSettingState settings;
        settings.loadSettings();
        EXPECT_EQ (settings.getWindowSize(), c.expected);

        // What is saved is what the next instance will use.
        settings.saveSettings();
        // The save writes the size actually in use, so a rejected stored size is replaced on disk
        // by the default.
        EXPECT_EQ (temp.storedValue ("window_width"), juce::String (c.expected.first));
        EXPECT_EQ (temp.storedValue ("window_height"), juce::String (c.expected.second));
    }
}

TEST_F (SettingsTest, SetWindowSizeStoresBothOnlyWhenTheWidthChanges)
{
    PluginSettingState settings;
    settings.loadSettings();

    // 838 is the default width, so the height 500 is ignored and the size stays 838 by 301.
    settings.setWindowSize (838, 500);
    EXPECT_EQ (settings.getWindowSize(), Size (838, 301));

    settings.setWindowSize (900, 323);
    EXPECT_EQ (settings.getWindowSize(), Size (900, 323));

    // The width is unchanged and only the height differs, so nothing is stored, because only a
    // width change stores both values.
    settings.setWindowSize (900, 400);
    EXPECT_EQ (settings.getWindowSize(), Size (900, 323));
}

TEST_F (SettingsTest, StoredValuesAreReadBack)
{
    temp.writeSettings ({ { "presetLocation", "/somewhere/presets" },
                          { "openglonoff", "1" },
                          { "window_width", "1000" },
                          { "window_height", "359" },
                          { "basecolor", "ffd25959" } });

    PluginSettingState settings;
    settings.loadSettings();

    EXPECT_EQ (settings.getPresetFolderPath(), "/somewhere/presets");
    // An openglonoff of 1 reads as on.
    EXPECT_TRUE (settings.openGlOn);
    EXPECT_EQ (settings.getWindowSize(), Size (1000, 359));
    EXPECT_EQ (settings.getBaseColourString(), "ffd25959");
}

TEST_F (SettingsTest, BrokenSettingsFilesGiveTheDefaults)
{
    struct Case
    {
        const char* name;
        juce::String text;
    };

    juce::String binary;
    // Fills the text with 255 non-zero characters, so the file cannot parse as XML.
    for (int i = 1; i < 256; ++i)
        binary += juce::String::charToString ((juce::juce_wchar) ((i * 37) % 255 + 1));

    // Each case breaks the file a different way: empty, plain key=value text, a root other than
    // PROPERTIES, truncated XML, binary, wrong types and out-of-range numbers. Every one must
    // leave all four defaults in place.
    const Case cases[] = {
        { "empty", "" },
        { "not XML", "window_width=1000\nbasecolor=red\n" },
        { "another root", "<SETTINGS><VALUE name=\"window_width\" val=\"1000\"/></SETTINGS>" },
        { "cut off", "<PROPERTIES><VALUE name=\"window_width\" val=\"10" },
        { "binary", binary },
        { "wrong types",
          "<PROPERTIES><VALUE name=\"openglonoff\" val=\"maybe\"/><VALUE name=\"window_width\" val=\"wide\"/>"
          "<VALUE name=\"window_height\" val=\"1.5\"/><VALUE name=\"basecolor\" val=\"purple\"/></PROPERTIES>" },
        { "numbers out of range",
          "<PROPERTIES><VALUE name=\"window_width\" val=\"-2147483648\"/><VALUE name=\"window_height\" val=\"99999999999999999999\"/>"
          "<VALUE name=\"openglonoff\" val=\"0000000000000000000000\"/></PROPERTIES>" },
        { "switch off", "<PROPERTIES><VALUE name=\"openglonoff\" val=\" -000\"/></PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        temp.writeSettingsText (c.text);

        PluginSettingState settings;
        settings.loadSettings();
        expectDefaults (settings);
    }
}

// Each of these makes the settings file impossible to write; the save is
// skipped without a crash or an assertion.
TEST_F (SettingsTest, SettingsFileThatCannotBeWrittenIsSkippedSilently)
{
    {
        SCOPED_TRACE ("the file's path is a folder");
        // A folder at the settings file's path means no file can be written there.
        temp.settingsFile().createDirectory();
        PluginSettingState settings;
        settings.loadSettings();
        expectDefaults (settings);
        settings.openGlOn = true;
        settings.saveSettings();
        // The folder is still there after the save, so the save neither replaced nor removed it.
        EXPECT_TRUE (temp.settingsFile().isDirectory());
        // The folder is removed so the second case starts from an empty home.
        temp.settingsFile().deleteRecursively();
    }
    {
        SCOPED_TRACE ("the folder's path is a file");
        const auto folder = temp.settingsFile().getParentDirectory();
        folder.deleteRecursively();
        // A file where the settings folder belongs blocks creating that folder.
        ASSERT_TRUE (folder.replaceWithText ("in the way"));
        PluginSettingState settings;
        settings.loadSettings();
        settings.openGlOn = true;
        settings.saveSettings();
        EXPECT_TRUE (temp.settingsFile().getParentDirectory().existsAsFile());
    }
}

TEST_F (SettingsTest, SaveWritesAllFiveKeysAndRewritesOnlyWhatChanged)
{
    {
        PluginSettingState settings;
        settings.loadSettings();
        settings.saveSettings();
    }

    // A first save writes all five keys even though every value is a default.
    EXPECT_EQ (temp.storedValue ("presetLocation"), defaultPresetFolder());
    EXPECT_EQ (temp.storedValue ("openglonoff"), "0");
    EXPECT_EQ (temp.storedValue ("window_width"), "838");
    EXPECT_EQ (temp.storedValue ("window_height"), "301");
    EXPECT_EQ (temp.storedValue ("basecolor"), "ff59bed2");

    const auto past = juce::Time (2001, 0, 1, 12, 0);
    // Backdating the file lets the next check see whether any write happened at all.
    temp.settingsFile().setLastModificationTime (past);

    {
        PluginSettingState settings;
        settings.loadSettings();
        settings.saveSettings();
    }
    EXPECT_EQ (temp.settingsFile().getLastModificationTime(), past) << "nothing changed, nothing written";

    {
        PluginSettingState settings;
        settings.loadSettings();
        // A new width makes the size count, and the colour changes too, so this save must write.
        settings.setWindowSize (1000, 359);
        settings.setBaseColourString ("ff123456");
        settings.saveSettings();
    }
    EXPECT_NE (temp.settingsFile().getLastModificationTime(), past);
    EXPECT_EQ (temp.storedValue ("window_width"), "1000");
    EXPECT_EQ (temp.storedValue ("window_height"), "359");
    EXPECT_EQ (temp.storedValue ("basecolor"), "ff123456");
}

TEST (PresetName, MarkAddsOneStarOnlyWhenThereIsNone)
{
    struct Case
    {
        const char* name;
        const char* expected;
    };

    // A star is added only when the name has none anywhere: in*it already holds one and stays as
    // it is, and an empty name becomes a lone star.
    const Case cases[] = { { "Preset", "Preset*" }, { "Preset*", "Preset*" }, { "in*it", "in*it" }, { "", "*" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginSettingState settings;
        // The Value is taken before setPresetName, so the last check shows it tracks the live name
        // rather than holding the old text.
        auto shown = settings.getPresetNameValue();
        settings.setPresetName (c.name);
        settings.markPresetModified();
        EXPECT_EQ (settings.getPresetNameValue().toString(), c.expected);
        EXPECT_EQ (shown.toString(), c.expected) << "a handed-out Value follows the name";
    }
}

TEST_F (SettingsTest, FolderChooserStartsAtTheParentAndCancelChangesNothing)
{
    PluginSettingState settings;
    settings.loadSettings();
    const auto before = settings.getPresetFolderPath();

    juce::File startFolder;
    juce::File answer;
    // Replaces the dialog with a callback that records where it would start and answers at once;
    // an empty File answers like a cancel.
    settings.folderChooser = [&] (const juce::File& start, std::function<void (const juce::File&)> onChosen)
    {
        startFolder = start;
        onChosen (answer);
    };

    settings.choosePresetFolder();
    // The chooser starts at the parent of the current folder, and the empty answer leaves the path
    // unchanged.
    EXPECT_EQ (startFolder, juce::File (before).getParentDirectory());
    EXPECT_EQ (settings.getPresetFolderPath(), before);

    answer = temp.home.getChildFile ("MyPresets");
    settings.choosePresetFolder();
    EXPECT_EQ (settings.getPresetFolderPath(), answer.getFullPathName());
}

// The processor reads the file once when it is built and writes it when it
// goes; a folder chosen in between reaches the file only then.
TEST_F (SettingsTest, ProcessorReadsSettingsAtConstructionAndWritesThemOnDestruction)
{
    temp.writeSettings ({ { "window_width", "1000" }, { "window_height", "359" }, { "presetLocation", "/old/presets" } });
    const auto chosen = temp.home.getChildFile ("Chosen");

    {
        Kvvorel3_freeAudioProcessor processor;
        EXPECT_EQ (processor.getWindowSize(), Size (1000, 359));
        EXPECT_EQ (processor.getPresetFolderPath(), "/old/presets");

        processor.folderChooser = [&] (const juce::File&, std::function<void (const juce::File&)> onChosen) { onChosen (chosen); };
        processor.choosePresetFolder();
        // Row 1 is filt_dw, and this edit starts timers that the wait below lets run, so the next
        // check sees any save those timers could cause.
        processor.setParameterNormalised (1, 0.3f);
        ASSERT_TRUE (kvtest::pumpUntil ([&] { return ! processor.isTimerRunning (2); })); // every timer an edit starts has run

        // The chosen folder is kept only in memory until destruction, so the file still holds the
        // old path.
        EXPECT_EQ (temp.storedValue ("presetLocation"), "/old/presets");
    }

    // Destruction saved both the newly chosen folder and the size read at construction.
    EXPECT_EQ (temp.storedValue ("presetLocation"), chosen.getFullPathName());
    EXPECT_EQ (temp.storedValue ("window_width"), "1000");
}

// The 300 ms are read from the timer rather than measured: JUCE's timer
// thread counts the time it was held up against a timer started meanwhile,
// so on a loaded machine a timer may fire well before its interval.
TEST_F (SettingsTest, PresetNameGetsItsStarFromTheThreeHundredMillisecondTimer)
{
    constexpr int presetModifiedTimer = 2;
    Kvvorel3_freeAudioProcessor processor;
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return ! processor.isTimerRunning (3); })); // the start-up timers are done

    processor.setParameterNormalised (1, 0.3f);
    // The edit starts the timer instead of changing the name at once.
    EXPECT_TRUE (processor.isTimerRunning (presetModifiedTimer));
    EXPECT_EQ (processor.getTimerInterval (presetModifiedTimer), 300);
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset");

    const auto changedAt = juce::Time::getMillisecondCounter();
    // Pumps messages until the name changes or 3000 ms pass on the millisecond counter, so a timer
    // that never fires fails the test instead of hanging it.
    while (processor.getPresetNameValue().toString() == "Preset" && juce::Time::getMillisecondCounter() - changedAt < 3000)
        kvtest::pumpMessages (5);

    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");
    // The timer stops after it has marked the name once.
    EXPECT_FALSE (processor.isTimerRunning (presetModifiedTimer));

    processor.setParameterNormalised (1, 0.6f);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return ! processor.isTimerRunning (presetModifiedTimer); }));
    // A second edit still leaves one star, since marking adds none to a name that already has one.
    EXPECT_EQ (processor.getPresetNameValue().toString(), "Preset*");
}

TEST_F (SettingsTest, SettingsFileIsWrittenInTheUsersApplicationDataFolder)
{
    struct Case
    {
        const char* name;
        const char* configHome; // nullptr: not set; "$HOME/..." under the temporary home
        const char* expected;   // relative to the temporary home
    };

    // XDG_CONFIG_HOME is used only when set to an absolute path; unset, empty or relative falls
    // back to .config in the home folder. $HOME is replaced by the temporary home, so the set case
    // also stays inside it.
    const Case cases[] {
        { "XDG_CONFIG_HOME set", "$HOME/elsewhere/config", "elsewhere/config/KV-Sonics/KV-Vorel3_free.ini" },
        { "XDG_CONFIG_HOME not set", nullptr, ".config/KV-Sonics/KV-Vorel3_free.ini" },
        { "XDG_CONFIG_HOME empty", "", ".config/KV-Sonics/KV-Vorel3_free.ini" },
        { "XDG_CONFIG_HOME relative, so ignored", "relative/config", ".config/KV-Sonics/KV-Vorel3_free.ini" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both possible locations are cleared, so each case sees only the file it wrote.
        temp.home.getChildFile (".config").deleteRecursively();
        temp.home.getChildFile ("elsewhere").deleteRecursively();

        if (c.configHome == nullptr)
            unsetenv ("XDG_CONFIG_HOME");
        else
            setenv ("XDG_CONFIG_HOME", juce::String (c.configHome).replace ("$HOME", temp.home.getFullPathName()).toRawUTF8(), 1);

        const auto expected = temp.home.getChildFile (c.expected);
        // getSettingsFile is static, so the path is checked before any instance exists.
        EXPECT_EQ (PluginSettingState::getSettingsFile(), expected);

        {
            PluginSettingState settings;
            settings.loadSettings();
            settings.setBaseColourString ("ff102030");
            settings.saveSettings();
        }

        EXPECT_TRUE (expected.existsAsFile());
        // No KV-Sonics folder may appear directly in the home folder.
        EXPECT_FALSE (temp.home.getChildFile ("KV-Sonics").exists()) << "no visible folder in the home folder";
        // A relative XDG_CONFIG_HOME must not create anything under the home folder either.
        EXPECT_FALSE (temp.home.getChildFile ("relative").exists());

        // And it is read back from there.
        PluginSettingState reader;
        reader.loadSettings();
        EXPECT_EQ (reader.getBaseColourString(), "ff102030");
    }
}

TEST_F (SettingsTest, ASettingsFileThatIsAPipeNeitherHoldsUpTheInstanceNorSurvivesItsSave)
{
    temp.settingsFile().getParentDirectory().createDirectory();
    // A pipe at the settings path stands where the file would be, and a plain read of it could
    // wait for a writer.
    ASSERT_TRUE (kvtest::makePipe (temp.settingsFile()));

    {
        // finish() reports whether the instance waited on the pipe, so false means construction
        // did not block on it.
        kvtest::PipeRescue rescue ({ temp.settingsFile() });
        Kvvorel3_freeAudioProcessor processor;
        EXPECT_FALSE (rescue.finish()) << "the instance waited on the pipe";

        expectDefaults (processor);
        // The new width makes destruction save, and that save must replace the pipe with a regular
        // file.
        processor.setWindowSize (1000, 359);
    }

    // Saving replaces the pipe with a whole settings file.
    EXPECT_TRUE (temp.settingsFile().existsAsFile());
    EXPECT_EQ (temp.storedValue ("window_width"), "1000");
}

TEST_F (SettingsTest, AFullDiskKeepsTheEarlierSettingsFileWhole)
{
    temp.writeSettings ({ { "window_width", "1000" }, { "window_height", "359" }, { "basecolor", "ff123456" } });
    // The earlier text is kept, so it can be compared byte for byte after the failed save.
    const auto before = temp.settingsFile().loadFileAsString();

    {
        PluginSettingState settings;
        settings.loadSettings();
        settings.setWindowSize (1200, 430);

        // Room for part of the file only.
        kvtest::ScopedFileSizeLimit full (64);
        // The save fails partway through and must leave the earlier file as it was.
        settings.saveSettings();
    }

    EXPECT_EQ (temp.settingsFile().loadFileAsString(), before);
    // Exactly one entry remains in the folder, the settings file itself, so no partial file was
    // left beside it.
    EXPECT_EQ (temp.settingsFile().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1) << "a temporary file was left";

    PluginSettingState next;
    // A new instance still reads the earlier values, so the kept file parses as before.
    next.loadSettings();
    EXPECT_EQ (next.getWindowSize(), Size (1000, 359));
    EXPECT_EQ (next.getBaseColourString(), "ff123456");
}
