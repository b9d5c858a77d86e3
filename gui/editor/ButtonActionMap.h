#pragma once

#include <juce_core/juce_core.h>

/** Which randomize or clear button does what: a button's component ID maps to
    its reset flag (0 randomize, 1 clear back to defaults) and its group
    (0 filter, 1 amp/pan; groups 2 to 5 have no parameters). */
class ButtonActionMap
{
public:
    struct Action
    {
        int resetFlag = 0;
        int group = 0;
    };

    ButtonActionMap();

    bool contains (const juce::String& componentId) const { return actions.contains (componentId); }

    /** The button's action; only meaningful when contains() holds. */
    Action get (const juce::String& componentId) const { return actions[componentId]; }

    int size() const { return actions.size(); }

private:
    juce::HashMap<juce::String, Action> actions { 101 };

    JUCE_DECLARE_NON_COPYABLE (ButtonActionMap)
};
