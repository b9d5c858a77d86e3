#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_FlatButton2.h"
#include "LookRenderProbe.h"

TEST (KvCLAF_FlatButton2, InnerFaceFollowsTheToggleStateOnADarkPlate)
{
    const auto offColour = juce::Colour (0xff00ff00);
    const auto onColour = juce::Colour (0xffff0000);

    KvCLAF_FlatButton2 look;
    juce::TextButton button ("Limiter");
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    button.setSize (60, 30);

    for (const auto toggled : { false, true })
    {
        SCOPED_TRACE (toggled ? "on" : "off");
        button.setToggleState (toggled, juce::dontSendNotification);

        const auto image = lookprobe::render (60, 30, [&] (juce::Graphics& g)
                                              { look.drawButtonBackground (g, button, {}, false, false); });

        // The plate shows between the edge and the inner face (inset max(1, 0.09 * 30) = 2.7).
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (30, 1), juce::Colour (0xff050505), 25));
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (30, 15), toggled ? onColour : offColour, 8));
    }
}
