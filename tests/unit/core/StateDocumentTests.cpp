/*
 * Tests the processor's state document: what a fresh instance writes, how numbers are formatted,
 * that host chunks and clipboard text carry the whole state, and how restoreStateFromXml,
 * setStateInformation and setStateFromText deal with tags, locks, missing values and broken input.
 * The fixture holds one processor with helpers to read and set values by id, and to build a
 * document in which every parameter has its own value. Many cases depend on firstStateRead. On a
 * fresh instance the first document also loads the locked sections and their locks, and an
 * accepted document clears the flag. Cases that need the locks in force therefore call
 * finishFirstRead first, or use a fresh instance. Rejected input must leave the flag set.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "support/MessagePump.h"

namespace
{
constexpr int numParameters = ParameterTable::numParameters;

// Parameters 44 and 45 belong to the input lock, 46 to 49 to the output lock.
bool isInputSection (int index) { return index == 44 || index == 45; }
// The tests also use 44 and 46 as the input and output lock switches themselves.
bool isOutputSection (int index) { return index >= 46 && index <= 49; }

struct StateDocumentTest : public ::testing::Test
{
    Kvvorel3_freeAudioProcessor processor;

    // Ids map to indices through parameterIds, the same order in which the document writes the
    // parameter attributes after its first three.
    int indexOf (const juce::String& id) const { return processor.parameterIds.indexOf (id); }
    float value (const juce::String& id) const { return processor.getParameterNormalised (indexOf (id)); }
    void set (const juce::String& id, float v) { processor.setParameterNormalised (indexOf (id), v); }

    std::vector<float> allValues() const
    {
        std::vector<float> values;
        for (int i = 0; i < numParameters; ++i)
            values.push_back (processor.getParameterNormalised (i));
        return values;
    }

    // Whole states are compared as serialised text, so any attribute that differs fails the
    // comparison.
    juce::String documentText() { return processor.createStateXml()->toString(); }

    /** A valid document whose parameters all differ from the defaults, with a
        different value for each so that a mix-up shows. */
    std::unique_ptr<juce::XmlElement> distinctDocument()
    {
        // Starting from a real document keeps the tag and the non-parameter attributes valid, so
        // only the values change.
        auto element = processor.createStateXml();
        for (int i = 0; i < numParameters; ++i)
            element->setAttribute (processor.parameterIds[i], (double) (i + 1) / 64.0);
        element->setAttribute ("presetName", "Other");
        element->setAttribute ("lastPresetFolder", "/presets/Other.zip");
        return element;
    }

    /** What parameter i becomes when distinctDocument is applied to it. */
    float expectedFromDistinct (int i)
    {
        auto* parameter = processor.getValueTreeState().getParameter (processor.parameterIds[i]);
        // Stepped parameters snap to whole values of their range.
        return parameter->convertTo0to1 (parameter->convertFrom0to1 ((float) (i + 1) / 64.0f));
    }

    /** Ends the first-read exception the way a host restore does. */
    void finishFirstRead() { processor.restoreStateFromXml (processor.createStateXml().get()); }
};

// JUCE's binary form has 8 header bytes, the last four of which hold the text length, followed by
// the UTF-8 text and a terminating null; the bad-chunk cases edit exactly these parts.
std::vector<char> toChunk (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return { static_cast<const char*> (block.getData()), static_cast<const char*> (block.getData()) + block.getSize() };
}
} // namespace

TEST_F (StateDocumentTest, FreshInstanceWritesVersionNameEmptyPathAndNormalisedDefaults)
{
    const auto element = processor.createStateXml();

    EXPECT_EQ (element->getTagName(), "KVVOREL3FREE");
    EXPECT_EQ (element->getNumChildElements(), 0);
    // 55 attributes: the three named ones plus one for each parameter.
    ASSERT_EQ (element->getNumAttributes(), 55);

    EXPECT_EQ (element->getAttributeName (0), "pluginVersion");
    EXPECT_EQ (element->getAttributeValue (0), "1.00000000000000000000");
    EXPECT_EQ (element->getAttributeName (1), "presetName");
    EXPECT_EQ (element->getAttributeValue (1), "Preset");
    EXPECT_EQ (element->getAttributeName (2), "lastPresetFolder");
    EXPECT_EQ (element->getAttributeValue (2), "");

    ParameterTable table;
    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (table.ids[i]);
        // Parameter attributes start at index 3, in table order.
        const auto text = element->getAttributeValue (i + 3);
        EXPECT_EQ (element->getAttributeName (i + 3), table.ids[i]);
        // Fixed point, 20 decimals, no exponent.
        EXPECT_EQ (text.length(), 22);
        EXPECT_TRUE (text.substring (1, 2) == "." && text.removeCharacters (".").containsOnly ("0123456789"));
        // A default normalised by dividing by the range end, which matches only ranges that start
        // at 0.
        EXPECT_EQ ((float) text.getDoubleValue(), table.getDefault (i) / table.getRangeEnd (i));
    }

    EXPECT_EQ (element->getStringAttribute ("svf_lfo_syncrate"), "0.46153846383094787598");
    EXPECT_EQ (element->getStringAttribute ("reso_lfo_syncrate"), "0.46153846383094787598");
    EXPECT_EQ (element->getStringAttribute ("filt_dw"), "1.00000000000000000000");
    EXPECT_EQ (element->getStringAttribute ("svf_cf_smth"), "0.50000000000000000000");
}

