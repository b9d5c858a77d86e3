/*
 * Draws the top-bar buttons. The background pass fills and frames the face, and for the texts "<"
 * and ">" also fills the arrow triangle. The text pass draws every other label. Rectangles and
 * arrow paths are members built by rebuildGeometry, and are rebuilt only when a drawn button's
 * size differs from the cached one.
 */
#include "gui/toolkit/KvCLAF_MenuButton.h"

namespace
{
bool isArrowText (const juce::String& text)
{
    // Exact match, so "<<" or " <" is drawn as ordinary text.
    return text == "<" || text == ">";
}
} // namespace

void KvCLAF_MenuButton::rebuildGeometry (juce::Rectangle<int> localBounds)
{
    // The cache starts at 0 x 0, so the first draw of any non-empty button builds it.
    cachedWidth = localBounds.getWidth();
    cachedHeight = localBounds.getHeight();

    bounds = localBounds;
    // The inner frame sits 1 pixel in, and the text area is a further pixel in on each side.
    inner = bounds.reduced (1);
    textArea = inner.reduced (1, 0);
    boundsF = bounds.toFloat();

    const auto w = boundsF.getWidth();
    const auto h = boundsF.getHeight();

    leftArrow.clear();
    // Both triangles span 30% to 70% of the width and 25% to 75% of the height. For a 20x20 button
    // the left arrow points to (6,10) from a base at x 14, running from y 5 to y 15.
    leftArrow.addTriangle (0.3f * w, 0.5f * h, 0.7f * w, 0.25f * h, 0.7f * w, 0.75f * h);
    rightArrow.clear();
    rightArrow.addTriangle (0.7f * w, 0.5f * h, 0.3f * w, 0.25f * h, 0.3f * w, 0.75f * h);

    ++geometryBuilds;
}

void KvCLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& /*backgroundColour*/,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Buttons of different sizes sharing this look rebuild the geometry each time they take turns
    // drawing.
    if (button.getWidth() != cachedWidth || button.getHeight() != cachedHeight)
        rebuildGeometry (button.getLocalBounds());

    const auto buttonColour = button.findColour (juce::TextButton::buttonColourId);
    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);

    g.setColour (buttonColour);
    g.fillAll();

    if (shouldDrawButtonAsDown)
    {
        g.setColour (onColour);
        g.fillRect (inner);
    }

    g.setColour (buttonColour);
    g.drawRect (bounds, 1);

    // The inner frame is 0.83 alpha when hovered and 0.29 otherwise.
    g.setColour (onColour.withAlpha (shouldDrawButtonAsHighlighted ? 0.83f : 0.29f));
    g.drawRect (inner, 1);

    const auto text = button.getButtonText();

    // Non-arrow texts are left for drawButtonText.
    if (! isArrowText (text))
        return;

    if (shouldDrawButtonAsDown)
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId)
                         .withAlpha (shouldDrawButtonAsHighlighted ? 1.0f : 0.9f));

    g.fillPath (text == "<" ? leftArrow : rightArrow);
}

void KvCLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto text = button.getButtonText();

    // The arrow drawn with the background is the whole face.
    if (isArrowText (text))
        return;

    if (shouldDrawButtonAsDown)
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    else if (shouldDrawButtonAsHighlighted)
        g.setColour (button.findColour (juce::TextButton::textColourOffId).brighter (0.8f));
    else
        g.setColour (button.findColour (juce::TextButton::textColourOffId));

    // Font is 75% of the text area height, truncated: a 22-pixel button has a 20-pixel text area,
    // giving 15.
    g.setFont (juce::Font ("Bold", (float) (int) (0.75f * (float) textArea.getHeight()), juce::Font::bold));
    g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.3f);
}
