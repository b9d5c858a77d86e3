#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Draws a rotary slider as a framed number box. What the box shows (prefix,
    number format and unit) is chosen by the slider's component name; a name
    with no entry is shown as it is. The frame brightens and thickens while
    the mouse is over an enabled box or dragging it. */
class KvVorel3_CLAF_NumbBoxSlider : public KvCLAF_Base
{
public:
    struct BoxText
    {
        juce::String text;
        float fontHeightFactor; // of the box height
    };

    KvVorel3_CLAF_NumbBoxSlider() = default;
    ~KvVorel3_CLAF_NumbBoxSlider() override = default;

    /** The box's text for a slider with this component name and value. */
    static BoxText textFor (const juce::String& componentName, double value);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;

    /** The whole drawing, with the mouse-over state given. */
    void drawNumberBox (juce::Graphics&, int width, int height, juce::Slider&, bool active);

private:
    int lastWidth = 0, lastHeight = 0;
    juce::Rectangle<int> bounds;
    juce::Path cornerFrame;
    float frameStroke = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_CLAF_NumbBoxSlider)
};