TEST (StateNumberFormat, FloatsAreWrittenWithTwentyDecimalsOfTheirDoubleValue)
{
    // The float is widened to double before 20 decimals are printed, so 0.1f shows its binary
    // error as 0.10000000149011611938.
    EXPECT_EQ (Kvvorel3_freeAudioProcessor::formatStateNumber (0.5f), "0.50000000000000000000");
    EXPECT_EQ (Kvvorel3_freeAudioProcessor::formatStateNumber (1.0f), "1.00000000000000000000");
    EXPECT_EQ (Kvvorel3_freeAudioProcessor::formatStateNumber (0.1f), "0.10000000149011611938");
    EXPECT_EQ (Kvvorel3_freeAudioProcessor::formatStateNumber (12.0f / 26.0f), "0.46153846383094787598");
    EXPECT_EQ (Kvvorel3_freeAudioProcessor::formatStateNumber (0.0f), "0.00000000000000000000");
}

// The three containers carry the same document: a fresh instance that reads
// what another wrote ends up writing the identical document.
TEST_F (StateDocumentTest, ChunkAndClipboardTextCarryTheWholeStateToAFreshInstance)
{
    // A fixed seed makes the randomised values repeat from run to run.
    processor.setRandomSeed (1234);
    processor.randomizeOrResetFilter (false);
    processor.randomizeOrResetAmp (false);
    // A second randomise after filt_mode changes, so the document carries values that were set
    // under both modes.
    set ("filt_mode", 1.0f);
    processor.randomizeOrResetFilter (false);
    set ("in_lock", 1.0f);
    set ("in_lev", 0.3f);
    set ("out_lock", 1.0f);
    set ("out_byp", 1.0f);
    // A marked name and a path go along, so the string attributes must also carry over.
    processor.setPresetName ("Wobble*");
    processor.setCurrentPresetPath ("/home/someone/presets/Wobble.zip");
    const auto expected = documentText();

    {
        SCOPED_TRACE ("host chunk");
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        // A fresh instance still has its first-read exception, so the locked sections load from
        // the chunk as well.
        Kvvorel3_freeAudioProcessor other;
        other.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (other.createStateXml()->toString(), expected);
    }
    {
        SCOPED_TRACE ("clipboard text");
        juce::String text;
        processor.getStateAsText (text);
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        Kvvorel3_freeAudioProcessor other;
        other.setStateFromText (text);
        EXPECT_EQ (other.createStateXml()->toString(), expected);
        EXPECT_EQ (other.getCurrentPresetPath(), "/home/someone/presets/Wobble.zip");
    }
}

TEST_F (StateDocumentTest, CopyThenPasteLeavesEveryParameterAsItWas)
{
    // Ends the first read, so the paste runs with the locks in force and must still change
    // nothing.
    finishFirstRead();
    processor.setRandomSeed (99);
    processor.randomizeOrResetFilter (false);
    processor.randomizeOrResetAmp (false);
    set ("in_lock", 1.0f);
    set ("out_lock", 1.0f);
    const auto before = allValues();
    const auto documentBefore = documentText();

    juce::String text;
    processor.getStateAsText (text);
    processor.setStateFromText (text);

    EXPECT_EQ (allValues(), before);
    EXPECT_EQ (documentText(), documentBefore);
}

