#include <gtest/gtest.h>

#include "gui/toolkit/KvKnobDrawing.h"
#include "LookRenderProbe.h"

// The shading is given as literal colour bytes; withAlpha (0.7f), (0.05f) and
// (0.1f) would round to b2, 0d and 1a instead.
TEST (KvKnobDrawing, BodyShadingUsesTheLiteralColourBytes)
{
    juce::Path body;
    body.addEllipse (10.0f, 10.0f, 100.0f, 100.0f);

    const auto recording = lookprobe::record (140, 140, [&] (juce::Graphics& g)
                                              { drawKnobBody (g, body, juce::Colour (0xff2050a0)); });

    const auto gradients = recording.gradients();
    ASSERT_EQ (gradients.size(), 2u);

    const auto& radial = gradients[0];
    EXPECT_TRUE (radial.isRadial);
    ASSERT_EQ (radial.getNumColours(), 2);
    EXPECT_EQ (radial.getColour (0).getARGB(), 0xb32a2a2au);
    EXPECT_EQ (radial.getColour (1).getARGB(), 0xb3000000u);

    const auto& linear = gradients[1];
    EXPECT_FALSE (linear.isRadial);
    ASSERT_EQ (linear.getNumColours(), 2);
    EXPECT_EQ (linear.getColour (0).getARGB(), 0x0cffffffu);
    EXPECT_EQ (linear.getColour (1).getARGB(), 0x19000000u);

    // The drop shadow is black at alpha byte 0x73.
    const auto shadow = std::find_if (recording.fills.begin(), recording.fills.end(), [] (const juce::FillType& f)
                                      { return f.isColour() && f.colour.getARGB() == 0x73000000u; });
    EXPECT_NE (shadow, recording.fills.end());
}
