#include "core/Kvvorel3_freeAudioProcessor.h"

Kvvorel3_freeAudioProcessor::Kvvorel3_freeAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    engine = std::make_unique<KvVorel3_MainEngine>();

    if (hostNeedsTransportConfirmation (juce::PluginHostType().type))
        engine->transportNeedsConfirmation = true;

    loadSettings();

    initialised = false;
    parameterTable = std::make_unique<ParameterTable>();
    KvParamBase::parameterTree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager);
    createParameters();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        rangeEnds[i] = parameterTable->getRangeEnd (i);

    initialised = true;

    startTimer (deferredChangeTimer, 10);
    startTimer (clearUndoHistoryTimer, 100);
}

Kvvorel3_freeAudioProcessor::~Kvvorel3_freeAudioProcessor()
{
    for (int id = undoTransactionTimer; id <= clearUndoHistoryTimer; ++id)
        stopTimer (id);

    saveSettings();
    engine.reset();
}

bool Kvvorel3_freeAudioProcessor::hostNeedsTransportConfirmation (juce::PluginHostType::HostType type)
{
    juce::PluginHostType host;
    host.type = type;
    return type == juce::PluginHostType::AppleLogic || host.isCubase();
}

void Kvvorel3_freeAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (! (sampleRate > 0.0 && maximumExpectedSamplesPerBlock > 0))
        return;

    engine->prepare ({ sampleRate, (juce::uint32) maximumExpectedSamplesPerBlock, (juce::uint32) getTotalNumInputChannels() });

    if (engine->getLatencySamples() != getLatencySamples())
        setLatencySamples (engine->getLatencySamples());
}

void Kvvorel3_freeAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    for (auto ch = numInputs; ch < numOutputs; ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    if (! playHeadHandedOver.load())
    {
        playHeadHandedOver = true;
        engine->setPlayHead (getPlayHead());
    }

    if (buffer.getNumSamples() == 0)
        return;

    if (engine->getLatencySamples() != getLatencySamples())
        setLatencySamples (engine->getLatencySamples());

    juce::dsp::AudioBlock<float> block (buffer);
    engine->process (juce::dsp::ProcessContextReplacing<float> (block));

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), buffer.getReadPointer (ch), -5.0f, 5.0f, buffer.getNumSamples());
}

bool Kvvorel3_freeAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessorEditor* Kvvorel3_freeAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void Kvvorel3_freeAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void Kvvorel3_freeAudioProcessor::setStateInformation (const void*, int)
{
}

void Kvvorel3_freeAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    engine->parameterChanged (parameterID, newValue);

    if (! initialised)
        return;

    if (parameterID == "rndrg_f")
        randomRangeFilterSquared = newValue * newValue;
    else if (parameterID == "rndrg_a")
        randomRangeAmpSquared = newValue * newValue;
    else if (parameterID == "in_lock")
        inputLocked = newValue > 0.0f;
    else if (parameterID == "out_lock")
        outputLocked = newValue > 0.0f;

    if (loadingState.load())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        restartChangeTimers (0);
    }
    else
    {
        deferredChangeTime = juce::Time::getMillisecondCounter();
        deferredChangePending = true;
    }
}

void Kvvorel3_freeAudioProcessor::restartChangeTimers (int elapsedMs)
{
    startTimer (presetModifiedTimer, juce::jmax (1, 300 - elapsedMs));
    startTimer (undoTransactionTimer, juce::jmax (1, 60 - elapsedMs));
}

void Kvvorel3_freeAudioProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case undoTransactionTimer:
            beginNewUndoTransaction();
            stopTimer (undoTransactionTimer);
            break;

        case deferredChangeTimer:
            if (deferredChangePending.exchange (false))
                restartChangeTimers ((int) (juce::Time::getMillisecondCounter() - deferredChangeTime.load()));
            break;

        case presetModifiedTimer:
            stopTimer (presetModifiedTimer);
            markPresetModified();
            break;

        case clearUndoHistoryTimer:
            stopTimer (clearUndoHistoryTimer);
            undoManager.clearUndoHistory();
            break;

        default:
            break;
    }
}

juce::Value Kvvorel3_freeAudioProcessor::getOutputLevelValue (int channel)
{
    if (engine == nullptr)
        return juce::Value (fallbackLevel);

    return engine->getOutputLevelValue (channel);
}

juce::Value Kvvorel3_freeAudioProcessor::getInputLevelValue (int channel)
{
    if (engine == nullptr)
        return juce::Value (fallbackLevel);

    return engine->getInputLevelValue (channel);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Kvvorel3_freeAudioProcessor();
}
