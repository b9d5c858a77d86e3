#include "core/Kvvorel3_freeAudioProcessor.h"

#include "core/UntrustedXml.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// How often changes stamped off the message thread are looked for. It only has
// to come round within the 60 ms undo gap: the countdowns start from each
// change's own time, and timers 0 and 2 look for one before they act.
constexpr int deferredChangePollMs = 30;

// What copyXmlToBinary puts before the text.
constexpr juce::uint32 xmlChunkMagic = 0x21324356;
} // namespace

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
    buildParameterRoutes();
    KvParamBase::parameterTree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, &undoManager);
    createParameters();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        rangeEnds[i] = parameterTable->getRangeEnd (i);

    initialised = true;

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThreadSeen.store (juce::Thread::getCurrentThreadId(), std::memory_order_release);

    startTimer (deferredChangeTimer, deferredChangePollMs);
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

    // The host reads the latency right after prepare, so it is set here directly.
    const auto latency = engine->getLatencySamples();
    latencySeenByAudio = latency;
    latencyToldToHost = latency;

    if (latency != getLatencySamples())
        setLatencySamples (latency);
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

    noteRenderingThread();

    if (buffer.getNumSamples() == 0)
        return;

    juce::dsp::AudioBlock<float> block (buffer);
    engine->process (juce::dsp::ProcessContextReplacing<float> (block));

    // Telling the host posts a message, which allocates and locks: the message
    // thread does it on its next poll.
    latencySeenByAudio.store (engine->getLatencySamples(), std::memory_order_relaxed);
    deferredChangeStamped.store (false, std::memory_order_relaxed);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clip (buffer.getWritePointer (ch), buffer.getReadPointer (ch), -5.0f, 5.0f, buffer.getNumSamples());
}

bool Kvvorel3_freeAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

juce::String Kvvorel3_freeAudioProcessor::formatStateNumber (float value)
{
    return juce::String ((double) value, 20);
}

double Kvvorel3_freeAudioProcessor::readStateNumber (const juce::String& text)
{
    // State text comes from outside. JUCE's own reader overflows an int on a
    // long run of exponent digits, so numbers are read here: the longest
    // number at the start (after blanks and an optional '+'), as JUCE reads
    // it; no number, out of range, NaN or infinity all read as 0.
    const auto utf8 = text.trimStart();
    const auto* begin = utf8.toRawUTF8();
    const auto* end = begin + std::strlen (begin);

    if (begin != end && *begin == '+')
        ++begin;

    double value = 0.0;
    const auto [next, error] = std::from_chars (begin, end, value, std::chars_format::general);
    juce::ignoreUnused (next);

    return error == std::errc() && std::isfinite (value) ? value : 0.0;
}

void Kvvorel3_freeAudioProcessor::writeStateAttributes (juce::XmlElement& element)
{
    // The version goes through a float on purpose: "1.0.1" reads as 1.0.
    element.setAttribute ("pluginVersion", formatStateNumber (juce::String (JucePlugin_VersionString).getFloatValue()));
    element.setAttribute ("presetName", getPresetName());
    element.setAttribute ("lastPresetFolder", getCurrentPresetPath());

    for (int i = 0; i < ParameterTable::numParameters; ++i)
        element.setAttribute (parameterIds[i], formatStateNumber (getParameterNormalised (i)));
}

std::unique_ptr<juce::XmlElement> Kvvorel3_freeAudioProcessor::createStateXml()
{
    auto element = std::make_unique<juce::XmlElement> (stateTag);
    writeStateAttributes (*element);
    return element;
}

