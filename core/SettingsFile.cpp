#include "core/SettingsFile.h"

#include "core/DiskFile.h"
#include "core/UntrustedXml.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// The names JUCE's properties file uses, so either can read what the other wrote.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
} // namespace

void SettingsFile::open (const juce::File& fileToUse, std::initializer_list<const char*> namesToRead)
{
    const juce::ScopedLock sl (getLock());

    file = fileToUse;
    clear();
    entries.clear();
    needsWriting = false;

    // A pipe or a device under the file's name would hold up the instance.
    const auto bytes = DiskFile::readRegularFile (file, UntrustedXml::maxDocumentBytes);
    const auto doc = bytes.has_value() ? UntrustedXml::parse (bytes->getData(), bytes->getSize()) : nullptr;

    if (doc == nullptr || ! doc->hasTagName (fileTag))
        return;

    // Each value is looked up by hash: the property set searches all names
    // each time one is set, which for a file of thousands costs seconds.
    std::unordered_map<juce::String, size_t> indexOfName;

    for (auto* e : doc->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        // JUCE stores a value that is itself XML as a child element.
        auto value = e->getFirstChildElement() != nullptr
                         ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                         : e->getStringAttribute (valueAttribute);

        const auto [found, isNew] = indexOfName.emplace (name, entries.size());

        if (isNew)
        {
            const auto isProperty = std::any_of (namesToRead.begin(), namesToRead.end(), [&name] (const char* n) { return name == n; });
            entries.push_back ({ name, std::move (value), isProperty });
        }
        else
        {
            entries[found->second].value = std::move (value);
        }
    }

    for (const auto& entry : entries)
        if (entry.isProperty)
            getAllProperties().set (entry.name, entry.value);
}

bool SettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

void SettingsFile::propertyChanged()
{
    needsWriting = true;
}

bool SettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());

    if (! needsWriting)
        return true;

    if (file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // The file's values in their places, the properties with their values now,
    // then properties the file did not have.
    const auto& props = getAllProperties();
    std::vector<std::pair<juce::String, juce::String>> values;
    values.reserve (entries.size() + (size_t) props.size());

    for (const auto& entry : entries)
        if (props.containsKey (entry.name))
            values.emplace_back (entry.name, props[entry.name]);
        else if (! entry.isProperty)
            values.emplace_back (entry.name, entry.value);

    for (int i = 0; i < props.size(); ++i)
    {
        const auto& name = props.getAllKeys()[i];
        const auto inFile = std::any_of (entries.begin(), entries.end(), [&name] (const Entry& e) { return e.name == name; });

        if (! inFile)
            values.emplace_back (name, props.getAllValues()[i]);
    }

    // JUCE appends a child by walking its siblings; prepended from the end,
    // thousands of values cost no more than a few.
    juce::XmlElement doc (fileTag);

    for (auto it = values.rbegin(); it != values.rend(); ++it)
    {
        auto e = std::make_unique<juce::XmlElement> (valueTag);
        e->setAttribute (nameAttribute, it->first);
        e->setAttribute (valueAttribute, it->second);
        doc.prependChildElement (e.release());
    }

    // JUCE's own write misses a short write (a full disk) and then replaces
    // the old file with the stump; this one replaces it only when whole.
    juce::MemoryOutputStream text;
    doc.writeTo (text, {});

    if (DiskFile::replaceWithData (file, text.getData(), text.getDataSize()) != DiskFile::Outcome::replaced)
        return false;

    needsWriting = false;
    return true;
}
