// Drives the built VST2 module as a host does: loads it, then feeds each input
// to its dispatcher as host chunks (effSetChunk), parameter texts
// (effString2Parameter), program names and raw setParameter values. After
// every input each parameter must be a finite number inside [0, 1].
#include "support/RawVst2Plugin.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
[[noreturn]] void fail (const std::string& message)
{
    std::fprintf (stderr, "kvfuzz: %s\n", message.c_str());
    std::abort();
}

// A home of its own: the plug-in reads and writes its settings file there.
// Set before the module loads, so its first instance sees it.
bool makeFuzzHome()
{
    const auto* tmp = std::getenv ("TMPDIR");
    auto home = std::string (tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/kvfuzz-XXXXXX";

    if (mkdtemp (home.data()) == nullptr)
        fail ("no temporary home folder");

    setenv ("HOME", home.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    // No X server: without DISPLAY JUCE falls back to ":0", whoever's it
    // is, and Xlib ends the whole process when that server goes away.
    setenv ("DISPLAY", ":65535", 1);
    return true;
}

struct Plugin
{
    const bool homeMade = makeFuzzHome();
    // Closed as a host closes it (effClose, then dlclose) while the process
    // is whole: left open, the wrapper's own message thread keeps calling the
    // plug-in's timers while exit() tears down JUCE's statics under them.
    // This object is finished after the module's statics were made, so it
    // goes before they do.
    kvhost::RawVst2Plugin raw { KV_FUZZ_VST2_PATH };
    AEffect* const effect = raw.effect;
    std::vector<char> initialChunk;
    std::vector<float> initialValues;

    Plugin()
    {
        if (! raw.isOpen())
            fail ("cannot open " KV_FUZZ_VST2_PATH ": " + raw.loadError);

        dispatch (effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch (effSetBlockSize, 0, 512, nullptr);

        void* data = nullptr;
        const auto size = dispatch (effGetChunk, 0, 0, &data);

        if (size <= 0 || data == nullptr)
            fail ("no chunk from the plug-in");

        initialChunk.assign (static_cast<char*> (data), static_cast<char*> (data) + size);

        for (int i = 0; i < effect->numParams; ++i)
            initialValues.push_back (effect->getParameter (effect, i));
    }

    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    t_fstPtrInt dispatch (int opcode, int index, t_fstPtrInt value, void* ptr, float opt = 0.0f)
    {
        return raw.dispatch (opcode, index, value, ptr, opt);
    }

    // The state the plug-in had when loaded, so that a finding reproduces alone.
    void reset()
    {
        auto chunk = initialChunk;
        dispatch (effSetChunk, 0, (t_fstPtrInt) chunk.size(), chunk.data());

        for (int i = 0; i < effect->numParams; ++i)
            effect->setParameter (effect, i, initialValues[(size_t) i]);
    }

    void checkParameters()
    {
        for (int i = 0; i < effect->numParams; ++i)
        {
            const auto v = effect->getParameter (effect, i);

            if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
                fail ("parameter " + std::to_string (i) + " is " + std::to_string (v));
        }
    }
};

Plugin& plugin()
{
    static Plugin p;
    return p;
}

// Host text: the bytes as given, with the terminating zero a host adds.
std::vector<char> hostText (const uint8_t* data, size_t size)
{
    std::vector<char> text (data, data + size);
    text.push_back (0);
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    plugin();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = plugin();
    p.reset();

    if (size == 0)
        return 0;

    const auto mode = data[0] % 4;
    ++data, --size;

    if (mode == 0)
    {
        // A whole host chunk, as a bank (index 0) or a program.
        std::vector<char> chunk (data, data + size);
        p.dispatch (effSetChunk, size % 2 == 0 ? 0 : 1, (t_fstPtrInt) chunk.size(), chunk.data());
    }
    else if (mode == 1)
    {
        // One text for every parameter, and for one index past them.
        for (int i = 0; i <= p.effect->numParams; ++i)
        {
            auto text = hostText (data, size);
            p.dispatch (effString2Parameter, i, 0, text.data());
        }
    }
    else
    {
        // A session of calls: [opcode][index][length][bytes...].
        size_t pos = 0;

        while (pos + 3 <= size)
        {
            const auto op = data[pos] % 4;
            const int index = data[pos + 1] % (p.effect->numParams + 1);
            const size_t length = std::min<size_t> (data[pos + 2], size - pos - 3);
            const auto* bytes = data + pos + 3;
            pos += 3 + length;

            if (op == 0)
            {
                auto text = hostText (bytes, length);
                p.dispatch (effString2Parameter, index, 0, text.data());
            }
            else if (op == 1 && length >= 4)
            {
                // Raw bits: NaNs, infinities and values outside [0, 1].
                float value;
                std::memcpy (&value, bytes, 4);
                p.effect->setParameter (p.effect, index, value);
            }
            else if (op == 2)
            {
                auto text = hostText (bytes, length);
                p.dispatch (effSetProgramName, 0, 0, text.data());
            }
            else
            {
                char display[256] = {};
                p.dispatch (effGetParamDisplay, index, 0, display);
            }
        }
    }

    p.checkParameters();
    return 0;
}