TEST_F (StateDocumentTest, TagIsComparedIgnoringCaseAndAnotherTagChangesNothing)
{
    struct Case
    {
        const char* tag;
        bool accepted;
    };

    // The tag is compared without regard to case but in full: a tag one letter short or one
    // character longer is rejected.
    const Case cases[] = {
        { "KVVOREL3FREE", true },
        { "kvvorel3free", true },
        { "KvVorel3Free", true },
        { "KVVOREL3FRE", false },
        { "KVVOREL3FREE2", false },
        { "PRESET", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        Kvvorel3_freeAudioProcessor fresh;
        // Locks on: a rejected document must leave the first-read exception in place.
        fresh.setParameterNormalised (44, 1.0f);
        const auto before = fresh.createStateXml()->toString();

        auto element = distinctDocument();
        element->setTagName (c.tag);
        fresh.restoreStateFromXml (element.get());

        if (c.accepted)
        {
            // Parameter 10 is outside both locked sections, so an accepted document must set it.
            EXPECT_EQ (fresh.getParameterNormalised (10), expectedFromDistinct (10));
            EXPECT_EQ (fresh.getPresetNameValue().toString(), "Other");
            EXPECT_FALSE (fresh.firstStateRead.load());
        }
        else
        {
            EXPECT_EQ (fresh.createStateXml()->toString(), before);
            EXPECT_TRUE (fresh.firstStateRead.load());
        }
    }
}

TEST_F (StateDocumentTest, LockedSectionKeepsItsValuesAfterTheFirstRead)
{
    struct Case
    {
        const char* name;
        int lockIndex;
        bool (*isProtected) (int);
    };

    const Case cases[] = { { "input lock", 44, isInputSection }, { "output lock", 46, isOutputSection } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Kvvorel3_freeAudioProcessor fresh;
        // Ends the first read, so the lock switched on next is honoured.
        fresh.restoreStateFromXml (fresh.createStateXml().get());
        fresh.setParameterNormalised (c.lockIndex, 1.0f);

        std::vector<float> before;
        for (int i = 0; i < numParameters; ++i)
            before.push_back (fresh.getParameterNormalised (i));

        // The document unlocks the section and changes everything in it.
        auto element = distinctDocument();
        // The document switches the lock off. The lock state is read before the values, so the
        // section stays protected for this read.
        element->setAttribute (processor.parameterIds[c.lockIndex], 0.0);
        fresh.restoreStateFromXml (element.get());

        for (int i = 0; i < numParameters; ++i)
        {
            SCOPED_TRACE (processor.parameterIds[i]);
            if (c.isProtected (i))
            {
                EXPECT_EQ (fresh.getParameterNormalised (i), before[(size_t) i]);
            }
            else if (i != 44 && i != 46)
            {
                EXPECT_EQ (fresh.getParameterNormalised (i), expectedFromDistinct (i));
            }
        }
    }
}

TEST_F (StateDocumentTest, FirstReadRestoresLockedSectionsLocksIncluded)
{
    set ("in_lock", 1.0f);
    set ("out_lock", 1.0f);

    // No restore has happened yet, so the first-read exception applies even though both locks are
    // on.
    auto element = processor.createStateXml();
    element->setAttribute ("in_lock", 0.0);
    element->setAttribute ("in_lev", 0.2);
    element->setAttribute ("out_lock", 0.0);
    element->setAttribute ("out_lev", 0.7);
    element->setAttribute ("out_lim", 0.0);
    element->setAttribute ("out_byp", 1.0);
    processor.restoreStateFromXml (element.get());

    EXPECT_EQ (value ("in_lock"), 0.0f);
    EXPECT_EQ (value ("in_lev"), 0.2f);
    EXPECT_EQ (value ("out_lock"), 0.0f);
    EXPECT_EQ (value ("out_lev"), 0.7f);
    EXPECT_EQ (value ("out_lim"), 0.0f);
    EXPECT_EQ (value ("out_byp"), 1.0f);
    // inputLocked follows the restored in_lock.
    EXPECT_FALSE (processor.inputLocked.load());
    EXPECT_FALSE (processor.firstStateRead.load());
}

TEST_F (StateDocumentTest, LocksAreTakenOnceBeforeTheDocumentSwitchesThem)
{
    // With the first read over, the locks now depend on their state when the read starts.
    finishFirstRead();

    // Unlocked when the read starts: the document locks the section and its
    // level still follows, because the lock was taken before the loop.
    auto element = processor.createStateXml();
    element->setAttribute ("in_lock", 1.0);
    element->setAttribute ("in_lev", 0.25);
    processor.restoreStateFromXml (element.get());

    EXPECT_EQ (value ("in_lock"), 1.0f);
    EXPECT_EQ (value ("in_lev"), 0.25f);
    EXPECT_TRUE (processor.inputLocked.load());
}

TEST_F (StateDocumentTest, MissingAttributesReadAsZeroAndEmptyText)
{
    auto element = processor.createStateXml();
    // Missing parameters read as 0 rather than their defaults, and missing strings read as empty.
    element->removeAttribute ("filt_dw");
    element->removeAttribute ("out_lim");
    element->removeAttribute ("presetName");
    element->removeAttribute ("lastPresetFolder");
    // A path is set first, so the clearing caused by the missing lastPresetFolder shows.
    processor.setCurrentPresetPath ("/old/path.zip");

    processor.restoreStateFromXml (element.get());

    EXPECT_EQ (value ("filt_dw"), 0.0f) << "fully dry, not the default 1";
    EXPECT_EQ (value ("out_lim"), 0.0f);
    EXPECT_EQ (processor.getPresetNameValue().toString(), "");
    EXPECT_EQ (processor.getCurrentPresetPath(), "");
}

// Whatever text a document holds, every parameter stays a finite number in
// its range; text that is no finite number reads as 0.
TEST_F (StateDocumentTest, AttributeTextsThatAreNoFiniteNumberReadAsZero)
{
    struct Case
    {
        const char* text;
        float expected;
    };

    // Parsed values are clamped to 0..1: "2" gives 1 and "-3" gives 0. "1e39" lies beyond float's
    // range yet gives 1, while "1e999", beyond double's range, reads as 0 like nan and inf.
    const Case cases[] = {
        { "0.25", 0.25f },   { "abc", 0.0f },  { "", 0.0f },       { "nan", 0.0f },    { "NaN", 0.0f },
        { "inf", 0.0f },     { "-inf", 0.0f }, { "1e999", 0.0f },  { "-1e999", 0.0f }, { "2", 1.0f },
        { "-3", 0.0f },      { "1e300", 1.0f }, { "-1e300", 0.0f }, { "1e39", 1.0f },   { " 0.5xyz", 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        auto element = processor.createStateXml();
        for (int i = 0; i < numParameters; ++i)
            element->setAttribute (processor.parameterIds[i], c.text);

        processor.restoreStateFromXml (element.get());

        EXPECT_EQ (value ("filt_dw"), c.expected);
        for (int i = 0; i < numParameters; ++i)
        {
            const auto v = processor.getParameterNormalised (i);
            const auto raw = processor.getValueTreeState().getRawParameterValue (processor.parameterIds[i])->load();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << processor.parameterIds[i] << " " << v;
            // The raw value must also stay within the parameter's own range, 0 to getRangeEnd.
            EXPECT_TRUE (std::isfinite (raw) && raw >= 0.0f && raw <= processor.parameterTable->getRangeEnd (i))
                << processor.parameterIds[i] << " " << raw;
        }
    }
}

// Every case runs on its own instance, its locks on: a case that were
// accepted would also have ended the first-read exception.
TEST_F (StateDocumentTest, BadHostChunksChangeNothing)
{
    const auto valid = toChunk (*distinctDocument());
    auto otherTag = distinctDocument();
    otherTag->setTagName ("SOMETHINGELSE");

    std::vector<std::pair<juce::String, std::vector<char>>> cases;
    cases.push_back ({ "empty", {} });
    // Eight bytes: the header alone, with no text.
    cases.push_back ({ "header only", { valid.begin(), valid.begin() + 8 } });

    // Cuts inside a value, between attributes and just before the end.
    const auto text = juce::String (valid.data() + 8);
    const auto textLength = (int) text.getNumBytesAsUTF8();
    // indexOf (name) - 1 lands on the space before that attribute, which gives a cut between
    // attributes. The cuts at textLength - 2 and textLength - 1 drop the last characters of the
    // closing markup.
    for (auto cut : { 1, 40, text.indexOf ("filt_dw") - 1, text.indexOf ("rndrg_a") - 1, textLength / 2, textLength - 2, textLength - 1 })
        cases.push_back ({ "truncated to " + juce::String (cut), { valid.begin(), valid.begin() + 8 + cut } });

    for (auto from : { text.indexOf ("filt_dw") - 1, text.indexOf ("rndrg_a") - 1 })
    {
        auto zeroed = valid;
        // Same length and header, but the text ends early at a null while the header still claims
        // the full length.
        std::fill (zeroed.begin() + 8 + from, zeroed.end(), 0);
        cases.push_back ({ "zeroed from " + juce::String (from), zeroed });
    }

    cases.push_back ({ "plain XML without the chunk header", { valid.begin() + 8, valid.end() } });
    cases.push_back ({ "another tag", toChunk (*otherTag) });

    {
        const juce::String notXml ("this is not XML at all <<<");
        std::vector<char> bytes (valid.begin(), valid.begin() + 8);
        // The + 1 copies the terminating null, as copyXmlToBinary writes one.
        bytes.insert (bytes.end(), notXml.toRawUTF8(), notXml.toRawUTF8() + notXml.getNumBytesAsUTF8() + 1);
        const auto length = (juce::uint32) notXml.getNumBytesAsUTF8();
        // The length field is rewritten to match the new text, so only the content is wrong.
        std::memcpy (bytes.data() + 4, &length, 4);
        cases.push_back ({ "text that is not XML", bytes });
    }

    // Malformed UTF-8 inside a document that is otherwise whole: JUCE's XML
    // reader would step over the bad bytes and past the end of the text.
    for (const char* badBytes : { "\xff\xff", "\xf0", "\x80", "\xf8\x88\x80\x80\x80" })
    {
        auto text = juce::String (valid.data() + 8).toStdString();
        // + 12 is the length of presetName=", so the bytes go inside the attribute's value.
        text.insert (text.find ("presetName=\"") + 12, badBytes);
        std::vector<char> bytes (valid.begin(), valid.begin() + 8);
        bytes.insert (bytes.end(), text.begin(), text.end());
        bytes.push_back (0);
        const auto length = (juce::uint32) text.size();
        // Again the length field matches, so the header itself is consistent.
        std::memcpy (bytes.data() + 4, &length, 4);
        cases.push_back ({ "malformed UTF-8 " + juce::String::toHexString (badBytes, (int) std::strlen (badBytes)), bytes });
    }

    juce::Random random (42);
    for (int n = 0; n < 4; ++n)
    {
        // Between 1 and 3999 bytes, each 0..127, with no chunk header.
        std::vector<char> bytes ((size_t) random.nextInt ({ 1, 4000 }));
        for (auto& b : bytes)
            b = (char) random.nextInt (128);
        cases.push_back ({ "random bytes " + juce::String (n), bytes });
    }

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        Kvvorel3_freeAudioProcessor fresh;
        // The lock is on and a value differs from its default, so a chunk accepted by mistake
        // would show in the document or in firstStateRead.
        fresh.setParameterNormalised (44, 1.0f);
        fresh.setParameterNormalised (1, 0.4f);
        const auto before = fresh.createStateXml()->toString();

        fresh.setStateInformation (bytes.data(), (int) bytes.size());

        EXPECT_EQ (fresh.createStateXml()->toString(), before);
        EXPECT_TRUE (fresh.firstStateRead.load());
    }

    const auto before = documentText();
    // A null pointer with size 0 must also leave the state as it was.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (documentText(), before);
}

TEST_F (StateDocumentTest, TextsThatAreNoWholeStateDocumentChangeNothing)
{
    juce::String valid;
    processor.getStateAsText (valid);

    // Each text is either truncated, of another tag or malformed XML; none is a whole state
    // document.
    const juce::String texts[] = {
        "",
        "hello",
        "<?xml version=\"1.0\"?>",
        "<KVVOREL3FREE filt_dw=\"0.1\"",
        "<KVVOREL3FREE filt_dw=\"0.1\" svf_cf=",
        valid.substring (0, valid.indexOf ("reso_mode") - 1),
        valid.substring (0, valid.length() / 2),
        valid.replace ("KVVOREL3FREE", "OTHER"),
        "<KVVOREL3FREE filt_dw=\"0.1\"><unclosed></KVVOREL3FREE>",
    };

    std::vector<juce::String> cases (std::begin (texts), std::end (texts));
    for (const char* badBytes : { "\xff", "\xf0\x80", "\x80" })
    {
        auto bytes = valid.toStdString();
        bytes.insert (bytes.find ("presetName=\"") + 12, badBytes);
        // Copied without any check, the way text from the system clipboard may arrive.
        cases.push_back (juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size())));
    }

    for (const auto& text : cases)
    {
        // Traced as hex, at most 120 bytes, because the text may hold bytes that cannot be
        // printed.
        SCOPED_TRACE (juce::String::toHexString (text.toRawUTF8(), juce::jmin (120, (int) text.getNumBytesAsUTF8())));
        Kvvorel3_freeAudioProcessor fresh;
        fresh.setParameterNormalised (1, 0.4f);
        const auto before = fresh.createStateXml()->toString();

        fresh.setStateFromText (text);

        EXPECT_EQ (fresh.createStateXml()->toString(), before);
        EXPECT_TRUE (fresh.firstStateRead.load());
    }
}

