#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The per-user settings file, in JUCE's XML properties format. JUCE's own
    properties file parses itself with JUCE's XML reader, and parses every
    value again when it saves; a settings file may be damaged or hand-edited,
    so this one reads through the hardened reader and writes the same format
    without re-parsing anything.
*/
class SettingsFile : public juce::PropertySet
{
public:
    SettingsFile() : juce::PropertySet (false) {}

    /** Reads `file`; a missing, unreadable or refused file, or anything but a
        regular file, leaves no values. Only the names in `namesToRead` become
        properties; every other value in the file is kept as it is and written
        back in its place on save. Where a name stands more than once, its last
        value counts. */
    void open (const juce::File& file, std::initializer_list<const char*> namesToRead);

    /** The file given to open, or an empty File before that. */
    const juce::File& getFile() const { return file; }

    bool needsToBeSaved() const;

    /** Writes the file when a value changed since it was read or written. The
        new file replaces the old one only once it is complete. */
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    struct Entry
    {
        juce::String name, value;
        bool isProperty;
    };

    juce::File file;
    // The file's values in its order, each name once.
    std::vector<Entry> entries;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
