/*
 * Computes where a knob sits inside its slider and builds the shared paths and fills that the knob
 * looks draw with. KvKnobFrame::compute splits the slider bounds into a caption strip and a knob
 * area, and finds the knob's centre and radius. knobOuterDisc and knobBodyDisc derive two nested
 * square discs from a ring path. buildCornerFrame fills a path with four corner brackets, and
 * drawKnobBody paints a shadow, two gradients and a cap inside a body path's bounds.
 */
#include "gui/toolkit/KvKnobDrawing.h"

KvKnobFrame KvKnobFrame::compute (juce::Rectangle<int> localBounds, int x, int width, int height)
{
    KvKnobFrame f;
    f.bounds = localBounds;

    const auto h = localBounds.getHeight();
    // The caption keeps what is left after 82% of the height is truncated off: for h = 100 that is
    // 100 - 82 = 18 pixels. The knob area starts at least one pixel below the caption.
    f.caption = localBounds.withHeight (h - (int) (0.82f * (float) h));
    f.knobArea = localBounds.withTop (f.caption.getBottom() + juce::jmax (1, (int) (0.03f * (float) h)));

    // The centre's x comes from the drawRotarySlider rectangle, but y is the middle of the knob
    // area, so the knob sits below the caption. The radius is 37% of the height.
    f.cx = (float) x + 0.5f * (float) width;
    f.cy = (float) (f.knobArea.getY() + f.knobArea.getHeight() / 2);
    f.radius = (float) height * 0.74f * 0.5f;
    return f;
}

namespace
{
juce::Rectangle<float> squareNarrowedBy (juce::Rectangle<float> r, float proportion, float cx, float cy)
{
    // Only the width is read, so even a non-square input yields a square. For example, width 100
    // with proportion 0.08 gives a side of 100 * 0.84 = 84.
    const auto side = r.getWidth() * (1.0f - 2.0f * proportion);
    return juce::Rectangle<float> (side, side).withCentre ({ cx, cy });
}
} // namespace

juce::Rectangle<float> knobOuterDisc (const juce::Path& ring, float cx, float cy)
{
    return squareNarrowedBy (ring.getBounds(), 0.08f, cx, cy);
}

juce::Rectangle<float> knobBodyDisc (juce::Rectangle<float> outerDisc, float cx, float cy)
{
    return squareNarrowedBy (outerDisc, 0.02f, cx, cy);
}

void buildCornerBrackets (juce::Path& path, juce::Rectangle<float> area, float armProportion)
{
    buildCornerFrame (path, area, armProportion * area.getWidth());
}

void buildCornerFrame (juce::Path& path, juce::Rectangle<float> area, float armLength)
{
    const auto l = area.getX();
    const auto t = area.getY();
    const auto rt = area.getRight();
    const auto b = area.getBottom();
    const auto d = armLength;

    // Each of the four subpaths is an L shape: it runs from one arm's tip along an edge to the
    // corner, then out along the other edge.
    path.clear();

    path.startNewSubPath (l, t + d);
    path.lineTo (l, t);
    path.lineTo (l + d, t);

    path.startNewSubPath (l, b - d);
    path.lineTo (l, b);
    path.lineTo (l + d, b);

    path.startNewSubPath (rt, t + d);
    path.lineTo (rt, t);
    path.lineTo (rt - d, t);

    path.startNewSubPath (rt, b - d);
    path.lineTo (rt, b);
    path.lineTo (rt - d, b);
}

void drawKnobBody (juce::Graphics& g, const juce::Path& bodyPath, juce::Colour capColour)
{
    const auto e = bodyPath.getBounds();
    const auto black = juce::Colours::black;

    juce::Path shadowShape;
    // The shadow is cast from an ellipse 3% smaller on each side and is offset down and right by
    // 10% of the width and 15% of the height.
    shadowShape.addEllipse (e.reduced (0.03f * e.getWidth()));
    juce::DropShadow (black.withAlpha (0.45f), 4,
                      { (int) (0.1f * e.getWidth()), (int) (0.15f * e.getHeight()) })
        .drawForPath (g, shadowShape);

    g.setColour (black.brighter (0.2f));
    g.fillEllipse (e);

    // Both gradients are placed from the slider's origin rather than the
    // body's corner: off the origin the light falls up and to the left.
    // The shading colours are literal bytes: withAlpha (0.7f), (0.05f) and
    // (0.1f) would round to b2, 0d and 1a.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xb32a2a2a), e.getWidth() / 2.0f, e.getHeight() / 2.0f,
                                             juce::Colour (0xb3000000), e.getWidth() / 2.0f, e.getHeight(),
                                             true));
    g.fillPath (bodyPath);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x0cffffff), 0.0f, 0.0f,
                                             juce::Colour (0x19000000), e.getWidth(), e.getHeight(),
                                             false));
    g.fillPath (bodyPath);

    // A black disc 7% in from each side, with the coloured cap 8% further in, leaves a black rim
    // around the cap.
    const auto cap = e.reduced (0.07f * e.getWidth());
    g.setColour (black);
    g.fillEllipse (cap);

    g.setColour (capColour.darker (0.13f));
    g.fillEllipse (cap.reduced (0.08f * cap.getWidth()));
}