TEST_F (StateDocumentTest, RestoreShowsTheNameWithoutMarkAndOpensNoUndoStep)
{
    // Let the constructor's one-off clearing of the undo history pass first.
    const auto start = juce::Time::getMillisecondCounter();
    // Waits up to three seconds for timer 3 to stop.
    while (processor.isTimerRunning (3) && juce::Time::getMillisecondCounter() - start < 3000)
        kvtest::pumpMessages (5);
    // Opens a transaction, so the restore and the edit after it fall into the same undo step
    // unless the restore opens its own.
    processor.beginNewUndoTransaction();
    const auto filtDwBefore = value ("filt_dw");
    const auto ampBefore = value ("filt_amp");

    auto element = processor.createStateXml();
    element->setAttribute ("presetName", "Loaded");
    element->setAttribute ("filt_dw", 0.3);
    processor.restoreStateFromXml (element.get());
    // The restore must start neither timer, which is why no star is added and no new undo step
    // begins.
    EXPECT_FALSE (processor.isTimerRunning (0)) << "undo transaction timer";
    EXPECT_FALSE (processor.isTimerRunning (2)) << "preset-modified timer";
    ASSERT_TRUE (kvtest::pumpPast (400)); // longer than either timer's interval

    EXPECT_EQ (processor.getPresetNameValue().toString(), "Loaded");

    // The restore started no new undo step, so it is undone together with the
    // edit that follows it.
    set ("filt_amp", 0.2f);
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (0); }));
    processor.undo();
    // Both values revert together, which shows the restore joined the transaction that was already
    // open.
    EXPECT_EQ (value ("filt_amp"), ampBefore);
    EXPECT_EQ (value ("filt_dw"), filtDwBefore);
}

