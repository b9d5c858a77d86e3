#include "core/KvParamBase.h"

#include "core/ParameterText.h"

float randomValueAround (juce::Random& random, float current, float spread, float lo, float hi)
{
    if (spread == 1.0f)
        return random.nextFloat() * (hi - lo) + lo;

    const float sign = random.nextBool() ? 1.0f : -1.0f;
    const float f = random.nextFloat();
    const float r = ((f * (hi - lo)) * spread) * sign + current;

    if (r < lo)
        return lo;

    return juce::jmin (hi, r);
}

void KvParamBase::createParameters()
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& id = parameterTable->ids[i];
        const auto defaultValue = parameterTable->defaults[i];
        const auto range = parameterTable->getRange (i);

        // Text with no number in it (or "nan", "inf", an endless exponent)
        // means the value the parameter already has.
        auto valueFromText = [this, id, range] (const juce::String& text)
        {
            if (const auto value = ParameterText::readValue (text, range.start, range.end))
                return *value;

            const auto* parameter = parameterTree->getParameter (id);
            return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : range.start;
        };

        parameterTree->createAndAddParameter (
            std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
                juce::ParameterID { id, 1 },
                parameterTable->names[i],
                range,
                defaultValue,
                juce::AudioProcessorValueTreeStateParameterAttributes().withValueFromStringFunction (std::move (valueFromText))));

        parameterTree->addParameterListener (id, this);
        parameterIds.set (i, id);
        parameterChanged (id, defaultValue);
    }

    parameterTree->state = juce::ValueTree ("KV-Vorel3");

    // The tree would flush parameter values into itself, and into the undo
    // history, on a timer of its own, whenever that runs: also halfway through
    // the values a restore on another thread sets. The processor's poll flushes
    // instead, once values set elsewhere are in the tree. (A C-style cast is the
    // one way to reach the tree's private Timer base.)
    ((juce::Timer&) *parameterTree).stopTimer();
}

void KvParamBase::setParameterNormalised (int index, float v)
{
    const auto found = rangeEnds.find (index);
    const float end = found != rangeEnds.end() ? found->second : 0.0f;
    const auto value = heldValueFor (index, v * end);

    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        // The tree and its undo manager belong to the message thread. The
        // parameter's own value is atomic, and setting it tells its listeners
        // (the engine among them), so it is in force for the next block.
        auto* parameter = parameterTree->getParameter (parameterIds[index]);
        const auto normalised = parameter->convertTo0to1 (value);
        valuesSetElsewhere[(size_t) index].store (normalised, std::memory_order_relaxed);
        parameter->setValue (normalised);
        parametersSetElsewhere.fetch_or (juce::uint64 { 1 } << index, std::memory_order_release);
        return;
    }

    // A knob or the host writes the parameter itself, and the tree hears of it
    // only on the poll; flushed first, the tree never compares against a
    // stale value and skips a write that would change the parameter.
    const juce::ScopedLock lock (restoreLock);
    syncParametersSetElsewhere();
    parameterTree->getParameterAsValue (parameterIds[index]).setValue ((double) value);
}

void KvParamBase::syncParametersSetElsewhere()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // A restore on another thread finishes before its values are taken over.
    const juce::ScopedLock lock (restoreLock);
    const auto pending = parametersSetElsewhere.exchange (0, std::memory_order_acquire);

    if (pending != 0)
    {
        // The values set elsewhere go into the tree outside the undo history
        // before the flush below. A knob turned since then has moved the
        // parameter on: the flush finds the tree behind it and records that
        // turn as an edit of its own. The tree's own listener would set the
        // parameter back to the tree's value, so it is left out (reached
        // through its private base, like the timer in createParameters). The
        // editor and the host hear of the parameters' values here.
        auto* treeListener = (juce::ValueTree::Listener*) parameterTree.get();
        beginQuietChanges();

        for (int i = 0; i < ParameterTable::numParameters; ++i)
        {
            if ((pending & (juce::uint64 { 1 } << i)) == 0)
                continue;

            auto* parameter = parameterTree->getParameter (parameterIds[i]);
            const auto setElsewhere = valuesSetElsewhere[(size_t) i].load (std::memory_order_relaxed);
            parameterTree->state.getChildWithProperty ("id", parameterIds[i])
                .setPropertyExcludingListener (treeListener, "value", parameter->convertFrom0to1 (setElsewhere), nullptr);
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
        }

        endQuietChanges();
    }

    // Knob turns and host automation, into the transaction that is open.
    parameterTree->copyState();
}

