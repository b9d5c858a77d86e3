// Feeds host text to every parameter's text-to-value, as a host's "type a
// value" field does over VST3 and VST2. Whatever the text, the value must be
// finite and in range, text without a number must leave the parameter as it
// was, and the state must survive its own chunk afterwards.
#include "FuzzProcessor.h"

#include "core/ParameterText.h"
#include "core/StrictUtf8.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = kvfuzz::processor();
    kvfuzz::resetBeforeInput (p, size > 0 ? data[0] : 0);

    if (size > 0)
        ++data, --size;

    // Strict UTF-8 as it is (a VST2 host's bytes after the wrapper's check);
    // anything else one character per byte (a VST3 host's UTF-16 text).
    juce::String text;

    if (StrictUtf8::isValid (reinterpret_cast<const char*> (data), size))
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    else
        for (size_t i = 0; i < size; ++i)
            text += juce::String::charToString ((juce::juce_wchar) juce::jmax (1, (int) data[i]));

    const bool holdsNumber = ParameterText::readNumber (text).has_value();

    for (auto* parameter : p.getParameters())
    {
        const auto before = parameter->getValue();
        const auto value = parameter->getValueForText (text);

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            kvfuzz::fail (parameter->getName (64) + " reads \"" + text + "\" as " + juce::String (value));

        if (! holdsNumber && value != before)
            kvfuzz::fail (parameter->getName (64) + " changed by \"" + text + "\", which holds no number");

        parameter->setValueNotifyingHost (value);
    }

    kvfuzz::checkAfterInput (p);
    return 0;
}
