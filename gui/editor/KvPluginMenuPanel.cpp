/*
 * Draws the editor's top bar: eight text buttons in fixed slots plus undo and redo, all wired to
 * one outside listener and told apart by component ID. The preset slot shows a name taken from a
 * shared juce::Value and updated in valueChanged whenever that value changes. Slot positions are
 * fractions of the panel's width, worked out by layoutFor and applied in resized.
 */
#include "gui/editor/KvPluginMenuPanel.h"

namespace
{
// Text, component ID and tooltip of one button; an empty ID or tooltip is set as given.
struct ButtonSpec
{
    const char* text;
    const char* componentId;
    const char* tooltip;
};

// Slots 0 and 1 are labels drawn as buttons; their texts are set apart.
const ButtonSpec topBarSpecs[] = {
    { "", "", "" },
    { "Free", "", "" },
    { "Menu", "menu", "Menu  :  opens the plugin menu" },
    { "Preset", "preset", "Preset  :  opens the preset select menu" },
    { "<", "preset_left", "" },
    { "<", "preset_right", "" },
    { "Save", "save", "Save  :  overwrites current active preset" },
    { "Save As", "saveas", "Save as  :  creats a preset with a new name" },
};

const ButtonSpec undoRedoSpecs[] = {
    { "Undo", "undo", "Undo  :  negates the last edit" },
    { "Redo", "redo", "Redo  :  negates the last redo" },
};

// With a null listener the button is set up but reports clicks to no one.
void setUp (juce::TextButton& button, const ButtonSpec& spec, juce::Button::Listener* listener)
{
    button.setButtonText (spec.text);

    if (listener != nullptr)
        button.addListener (listener);

    button.setComponentID (spec.componentId);
    button.setTooltip (spec.tooltip);
}
} // namespace

KvPluginMenuPanel::KvPluginMenuPanel (juce::Button::Listener* buttonListener, const juce::Value& presetName)
{
    // referTo shares the caller's underlying value, so a rename made through it anywhere reaches
    // valueChanged here.
    presetNameValue.referTo (presetName);
    presetNameValue.addListener (this);

    for (size_t slot = 0; slot < topBarButtons.size(); ++slot)
    {
        addMenuButton (topBarButtons[slot]);
        setUp (topBarButtons[slot], topBarSpecs[slot], buttonListener);
    }

    for (size_t i = 0; i < undoRedoButtons.size(); ++i)
    {
        addMenuButton (undoRedoButtons[i]);
        setUp (undoRedoButtons[i], undoRedoSpecs[i], buttonListener);
    }

    topBarButtons[versionSlot].setButtonText ("ver " + juce::String (JucePlugin_VersionString));
    // Slots drawn as labels let clicks fall through to the panel instead of pressing them.
    topBarButtons[versionSlot].setInterceptsMouseClicks (false, false);
    topBarButtons[editionSlot].setInterceptsMouseClicks (false, false);

    const auto name = presetNameValue.toString();
    if (name.isNotEmpty())
        topBarButtons[presetSlot].setButtonText (name);

    // paint fills the whole area, so JUCE need not draw what lies behind it.
    setOpaque (true);
}

KvPluginMenuPanel::~KvPluginMenuPanel()
{
    presetNameValue.removeListener (this);

    // Each button drops its look-and-feel so none still refers to menuButtonLookAndFeel once the
    // panel's members are destroyed.
    for (auto& b : topBarButtons)
        b.setLookAndFeel (nullptr);

    for (auto& b : undoRedoButtons)
        b.setLookAndFeel (nullptr);
}

void KvPluginMenuPanel::addMenuButton (juce::TextButton& button)
{
    addAndMakeVisible (button);
    button.setLookAndFeel (&menuButtonLookAndFeel);
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xddffffff));
    button.setColour (juce::TextButton::buttonColourId, colours[0]);
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    button.setColour (juce::TextButton::textColourOffId, colours[1]);
}

KvPluginMenuPanel::Layout KvPluginMenuPanel::layoutFor (juce::Rectangle<int> localBounds)
{
    const auto w = (float) localBounds.getWidth();
    // Every size is a rounded fraction of the width; at width 1000 the gaps g6 and g4 are 6 and 4,
    // and jmax keeps each at least 1 on a narrow panel.
    const auto n = [w] (float fraction) { return juce::roundToInt (fraction * w); };
    const auto g6 = juce::jmax (1, n (0.006f));
    const auto g4 = juce::jmax (1, n (0.004f));

    Layout layout;
    layout.inner = localBounds.reduced (1);

    const auto place = [&layout] (int left, int width) { return layout.inner.withX (left).withWidth (width); };

    struct Step
    {
        float width;
        int gap;
    };

    // Each slot starts one gap after the previous one's right edge; slot 0 starts at n(0.011).
    const Step steps[] = {
        { 0.1f, 0 }, { 0.1f, g6 }, { 0.07f, g6 }, { 0.265f, g6 },
        { 0.023f, g4 }, { 0.023f, g4 }, { 0.065f, g6 }, { 0.083f, g6 },
    };

    auto left = n (0.011f);

    // At width 1000, slot 0 spans 11 to 111, slot 1 spans 117 to 217 and slot 2 spans 223 to 293,
    // continuing to slot 7, which ends at 778.
    for (size_t slot = 0; slot < layout.topBar.size(); ++slot)
    {
        left += steps[slot].gap;
        layout.topBar[slot] = place (left, n (steps[slot].width));
        left = layout.topBar[slot].getRight();
    }

    // Undo starts after a wider gap past the last slot, at 838 for width 1000, and redo starts 6
    // after undo's right edge; both are trimmed by one pixel at the top.
    layout.undoRedo[0] = place (left + juce::jmax (1, n (0.06f)), n (0.058f)).withTrimmedTop (1);
    layout.undoRedo[1] = place (layout.undoRedo[0].getRight() + g6, n (0.058f)).withTrimmedTop (1);

    return layout;
}

void KvPluginMenuPanel::layoutButtons()
{
    const auto layout = layoutFor (getLocalBounds());
    innerBounds = layout.inner;
    topBarButtonBounds = layout.topBar;
    undoRedoBounds = layout.undoRedo;
}

void KvPluginMenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours[0]);
}

void KvPluginMenuPanel::resized()
{
    layoutButtons();

    for (size_t slot = 0; slot < topBarButtons.size(); ++slot)
    {
        if (slot == presetRightSlot)
        {
            // The look draws "<" as a left arrow; flipping the button about its
            // centre turns it into the "next" arrow.
            const auto& r = topBarButtonBounds[slot];
            // Worked example: a slot at x 100 with width 20 gives cx 110; x maps to 2 * 110 - x,
            // so 100 goes to 120 and 120 to 100, mirroring the button in place.
            const auto cx = (float) (r.getX() + r.getWidth() / 2);
            topBarButtons[slot].setTransform (juce::AffineTransform (-1.0f, 0.0f, 2.0f * cx, 0.0f, 1.0f, 0.0f));
        }

        topBarButtons[slot].setBounds (topBarButtonBounds[slot]);

        if (slot <= editionSlot)
            undoRedoButtons[slot].setBounds (undoRedoBounds[slot]);
    }
}

void KvPluginMenuPanel::valueChanged (juce::Value& value)
{
    const auto name = value.toString();

    // As in the constructor, an empty name leaves the current text.
    if (name.isNotEmpty())
        topBarButtons[presetSlot].setButtonText (name);
}
