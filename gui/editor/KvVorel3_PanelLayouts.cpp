/*
 * Computes the child rectangles of each editor section from that section's bounds alone. Most
 * offsets and sizes are fractions of the bounds' width or height, truncated to whole pixels.
 * Children are chained, so each one's position follows from the bottom or right edge of the one
 * before. The input and output panels get their caption, lock button and knob from one helper and
 * differ only in its fractions and in what follows the knob. Every compute call is pure and can be
 * rerun on each resize.
 */
#include "gui/editor/KvVorel3_PanelLayouts.h"

namespace KvVorel3_PanelLayouts
{
using Rect = juce::Rectangle<int>;

int fractionOf (float fraction, int value)
{
    // The cast truncates toward zero: 0.11f * 95 = 10.45 gives 10.
    return (int) (fraction * (float) value);
}

Rect withBottomAt (Rect r, int bottom)
{
    return r.withHeight (juce::jmax (0, bottom - r.getY()));
}

Rect withRightAt (Rect r, int right)
{
    return r.withWidth (juce::jmax (0, right - r.getX()));
}

namespace
{
// Input and output panels share the shape of the lock button and the knob;
// only the caption trim and the knob's offset from the caption differ.
struct CaptionAndKnob
{
    // Rectangles in the same local coordinates as the bounds they come from.
    Rect caption, lockButton, levelKnob;
};

CaptionAndKnob captionLockAndKnob (Rect bounds, float captionInsetX, float captionTrimRight,
                                   float captionX, float knobOffsetX)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    CaptionAndKnob r;

    // Example with bounds 0,0,400,100 and the input fractions: reduced by 5 px (0.013 * 400) and
    // 11 px (0.11 * 100) gives 5,11,390,78, and trimming 288 px (0.72 * 400) leaves width 102.
    r.caption = bounds.reduced (fractionOf (captionInsetX, W), fractionOf (0.11f, H))
                    .withTrimmedRight (fractionOf (captionTrimRight, W));
    // The bottom goes to 49% of the height (49) and x is set absolutely to 14 (0.035 * 400), so
    // the caption is 14,11,102,38. Because x and y are set directly from fractions here and below,
    // the bounds are expected to start at the origin, as local bounds do.
    r.caption = withBottomAt (r.caption, fractionOf (0.49f, H)).withX (fractionOf (captionX, W));

    // In the example, shrinking by 10 px gives 24,21,82,18, and the button then starts at 62: the
    // caption bottom 49 plus 13. The max (1, ...) keeps at least a 1 px gap in a very short panel.
    r.lockButton = r.caption.reduced (fractionOf (0.1f, H))
                       .withY (r.caption.getBottom() + juce::jmax (1, fractionOf (0.13f, H)));
    // The bottom at 87% gives the example button 24,62,82,25.
    r.lockButton = withBottomAt (r.lockButton, fractionOf (0.87f, H));

    auto knob = bounds.reduced (fractionOf (0.09f, H));
    // The width is taken from the knob's own height, so the knob stays close to square. Example:
    // bounds reduced by 9 give height 82 and width 73; x is 116 + 44 = 160 and y is 11.
    knob = knob.withWidth (fractionOf (0.901f, knob.getHeight()))
               .withX (r.caption.getRight() + fractionOf (knobOffsetX, W))
               .withY (fractionOf (0.11f, H));
    r.levelKnob = knob;
    return r;
}
} // namespace

InputPanel InputPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const auto common = captionLockAndKnob (bounds, 0.013f, 0.72f, 0.035f, 0.11f);

    InputPanel l;
    l.caption = common.caption;
    l.lockButton = common.lockButton;
    l.levelKnob = common.levelKnob;
    // The meter is the knob shifted right by a gap (38 in the example, so x 271), keeping the
    // knob's y and height, with its right edge pulled to 94% of the width (376).
    l.meter = withRightAt (l.levelKnob.withX (l.levelKnob.getRight() + juce::jmax (1, fractionOf (0.095f, W))),
                           fractionOf (0.94f, W));
    return l;
}

