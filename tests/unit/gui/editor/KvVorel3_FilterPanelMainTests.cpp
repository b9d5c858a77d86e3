/*
 * Tests the filter panel, which holds the two filter-mode pages together with the selector, the
 * dry/wet box, the level/pan panel and the EQ panel. makePanel builds a fresh panel over the
 * shared ProcessorState at 828 by 192, and shows() checks that only the page of a given mode is
 * visible and enabled. The panel picks its page from filt_mode when built and afterwards through a
 * timer poll, so host changes are checked by pumping the message loop within a time bound. Colour
 * and paint tests render the panel and compare sampled pixels with colours derived from the base.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_FilterPanelMain.h"
#include "unit/gui/editor/PanelTestSupport.h"

using namespace kvtest;
namespace L = KvVorel3_PanelLayouts;

namespace
{
struct FilterPanel : ProcessorState, ::testing::Test
{
    std::unique_ptr<KvVorel3_FilterPanelMain> makePanel()
    {
        auto panel = std::make_unique<KvVorel3_FilterPanelMain> (state);
        // 828 by 192 is the filter area the main GUI gives this panel at its default size.
        panel->setSize (828, 192);
        return panel;
    }

    // True only if the page at that index is visible and enabled and the other of the two pages is
    // hidden and disabled.
    static bool shows (KvVorel3_FilterPanelMain& panel, int page)
    {
        for (int i = 0; i < 2; ++i)
        {
            const bool wanted = i == page;
            if (panel.getPage (i)->isVisible() != wanted || panel.getPage (i)->isEnabled() != wanted)
                return false;
        }
        return true;
    }
};
} // namespace

TEST_F (FilterPanel, ChildrenTakeTheirLayoutRectangles)
{
    auto panel = makePanel();
    const auto l = L::FilterPanel::compute (panel->getLocalBounds());

    EXPECT_EQ (panel->getSelector().getBounds(), l.selector);
    EXPECT_EQ (panel->getDryWet().getBounds(), l.dryWet);
    // Both pages share one rectangle; only visibility and enablement tell them apart.
    EXPECT_EQ (panel->getPage (0)->getBounds(), l.pages);
    EXPECT_EQ (panel->getPage (1)->getBounds(), l.pages);
    EXPECT_EQ (panel->getLevelPanPanel()->getBounds(), l.ampPanPanel);
    EXPECT_EQ (panel->getEqPanel()->getBounds(), l.eqPanel);
    EXPECT_EQ (panel->getCaptionArea(), l.caption);
}

TEST_F (FilterPanel, ShowsThePageOfTheCurrentModeAtOnce)
{
    // Mode 1 comes first, so a panel that ignored filt_mode and showed page 0 fails at once.
    for (int mode : { 1, 0 })
    {
        SCOPED_TRACE (mode);
        setFromHost ("filt_mode", (float) mode);
        // A panel built after the host change must show the matching page before any timer tick.
        auto panel = makePanel();
        EXPECT_EQ (panel->getShownPageIndex(), mode);
        EXPECT_TRUE (shows (*panel, mode));
    }
}

TEST_F (FilterPanel, HostChangeOfTheModeSwitchesThePageOnTheNextPoll)
{
    auto panel = makePanel();
    ASSERT_TRUE (shows (*panel, 0));

    // 300 ms, written out rather than taken from the code: a slower poll must not pass.
    EXPECT_EQ (panel->getTimerInterval(), 300);

    for (int mode : { 1, 0 })
    {
        SCOPED_TRACE (mode);
        // The time is taken just before the host change, so the measured delay covers both the
        // poll wait and the asynchronous switch.
        const auto changedAt = juce::Time::getMillisecondCounterHiRes();
        setFromHost ("filt_mode", (float) mode);

        ASSERT_TRUE (pumpUntil ([&] { return shows (*panel, mode); }));
        const auto switchedAt = juce::Time::getMillisecondCounterHiRes();

        // One poll period plus the async step; the margin absorbs a loaded machine, not a second tick.
        EXPECT_LT (switchedAt - changedAt, 300.0 + 250.0);
        EXPECT_EQ (panel->getShownPageIndex(), mode);
    }

    // Both pages stay alive across switches.
    EXPECT_EQ (panel->getPage (0)->getParentComponent(), panel.get());
    EXPECT_EQ (panel->getPage (1)->getParentComponent(), panel.get());
}

TEST_F (FilterPanel, DryWetIsAPlainPercentBoxBoundToTheMix)
{
    auto panel = makePanel();
    auto& dryWet = panel->getDryWet();

    expectBoundControl (*this, dryWet, "Percent",
                        "Dry /  Wet  :  sets the balance between input signal and filter output signal", "filt_dw");
    // No snapping: 0.48 passes through unchanged under an absolute drag.
    EXPECT_EQ (dryWet.snapValue (0.48, juce::Slider::absoluteDrag), 0.48);
    EXPECT_EQ (dryWet.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
    EXPECT_EQ (dryWet.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
}

TEST_F (FilterPanel, BaseColourReachesEveryChildPanelAndTheDryWetText)
{
    auto panel = makePanel();
    setFromHost ("filt_mode", 1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return shows (*panel, 1); }));

    panel->setBaseColour (firstBase);
    // The dry/wet box's colours under the first base, used to find which of them the second base
    // changes.
    const auto before = colourSnapshot (panel->getDryWet());
    const auto captionPixel = [&] {
        const auto at = panel->getCaptionArea().getTopLeft() + juce::Point<int> (1, 1);
        return render (*panel).getPixelAt (at.x, at.y);
    };
    // Caption corner colour: panel colours[2] overlaid with the base brightened by 0.9 at alpha
    // 0.41, the same tint as the filter pages' caption boxes.
    const auto captionColour = [&] (juce::Colour base) { return panel->colours[2].overlaidWith (base.brighter (0.9f).withAlpha (0.41f)); };
    EXPECT_TRUE (nearColour (captionPixel(), captionColour (firstBase), 3));

    panel->setBaseColour (secondBase);

    std::vector<KvVorel3_GuiCommon*> children { &panel->getSelector(), panel->getPage (0), panel->getPage (1),
                                                panel->getLevelPanPanel(), panel->getEqPanel() };
    // colours[4] holds the base in every KvVorel3_GuiCommon child, including the page that is
    // hidden in mode 1.
    for (auto* child : children)
        EXPECT_EQ (child->colours[4], secondBase);

    // Only the dry/wet text colour changes, to the base brightened by 0.2.
    EXPECT_EQ (changedColours (before, colourSnapshot (panel->getDryWet())),
               (std::map<const juce::Component*, std::set<int>> { { &panel->getDryWet(), { juce::Slider::textBoxTextColourId } } }));
    EXPECT_EQ (panel->getDryWet().findColour (juce::Slider::textBoxTextColourId), secondBase.brighter (0.2f));
    // The selector's colours[2] stays a fixed dark grey whatever the base.
    EXPECT_EQ (panel->getSelector().colours[2], juce::Colour (0xff2f3337));
    EXPECT_TRUE (nearColour (captionPixel(), captionColour (secondBase), 3));
}

TEST_F (FilterPanel, PaintDrawsSeparatorsBetweenTheColumns)
{
    auto panel = makePanel();
    const auto image = render (*panel);
    const auto l = L::FilterPanel::compute (panel->getLocalBounds());

    // The two columns' separators run in the 2-pixel strips between the child panels.
    for (const int x : { l.ampPanPanel.getX() - 1, l.eqPanel.getX() - 1 })
    {
        SCOPED_TRACE (x);
        // x - 1 is the column just left of each child panel; tolerance 40 accepts a near-black
        // pixel rather than an exact one.
        EXPECT_TRUE (nearColour (image.getPixelAt (x, 100), juce::Colours::black, 40));
    }

    // Five pixels left of the selector, only the panel background colours[2] shows.
    EXPECT_TRUE (nearColour (image.getPixelAt (l.selector.getX() - 5, 100), panel->colours[2], 2));
}

TEST_F (FilterPanel, PaintWritesTheDryWetCaptionInItsBand)
{
    EmbeddedFonts fonts;
    auto panel = makePanel();
    const auto l = L::FilterPanel::compute (panel->getLocalBounds());
    // The same truncated 0.68 height rule as the filter pages' captions, but with a plain weight
    // here.
    const auto font = juce::Font ("Bold", 1.0f, juce::Font::plain).withPointHeight ((float) (int) (0.68f * (float) l.caption.getHeight()));

    EXPECT_TRUE (drawsCaption (render (*panel), { l.caption, "Filter Dry/Wet", font }, captionStyleOf (*panel)));
}
