#pragma once

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ibstream.h>

#include <cstring>
#include <functional>

namespace kvtest
{
/** A host's IBStream over `length` bytes, as handed to IComponent::setState.
    It reports its size (as a memory stream does) or not, counts what is read
    from it, and reads `data` or, without data, the letter 'x' throughout.
    `claim`, when set, turns it into a host that lies: it gets the bytes asked
    for and those really given, and returns the count the stream reports. */
class HostStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    using int32 = Steinberg::int32;
    using int64 = Steinberg::int64;
    using tresult = Steinberg::tresult;

    HostStream (const void* dataIn, int64 lengthIn, bool reportsSize)
        : data (static_cast<const char*> (dataIn)), length (lengthIn), sizeable (reportsSize) {}

    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::IBStream::iid)
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            *obj = static_cast<Steinberg::IBStream*> (this);
            return Steinberg::kResultOk;
        }
        if (sizeable && Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::ISizeableStream::iid))
        {
            *obj = static_cast<Steinberg::ISizeableStream*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = (int32) juce::jlimit ((int64) 0, length - position, (int64) juce::jmax (0, numBytes));
        if (data != nullptr)
            std::memcpy (buffer, data + position, (size_t) n);
        else
            std::memset (buffer, 'x', (size_t) n);
        position += n;
        bytesRead += n;
        if (numBytesRead != nullptr)
            *numBytesRead = claim != nullptr ? claim (numBytes, n) : n;
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API write (void*, int32, int32*) override { return Steinberg::kResultFalse; }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        position = juce::jlimit ((int64) 0, length, mode == kIBSeekSet ? pos : mode == kIBSeekCur ? position + pos : length + pos);
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return Steinberg::kResultTrue;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = length;
        return Steinberg::kResultTrue;
    }
    tresult PLUGIN_API setStreamSize (int64) override { return Steinberg::kResultFalse; }

    std::function<int32 (int32 asked, int32 given)> claim;
    int64 bytesRead = 0;

private:
    const char* data;
    int64 length, position = 0;
    bool sizeable;
};
} // namespace kvtest
