#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <map>

/** Named path builders for value curves and wave icons, one per process:
    every look-and-feel holds a share through juce::SharedResourcePointer. */
class KvCLAF_ShapeLibrary
{
public:
    /** Appends one curve of `value` (0..1) inside the area to the path. */
    using CurveBuilder = void (*) (juce::Path& path, const float& value, juce::Rectangle<int> area);

    /** Replaces the path with a wave icon inside the area; may set the stroke width. */
    using WaveBuilder = void (*) (juce::Path& path, juce::Rectangle<float> area, float& strokeWidth);

    KvCLAF_ShapeLibrary();
    ~KvCLAF_ShapeLibrary();

    std::map<juce::String, CurveBuilder> curveShapes;
    std::map<juce::String, WaveBuilder> waveShapes;

    /** How many libraries this process has built so far. */
    static int getNumBuilt() noexcept { return numBuilt.load(); }

private:
    static std::atomic<int> numBuilt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvCLAF_ShapeLibrary)
};
