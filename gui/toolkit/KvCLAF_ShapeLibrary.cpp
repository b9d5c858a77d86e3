/*
 * Fills two name-keyed tables of path builders: thirteen value curves "0" to "12" of the form y =
 * x^p, and fourteen wave icons. Curve builders append a sub-path and keep what the path already
 * held, while wave builders clear it first and may set a stroke width. Each construction bumps a
 * shared atomic counter.
 */
#include "gui/toolkit/KvCLAF_ShapeLibrary.h"

#include <cmath>

std::atomic<int> KvCLAF_ShapeLibrary::numBuilt { 0 };

namespace
{
// Curves and sampled waves use 49 points, from the left edge to the right edge inclusive.
constexpr int curvePoints = 48;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Curve k bends y = x^p from a strong sag to a strong bulge; the value moves
// the curve's end point, so one family covers all thirteen keys.
template <int K>
void addCurve (juce::Path& path, const float& value, juce::Rectangle<int> area)
{
    const auto r = area.toFloat();
    // The exponent is 2^((K-6)/2): K = 0 gives x^0.125, which rises steeply; K = 6 gives a
    // straight line; K = 12 gives x^8, flat until near the right.
    const float exponent = std::pow (2.0f, (float) (K - 6) * 0.5f);
    // The clamped value scales the curve's height: 0 draws a flat line on the bottom edge, and 0.5
    // ends halfway up.
    const float level = juce::jlimit (0.0f, 1.0f, value);

    for (int i = 0; i <= curvePoints; ++i)
    {
        const float x = (float) i / (float) curvePoints;
        const float y = std::pow (x, exponent) * level;
        const juce::Point<float> p (r.getX() + x * r.getWidth(), r.getBottom() - y * r.getHeight());

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}

template <typename Shape>
void drawWave (juce::Path& path, juce::Rectangle<float> area, Shape shape)
{
    path.clear();

    for (int i = 0; i <= curvePoints; ++i)
    {
        const float phase = (float) i / (float) curvePoints;
        // Shapes give -1..1 with +1 at the top; the clamp keeps stray values inside, and the 0.5
        // factor spreads that range over the full height.
        const float y = juce::jlimit (-1.0f, 1.0f, shape (phase));
        const juce::Point<float> p (area.getX() + phase * area.getWidth(),
                                    area.getCentreY() - 0.5f * y * area.getHeight());

        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
}

// -1 at phase 0, +1 at 0.5, -1 again at 1.
float triangle (float phase) { return 1.0f - 4.0f * std::abs (phase - 0.5f) ; }

// These leave the stroke width as the caller set it; only waveRnd changes it.
void waveSin (juce::Path& p, juce::Rectangle<float> a, float&)    { drawWave (p, a, [] (float x) { return std::sin (twoPi * x); }); }
void waveSinRev (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return -std::sin (twoPi * x); }); }
void waveTri (juce::Path& p, juce::Rectangle<float> a, float&)    { drawWave (p, a, [] (float x) { return -triangle (x); }); }
void waveTriRev (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return triangle (x); }); }
void waveUp (juce::Path& p, juce::Rectangle<float> a, float&)     { drawWave (p, a, [] (float x) { return 2.0f * x - 1.0f; }); }
void waveUpC1 (juce::Path& p, juce::Rectangle<float> a, float&)   { drawWave (p, a, [] (float x) { return 2.0f * x * x - 1.0f; }); }
void waveUpC2 (juce::Path& p, juce::Rectangle<float> a, float&)   { drawWave (p, a, [] (float x) { return 2.0f * std::sqrt (x) - 1.0f; }); }
void waveDown (juce::Path& p, juce::Rectangle<float> a, float&)   { drawWave (p, a, [] (float x) { return 1.0f - 2.0f * x; }); }
void waveDownC1 (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return 1.0f - 2.0f * x * x; }); }
void waveDownC2 (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return 1.0f - 2.0f * std::sqrt (x); }); }
// Phase 0.5 already counts as the second half, so the jump is a slope between samples 23 and 24.
void waveRectUp (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return x < 0.5f ? 1.0f : -1.0f; }); }
void waveRectDown (juce::Path& p, juce::Rectangle<float> a, float&) { drawWave (p, a, [] (float x) { return x < 0.5f ? -1.0f : 1.0f; }); }
void waveBias (juce::Path& p, juce::Rectangle<float> a, float&)   { drawWave (p, a, [] (float) { return 0.0f; }); }

void waveRnd (juce::Path& p, juce::Rectangle<float> a, float& strokeWidth)
{
    // Fixed steps, so the icon looks the same every time it is drawn.
    static constexpr float steps[] = { 0.2f, -0.7f, 0.9f, -0.1f, 0.5f, -0.9f, 0.3f, -0.4f };
    constexpr int numSteps = (int) (sizeof (steps) / sizeof (steps[0]));

    p.clear();
    const float stepWidth = a.getWidth() / (float) numSteps;

    // Each step adds a flat run one step wide; the lineTo to the next step's start draws the
    // vertical jump.
    for (int i = 0; i < numSteps; ++i)
    {
        const float y = a.getCentreY() - 0.5f * steps[i] * a.getHeight();
        const float x = a.getX() + (float) i * stepWidth;

        if (i == 0)
            p.startNewSubPath (x, y);
        else
            p.lineTo (x, y);

        p.lineTo (x + stepWidth, y);
    }

    // Six percent of the height, at least 1: a 20-pixel area gives 1.2.
    strokeWidth = juce::jmax (1.0f, a.getHeight() * 0.06f);
}
} // namespace

KvCLAF_ShapeLibrary::KvCLAF_ShapeLibrary()
{
    // Keys compare as text, so the map iterates "10" to "12" before "2".
    curveShapes = {
        { "0", addCurve<0> },   { "1", addCurve<1> },   { "2", addCurve<2> },
        { "3", addCurve<3> },   { "4", addCurve<4> },   { "5", addCurve<5> },
        { "6", addCurve<6> },   { "7", addCurve<7> },   { "8", addCurve<8> },
        { "9", addCurve<9> },   { "10", addCurve<10> }, { "11", addCurve<11> },
        { "12", addCurve<12> }
    };

    waveShapes = {
        { "Sin", waveSin },       { "SinRev", waveSinRev }, { "Tri", waveTri },
        { "TriRev", waveTriRev }, { "Up", waveUp },         { "UpC1", waveUpC1 },
        { "UpC2", waveUpC2 },     { "Down", waveDown },     { "DownC1", waveDownC1 },
        { "DownC2", waveDownC2 }, { "RectUp", waveRectUp }, { "RectDown", waveRectDown },
        { "Bias", waveBias },     { "Rnd", waveRnd }
    };

    ++numBuilt;
}

KvCLAF_ShapeLibrary::~KvCLAF_ShapeLibrary()
{
    waveShapes.clear();
    curveShapes.clear();
}
