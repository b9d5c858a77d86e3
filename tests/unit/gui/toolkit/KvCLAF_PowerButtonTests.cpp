/*
 * Checks that the power-button look draws its symbol wholly in one colour chosen by the toggle
 * state: buttonOnColour when on and buttonColour when off. Hovering only adds a frame in the on
 * colour. Each of the four combinations of toggle and hover draws the background and then the text
 * into one 40 × 40 image, and the test reads probe points and counts pixels near each colour.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvCLAF_PowerButton.h"
#include "LookRenderProbe.h"

TEST (KvCLAF_PowerButton, SymbolIsDrawnWhollyInTheColourOfItsToggleState)
{
    const auto offColour = juce::Colour (0xff00ff00);
    const auto onColour = juce::Colour (0xffff0000);

    const struct
    {
        bool toggled, hovered;
    } cases[] {
        { false, false },
        { true, false },
        { true, true },
        { false, true },
    };

    KvCLAF_PowerButton look;
    juce::TextButton button ("Power");
    button.setColour (juce::TextButton::buttonColourId, offColour);
    button.setColour (juce::TextButton::buttonOnColourId, onColour);
    // Toggle states are set directly with dontSendNotification, so no click is needed and no
    // listener runs.
    button.setClickingTogglesState (true);
    button.setSize (40, 40);
    button.setLookAndFeel (&look);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.toggled ? "on" : "off") + (c.hovered ? ", hovered" : ""));
        button.setToggleState (c.toggled, juce::dontSendNotification);

        const auto image = lookprobe::render (40, 40, [&] (juce::Graphics& g)
                                              {
                                                  look.drawButtonBackground (g, button, {}, c.hovered, false);
                                                  look.drawButtonText (g, button, c.hovered, false);
                                              });

        const auto shown = c.toggled ? onColour : offColour;
        const auto hidden = c.toggled ? offColour : onColour;

        // The ring's bottom and the stem's top both carry the colour.
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (20, 37), shown));
        EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (20, 3), shown));
        EXPECT_GT (lookprobe::countNear (image, shown), 150);
        // Not a single pixel may be near the other colour, so the symbol never mixes the two
        // states.
        EXPECT_EQ (lookprobe::countNear (image, hidden), 0);

        // Hovering adds a thin frame in the on colour; the corner is otherwise empty.
        const auto corner = image.getPixelAt (0, 0);
        // The hover frame is in the on colour even when the button is off, while the symbol itself
        // keeps the off colour.
        EXPECT_EQ (corner.getAlpha() > 0, c.hovered);
        if (c.hovered)
        {
            EXPECT_TRUE (lookprobe::isNear (corner.withAlpha (1.0f), onColour, 8));
        }
    }

    button.setLookAndFeel (nullptr);
}
