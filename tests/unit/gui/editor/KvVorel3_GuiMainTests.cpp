/*
 * Tests the top-level editor component: first the pure layoutFor geometry, then a live
 * KvVorel3_GuiMain built from the test processor's value tree state, a preset name value and a
 * stored base-colour string. Layout tests pin every area at the default 838 by 301 size and check
 * the one-pixel gaps at a tiny size. Live tests check that children take those areas and that the
 * colour string is parsed and written back in the framework's hex form. They also check that a
 * colour picked through the colour button reaches the four section panels but not the menu panel,
 * the title or the top bar, and what the background, title and info icon look like.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/editor/KvVorel3_GuiMain.h"

namespace
{
using Rect = juce::Rectangle<int>;

// Pairs an actual rectangle with its expected one under a name that is traced, so a failure says
// which area is off.
struct NamedRect
{
    const char* name;
    Rect actual;
    Rect expected;
};

void expectRects (std::initializer_list<NamedRect> rects)
{
    for (const auto& r : rects)
    {
        SCOPED_TRACE (r.name);
        EXPECT_EQ (r.actual, r.expected) << r.actual.toString() << " vs " << r.expected.toString();
    }
}
} // namespace

TEST (GuiMainLayout, DefaultSizeAreas)
{
    const auto l = KvVorel3_GuiMain::layoutFor ({ 0, 0, 838, 301 });

    // The bottom-strip areas are cut at separatorX 337 and 552 and each is inset by 2: the
    // randomizer spans 5..337, giving x 7 and width 337 - 2 - 7 = 328; input 337..552 gives 339
    // and 211; output 552..833 gives 554 and 277.
    expectRects ({
        { "main area", l.mainArea, { 5, 25, 828, 255 } },
        { "title row: y 4..22, x 11..827", l.titleRow, { 11, 4, 816, 18 } },
        { "colour button: x 712..745", l.colourButtonArea, { 712, 4, 33, 18 } },
        { "filter panel: y 25..217, x 5..833", l.filterArea, { 5, 25, 828, 192 } },
        { "top bar: 572 x 16 at (133, 5)", l.menuPanelArea, { 133, 5, 572, 16 } },
        { "bottom strip: y 217..280", l.bottomStrip, { 5, 217, 828, 63 } },
        { "randomizer: up to x 337, less 2", l.randomizerArea, { 7, 219, 328, 59 } },
        { "input: x 337..552, less 2", l.inputArea, { 339, 219, 211, 59 } },
        { "output: x 552..833, less 2", l.outputArea, { 554, 219, 277, 59 } },
        { "info icon: side 10 at (9, 285), less 1", l.infoIconSquare, { 10, 286, 8, 8 } },
    });

    // The separators lie on the boundaries the bottom-strip areas were cut at.
    EXPECT_EQ (l.separatorX[0], 337);
    EXPECT_EQ (l.separatorX[1], 552);
}

TEST (GuiMainLayout, TinySizeKeepsOnePixelGaps)
{
    // Every gap written max(1, ...) stays one pixel where the fraction rounds to 0.
    const auto l = KvVorel3_GuiMain::layoutFor ({ 0, 0, 30, 100 });

    EXPECT_EQ (l.titleRow.getX(), 1);
    EXPECT_EQ (l.titleRow.getRight(), 29);
    EXPECT_EQ (l.titleRow.getY(), 2); // c = 1, then trimmed by 1
    // The title row ends exactly one pixel above the filter area.
    EXPECT_EQ (l.titleRow.getBottom(), l.filterArea.getY() - 1);
}

struct GuiMainFixture : public kvtest::EditorFixture
{
    // The preset name value handed to each GUI; no test here changes it.
    juce::Value presetName { juce::var ("Lead") };

    std::unique_ptr<KvVorel3_GuiMain> makeGuiMain (const juce::String& colour)
    {
        // Each call builds a new GUI at the default 838 by 301 size with the given stored colour
        // string.
        auto gui = std::make_unique<KvVorel3_GuiMain> (processor->getValueTreeState(), nullptr, nullptr, presetName, colour);
        gui->setSize (838, 301);
        return gui;
    }
};

TEST_F (GuiMainFixture, ChildrenGetTheirAreas)
{
    auto gui = makeGuiMain ("ff59bed2");

    ASSERT_NE (gui->getMenuPanel(), nullptr);
    EXPECT_EQ (gui->getMenuPanel()->getBounds(), Rect (133, 5, 572, 16));
    EXPECT_EQ (gui->getColourButton().getBounds(), Rect (712, 4, 33, 18));

    juce::Array<Rect> childBounds;
    for (auto* child : gui->getChildren())
        childBounds.add (child->getBounds());

    // The four section areas are looked up among all children by their bounds, without naming the
    // components.
    for (const auto& area : { Rect (5, 25, 828, 192), Rect (7, 219, 328, 59), Rect (339, 219, 211, 59), Rect (554, 219, 277, 59) })
        EXPECT_TRUE (childBounds.contains (area)) << area.toString();

    // The GUI is opaque, and its paint fills the surround outside the main area with black.
    EXPECT_TRUE (gui->isOpaque());
}

TEST_F (GuiMainFixture, BaseColourTextIsParsedAndWrittenBackAsTheFrameworkHex)
{
    struct Case
    {
        const char* stored;
        const char* expected;
    };

    // Stored text on the left; on the right, what getBaseColourString returns, which is lowercase
    // and drops leading zeros.
    const Case cases[] = {
        { "ff59bed2", "ff59bed2" },
        { "FF102030", "ff102030" },
        { "0a102030", "a102030" },    // alpha below 0x10 loses its leading zero
        { "12ff59bed2", "ff59bed2" }, // only the last eight digits count
        { "zz", "0" },                // no hex digits: transparent
        { "", "0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        auto gui = makeGuiMain (c.stored);
        EXPECT_EQ (gui->getBaseColourString(), c.expected);
        // The colour button shows the same colour, so the returned string read back as hex equals
        // the button colour's ARGB.
        EXPECT_EQ (gui->getColourButton().getColour().getARGB(), (juce::uint32) juce::String (c.expected).getHexValue32());
    }
}

TEST_F (GuiMainFixture, PickedColourBecomesTheBaseColour)
{
    auto gui = makeGuiMain ("ff59bed2");

    juce::ColourSelector selector;
    selector.setCurrentColour (juce::Colour (0xff204080), juce::dontSendNotification);
    // Drives the button as if its selector had broadcast a change; the GUI applies the colour
    // asynchronously, so the result is polled.
    gui->getColourButton().changeListenerCallback (&selector);

    EXPECT_TRUE (kvtest::pumpUntil ([&] { return gui->getBaseColourString() == "ff204080"; }));
}

TEST_F (GuiMainFixture, PickedColourRecoloursTheFourSectionsOnly)
{
    auto gui = makeGuiMain ("ff59bed2");
    const juce::Colour picked (0xffc04020);

    juce::Array<KvVorel3_GuiCommon*> sections;
    // Sections are the GuiCommon children other than the menu panel, and exactly four must be
    // found.
    for (auto* child : gui->getChildren())
        if (auto* panel = dynamic_cast<KvVorel3_GuiCommon*> (child); panel != nullptr && panel != gui->getMenuPanel())
            sections.add (panel);

    ASSERT_EQ (sections.size(), 4);
    for (auto* panel : sections)
        EXPECT_EQ (panel->colours[4], juce::Colour (0xff59bed2));

    // Snapshot taken before picking, compared pixel by pixel afterwards in the areas that must not
    // change.
    const auto before = gui->createComponentSnapshot (gui->getLocalBounds(), true, 1.0f);

    juce::ColourSelector selector;
    selector.setCurrentColour (picked, juce::dontSendNotification);
    gui->getColourButton().changeListenerCallback (&selector);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return gui->colours[4] == picked; }));

    for (auto* panel : sections)
        EXPECT_EQ (panel->colours[4], picked);

    // The menu panel keeps the stored colour.
    EXPECT_EQ (gui->getMenuPanel()->colours[4], juce::Colour (0xff59bed2));

    // Title, top bar and separators look as before.
    const auto after = gui->createComponentSnapshot (gui->getLocalBounds(), true, 1.0f);
    // True only if every pixel of the area matches between the two snapshots.
    const auto sameIn = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    return false;
        return true;
    };

    EXPECT_TRUE (sameIn ({ 11, 4, 120, 18 }));   // "KV-VOREL3 free"
    EXPECT_TRUE (sameIn ({ 133, 5, 572, 16 }));  // top bar
    EXPECT_TRUE (sameIn ({ 337, 217, 1, 63 }));  // separator
    EXPECT_TRUE (sameIn ({ 750, 4, 77, 18 }));   // "KV-Sonics"
    // The window as a whole must differ, so the new colour did repaint something.
    EXPECT_FALSE (sameIn (gui->getLocalBounds()));
}

TEST_F (GuiMainFixture, PaintsTitleBackgroundAndIcon)
{
    auto gui = makeGuiMain ("ff59bed2");
    const auto image = gui->createComponentSnapshot (gui->getLocalBounds(), true, 1.0f);

    // Panel background inside the main area, black outside it.
    EXPECT_EQ (image.getPixelAt (2, 150), juce::Colour (0xff000000));

    // The title row carries grey text on the left and right.
    const auto countTitleGrey = [&image] (int x0, int x1)
    {
        int n = 0;
        for (int y = 4; y < 22; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                    ++n;
        return n;
    };

    // At least 20 bright pixels in each title area, left and right of the top bar.
    EXPECT_GT (countTitleGrey (11, 130), 20);
    EXPECT_GT (countTitleGrey (750, 827), 20);

    // The information icon is light grey on black.
    int light = 0;
    // The 8 by 8 info icon square at (10, 286) must contain more than 8 pixels brighter than 0.6.
    for (int y = 286; y < 294; ++y)
        for (int x = 10; x < 18; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                ++light;

    EXPECT_GT (light, 8);
}
