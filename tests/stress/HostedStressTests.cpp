/*
 * Loads each built module through the host and replaces the module's own process entry point with
 * a counting wrapper: the VST2 processReplacing pointer, or the VST3 process slot in the
 * processor's vtable. The wrapper holds an AllocationCounter for the length of the original call
 * and hands it to the test's ProcessCounts through a file-level pointer, so the first 100 calls
 * are skipped and later allocating calls are counted. The test then drives the JUCE instance from
 * all of runStress's threads at once. The counts pointer is set before hooking, hooking happens
 * before prepareToPlay, and the pointer is cleared only after the instance is destroyed. VST3
 * hooking relies on POSIX mprotect and the Itanium layout of member pointers.
 */
#include "StressSession.h"

#include "host/HostFixture.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// The built modules, loaded and driven the way a busy host does. Allocations
// are counted inside each module's own process entry point, so the host's
// side of the call does not count.

namespace
{
// Shared by both counting wrappers, and holds one test's counts at a time.
kvstress::ProcessCounts* countsForModule = nullptr;

//==============================================================================
// VST2: the effect's processReplacing pointer is the entry point.
AEffectProcessProc originalProcessReplacing = nullptr;

// Stands in for the effect's processReplacing, forwarding every argument unchanged.
void countedProcessReplacing (AEffect* effect, float** inputs, float** outputs, int numSamples)
{
    kvtest::AllocationCounter counter;
    originalProcessReplacing (effect, inputs, outputs, numSamples);
    countsForModule->record (counter);
}

// Keeps the module's pointer before overwriting it, so the wrapper can still reach the real
// function.
void countProcessCalls (AEffect& effect)
{
    originalProcessReplacing = effect.processReplacing;
    effect.processReplacing = countedProcessReplacing;
}

//==============================================================================
// VST3: IAudioProcessor::process, reached through the module's vtable, whose
// slot is swapped for a counting one.
using ProcessFunction = Steinberg::tresult (*) (Steinberg::Vst::IAudioProcessor*, Steinberg::Vst::ProcessData&);
ProcessFunction originalProcess = nullptr;

Steinberg::tresult countedProcess (Steinberg::Vst::IAudioProcessor* self, Steinberg::Vst::ProcessData& data)
{
    kvtest::AllocationCounter counter;
    const auto result = originalProcess (self, data);
    countsForModule->record (counter);
    return result;
}

// Returns false if the component yields no processor interface or the page holding the slot cannot
// be made writable. The caller asserts on this.
bool countProcessCalls (Steinberg::Vst::IComponent& component)
{
    const Steinberg::TUID audioProcessorIid = INLINE_UID (0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;

    if (component.queryInterface (audioProcessorIid, (void**) &processor) != Steinberg::kResultOk || processor == nullptr)
        return false;

    // Itanium C++ ABI: a pointer to a virtual member holds 1 + the slot's byte offset.
    auto member = &Steinberg::Vst::IAudioProcessor::process;
    std::size_t offset = 0;
    std::memcpy (&offset, &member, sizeof (offset));
    // The object's first word is its vtable pointer, and `offset` - 1 bytes past it is the slot.
    // For example, a stored 17 points 16 bytes in, which is the third slot on a 64-bit build.
    auto** slot = reinterpret_cast<void**> (*reinterpret_cast<char**> (processor) + offset - 1);

    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    // Rounds the slot's address down to its page start; with 4096-byte pages, 0x…1ff8 becomes
    // 0x…1000.
    auto* page = reinterpret_cast<void*> (reinterpret_cast<std::uintptr_t> (slot) & ~(pageSize - 1));

    if (mprotect (page, 2 * pageSize, PROT_READ | PROT_WRITE) != 0)
        return false;

    originalProcess = reinterpret_cast<ProcessFunction> (*slot);
    *slot = reinterpret_cast<void*> (&countedProcess);
    mprotect (page, 2 * pageSize, PROT_READ);
    // Drops the reference taken by queryInterface; the patched vtable stays in place.
    processor->release();
    return true;
}

class HostedStress : public ::testing::TestWithParam<kvhost::ModuleUnderTest>
{
protected:
    kvhost::PluginHost host;
};
} // namespace

TEST_P (HostedStress, EveryThreadAtOnceStaysCleanFiniteAndAllocationFree)
{
    auto instance = host.load (GetParam(), 48000.0, kvstress::maxBlockSize);
    ASSERT_NE (instance, nullptr);

    kvstress::ProcessCounts counts;
    countsForModule = &counts;

    // The module's own interfaces, as JUCE's hosting code hands them out.
    struct Interfaces : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }

        Steinberg::Vst::IComponent* component = nullptr;
        AEffect* effect = nullptr;
    } interfaces;
    // The visitor gets only the call for the instance's own format, so exactly one of the two
    // pointers is set.
    instance->getExtensions (interfaces);

    if (std::string (GetParam().formatName) == "VST3")
    {
        ASSERT_NE (interfaces.component, nullptr);
        ASSERT_TRUE (countProcessCalls (*interfaces.component));
    }
    else
    {
        ASSERT_NE (interfaces.effect, nullptr);
        // Unlike the VST3 branch, the VST2 swap has no failure case to assert on.
        countProcessCalls (*interfaces.effect);
    }

    instance->prepareToPlay (48000.0, kvstress::maxBlockSize);

    const auto parameters = kvhost::ownParameters (*instance);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::MidiBuffer midi;

    kvstress::StressHooks hooks;
    hooks.process = [&] (juce::AudioBuffer<float>& block) { instance->processBlock (block, midi); };
    hooks.automate = [&] (juce::Random& rng)
    {
        parameters[rng.nextInt (parameters.size())]->setValueNotifyingHost (rng.nextFloat());
    };
    hooks.getState = [&]
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        return state;
    };
    hooks.setState = [&] (const juce::MemoryBlock& state) { instance->setStateInformation (state.getData(), (int) state.getSize()); };
    hooks.toggleEditor = [&]
    {
        if (editor != nullptr)
        {
            // The instance is told its editor is going before the editor is destroyed.
            instance->editorBeingDeleted (editor.get());
            editor.reset();
        }
        else
        {
            editor.reset (instance->createEditorIfNeeded());
        }
    };

    kvstress::runStress (hooks, counts);

    // Teardown runs in the order editor, then releaseResources, then the instance, and the counts
    // pointer is cleared last.
    if (editor != nullptr)
        instance->editorBeingDeleted (editor.get());
    editor.reset();
    instance->releaseResources();
    instance.reset();
    countsForModule = nullptr;
}

INSTANTIATE_TEST_SUITE_P (BuiltModules, HostedStress, kvhost::bothModules(), kvhost::moduleName);
