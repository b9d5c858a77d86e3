#pragma once

#include "gui/toolkit/KvCLAF_FlatButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** A stepped parameter shown as a radio group of flat buttons.

    The buttons never write the parameter themselves: a hidden slider, bound
    through a SliderAttachment, holds the value. A click moves the slider (and
    so the parameter); a slider change (host, preset, undo) posts a click on the
    matching button. The current index stops each side echoing the other. */
class KvVorel3_ButtonGroupSelector : public KvVorel3_GuiCommon
{
public:
    /** What tells the selectors apart. Products are taken of the bounds B or
        of the inner area I (B shrunk by the margin) and truncated. */
    struct Style
    {
        juce::StringArray texts;
        juce::String sliderName;
        bool column = false;        // one column top to bottom, else one row
        double marginFactor = 0.0;  // of B's width
        double sizeFactor = 0.0;    // of B's height (column) or width (row)
        double gapFactor = 0.0;     // of I's height (column) or width (row)
        float onAlpha = 0.5f;
        juce::Colour offColour, offTextColour;
    };

    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void resized() override;
    void computeLayout() override;
    void applyColours() override;

    int getNumButtons() const noexcept { return (int) buttons.size(); }
    juce::TextButton& getButton (int index) { return *buttons[(size_t) index]; }

protected:
    explicit KvVorel3_ButtonGroupSelector (Style);

    /** Binds the hidden slider to a parameter, replacing any earlier binding. */
    void bindSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID);

    /** Turns the button under the slider's value on, quietly, and makes it current. */
    void selectFromSlider();

    void setOnColours();
    void setOffColours();

    const Style style;

    KvCLAF_FlatButton flatLook;
    std::vector<std::unique_ptr<juce::TextButton>> buttons;
    juce::Slider hiddenSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    int currentIndex = 0;
    juce::Rectangle<int> backgroundArea;
    std::vector<juce::Rectangle<int>> buttonAreas;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_ButtonGroupSelector)
};
