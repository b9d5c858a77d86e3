// The processor's editor is made here, where the plug-in is put together,
// so that the processor in core/ never depends on the GUI.

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/editor/Kvvorel3_freeAudioProcessorEditor.h"

juce::AudioProcessorEditor* Kvvorel3_freeAudioProcessor::createEditor()
{
    return new Kvvorel3_freeAudioProcessorEditor (*this);
}
