#pragma once

#include <juce_core/juce_core.h>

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
        regular file, leaves no values. */
    void open (const juce::File& file);

    /** The file given to open, or an empty File before that. */
    const juce::File& getFile() const { return file; }

    bool needsToBeSaved() const;

    /** Writes the file when a value changed since it was read or written. The
        new file replaces the old one only once it is complete. */
    bool saveIfNeeded();

protected:
    void propertyChanged() override;

private:
    juce::File file;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};
