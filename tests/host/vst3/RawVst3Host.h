/*
 * Gives tests a minimal VST3 host built directly on the SDK interfaces. Module opens the bundle's
 * shared library, runs its entry point and holds the plug-in factory. Plugin takes that Module,
 * creates the component and its controller from the factory, connects them, activates the stereo
 * buses, records parameter ids and titles, and leaves the processor set up and processing. Ref
 * holds one reference to each COM-style object and releases it on reset or destruction, while
 * ParamQueue and ParamChanges are stack-owned, read-only change lists handed to process. A Module
 * has to outlive every Plugin made from it, since its destructor releases the factory and calls
 * ModuleExit.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <utility>
#include <vector>

/** A host that talks to the built VST3 bundle through the raw VST3 interfaces,
    as a DAW does, so that tests can hand the wrapper exactly the bytes, texts,
    values and block sizes a host may send. JUCE's own hosting code would
    clean most of them up first. */
namespace kvhost::vst3
{
using Steinberg::tresult;
namespace Vst = Steinberg::Vst;

/** Owns one reference to a COM-style interface. */
template <typename T>
class Ref
{
public:
    Ref() = default;
    // Adopts a reference the caller already holds without adding one, so pass only pointers that
    // were just created or queried.
    explicit Ref (T* owned) : ptr (owned) {}
    Ref (const Ref&) = delete;
    Ref& operator= (const Ref&) = delete;
    // Moving empties the source, so exactly one Ref ever releases a given pointer.
    Ref (Ref&& other) noexcept : ptr (std::exchange (other.ptr, nullptr)) {}
    Ref& operator= (Ref&& other) noexcept
    {
        reset (std::exchange (other.ptr, nullptr));
        return *this;
    }
    ~Ref() { reset(); }

    // Releases the held reference, if any, and then holds `owned` without adding a reference to
    // it.
    void reset (T* owned = nullptr)
    {
        if (ptr != nullptr)
            ptr->release();
        ptr = owned;
    }

    template <typename Other>
    Ref<Other> query() const
    {
        void* obj = nullptr;
        // A successful queryInterface hands back a new reference, which the returned Ref owns; an
        // empty Ref or a refused interface gives an empty result.
        if (ptr != nullptr && ptr->queryInterface (Other::iid, &obj) == Steinberg::kResultOk)
            return Ref<Other> (static_cast<Other*> (obj));
        return {};
    }

    T* operator->() const { return ptr; }
    T* get() const { return ptr; }
    explicit operator bool() const { return ptr != nullptr; }

private:
    T* ptr = nullptr;
};

/** Two saved states compared byte for byte; a difference shows both documents. */
inline ::testing::AssertionResult sameState (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
{
    // Equal blocks pass at once, without building any text.
    if (actual == expected)
        return ::testing::AssertionSuccess();

    // Treats the state as a header plus a document: bytes 4 to 8 are read as a little-endian
    // length, and that many bytes from offset 8 are shown as UTF-8, capped at what the block
    // holds; a 20-byte block claiming 100 shows its last 12 bytes, and blocks under 8 bytes show
    // only their size.
    const auto text = [] (const juce::MemoryBlock& state)
    {
        if (state.getSize() < 8)
            return juce::String ("(" + juce::String ((int) state.getSize()) + " bytes)");
        return juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8,
                                       (int) juce::jmin (state.getSize() - 8, (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.getData(), 4))));
    };

    return ::testing::AssertionFailure() << "the state is\n" << text (actual) << "\nbut was expected to be\n" << text (expected)
                                         << "\n(" << actual.getSize() << " and " << expected.getSize() << " bytes)";
}

/** An object the test owns on its stack: reference counting is a no-op. */
#define KV_STACK_FUNKNOWN(Interface)                                                                              \
    tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override                           \
    {                                                                                                          \
        if (Steinberg::FUnknownPrivate::iidEqual (iid, Interface::iid)                                         \
            || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))                            \
        {                                                                                                      \
            *obj = static_cast<Interface*> (this);                                                             \
            return Steinberg::kResultOk;                                                                       \
        }                                                                                                      \
        *obj = nullptr;                                                                                        \
        return Steinberg::kNoInterface;                                                                        \
    }                                                                                                          \
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }                                               \
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

/** One parameter's changes within a block. */
class ParamQueue : public Vst::IParamValueQueue
{
public:
    // Holds the points as (sample offset in the block, normalized value) pairs, fixed at
    // construction.
    ParamQueue (Vst::ParamID idIn, std::vector<std::pair<Steinberg::int32, double>> pointsIn)
        : id (idIn), points (std::move (pointsIn)) {}

