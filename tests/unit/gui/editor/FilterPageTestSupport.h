#pragma once

#include "unit/gui/editor/LayoutTestSupport.h"
#include "unit/gui/editor/PanelTestSupport.h"

#include <vector>

namespace kvtest
{
/** The gap between two rectangles along x (b right of a) or y (b below a). */
inline int gapX (const juce::Rectangle<int>& a, const juce::Rectangle<int>& b) { return b.getX() - a.getRight(); }
inline int gapY (const juce::Rectangle<int>& a, const juce::Rectangle<int>& b) { return b.getY() - a.getBottom(); }

/** The page size at the main GUI's default 838 x 301, and sizes a host may hand
    a window while it is dragged very small. */
inline const juce::Rectangle<int> defaultPageBounds (0, 0, 476, 188);
inline const std::vector<juce::Rectangle<int>> tinyPageSizes { { 0, 0, 0, 0 }, { 0, 0, 1, 1 }, { 0, 0, 3, 2 },
                                                                 { 0, 0, 9, 5 }, { 0, 0, 40, 12 }, { 0, 0, 120, 43 } };

/** The page's direct children whose own colours, or any descendant's, changed. */
inline std::set<const juce::Component*> changedChildren (const juce::Component& page, const ColourSnapshot& before,
                                                         const ColourSnapshot& after)
{
    std::set<const juce::Component*> result;

    for (const auto& entry : changedColours (before, after))
    {
        const auto* c = entry.first;
        while (c != nullptr && c->getParentComponent() != &page)
            c = c->getParentComponent();
        if (c != nullptr)
            result.insert (c);
    }

    return result;
}

/** Chooses an item as the user does, and lets the attachment's notification land. */
inline void chooseItem (juce::ComboBox& combo, int itemId)
{
    combo.setSelectedId (itemId, juce::sendNotificationSync);
}

/** The colour a translucent fill gives over the opaque panel background. */
inline juce::Colour blended (juce::Colour background, juce::Colour fill) { return background.overlaidWith (fill); }
} // namespace kvtest
