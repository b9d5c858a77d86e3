#pragma once

#include "gui/toolkit/KvVorel3_CommonColor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Base of every panel and composite widget: a component that can listen to its
    controls and run a timer, with the shared palette and the house knob setup.
    All listener callbacks are empty so a panel overrides only what it uses. */
class KvVorel3_GuiCommon : public juce::Component,
                           public juce::AsyncUpdater,
                           public juce::Timer,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public juce::Value::Listener,
                           public KvVorel3_CommonColor
{
public:
    /** A knob that snaps to the centre of its 0..1 range. */
    class SnapSlider_Center : public juce::Slider
    {
    public:
        double snapValue (double attemptedValue, juce::Slider::DragMode dragMode) override;
    };

    KvVorel3_GuiCommon() = default;
    ~KvVorel3_GuiCommon() override;

    void handleAsyncUpdate() override {}
    void timerCallback() override {}
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void valueChanged (juce::Value&) override {}

    /** Stores the base colour (palette entry 4) and re-applies the panel's colours. */
    virtual void setBaseColour (const juce::Colour& newBaseColour);

    /** Pushes palette-derived colours into the children; panels with nested
        panels pass their base colour on from here. */
    virtual void applyColours() {}

    /** Computes the child rectangles from the panel's own size; resized applies them. */
    virtual void computeLayout() {}

    /** Adds a 0..1 rotary knob in the house style. The name keys the number-box text. */
    virtual void setupSlider (juce::Slider* slider, juce::LookAndFeel* lookAndFeel,
                              juce::String name, juce::String tooltip);

    juce::Rectangle<int> localArea;
    juce::Rectangle<float> localAreaF;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_GuiCommon)
};
