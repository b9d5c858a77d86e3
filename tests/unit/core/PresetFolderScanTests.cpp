/*
 * Checks PresetFolderScan on real folders built in a temporary directory. It covers how
 * `realPathOf` resolves links and dots, how `scan` stops at its depth, folder and entry limits
 * while keeping what it found, and how it follows links without entering any real folder twice. It
 * also covers the UTF-16 well-formedness check and which directory entries count as presets. The
 * helpers reduce a Result (a root plus a list of sub-folders, each with presets) to sorted
 * relative names and a total count. `symlink` and `mkfifo` are POSIX calls, so these tests need a
 * POSIX system.
 */
#include <gtest/gtest.h>

#include "core/PresetFolderScan.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** The sub-folders a scan found, relative to its root, sorted. */
juce::StringArray relativeFolders (const PresetFolderScan::Result& result)
{
    // Paths relative to the root, sorted with case counted, so comparisons do not depend on the
    // order the scan found folders in.
    juce::StringArray names;
    for (const auto& folder : result.subFolders)
        names.add (folder.folder.getRelativePathFrom (result.root.folder));
    names.sort (false);
    return names;
}

int countPresets (const PresetFolderScan::Result& result)
{
    auto count = (int) result.root.presets.size();
    for (const auto& folder : result.subFolders)
        count += (int) folder.presets.size();
    return count;
}
} // namespace

TEST (PresetFolderScan, RealPathsResolveLinksAndDotsAndAreEmptyForMissingFiles)
{
    kvtest::TempFolder temp;
    const auto real = temp.addFolder ("real/inner");
    const auto link = temp.get().getChildFile ("link");
    // `link` points to the `real` folder, giving a second path to `real/inner`.
    ASSERT_TRUE (temp.get().getChildFile ("real").createSymbolicLink (link, true));

    const auto expected = PresetFolderScan::realPathOf (real);
    ASSERT_TRUE (expected.isNotEmpty());
    // The path through the link and the path with ".." must both give the same string as the
    // direct path.
    EXPECT_EQ (PresetFolderScan::realPathOf (juce::File (link.getFullPathName() + "/inner")), expected);
    EXPECT_EQ (PresetFolderScan::realPathOf (juce::File (real.getFullPathName() + "/../inner")), expected);
    // A missing file and a default-constructed File both give an empty string instead of failing.
    EXPECT_EQ (PresetFolderScan::realPathOf (temp.get().getChildFile ("missing")), "");
    EXPECT_EQ (PresetFolderScan::realPathOf ({}), "");
}

TEST (PresetFolderScan, ADeepChainStopsAtTheDepthBoundWithTheShallowPartListed)
{
    kvtest::TempFolder temp;
    // This root file is the extra 1 in the preset count below.
    temp.addFile ("top.zip");

    juce::String path;
    juce::File deepestListed;
    // Each level of the chain holds one preset, and the chain goes three levels past the default
    // depth.
    for (int depth = 1; depth <= PresetFolderScan::maxDepth + 3; ++depth)
    {
        path += "d" + juce::String (depth) + "/";
        const auto folder = temp.addFile (path + "p.zip").getParentDirectory();
        if (depth == PresetFolderScan::maxDepth)
            deepestListed = folder;
    }

    const auto result = PresetFolderScan::scan (temp.get(), "*.zip");

    EXPECT_FALSE (result.complete);
    // Only d1 to d(maxDepth) are listed; the deeper folders and their presets are left out.
    ASSERT_EQ ((int) result.subFolders.size(), PresetFolderScan::maxDepth);
    EXPECT_EQ (result.subFolders.back().folder, deepestListed);
    EXPECT_EQ (countPresets (result), 1 + PresetFolderScan::maxDepth);

    // One level less and the whole chain is there.
    PresetFolderScan::Limits deeper;
    // With this depth the scan can reach the deepest of the maxDepth + 3 levels.
    deeper.depth = PresetFolderScan::maxDepth + 3;
    EXPECT_TRUE (PresetFolderScan::scan (temp.get(), "*.zip", deeper).complete);
}

TEST (PresetFolderScan, FolderAndEntryBoundsStopTheScanWithWhatWasFound)
{
    kvtest::TempFolder temp;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j)
            temp.addFile ("f" + juce::String (i) + "/p" + juce::String (j) + ".zip");

    // Everything: 6 folders and 18 presets, read as 24 entries.
    const auto all = PresetFolderScan::scan (temp.get(), "*.zip");
    EXPECT_TRUE (all.complete);
    EXPECT_EQ (all.subFolders.size(), 6u);
    EXPECT_EQ (countPresets (all), 18);

    PresetFolderScan::Limits fewFolders;
    fewFolders.folders = 4;
    // The four folders kept still come with all their presets: 4 × 3 = 12.
    const auto cutByFolders = PresetFolderScan::scan (temp.get(), "*.zip", fewFolders);
    EXPECT_FALSE (cutByFolders.complete);
    EXPECT_EQ (cutByFolders.subFolders.size(), 4u);
    EXPECT_EQ (countPresets (cutByFolders), 12);

    // Breadth first: the root's six folders, then presets until the bound.
    PresetFolderScan::Limits fewEntries;
    fewEntries.entries = 10;
    const auto cutByEntries = PresetFolderScan::scan (temp.get(), "*.zip", fewEntries);
    EXPECT_FALSE (cutByEntries.complete);
    EXPECT_EQ (cutByEntries.subFolders.size(), 6u);
    // That is 10 entries: the root's 6 folder entries first, then 4 presets.
    EXPECT_EQ (countPresets (cutByEntries), 4);

    fewEntries.entries = 24;
    // A bound equal to the exact entry count still lets the scan finish.
    EXPECT_TRUE (PresetFolderScan::scan (temp.get(), "*.zip", fewEntries).complete);
}

