/*
 * Tests KvMainMenuHandler without showing its menus: it builds the main and preset menus as
 * juce::PopupMenu objects, and describe reads them back as text lines. Preset menus come from
 * TempFolder trees. Sub-folders come first as sub-menus, then top-level .zip presets in
 * case-folded order, and items are numbered from 1 in menu order. That same numbering is what
 * getNumPresets counts, what getPresetFileForId accepts and what stepPreset returns. Further tests
 * cover popup option sizes, hyperlink URLs routed through urlOpener, and the menu look's colours.
 * They also cover missing or relative folders, symbolic link loops, hidden names and file names
 * that are not valid UTF-8.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvMainMenuHandler.h"
#include "gui/editor/MainMenuCommandId.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** One line per menu entry: "---" for a separator, "[name]" for a sub-menu
    followed by its items as "name/item", an item as "text=id"; " (off)"
    marks a disabled entry and " tick" a ticked one. */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& prefix = {})
{
    // Recurses with the prefix extended by the sub-menu's text, so nesting appears as
    // slash-separated paths; for example, a ticked item "c" with ID 1 inside sub-menu x gives
    // "x/c=1 tick".
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // " (off)" is written before " tick", so an entry that is both disabled and ticked reads
        // "name=id (off) tick".
        const juce::String flags = juce::String (item.isEnabled ? "" : " (off)") + (item.isTicked ? " tick" : "");

        if (item.isSeparator)
            lines.add (prefix + "---");
        else if (item.subMenu != nullptr)
        {
            lines.add (prefix + "[" + item.text + "]" + flags);
            lines.addArray (describe (*item.subMenu, prefix + item.text + "/"));
        }
        else
            lines.add (prefix + item.text + "=" + juce::String (item.itemID) + flags);
    }

    return lines;
}

// Keeps the given order, so expected lines can be compared with describe's output by EXPECT_EQ.
juce::StringArray lines (std::initializer_list<const char*> items)
{
    juce::StringArray result;
    for (const auto* item : items)
        result.add (item);
    return result;
}
} // namespace

TEST (KvMainMenuHandlerMainMenu, OffersEveryCommandInOrderWithSeparatorsAndTheOpenGlTick)
{
    KvMainMenuHandler handler;

    const auto expectedWithout = lines ({ "Save=100000001", "Save as...=100000002", "Copy to Clipboard=100000015",
                                          "Paste From Clipboard=100000016", "---", "Initialize All Param Values=100000003", "---",
                                          "Set Preset Folder Location=100000006", "Open Preset Folder=100000007", "---",
                                          "Use OpenGL=100000017", "---", "Reset Window Size=100000014", "---",
                                          "Visit KV-Sonics=100000008", "Go to Manual Page=100000009", "Bug Report=100000010", "---",
                                          "About=100000013" });
    // The flag passed to createMainMenu changes only the tick on the OpenGL item; every other line
    // is the same.
    EXPECT_EQ (describe (handler.createMainMenu (false)), expectedWithout);

    auto expectedWith = expectedWithout;
    expectedWith.set (expectedWith.indexOf ("Use OpenGL=100000017"), "Use OpenGL=100000017 tick");
    EXPECT_EQ (describe (handler.createMainMenu (true)), expectedWith);
}

TEST (KvMainMenuHandlerMainMenu, MenusAreSizedFromTheEditorAndOpenAtTheButton)
{
    KvMainMenuHandler handler;
    juce::Component button;
    const juce::Rectangle<int> editor (0, 0, 838, 301);

    const auto main = handler.getMainMenuOptions (editor, button);
    // The values are checked for an 838 by 301 editor; the main and preset menus share an item
    // height and differ in minimum width and column limit.
    EXPECT_EQ (main.getMinimumWidth(), 192);
    EXPECT_EQ (main.getStandardItemHeight(), 24);
    EXPECT_EQ (main.getMaximumNumColumns(), 16);
    EXPECT_EQ (main.getTargetComponent(), &button);

    const auto presets = handler.getPresetMenuOptions (editor, button);
    EXPECT_EQ (presets.getMinimumWidth(), 167);
    EXPECT_EQ (presets.getStandardItemHeight(), 24);
    EXPECT_EQ (presets.getMaximumNumColumns(), 8);
    EXPECT_EQ (presets.getTargetComponent(), &button);
}

