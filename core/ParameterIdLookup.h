#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

/** Finds a parameter's index from its ID on any thread, without allocating.

    The parameter tree passes every change with the parameter's own ID string,
    which shares its text with the ID registered here: such a string is found
    by the address of its text, in a few nanoseconds. Any other string is
    found by comparing text. Filled once before the first lookup, read-only
    afterwards.
*/
class ParameterIdLookup
{
public:
    /** Registers `id` (kept alive here, so its text stays where it is). */
    void add (const juce::String& id, int index)
    {
        jassert (indexOf (id) < 0 && entries.size() < numSlots / 2);
        entries.push_back ({ id, index });

        for (auto slot = slotFor (textOf (id));; slot = (slot + 1) % numSlots)
        {
            if (slots[slot].text == nullptr)
            {
                slots[slot] = { textOf (id), index };
                return;
            }
        }
    }

    /** The registered index of `id`, or -1. */
    int indexOf (const juce::String& id) const noexcept
    {
        const auto* text = textOf (id);

        for (auto slot = slotFor (text); slots[slot].text != nullptr; slot = (slot + 1) % numSlots)
            if (slots[slot].text == text)
                return slots[slot].index;

        for (const auto& entry : entries)
            if (entry.id == id)
                return entry.index;

        return -1;
    }

private:
    static constexpr size_t numSlots = 256;

    struct Slot
    {
        const void* text = nullptr;
        int index = -1;
    };

    struct Entry
    {
        juce::String id;
        int index;
    };

    static const void* textOf (const juce::String& id) noexcept { return id.getCharPointer().getAddress(); }

    static size_t slotFor (const void* text) noexcept
    {
        // Text buffers are heap blocks: the low bits say little, a multiply mixes the rest in.
        const auto bits = (std::uint64_t) reinterpret_cast<std::uintptr_t> (text);
        return (size_t) ((bits * 0x9E3779B97F4A7C15ull) >> 56) % numSlots;
    }

    std::array<Slot, numSlots> slots {};
    std::vector<Entry> entries;
};
