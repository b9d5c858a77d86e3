#pragma once

#include "gui/toolkit/KvCLAF_Base.h"

/** Buttons of the top menu bar. The texts "<" and ">" are drawn as arrows
    instead of text. Rectangles and arrow paths are rebuilt only when the
    drawn size changes. */
class KvCLAF_MenuButton : public KvCLAF_Base
{
public:
    KvCLAF_MenuButton() = default;
    ~KvCLAF_MenuButton() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** How many times the cached geometry has been built. */
    int getGeometryBuildCount() const noexcept { return geometryBuilds; }

private:
    void rebuildGeometry (juce::Rectangle<int> localBounds);

    int cachedWidth = 0, cachedHeight = 0;
    juce::Rectangle<int> bounds, inner, textArea;
    juce::Rectangle<float> boundsF;
    juce::Path leftArrow, rightArrow;
    int geometryBuilds = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_MenuButton)
};
