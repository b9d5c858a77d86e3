#include <gtest/gtest.h>

#include "core/SettingsFile.h"
#include "core/UntrustedXml.h"
#include "support/TempFolder.h"

#include <utility>
#include <vector>

namespace
{
using Values = std::vector<std::pair<juce::String, juce::String>>;

Values valuesIn (const juce::File& file)
{
    Values values;
    if (const auto doc = UntrustedXml::parseFile (file))
        for (auto* e : doc->getChildIterator())
            values.emplace_back (e->getStringAttribute ("name"), e->getStringAttribute ("val"));
    return values;
}
} // namespace

// A settings file as large as the reader lets through, of as many distinct
// names as it lets through, with the few names the plug-in reads buried among
// them. Only those few become properties (a property set searches all its
// names whenever one is set); every other value comes back on save, in its
// place, as JUCE's own properties file would write it.
TEST (SettingsFile, AFileOfManyNamesGivesOnlyTheNamesReadAndKeepsTheRestOnSave)
{
    const juce::String readNames[] { "presetLocation", "openglonoff", "window_width", "window_height", "basecolor" };
    constexpr int numValues = UntrustedXml::maxElements - 2; // the document element counts too
    constexpr int numOthers = numValues - (int) std::size (readNames) - 2;

    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n");
    text.preallocateBytes (UntrustedXml::maxDocumentBytes);
    Values expected; // what a save writes back

    const auto addValue = [&] (const juce::String& name, const juce::String& value)
    {
        text << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";
        expected.emplace_back (name, value);
    };

    for (int i = 0; i < numOthers; ++i)
    {
        addValue ("other-" + juce::String (i).paddedLeft ('0', 5), juce::String (i) + juce::String::repeatedString ("v", 60));

        if (i % 1000 == 500 && i / 1000 < (int) std::size (readNames))
            addValue (readNames[i / 1000], "first");
    }

    // A later value of a name replaces the earlier one, in the earlier one's place.
    text << "  <VALUE name=\"window_width\" val=\"second\"/>\n  <VALUE name=\"other-00003\" val=\"again\"/>\n</PROPERTIES>\n";
    for (auto& [name, value] : expected)
        if (name == "window_width" || name == "other-00003")
            value = name == "window_width" ? "second" : "again";

    kvtest::TempFolder folder;
    const auto file = folder.addFile ("settings.ini", text);
    ASSERT_LE (file.getSize(), (juce::int64) UntrustedXml::maxDocumentBytes);
    ASSERT_GT (file.getSize(), (juce::int64) UntrustedXml::maxDocumentBytes * 9 / 10);

    SettingsFile settings;
    settings.open (file, { "presetLocation", "openglonoff", "window_width", "window_height", "basecolor", "zoom" });

    EXPECT_EQ (settings.getAllProperties().size(), (int) std::size (readNames));
    for (const auto& name : readNames)
        EXPECT_EQ (settings.getValue (name), name == "window_width" ? "second" : "first") << name;

    settings.setValue ("openglonoff", "first"); // unchanged: nothing to write
    EXPECT_FALSE (settings.needsToBeSaved());

    settings.setValue ("basecolor", "ff112233");
    settings.setValue ("zoom", "2");
    ASSERT_TRUE (settings.saveIfNeeded());

    for (auto& [name, value] : expected)
        if (name == "basecolor")
            value = "ff112233";
    expected.emplace_back ("zoom", "2");

    const auto saved = valuesIn (file);
    ASSERT_EQ (saved.size(), expected.size());
    for (size_t i = 0; i < saved.size(); ++i)
        if (saved[i] != expected[i])
            FAIL() << "value " << i << " saved as " << saved[i].first << "=" << saved[i].second << ", not " << expected[i].first << "=" << expected[i].second;
}
