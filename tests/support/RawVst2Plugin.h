#pragma once

// A built VST2 module as a plain C host drives it: dlopen, VSTPluginMain,
// effOpen ... effClose, dlclose, with no JUCE of the host's own in between.
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <dlfcn.h>

#include <string>

namespace kvhost
{
class RawVst2Plugin
{
public:
    /** A host that answers the plug-in's calls itself passes its own callback;
        it must answer audioMasterVersion. */
    explicit RawVst2Plugin (const char* path, audioMasterCallback callback = answerVersionOnly)
    {
        module = dlopen (path, RTLD_NOW | RTLD_LOCAL);

        if (module == nullptr)
        {
            const auto* error = dlerror();
            loadError = error != nullptr ? error : "dlopen failed";
            return;
        }

        using Entry = AEffect* (*) (audioMasterCallback);

        if (auto entry = reinterpret_cast<Entry> (dlsym (module, "VSTPluginMain")))
            effect = entry (callback);

        if (effect != nullptr)
            dispatch (effOpen);
        else
            loadError = "no VST2 effect";
    }

    ~RawVst2Plugin()
    {
        close();

        if (module != nullptr)
            dlclose (module);
    }

    RawVst2Plugin (const RawVst2Plugin&) = delete;
    RawVst2Plugin& operator= (const RawVst2Plugin&) = delete;

    bool isOpen() const { return effect != nullptr; }

    t_fstPtrInt dispatch (int opcode, int index = 0, t_fstPtrInt value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** effClose; the library stays loaded until this object goes. */
    void close()
    {
        if (effect != nullptr)
            dispatch (effClose);

        effect = nullptr;
    }

    AEffect* effect = nullptr;
    std::string loadError;

    static t_fstPtrInt answerVersionOnly (AEffect*, int opcode, int, t_fstPtrInt, void*, float)
    {
        return opcode == audioMasterVersion ? 2400 : 0;
    }

private:
    void* module = nullptr;
};
} // namespace kvhost
