/*
 * Checks that the button-ID table maps each of the twelve randomize and clear IDs to its reset
 * flag (0 for rnd_, 1 for clr_) and to a group index from 0 to 5.
 */
#include <gtest/gtest.h>

#include "gui/editor/ButtonActionMap.h"

TEST (ButtonActionMap, MapsEachRandomizeAndClearButtonToItsFlagAndGroup)
{
    const ButtonActionMap map;

    const struct
    {
        const char* id;
        int resetFlag, group;
    } entries[] = {
        { "rnd_filt", 0, 0 }, { "rnd_amp", 0, 1 }, { "rnd_mod1", 0, 2 }, { "rnd_mod2", 0, 3 }, { "rnd_fx1", 0, 4 }, { "rnd_fx2", 0, 5 },
        { "clr_filt", 1, 0 }, { "clr_amp", 1, 1 }, { "clr_mod1", 1, 2 }, { "clr_mod2", 1, 3 }, { "clr_fx1", 1, 4 }, { "clr_fx2", 1, 5 },
    };

    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.id);
        ASSERT_TRUE (map.contains (e.id));
        EXPECT_EQ (map.get (e.id).resetFlag, e.resetFlag);
        EXPECT_EQ (map.get (e.id).group, e.group);
    }

    // A size equal to the table's means no ID is mapped beyond these twelve; the loop below then
    // tries a bare prefix, upper case, the empty ID and unrelated IDs.
    EXPECT_EQ (map.size(), (int) std::size (entries));

    for (const auto* other : { "save", "menu", "rnd_", "RND_FILT", "" })
        EXPECT_FALSE (map.contains (other)) << other;
}
