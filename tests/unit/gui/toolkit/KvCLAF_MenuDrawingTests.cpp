/*
 * Checks the two menu looks, the main one and the flat one, side by side: the popup item font
 * heights, the ideal item sizes, combo box drawing and text layout, popup backgrounds, item
 * highlighting and glyph fonts. Tests shared by both looks are typed tests on MenuLookTest, while
 * tests that compare the looks build both in one body. Drawing goes into ARGB images that start
 * transparent, and the tests then read pixels, count ink columns or record the fonts used for
 * glyphs.
 */
#include "gui/toolkit/KvCLAF_Vorel3_FlatMenu.h"
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (MenuLooks, PopupItemFontHeightsFollowTheItemHeightWithinTheirLimits)
{
    const struct
    {
        // The rows fit a main height of 0.55 and a flat height of 0.75 of the item height, capped
        // at (height − 2) / 1.3 and (height − 2) / 1.2. For example, at 4 the uncapped 2.2 and 3
        // both exceed their caps of 2 / 1.3 and 2 / 1.2.
        int itemHeight;
        float main, flat;
    } cases[] = {
        { 40, 22.0f, 30.0f },
        { 20, 11.0f, 15.0f },                 // flat limit 18 / 1.2 = 15: no change
        { 60, 33.0f, 45.0f },
        { 10, 5.0f, 8.0f / 1.2f },            // flat: 7 is above its limit
        { 4, 2.0f / 1.3f, 2.0f / 1.2f },      // both limited
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemHeight);
        EXPECT_FLOAT_EQ (KvCLAF_Vorel3_Main::getPopupMenuItemFontHeight (c.itemHeight), c.main);
        EXPECT_FLOAT_EQ (KvCLAF_Vorel3_FlatMenu::getPopupMenuItemFontHeight (c.itemHeight), c.flat);
    }
}

template <typename Look>
class MenuLookTest : public ::testing::Test
{
protected:
    Look look;
    // Declared after look, so it is built after the look and destroyed before it.
    kvtest::ScopedDefaultLook defaultLook { look };
};

using MenuLookTypes = ::testing::Types<KvCLAF_Vorel3_Main, KvCLAF_Vorel3_FlatMenu>;
TYPED_TEST_SUITE (MenuLookTest, MenuLookTypes);

TYPED_TEST (MenuLookTest, IdealItemSizeFitsTheStandardHeight)
{
    auto& look = this->look;
    int w = 0, h = 0;

    // For a separator the height is a tenth of the standard height (30 gives 3), and a standard
    // height of 0 gives 10.
    look.getIdealPopupMenuItemSize ("", true, 30, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 3);
    look.getIdealPopupMenuItemSize ("", true, 0, w, h);
    EXPECT_EQ (h, 10);

    // A standard height of 0 falls back to the 17-pixel popup font times 1.3. An empty text then
    // gets a width of twice the height.
    look.getIdealPopupMenuItemSize ("", false, 0, w, h);
    EXPECT_EQ (h, 22); // round (17 * 1.3)
    EXPECT_EQ (w, 2 * h);

    look.getIdealPopupMenuItemSize ("", false, 24, w, h);
    EXPECT_EQ (h, 24);
    EXPECT_EQ (w, 48);

    // A standard height of 18 limits the 17-pixel font to 15 (18 / 1.2), not 13.8 (18 / 1.3).
    int wide = 0;
    look.getIdealPopupMenuItemSize ("Resonator Peak Mode", false, 18, wide, h);
    const auto expectedText = (int) std::ceil (juce::Font (15.0f).getStringWidthFloat ("Resonator Peak Mode"));
    // The 36 pixels beyond the text width match twice the item height of 18, the same allowance an
    // empty text gets as 2 × h.
    EXPECT_EQ (wide, expectedText + 36);
}