TEST (KvMainMenuHandlerMainMenu, LinksGoToTheMakersReservedDomainThroughTheOpener)
{
    KvMainMenuHandler handler;
    std::vector<juce::String> opened;
    // Replacing urlOpener records each URL, with its parameters, instead of opening it.
    handler.urlOpener = [&] (const juce::URL& url)
    {
        opened.push_back (url.toString (true));
        return true;
    };

    for (int i = 0; i < 3; ++i)
        handler.getHyperlinkButton (i).triggerClick();

    // The opener may be reached only once messages run, so the test pumps until all three URLs
    // arrive or five seconds pass.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (opened.size() < 3 && juce::Time::getMillisecondCounter() < deadline)
        kvtest::pumpMessages (10);

    ASSERT_EQ (opened.size(), 3u);
    EXPECT_EQ (opened[0], "https://kv-sonics.example/");
    EXPECT_EQ (opened[1], "https://kv-sonics.example/vorel3/manual");
    EXPECT_EQ (opened[2], "https://kv-sonics.example/contact");
    EXPECT_FALSE (handler.getHyperlinkButton (0).isVisible());
}

struct PresetMenuCase
{
    const char* name;
    std::vector<const char*> files; // folders end in "/"
    const char* current;            // relative to the preset folder, or ""
    std::vector<const char*> expected;
};

class KvMainMenuHandlerPresetMenu : public ::testing::TestWithParam<PresetMenuCase>
{
};

TEST_P (KvMainMenuHandlerPresetMenu, ListsSubFoldersFirstThenTopLevelPresetsInCaseFoldedOrder)
{
    const auto& c = GetParam();
    kvtest::TempFolder folder;

    for (const auto* path : c.files)
    {
        const juce::String p (path);
        // A trailing slash creates an empty folder rather than a file.
        if (p.endsWithChar ('/'))
            folder.addFolder (p.dropLastCharacters (1));
        else
            folder.addFile (p);
    }

    // An empty case string means no current preset; otherwise the handler gets the full path, as
    // it would from the editor.
    const auto current = juce::String (c.current).isEmpty() ? juce::String() : folder.get().getChildFile (c.current).getFullPathName();

    KvMainMenuHandler handler;
    const auto menu = handler.createPresetMenu (folder.get().getFullPathName(), current);

    juce::StringArray expected;
    for (const auto* line : c.expected)
        expected.add (line);
    EXPECT_EQ (describe (menu), expected);

    // Every item's ID indexes the list, in menu order.
    int numItems = 0;
    // Sub-menu header lines carry no ID, so the lines that do not start with '[' give the number
    // of presets the handler stored.
    for (const auto& line : expected)
        numItems += line.startsWithChar ('[') ? 0 : 1;
    EXPECT_EQ (handler.getNumPresets(), numItems);
}

