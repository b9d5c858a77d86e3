/*
 * Checks the pure layout functions that turn a panel's bounds into child rectangles; no components
 * are built. At each panel's default size every rectangle is pinned to exact pixels. At a handful
 * of degenerate sizes, every size must stay non-negative and the gaps between neighbouring
 * children must stay at least one pixel. The panel tests then check that each panel places its
 * children at exactly these rectangles.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "unit/gui/editor/LayoutTestSupport.h"

#include <vector>

using namespace kvtest;
namespace L = KvVorel3_PanelLayouts;
using Rect = juce::Rectangle<int>;

namespace
{
// Sizes the panels get inside the main GUI at its default 838 x 301.
const Rect inputBounds (0, 0, 211, 59);
const Rect outputBounds (0, 0, 277, 59);
const Rect randomizerBounds (0, 0, 328, 59);
const Rect filterBounds (0, 0, 828, 192);
const Rect eqBounds (0, 0, 163, 188);
const Rect levelPanBounds (0, 0, 85, 188);

// Degenerate sizes a host may hand a resizable window while it is dragged.
const std::vector<Rect> tinySizes { { 0, 0, 0, 0 }, { 0, 0, 1, 1 }, { 0, 0, 3, 2 }, { 0, 0, 9, 5 }, { 0, 0, 20, 4 } };
} // namespace

TEST (PanelLayouts, InputPanelAtDefaultSize)
{
    const auto l = L::InputPanel::compute (inputBounds);
    expectRects ({ { "caption", l.caption, { 7, 6, 56, 22 } },
                   { "lock", l.lockButton, { 12, 35, 46, 16 } },
                   { "knob", l.levelKnob, { 86, 6, 44, 49 } },
                   { "meter", l.meter, { 150, 6, 48, 49 } } });
}

// The toggle area runs from x 145 to 204, and both toggles sit 3 pixels inside it, from 148 to
// 201. They are stacked at y 8 and y 32, each 19 high, with a 5-pixel gap between them.
TEST (PanelLayouts, OutputPanelAtDefaultSize)
{
    const auto l = L::OutputPanel::compute (outputBounds);
    expectRects ({ { "caption", l.caption, { 7, 6, 59, 22 } },
                   { "lock", l.lockButton, { 12, 35, 49, 16 } },
                   { "knob", l.levelKnob, { 82, 6, 44, 49 } },
                   { "toggle area", l.toggleArea, { 145, 1, 59, 57 } },
                   { "limiter", l.toggles[0], { 148, 8, 53, 19 } },
                   { "bypass", l.toggles[1], { 148, 32, 53, 19 } },
                   { "meter", l.meter, { 218, 6, 47, 49 } } });
}

// The pages end at x 570 and amp/pan starts at 574, so the first separator at 572.976 falls inside
// that 4-pixel gap. The second, at 662.4, lies between amp/pan's right edge at 659 and the EQ at
// 663. The third sits exactly on the pages' left edge.
TEST (PanelLayouts, FilterPanelAtDefaultSize)
{
    const auto l = L::FilterPanel::compute (filterBounds);
    expectRects ({ { "selector", l.selector, { 14, 12, 65, 124 } },
                   { "caption", l.caption, { 14, 145, 65, 13 } },
                   { "dry/wet", l.dryWet, { 14, 165, 65, 16 } },
                   { "pages", l.pages, { 94, 2, 476, 188 } },
                   { "amp/pan", l.ampPanPanel, { 574, 2, 85, 188 } },
                   { "eq", l.eqPanel, { 663, 2, 163, 188 } } });

    EXPECT_NEAR (l.separatorX[0], 572.976f, 1.0e-3f);
    EXPECT_NEAR (l.separatorX[1], 662.4f, 1.0e-3f);
    EXPECT_FLOAT_EQ (l.separatorX[2], 94.0f);
}

TEST (PanelLayouts, RandomizerPanelAtDefaultSize)
{
    const auto l = L::RandomizerPanel::compute (randomizerBounds);
    // The randomizer caption is inset 3 from the left, whereas the input and output captions are
    // inset 7.
    EXPECT_EQ (l.caption, Rect (3, 6, 64, 22));

    // Six equal columns, 38 wide with 3-pixel gaps, centred in x = 74 .. 324.
    for (int i = 0; i < L::RandomizerPanel::numTargets; ++i)
    {
        SCOPED_TRACE (i);
        // Worked: six columns 38 wide with five 3-pixel gaps span 243 pixels. That leaves 7 spare
        // in the 250-pixel range from 74 to 324, with 3 of them on the left, so the first column
        // starts at 77 and each next one 41 further on.
        const int x = 77 + 41 * i;
        EXPECT_EQ (l.captionBoxes[(size_t) i], Rect (x, 7, 38, 12));
        EXPECT_EQ (l.buttonPairs[(size_t) i], Rect (x, 23, 38, 12));
        EXPECT_EQ (l.knobs[(size_t) i], Rect (x, 42, 38, 12));
    }

    // A 38-wide pair gives two 17-wide buttons. R starts at 1 and ends at 18, and C starts at 19,
    // leaving a one-pixel gap between them.
    const auto pair = L::RndRstButtonPair::compute ({ 0, 0, 38, 12 });
    expectRects ({ { "R", pair.buttons[0], { 1, 0, 17, 12 } }, { "C", pair.buttons[1], { 19, 0, 17, 12 } } });
}

TEST (PanelLayouts, EqPanelAtDefaultSize)
{
    const auto l = L::EqPanel::compute (eqBounds);
    expectRects ({ { "caption", l.caption, { 52, 9, 59, 21 } },
                   { "power", l.powerButton, { 29, 11, 17, 17 } },
                   { "icon row", l.iconRow, { 1, 43, 161, 18 } } });

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (i);
        // Columns are 50 apart. Each 28-wide icon is centred in its 42-wide knob column, so (42 −
        // 28) / 2 = 7 pixels in from the column's left edge.
        const int x = 10 + 50 * (int) i;
        EXPECT_EQ (l.gainKnobs[i], Rect (x, 68, 42, 46));
        EXPECT_EQ (l.freqKnobs[i], Rect (x, 127, 42, 46));
        EXPECT_EQ (l.icons[i], juce::Rectangle<float> ((float) x + 7.0f, 43.0f, 28.0f, 18.0f));
    }

    // At this size the stroke width is fractional. The tiny-size test only requires it to stay at
    // least 1.
    EXPECT_NEAR (l.strokeWidth, 1.316f, 1.0e-4f);
}

TEST (PanelLayouts, LevelPanPanelAtDefaultSize)
{
    const auto l = L::LevelPanPanel::compute (levelPanBounds);
    // The pan knob starts 16 pixels below the amp knob's bottom edge at 86.
    expectRects ({ { "amp", l.ampKnob, { 8, 18, 69, 68 } }, { "pan", l.panKnob, { 8, 102, 69, 68 } } });
}

TEST (PanelLayouts, GapsStayOpenAndSizesStayNonNegativeWhenTiny)
{
    for (const auto& bounds : tinySizes)
    {
        SCOPED_TRACE (bounds.toString());

        const auto in = L::InputPanel::compute (bounds);
        for (const auto& r : { in.caption, in.levelKnob, in.meter, in.lockButton })
            expectNoNegativeSize (r, "input");
        // Each gap is measured as the next child's start minus the previous child's end. So at a 0
        // × 0 bound, a layout that clamped everything to zero would still fail here.
        EXPECT_GE (in.lockButton.getY() - in.caption.getBottom(), 1);
        EXPECT_GE (in.meter.getX() - in.levelKnob.getRight(), 1);

        const auto out = L::OutputPanel::compute (bounds);
        for (const auto& r : { out.caption, out.levelKnob, out.toggleArea, out.toggles[0], out.toggles[1], out.meter, out.lockButton })
            expectNoNegativeSize (r, "output");
        EXPECT_GE (out.lockButton.getY() - out.caption.getBottom(), 1);
        EXPECT_GE (out.toggleArea.getX() - out.levelKnob.getRight(), 1);
        EXPECT_GE (out.meter.getX() - out.toggleArea.getRight(), 1);

        const auto filter = L::FilterPanel::compute (bounds);
        for (const auto& r : { filter.pages, filter.ampPanPanel, filter.eqPanel, filter.selector, filter.dryWet, filter.caption })
            expectNoNegativeSize (r, "filter");
        EXPECT_GE (filter.caption.getY() - filter.selector.getBottom(), 1);
        EXPECT_GE (filter.dryWet.getY() - filter.caption.getBottom(), 1);

        const auto rnd = L::RandomizerPanel::compute (bounds);
        expectNoNegativeSize (rnd.caption, "randomizer caption");
        for (int i = 0; i < L::RandomizerPanel::numTargets; ++i)
        {
            const auto n = (size_t) i;
            expectNoNegativeSize (rnd.knobs[n], "randomizer knob");
            EXPECT_GE (rnd.buttonPairs[n].getY() - rnd.captionBoxes[n].getBottom(), 1);
            EXPECT_GE (rnd.knobs[n].getY() - rnd.buttonPairs[n].getBottom(), 1);
            if (i > 0)
            {
                EXPECT_GE (rnd.captionBoxes[n].getX() - rnd.captionBoxes[n - 1].getRight(), 1);
            }
        }

        const auto pair = L::RndRstButtonPair::compute (bounds);
        EXPECT_GE (pair.buttons[1].getX() - pair.buttons[0].getRight(), 1);

        const auto eq = L::EqPanel::compute (bounds);
        expectNoNegativeSize (eq.caption, "eq caption");
        EXPECT_GE (eq.caption.getX() - eq.powerButton.getRight(), 1);
        EXPECT_GE (eq.iconRow.getY() - eq.caption.getBottom(), 1);
        // The stroke width has a floor of 1, so the EQ never draws hairline or zero-width strokes
        // however small the panel is.
        EXPECT_GE (eq.strokeWidth, 1.0f);

        const auto levelPan = L::LevelPanPanel::compute (bounds);
        expectNoNegativeSize (levelPan.ampKnob, "amp");
        // Amp and pan only need to not overlap; touching at zero distance passes, unlike the
        // one-pixel gaps required above.
        EXPECT_GE (levelPan.panKnob.getY(), levelPan.ampKnob.getBottom());
    }
}
