#include "engine/KvVorel3_MainEngine.h"

KvVorel3_MainEngine::KvVorel3_MainEngine()
{
    initialise();
    startTimer (45);
}

KvVorel3_MainEngine::~KvVorel3_MainEngine() { stopTimer(); }

void KvVorel3_MainEngine::initialise()
{
    processSpec = { 1000.0, 10, 2 };
}

void KvVorel3_MainEngine::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (spec.sampleRate == processSpec.sampleRate && spec.numChannels == processSpec.numChannels
        && spec.maximumBlockSize <= processSpec.maximumBlockSize)
        return;

    processSpec.sampleRate = spec.sampleRate;
    processSpec.numChannels = spec.numChannels;
    processSpec.maximumBlockSize = juce::jmax (processSpec.maximumBlockSize, spec.maximumBlockSize);
    reset();
    prepared = true;
}

void KvVorel3_MainEngine::process (const juce::dsp::ProcessContextReplacing<float>&)
{
}

void KvVorel3_MainEngine::parameterChanged (const juce::String&, float)
{
}

void KvVorel3_MainEngine::reset()
{
}

void KvVorel3_MainEngine::timerCallback()
{
}
