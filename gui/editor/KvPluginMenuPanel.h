#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/toolkit/KvCLAF_MenuButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

/** The top bar: version and edition labels, then Menu, Preset, previous, next,
    Save, Save As, Undo and Redo. The buttons report to the listener handed in
    (the editor), which tells them apart by component ID.
*/
class KvPluginMenuPanel : public KvVorel3_GuiCommon
{
public:
    enum Slot
    {
        versionSlot = 0,
        editionSlot,
        menuSlot,
        presetSlot,
        presetLeftSlot,
        presetRightSlot,
        saveSlot,
        saveAsSlot,
        numTopBarSlots
    };

    struct Layout
    {
        juce::Rectangle<int> inner;
        std::array<juce::Rectangle<int>, numTopBarSlots> topBar;
        std::array<juce::Rectangle<int>, 2> undoRedo;
    };

    KvPluginMenuPanel (juce::Button::Listener* buttonListener, const juce::Value& presetName);
    ~KvPluginMenuPanel() override;

    /** The button rectangles for a panel of the given size, in its own coordinates. */
    static Layout layoutFor (juce::Rectangle<int> localBounds);

    void layoutButtons();

    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

    juce::TextButton& getTopBarButton (int slot) { return topBarButtons[(size_t) slot]; }
    juce::TextButton& getUndoRedoButton (int index) { return undoRedoButtons[(size_t) index]; }

private:
    void addMenuButton (juce::TextButton& button);

    KvCLAF_MenuButton menuButtonLookAndFeel;
    std::array<juce::TextButton, numTopBarSlots> topBarButtons;
    std::array<juce::TextButton, 2> undoRedoButtons;
    juce::Value presetNameValue;
    juce::Rectangle<int> innerBounds;
    std::array<juce::Rectangle<int>, numTopBarSlots> topBarButtonBounds;
    std::array<juce::Rectangle<int>, 2> undoRedoBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvPluginMenuPanel)
};
