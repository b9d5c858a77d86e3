#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kvtest
{
/** A row of a layout table: a computed rectangle and the one it should be. */
struct NamedRect
{
    const char* name;
    juce::Rectangle<int> actual, expected;
};

inline void expectRects (const std::vector<NamedRect>& rows)
{
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.actual, row.expected) << row.actual.toString() << " vs " << row.expected.toString();
    }
}

inline void expectNoNegativeSize (const juce::Rectangle<int>& r, const char* what)
{
    EXPECT_GE (r.getWidth(), 0) << what;
    EXPECT_GE (r.getHeight(), 0) << what;
}
} // namespace kvtest
