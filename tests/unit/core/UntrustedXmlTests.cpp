/*
 * Checks the strict UTF-8 test, the path filter and the bounded XML reader, each against a table
 * of labelled cases with an expected verdict. UntrustedXml::parse is first given documents the
 * plug-in itself writes. It is then given documents that sit exactly at each limit or one past it,
 * and input at the byte cap and one byte beyond, through both a string and a file. The last test
 * builds a real processor state and the settings file, and checks that their distinct names use
 * well under the name bound.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "core/PluginSettingState.h"
#include "core/SafePath.h"
#include "core/StrictUtf8.h"
#include "core/UntrustedXml.h"

#include <set>
#include <string>

namespace
{
// The length is passed explicitly, so the NUL case (three bytes, "a", zero, "b") is judged whole
// instead of being cut at the zero.
bool strict (const std::string& bytes) { return StrictUtf8::isValid (bytes.data(), bytes.size()); }

// Recursively gathers every tag name and attribute name into the set, so a name used many times
// counts once. Text nodes carry no name of their own and are skipped.
void collectNames (const juce::XmlElement& e, std::set<juce::String>& names)
{
    if (e.isTextElement())
        return;

    names.insert (e.getTagName());

    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.insert (e.getAttributeName (i));

    for (auto* child : e.getChildIterator())
        collectNames (*child, names);
}
} // namespace

TEST (StrictUtf8, AcceptsWellFormedTextAndNothingElse)
{
    const struct
    {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        { "empty", "", true },
        { "ASCII", "KVVOREL3FREE", true },
        { "two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9", true },
        { "highest scalar U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "last before the surrogates U+D7FF", "\xed\x9f\xbf", true },
        { "NUL", std::string ("a\0b", 3), false },
        { "overlong two-byte slash", "\xc0\xaf", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "overlong four-byte A", "\xf0\x80\x81\x81", false },
        { "surrogate U+D800", "\xed\xa0\x80", false },
        { "above U+10FFFF", "\xf4\x90\x80\x80", false },
        { "five-byte lead", "\xf8\x88\x80\x80\x80", false },
        { "lone continuation", "\x80", false },
        { "cut short at the end", "ab\xe2\x82", false },
        { "continuation missing mid-text", "\xe2\x28\xa1", false },
        { "0xfe and 0xff", "\xfe\xff", false },
    };

    // Each failure is reported with its case label, so one bad verdict does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ (strict (c.bytes), c.valid) << c.what;
}

TEST (SafePath, OnlyStrictAbsoluteBoundedTextNamesAFile)
{
    // One slash plus maxBytes letters is maxBytes + 1 bytes, one over the bound. Dropping one
    // character gives exactly maxBytes, the longest text allowed.
    const juce::String longPath = "/" + juce::String::repeatedString ("a", (int) SafePath::maxBytes);

    const struct
    {
        const char* what;
        juce::String text;
        bool usable;
    } cases[] = {
        { "absolute", "/home/user/Presets", true },
        { "non-ASCII", juce::String::fromUTF8 ("/home/us\xc3\xa9r/Pr\xc3\xa9sets"), true },
        { "empty", "", false },
        { "relative", "Presets/Bass.zip", false },
        { "home shorthand", "~/Presets", false },
        { "user shorthand", "~root/Presets", false },
        { "too long", longPath, false },
        { "longest allowed", longPath.dropLastCharacters (1), true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SafePath::isUsable (c.text), c.usable) << c.what;
        // toFile must agree with isUsable: it yields an empty juce::File exactly when the text is
        // refused.
        EXPECT_EQ (SafePath::toFile (c.text) != juce::File(), c.usable) << c.what;
    }
}

TEST (UntrustedXml, ReadsTheDocumentsThePlugInWrites)
{
    juce::XmlElement state ("KVVOREL3FREE");
    // Holds every character XML must escape, plus a tab and a newline, so the round trip proves
    // the writer's escaping is undone exactly.
    state.setAttribute ("presetName", juce::String::fromUTF8 ("Bass <\"&'> \xc3\xa9 \t line\nbreak"));
    // Compared as text by isEquivalentTo, so every digit must survive the round trip.
    state.setAttribute ("filt_dw", "0.25000000000000000000");
    auto* child = state.createNewChildElement ("VALUE");
    child->setAttribute ("name", "presetLocation");
    child->addTextElement ("some text");

    const auto text = state.toString();
    const auto parsed = UntrustedXml::parse (text);

    ASSERT_NE (parsed, nullptr);
    // Passing false makes attribute order count as well.
    EXPECT_TRUE (parsed->isEquivalentTo (&state, false)) << parsed->toString();

    // With a byte-order mark, and as raw bytes of a chunk.
    const auto withMark = juce::String::fromUTF8 ("\xef\xbb\xbf") + text;
    EXPECT_NE (UntrustedXml::parse (withMark), nullptr);
    // The pointer-and-length overload is the one that raw chunk bytes go through.
    EXPECT_NE (UntrustedXml::parse (text.toRawUTF8(), text.getNumBytesAsUTF8()), nullptr);
}

TEST (UntrustedXml, RefusesWhatNoDocumentOfOursHolds)
{
    // One empty element with attributes x0, x1, … up to count − 1, all distinct.
    auto attributes = [] (int count)
    {
        std::string text = "<a";
        for (int i = 0; i < count; ++i)
            text += " x" + std::to_string (i) + "=\"1\"";
        return text + "/>";
    };

    // Gives depth nested elements, so depth 1 is the lone root.
    auto nestedTo = [] (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };

    // Gives count siblings; the caller wraps them in a root, so the total is count + 1 elements,
    // and maxElements − 1 children sits exactly at the bound.
    auto children = [] (int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<b/>";
        return text;
    };

    // The root's and the children's tag names, then one new attribute name per child.
    auto distinctNames = [] (int count)
    {
        // The names are a, b and n0 … n(count − 3), so count names in total; for example, count 5
        // gives a, b, n0, n1, n2.
        std::string text = "<a>";
        for (int i = 0; i < count - 2; ++i)
            text += "<b n" + std::to_string (i) + "=\"1\"/>";
        return text + "</a>";
    };

    const struct
    {
        const char* what;
        std::string text;
        bool accepted;
    } cases[] = {
        { "nesting at the bound", nestedTo (UntrustedXml::maxDepth), true },
        { "nesting past the bound", nestedTo (UntrustedXml::maxDepth + 1), false },
        { "attributes at the bound", attributes (UntrustedXml::maxAttributesPerElement), true },
        { "attributes past the bound", attributes (UntrustedXml::maxAttributesPerElement + 1), false },
        { "elements at the bound", "<a>" + children (UntrustedXml::maxElements - 1) + "</a>", true },
        { "elements past the bound", "<a>" + children (UntrustedXml::maxElements) + "</a>", false },
        { "distinct names at the bound", distinctNames (UntrustedXml::maxDistinctNames), true },
        { "distinct names past the bound", distinctNames (UntrustedXml::maxDistinctNames + 1), false },
        { "a few names used many times", "<a>" + children (UntrustedXml::maxElements - 1) + "</a>", true },
        { "a DOCTYPE, even an empty one", "<!DOCTYPE a><a/>", false },
        { "an internal entity", "<!DOCTYPE a [<!ENTITY e \"x\">]><a b=\"&e;\"/>", false },
        { "an external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>", false },
        { "an undeclared entity", "<a b=\"&e;\"/>", false },
        { "a character reference to NUL", "<a b=\"&#0;\"/>", false },
        { "a processing instruction and text", "<a><?x?>y</a>", true },
        { "a comment", "<!-- c --><a/>", true },
        { "two document elements", "<a/><b/>", false },
        { "cut off inside the element", "<a b=\"1\" c=", false },
        { "cut off between attributes", "<a b=\"1\" ", false },
        { "a declared encoding that is not UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", true },
        { "just text", "hello", false },
    };

    // The table shows the rules: any DOCTYPE or entity is refused, while comments, processing
    // instructions and a declared non-UTF-8 encoding are let through.
    for (const auto& c : cases)
        EXPECT_EQ (UntrustedXml::parse (c.text.data(), c.text.size()) != nullptr, c.accepted) << c.what;
}

TEST (UntrustedXml, CapsTheSizeOfTextsAndFiles)
{
    std::string atTheCap = "<a b=\"";
    // The opening is 6 bytes and the closing 3, so this many filler bytes makes the document
    // exactly maxDocumentBytes long.
    atTheCap += std::string (UntrustedXml::maxDocumentBytes - atTheCap.size() - 3, 'x');
    atTheCap += "\"/>";
    ASSERT_EQ (atTheCap.size(), UntrustedXml::maxDocumentBytes);

    // A trailing space is still well-formed XML, so only the size can cause this to be refused.
    const auto pastTheCap = atTheCap + " ";

    EXPECT_NE (UntrustedXml::parse (atTheCap.data(), atTheCap.size()), nullptr);
    EXPECT_EQ (UntrustedXml::parse (pastTheCap.data(), pastTheCap.size()), nullptr);

    // The same two documents go through parseFile, which must apply the same cap.
    const auto file = juce::File::createTempFile ("xml");
    ASSERT_TRUE (file.replaceWithData (atTheCap.data(), atTheCap.size()));
    EXPECT_NE (UntrustedXml::parseFile (file), nullptr);
    ASSERT_TRUE (file.replaceWithData (pastTheCap.data(), pastTheCap.size()));
    EXPECT_EQ (UntrustedXml::parseFile (file), nullptr);
    file.deleteFile();

    // A missing file gives null rather than a document.
    EXPECT_EQ (UntrustedXml::parseFile (juce::File ("/nonexistent/settings.ini")), nullptr);
}

TEST (UntrustedXml, TheLargestDocumentsWeWriteReadWellInsideTheNameBound)
{
    juce::String stateText;

    {
        // A whole state, with the longest preset name and folder a state holds.
        Kvvorel3_freeAudioProcessor processor;
        // 200 characters, which the comment above gives as the longest preset name a state holds.
        processor.setPresetName (juce::String::repeatedString ("n", 200));
        processor.openGlOn = true;
        processor.saveSettings();
        stateText = processor.createStateXml()->toString();
    }

    const auto state = UntrustedXml::parse (stateText);
    // Reads the file that PluginSettingState::getSettingsFile names; the assertion below fails if
    // it is missing or refused.
    const auto settings = UntrustedXml::parseFile (PluginSettingState::getSettingsFile());

    for (const auto* document : { state.get(), settings.get() })
    {
        ASSERT_NE (document, nullptr);
        std::set<juce::String> names;
        collectNames (*document, names);
        // Names × 4 must stay under the bound, so the largest real documents use less than a
        // quarter of it.
        EXPECT_LT ((int) names.size() * 4, UntrustedXml::maxDistinctNames) << document->getTagName();
    }
}
