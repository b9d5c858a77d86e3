// Feeds clipboard texts to setStateFromText: arbitrary text, and edited state
// documents, whole or cut short.
#include "FuzzProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = kvfuzz::processor();
    kvfuzz::resetBeforeInput (p, size > 0 ? data[0] / 3 : 0);

    if (size == 0)
    {
        p.setStateFromText ({});
        kvfuzz::checkAfterInput (p);
        return 0;
    }

    const auto mode = data[0] % 3;
    kvfuzz::ByteReader in { data + 1, size - 1 };

    if (mode == 0)
    {
        // The clipboard hands over whatever bytes another program put there.
        p.setStateFromText (juce::String::fromUTF8 (reinterpret_cast<const char*> (in.data), (int) in.size));
    }
    else
    {
        const auto cut = (int) (in.next() << 8 | in.next());
        const auto text = kvfuzz::documentFromBytes (p, in)->toString();
        const auto pasted = mode == 2 ? text.substring (0, cut) : text;
        const auto before = p.createStateXml();

        p.setStateFromText (pasted);

        if (pasted.trimEnd() != text.trimEnd())
            kvfuzz::checkUnchanged (p, *before, "a truncated text");
    }

    kvfuzz::checkAfterInput (p);
    return 0;
}
