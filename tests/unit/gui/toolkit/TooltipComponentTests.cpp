/*
 * Checks a tooltip bar from the outside: getTipFor turns the component under the mouse into its
 * tooltip text or an empty string, a component blocked by a modal one gets no tip, and a 123 ms
 * timer, running from construction, writes whatever getTipFor returns into the bar's text.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/TooltipComponent.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

TEST (TooltipBar, TipIsTheTooltipOfTheComponentOrEmpty)
{
    TooltipComponent bar;
    EXPECT_EQ (bar.getName(), "tooltip");

    juce::Slider knob;
    knob.setTooltip ("Level  :  adjusts the input level");
    juce::Slider silentKnob;
    juce::Component plain;

    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::String tip;
    };

    // A component that is not a tooltip client and a null pointer both give an empty tip, the same
    // as a client whose tooltip was never set.
    const Case cases[] = {
        { "with a tooltip", &knob, "Level  :  adjusts the input level" },
        { "tooltip client without a tooltip", &silentKnob, {} },
        { "not a tooltip client", &plain, {} },
        { "nothing under the mouse", nullptr, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (bar.getTipFor (c.component), c.tip);
    }
}

TEST (TooltipBar, ComponentBlockedByAModalOneShowsNoTip)
{
    TooltipComponent bar;
    juce::Slider knob;
    knob.setTooltip ("Drive");

    juce::Component dialog;
    // The dialog becomes the current modal component without being shown, and the knob lies
    // outside it, so the knob counts as blocked.
    dialog.enterModalState (false);
    EXPECT_EQ (bar.getTipFor (&knob), juce::String());

    dialog.exitModalState (0);
    // Posted messages are flushed before the second query, so the tip is asked for only after the
    // exit from the modal state has taken effect.
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (bar.getTipFor (&knob), "Drive");
}

TEST (TooltipBar, FollowsTheMouseEvery123Milliseconds)
{
    // The override records that the timer calls the virtual getTipFor, and its fixed answer shows
    // up in the bar's text.
    struct ProbeBar : TooltipComponent
    {
        juce::String getTipFor (juce::Component*) override
        {
            asked = true;
            return "probe";
        }

        bool asked = false;
    };

    ProbeBar bar;
    EXPECT_TRUE (bar.isTimerRunning());
    EXPECT_EQ (bar.getTimerInterval(), 123);

    ASSERT_TRUE (kvtest::pumpUntil ([&] { return bar.getText() == "probe"; }));
    EXPECT_TRUE (bar.asked);

    // Headless, nothing is under the mouse, and the real lookup answers with an empty text.
    TooltipComponent realBar;
    // With a stale text set first, the bar's text turning empty shows that the timer also writes
    // empty tips.
    realBar.setText ("stale", juce::dontSendNotification);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return realBar.getText().isEmpty(); }));
}