void Kvvorel3_freeAudioProcessor::restoreStateFromXml (const juce::XmlElement* element)
{
    // The tag is compared without case, like hasTagName does, but without its
    // debug assertion on a case mismatch: a lower-case tag is a valid document.
    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (stateTag))
        return;

    const juce::ScopedLock lock (restoreLock);
    ++loadingState;

    setPresetName (element->getStringAttribute ("presetName"));
    juce::ignoreUnused (readStateNumber (element->getStringAttribute ("pluginVersion")));
    setCurrentPresetPath (element->getStringAttribute ("lastPresetFolder"));

    // The locks are taken once: the document may switch them while it loads.
    const bool honourLocks = ! firstStateRead.load();
    const bool skipInput = honourLocks && inputLocked.load();
    const bool skipOutput = honourLocks && outputLocked.load();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        if (skipInput && (i == 44 || i == 45))
            continue;

        if (skipOutput && i >= 46 && i <= 49)
            continue;

        // Never non-finite, so no parameter can ever hold such a value.
        setParameterNormalised (i, (float) readStateNumber (element->getStringAttribute (parameterIds[i])));
    }

    firstStateRead = false;
    --loadingState;
}

void Kvvorel3_freeAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createStateXml(), destData);
}

void Kvvorel3_freeAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The chunk is the text with the header copyXmlToBinary writes: a magic
    // number and the text's length. A chunk whose text is shorter than its
    // header says (cut off, or ending early in zero bytes) is refused whole,
    // and so is any text the reader refuses: nothing changes.
    if (data == nullptr || sizeInBytes < 8 || juce::ByteOrder::littleEndianInt (data) != xmlChunkMagic)
        return;

    const auto textLength = (juce::uint64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if ((juce::uint64) sizeInBytes < 8 + textLength)
        return;

    const auto xml = UntrustedXml::parse (static_cast<const char*> (data) + 8, (size_t) textLength);
    restoreStateFromXml (xml.get());
}

void Kvvorel3_freeAudioProcessor::getStateAsText (juce::String& text)
{
    // No DTD, indented, with the XML header and UTF-8 encoding.
    text = createStateXml()->toString();
}

void Kvvorel3_freeAudioProcessor::setStateFromText (const juce::String& text)
{
    const auto xml = UntrustedXml::parse (text);
    restoreStateFromXml (xml.get());
}

void Kvvorel3_freeAudioProcessor::buildParameterRoutes()
{
    // The table's ID strings are the ones the parameters are made from, so the
    // tree's notifications carry the very same text.
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& id = parameterTable->ids[i];
        parameterLookup.add (id, i);

        auto& route = parameterRoutes[(size_t) i];
        route.engineParameter = engineParameters::find (id);
        route.own = id == "rndrg_f"    ? OwnParameter::randomRangeFilter
                    : id == "rndrg_a"  ? OwnParameter::randomRangeAmp
                    : id == "in_lock"  ? OwnParameter::inputLock
                    : id == "out_lock" ? OwnParameter::outputLock
                                       : OwnParameter::none;
    }
}

void Kvvorel3_freeAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto index = parameterLookup.indexOf (parameterID);
    const auto route = index >= 0 ? parameterRoutes[(size_t) index] : ParameterRoute {};

    engine->setEngineParameter (route.engineParameter, newValue);

    if (! initialised)
        return;

    switch (route.own)
    {
        case OwnParameter::randomRangeFilter: randomRangeFilterSquared = newValue * newValue; break;
        case OwnParameter::randomRangeAmp:    randomRangeAmpSquared = newValue * newValue; break;
        case OwnParameter::inputLock:         inputLocked = newValue > 0.0f; break;
        case OwnParameter::outputLock:        outputLocked = newValue > 0.0f; break;
        case OwnParameter::none:              break;
    }

    if (loadingState.load())
        return;

    if (isMessageThread())
    {
        // Restarting the timers at the same millisecond again moves nothing,
        // and a burst of changes (a host automating from this thread, a
        // preset) would pay for two timer restarts per parameter.
        const auto now = juce::Time::getMillisecondCounter();

        if (countdownsIdle || now != lastChangeTime)
            noteChange (now);
    }
    else
    {
        // One stamp per block (or per poll, when no audio runs) is close
        // enough for the countdowns, and a host automating every parameter
        // would otherwise read the clock once per parameter per block.
        if (! deferredChangeStamped.load (std::memory_order_relaxed))
        {
            deferredChangeStamped.store (true, std::memory_order_relaxed);
            deferredChangeTime.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
        }

        // The stamp first: the flag's release hands it over with it.
        deferredChangePending.store (true, std::memory_order_release);
    }
}

