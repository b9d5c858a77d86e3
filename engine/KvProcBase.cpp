/*
 * Adds one float parameter, which juce::AudioProcessor then owns; only the raw pointer is kept
 * here.
 */
#include "engine/KvProcBase.h"

KvProcBase::KvProcBase()
{
    auto param = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "test", 1 }, "test",
                                                              juce::NormalisableRange<float> (0.0f, 1.0f), 0.1f);
    testParameter = param.get();
    addParameter (param.release());
}
