/*
 * Fills the map once, at construction, from a fixed table: the six rnd_ IDs get reset flag 0 and
 * the six clr_ IDs get flag 1, both sets with groups 0 to 5 in the same order.
 */
#include "gui/editor/ButtonActionMap.h"

ButtonActionMap::ButtonActionMap()
{
    static const struct
    {
        const char* componentId;
        Action action;
    } entries[] = {
        { "rnd_filt", { 0, 0 } },
        { "rnd_amp", { 0, 1 } },
        { "rnd_mod1", { 0, 2 } },
        { "rnd_mod2", { 0, 3 } },
        { "rnd_fx1", { 0, 4 } },
        { "rnd_fx2", { 0, 5 } },
        { "clr_filt", { 1, 0 } },
        { "clr_amp", { 1, 1 } },
        { "clr_mod1", { 1, 2 } },
        { "clr_mod2", { 1, 3 } },
        { "clr_fx1", { 1, 4 } },
        { "clr_fx2", { 1, 5 } },
    };

    for (const auto& entry : entries)
        actions.set (entry.componentId, entry.action);
}
