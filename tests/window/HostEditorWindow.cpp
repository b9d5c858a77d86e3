#include "HostEditorWindow.h"

HostEditorWindow::HostEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    // Off the desktop until it has its content, size and place: a window on the
    // desktop starts at DocumentWindow's 128x128 minimum, and the window manager
    // applies that size (and each later one) when it gets round to it. The window
    // then reads it back and shrinks the editor to 128x128 for a moment, long
    // after the editor opened at its own size.
    : juce::DocumentWindow (instance.getName(), juce::Colours::darkgrey, juce::DocumentWindow::closeButton, false)
{
    setUsingNativeTitleBar (true);

    if (auto* editor = instance.createEditorIfNeeded())
        setContentOwned (editor, true);

    setTopLeftPosition (topLeft);
    addToDesktop();
    setVisible (true);
}

HostEditorWindow::~HostEditorWindow()
{
    // The editor goes before the window's peer, as in a DAW.
    clearContentComponent();
}

juce::AudioProcessorEditor* HostEditorWindow::getEditor() const
{
    return dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent());
}

unsigned long HostEditorWindow::getNativeWindow() const
{
    if (auto* peer = getPeer())
        return (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    return 0;
}

juce::Rectangle<int> HostEditorWindow::getEditorScreenBounds() const
{
    if (auto* editor = getEditor())
        return editor->getScreenBounds();

    return {};
}