OutputPanel OutputPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    const auto common = captionLockAndKnob (bounds, 0.005f, 0.78f, 0.026f, 0.059f);

    OutputPanel l;
    l.caption = common.caption;
    l.lockButton = common.lockButton;
    l.levelKnob = common.levelKnob;

    // The toggle column starts right of the knob and is 21.5% of the width, with 2% of the height
    // taken off top and bottom.
    l.toggleArea = bounds.reduced (fractionOf (0.02f, H))
                       .withX (l.levelKnob.getRight() + juce::jmax (1, fractionOf (0.07f, W)))
                       .withWidth (fractionOf (0.215f, W));

    const auto& A = l.toggleArea;
    const int h = fractionOf (0.35f, A.getHeight());
    const int g = fractionOf (0.1f, A.getHeight());
    // Two rows, each 35% of the area height, with a 10% gap between them, are centred as a block.
    // For an area 96 high: h 33, g 9, top offset (96 - 66 - 9) / 2 = 10.
    l.toggles[0] = A.withHeight (h).withY (A.getY() + (A.getHeight() - 2 * h - g) / 2);
    l.toggles[1] = l.toggles[0].withY (l.toggles[0].getBottom() + g);

    for (auto& t : l.toggles)
        t = t.reduced (fractionOf (0.06f, A.getWidth()), fractionOf (0.01f, A.getHeight()));

    // Here the meter starts right of the toggle area rather than the knob, and ends at 96% of the
    // width.
    l.meter = withRightAt (l.levelKnob.withX (A.getRight() + juce::jmax (1, fractionOf (0.051f, W))),
                           fractionOf (0.96f, W));
    return l;
}

FilterPanel FilterPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    FilterPanel l;

    // A narrow selector column at the left, 6.5% of the height down.
    l.selector = bounds.reduced (fractionOf (0.018f, W), fractionOf (0.178f, H))
                     .withTrimmedRight (fractionOf (0.888f, W))
                     .withY (fractionOf (0.065f, H));
    // The caption, then the dry/wet control, are stacked under the selector, each below the
    // previous bottom.
    l.caption = l.selector.withY (l.selector.getBottom() + juce::jmax (1, fractionOf (0.05f, H)))
                    .withHeight (fractionOf (0.07f, H));
    l.dryWet = l.caption.withY (l.caption.getBottom() + juce::jmax (1, fractionOf (0.04f, H)))
                   .withHeight (fractionOf (0.085f, H));

    // The amp/pan column covers 69.2% to 80% of the width. The EQ column runs from there to the
    // bounds' right edge.
    const Rect ampPanColumn (fractionOf (0.692f, W), bounds.getY(), fractionOf (0.108f, W), H);
    const auto eqColumn = withRightAt (bounds.withX (ampPanColumn.getRight()), bounds.getRight());

    // The pages start after the selector with the same margin the selector has on its left, plus
    // 1. For a selector at x 18 ending at 130, that is 149.
    const int pagesLeft = l.selector.getRight() + l.selector.getX() + 1;
    // The pages stop 2 px short of the amp/pan column.
    l.pages = withRightAt (bounds.reduced (2).withX (pagesLeft), ampPanColumn.getX() - 2);
    l.ampPanPanel = ampPanColumn.reduced (2);
    l.eqPanel = eqColumn.reduced (2);

    const auto width = (float) W;
    // The separators are untruncated float products, so they can sit up to a pixel away from the
    // truncated column edges. The third sits on the pages' left edge.
    l.separatorX = { 0.692f * width, 0.692f * width + 0.108f * width, (float) pagesLeft };
    return l;
}

RandomizerPanel RandomizerPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    RandomizerPanel l;

    l.caption = bounds.reduced (fractionOf (0.005f, W), fractionOf (0.11f, H))
                    .withTrimmedRight (fractionOf (0.8f, W));
    l.caption = withBottomAt (l.caption, fractionOf (0.48f, H)).withX (fractionOf (0.012f, W));

    auto columns = bounds.reduced (juce::jmax (2, fractionOf (0.013f, W)))
                       .withX (l.caption.getRight() + juce::jmax (1, fractionOf (0.023f, W)));
    columns = withRightAt (columns, fractionOf (0.988f, W));

    // Example for columns 700 wide: w = 107 and g = 10. Six boxes and five gaps take 692, so the
    // first box starts (700 - 692) / 2 = 4 px in.
    const int w = fractionOf (0.153f, columns.getWidth());
    const int g = juce::jmax (1, fractionOf (0.015f, columns.getWidth()));
    Rect box (columns.getX() + (columns.getWidth() - numTargets * w - (numTargets - 1) * g) / 2,
              fractionOf (0.13f, H), w, fractionOf (0.22f, H));

    // Each column stacks its caption box, button pair and knob. The knob's bottom is at 92% of the
    // height, and the next column starts one box width plus one gap to the right.
    for (int i = 0; i < numTargets; ++i)
    {
        l.captionBoxes[(size_t) i] = box;
        const auto pair = box.withY (box.getBottom() + juce::jmax (1, fractionOf (0.08f, H)))
                              .withHeight (fractionOf (0.215f, H));
        l.buttonPairs[(size_t) i] = pair;
        l.knobs[(size_t) i] = withBottomAt (pair.withY (pair.getBottom() + juce::jmax (1, fractionOf (0.12f, H))),
                                            fractionOf (0.92f, H));
        box = box.withX (box.getRight() + g);
    }

    return l;
}