    KV_STACK_FUNKNOWN (Vst::IParamValueQueue)

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

    // An index outside the points returns kResultFalse and leaves offset and value untouched.
    tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, Vst::ParamValue& value) override
    {
        if (index < 0 || (size_t) index >= points.size())
            return Steinberg::kResultFalse;
        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }

    // The queue is read-only, so a plug-in asking to add a point is refused.
    tresult PLUGIN_API addPoint (Steinberg::int32, Vst::ParamValue, Steinberg::int32&) override { return Steinberg::kResultFalse; }

private:
    Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, double>> points;
};

/** The parameter changes of one process call; built before the call, so the
    call itself allocates nothing on the host's side. */
class ParamChanges : public Vst::IParameterChanges
{
public:
    KV_STACK_FUNKNOWN (Vst::IParameterChanges)

    void add (Vst::ParamID id, std::vector<std::pair<Steinberg::int32, double>> points) { queues.emplace_back (id, std::move (points)); }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    // Returns addresses inside the vector, so add must not be called once these have been handed
    // to a process call, because emplace_back may move the queues.
    Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && (size_t) index < queues.size() ? &queues[(size_t) index] : nullptr;
    }

    // Output changes are refused; the plug-in gets no queue to write to.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, Steinberg::int32&) override { return nullptr; }

private:
    std::vector<ParamQueue> queues;
};

/** The built bundle's binary, loaded once per test with its module entry and exit. */
class Module
{
public:
    // Any failure is reported with ADD_FAILURE and the constructor returns, so the test continues
    // with an empty factory and Plugin then comes out invalid.
    Module()
    {
        const juce::File bundle (KV_TEST_VST3_PATH);
        const auto binaries = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");

        // Exactly one shared object must sit under Contents; none or several count as a failure.
        if (binaries.size() != 1 || ! library.open (binaries[0].getFullPathName()))
        {
            ADD_FAILURE() << "cannot load the binary inside " << KV_TEST_VST3_PATH;
            return;
        }

        using Entry = bool (*) (void*);
        using GetFactory = Steinberg::IPluginFactory* (*) ();
        auto* entry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry"));
        auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));

        // ModuleEntry gets the native handle, and entered stays false if it fails or a symbol is
        // missing, so the destructor calls ModuleExit only after a successful entry.
        if (entry == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
        {
            ADD_FAILURE() << "the module has no VST3 entry points";
            return;
        }

        entered = true;
        // The factory's returned reference is adopted by `factory`.
        factory.reset (getFactory());
    }

    ~Module()
    {
        // The factory is released before ModuleExit, so no reference into the module outlives its
        // exit.
        factory.reset();

        using Exit = bool (*)();
        if (entered)
            if (auto* exit = reinterpret_cast<Exit> (library.getFunction ("ModuleExit")))
                exit();
    }

    /** The first class of the factory in the given category. */
    bool findClass (const char* category, Steinberg::TUID cid) const
    {
        // The condition also checks the factory, so a module that failed to load makes this return
        // false instead of calling through null.
        for (Steinberg::int32 i = 0; factory && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::strcmp (info.category, category) == 0)
            {
                std::memcpy (cid, info.cid, sizeof (Steinberg::TUID));
                return true;
            }
        }
        return false;
    }

    juce::DynamicLibrary library;
    bool entered = false;
    Ref<Steinberg::IPluginFactory> factory;
};

/** One instance: component and controller, connected as a host connects them,
    stereo in and out, prepared and processing. */
