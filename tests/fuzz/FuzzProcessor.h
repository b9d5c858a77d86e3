#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Kvvorel3_freeAudioProcessor.h"

/** What the state fuzzers share: one processor for the whole run, the checks
    that follow every input, and a builder that turns fuzz bytes into a state
    document close enough to a real one to reach the reader's every step.
*/
namespace kvfuzz
{
[[noreturn]] inline void fail (const juce::String& message)
{
    std::fprintf (stderr, "kvfuzz: %s\n", message.toRawUTF8());
    std::abort();
}

/** A fresh home folder for the whole run ($HOME and $XDG_CONFIG_HOME point
    into it), so a fuzzer never reads or writes the user's own settings or
    presets, however it is started. Removed when the run ends normally. */
inline const juce::File& temporaryHome()
{
    struct Home
    {
        juce::File folder;

        Home()
        {
            const auto* tmp = std::getenv ("TMPDIR");
            auto pattern = std::string (tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/kvfuzz-XXXXXX";

            if (mkdtemp (pattern.data()) == nullptr)
                fail ("no temporary home folder");

            folder = juce::File (pattern);
            setenv ("HOME", pattern.c_str(), 1);
            setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        }

        ~Home() { folder.deleteRecursively(); }
    };

    static Home home;
    return home.folder;
}

/** The processor, built once with a message manager on the fuzzing thread
    (its timers, Values and parameter tree need one). */
inline Kvvorel3_freeAudioProcessor& processor()
{
    struct Instance
    {
        // First, so that it goes last: the processor saves its settings there.
        const juce::File& home = temporaryHome();
        juce::ScopedJuceInitialiser_GUI juceInit;
        Kvvorel3_freeAudioProcessor processor;
    };

    static Instance instance;
    return instance.processor;
}

/** Puts the processor back to the state it had when it was built, so that
    an input found by the fuzzer reproduces on its own. The flag bits choose
    whether the next read counts as the first one (bit 0) and which section
    locks are on (bit 1 input, bit 2 output). */
inline void resetBeforeInput (Kvvorel3_freeAudioProcessor& p, int flags)
{
    static const auto initial = p.createStateXml();

    p.restoreStateFromXml (initial.get());
    p.setParameterNormalised (44, (flags & 2) != 0 ? 1.0f : 0.0f);
    p.setParameterNormalised (46, (flags & 4) != 0 ? 1.0f : 0.0f);
    p.firstStateRead = (flags & 1) != 0;
}

/** Aborts unless every parameter is a finite number inside its range. */
inline void checkParameters (Kvvorel3_freeAudioProcessor& p)
{
    for (int i = 0; i < ParameterTable::numParameters; ++i)
    {
        const auto& id = p.parameterIds[i];
        const auto normalised = p.getParameterNormalised (i);
        const auto raw = p.getValueTreeState().getRawParameterValue (id)->load();

        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            fail (id + " normalised value " + juce::String (normalised));

        if (! std::isfinite (raw) || raw < 0.0f || raw > p.parameterTable->getRangeEnd (i))
            fail (id + " value " + juce::String (raw));
    }
}

/** Aborts if the state differs from `before`: for inputs that must change nothing. */
inline void checkUnchanged (Kvvorel3_freeAudioProcessor& p, const juce::XmlElement& before, const char* what)
{
    if (! p.createStateXml()->isEquivalentTo (&before, false))
        fail (juce::String (what) + " changed the state");
}

/** Checks after every input: parameters in range, and whatever state the
    input left behind survives its own host chunk unchanged. */
inline void checkAfterInput (Kvvorel3_freeAudioProcessor& p)
{
    checkParameters (p);

    const auto before = p.createStateXml();
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());

    if (! p.createStateXml()->isEquivalentTo (before.get(), false))
        fail ("the state changed when its own chunk was read back:\n" + before->toString());

    // No timer runs between inputs, so every restore would join one endless
    // undo transaction.
    p.undoManager.clearUndoHistory();
}

/** Reads fuzz bytes one at a time; reads past the end give 0. */
struct ByteReader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool atEnd() const { return pos >= size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

/** Texts that a number parser trips over most easily. */
inline const char* const specialValues[] = {
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999", "1e300", "-1e300", "1e39", "1e-320",
    "2", "-1", "0", "1", "0.5", "", "abc", "0x10", "  0.25  ", "-0", "4294967296", "1.0.1", "0.46153846383094787598",
};

inline const char* const tagNames[] = { "KVVOREL3FREE", "kvvorel3free", "KvVorel3Free", "KVVOREL3FRE", "PRESET" };

/** A state document: the processor's current one, changed by a list of edits
    read from the bytes. Each edit picks an attribute (or the tag) and gives it
    a special value, arbitrary text, or removes it. */
inline std::unique_ptr<juce::XmlElement> documentFromBytes (Kvvorel3_freeAudioProcessor& p, ByteReader& in)
{
    auto element = p.createStateXml();
    constexpr int numSpecial = (int) (sizeof (specialValues) / sizeof (specialValues[0]));
    constexpr int numTags = (int) (sizeof (tagNames) / sizeof (tagNames[0]));

    while (! in.atEnd())
    {
        const int target = in.next() % 56; // 0 to 54: attributes in order; 55: the tag
        const int kind = in.next();

        if (target == 55)
        {
            element->setTagName (tagNames[kind % numTags]);
            continue;
        }

        const auto name = element->getAttributeName (juce::jmin (target, element->getNumAttributes() - 1));
        if (name.isEmpty())
            continue;

        if (kind < numSpecial)
        {
            element->setAttribute (name, specialValues[kind]);
        }
        else if (kind < 200)
        {
            juce::String text;
            for (int n = in.next() % 32; --n >= 0;)
                text += juce::String::charToString ((juce::juce_wchar) juce::jmax (1, (int) in.next()));
            element->setAttribute (name, text);
        }
        else
        {
            element->removeAttribute (name);
        }
    }

    return element;
}
} // namespace kvfuzz
