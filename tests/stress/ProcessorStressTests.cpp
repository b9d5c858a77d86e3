/*
 * Drives the processor linked straight into the test, with no plug-in host in between, through
 * runStress. Here the counting wraps processBlock inside the process hook itself. Besides
 * automation, state round trips and editor toggling, the message thread also runs a random editing
 * action every 50 ms: a text copy and paste of the state, a randomize or reset, an undo or a redo.
 * Teardown tells the processor before its editor is destroyed.
 */
#include "StressSession.h"

#include "core/Kvvorel3_freeAudioProcessor.h"

// The processor linked directly, driven by every thread a busy host uses at once.
TEST (ProcessorStress, EveryThreadAtOnceStaysCleanFiniteAndAllocationFree)
{
    Kvvorel3_freeAudioProcessor processor;
    processor.prepareToPlay (48000.0, kvstress::maxBlockSize);

    kvstress::ProcessCounts counts;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::MidiBuffer midi;
    auto& parameters = processor.getParameters();

    kvstress::StressHooks hooks;
    hooks.process = [&] (juce::AudioBuffer<float>& block)
    {
        // Only allocations made during processBlock fall inside this counter's lifetime; filling
        // the block happens outside it.
        kvtest::AllocationCounter counter;
        processor.processBlock (block, midi);
        counts.record (counter);
    };
    hooks.automate = [&] (juce::Random& rng)
    {
        parameters[rng.nextInt (parameters.size())]->setValueNotifyingHost (rng.nextFloat());
    };
    hooks.getState = [&]
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    };
    hooks.setState = [&] (const juce::MemoryBlock& state) { processor.setStateInformation (state.getData(), (int) state.getSize()); };
    hooks.editOnMessageThread = [&] (juce::Random& rng)
    {
        // nextInt (4) yields 0 to 3, so undo and redo each get a quarter of the calls, with
        // `default` taking 3.
        switch (rng.nextInt (4))
        {
            case 0:
            {
                juce::String text;
                processor.getStateAsText (text);
                processor.setStateFromText (text);
                break;
            }
            case 1:
                // The randomize or reset sits between two new transactions, so the undo and redo
                // cases have it as a step to act on.
                processor.beginNewUndoTransaction();
                processor.randomizeOrResetGroup (rng.nextBool(), rng.nextInt (2));
                processor.beginNewUndoTransaction();
                break;
            case 2:
                processor.undo();
                break;
            default:
                processor.redo();
                break;
        }
    };
    hooks.toggleEditor = [&]
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
        else
        {
            editor.reset (processor.createEditorIfNeeded());
        }
    };

    kvstress::runStress (hooks, counts);

    if (editor != nullptr)
        processor.editorBeingDeleted (editor.get());
    editor.reset();
}
