#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Drawing shared by the knob and number-box looks. */

/** Where a knob sits in its slider: the caption strip on top, the knob area
    below it, and the knob's centre and ring radius. */
struct KvKnobFrame
{
    juce::Rectangle<int> bounds;  // the slider's local bounds
    juce::Rectangle<int> caption; // top strip
    juce::Rectangle<int> knobArea;
    float cx = 0.0f, cy = 0.0f, radius = 0.0f;

    /** x, width and height are those passed to drawRotarySlider. */
    static KvKnobFrame compute (juce::Rectangle<int> localBounds, int x, int width, int height);
};

/** The dark disc behind the body, from the ring's bounds, square and centred
    on (cx, cy); the body disc is the same narrowed by 0.02 of its width on
    each side. */
juce::Rectangle<float> knobOuterDisc (const juce::Path& ring, float cx, float cy);
juce::Rectangle<float> knobBodyDisc (juce::Rectangle<float> outerDisc, float cx, float cy);

/** Clears `path` and fills it with four open corner brackets around `area`,
    each arm `armLength` long. Meant to be stroked with mitered joints and butt
    ends, never filled. */
void buildCornerFrame (juce::Path& path, juce::Rectangle<float> area, float armLength);

/** The knobs' corner frame: arms `armProportion * area.getWidth()` long. */
void buildCornerBrackets (juce::Path& path, juce::Rectangle<float> area, float armProportion);

/** Draws the shaded knob body inside the bounds of `bodyPath`, with a cap in
    `capColour` at its centre. */
void drawKnobBody (juce::Graphics& g, const juce::Path& bodyPath, juce::Colour capColour);
