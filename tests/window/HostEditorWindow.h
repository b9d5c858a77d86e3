#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A top-level window holding a plug-in's editor, as a DAW shows it: the
    host's editor wrapper is the window's content and the window follows the
    size the plug-in asks for. Deleting the window closes the editor. */
class HostEditorWindow : public juce::DocumentWindow
{
public:
    HostEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft);
    ~HostEditorWindow() override;

    juce::AudioProcessorEditor* getEditor() const;

    /** The X window that holds the editor (the window manager frames it). */
    unsigned long getNativeWindow() const;

    /** The editor's area on screen. */
    juce::Rectangle<int> getEditorScreenBounds() const;

    void closeButtonPressed() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostEditorWindow)
};
