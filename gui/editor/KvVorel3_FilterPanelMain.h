#pragma once

#include "gui/editor/KvVorel3_EqPanel.h"
#include "gui/editor/KvVorel3_LevelPanPanel.h"
#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "gui/toolkit/KvVorel3_FilterModeButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The filter section: engine selector with the Dry/Wet box under it, the page
    of the selected engine, the amp/pan panel and the equaliser panel. The
    page follows the selector on a 300 ms poll, so host automation, presets and
    undo switch it too. */
class KvVorel3_FilterPanelMain : public KvVorel3_GuiCommon
{
public:
    static constexpr int pollIntervalMs = 300;

    explicit KvVorel3_FilterPanelMain (juce::AudioProcessorValueTreeState& state);
    ~KvVorel3_FilterPanelMain() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    int getShownPageIndex() const { return shownPageIndex; }
    KvVorel3_GuiCommon* getPage (int index) { return pages[index]; }
    KvVorel3_FilterModeButton& getSelector() { return selector; }
    KvVorel3_LevelPanPanel* getLevelPanPanel() { return levelPanPanel.get(); }
    KvVorel3_EqPanel* getEqPanel() { return eqPanel.get(); }
    juce::Slider& getDryWet() { return dryWet; }
    juce::Rectangle<int> getCaptionArea() const { return layout.caption; }

private:
    void showOnlyPage (int index);

    KvVorel3_CLAF_NumbBoxSlider numberLook;
    juce::OwnedArray<KvVorel3_GuiCommon> pages;
    KvVorel3_FilterModeButton selector;
    std::unique_ptr<KvVorel3_LevelPanPanel> levelPanPanel;
    std::unique_ptr<KvVorel3_EqPanel> eqPanel;
    juce::Slider dryWet;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> dryWetAttachment;

    int shownPageIndex = 0;
    KvVorel3_PanelLayouts::FilterPanel layout;
    juce::Path separators, bottomLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterPanelMain)
};
