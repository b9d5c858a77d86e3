// What an open editor asks to have redrawn: nothing while idle, only the meter
// whose level moved, and only when what it shows changes. Each redraw costs a
// host CPU, so these pin the editor's cost at rest.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/toolkit/KvLevelMeterUnit.h"

using kvtest::EditorFixture;
using kvtest::pumpUntil;

namespace
{
/** Stands in for the window: records every area the editor asks to redraw. */
struct RepaintRecorder : juce::CachedComponentImage
{
    std::vector<juce::Rectangle<int>>& areas;

    explicit RepaintRecorder (std::vector<juce::Rectangle<int>>& a) : areas (a) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back ({ 0, 0, 1 << 20, 1 << 20 }); return true; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return true; }
    void releaseResources() override {}
};

void findMeters (juce::Component& c, std::vector<KvLevelMeterUnit*>& found)
{
    if (auto* meter = dynamic_cast<KvLevelMeterUnit*> (&c))
        found.push_back (meter);

    for (auto* child : c.getChildren())
        findMeters (*child, found);
}

struct EditorRepaints : public EditorFixture
{
    std::vector<juce::Rectangle<int>> areas;
    std::vector<KvLevelMeterUnit*> meters; // input, then output

    void SetUp() override
    {
        openEditor();
        editor->setVisible (true);
        findMeters (*editor, meters);
        ASSERT_EQ (meters.size(), 2u);
        std::sort (meters.begin(), meters.end(), [this] (auto* a, auto* b)
                   { return editor->getLocalArea (a, a->getLocalBounds()).getX() < editor->getLocalArea (b, b->getLocalBounds()).getX(); });

        // Whatever opening queued runs out before recording starts.
        waitPastEveryPoll();
        editor->setCachedComponentImage (new RepaintRecorder (areas));
        areas.clear();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->setCachedComponentImage (nullptr);

        EditorFixture::TearDown();
    }

    /** Runs the loop until a timer due after the slowest poll (500 ms, twice)
        has fired: every tick of the editor's timers has had its turn. */
    static void waitPastEveryPoll()
    {
        bool witness = false;
        juce::Timer::callAfterDelay (1100, [&witness] { witness = true; });
        ASSERT_TRUE (pumpUntil ([&] { return witness; }));
    }

    juce::Rectangle<int> boundsInEditor (juce::Component& c) const { return editor->getLocalArea (&c, c.getLocalBounds()); }
};
} // namespace

TEST_F (EditorRepaints, IdleEditorAsksForNoRedraw)
{
    waitPastEveryPoll();

    for (const auto& area : areas)
        ADD_FAILURE() << "redraw asked for at " << area.toString();
}

TEST_F (EditorRepaints, LevelChangeRedrawsOnlyItsMeterAndASameLookingLevelNothing)
{
    struct Case
    {
        const char* name;
        int meter;
        std::function<juce::Value (int)> level;
    };

    const Case cases[] = {
        { "input", 0, [this] (int ch) { return processor->getInputLevelValue (ch); } },
        { "output", 1, [this] (int ch) { return processor->getOutputLevelValue (ch); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& meter = *meters[(size_t) c.meter];
        const auto meterArea = boundsInEditor (meter);
        areas.clear();

        c.level (1) = 0.5;
        c.level (0) = 0.25;
        ASSERT_TRUE (pumpUntil ([&] { return ! areas.empty(); }));
        waitPastEveryPoll();

        for (const auto& area : areas)
            EXPECT_TRUE (meterArea.contains (area)) << area.toString() << " outside " << meterArea.toString();

        // Above full scale shows as full scale: moving between two such levels changes nothing on screen.
        areas.clear();
        c.level (1) = 1.0;
        c.level (0) = 1.0;
        ASSERT_TRUE (pumpUntil ([&] { return ! areas.empty(); }));
        areas.clear();

        c.level (1) = 1.5;
        c.level (0) = 2.0;
        waitPastEveryPoll();
        EXPECT_TRUE (areas.empty());

        areas.clear();
        c.level (1) = 0.0;
        c.level (0) = 0.0;
        ASSERT_TRUE (pumpUntil ([&] { return ! areas.empty(); }));
        waitPastEveryPoll();
    }
}

TEST_F (EditorRepaints, ParameterChangeRedrawsOnlyControlsNeverAPanel)
{
    std::vector<juce::Rectangle<int>> controls;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c)
    {
        if (! c.isVisible())
            return;

        // A change also marks the preset as modified, which its name shows.
        if (dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::Button*> (&c) != nullptr
            || dynamic_cast<juce::Label*> (&c) != nullptr)
            controls.push_back (boundsInEditor (c));

        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (*editor);

    for (const auto* id : { "filt_dw", "in_lev", "out_lev", "filt_amp", "filt_pan", "svf_lfo_rate", "svf_lfo_depth" })
    {
        SCOPED_TRACE (id);
        auto* parameter = processor->getValueTreeState().getParameter (id);
        ASSERT_NE (parameter, nullptr);
        areas.clear();

        parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.8f : 0.2f);
        ASSERT_TRUE (pumpUntil ([&] { return ! areas.empty(); }));
        waitPastEveryPoll();

        for (const auto& area : areas)
            EXPECT_TRUE (std::any_of (controls.begin(), controls.end(), [&] (const auto& c) { return c.contains (area); }))
                << area.toString();
    }
}
