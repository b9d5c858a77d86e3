#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/editor/KvPluginMenuPanel.h"
#include "gui/editor/KvVorel3_FilterPanelMain.h"
#include "gui/editor/KvVorel3_InputPanel.h"
#include "gui/editor/KvVorel3_OutputPanel.h"
#include "gui/editor/KvVorel3_RandomizerPanel.h"
#include "gui/toolkit/KvCLAF_ColorButton.h"
#include "gui/toolkit/KvColorChangeButton.h"
#include "gui/toolkit/KvVorel3_GuiCommon.h"

/** The one child that fills the editor: the filter, input, output and
    randomizer sections, the top bar and the base-colour button, with the
    background, separators, product title and information icon painted here.
    Hands the base colour down to the sections.
*/
class KvVorel3_GuiMain : public KvVorel3_GuiCommon
{
public:
    struct Layout
    {
        juce::Rectangle<int> mainArea, filterArea, titleRow, menuPanelArea, colourButtonArea,
            bottomStrip, randomizerArea, inputArea, outputArea, infoIconSquare;
        // x of the two separators of the bottom strip
        int separatorX[2] {};
    };

    KvVorel3_GuiMain (juce::AudioProcessorValueTreeState& state,
                      juce::Slider::Listener* sliderListener,
                      juce::Button::Listener* buttonListener,
                      const juce::Value& presetName,
                      const juce::String& baseColourHex);
    ~KvVorel3_GuiMain() override;

    /** Every rectangle of the main GUI for the given local bounds. The three
        bottom areas come back already reduced by 2 on each side. */
    static Layout layoutFor (juce::Rectangle<int> localBounds);

    void computeLayout() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void applyColours() override;
    void valueChanged (juce::Value&) override;
    void handleAsyncUpdate() override;

    /** Palette entry 4 as the settings store it: lower-case ARGB hex, no leading zeros. */
    juce::String getBaseColourString() const;

    void connectInputMeter (juce::Value level, int channel);
    void connectOutputMeter (juce::Value level, int channel);

    KvPluginMenuPanel* getMenuPanel() const { return menuPanel.get(); }
    KvColorChangeButton& getColourButton() { return colourButton; }
    const Layout& getLayout() const { return layout; }

private:
    KvCLAF_ColorButton colourButtonLookAndFeel;
    std::unique_ptr<KvVorel3_FilterPanelMain> filterPanel;
    std::unique_ptr<KvVorel3_InputPanel> inputPanel;
    std::unique_ptr<KvVorel3_OutputPanel> outputPanel;
    std::unique_ptr<KvVorel3_RandomizerPanel> randomizerPanel;
    std::unique_ptr<KvPluginMenuPanel> menuPanel;
    KvColorChangeButton colourButton;
    juce::Value colourValue;
    std::unique_ptr<juce::Drawable> infoIcon;
    Layout layout;
    juce::Path separatorPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvVorel3_GuiMain)
};
