#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The child rectangles of the section panels, each computed in one pure step
    from the panel's own bounds. Every fraction is a float product truncated to
    whole pixels; gaps that must never close are written max (1, ...). */
namespace KvVorel3_PanelLayouts
{
/** (int) (fraction * value), truncated toward zero as the panels round. */
int fractionOf (float fraction, int value);

/** The rectangle with its bottom edge at `bottom`, keeping its top; a bottom
    above the top gives height 0. */
juce::Rectangle<int> withBottomAt (juce::Rectangle<int> r, int bottom);

/** The rectangle with its right edge at `right`, keeping its left; a right edge
    left of the left edge gives width 0. */
juce::Rectangle<int> withRightAt (juce::Rectangle<int> r, int right);

struct InputPanel
{
    juce::Rectangle<int> caption, levelKnob, meter, lockButton;

    static InputPanel compute (juce::Rectangle<int> bounds);
};

struct OutputPanel
{
    juce::Rectangle<int> caption, levelKnob, toggleArea;
    std::array<juce::Rectangle<int>, 2> toggles;
    juce::Rectangle<int> meter, lockButton;

    static OutputPanel compute (juce::Rectangle<int> bounds);
};

struct FilterPanel
{
    juce::Rectangle<int> pages, ampPanPanel, eqPanel, selector, dryWet, caption;

    /** x positions of the three vertical separator lines, in drawing order. */
    std::array<float, 3> separatorX {};

    static FilterPanel compute (juce::Rectangle<int> bounds);
};

struct RandomizerPanel
{
    static constexpr int numTargets = 6;

    juce::Rectangle<int> caption;
    std::array<juce::Rectangle<int>, numTargets> captionBoxes, buttonPairs, knobs;

    static RandomizerPanel compute (juce::Rectangle<int> bounds);
};

struct RndRstButtonPair
{
    std::array<juce::Rectangle<int>, 2> buttons;

    static RndRstButtonPair compute (juce::Rectangle<int> bounds);
};

struct EqPanel
{
    juce::Rectangle<int> caption, iconRow, powerButton;
    std::array<juce::Rectangle<int>, 3> gainKnobs, freqKnobs;
    std::array<juce::Rectangle<float>, 3> icons;
    float strokeWidth = 1.0f;

    static EqPanel compute (juce::Rectangle<int> bounds);
};

struct LevelPanPanel
{
    juce::Rectangle<int> ampKnob, panKnob;

    static LevelPanPanel compute (juce::Rectangle<int> bounds);
};
} // namespace KvVorel3_PanelLayouts