void Kvvorel3_freeAudioProcessor::noteRenderingThread()
{
    const auto self = juce::Thread::getCurrentThreadId();
    const auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    const auto messageThread = messageThreadSeen.load (std::memory_order_acquire);

    if (self == threadLastRendering && manager == managerLastRendering && messageThread == messageThreadLastRendering)
        return;

    threadLastRendering = self;
    managerLastRendering = manager;
    messageThreadLastRendering = messageThread;
    // Our own record of the message thread, not the message manager's
    // (which locks). Should the message thread have moved since our code
    // last ran there, it has not moved to this thread: a thread that renders
    // never becomes the message thread.
    const bool off = manager != nullptr && self != messageThread;

    renderingThreadOffMessageThread.store (nullptr, std::memory_order_relaxed);
    renderingThreadManager.store (manager, std::memory_order_relaxed);
    renderingThreadOffMessageThread.store (off ? self : nullptr, std::memory_order_release);
}

bool Kvvorel3_freeAudioProcessor::isMessageThread() const
{
    // Only "not the message thread" is taken on trust: an audio thread never
    // becomes the message thread, but the message thread may render (offline,
    // in tests).
    const auto* renderer = renderingThreadOffMessageThread.load (std::memory_order_acquire);

    if (renderer != nullptr && renderer == juce::Thread::getCurrentThreadId()
        && renderingThreadManager.load (std::memory_order_relaxed) == juce::MessageManager::getInstanceWithoutCreating())
        return false;

    return juce::MessageManager::existsAndIsCurrentThread();
}

void Kvvorel3_freeAudioProcessor::noteChange (juce::uint32 changeTime)
{
    // A stamp older than the latest change must not cut the running countdowns
    // short. Ages, not stamps, are compared: the counter wraps.
    const auto now = juce::Time::getMillisecondCounter();

    if (! anyChangeSeen || now - changeTime < now - lastChangeTime)
        lastChangeTime = changeTime;

    anyChangeSeen = true;
    countdownsIdle = false;
    const auto elapsedMs = (int) juce::jmin (now - lastChangeTime, (juce::uint32) 300);
    startTimer (presetModifiedTimer, juce::jmax (1, 300 - elapsedMs));
    startTimer (undoTransactionTimer, juce::jmax (1, 60 - elapsedMs));
}

void Kvvorel3_freeAudioProcessor::takeOverFromOtherThreads()
{
    syncParametersSetElsewhere();
    handOverPresetName();

    const auto latency = latencySeenByAudio.load();

    if (latency != latencyToldToHost.exchange (latency))
        setLatencySamples (latency);
}

bool Kvvorel3_freeAudioProcessor::takeDeferredChange()
{
    if (! deferredChangePending.exchange (false))
        return false;

    deferredChangeStamped.store (false, std::memory_order_relaxed);

    noteChange (deferredChangeTime.load());
    return true;
}

void Kvvorel3_freeAudioProcessor::timerCallback (int timerID)
{
    messageThreadSeen.store (juce::Thread::getCurrentThreadId(), std::memory_order_release);

    switch (timerID)
    {
        case undoTransactionTimer:
            // A change the poll has not handed over yet still belongs to this burst.
            if (takeDeferredChange())
                break;

            beginNewUndoTransaction();
            stopTimer (undoTransactionTimer);
            break;

        case deferredChangeTimer:
            takeDeferredChange();
            takeOverFromOtherThreads();
            break;

        case presetModifiedTimer:
            if (takeDeferredChange())
                break;

            stopTimer (presetModifiedTimer);
            countdownsIdle = true;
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