// In the first case x/c takes ID 1 ahead of A and b because sub-folders come before top-level
// files, and Notes.txt is left out as it is not a .zip. Nested folders become separate top-level
// sub-menus, parent first (Pads, then Soft). Folding to upper case sorts '_' after letters. A
// folder holding no presets stays as a disabled sub-menu. A hidden .zip is skipped at the top
// level but listed inside a sub-folder. The current preset is ticked even when its letter case
// differs.
INSTANTIATE_TEST_SUITE_P (
    FolderCases, KvMainMenuHandlerPresetMenu,
    ::testing::Values (
        PresetMenuCase { "SubFolderFirstThenSortedFilesOthersIgnored",
                         { "b.zip", "A.zip", "x/c.zip", "Notes.txt" }, "",
                         { "[x]", "x/c=1", "A=2", "b=3" } },
        PresetMenuCase { "NestedFoldersAreAllTopLevelParentFirst",
                         { "Pads/Soft/s1.zip", "Pads/p1.zip", "Bass/b1.zip" }, "",
                         { "[Bass]", "Bass/b1=1", "[Pads]", "Pads/p1=2", "[Soft]", "Soft/s1=3" } },
        PresetMenuCase { "CaseFoldedToUpperSoUnderscoreSortsAfterLetters",
                         { "_init.zip", "beta.zip", "Alpha.zip", "ZED.zip" }, "",
                         { "Alpha=1", "beta=2", "ZED=3", "_init=4" } },
        PresetMenuCase { "EmptyFolderDisabledHiddenFolderSkipped",
                         { "Empty/", "Empty/readme.txt", ".hidden/h.zip", "Keys/k.zip" }, "",
                         { "[Empty] (off)", "[Keys]", "Keys/k=1" } },
        PresetMenuCase { "HiddenZipListedInSubFolderNotAtTop",
                         { "Sub/.secret.zip", ".top.zip", "top.zip" }, "",
                         { "[Sub]", "Sub/.secret=1", "top=2" } },
        PresetMenuCase { "CurrentPresetTicked",
                         { "x/c.zip", "A.zip", "b.zip" }, "b.zip",
                         { "[x]", "x/c=1", "A=2", "b=3 tick" } },
        PresetMenuCase { "CurrentPresetTickedInSubFolder",
                         { "x/c.zip", "A.zip" }, "x/c.zip",
                         { "[x]", "x/c=1 tick", "A=2" } },
        PresetMenuCase { "CurrentPresetTickedDespiteLetterCase",
                         { "Lead.zip", "pad.zip" }, "LEAD.zip",
                         { "Lead=1 tick", "pad=2" } },
        PresetMenuCase { "EmptyFolderGivesEmptyMenu", {}, "", {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (KvMainMenuHandlerPresetList, FoldersThatAreMissingEmptyOrNotPathsGiveNoPresetsAndNoSteps)
{
    for (const auto* folder : { "", "/no/such/folder/anywhere", "relative/folder" })
    {
        SCOPED_TRACE (folder);
        KvMainMenuHandler handler;
        // Empty, missing and relative paths all give an empty menu, no stored presets and a step
        // result of 0.
        EXPECT_EQ (describe (handler.createPresetMenu (folder, {})).size(), 0);
        EXPECT_EQ (handler.getNumPresets(), 0);
        EXPECT_EQ (handler.stepPreset (true, "/no/such/folder/anywhere/a.zip", folder), 0);
    }
}

TEST (KvMainMenuHandlerPresetList, AFolderWithNothingToOfferAnswersZeroAtOnce)
{
    kvtest::TempFolder folder;
    folder.addFile ("Notes.txt");
    juce::Component button;

    for (const auto& path : { juce::String(), folder.get().getChildFile ("missing").getFullPathName(), folder.get().getFullPathName() })
    {
        SCOPED_TRACE (path);
        KvMainMenuHandler handler;
        std::vector<int> answers;
        // The callback is checked right after the call without pumping, so in all three cases the
        // 0 arrives synchronously and no menu is shown.
        handler.showPresetMenu ({ 0, 0, 838, 301 }, button, path, {}, [&] (int id) { answers.push_back (id); });
        EXPECT_EQ (answers, std::vector<int> { 0 });
    }
}

TEST (KvMainMenuHandlerPresetList, LinkLoopsUnderAFolderReachedThroughALinkAddNoSubMenusAndCostNoTime)
{
    // A linked documents folder holding the presets, with two links back up the tree.
    kvtest::TempFolder folder;
    // Documents links to real, and the links inside Bass and Pads/Soft point back at Presets, so a
    // walk that followed them would never end.
    folder.addFile ("real/Presets/top.zip");
    folder.addFile ("real/Presets/Bass/b.zip");
    folder.addFile ("real/Presets/Pads/Soft/s.zip");
    const auto realPresets = folder.get().getChildFile ("real/Presets");
    ASSERT_TRUE (folder.get().getChildFile ("real").createSymbolicLink (folder.get().getChildFile ("Documents"), true));
    ASSERT_TRUE (realPresets.createSymbolicLink (realPresets.getChildFile ("Bass/loop"), true));
    ASSERT_TRUE (realPresets.createSymbolicLink (realPresets.getChildFile ("Pads/Soft/loop"), true));
    const auto root = folder.get().getChildFile ("Documents/Presets");

    KvMainMenuHandler handler;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    // Listing is timed: the one-second limit checked below shows that the loops were not followed.
    const auto menu = handler.createPresetMenu (root.getFullPathName(), root.getChildFile ("Bass/b.zip").getFullPathName());
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - started;

    // The loop links add no sub-menus; Pads shows as disabled because it holds no presets of its
    // own, and Soft appears as its own sub-menu.
    EXPECT_EQ (describe (menu), lines ({ "[Bass]", "Bass/b=1 tick", "[Pads] (off)", "[Soft]", "Soft/s=2", "top=3" }));
    // The stored path keeps the Documents link as given and is not resolved to the real folder.
    EXPECT_EQ (handler.getPresetPaths()[0], root.getChildFile ("Bass/b.zip").getFullPathName());
    EXPECT_LT (elapsedMs, 1000.0);
}

TEST (KvMainMenuHandlerPresetList, FileForIdGivesThePathOnlyForAnExistingListedFile)
{
    kvtest::TempFolder folder;
    const auto a = folder.addFile ("a.zip");
    const auto b = folder.addFile ("b.zip");

    KvMainMenuHandler handler;
    handler.createPresetMenu (folder.get().getFullPathName(), {});

    juce::String path = "unchanged";
    // IDs 0 and 3 fall outside the 1-based list of two, so both give an empty File and leave path
    // untouched.
    EXPECT_EQ (handler.getPresetFileForId (0, path), juce::File());
    EXPECT_EQ (handler.getPresetFileForId (3, path), juce::File());
    EXPECT_EQ (path, "unchanged");

    EXPECT_EQ (handler.getPresetFileForId (2, path), b);
    EXPECT_EQ (path, b.getFullPathName());

    // Deleted after listing: the file comes back, its path does not.
    a.deleteFile();
    path = "unchanged";
    EXPECT_EQ (handler.getPresetFileForId (1, path), a);
    EXPECT_EQ (path, "unchanged");
}

TEST (KvMainMenuHandlerPresetList, StepsWrapAroundAndStartFromTheEndsWithoutACurrentPreset)
{
    kvtest::TempFolder folder;
    const auto root = folder.get().getFullPathName();
    folder.addFile ("Sub/s.zip");
    folder.addFile ("a.zip");
    folder.addFile ("b.zip");
    auto pathOf = [&] (const char* name) { return folder.get().getChildFile (name).getFullPathName(); };

    // List order: Sub/s (1), a (2), b (3).
    const struct
    {
        const char* current;
        bool forward;
        int expected;
    } steps[] = {
        { "Sub/s.zip", true, 2 },
        { "a.zip", true, 3 },
        { "b.zip", true, 1 },
        { "Sub/s.zip", false, 3 },
        { "b.zip", false, 2 },
    };

    // Each step uses a new handler that lists the folder itself; forward from the last (b, 3)
    // wraps to 1, and back from the first (Sub/s, 1) wraps to 3.
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.current) + (s.forward ? " forward" : " backward"));
        KvMainMenuHandler handler;
        EXPECT_EQ (handler.stepPreset (s.forward, pathOf (s.current), root), s.expected);
    }

    // Not in the list (letter case differs) on a handler never stepped: the ends.
    {
        KvMainMenuHandler handler;
        EXPECT_EQ (handler.stepPreset (true, pathOf ("A.ZIP"), root), 1);
    }
    {
        KvMainMenuHandler handler;
        EXPECT_EQ (handler.stepPreset (false, pathOf ("A.ZIP"), root), 3);
    }

    // Not in the list after a step: it goes on from where the last step went.
    {
        KvMainMenuHandler handler;
        EXPECT_EQ (handler.stepPreset (true, pathOf ("a.zip"), root), 3);
        // gone.zip is not listed, so stepping continues from 3, the result of the previous step,
        // and wraps forward to 1.
        EXPECT_EQ (handler.stepPreset (true, pathOf ("gone.zip"), root), 1);
    }

    KvMainMenuHandler handler;
    // An empty current path gives 0 even though the folder holds three presets.
    EXPECT_EQ (handler.stepPreset (true, {}, root), 0);
}

TEST (KvMainMenuHandlerPresetList, WithOnePresetBothDirectionsGiveIt)
{
    kvtest::TempFolder folder;
    const auto only = folder.addFile ("only.zip").getFullPathName();

    KvMainMenuHandler handler;
    // With a single item, wrapping in either direction lands back on ID 1.
    EXPECT_EQ (handler.stepPreset (true, only, folder.get().getFullPathName()), 1);
    EXPECT_EQ (handler.stepPreset (false, only, folder.get().getFullPathName()), 1);
}

TEST (KvMainMenuHandlerMainMenu, MenuLookCarriesItsOwnPopupColours)
{
    KvMainMenuHandler handler;
    auto& look = handler.getMenuLookAndFeel();

    const struct
    {
        int colourId;
        juce::uint32 argb;
    } colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xbb000000 },
        { juce::PopupMenu::textColourId, 0xffbbbbbb },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xffb3b3b3 },
        { juce::PopupMenu::highlightedTextColourId, 0xff121212 },
        { juce::PopupMenu::headerTextColourId, 0xff121212 },
    };

    // Compared as full ARGB values with alpha included; on failure the colour ID is printed in
    // hex.
    for (const auto& c : colours)
        EXPECT_EQ (look.findColour (c.colourId).getARGB(), c.argb) << std::hex << c.colourId;
}

