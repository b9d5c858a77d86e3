#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_EqPanel.h"
#include "gui/editor/KvVorel3_FilterPanelMain.h"
#include "gui/editor/KvVorel3_InputPanel.h"
#include "gui/editor/KvVorel3_LevelPanPanel.h"
#include "gui/editor/KvVorel3_OutputPanel.h"
#include "gui/editor/KvVorel3_RandomizerPanel.h"
#include "unit/gui/editor/PanelTestSupport.h"

#include <functional>

using namespace kvtest;

// A window dragged to its smallest still lays out and paints every section
// without a framework assertion (which fails the test run). The layouts' own
// sizes at tiny bounds are checked by the pure layout tests.
TEST (SectionPanelsAtTinySizes, LayOutAndPaintWithoutAssertions)
{
    ProcessorState s;
    using Factory = std::function<std::unique_ptr<KvVorel3_GuiCommon>()>;

    const std::pair<const char*, Factory> panels[] = {
        { "input", [&] { return std::make_unique<KvVorel3_InputPanel> (s.state); } },
        { "output", [&] { return std::make_unique<KvVorel3_OutputPanel> (s.state); } },
        { "randomizer", [&] { return std::make_unique<KvVorel3_RandomizerPanel> (s.state, nullptr, nullptr); } },
        { "filter", [&] { return std::make_unique<KvVorel3_FilterPanelMain> (s.state); } },
        { "eq", [&] { return std::make_unique<KvVorel3_EqPanel> (s.state); } },
        { "amp/pan", [&] { return std::make_unique<KvVorel3_LevelPanPanel> (s.state); } },
    };

    for (const auto& [name, make] : panels)
    {
        auto panel = make();

        for (const auto size : { juce::Point<int> (1, 1), juce::Point<int> (7, 5), juce::Point<int> (30, 12) })
        {
            SCOPED_TRACE (juce::String (name) + " at " + size.toString());
            panel->setSize (size.x, size.y);
            panel->setBaseColour (secondBase);

            EXPECT_TRUE (render (*panel).isValid());
        }
    }
}
