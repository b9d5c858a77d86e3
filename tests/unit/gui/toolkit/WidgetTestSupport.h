#pragma once

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include <memory>

namespace kvtest
{
/** Returns once every message posted before the call has been delivered: the
    witness that an async update which was going to happen has happened. */
inline bool flushPostedMessages()
{
    auto delivered = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpUntil ([&] { return *delivered; });
}

/** The component drawn into an image, as the screen would show it. */
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
/** Equal within `tolerance` per channel: edges and gradients blend a little. */
inline ::testing::AssertionResult nearColour (juce::Colour actual, juce::Colour expected, int tolerance = 6)
{
    const auto close = [&] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not near " << expected.toDisplayString (true);
}
} // namespace kvtest