float KvParamBase::heldValueFor (int index, float value) const
{
    // The tree must hold what the parameter will hold: an off-grid value is
    // snapped by the parameter and written back by the tree at its next
    // flush, as an undo step of its own once the transaction has closed.
    // Stable after one or two rounds through the parameter's own conversion.
    const auto* parameter = parameterTree->getParameter (parameterIds[index]);

    if (parameter == nullptr)
        return value;

    for (int round = 0; round < 4; ++round)
    {
        const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));

        if (held == value)
            break;

        value = held;
    }

    return value;
}

float KvParamBase::getParameterNormalised (int index) const
{
    return parameterTree->getParameter (parameterIds[index])->getValue();
}

float KvParamBase::getParameterDefault (int index) const
{
    return parameterTree->getParameter (parameterIds[index])->getDefaultValue();
}

void KvParamBase::beginNewUndoTransaction()
{
    // Host automation reaches the tree (and the undo manager) only when the
    // processor's poll flushes it; flushed now,
    // it joins the burst it belongs to rather than the next one.
    if (parameterTree != nullptr)
        syncParametersSetElsewhere();

    undoManager.beginNewTransaction();
}

void KvParamBase::undo()
{
    syncParametersSetElsewhere();

    if (undoManager.canUndo())
        undoManager.undo();
}

void KvParamBase::redo()
{
    syncParametersSetElsewhere();

    if (undoManager.canRedo())
        undoManager.redo();
}

void KvParamBase::initialiseAllParameters()
{
    const bool inLock = inputLocked.load();
    const bool outLock = outputLocked.load();

    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        if (inLock && (i == 44 || i == 45))
            continue;

        if (outLock && i >= 46 && i <= 49)
            continue;

        setParameterNormalised (i, getParameterDefault (i));
    }
}

void KvParamBase::randomizeOrResetFilter (bool reset)
{
    const int k = juce::jlimit (0, 1, (int) (getParameterNormalised (0) * 1.99f));

    if (k == 0)
        randomizeOrResetSvf (reset);
    else
        randomizeOrResetReso (reset);
}

void KvParamBase::randomizeOrResetSvf (bool reset)
{
    static constexpr GroupEntry entries[] = {
        { 2, false, 1.0f }, { 3, false, 0.5f },  { 5, false, 1.0f },  { 7, false, 0.97f },
        { 8, false, 1.0f }, { 10, true, 1.0f },  { 11, false, 1.0f }, { 12, false, 1.0f },
        { 13, true, 1.0f }, { 14, false, 1.0f }, { 15, false, 1.0f },
    };

    randomizeOrResetEntries (entries, std::size (entries), reset, randomRangeFilterSquared.load());
}

void KvParamBase::randomizeOrResetReso (bool reset)
{
    static constexpr GroupEntry entries[] = {
        { 16, true, 1.0f },  { 17, false, 1.0f }, { 18, false, 1.0f }, { 19, false, 1.0f },
        { 21, false, 0.97f }, { 22, false, 1.0f }, { 23, false, 1.0f }, { 24, false, 1.0f },
        { 27, true, 1.0f },  { 28, false, 1.0f }, { 29, false, 1.0f }, { 31, false, 1.0f },
        { 32, false, 1.0f }, { 33, false, 1.0f }, { 34, false, 1.0f }, { 26, false, 0.55f },
    };

    randomizeOrResetEntries (entries, std::size (entries), reset, randomRangeFilterSquared.load());
}

void KvParamBase::randomizeOrResetAmp (bool reset)
{
    static constexpr GroupEntry entries[] = { { 35, false, 1.0f }, { 36, false, 1.0f } };

    randomizeOrResetEntries (entries, std::size (entries), reset, randomRangeAmpSquared.load());
}

void KvParamBase::randomizeOrResetGroup (bool reset, int group)
{
    if (group == 0)
        randomizeOrResetFilter (reset);
    else if (group == 1)
        randomizeOrResetAmp (reset);
}

void KvParamBase::randomizeOrResetParameter (int index, bool reset, float lo, float hi, float spread)
{
    if (reset)
    {
        setParameterNormalised (index, getParameterDefault (index));
        return;
    }

    const float current = getParameterNormalised (index);
    setParameterNormalised (index, randomValueAround (randomizer, current, spread, lo, hi));
}

void KvParamBase::randomizeOrResetEntries (const GroupEntry* entries, size_t numEntries, bool reset, float spread)
{
    for (size_t i = 0; i < numEntries; ++i)
    {
        const auto& e = entries[i];
        randomizeOrResetParameter (e.index, reset, 0.0f, e.hi, e.uniform ? 1.0f : spread);
    }
}
