/*
 * Checks how KvCLAF_Base works as a look-and-feel: which embedded typeface a font name resolves
 * to, how big the slider popup font is, how the bubble is drawn without an arrow, and how its
 * instances share a shape library. Each test constructs its own KvCLAF_Base. Drawing checks paint
 * into an ARGB image and read single pixels back. The library test counts builds relative to its
 * own start, so looks made by earlier tests do not shift the numbers.
 */
#include "gui/toolkit/KvCLAF_Base.h"

#include <gtest/gtest.h>

namespace
{
struct TypefaceCase
{
    const char* typefaceName;
    int styleFlags;
    const char* family;
    const char* style;
};

TEST (KvCLAF_Base, TypefaceIsChosenByExactNameFromTheEmbeddedFonts)
{
    // Matching is exact and ignores style flags. "Bold" gives the Bold face with plain or bold
    // flags alike. A lowercase name with the bold flag, a trailing space, a family name or an
    // empty name all fall back to the same Medium face.
    const TypefaceCase cases[] = {
        { "Thin",        juce::Font::plain,  "Roboto",     "Thin" },
        { "Light",       juce::Font::plain,  "Roboto",     "Light" },
        { "Regular",     juce::Font::plain,  "Roboto",     "Regular" },
        { "Medium",      juce::Font::plain,  "Roboto",     "Medium" },
        { "Bold",        juce::Font::plain,  "Roboto",     "Bold" },
        { "Bold",        juce::Font::bold,   "Roboto",     "Bold" },
        { "Bold Italic", juce::Font::plain,  "Roboto",     "Bold Italic" },
        { "Black",       juce::Font::plain,  "Roboto",     "Black" },
        { "Gloria",      juce::Font::plain,  "Comfortaa",  "Bold" },
        { "Aglaia",      juce::Font::plain,  "Doulos SIL", "Regular" },
        // Anything else, whatever its style flags, is Roboto Medium.
        { "bold",        juce::Font::bold,   "Roboto",     "Medium" },
        { "Roboto",      juce::Font::plain,  "Roboto",     "Medium" },
        { "",            juce::Font::plain,  "Roboto",     "Medium" },
        { "Medium ",     juce::Font::italic, "Roboto",     "Medium" },
    };

    KvCLAF_Base look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("typeface name '") + c.typefaceName + "'");
        const auto typeface = look.getTypefaceForFont (juce::Font (c.typefaceName, 12.0f, c.styleFlags));
        // A null typeface stops the loop here, because the next two lines dereference it.
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), c.family);
        EXPECT_EQ (typeface->getStyle(), c.style);
    }

    // The framework's default sans-serif name is not one of the embedded names, so it takes the
    // fallback face even with the bold flag.
    const auto fallback = look.getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::bold));
    EXPECT_EQ (fallback->getName(), "Roboto");
    EXPECT_EQ (fallback->getStyle(), "Medium");
}

TEST (KvCLAF_Base, EmbeddedTypefacesHaveGlyphs)
{
    KvCLAF_Base look;

    for (auto* name : { "Medium", "Bold", "Gloria", "Aglaia" })
    {
        SCOPED_TRACE (name);
        const auto typeface = look.getTypefaceForFont (juce::Font (name, 12.0f, juce::Font::plain));
        // A positive width for a real word shows that the typeface carries glyph outlines and
        // advances, not just a name.
        EXPECT_GT (typeface->getStringWidth ("Level"), 0.0f);
    }
}

TEST (KvCLAF_Base, SliderPopupFontIsBoldAtAFifthOfTheSliderHeight)
{
    // The table fixes the exact heights, not the test name: 40 gives 8, 100 gives 21, 60 gives 13,
    // and a zero-height slider gives 0.1 rather than zero.
    const struct
    {
        int sliderHeight;
        float fontHeight;
    } cases[] = { { 100, 21.0f }, { 40, 8.0f }, { 60, 13.0f }, { 0, 0.1f } };

    KvCLAF_Base look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sliderHeight);
        juce::Slider slider;
        slider.setSize (80, c.sliderHeight);

        const auto font = look.getSliderPopupFont (slider);
        EXPECT_EQ (font.getTypefaceName(), "Bold");
        EXPECT_TRUE (font.isBold());
        EXPECT_FLOAT_EQ (font.getHeight(), c.fontHeight);
    }
}