TEST (KvMainMenuHandlerPresetList, NamesThatAreNotUtf8AreLeftOutAndTheRestListedInOrder)
{
    // As unzipped from older archives: raw bytes in names, a cut-off sequence at the end.
    kvtest::TempFolder folder;
    const auto root = folder.get().getFullPathName().toStdString();
    // touch writes through juce::File; the names that are not UTF-8 are created below with POSIX
    // mkdir and open on the raw bytes instead.
    const auto touch = [&] (const std::string& relative) { return juce::File (folder.get().getFullPathName() + "/" + juce::String (relative)).replaceWithText ("x"); };

    // Folder names holding bytes that are not UTF-8; they are expected to be left out of the menu
    // together with their contents.
    for (const auto* badFolder : { "Bad\xC0" "dir", "Ends\xC3" })
        ASSERT_EQ (mkdir ((root + "/" + badFolder).c_str(), 0755), 0);

    for (const auto* badFile : { "a\xC0" "bbbbbbbbb.zip", "b\xC3.zip", "ends.zip\xC3", "Bad\xC0" "dir/p.zip", "Ends\xC3/q.zip" })
    {
        const auto fd = open ((root + "/" + badFile).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE (fd, 0);
        close (fd);
    }

    ASSERT_TRUE (touch ("good.zip"));
    ASSERT_TRUE (touch ("\xC3\x9Cnicode.zip"));
    folder.addFile ("Good/g.zip");
    // A link whose real path runs through a folder whose name is not UTF-8.
    ASSERT_EQ (symlink ((root + "/Bad\xC0" "dir").c_str(), (root + "/Link").c_str()), 0);

    for (const bool forward : { true, false })
    {
        SCOPED_TRACE (forward ? "stepping forward" : "stepping back");
        KvMainMenuHandler handler;
        const auto menu = handler.createPresetMenu (folder.get().getFullPathName(), {});
        // Link is listed with its p.zip because its own name is valid, even though its real path
        // runs through a folder whose name is not; the bad names leave no gaps in the IDs.
        auto expected = lines ({ "[Good]", "Good/g=1", "[Link]", "Link/p=2", "good=3" });
        expected.add (juce::String::fromUTF8 ("\xC3\x9Cnicode=4"));
        EXPECT_EQ (describe (menu), expected);

        const auto current = folder.get().getChildFile ("good.zip").getFullPathName();
        // From good (3), forward reaches the name at ID 4 and back reaches Link/p at 2, so
        // stepping also skips the names that were left out.
        EXPECT_EQ (handler.stepPreset (forward, current, folder.get().getFullPathName()), forward ? 4 : 2);
    }
}
