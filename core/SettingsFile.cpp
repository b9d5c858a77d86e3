#include "core/SettingsFile.h"

#include "core/DiskFile.h"
#include "core/UntrustedXml.h"

namespace
{
// The names JUCE's properties file uses, so either can read what the other wrote.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
} // namespace

void SettingsFile::open (const juce::File& fileToUse)
{
    const juce::ScopedLock sl (getLock());

    file = fileToUse;
    clear();
    needsWriting = false;

    // A pipe or a device under the file's name would hold up the instance.
    const auto bytes = DiskFile::readRegularFile (file, UntrustedXml::maxDocumentBytes);
    const auto doc = bytes.has_value() ? UntrustedXml::parse (bytes->getData(), bytes->getSize()) : nullptr;

    if (doc == nullptr || ! doc->hasTagName (fileTag))
        return;

    for (auto* e : doc->getChildWithTagNameIterator (valueTag))
    {
        const auto name = e->getStringAttribute (nameAttribute);

        // JUCE stores a value that is itself XML as a child element.
        if (name.isNotEmpty())
            getAllProperties().set (name, e->getFirstChildElement() != nullptr
                                              ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                              : e->getStringAttribute (valueAttribute));
    }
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

    juce::XmlElement doc (fileTag);
    const auto& props = getAllProperties();

    for (int i = 0; i < props.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, props.getAllKeys()[i]);
        e->setAttribute (valueAttribute, props.getAllValues()[i]);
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
