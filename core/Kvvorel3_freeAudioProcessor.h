#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "core/KvParamBase.h"
#include "core/ParameterIdLookup.h"
#include "core/PluginSettingState.h"
#include "engine/KvVorel3_MainEngine.h"

/** The processor the host wrapper creates for every instance: identity, buses,
    parameters and undo grouping, state, and the hand-off of every block and
    every parameter change to the audio engine.
*/
class Kvvorel3_freeAudioProcessor : public juce::AudioProcessor,
                                    public KvParamBase,
                                    public PluginSettingState,
                                    public juce::MultiTimer
{
public:
    Kvvorel3_freeAudioProcessor();
    ~Kvvorel3_freeAudioProcessor() override;

    const juce::String getName() const override { return "KV-Vorel3_free"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 1.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    // Defined beside the plug-in targets in plugin/, so that core/ never depends on the GUI.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // VST3 hosts reject a program without a name, and JUCE's VST3 wrapper
    // publishes our single program, so it gets a short one.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Sets the 55 attributes of the state document on `element`, in order:
        pluginVersion, presetName, lastPresetFolder, then every parameter's
        normalised value in index order. */
    void writeStateAttributes (juce::XmlElement& element);

    /** A new state document: the element that host chunks, clipboard text
        and preset files all carry. */
    std::unique_ptr<juce::XmlElement> createStateXml();

    /** Reads a state document back; null, or an element with another tag,
        changes nothing. Honours the section locks except on the first read. */
    void restoreStateFromXml (const juce::XmlElement* element);

    /** The state document as an XML text with header, for the clipboard. */
    void getStateAsText (juce::String& text);

    /** Restores from clipboard text; text that is not an XML document changes nothing. */
    void setStateFromText (const juce::String& text);

    /** The fixed-point text with 20 decimals that the state document uses for numbers. */
    static juce::String formatStateNumber (float value);

    /** Reads a number of the state document, strictly and within bounds: the
        number at the start of the text, or 0 when there is none or it is out
        of range or not finite. */
    static double readStateNumber (const juce::String& text);

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    juce::Value getOutputLevelValue (int channel);
    juce::Value getInputLevelValue (int channel);

    /** True for the hosts whose transport start must be confirmed by the engine. */
    static bool hostNeedsTransportConfirmation (juce::PluginHostType::HostType type);

    std::unique_ptr<KvVorel3_MainEngine> engine;
    juce::Value fallbackLevel;

private:
    enum TimerIds
    {
        undoTransactionTimer = 0,
        deferredChangeTimer = 1,
        presetModifiedTimer = 2,
        clearUndoHistoryTimer = 3
    };

    void beginQuietChanges() override { ++loadingState; }
    void endQuietChanges() override { --loadingState; }

    /** Message thread: takes over what other threads left for it (parameter
        values for the tree, the preset name, a new latency for the host). */
    void takeOverFromOtherThreads();

    /** Audio thread: notes whether the thread that renders is the message thread. */
    void noteRenderingThread();
    /** MessageManager::existsAndIsCurrentThread(), without asking the message
        manager (which locks a mutex it shares with the message thread) on the
        thread that renders: a host automating every parameter there would ask
        once per parameter per block. */
    bool isMessageThread() const;

    /** Starts timers 0 and 2 counting from the latest change seen so far. */
    void noteChange (juce::uint32 changeTime);
    /** Hands a change stamped off the message thread to the timers; false if there was none. */
    bool takeDeferredChange();

    // What each parameter is to parameterChanged, resolved once from its ID
    // when the parameters are made: host automation calls it per parameter
    // per block, on the audio thread.
    enum class OwnParameter
    {
        none,
        randomRangeFilter,
        randomRangeAmp,
        inputLock,
        outputLock
    };

    struct ParameterRoute
    {
        EngineParameter engineParameter = EngineParameter::none;
        OwnParameter own = OwnParameter::none;
    };

    void buildParameterRoutes();

    ParameterIdLookup parameterLookup;
    std::array<ParameterRoute, ParameterTable::numParameters> parameterRoutes;

    // Parameter changes made off the message thread (host automation) must not
    // touch the timers, which lock; they leave a time stamp for the message thread.
    std::atomic<juce::uint32> deferredChangeTime { 0 };
    std::atomic<bool> deferredChangePending { false };
    // Set by the first deferred change after a block or a poll.
    std::atomic<bool> deferredChangeStamped { false };

    // The engine's latency as of the latest block, and what the host was last told.
    std::atomic<int> latencySeenByAudio { 0 };
    std::atomic<int> latencyToldToHost { 0 };

    // The thread of the latest block when it is not the message thread, else
    // null, with the message manager it was checked against.
    std::atomic<juce::Thread::ThreadID> renderingThreadOffMessageThread { nullptr };
    std::atomic<const juce::MessageManager*> renderingThreadManager { nullptr };
    // The message thread as our own code last ran on it (construction, timers):
    // the audio thread compares itself with this instead of asking the
    // message manager, which locks a mutex it shares with the message thread.
    std::atomic<juce::Thread::ThreadID> messageThreadSeen { nullptr };
    // Audio thread only.
    juce::Thread::ThreadID threadLastRendering = nullptr;
    const juce::MessageManager* managerLastRendering = nullptr;
    juce::Thread::ThreadID messageThreadLastRendering = nullptr;

    // Message thread only.
    juce::uint32 lastChangeTime = 0;
    bool anyChangeSeen = false;
    // No countdown runs (none started yet, or the last one has ended).
    bool countdownsIdle = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Kvvorel3_freeAudioProcessor)
};
