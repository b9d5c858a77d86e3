#pragma once

#include "gui/toolkit/KvCLAF_FlatButton.h"
#include "gui/toolkit/KvCLAF_Vorel3_FlatMenu.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

/** What the SVF and resonator pages share: the LFO choice lists, the set-up
    of their number boxes, combo boxes and Sync toggle, the colours of those
    controls and the rule that shows the free or the synced LFO rate. */
namespace KvVorel3_FilterPageCommon
{
/** Component ID of the Sync toggle; the pages' buttonClicked keys on it. */
inline constexpr const char* syncToggleId = "lfosync";

const juce::StringArray& waveNames();
const juce::StringArray& syncRateNames();

/** Adds the texts as items with ids counted from 1 (an empty text is skipped). */
void addItems (juce::ComboBox&, const juce::StringArray& texts);

/** (int) (fraction * value), truncated toward zero as every layout here rounds. */
int fractionOf (float fraction, int value);
juce::Rectangle<int> withBottomAt (juce::Rectangle<int>, int bottom);
juce::Rectangle<int> withRightAt (juce::Rectangle<int>, int right);
juce::Rectangle<int> withLeftAt (juce::Rectangle<int>, int left);

void setupNumberBox (KvVorel3_GuiCommon& page, juce::Slider&, KvVorel3_CLAF_NumbBoxSlider& look,
                     const juce::String& name, const juce::String& tooltip);
void applyNumberBoxColours (juce::Slider&, juce::Colour base);

void setupComboBox (KvVorel3_GuiCommon& page, juce::ComboBox&, KvCLAF_Vorel3_FlatMenu& look,
                    const juce::String& name, const juce::String& tooltip);
void applyComboBoxColours (juce::ComboBox&, juce::Colour base);

/** Popup colours on the page's own flat-menu look, so its combo boxes and their menus share them. */
void applyFlatMenuColours (KvCLAF_Vorel3_FlatMenu&, juce::Colour base);

void setupSyncToggle (KvVorel3_GuiCommon& page, juce::TextButton&, KvCLAF_FlatButton& look);
void applySyncToggleColours (juce::TextButton&, juce::Colour base);

/** Exactly one of the free rate box and the synced rate combo shows: the combo while Sync is on. */
void applySyncRule (const juce::Button& syncToggle, juce::Slider& rateBox, juce::ComboBox& syncRateCombo);

/** The pages' caption font: "Bold" at a whole point height. */
juce::Font boldFont (int pointHeight);
} // namespace KvVorel3_FilterPageCommon
