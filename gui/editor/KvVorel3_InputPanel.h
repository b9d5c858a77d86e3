/*
 * Declares the input panel. The look objects come before the controls that use them, and the
 * attachments come after those controls. Because members are destroyed in reverse order,
 * attachments go first and looks go last.
 */
#pragma once

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvLevelMeterUnit.h"
#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The input stage: level knob, lock button and a stereo meter of the signal
    after the input gain. */
class KvVorel3_InputPanel : public KvVorel3_GuiCommon
{
public:
    explicit KvVorel3_InputPanel (juce::AudioProcessorValueTreeState& state);

    /** Channel 0 is the left bar, 1 the right; other channels change nothing. */
    void connectMeter (juce::Value levelSource, int channel);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    juce::Slider& getLevelKnob() { return levelKnob; }
    juce::DrawableButton* getLockButton() { return lockButton.get(); }
    KvLevelMeterUnit& getMeter() { return meter; }
    juce::Label& getCaption() { return caption; }

private:
    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_BipolarKnob knobLook;

    juce::Label caption;
    KvVorel3_GuiCommon::SnapSlider_Center levelKnob;
    KvLevelMeterUnit meter;
    std::unique_ptr<juce::DrawableButton> lockButton;
    /* Index 0 is the open padlock and 1 the closed one, both filled by
       KvVorel3_LockButton::create. Both stay empty when a drawing does not parse. */
    std::array<std::unique_ptr<juce::Drawable>, 2> lockImages;

    /* The attachments are declared after the controls, so they are destroyed before them. */
    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    /* computeLayout fills this, and resized reads it. */
    KvVorel3_PanelLayouts::InputPanel layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_InputPanel)
};
