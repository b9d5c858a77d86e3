/*
 * Shared helpers for the filter pages: item lists for the LFO combos, integer layout arithmetic,
 * and setup routines that add a control to a page, give it a look-and-feel and tooltip, and tint
 * it from the page's colours[4]. Each setup routine ends by calling the matching colour routine,
 * and pages can call the colour routines again when the palette changes. setupSyncToggle routes
 * clicks to the page, and applySyncRule then shows either the free-rate box or the sync-rate
 * combo.
 */
#include "gui/editor/KvVorel3_FilterPageCommon.h"

namespace KvVorel3_FilterPageCommon
{
// Built once as a function-local static and returned by reference. Through addItems, list position
// i becomes combo item ID i + 1.
const juce::StringArray& waveNames()
{
    static const juce::StringArray names { "Sin", "Tri", "Up", "Down", "Curve1", "Curve2", "Rect", "Random" };
    return names;
}

const juce::StringArray& syncRateNames()
{
    // Shortest to longest note value; the index is the engine's sync division.
    static const juce::StringArray names { "1/64", "1/32T", "1/64D", "1/32", "1/16T", "1/32D", "1/16",
                                           "1/8T", "1/16D", "1/8",  "1/4T",  "1/8D",  "1/4",  "1/2T",
                                           "1/4D", "1/2",   "1/1T", "1/2D",  "1/1",   "2/1T", "1/1D",
                                           "2/1",  "4/1T",  "2/1D", "4/1",   "8/1",   "16/1" };
    return names;
}

void addItems (juce::ComboBox& combo, const juce::StringArray& texts)
{
    // IDs are position + 1 because ComboBox reserves ID 0. An empty text is skipped without
    // renumbering, so later items keep IDs tied to their list position.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].isNotEmpty())
            combo.addItem (texts[i], i + 1);
}

int fractionOf (float fraction, int value)
{
    // Truncates toward zero rather than rounding: fractionOf (0.25f, 130) is 32, since 32.5 is
    // truncated.
    return (int) (fraction * (float) value);
}

juce::Rectangle<int> withBottomAt (juce::Rectangle<int> r, int bottom)
{
    // Keeps the top and moves the bottom. A bottom above the top gives height 0 rather than a
    // negative height.
    return r.withHeight (juce::jmax (0, bottom - r.getY()));
}

juce::Rectangle<int> withRightAt (juce::Rectangle<int> r, int right)
{
    return r.withWidth (juce::jmax (0, right - r.getX()));
}

juce::Rectangle<int> withLeftAt (juce::Rectangle<int> r, int left)
{
    // Keeps the right edge while moving the left one, clamping the width at 0.
    return r.withX (left).withWidth (juce::jmax (0, r.getRight() - left));
}

void setupNumberBox (KvVorel3_GuiCommon& page, juce::Slider& box, KvVorel3_CLAF_NumbBoxSlider& look,
                     const juce::String& name, const juce::String& tooltip)
{
    page.addAndMakeVisible (box);
    box.setLookAndFeel (&look);
    box.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    box.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    box.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, false);
    box.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    box.setName (name);
    box.setTooltip (tooltip);
    applyNumberBoxColours (box, page.colours[4]);
}

void applyNumberBoxColours (juce::Slider& box, juce::Colour base)
{
    // Background and outline have zero alpha, so of these three colours only the text, tinted from
    // base, shows.
    box.setColour (juce::Slider::backgroundColourId, juce::Colour (0x00161616));
    box.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00aaaaaa));
    box.setColour (juce::Slider::textBoxTextColourId, base.brighter (0.2f));
}

void setupComboBox (KvVorel3_GuiCommon& page, juce::ComboBox& combo, KvCLAF_Vorel3_FlatMenu& look,
                    const juce::String& name, const juce::String& tooltip)
{
    page.addAndMakeVisible (combo);
    combo.setName (name);
    combo.setLookAndFeel (&look);
    combo.setEditableText (false);
    combo.setJustificationType (juce::Justification::centredLeft);
    combo.setScrollWheelEnabled (true);
    combo.setTooltip (tooltip);
    applyComboBoxColours (combo, page.colours[4]);
}

void applyComboBoxColours (juce::ComboBox& combo, juce::Colour base)
{
    // The background is fully transparent, while the outline is an opaque grey.
    combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00202020));
    combo.setColour (juce::ComboBox::textColourId, base.brighter (0.2f));
    combo.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff606060));
}

void applyFlatMenuColours (KvCLAF_Vorel3_FlatMenu& look, juce::Colour base)
{
    look.setColour (juce::PopupMenu::backgroundColourId, base.darker (0.6f).withAlpha (0.8f));
    look.setColour (juce::PopupMenu::textColourId, base.brighter (0.9f).withAlpha (0.7f));
    look.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xbb000000));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, base.brighter (0.6f).withAlpha (0.8f));
}

void setupSyncToggle (KvVorel3_GuiCommon& page, juce::TextButton& toggle, KvCLAF_FlatButton& look)
{
    page.addAndMakeVisible (toggle);
    toggle.setButtonText ("Sync");
    // The page is the listener, so clicks reach its buttonClicked, which recognises this toggle by
    // the ID set just below.
    toggle.addListener (&page);
    toggle.setComponentID (syncToggleId);
    toggle.setLookAndFeel (&look);
    // Each click flips the toggle state, which applySyncRule reads.
    toggle.setClickingTogglesState (true);
    toggle.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                              | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    applySyncToggleColours (toggle, page.colours[4]);
}

void applySyncToggleColours (juce::TextButton& toggle, juce::Colour base)
{
    // Both fills are transparent: only the text shows the state.
    toggle.setColour (juce::TextButton::buttonOnColourId, base.brighter (0.1f).withAlpha (0.0f));
    toggle.setColour (juce::TextButton::textColourOnId, base.brighter (0.1f));
    toggle.setColour (juce::TextButton::buttonColourId, base.withAlpha (0.0f));
    toggle.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff757575));
}

void applySyncRule (const juce::Button& syncToggle, juce::Slider& rateBox, juce::ComboBox& syncRateCombo)
{
    // Exactly one of the two controls is visible. Pages give both the same bounds, so they swap in
    // place.
    const bool synced = syncToggle.getToggleState();
    rateBox.setVisible (! synced);
    syncRateCombo.setVisible (synced);
}

juce::Font boldFont (int pointHeight)
{
    // The font is made at height 1 and then set to the requested point height.
    return juce::Font ("Bold", 1.0f, juce::Font::bold).withPointHeight ((float) pointHeight);
}
} // namespace KvVorel3_FilterPageCommon
