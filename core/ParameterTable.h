#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The one definition of the plug-in's 52 parameters: ID, display name,
    range and default, in host index order. Every range starts at 0 with
    skew 1; stepped parameters have interval 1.
*/
class ParameterTable
{
public:
    static constexpr int numParameters = 52;

    ParameterTable();

    /** The range end of parameter `index` (1, 2, 7 or 26). */
    float getRangeEnd (int index) const;

    /** A copy of the normalisable range of parameter `index`. */
    juce::NormalisableRange<float> getRange (int index) const;

    /** The default of parameter `index`, in the parameter's own units. */
    float getDefault (int index) const;

    juce::StringArray ids;
    juce::StringArray names;
    juce::Array<juce::NormalisableRange<float>> ranges;
    juce::Array<float> defaults;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterTable)
};
