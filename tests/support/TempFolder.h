#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdlib.h>

namespace kvtest
{
/** A fresh folder of its own (test processes run side by side), deleted with
    everything in it when the object goes. */
class TempFolder
{
public:
    TempFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("kv-test-XXXXXX").getFullPathName().toStdString();
        const auto* made = mkdtemp (pattern.data());
        if (made == nullptr)
            std::abort();
        folder = juce::File (juce::String (made));
    }

    ~TempFolder()
    {
        makeWritable (folder);
        folder.deleteRecursively();
    }

    const juce::File& get() const { return folder; }

    /** Creates a file (and its folders) with some content; returns it. */
    juce::File addFile (const juce::String& relativePath, const juce::String& content = "x") const
    {
        const auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    juce::File addFolder (const juce::String& relativePath) const
    {
        const auto sub = folder.getChildFile (relativePath);
        sub.createDirectory();
        return sub;
    }

    /** The names of everything in the folder, hidden files included, sorted. */
    juce::StringArray listNames() const
    {
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names;
    }

private:
    // JUCE's recursive setReadOnly follows links, round any loop a test made.
    static void makeWritable (const juce::File& file)
    {
        if (file.isSymbolicLink())
            return;

        file.setReadOnly (false);

        if (file.isDirectory())
            for (const auto& child : file.findChildFiles (juce::File::findFilesAndDirectories, false))
                makeWritable (child);
    }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};
} // namespace kvtest
