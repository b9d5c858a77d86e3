#include "core/PresetFolderScan.h"

#include <deque>
#include <unordered_set>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cstdlib>
#endif

juce::String PresetFolderScan::realPathOf (const juce::File& file)
{
    if (file == juce::File())
        return {};

#if JUCE_WINDOWS
    // Opening a folder needs backup semantics; no access rights are asked for.
    auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    juce::HeapBlock<wchar_t> buffer;
    DWORD size = MAX_PATH;
    DWORD length = 0;

    for (int attempt = 0; attempt < 2; ++attempt)
    {
        buffer.calloc (size + 1);
        length = GetFinalPathNameByHandleW (handle, buffer.get(), size, FILE_NAME_NORMALIZED);

        if (length < size)
            break;

        size = length + 1; // too small: the answer is the size needed
        length = 0;
    }

    CloseHandle (handle);
    return length > 0 ? juce::String (buffer.get(), (size_t) length) : juce::String();
#else
    char* resolved = realpath (file.getFullPathName().toRawUTF8(), nullptr);

    if (resolved == nullptr)
        return {};

    const auto path = juce::String::fromUTF8 (resolved);
    free (resolved);
    return path;
#endif
}

PresetFolderScan::Result PresetFolderScan::scan (const juce::File& root, const juce::String& wildcard)
{
    return scan (root, wildcard, Limits());
}

PresetFolderScan::Result PresetFolderScan::scan (const juce::File& root, const juce::String& wildcard, Limits limits)
{
    Result result;

    if (! root.isDirectory())
        return result;

    result.root.folder = root;

    // A folder the file system cannot resolve still counts once by its own
    // path; the bounds keep even such a tree finite.
    std::unordered_set<juce::String> entered;
    const auto keyOf = [] (const juce::File& folder)
    {
        const auto real = realPathOf (folder);
        return real.isNotEmpty() ? real : folder.getFullPathName();
    };

    entered.insert (keyOf (root));

    struct Pending
    {
        Folder* folder;
        int depth;
    };

    // Breadth first, so that a scan cut short still shows the folders nearest
    // the top. Growing a deque at its end keeps the queued pointers valid.
    std::deque<Pending> pending { { &result.root, 0 } };
    int entriesRead = 0;

    while (! pending.empty())
    {
        const auto current = pending.front();
        pending.pop_front();

        for (const auto& entry : juce::RangedDirectoryIterator (current.folder->folder, false, "*", juce::File::findFilesAndDirectories))
        {
            if (++entriesRead > limits.entries)
            {
                result.complete = false;
                return result;
            }

            const auto& file = entry.getFile();

            if (! entry.isDirectory())
            {
                if (file.getFileName().matchesWildcard (wildcard, ! juce::File::areFileNamesCaseSensitive()))
                    current.folder->presets.push_back ({ file, entry.isHidden() });

                continue;
            }

            if (entry.isHidden())
                continue;

            if (current.depth >= limits.depth || (int) result.subFolders.size() >= limits.folders)
            {
                result.complete = false;
                continue;
            }

            if (! entered.insert (keyOf (file)).second)
                continue;

            result.subFolders.push_back ({ file, {} });
            pending.push_back ({ &result.subFolders.back(), current.depth + 1 });
        }
    }

    return result;
}
