/*
 * These tests bind two juce::Values to KvLevelMeterUnit as channels 0 and 1, write levels to them,
 * wait for the asynchronous refresh and count lit pixel rows in a rendered image. The lit height
 * is the square root of the level, clamped to the bar, times 100 rows. Only writes to channel 0
 * cause a refresh, and that refresh draws both channels. Sources bound to any other channel number
 * are ignored. setBaseColour recolours the lit part of the bars.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvLevelMeterUnit.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

#include <limits>

namespace
{
// 20 x 102: the bars are 100 pixels high (rows 1..100), left one around x = 5, right one around x = 15.
constexpr int meterWidth = 20, meterHeight = 102, barHeight = 100;
constexpr int leftColumn = 5, rightColumn = 15;

// Counts handleAsyncUpdate calls before passing them on, so tests can wait for a refresh and can
// check that none happened.
struct CountingMeter : KvLevelMeterUnit
{
    int refreshes = 0;

    void handleAsyncUpdate() override
    {
        ++refreshes;
        KvLevelMeterUnit::handleAsyncUpdate();
    }
};

struct MeterRig
{
    MeterRig()
    {
        meter.setSize (meterWidth, meterHeight);
        meter.setLevelSource (left, 0);
        meter.setLevelSource (right, 1);
    }

    /** Lit rows of one bar: anything that is neither the black bar nor the panel background. */
    int litRows (int column)
    {
        const auto image = kvtest::render (meter);
        const auto unlit = meter.colours[0].getARGB();
        const auto background = meter.colours[2].getARGB();
        int lit = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto argb = image.getPixelAt (column, y).getARGB();
            lit += (argb != unlit && argb != background) ? 1 : 0;
        }

        return lit;
    }

    bool waitForRefreshes (int count)
    {
        return kvtest::pumpUntil ([&] { return meter.refreshes >= count; });
    }

    CountingMeter meter;
    juce::Value left, right;
};

struct LevelMeter : MeterRig, ::testing::Test
{
};
} // namespace

// Examples: 0.25 gives sqrt 0.5, so 50 rows. 3.5 is clamped to the full 100 rows. Negative values,
// NaN and text that is not a number give 0. The string "0.25" is read as a number.
TEST (LevelMeterLevels, LitHeightIsTheClampedSquareRootOfTheLevel)
{
    struct Case
    {
        juce::var level;
        int expectedRows;
    };

    const Case cases[] = {
        { 1.0, barHeight },
        { 0.25, barHeight / 2 },
        { 0.0, 0 },
        { 3.5, barHeight },
        { -0.5, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { "0.25", barHeight / 2 },
        { "not a level", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level.toString());
        MeterRig rig;
        // The right channel is written first because only the left one (channel 0) triggers the
        // refresh that draws both.
        rig.right = c.level;
        rig.left = c.level;
        ASSERT_TRUE (rig.waitForRefreshes (1));

        // The tolerance of one row allows for rounding at the edge of the bar.
        EXPECT_NEAR (rig.litRows (leftColumn), c.expectedRows, 1);
        EXPECT_NEAR (rig.litRows (rightColumn), c.expectedRows, 1);
    }
}

TEST_F (LevelMeter, OnlyChannelZeroRefreshesAndThenShowsBothChannels)
{
    right = 1.0;
    // Writing channel 1 alone posts nothing, so after flushing the meter has not refreshed and its
    // right bar is still dark.
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (meter.refreshes, 0);
    EXPECT_EQ (litRows (rightColumn), 0);

    left = 0.25;
    ASSERT_TRUE (waitForRefreshes (1));
    EXPECT_EQ (litRows (rightColumn), barHeight);
    EXPECT_NEAR (litRows (leftColumn), barHeight / 2, 1);
}

TEST_F (LevelMeter, ChannelsOtherThanZeroAndOneAreIgnored)
{
    for (const int channel : { 2, -1 })
    {
        SCOPED_TRACE (channel);
        juce::Value stray;
        meter.setLevelSource (stray, channel);
        stray = 1.0;
        ASSERT_TRUE (kvtest::flushPostedMessages());
        EXPECT_EQ (meter.refreshes, 0);
    }

    // The two real sources are still the ones that count.
    right = 1.0;
    left = 1.0;
    ASSERT_TRUE (waitForRefreshes (1));
    EXPECT_EQ (litRows (leftColumn), barHeight);
    EXPECT_EQ (litRows (rightColumn), barHeight);
}

TEST_F (LevelMeter, BaseColourChangeRecoloursTheLitBars)
{
    left = 1.0;
    ASSERT_TRUE (waitForRefreshes (1));
    // By default the top lit row is colours[4] brightened by 0.5.
    EXPECT_TRUE (kvtest::nearColour (kvtest::render (meter).getPixelAt (leftColumn, 1), meter.colours[4].brighter (0.5f)));

    const auto red = juce::Colour (0xffd04020);
    meter.setBaseColour (red);
    // The render follows setBaseColour at once, without waiting for a refresh.
    EXPECT_TRUE (kvtest::nearColour (kvtest::render (meter).getPixelAt (leftColumn, 1), red.brighter (0.5f)));
}
