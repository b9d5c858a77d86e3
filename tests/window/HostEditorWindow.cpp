#include "HostEditorWindow.h"

HostEditorWindow::HostEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> topLeft)
    : juce::DocumentWindow (instance.getName(), juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
{
    setUsingNativeTitleBar (true);

    if (auto* editor = instance.createEditorIfNeeded())
        setContentOwned (editor, true);

    setTopLeftPosition (topLeft);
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
