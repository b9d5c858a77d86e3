/*
 * Checks the main look on its own: its fixed alert values and fonts, its button fill and text, the
 * alert shortcut letters, alert window creation and drawing, and tooltip drawing and placement.
 * Most tests use the MainLookTest fixture, which keeps the look alive and builds the scoped
 * default look after it. The alert window tests skip themselves when no DISPLAY variable is set,
 * because building an AlertWindow needs the desktop. Drawing goes into ARGB images that start
 * transparent, and the results are read back pixel by pixel.
 */
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"

#include "LookTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class MainLookTest : public ::testing::Test
{
protected:
    KvCLAF_Vorel3_Main look;
    kvtest::ScopedDefaultLook defaultLook { look };
};

TEST_F (MainLookTest, FixedAlertAndPopupValues)
{
    EXPECT_EQ (look.getAlertBoxWindowFlags(), 257);
    EXPECT_EQ (look.getAlertWindowButtonHeight(), 28);

    const struct
    {
        // All three alert fonts must use a typeface named "Bold", and only their heights differ.
        juce::Font font;
        float height;
    } fonts[] = { { look.getAlertWindowTitleFont(), 16.24f },
                  { look.getAlertWindowMessageFont(), 15.96f },
                  { look.getAlertWindowFont(), 11.2f } };

    for (const auto& f : fonts)
    {
        SCOPED_TRACE (f.height);
        EXPECT_EQ (f.font.getTypefaceName(), "Bold");
        EXPECT_FLOAT_EQ (f.font.getHeight(), f.height);
    }

    const auto popupFont = look.getPopupMenuFont();
    EXPECT_EQ (popupFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    // The same 17-pixel height gives the 22-pixel ideal menu item height, round (17 × 1.3), in the
    // menu tests.
    EXPECT_FLOAT_EQ (popupFont.getHeight(), 17.0f);
    EXPECT_FALSE (popupFont.isBold());
}

TEST_F (MainLookTest, ButtonFillFollowsOnlyTheToggleState)
{
    const struct
    {
        bool toggled, highlighted, down;
    } cases[] = { { false, false, false }, { false, true, false }, { false, true, true },
                  { true, false, false },  { true, true, false },  { true, true, true } };

    juce::TextButton button;
    button.setSize (40, 20);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::lime);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.toggled ? "on" : "off") + (c.highlighted ? " hover" : "") + (c.down ? " down" : ""));
        button.setToggleState (c.toggled, juce::dontSendNotification);

        juce::Image image (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (image);
            look.drawButtonBackground (g, button, juce::Colours::blue, c.highlighted, c.down);
        }

        const auto expected = c.toggled ? juce::Colours::lime : juce::Colours::red;
        // Exact ARGB matches at both corners and the centre show a flat fill over the whole
        // bounds, with no rounding, shading or hover tint.
        for (auto [x, y] : { std::pair { 0, 0 }, { 39, 19 }, { 20, 10 } }) // square corners, full bounds
            EXPECT_EQ (image.getPixelAt (x, y).getARGB(), expected.getARGB()) << x << "," << y;
    }
}

TEST_F (MainLookTest, ButtonTextUsesTheLooksColoursAndVanishesWhenTooNarrow)
{
    look.setColour (juce::TextButton::textColourOffId, juce::Colours::lime);
    look.setColour (juce::TextButton::textColourOnId, juce::Colours::blue);

    const struct
    {
        int width;
        bool toggled;
        bool expectText;
        juce::Colour colour;
    } cases[] = { { 80, false, true, juce::Colours::lime },
                  { 80, true, true, juce::Colours::blue },
                  { 4, false, false, {} } }; // indents leave no room for text

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        juce::TextButton button ("MMM");
        button.setSize (c.width, 30);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        // The button's own text colours are set to red so that any use of them would show; the
        // look's colours set above must win.
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::red); // never consulted
        button.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
        button.setEnabled (false);                                                // not dimmed

        juce::Image image (juce::Image::ARGB, c.width, 30, true);
        {
            juce::Graphics g (image);
            look.drawButtonText (g, button, false, false);
        }

        // The 4-pixel-wide case must leave the image fully transparent, not just free of strong
        // ink.
        const int ink = kvtest::countOpaquePixels (image, 200);

        if (! c.expectText)
        {
            EXPECT_EQ (kvtest::countOpaquePixels (image, 0), 0);
            continue;
        }

        EXPECT_GT (ink, 20);

        // The loop counts pixels above alpha 200 whose opaque colour is exactly the expected one.
        // This count must equal ink, so no other strong colour appears in the text.
        int matching = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).withAlpha (1.0f) == c.colour)
                    ++matching;

        EXPECT_EQ (matching, ink);
    }
}

