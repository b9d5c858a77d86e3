#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <vector>

/** Renders looks into images and counts pixels, for checks that catch a
    wrong colour or a missing element without comparing whole images. */
namespace lookprobe
{
inline juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

/** The component as its own paint draws it, on a transparent background. */
inline juce::Image render (juce::Component& component)
{
    auto image = blankImage (component.getWidth(), component.getHeight());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

/** Whatever `draw` paints into a transparent image of the given size. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = blankImage (width, height);
    juce::Graphics g (image);
    draw (g);
    return image;
}

/** Opaque enough and within `tolerance` of `wanted` in every channel. */
inline bool isNear (juce::Colour pixel, juce::Colour wanted, int tolerance = 40)
{
    return pixel.getAlpha() > 200
        && std::abs ((int) pixel.getRed() - (int) wanted.getRed()) <= tolerance
        && std::abs ((int) pixel.getGreen() - (int) wanted.getGreen()) <= tolerance
        && std::abs ((int) pixel.getBlue() - (int) wanted.getBlue()) <= tolerance;
}

inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& matches)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches (image.getPixelAt (x, y)))
                ++count;

    return count;
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour wanted, int tolerance = 40)
{
    return countPixels (image, area, [&] (juce::Colour c) { return isNear (c, wanted, tolerance); });
}

inline int countNear (const juce::Image& image, juce::Colour wanted, int tolerance = 40)
{
    return countNear (image, image.getBounds(), wanted, tolerance);
}

inline int countPainted (const juce::Image& image)
{
    return countPixels (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() != 0; });
}

/** Horizontal extent of the pixels near `wanted` inside `area`; empty when none. */
inline juce::Range<int> horizontalExtent (const juce::Image& image, juce::Rectangle<int> area, juce::Colour wanted)
{
    juce::Range<int> extent;
    bool found = false;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isNear (image.getPixelAt (x, y), wanted))
            {
                extent = found ? extent.getUnionWith (juce::Range<int> (x, x + 1)) : juce::Range<int> (x, x + 1);
                found = true;
            }

    return extent;
}

/** A software renderer that also notes every fill it is handed and the font
    of every glyph it draws: exact colour bytes under a gradient, and the
    typeface of a text, cannot be read back from pixels. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    void setFill (const juce::FillType& fill) override
    {
        fills.push_back (fill);
        juce::LowLevelGraphicsSoftwareRenderer::setFill (fill);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        glyphFonts.push_back (getFont());
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<juce::FillType> fills;
    std::vector<juce::Font> glyphFonts;
};

struct Recording
{
    juce::Image image;
    std::vector<juce::FillType> fills;
    std::vector<juce::Font> glyphFonts;

    /** The gradients handed to the renderer, in order. */
    std::vector<juce::ColourGradient> gradients() const
    {
        std::vector<juce::ColourGradient> result;

        for (const auto& f : fills)
            if (f.isGradient())
                result.push_back (*f.gradient);

        return result;
    }
};

/** Whatever `draw` paints, with the fills and glyph fonts it used. */
inline Recording record (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    Recording result { blankImage (width, height), {}, {} };
    RecordingRenderer renderer (result.image);
    {
        juce::Graphics g (renderer);
        draw (g);
    }
    result.fills = renderer.fills;
    result.glyphFonts = renderer.glyphFonts;
    return result;
}

/** The component's own paint, recorded. */
inline Recording record (juce::Component& component)
{
    return record (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

/** Sum of the alpha of the pixels in `area`, in units of `fullAlpha`: how many
    pixels' worth of a stroke of that alpha the area holds. */
inline float coverage (const juce::Image& image, juce::Rectangle<int> area, float fullAlpha)
{
    area = area.getIntersection (image.getBounds());
    float sum = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += (float) image.getPixelAt (x, y).getAlpha();

    return sum / (255.0f * fullAlpha);
}

inline bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace lookprobe