TYPED_TEST (MenuLookTest, ComboArrowsDimWhenTheBoxIsDisabled)
{
    auto& look = this->look;
    juce::ComboBox box;
    box.setSize (100, 40);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);

    // The arrow button spans x 60 to 100, so x 80 is its centre column. Transparent fill and
    // outline leave the arrows as the only ink, and disabling the box halves their alpha from 0.6
    // to 0.3.
    for (const bool enabled : { true, false })
    {
        SCOPED_TRACE (enabled);
        box.setEnabled (enabled);

        juce::Image image (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (image);
            look.drawComboBox (g, 100, 40, false, 60, 0, 40, 40, box);
        }

        const float expectedAlpha = enabled ? 0.6f : 0.3f;
        EXPECT_NEAR (image.getPixelAt (80, 14).getFloatAlpha(), expectedAlpha, 0.02f); // upper triangle
        EXPECT_NEAR (image.getPixelAt (80, 26).getFloatAlpha(), expectedAlpha, 0.02f); // lower triangle
        EXPECT_EQ (image.getPixelAt (80, 20).getAlpha(), 0);                           // gap between them
        EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);                           // text area untouched
    }
}

TYPED_TEST (MenuLookTest, ComboFillAndFrameComeFromTheBox)
{
    auto& look = this->look;
    juce::ComboBox box;
    box.setSize (100, 40);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::darkred);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::yellow);

    juce::Image image (juce::Image::ARGB, 100, 40, true);
    {
        juce::Graphics g (image);
        look.drawComboBox (g, 100, 40, false, 60, 0, 40, 40, box);
    }

    // Exact colours at both corners show a square frame of at least one pixel, with no rounding or
    // anti-aliasing there.
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (99, 39), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colours::darkred);
}

TEST (MenuLooks, ComboTextLayoutAndFontsDifferPerLook)
{
    KvCLAF_Vorel3_Main main;
    KvCLAF_Vorel3_FlatMenu flat;
    kvtest::ScopedDefaultLook defaultLook { main };

    juce::ComboBox box;
    box.setSize (100, 30);
    juce::Label label;

    // Both looks use a typeface named "Bold" for the combo text, but the main look rounds its
    // height to 19 and the flat look uses 18.
    EXPECT_EQ (main.getComboBoxFont (box).getHeight(), 19.0f); // round (18.9)
    EXPECT_EQ (flat.getComboBoxFont (box).getHeight(), 18.0f);
    EXPECT_EQ (main.getComboBoxFont (box).getTypefaceName(), "Bold");
    EXPECT_EQ (flat.getComboBoxFont (box).getTypefaceName(), "Bold");

    main.positionComboBoxText (box, label);
    // The label starts at (1, 2) in the 100 × 30 box in both looks. The main look leaves 20 pixels
    // on the right and the flat look 25.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 80, 29));
    EXPECT_EQ (label.getFont().getHeight(), 19.0f);
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.1f);

    flat.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (1, 2, 75, 29));
    EXPECT_EQ (label.getFont().getHeight(), 18.0f);
}

TEST (MenuLooks, PopupBackgroundsDifferInTheirFrame)
{
    KvCLAF_Vorel3_Main main;
    KvCLAF_Vorel3_FlatMenu flat;

    for (auto* look : std::initializer_list<juce::LookAndFeel*> { &main, &flat })
    {
        look->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::darkgreen);
        look->setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    }

    auto render = [] (juce::LookAndFeel& look)
    {
        juce::Image image (juce::Image::ARGB, 60, 40, true);
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 60, 40);
        return image;
    };

    const auto mainImage = render (main);
    const auto flatImage = render (flat);

    // The flat background fills to its corner pixel, while the main one draws an outline there
    // over the same fill.
    EXPECT_EQ (flatImage.getPixelAt (0, 0), juce::Colours::darkgreen);
    EXPECT_EQ (flatImage.getPixelAt (30, 20), juce::Colours::darkgreen);
    EXPECT_EQ (mainImage.getPixelAt (30, 20), juce::Colours::darkgreen);
    EXPECT_GT (mainImage.getPixelAt (0, 0).getBrightness(), 0.6f); // white outline at alpha 0.6
}