RndRstButtonPair RndRstButtonPair::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    // Two buttons, each 47% of the width, with a 5% gap, are centred as a pair. For W 100: w 47, g
    // 5, offset (100 - 94 - 5) / 2 = 0, so the buttons start at x 0 and 52 and take the full
    // height.
    const int g = juce::jmax (1, fractionOf (0.05f, W));
    const int w = fractionOf (0.47f, W);

    RndRstButtonPair l;
    l.buttons[0] = bounds.withWidth (w).withX (bounds.getX() + (W - 2 * w - g) / 2);
    l.buttons[1] = l.buttons[0].withX (l.buttons[0].getRight() + g);
    return l;
}

EqPanel EqPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    EqPanel l;

    // The middle 35% of the width, from 5% of the height down to 16%.
    l.caption = withBottomAt (bounds.reduced (fractionOf (0.325f, W), fractionOf (0.05f, H)),
                              fractionOf (0.16f, H));

    const auto inner = l.caption.reduced (fractionOf (0.015f, W));
    // A square the height of the inner caption, placed left of the caption by the caption's height
    // plus a gap of at least 1 px.
    l.powerButton = inner.withWidth (inner.getHeight())
                        .withX (l.caption.getX() - juce::jmax (1, fractionOf (0.016f, W)) - l.caption.getHeight());

    // The icon row spans the full width less 1 px on each side; the jmax keeps the width from
    // going negative below 2 px.
    l.iconRow = Rect (bounds.getX() + 1,
                      l.caption.getBottom() + juce::jmax (1, fractionOf (0.07f, H)),
                      juce::jmax (0, W - 2),
                      fractionOf (0.1f, H));

    auto knobArea = bounds.reduced (fractionOf (0.05f, W), 0)
                        .withY (l.iconRow.getBottom() + juce::jmax (1, fractionOf (0.01f, H)));
    knobArea = withBottomAt (knobArea, fractionOf (0.96f, H));

    const auto upper = knobArea.withHeight (fractionOf (0.5f, knobArea.getHeight()));
    // The lower half starts where the upper ends. With an odd height, one pixel row is left unused
    // at the bottom.
    const auto lower = upper.translated (0, upper.getHeight());

    const int w = fractionOf (0.29f, knobArea.getWidth());
    const int h = fractionOf (1.1f, w);
    const int g = fractionOf (0.05f, W);
    // Three knobs with two gaps are centred. The gap is a fraction of the whole width, but the
    // knob width is a fraction of the knob area. Example: W 200 and knob area 180 give w 52, h 57,
    // g 10 and x offset (180 - 20 - 156) / 2 = 2.
    int x = knobArea.getX() + fractionOf (0.5f, knobArea.getWidth() - 2 * g - 3 * w);

    const auto iconWidth = (float) fractionOf (0.18f, l.iconRow.getWidth());

    for (size_t i = 0; i < 3; ++i)
    {
        // Each knob is centred vertically in its half. At 1.1 times its width it can be taller
        // than the half it sits in.
        l.gainKnobs[i] = Rect (x, upper.getY() + upper.getHeight() / 2 - h / 2, w, h);
        l.freqKnobs[i] = Rect (x, lower.getY() + lower.getHeight() / 2 - h / 2, w, h);
        // Each icon is 18% of the row width, centred on its knob's middle x.
        l.icons[i] = juce::Rectangle<float> ((float) (x + w / 2) - 0.5f * iconWidth, (float) l.iconRow.getY(),
                                             iconWidth, (float) l.iconRow.getHeight());
        x += w + g;
    }

    // The stroke is 0.7% of the height, never thinner than 1 px.
    l.strokeWidth = juce::jmax (0.007f * (float) H, 1.0f);
    return l;
}

LevelPanPanel LevelPanPanel::compute (Rect bounds)
{
    const int W = bounds.getWidth();
    const int H = bounds.getHeight();
    const int h = fractionOf (0.365f, H);
    const int gap = fractionOf (0.09f, H);

    LevelPanPanel l;
    // Two knobs, each 36.5% of the height with a 9% gap, are centred vertically. For H 200: h 73,
    // gap 18, amp at y 18, pan at y 109.
    l.ampKnob = bounds.reduced (fractionOf (0.1f, W), 0)
                    .withY (fractionOf (0.5f, H - 2 * h - gap))
                    .withHeight (h);
    l.panKnob = l.ampKnob.withY (l.ampKnob.getBottom() + gap);
    return l;
}
} // namespace KvVorel3_PanelLayouts