TEST (KvCLAF_Vorel3_Main, AlertShortcutsAreLowerCaseFirstLettersAndNeverRepeat)
{
    const struct
    {
        const char* text1;
        const char* text2;
        juce::KeyPress first, second;
    } cases[] = { { "Yes", "No", juce::KeyPress ('y'), juce::KeyPress ('n') },
                  { "Save", "skip", juce::KeyPress ('s'), {} },
                  { "save", "Skip", juce::KeyPress ('s'), {} },
                  { "Replace", "Rename", juce::KeyPress ('r'), {} },
                  { "OK", "Cancel", juce::KeyPress ('o'), juce::KeyPress ('c') } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.text1) + "/" + c.text2);
        const auto [first, second] = KvCLAF_Vorel3_Main::getAlertButtonShortcuts (c.text1, c.text2);
        EXPECT_EQ (first, c.first);
        EXPECT_EQ (second, c.second);
    }
}

// An alert window puts itself on the desktop as it is built, so these need a display.
#define KV_SKIP_WITHOUT_DISPLAY()                                            \
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()) \
        GTEST_SKIP() << "needs a display for the alert window"

TEST_F (MainLookTest, AlertWindowRegistersItsButtonsShortcuts)
{
    KV_SKIP_WITHOUT_DISPLAY();

    const struct
    {
        int numButtons;
        const char* texts[3];
        // Each row lists the keys a button must answer to, with empty KeyPresses as unused slots
        // that the loop skips as invalid. absent names one key that button must not have.
        juce::KeyPress expected[3][2];
        juce::KeyPress absent[3];
    } cases[] = {
        { 1, { "OK", "", "" },
          { { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey) } },
          { juce::KeyPress ('o'), {}, {} } },
        { 2, { "Yes", "No", "" },
          { { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress ('y') },
            { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('n') } },
          {} },
        { 2, { "Save", "skip", "" },
          { { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress ('s') },
            { juce::KeyPress (juce::KeyPress::escapeKey), {} } },
          { {}, juce::KeyPress ('s'), {} } },
        { 3, { "Replace", "rename", "Cancel" },
          { { juce::KeyPress ('r'), {} }, { {}, {} }, { juce::KeyPress (juce::KeyPress::escapeKey), {} } },
          { {}, juce::KeyPress ('r'), juce::KeyPress ('c') } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.texts[0]) + "/" + c.texts[1]);
        std::unique_ptr<juce::AlertWindow> window (look.createAlertWindow ("Title", "Message", c.texts[0], c.texts[1], c.texts[2],
                                                                           juce::MessageBoxIconType::NoIcon, c.numButtons, nullptr));
        ASSERT_NE (window, nullptr);
        ASSERT_EQ (window->getNumButtons(), c.numButtons);
        // Both button colours on the window read as ARGB 0, so its buttons start fully
        // transparent.
        EXPECT_EQ (window->findColour (juce::TextButton::buttonColourId).getARGB(), 0u);
        EXPECT_EQ (window->findColour (juce::TextButton::buttonOnColourId).getARGB(), 0u);

        // Buttons are gathered in child order, and the test requires that order to match the order
        // of the texts given.
        juce::Array<juce::TextButton*> buttons;
        for (auto* child : window->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                buttons.add (b);

        ASSERT_EQ (buttons.size(), c.numButtons);

        for (int i = 0; i < c.numButtons; ++i)
        {
            SCOPED_TRACE (i);
            auto* button = buttons[i];
            EXPECT_EQ (button->getButtonText(), c.texts[i]);

            for (const auto& key : c.expected[i])
            {
                if (key.isValid())
                {
                    EXPECT_TRUE (button->isRegisteredForShortcut (key)) << key.getTextDescription();
                }
            }

            if (c.absent[i].isValid())
            {
                EXPECT_FALSE (button->isRegisteredForShortcut (c.absent[i])) << c.absent[i].getTextDescription();
            }
        }
    }
}