class Plugin
{
public:
    // Each failing step returns early and leaves isValid false; a test checks that before using
    // the instance.
    explicit Plugin (Module& module, double sampleRate = 44100.0, int maxBlockSize = 512)
    {
        Steinberg::TUID componentId {};
        if (! module.factory || ! module.findClass (kVstAudioEffectClass, componentId))
            return;

        void* obj = nullptr;
        if (module.factory->createInstance (componentId, Vst::IComponent::iid, &obj) != Steinberg::kResultOk)
            return;
        component.reset (static_cast<Vst::IComponent*> (obj));
        component->initialize (hostApplication.get());

        Steinberg::TUID controllerId {};
        obj = nullptr;
        // The controller is created from the class id the component names, not looked up by
        // category.
        if (component->getControllerClassId (controllerId) != Steinberg::kResultOk
            || module.factory->createInstance (controllerId, Vst::IEditController::iid, &obj) != Steinberg::kResultOk)
            return;
        controller.reset (static_cast<Vst::IEditController*> (obj));
        controller->initialize (hostApplication.get());

        // Both directions are connected so component and controller can message each other, and
        // this is skipped if either lacks IConnectionPoint.
        componentConnection = component.query<Vst::IConnectionPoint>();
        controllerConnection = controller.query<Vst::IConnectionPoint>();
        if (componentConnection && controllerConnection)
        {
            componentConnection->connect (controllerConnection.get());
            controllerConnection->connect (componentConnection.get());
        }

        processor = component.query<Vst::IAudioProcessor>();

        // Only bus 0 in each direction is activated, which matches the single stereo bus that
        // process fills.
        for (auto direction : { Vst::kInput, Vst::kOutput })
            component->activateBus (Vst::kAudio, direction, 0, true);

        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            controller->getParameterInfo (i, info);
            // The bypass parameter is kept out of parameterIds, while titled lists every
            // parameter, bypass included.
            if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                bypassId = info.id;
            else
                parameterIds.push_back (info.id);
            titled.emplace_back (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))), info.id);
        }

        prepare (sampleRate, maxBlockSize);
    }

    // Teardown runs in reverse of setup: stop processing, disconnect, drop the queried interfaces,
    // terminate controller and then component, and only then release them.
    ~Plugin()
    {
        stop();
        if (componentConnection && controllerConnection)
        {
            controllerConnection->disconnect (componentConnection.get());
            componentConnection->disconnect (controllerConnection.get());
        }
        componentConnection.reset();
        controllerConnection.reset();
        processor.reset();
        if (controller)
            controller->terminate();
        if (component)
            component->terminate();
        controller.reset();
        component.reset();
    }

    bool isValid() const { return component && controller && processor; }

    /** setupProcessing with the given maximum block size, then active and processing. */
    void prepare (double sampleRate, int maxBlockSize)
    {
        // Stopping first means setupProcessing is called only while the component is inactive and
        // not processing.
        stop();
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlockSize, sampleRate };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
        running = true;
    }

    void stop()
    {
        if (running)
        {
            processor->setProcessing (false);
            component->setActive (false);
            running = false;
        }
    }

    /** One process call over stereo buffers, in place of nothing: input and
        output are separate, as most hosts give them. */
    tresult process (float* const* in, float* const* out, int numSamples, Vst::IParameterChanges* changes = nullptr)
    {
        // Both buses are fixed at two channels, so `in` and `out` must each hold two channel
        // pointers to at least numSamples floats.
        Vst::AudioBusBuffers inBus {}, outBus {};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = const_cast<float**> (in);
        outBus.numChannels = 2;
        outBus.channelBuffers32 = const_cast<float**> (out);

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes;
        return processor->process (data);
    }

    juce::MemoryBlock getState() const
    {
        // The Ref adopts the new stream's initial reference and releases it when this returns.
        Ref<Steinberg::MemoryStream> stream (new Steinberg::MemoryStream());
        component->getState (stream.get());
        return { stream->getData(), (size_t) stream->getSize() };
    }

    tresult setState (const juce::MemoryBlock& bytes) const
    {
        auto copy = bytes; // the stream may not be handed read-only memory
        Ref<Steinberg::MemoryStream> stream (new Steinberg::MemoryStream (copy.getData(), (Steinberg::TSize) copy.getSize()));
        return component->setState (stream.get());
    }

    // Linear search for the first exact title match; an unknown title reports a test failure and
    // returns 0.
    Vst::ParamID idOf (const juce::String& title) const
    {
        for (const auto& [name, id] : titled)
            if (name == title)
                return id;
        ADD_FAILURE() << "no parameter titled " << title;
        return 0;
    }

    // The SDK's host object counts no references: it is owned here.
    std::unique_ptr<Vst::HostApplication> hostApplication = std::make_unique<Vst::HostApplication>();
    Ref<Vst::IComponent> component;
    Ref<Vst::IEditController> controller;
    Ref<Vst::IAudioProcessor> processor;
    Ref<Vst::IConnectionPoint> componentConnection, controllerConnection;
    std::vector<Vst::ParamID> parameterIds; // the plug-in's own, without the wrapper's bypass
    // Each parameter's title paired with its id, in the controller's order.
    std::vector<std::pair<juce::String, Vst::ParamID>> titled;
    // Stays 0 when no parameter carries the bypass flag.
    Vst::ParamID bypassId = 0;

private:
    // True from prepare until stop, so a second stop does nothing.
    bool running = false;
};
} // namespace kvhost::vst3
