/*
 * Draws a rotary slider as a number box. textFor maps the component name and value to a label and
 * a font scale, and drawNumberBox fills the background, draws that text and strokes a corner
 * frame. The frame path and stroke width are cached and rebuilt only when the size changes, so on
 * most paints only the text lookup and drawing run.
 */
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"

#include <cmath>

#include "core/CurveLambdas.h"
#include "gui/toolkit/KvKnobDrawing.h"

namespace
{
// Whole percent: the product is formed in double precision, then floored in
// single precision.
float percent (double value)
{
    // For example, 0.239 gives 23.9 and then 23.
    return std::floor ((float) (value * 100.0));
}

float rateHz (double value)
{
    // Passes the value through curveLogRange with 0.01 and 20 as bounds, then floors to whole
    // thousandths, so a result of 1.23456 shows as 1.234.
    const auto hz = curveLambdas::curveLogRange ((float) value, 0.01f, 20.0f);
    return std::floor (hz * 1000.0f) * 0.001f;
}

juce::String pad3 (float number)
{
    // Left-pads the number's text with zeros to at least three characters; longer text is kept
    // whole.
    return juce::String (number).paddedLeft ('0', 3);
}
} // namespace

KvVorel3_CLAF_NumbBoxSlider::BoxText KvVorel3_CLAF_NumbBoxSlider::textFor (const juce::String& name, double v)
{
    // Names are compared exactly and in this order, so the first match wins. The second field
    // scales the font against the box height.
    if (name == "LFO Rate")
        return { juce::String (rateHz (v)) + "Hz", 0.6f };
    if (name == "Percent")
        return { juce::String (percent (v)) + "%", 0.65f };
    if (name == "Rnd Range")
        return { juce::String (percent (v)) + "%", 0.86f };
    if (name == "Reso")
        return { "Reso : " + pad3 (percent (v)), 0.65f };
    if (name == "Drive")
        return { "Drive : " + pad3 (percent (v)), 0.65f };
    if (name == "Cutoff Smooth")
        return { "Cutoff Smooth  :  " + pad3 (percent (v)) + "%", 0.65f };
    if (name == "Gain" || name == "Attack" || name == "Release")
        return { juce::String (percent (v)), 0.65f };

    if (name == "LFO Depth")
    {
        // Centre-zero depth: 0.5 gives 0, 0 gives -100 and 1 gives +100, so 0.75 shows as +50.
        // Only positive values get an explicit plus sign, because a negative one carries its own.
        const auto depth = std::floor ((float) ((v - 0.5) * 200.0));
        return { "Depth  :  " + juce::String (depth > 0.0f ? "+" : "") + juce::String (depth) + "%", 0.6f };
    }

    if (name == "LFO Phase")
        return { "Phase  :  " + pad3 (percent (v)) + "%", 0.6f };
    if (name == "LFO Rate2")
        return { "Rate  :  " + juce::String (rateHz (v)) + "Hz", 0.6f };

    // An unknown name shows the name itself, so a new slider needs an entry above before its value
    // appears.
    return { name, 0.65f };
}

void KvVorel3_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int /*x*/, int /*y*/, int width, int height,
                                                    float /*sliderPos*/, float /*rotaryStartAngle*/, float /*rotaryEndAngle*/,
                                                    juce::Slider& slider)
{
    // The position and angle arguments are ignored. A disabled slider never draws as active, even
    // under the mouse.
    drawNumberBox (g, width, height, slider, slider.isMouseOverOrDragging() && slider.isEnabled());
}

void KvVorel3_CLAF_NumbBoxSlider::drawNumberBox (juce::Graphics& g, int width, int height, juce::Slider& slider, bool active)
{
    // The cached size starts at 0 by 0, so the first paint with a non-zero size builds the frame.
    if (width != lastWidth || height != lastHeight)
    {
        lastWidth = width;
        lastHeight = height;
        // Bounds come from the slider itself, while the stroke width below uses the height passed
        // in.
        bounds = slider.getLocalBounds();

        // Whole-pixel arms, unlike the knobs' proportional ones.
        buildCornerFrame (cornerFrame, bounds.toFloat(), (float) (int) (0.3f * (float) bounds.getHeight()));

        // Never thinner than one pixel; a 20-pixel-high box gives 1.8.
        frameStroke = juce::jmax (1.0f, 0.09f * (float) height);
    }

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    const auto boxText = textFor (slider.getName(), slider.getValue());

    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    g.setFont (g.getCurrentFont().withHeight ((float) bounds.getHeight() * boxText.fontHeightFactor));
    g.drawFittedText (boxText.text, bounds, juce::Justification::centred, 1, 0.3f);

    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).withAlpha (active ? 1.0f : 0.4f));
    // An active box uses full alpha and 1.8 times the stroke width. Mitered joins keep the corner
    // arms sharp.
    g.strokePath (cornerFrame, juce::PathStrokeType (frameStroke * (active ? 1.8f : 1.0f),
                                                     juce::PathStrokeType::mitered,
                                                     juce::PathStrokeType::butt));
}