TEST_F (StateDocumentTest, NameThatAlreadyHoldsAStarGetsNoSecondOne)
{
    auto element = processor.createStateXml();
    // The name already ends in a star.
    element->setAttribute ("presetName", "init*");
    processor.restoreStateFromXml (element.get());
    EXPECT_EQ (processor.getPresetNameValue().toString(), "init*");

    set ("filt_dw", 0.1f);
    ASSERT_TRUE (kvtest::pumpUntil ([this] { return ! processor.isTimerRunning (2); })); // the mark's timer ran
    // After the edit's mark timer has run, the name still has only one star.
    EXPECT_EQ (processor.getPresetNameValue().toString(), "init*");
}

TEST_F (StateDocumentTest, NumbersAreReadStrictlyAndOutOfRangeReadsAsZero)
{
    struct Case
    {
        const char* text;
        float expected; // normalised "svf_cf", after the parameter's clamp to 0..1
    };

    const Case cases[] {
        { "0.25", 0.25f },
        { "  0.75", 0.75f },
        { "+0.5", 0.5f },
        { "2.5e-1", 0.25f },
        { "0.5abc", 0.5f },            // the number at the start, as JUCE reads it
        { ".5", 0.5f },
        { "-0.5", 0.0f },
        { "7", 1.0f },
        { "", 0.0f },
        { "abc", 0.0f },
        { "nan", 0.0f },
        { "-inf", 0.0f },
        { "1e400", 0.0f },
        { "1e-400", 0.0f },
        { "555555555e5555555555555555555555", 0.0f }, // the exponent overflowed JUCE's int
        { "0.5e-5555555555555555555555555555", 0.0f },
        { "0.00000000000000000000000000000000000000000000000000000000000000000000000001e73", 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Reset before each case, so any case that left svf_cf untouched would show 0.6 rather
        // than the previous case's value.
        set ("svf_cf", 0.6f);
        auto element = processor.createStateXml();
        element->setAttribute ("svf_cf", c.text);
        // pluginVersion gets the same text; the expectations show svf_cf is read whatever the
        // version attribute holds.
        element->setAttribute ("pluginVersion", c.text);
        processor.restoreStateFromXml (element.get());
        EXPECT_NEAR (value ("svf_cf"), c.expected, 1.0e-6f);
    }
}
