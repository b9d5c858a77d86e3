// Feeds host state streams to the VST3 wrapper's IComponent::setState, the
// wrapper's trailer included: raw streams (with and without a size), and our
// document followed by a trailer tree from the input, with its true size or
// a size from the input.
#include "FuzzProcessor.h"
#include "tests/support/HostStream.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

// The wrapper linked into this program.
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace
{
namespace Vst = Steinberg::Vst;
using Steinberg::tresult;

/** No X server: without DISPLAY the wrapper's message thread opens JUCE's
    fallback display ":0", whoever's it is, and Xlib ends the whole process
    when that server goes away. */
bool withoutDisplay()
{
    return setenv ("DISPLAY", ":65535", 1) == 0;
}

/** One component from the wrapper's factory, as a host makes it. */
struct Instance
{
    const juce::File& home = kvfuzz::temporaryHome();
    const bool noDisplay = withoutDisplay();
    Steinberg::IPluginFactory* factory = GetPluginFactory();
    // The SDK's host object counts no references: it is owned here.
    std::unique_ptr<Vst::HostApplication> host = std::make_unique<Vst::HostApplication>();
    Vst::IComponent* component = nullptr;
    juce::MemoryBlock initialState;

    Instance()
    {
        for (Steinberg::int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
        {
            Steinberg::PClassInfo info;
            void* obj = nullptr;

            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0
                && factory->createInstance (info.cid, Vst::IComponent::iid, &obj) == Steinberg::kResultOk)
                component = static_cast<Vst::IComponent*> (obj);
        }

        if (component == nullptr)
            kvfuzz::fail ("no component in the factory");

        component->initialize (host.get());
        initialState = getState();
    }

    ~Instance()
    {
        component->terminate();
        component->release();
        factory->release();
    }

    juce::MemoryBlock getState() const
    {
        auto* stream = new Steinberg::MemoryStream();
        component->getState (stream);
        juce::MemoryBlock result (stream->getData(), (size_t) stream->getSize());
        stream->release();
        return result;
    }

    void setState (const void* data, size_t size, bool reportsSize) const
    {
        kvtest::HostStream stream (data, (Steinberg::int64) size, reportsSize);
        component->setState (&stream);

        // No more than the largest state and one byte to see that it is longer.
        if (stream.bytesRead > (Steinberg::int64) JUCE_VST3_MAX_STATE_BYTES + 1)
            kvfuzz::fail ("the wrapper read " + juce::String (stream.bytesRead) + " bytes of the host's stream");
    }
};

Instance& instance()
{
    static Instance i;
    return i;
}

/** The plug-in's document inside a state the wrapper wrote: magic, length, text, zero. */
juce::MemoryBlock documentOf (const juce::MemoryBlock& state)
{
    if (state.getSize() < 8)
        kvfuzz::fail ("the wrapper wrote no document");

    const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4));
    return { state.getData(), juce::jmin (state.getSize(), 8 + textLength + 1) };
}

/** Every parameter in the state's document is a finite number in [0, 1]. */
void checkParameters (const juce::MemoryBlock& state)
{
    const auto document = documentOf (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());

    if (xml == nullptr)
        kvfuzz::fail ("the wrapper's state holds no readable document");

    int numParameters = 0;

    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const auto name = xml->getAttributeName (i);
        if (name == "pluginVersion" || name == "presetName" || name == "lastPresetFolder")
            continue;

        const auto text = xml->getAttributeValue (i).toStdString();
        char* end = nullptr;
        const auto value = std::strtod (text.c_str(), &end);

        if (end == text.c_str() || *end != 0 || ! std::isfinite (value) || value < 0.0 || value > 1.0)
            kvfuzz::fail (name + " is " + juce::String (text));

        ++numParameters;
    }

    if (numParameters != ParameterTable::numParameters)
        kvfuzz::fail ("the document holds " + juce::String (numParameters) + " parameters");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& plugin = instance();
    plugin.setState (plugin.initialState.getData(), plugin.initialState.getSize(), true);

    const auto mode = size > 0 ? data[0] % 4 : 0;
    kvfuzz::ByteReader in { data + juce::jmin ((size_t) 1, size), size - juce::jmin ((size_t) 1, size) };

    switch (mode)
    {
        case 0: // the whole stream, from a host that reports its size
        case 1: // the same, from one that does not
            plugin.setState (in.data, in.size, mode == 0);
            break;

        case 2: // our document and a trailer tree from the input, truly sized
        case 3: // the same with a size from the input
        {
            juce::uint64 claimed = in.size;

            if (mode == 3)
            {
                claimed = 0;
                for (int i = 0; i < 8; ++i)
                    claimed = claimed << 8 | in.next();
            }

            juce::MemoryOutputStream stream;
            const auto document = documentOf (plugin.initialState);
            stream.write (document.getData(), document.getSize());
            stream.writeInt64 (0);
            stream.write (in.data + in.pos, in.size - in.pos);
            stream.writeInt64 ((juce::int64) claimed);
            stream << "JUCEPrivateData";
            plugin.setState (stream.getData(), stream.getDataSize(), true);
            break;
        }

        default:
            break;
    }

    // Whatever the input left, its parameters are finite and its own state reads back unchanged.
    const auto after = plugin.getState();
    checkParameters (after);
    plugin.setState (after.getData(), after.getSize(), true);

    if (plugin.getState() != after)
        kvfuzz::fail ("the state changed when read back from itself");

    return 0;
}