TEST (PresetFolderScan, FollowsLinksButEntersEachRealFolderOnce)
{
    kvtest::TempFolder temp;
    temp.addFile ("real/A/a.zip");
    temp.addFile ("real/B/C/c.zip");
    temp.addFile ("outside/o.zip");
    const auto real = temp.get().getChildFile ("real");
    const auto root = temp.get().getChildFile ("link");
    // The scan root is itself a link, which the paths in the result must keep.
    ASSERT_TRUE (real.createSymbolicLink (root, true));

    // Loops back to the root by its real path and up by "..", and a link out of the tree.
    ASSERT_TRUE (real.createSymbolicLink (real.getChildFile ("A/up"), true));
    // A relative ".." target, taken from inside B/C, points back to B, a folder that has already
    // been entered.
    ASSERT_EQ (symlink ("..", real.getChildFile ("B/C/back").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (temp.get().getChildFile ("outside").createSymbolicLink (real.getChildFile ("Out"), true));

    const auto result = PresetFolderScan::scan (root, "*.zip");

    EXPECT_TRUE (result.complete);
    // `up` and `back` are not listed because their real folders were entered already; `Out` is
    // listed because its target lies outside the tree.
    EXPECT_EQ (relativeFolders (result), juce::StringArray ({ "A", "B", "B/C", "Out" }));
    // The three presets are a, c and o, each counted once despite the loops.
    EXPECT_EQ (countPresets (result), 3);
    // Paths stay as reached, through the root's link.
    EXPECT_TRUE (result.subFolders.front().folder.isAChildOf (root));
}

TEST (PresetFolderScan, WindowsNamesWithUnpairedSurrogatesAreNotText)
{
    const struct
    {
        const char* name;
        std::u16string text;
        bool wellFormed;
    } cases[] = {
        { "plain", u"Bass.zip", true },
        { "pair", u"Bass\xD83D\xDE00.zip", true },
        { "lone high", u"Bass\xD83D.zip", false },
        { "high at the end", u"Bass\xD83D", false },
        { "lone low", u"\xDE00" u"Bass.zip", false },
        { "swapped pair", u"\xDE00\xD83D", false },
        { "NUL inside", std::u16string (u"Ba\0ss", 5), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (PresetFolderScan::isWellFormedUtf16 (c.text.data(), c.text.size()), c.wellFormed);
    }
}

TEST (PresetFolderScan, OnlyRegularFilesCountAsPresets)
{
    kvtest::TempFolder temp;
    temp.addFile ("real.zip");
    temp.addFile ("Sub/inner.zip");
    // A FIFO with a preset name is not a regular file.
    ASSERT_EQ (mkfifo (temp.get().getChildFile ("pipe.zip").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (temp.get().getChildFile ("real.zip").createSymbolicLink (temp.get().getChildFile ("linked.zip"), true));
    // `dangling.zip` points to a file that does not exist, and `loop.zip` points to itself;
    // neither resolves to a file.
    ASSERT_TRUE (temp.get().getChildFile ("nowhere.zip").createSymbolicLink (temp.get().getChildFile ("dangling.zip"), true));
    ASSERT_EQ (symlink ("loop.zip", temp.get().getChildFile ("loop.zip").getFullPathName().toRawUTF8()), 0);

    const auto result = PresetFolderScan::scan (temp.get(), "*.zip");

    juce::StringArray names;
    for (const auto& preset : result.root.presets)
        names.add (preset.file.getFileName());
    names.sort (false);

    // Only the regular file and the link that resolves to it are counted.
    EXPECT_EQ (names, juce::StringArray ("linked.zip", "real.zip"));
    EXPECT_EQ (relativeFolders (result), juce::StringArray ("Sub"));
}

TEST (PresetFolderScan, NamesBeginningWithATildeStayInTheirFolder)
{
    // Paths joined by hand: getChildFile has the same reading of "~".
    kvtest::TempFolder temp;
    const auto root = temp.get().getFullPathName();
    // A file whose name starts with "~", and a folder named just "~".
    const juce::File file (root + "/~root.zip"), folder (root + "/~");
    ASSERT_TRUE (file.replaceWithText ("x"));
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (juce::File (root + "/~/~.zip").replaceWithText ("x"));

    const auto result = PresetFolderScan::scan (temp.get(), "*.zip");

    ASSERT_EQ (result.root.presets.size(), 1u);
    // The file is found at its place in the root folder, not under a home folder.
    EXPECT_EQ (result.root.presets[0].file, file);
    ASSERT_EQ (result.subFolders.size(), 1u);
    EXPECT_EQ (result.subFolders[0].folder, folder);
    ASSERT_EQ (result.subFolders[0].presets.size(), 1u);
    // The preset path inside the "~" folder leads to the file that really exists.
    EXPECT_TRUE (result.subFolders[0].presets[0].file.existsAsFile());
}
