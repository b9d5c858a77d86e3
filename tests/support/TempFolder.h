#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        const auto path = folder.getFullPathName().toStdString();
        removeTree (AT_FDCWD, path.c_str());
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
    // By raw names, never following links: JUCE's own listing breaks on names
    // that are not UTF-8, and its recursive setReadOnly follows links round
    // any loop a test made.
    static void removeTree (int parent, const char* name)
    {
        struct stat info {};

        if (fstatat (parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            return;

        if (S_ISDIR (info.st_mode))
        {
            fchmodat (parent, name, 0700, 0);
            const int fd = openat (parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

            if (auto* dir = fd >= 0 ? fdopendir (fd) : nullptr)
            {
                std::vector<std::string> children;
                while (auto* item = readdir (dir))
                    if (std::strcmp (item->d_name, ".") != 0 && std::strcmp (item->d_name, "..") != 0)
                        children.emplace_back (item->d_name);

                for (const auto& child : children)
                    removeTree (dirfd (dir), child.c_str());

                closedir (dir);
            }
            else if (fd >= 0)
            {
                close (fd);
            }

            unlinkat (parent, name, AT_REMOVEDIR);
            return;
        }

        unlinkat (parent, name, 0);
    }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};
} // namespace kvtest
