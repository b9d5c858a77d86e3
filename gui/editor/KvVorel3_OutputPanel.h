/*
 * Declares the output panel and its toggle indices. The looks come first, then the controls, then
 * the attachments, so the attachments are torn down before the controls and the looks last.
 */
#pragma once

#include "gui/editor/KvVorel3_PanelLayouts.h"
#include "gui/toolkit/KvCLAF_FlatButton2.h"
#include "gui/toolkit/KvLevelMeterUnit.h"
#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_SectionLabel.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The output stage: level knob, Limiter and Bypass toggles, lock button and a
    stereo meter of the output. */
class KvVorel3_OutputPanel : public KvVorel3_GuiCommon
{
public:
    /* These values index both toggles and layout.toggles. */
    enum ToggleIndex
    {
        limiterToggle = 0,
        bypassToggle = 1
    };

    explicit KvVorel3_OutputPanel (juce::AudioProcessorValueTreeState& state);

    /** Channel 0 is the left bar, 1 the right; other channels change nothing. */
    void connectMeter (juce::Value levelSource, int channel);

    void paint (juce::Graphics&) override;
    void resized() override;
    void applyColours() override;
    void computeLayout() override;

    juce::Slider& getLevelKnob() { return levelKnob; }
    /* Expects limiterToggle or bypassToggle. */
    juce::TextButton& getToggle (int index) { return toggles[(size_t) index]; }
    juce::DrawableButton* getLockButton() { return lockButton.get(); }
    KvLevelMeterUnit& getMeter() { return meter; }
    juce::Label& getCaption() { return caption; }

private:
    void addToggleButton (juce::TextButton& button, const juce::String& text, const juce::String& tooltip);

    KvVorel3_CLAF_SectionLabel captionLook;
    KvVorel3_CLAF_BipolarKnob knobLook;
    /* addToggleButton sets this look on both toggles. It is declared before them, so it is
       destroyed after them. */
    KvCLAF_FlatButton2 toggleLook;

    juce::Label caption;
    KvVorel3_GuiCommon::SnapSlider_Center levelKnob;
    std::array<juce::TextButton, 2> toggles;
    KvLevelMeterUnit meter;
    std::unique_ptr<juce::DrawableButton> lockButton;
    /* Index 0 is the open padlock and 1 the closed one. Both stay empty when the drawings do not
       parse. */
    std::array<std::unique_ptr<juce::Drawable>, 2> lockImages;

    juce::OwnedArray<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachments;
    /* Holds the Limiter, Bypass and padlock attachments, in that order. */
    juce::OwnedArray<juce::AudioProcessorValueTreeState::ButtonAttachment> buttonAttachments;

    KvVorel3_PanelLayouts::OutputPanel layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_OutputPanel)
};
