#pragma once

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace kvtest
{
/** A real processor, for its parameter tree. */
struct ProcessorState
{
    Kvvorel3_freeAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float value (const juce::String& id) { return parameter (id).getValue(); }

    /** A change as a host makes it: normalised value, listeners told at once. */
    void setFromHost (const juce::String& id, float normalised) { parameter (id).setValueNotifyingHost (normalised); }

    std::map<juce::String, float> allValues()
    {
        std::map<juce::String, float> values;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }
};

/** Every colour set on a component (JUCE keeps them as "jcclr_<id>" properties), by colour id. */
inline std::map<int, juce::uint32> specifiedColours (const juce::Component& component)
{
    std::map<int, juce::uint32> result;
    const auto& properties = component.getProperties();

    for (int i = 0; i < properties.size(); ++i)
    {
        const auto name = properties.getName (i).toString();
        if (name.startsWith ("jcclr_"))
            result[name.substring (6).getHexValue32()] = (juce::uint32) (juce::int64) properties.getValueAt (i);
    }

    return result;
}

/** Colours of a component and all its descendants, keyed by component. */
using ColourSnapshot = std::map<const juce::Component*, std::map<int, juce::uint32>>;

inline void collectColours (const juce::Component& component, ColourSnapshot& snapshot)
{
    snapshot[&component] = specifiedColours (component);
    for (auto* child : component.getChildren())
        collectColours (*child, snapshot);
}

inline ColourSnapshot colourSnapshot (const juce::Component& root)
{
    ColourSnapshot snapshot;
    collectColours (root, snapshot);
    return snapshot;
}

/** Which colour ids of which components differ between two snapshots of one tree. */
inline std::map<const juce::Component*, std::set<int>> changedColours (const ColourSnapshot& before, const ColourSnapshot& after)
{
    std::map<const juce::Component*, std::set<int>> changed;

    for (const auto& [component, colours] : after)
    {
        const auto old = before.find (component);
        for (const auto& [id, argb] : colours)
        {
            const bool same = old != before.end() && old->second.count (id) != 0 && old->second.at (id) == argb;
            if (! same)
                changed[component].insert (id);
        }
    }

    return changed;
}

/** Clicks a button the way the mouse does (asynchronously) and waits for the click to land. */
inline bool clickAndWait (juce::Button& button)
{
    button.triggerClick();
    return flushPostedMessages();
}

/** Pixels of `image` inside `area` within `tolerance` of `colour`. */
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += nearColour (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}

/** Two base colours far apart, for recolouring tests. */
inline const juce::Colour firstBase { 0xff59bed2 };
inline const juce::Colour secondBase { 0xffd2593a };
} // namespace kvtest
