/*
 * Checks the plugin menu panel in two ways: the static layoutFor, which turns panel bounds into
 * rectangles for eight top-bar slots and two undo/redo slots, and a live panel built from a button
 * listener and a preset-name Value. The layout tests pin exact pixels at the default 572x16 size
 * and keep a minimum gap at tiny sizes. The fixture tests check each button's text, ID, tooltip
 * and parent, which slots accept clicks, the mirrored next arrow, and how the preset button
 * follows the Value, including empty names.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/editor/KvPluginMenuPanel.h"

namespace
{
// Records the component ID of each clicked button in arrival order, so a test can see which clicks
// reached the listener and in what sequence.
struct RecordingListener : public juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override { clicked.add (b->getComponentID()); }
    juce::StringArray clicked;
};
} // namespace

TEST (PluginMenuPanelLayout, SlotsAtTheDefaultTopBarSize)
{
    // This is the default top-bar size, so the expected pixels below are the layout the editor
    // normally shows.
    const juce::Rectangle<int> panel (0, 0, 572, 16);
    const auto l = KvPluginMenuPanel::layoutFor (panel);

    struct Case
    {
        const char* name;
        juce::Rectangle<int> actual;
        int x, width;
    };

    // Adjacent slots are 2 or 3 pixels apart: ver ends at 6+57=63 and Free starts at 66, while the
    // preset slot ends at 321 and preset_left starts at 323. The gap before undo is wider, from
    // saveas ending at 441 to undo starting at 475.
    const Case cases[] = {
        { "ver", l.topBar[0], 6, 57 },        { "Free", l.topBar[1], 66, 57 },
        { "menu", l.topBar[2], 126, 40 },      { "preset", l.topBar[3], 169, 152 },
        { "preset_left", l.topBar[4], 323, 13 }, { "preset_right", l.topBar[5], 338, 13 },
        { "save", l.topBar[6], 354, 37 },      { "saveas", l.topBar[7], 394, 47 },
        { "undo", l.undoRedo[0], 475, 33 },    { "redo", l.undoRedo[1], 511, 33 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.actual.getX(), c.x);
        EXPECT_EQ (c.actual.getWidth(), c.width);
        // Each slot must end strictly inside the panel's right edge of 572; redo is the furthest
        // right and ends at 511+33=544.
        EXPECT_LT (c.actual.getRight(), panel.getRight());
    }

    // Top-bar rows span y 1..15 of the 16-pixel panel. The undo/redo rows start one pixel lower
    // and are one pixel shorter, so all rows end on the same line.
    for (const auto& r : l.topBar)
    {
        EXPECT_EQ (r.getY(), 1);
        EXPECT_EQ (r.getHeight(), 14);
    }

    for (const auto& r : l.undoRedo)
    {
        EXPECT_EQ (r.getY(), 2);
        EXPECT_EQ (r.getHeight(), 13);
    }
}

// At 60x10 every slot shrinks, but each neighbouring pair, including the pair that spans from the
// top bar to the undo/redo group, must still be separated by at least one pixel.
TEST (PluginMenuPanelLayout, GapsStayOnePixelWhenTiny)
{
    const auto l = KvPluginMenuPanel::layoutFor ({ 0, 0, 60, 10 });

    for (size_t slot = 1; slot < l.topBar.size(); ++slot)
        EXPECT_GE (l.topBar[slot].getX() - l.topBar[slot - 1].getRight(), 1) << slot;

    EXPECT_GE (l.undoRedo[0].getX() - l.topBar.back().getRight(), 1);
    EXPECT_GE (l.undoRedo[1].getX() - l.undoRedo[0].getRight(), 1);
}

// listener and presetName are declared before panel, so both exist before the panel is constructed
// from them and are destroyed after it.
struct MenuPanelFixture : public ::testing::Test
{
    RecordingListener listener;
    juce::Value presetName { juce::var ("Lead") };
    KvPluginMenuPanel panel { &listener, presetName };

    // Giving the panel the same 572x16 size as the layout test makes the child bounds in later
    // tests match those pixels, such as the arrow at 338.
    MenuPanelFixture() { panel.setSize (572, 16); }
};

TEST_F (MenuPanelFixture, ButtonsCarryTheirTextsIdsAndTooltips)
{
    struct Case
    {
        juce::TextButton& button;
        const char* text;
        const char* id;
        const char* tooltip;
    };

    // The first two slots carry no ID and no tooltip. The next-preset slot shows the same "<" text
    // as the previous-preset slot and is turned by its transform instead. The preset slot shows
    // the fixture's starting name, "Lead".
    const Case cases[] = {
        { panel.getTopBarButton (0), "ver 1.0.1", "", "" },
        { panel.getTopBarButton (1), "Free", "", "" },
        { panel.getTopBarButton (2), "Menu", "menu", "Menu  :  opens the plugin menu" },
        { panel.getTopBarButton (3), "Lead", "preset", "Preset  :  opens the preset select menu" },
        { panel.getTopBarButton (4), "<", "preset_left", "" },
        { panel.getTopBarButton (5), "<", "preset_right", "" },
        { panel.getTopBarButton (6), "Save", "save", "Save  :  overwrites current active preset" },
        { panel.getTopBarButton (7), "Save As", "saveas", "Save as  :  creats a preset with a new name" },
        { panel.getUndoRedoButton (0), "Undo", "undo", "Undo  :  negates the last edit" },
        { panel.getUndoRedoButton (1), "Redo", "redo", "Redo  :  negates the last redo" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_EQ (c.button.getComponentID(), c.id);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
        EXPECT_TRUE (c.button.isVisible());
        // Every button, undo and redo included, is a direct child of the panel, not of a nested
        // component.
        EXPECT_EQ (c.button.getParentComponent(), &panel);
    }
}

TEST_F (MenuPanelFixture, OnlyRealButtonsReachTheListener)
{
    for (int slot = 0; slot < KvPluginMenuPanel::numTopBarSlots; ++slot)
    {
        auto& b = panel.getTopBarButton (slot);
        bool takesClicks = false, childrenToo = false;
        b.getInterceptsMouseClicks (takesClicks, childrenToo);
        // Slots before menuSlot (the version and Free labels) ignore the mouse; each slot from
        // menuSlot onwards accepts clicks.
        EXPECT_EQ (takesClicks, slot >= KvPluginMenuPanel::menuSlot) << slot;
    }

    // Clicks may arrive after triggerClick returns, so the test waits on the message loop until
    // both IDs are recorded instead of checking at once.
    panel.getTopBarButton (KvPluginMenuPanel::saveSlot).triggerClick();
    panel.getUndoRedoButton (1).triggerClick();

    EXPECT_TRUE (kvtest::pumpUntil ([&] { return listener.clicked.size() == 2; }));
    // The recorded order matches the click order, and the IDs are the component IDs from the text
    // test.
    EXPECT_EQ (listener.clicked, juce::StringArray ({ "save", "redo" }));
}

TEST_F (MenuPanelFixture, NextArrowIsTheLeftArrowMirroredAboutItsCentre)
{
    const auto& right = panel.getTopBarButton (KvPluginMenuPanel::presetRightSlot);
    const auto& left = panel.getTopBarButton (KvPluginMenuPanel::presetLeftSlot);

    // Only the right arrow carries a transform, so the left arrow's drawing is the only artwork
    // and the right one is its flipped copy.
    ASSERT_TRUE (right.isTransformed());
    EXPECT_FALSE (left.isTransformed());

    // Bounds 338..351: centre 344, so x maps to 688 - x.
    const auto t = right.getTransform();
    // Tracing the mirror: x = 338 maps to 688 - 338 = 350. y stays at 5 because the flip is
    // horizontal only.
    float x = 338.0f, y = 5.0f;
    t.transformPoint (x, y);
    EXPECT_FLOAT_EQ (x, 350.0f);
    EXPECT_FLOAT_EQ (y, 5.0f);

    // The mirrored button still covers its own slot on screen.
    EXPECT_EQ (right.getBoundsInParent().getX(), 337);
}

TEST_F (MenuPanelFixture, PresetButtonFollowsThePresetName)
{
    auto& preset = panel.getTopBarButton (KvPluginMenuPanel::presetSlot);

    // Value changes reach the panel through listener callbacks, so the text is polled until it
    // updates.
    presetName = "Bass*";
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return preset.getButtonText() == "Bass*"; }));

    // An empty name leaves the text; a later name proves the empty one was delivered.
    presetName = "";
    presetName = "Pad";
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return preset.getButtonText() == "Pad"; }));

    // The witness Value is changed after the empty name, so once its listener has fired, the
    // empty-name change has had its chance to reach the panel, and the button must still read
    // "Pad".
    presetName = "";
    juce::Value witness { juce::var (0) };
    struct Flag : juce::Value::Listener
    {
        bool seen = false;
        void valueChanged (juce::Value&) override { seen = true; }
    } flag;
    witness.addListener (&flag);
    witness = 1;
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return flag.seen; }));
    EXPECT_EQ (preset.getButtonText(), "Pad");
}

// The panel also accepts a null listener, and an empty starting name leaves the button showing
// "Preset".
TEST (PluginMenuPanel, EmptyStartNameKeepsPreset)
{
    juce::Value name { juce::var ("") };
    KvPluginMenuPanel panel (nullptr, name);
    EXPECT_EQ (panel.getTopBarButton (KvPluginMenuPanel::presetSlot).getButtonText(), "Preset");
}
