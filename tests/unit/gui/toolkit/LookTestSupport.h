#pragma once

#include "unit/gui/toolkit/LookRenderProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvtest
{
/** Makes a look the default while it lives, so text drawn by any look
    resolves its typefaces from the embedded fonts. */
class ScopedDefaultLook
{
public:
    explicit ScopedDefaultLook (juce::LookAndFeel& look) { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    ~ScopedDefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
};

/** Pixels whose alpha is above the threshold. */
inline int countOpaquePixels (const juce::Image& image, int minAlpha = 40)
{
    return lookprobe::countPixels (image, image.getBounds(), [=] (juce::Colour c) { return c.getAlpha() > minAlpha; });
}

/** The horizontal span of pixels that differ from `background`; empty when none do. */
inline juce::Range<int> inkColumns (const juce::Image& image, juce::Colour background, int tolerance = 60)
{
    int first = -1, last = -1;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto p = image.getPixelAt (x, y);
            const int diff = std::abs (p.getRed() - background.getRed())
                           + std::abs (p.getGreen() - background.getGreen())
                           + std::abs (p.getBlue() - background.getBlue())
                           + std::abs (p.getAlpha() - background.getAlpha());

            if (diff > tolerance)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }

    return first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
}
} // namespace kvtest
