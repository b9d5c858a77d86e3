#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/editor/ButtonActionMap.h"
#include "gui/editor/KvEditorDialogs.h"
#include "gui/editor/KvMainMenuHandler.h"
#include "gui/editor/KvPresetFileActions.h"
#include "gui/editor/KvVorel3_GuiMain.h"
#include "gui/toolkit/KvCLAF_TooltipLabel.h"
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"
#include "gui/toolkit/TooltipComponent.h"

/** The plug-in's editor window: the main GUI with a tooltip bar and a resize
    corner, the main look as the process-wide default while it is open, the
    remembered window size, OpenGL switching, and the command layer behind the
    top bar, the randomizer buttons and the main menu.
*/
class Kvvorel3_freeAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public KvMainMenuHandler,
                                          public juce::Slider::Listener,
                                          public juce::Button::Listener,
                                          public juce::Value::Listener,
                                          public juce::ComboBox::Listener,
                                          public juce::AsyncUpdater,
                                          public juce::MultiTimer
{
public:
    struct WindowLayout
    {
        juce::Rectangle<int> guiMain, tooltipBar, tooltipIconSquare;
    };

    explicit Kvvorel3_freeAudioProcessorEditor (Kvvorel3_freeAudioProcessor&);
    ~Kvvorel3_freeAudioProcessorEditor() override;

    /** The rectangles of the main GUI, the tooltip bar and the square left of
        it, for an editor of the given size. */
    static WindowLayout layoutFor (int width, int height);

    /** Side of the resize corner for an editor of the given width. */
    static int resizerSideFor (int width);

    void paint (juce::Graphics&) override;
    void resized() override;
    void updateLayout();
    void timerCallback (int timerID) override;

    void buttonClicked (juce::Button*) override;
    void handleMenuCommand (int commandId);

    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void valueChanged (juce::Value&) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void handleAsyncUpdate() override {}

    void enableOpenGL();
    void setRenderingEngine (int index);
    juce::StringArray getRenderingEngines() const;
    void resetWindowSize();

    void savePreset (bool saveAs);
    void loadPreset (int presetId);

    /** Replaces the dialogs, folder opener and URL opener, so that a test can
        answer them. */
    void setDialogs (std::unique_ptr<KvEditorDialogs> newDialogs);

    /** The system clipboard, replaceable because a display-less test run has none. */
    std::function<void (const juce::String&)> copyTextToClipboard { [] (const juce::String& t) { juce::SystemClipboard::copyTextToClipboard (t); } };
    std::function<juce::String()> getTextFromClipboard { [] { return juce::SystemClipboard::getTextFromClipboard(); } };

    KvVorel3_GuiMain* getGuiMain() const { return guiMain.get(); }
    TooltipComponent& getTooltipBar() { return tooltipBar; }
    juce::ResizableCornerComponent* getResizer() const { return resizer.get(); }
    juce::ComponentBoundsConstrainer& getConstrainer() { return constrainer; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }

private:
    void stepPresetBy (bool forward);

    KvCLAF_Vorel3_Main mainLookAndFeel;
    KvCLAF_TooltipLabel tooltipLookAndFeel;
    std::unique_ptr<KvVorel3_GuiMain> guiMain;
    juce::Rectangle<int> guiMainBounds, tooltipBarBounds, tooltipIconSquare;
    TooltipComponent tooltipBar;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    juce::ComponentBoundsConstrainer constrainer;
    const int baseWidth = 1198;
    const int baseHeight = 430;
    const float aspectRatio = 1198.0f / 430.0f;
    ButtonActionMap buttonActionMap;
    juce::OpenGLContext openGLContext;
    Kvvorel3_freeAudioProcessor& processor;
    std::unique_ptr<KvEditorDialogs> dialogs;
    bool installedFolderChooser = false;
    std::unique_ptr<KvPresetFileActions> presetFileActions;
    bool menuShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kvvorel3_freeAudioProcessorEditor)
};