// A minimal concrete bubble with fixed 10 x 10 content and no painting of its own, so only
// drawBubble puts pixels into the image.
struct TestBubble : public juce::BubbleComponent
{
    void getContentSize (int& w, int& h) override { w = h = 10; }
    void paintContent (juce::Graphics&, int, int) override {}
};

TEST (KvCLAF_Base, BubbleIsASquareBoxWithoutAnArrowTowardsItsTip)
{
    KvCLAF_Base look;
    TestBubble bubble;
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::red);
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colours::blue);

    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        // The tip lies well below the body, where the framework would draw an arrow.
        look.drawBubble (g, bubble, { 40.0f, 90.0f }, { 10.0f, 10.0f, 60.0f, 40.0f });
    }

    // (40, 30) lies in the middle of the body, which spans x 10 to 70 and y 10 to 50. It must show
    // the red background and almost none of the blue outline.
    const auto inside = image.getPixelAt (40, 30);
    EXPECT_GT (inside.getRed(), 200);
    EXPECT_LT (inside.getBlue(), 30);

    EXPECT_EQ (image.getPixelAt (40, 60).getAlpha(), 0); // no arrow between body and tip
    EXPECT_EQ (image.getPixelAt (40, 85).getAlpha(), 0);

    // Square corners: the mitred outline covers the corner pixel.
    EXPECT_GT (image.getPixelAt (10, 10).getBlue(), 200);

    // The outline is 5% of the body height (2 px here), in the outline colour.
    EXPECT_GT (image.getPixelAt (40, 10).getBlue(), 200);
    // Row 49 is the last row of the 40-pixel-high body that starts at y 10, so it falls inside the
    // 2-pixel bottom outline.
    EXPECT_GT (image.getPixelAt (40, 49).getBlue(), 200);
}

TEST (KvCLAF_Base, ShapeLibraryIsSharedByLiveLooksAndRebuiltAfterTheLastDies)
{
    // This is read before any look is built here, so the counts below hold whatever earlier tests
    // built.
    const int builtBefore = KvCLAF_ShapeLibrary::getNumBuilt();

    {
        KvCLAF_Base first;
        KvCLAF_Base second;

        EXPECT_EQ (&first.getShapeLibrary(), &second.getShapeLibrary());
        EXPECT_EQ (KvCLAF_ShapeLibrary::getNumBuilt(), builtBefore + 1);

        const auto& library = first.getShapeLibrary();
        EXPECT_EQ (library.curveShapes.size(), 13u);
        EXPECT_EQ (library.waveShapes.size(), 14u);
        EXPECT_EQ (library.curveShapes.count ("12"), 1u);
        EXPECT_EQ (library.waveShapes.count ("Rnd"), 1u);
    }

    {
        KvCLAF_Base later;
        // Both looks above are destroyed by now and the library went with them, so a new look
        // builds it again.
        EXPECT_EQ (KvCLAF_ShapeLibrary::getNumBuilt(), builtBefore + 2);
    }
}

TEST (KvCLAF_Base, ShapeBuildersDrawInsideTheirArea)
{
    KvCLAF_Base look;
    const auto& library = look.getShapeLibrary();
    const juce::Rectangle<int> area (10, 20, 40, 30);

    for (const auto& [key, build] : library.curveShapes)
    {
        SCOPED_TRACE ("curve " + key);
        juce::Path path;
        // Curve builders take a float argument (here 0.75) and an integer area. Wave builders take
        // a float area and report a stroke width through the reference.
        build (path, 0.75f, area);
        EXPECT_FALSE (path.isEmpty());
        // The 0.01 margin absorbs floating-point rounding of the path bounds at the edges of the
        // area.
        EXPECT_TRUE (area.toFloat().expanded (0.01f).contains (path.getBounds()));
    }

    for (const auto& [key, build] : library.waveShapes)
    {
        SCOPED_TRACE ("wave " + key);
        juce::Path path;
        path.addRectangle (0.0f, 0.0f, 500.0f, 500.0f); // replaced, not appended to
        float strokeWidth = 1.0f;
        build (path, area.toFloat(), strokeWidth);
        EXPECT_FALSE (path.isEmpty());
        EXPECT_TRUE (area.toFloat().expanded (0.01f).contains (path.getBounds()));
        EXPECT_GT (strokeWidth, 0.0f);
    }
}
} // namespace