TYPED_TEST (MenuLookTest, HighlightedItemFillsWithTheHighlightColour)
{
    auto& look = this->look;
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::orange);
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    look.setColour (juce::PopupMenu::textColourId, juce::Colours::white);

    for (const bool active : { true, false })
    {
        SCOPED_TRACE (active);
        juce::Image image (juce::Image::ARGB, 200, 30, true);
        {
            juce::Graphics g (image);
            // The arguments say a non-separator, highlighted, unticked item without a submenu.
            // Only active varies, so the highlight depends on the item being active as well as
            // highlighted.
            look.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, active, true, false, false, "Item", {}, nullptr, nullptr);
        }

        // Only an active item shows the highlight; its text still gets drawn either way.
        EXPECT_EQ (image.getPixelAt (190, 2) == juce::Colours::orange, active);
        // (190, 2) is sampled right of the short text, where only the highlight fill can reach.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // one-pixel margin
    }
}
TEST (MenuLooks, ComboArrowsSpanTheirLooksShareOfTheArrowButton)
{
    KvCLAF_Vorel3_Main main;
    KvCLAF_Vorel3_FlatMenu flat;

    const struct
    {
        const char* name;
        juce::LookAndFeel* look;
        // For a 200-pixel button these are x 60 and 140 for the main look, and x 66 and 134 for
        // the flat look.
        float left, right; // outer x of both triangles, as fractions of the button width
    } cases[] = { { "main", &main, 0.3f, 0.7f }, { "flat", &flat, 0.33f, 0.67f } };

    juce::ComboBox box;
    box.setSize (200, 200);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = lookprobe::render (200, 200, [&] (juce::Graphics& g)
                                              { c.look->drawComboBox (g, 200, 200, false, 0, 0, 200, 200, box); });

        // The arrow button is the whole box: apexes at y 50 and 150, bases at y 90
        // and 110. A row just inside each base holds 39.5 / 40 of the base's width.
        const auto baseWidth = (c.right - c.left) * 200.0f * 39.5f / 40.0f;
        EXPECT_NEAR (lookprobe::coverage (image, { 0, 89, 200, 1 }, 0.6f), baseWidth, 0.6f);
        EXPECT_NEAR (lookprobe::coverage (image, { 0, 110, 200, 1 }, 0.6f), baseWidth, 0.6f);

        // Rows 89 and 110 sit just inside the bases at y 90 and 110, and the upper row's ink must
        // start and end at the look's fractions within 1.5 pixels.
        const auto upper = kvtest::inkColumns (image.getClippedImage ({ 0, 89, 200, 1 }), juce::Colours::transparentBlack, 20);
        EXPECT_NEAR (upper.getStart(), c.left * 200.0f, 1.5f);
        EXPECT_NEAR (upper.getEnd(), c.right * 200.0f, 1.5f);
    }
}

TEST (MenuLooks, PopupItemTextIsMediumInTheMainLookAndBoldInTheFlatLook)
{
    KvCLAF_Vorel3_Main main;
    KvCLAF_Vorel3_FlatMenu flat;
    kvtest::ScopedDefaultLook defaultLook { main };

    const struct
    {
        const char* name;
        juce::LookAndFeel* look;
        const char* typeface;
        // These are the same heights the first test expects for an item height of 40: 22 for main
        // and 30 for flat.
        float height; // for an item area 40 high
    } cases[] = { { "main", &main, "Medium", 22.0f }, { "flat", &flat, "Bold", 30.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.look->setColour (juce::PopupMenu::textColourId, juce::Colours::white);

        for (const bool highlighted : { false, true })
        {
            SCOPED_TRACE (highlighted ? "highlighted" : "plain");
            const auto recording = lookprobe::record (200, 40, [&] (juce::Graphics& g)
                                                      { c.look->drawPopupMenuItem (g, { 0, 0, 200, 40 }, false, true, highlighted, false, false,
                                                                                   "Item", {}, nullptr, nullptr); });

            // One recorded glyph font for each of the four letters of "Item", whether or not the
            // item is highlighted.
            ASSERT_EQ (recording.glyphFonts.size(), 4u);

            for (const auto& font : recording.glyphFonts)
            {
                EXPECT_EQ (font.getTypefaceName(), c.typeface);
                EXPECT_FLOAT_EQ (font.getHeight(), c.height);
            }
        }
    }
}
} // namespace
