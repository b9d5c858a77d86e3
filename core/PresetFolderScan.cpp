#include "core/PresetFolderScan.h"

#include "core/StrictUtf8.h"
#include "core/WindowsIncludes.h"

#include <cstring>
#include <deque>
#include <unordered_set>

#if JUCE_WINDOWS
 #include <cwchar>
#else
 #include <cstdlib>
 #include <dirent.h>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
struct Entry
{
    juce::String name;
    bool isDirectory = false; // links followed
    bool isRegularFile = false;
    bool hidden = false;
};

// Lists a folder without JUCE's directory iterator: JUCE turns a name that
// is not valid UTF-8 into a string that overruns its buffer. Such names are
// skipped, but still count against the bound. `onEntry` returns false to stop.
template <typename OnEntry>
void listFolder (const juce::File& folder, OnEntry&& onEntry)
{
   #if JUCE_WINDOWS
    WIN32_FIND_DATAW found {};
    const auto pattern = folder.getFullPathName() + "\\*";
    auto handle = FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);

    if (handle == INVALID_HANDLE_VALUE)
        return;

    do
    {
        const auto* name = found.cFileName;
        const auto length = std::wcslen (name);

        if (std::wcscmp (name, L".") == 0 || std::wcscmp (name, L"..") == 0)
            continue;

        Entry entry;
        const bool readable = PresetFolderScan::isWellFormedUtf16 (reinterpret_cast<const char16_t*> (name), length);

        if (readable)
        {
            const auto attributes = found.dwFileAttributes;
            entry.name = juce::String (name, length);
            entry.isDirectory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            entry.isRegularFile = ! entry.isDirectory && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
            entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        }

        if (! onEntry (readable ? &entry : nullptr))
            break;
    }
    while (FindNextFileW (handle, &found));

    FindClose (handle);
   #else
    // O_DIRECTORY: a pipe that took the folder's name is refused, not waited on.
    const int fd = open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return;

    auto* dir = fdopendir (fd);

    if (dir == nullptr)
    {
        close (fd);
        return;
    }

    while (auto* item = readdir (dir))
    {
        const auto* name = item->d_name;

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        Entry entry;
        struct stat info {};

        // A link that leads nowhere or round a loop is neither folder nor file.
        const bool readable = StrictUtf8::isValid (name, std::strlen (name))
                              && fstatat (dirfd (dir), name, &info, 0) == 0;

        if (readable)
        {
            entry.name = juce::String::fromUTF8 (name);
            entry.isDirectory = S_ISDIR (info.st_mode);
            entry.isRegularFile = S_ISREG (info.st_mode);
            entry.hidden = name[0] == '.';
        }

        if (! onEntry (readable ? &entry : nullptr))
            break;
    }

    closedir (dir);
   #endif
}
} // namespace

bool PresetFolderScan::isWellFormedUtf16 (const char16_t* text, size_t length) noexcept
{
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = text[i];

        if (c == 0)
            return false;

        if (c >= 0xd800 && c <= 0xdbff)
        {
            if (i + 1 >= length || text[i + 1] < 0xdc00 || text[i + 1] > 0xdfff)
                return false;

            ++i;
        }
        else if (c >= 0xdc00 && c <= 0xdfff)
        {
            return false;
        }
    }

    return true;
}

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

    if (length == 0 || ! isWellFormedUtf16 (reinterpret_cast<const char16_t*> (buffer.get()), (size_t) length))
        return {};

    return juce::String (buffer.get(), (size_t) length);
#else
    char* resolved = realpath (file.getFullPathName().toRawUTF8(), nullptr);

    if (resolved == nullptr)
        return {};

    // The real path may pass through a folder whose name is not UTF-8.
    const auto numBytes = std::strlen (resolved);
    const auto path = StrictUtf8::isValid (resolved, numBytes) ? juce::String::fromUTF8 (resolved, (int) numBytes) : juce::String();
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

        bool cutShort = false;

        listFolder (current.folder->folder, [&] (const Entry* entry)
        {
            if (++entriesRead > limits.entries)
            {
                cutShort = true;
                return false;
            }

            // A name that is not text, or a link that leads nowhere.
            if (entry == nullptr)
                return true;

            // Joined by hand: JUCE's getChildFile reads a name beginning with
            // "~" as another user's home folder.
            const auto& folderPath = current.folder->folder.getFullPathName();
            const juce::File file (folderPath.endsWithChar (juce::File::getSeparatorChar()) ? folderPath + entry->name
                                                                                           : folderPath + juce::File::getSeparatorChar() + entry->name);

            if (! entry->isDirectory)
            {
                // Only regular files: a pipe named like a preset would hang its reader.
                if (entry->isRegularFile && entry->name.matchesWildcard (wildcard, ! juce::File::areFileNamesCaseSensitive()))
                    current.folder->presets.push_back ({ file, entry->hidden });

                return true;
            }

            if (entry->hidden)
                return true;

            if (current.depth >= limits.depth || (int) result.subFolders.size() >= limits.folders)
            {
                result.complete = false;
                return true;
            }

            if (! entered.insert (keyOf (file)).second)
                return true;

            result.subFolders.push_back ({ file, {} });
            pending.push_back ({ &result.subFolders.back(), current.depth + 1 });
            return true;
        });

        if (cutShort)
        {
            result.complete = false;
            return result;
        }
    }

    return result;
}
