/*
 * Shows two level bars, refreshed on the message thread. A change in the left source triggers an
 * asynchronous update, which merges bursts of changes. handleAsyncUpdate reads both sources, maps
 * each through a square-root table and repaints only the bars whose shown value moved. paint reads
 * only the cached shown levels, the bars and the gradient laid out in resized.
 */
#include "gui/toolkit/KvLevelMeterUnit.h"

#include <cmath>

KvLevelMeterUnit::KvLevelMeterUnit()
{
    setOpaque (true);
}

void KvLevelMeterUnit::setLevelSource (juce::Value source, int channel)
{
    if (channel == 0)
    {
        levelLeft.referTo (source);
        // Only the left source gets a listener. The right one is read whenever the left one
        // changes.
        levelLeft.addListener (this);
    }
    else if (channel == 1)
    {
        levelRight.referTo (source);
    }
}

void KvLevelMeterUnit::valueChanged (juce::Value&)
{
    // Cancelling before triggering keeps a single pending update, however many changes arrive
    // before the next message-loop pass.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

float KvLevelMeterUnit::displayedLevel (const juce::Value& source) const
{
    // Read through text so that any var the engine stores (double, int, string) works.
    const auto level = (float) source.getValue().toString().getDoubleValue();

    // A NaN would pass a plain clamp as 1; it shows nothing instead.
    const auto clamped = (std::isnan (level) || level < 0.0f) ? 0.0f : juce::jmin (1.0f, level);
    // The input stays within 0..1, inside the table's 0..2 range. For example, 0.25 reads back as
    // about 0.5.
    return squareRoot.processSample (clamped);
}

void KvLevelMeterUnit::handleAsyncUpdate()
{
    const auto left = displayedLevel (levelLeft);
    const auto right = displayedLevel (levelRight);

    // Levels move every meter tick while audio plays; only a bar that looks different is redrawn.
    if (left != shownLeft)
        repaint (barLeft.getSmallestIntegerContainer());

    if (right != shownRight)
        repaint (barRight.getSmallestIntegerContainer());

    shownLeft = left;
    shownRight = right;
}

void KvLevelMeterUnit::resized()
{
    localAreaF = getLocalBounds().toFloat().reduced (1.0f);
    const auto a = localAreaF;

    // Each bar gets 47% of the width, leaving a 6% gap between them.
    barLeft = a.withTrimmedRight (0.53f * a.getWidth());
    barRight = a.withTrimmedLeft (0.53f * a.getWidth());

    const auto base = colours[4];
    // The gradient runs vertically, and both of its points share one x, so the right bar, which
    // has the same top, can use it too.
    litGradient = juce::ColourGradient (base.brighter (0.5f).withAlpha (1.0f), barLeft.getCentreX(), barLeft.getY(),
                                        base.withAlpha (0.005f), barLeft.getCentreX(), 1.5f * barLeft.getHeight(),
                                        false);
}

void KvLevelMeterUnit::applyColours()
{
    // A colour change is applied by rebuilding the gradient through resized.
    resized();
}

void KvLevelMeterUnit::paint (juce::Graphics& g)
{
    g.fillAll (colours[2]);

    const std::pair<juce::Rectangle<float>, float> bars[] = { { barLeft, shownLeft }, { barRight, shownRight } };

    for (const auto& [bar, level] : bars)
    {
        g.setColour (colours[0]);
        g.fillRect (bar);
        g.setGradientFill (litGradient);
        // The lit part rises from the bottom: a level of 0.75 on a bar 100 pixels high fills the
        // lowest 75 pixels.
        g.fillRect (bar.withTop (bar.getY() + (1.0f - level) * bar.getHeight()));
    }
}
