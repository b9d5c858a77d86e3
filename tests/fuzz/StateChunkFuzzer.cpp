// Feeds host state chunks to setStateInformation: raw bytes, arbitrary text
// in the chunk layout, and edited state documents, whole or cut short.
#include "FuzzProcessor.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = kvfuzz::processor();
    kvfuzz::resetBeforeInput (p, size > 0 ? data[0] / 4 : 0);

    if (size == 0)
    {
        p.setStateInformation (data, 0);
        kvfuzz::checkAfterInput (p);
        return 0;
    }

    const auto mode = data[0] % 4;
    kvfuzz::ByteReader in { data + 1, size - 1 };

    switch (mode)
    {
        case 0: // raw bytes
            p.setStateInformation (in.data, (int) in.size);
            break;

        case 1: // any text, wrapped the way copyXmlToBinary does
        {
            juce::MemoryOutputStream out;
            out.writeInt (0x21324356);
            out.writeInt ((int) in.size);
            out.write (in.data, in.size);
            out.writeByte (0);
            p.setStateInformation (out.getData(), (int) out.getDataSize());
            break;
        }

        case 2: // an edited document
        case 3: // an edited document, cut short
        {
            const auto cut = (size_t) in.next() << 8 | in.next();
            const auto element = kvfuzz::documentFromBytes (p, in);
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (*element, chunk);

            const auto length = mode == 3 ? juce::jmin (chunk.getSize(), cut) : chunk.getSize();
            const auto before = p.createStateXml();
            p.setStateInformation (chunk.getData(), (int) length);

            // Only the closing zero byte may go; any shorter chunk is refused whole.
            if (length + 1 < chunk.getSize())
                kvfuzz::checkUnchanged (p, *before, "a truncated chunk");
            break;
        }

        default:
            break;
    }

    kvfuzz::checkAfterInput (p);
    return 0;
}
