#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The eight colours every panel carries. Only entry 4, the user's base colour,
    changes at run time; accent shades are derived from it where they are drawn. */
struct KvVorel3_CommonColor
{
    static constexpr int numColours = 8;

    std::array<juce::Colour, numColours> colours {
        juce::Colour (0xff000000), // 0: frames and separators
        juce::Colour (0xff909090), // 1: title texts
        juce::Colour (0xff2f3337), // 2: panel background
        juce::Colour (0xff0b0d0e), // 3: button-group background
        juce::Colour (0xff59bed2), // 4: base colour
        juce::Colour (0xff121212), // 5 to 7: carried, not read
        juce::Colour (0xff606060),
        juce::Colour (0x50eb6ea0)
    };
};
