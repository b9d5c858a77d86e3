#pragma once

#include "gui/toolkit/KvVorel3_ButtonGroupSelector.h"

/** The filter-engine selector of the filter panel: "SVF" or "Reso" in one
    column, with three placeholder buttons that take no mouse clicks. Always
    bound to "filt_mode". */
class KvVorel3_FilterModeButton : public KvVorel3_ButtonGroupSelector
{
public:
    KvVorel3_FilterModeButton();

    void attachToParameter (juce::AudioProcessorValueTreeState& state);

    /** The selected button; the filter panel polls it. */
    int getCurrentIndex() const noexcept { return currentIndex; }

    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void applyColours() override;

private:
    static constexpr int firstPlaceholder = 2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_FilterModeButton)
};