TEST_F (MainLookTest, AlertBoxIsDarkFramedAndDrawsOnlyTheIconItHas)
{
    KV_SKIP_WITHOUT_DISPLAY();

    const struct
    {
        juce::MessageBoxIconType icon;
        int redMinusBlue; // sign of the tint at a point inside the icon
        int textShift;    // an icon moves the text right by 80
    } cases[] = { { juce::MessageBoxIconType::NoIcon, 0, 0 },
                  { juce::MessageBoxIconType::WarningIcon, 1, 80 },
                  { juce::MessageBoxIconType::InfoIcon, -1, 80 } };

    juce::AttributedString message;
    // The yellow text is found below by red and green above 150 with blue under 100, which no
    // frame, body or icon colour in this test matches.
    message.append ("WWWW", juce::Font ("Bold", 20.0f, juce::Font::bold), juce::Colours::yellow);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.icon);
        juce::AlertWindow window ("Title", "Message", c.icon);
        window.setSize (400, 200);
        window.setColour (juce::AlertWindow::outlineColourId, juce::Colours::lime);

        juce::Image image (juce::Image::ARGB, 400, 200, true);
        {
            juce::Graphics g (image);
            juce::TextLayout layout;
            layout.createLayout (message, 280.0f);
            look.drawAlertBox (g, window, { 20, 140, 360, 40 }, layout);
        }

        int firstTextColumn = -1;
        for (int x = 0; x < 400 && firstTextColumn < 0; ++x)
            for (int y = 140; y < 180; ++y)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > 150 && p.getGreen() > 150 && p.getBlue() < 100)
                {
                    firstTextColumn = x;
                    break;
                }

        // The text box starts at x 20, so the first text column is at 20 with no icon and at 100
        // with one.
        EXPECT_NEAR (firstTextColumn, 20 + c.textShift, 3);

        // The icon square is 130 px, starting 13 px above and left of the window.
        const auto insideIcon = image.getPixelAt (20, 100);
        // A warning icon must tint the point red, an info icon blue, and no icon must leave red
        // and blue within 2 of each other.
        const int tint = insideIcon.getRed() - insideIcon.getBlue();

        if (c.redMinusBlue == 0)
            EXPECT_LE (std::abs (tint), 2);
        else
            EXPECT_GT (tint * c.redMinusBlue, 20);

        // Translucent dark body; a 2-pixel frame in the outline colour.
        const auto body = image.getPixelAt (300, 150);
        EXPECT_NEAR (body.getAlpha(), 0xaa, 3);
        EXPECT_LT (body.getBrightness(), 0.1f);
        // Columns 398 and 399 carry the outline and 397 does not, so the frame is exactly two
        // pixels wide on the right edge.
        EXPECT_EQ (image.getPixelAt (398, 150), juce::Colours::lime);
        EXPECT_EQ (image.getPixelAt (399, 150), juce::Colours::lime);
        EXPECT_NE (image.getPixelAt (397, 150), juce::Colours::lime);
        // On the left edge the frame is still full lime under the sheen, with red held below 40.
        EXPECT_EQ (image.getPixelAt (1, 150).getGreen(), 255); // under the sheen on the left
        EXPECT_LT (image.getPixelAt (1, 150).getRed(), 40);

        // The sheen brightens the top-left wedge only.
        EXPECT_GT (image.getPixelAt (150, 10).getBrightness(), body.getBrightness() + 0.03f);
    }
}

TEST_F (MainLookTest, TooltipIsSquareFramedInTheLooksColours)
{
    look.setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::darkblue);
    look.setColour (juce::TooltipWindow::outlineColourId, juce::Colours::yellow);
    look.setColour (juce::TooltipWindow::textColourId, juce::Colours::white);

    juce::Image image (juce::Image::ARGB, 120, 30, true);
    {
        juce::Graphics g (image);
        look.drawTooltip (g, "Cutoff", 120, 30);
    }

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (119, 29), juce::Colours::yellow);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::darkblue);
    // The clipped interior must have ink other than the background colour, so the tip text was
    // drawn inside the frame.
    EXPECT_FALSE (kvtest::inkColumns (image.getClippedImage ({ 1, 1, 118, 28 }), juce::Colours::darkblue).isEmpty());
}

TEST_F (MainLookTest, TooltipBoundsSitBesideTheMouseAwayFromTheCentre)
{
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    const auto layout = KvCLAF_Vorel3_Main::layoutTooltipText ("Tip", juce::Colours::black);
    // The tooltip is its text layout plus 14 pixels of width and 6 of height.
    const int w = (int) (layout.getWidth() + 14.0f);
    const int h = (int) (layout.getHeight() + 6.0f);

    const struct
    {
        juce::Point<int> mouse;
        juce::Point<int> topLeft;
    } cases[] = { { { 100, 100 }, { 124, 106 } },
                  { { 900, 700 }, { 900 - (w + 12), 700 - (h + 6) } },
                  { { 995, 100 }, { 995 - (w + 12), 106 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouse.toString());
        const auto bounds = look.getTooltipBounds ("Tip", c.mouse, parent);
        EXPECT_EQ (bounds, juce::Rectangle<int> (c.topLeft.x, c.topLeft.y, w, h));
    }

    // Pushed back inside a narrow parent instead of sticking out on the right.
    const juce::Rectangle<int> narrow (0, 0, w + 20, 300);
    const auto clipped = look.getTooltipBounds ("Tip", { 5, 20 }, narrow);
    EXPECT_EQ (clipped, juce::Rectangle<int> (narrow.getRight() - w, 26, w, h));
}
} // namespace
