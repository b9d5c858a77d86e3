#include "core/DiskFile.h"

#include "core/PresetFolderScan.h"
#include "core/WindowsIncludes.h"

#include <cstring>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
// Reads until `maxBytes` + 1 or the end; never sized from what the file claims.
template <typename ReadFn>
std::optional<juce::MemoryBlock> readAll (size_t maxBytes, ReadFn&& readSome)
{
    juce::MemoryBlock bytes;
    char buffer[16384];

    while (bytes.getSize() <= maxBytes)
    {
        const auto n = readSome (buffer, juce::jmin (sizeof (buffer), maxBytes + 1 - bytes.getSize()));

        if (n < 0)
            return std::nullopt;

        if (n == 0)
            break;

        bytes.append (buffer, (size_t) n);
    }

    if (bytes.getSize() > maxBytes)
        return std::nullopt;

    return bytes;
}

// A link is replaced where it leads; the file itself when it is none.
std::optional<juce::File> resolveTarget (const juce::File& target)
{
   #if JUCE_WINDOWS
    const bool isLink = target.isSymbolicLink();
   #else
    // JUCE's own check reads the link's text into a string unchecked.
    struct stat info {};
    const bool isLink = lstat (target.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
   #endif

    if (! isLink)
        return target;

    const auto real = PresetFolderScan::realPathOf (target);

    if (real.isEmpty())
        return std::nullopt; // leads nowhere, round a loop, or to a name we cannot read

    return juce::File (real);
}

bool sameBytes (const juce::File& file, const void* data, size_t numBytes)
{
    const auto back = DiskFile::readRegularFile (file, numBytes);
    return back.has_value() && back->getSize() == numBytes && (numBytes == 0 || std::memcmp (back->getData(), data, numBytes) == 0);
}
} // namespace

#if JUCE_WINDOWS

std::optional<juce::MemoryBlock> DiskFile::readRegularFile (const juce::File& file, size_t maxBytes)
{
    auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;
    BY_HANDLE_FILE_INFORMATION info {};

    if (GetFileType (handle) == FILE_TYPE_DISK && GetFileInformationByHandle (handle, &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        && (((juce::uint64) info.nFileSizeHigh << 32) | info.nFileSizeLow) <= (juce::uint64) maxBytes)
    {
        result = readAll (maxBytes, [handle] (char* buffer, size_t wanted) -> long long
                          {
                              DWORD read = 0;
                              return ReadFile (handle, buffer, (DWORD) wanted, &read, nullptr) ? (long long) read : -1;
                          });
    }

    CloseHandle (handle);
    return result;
}

bool DiskFile::isOccupied (const juce::File& file)
{
    return GetFileAttributesW (file.getFullPathName().toWideCharPointer()) != INVALID_FILE_ATTRIBUTES;
}

DiskFile::Outcome DiskFile::replaceWithData (const juce::File& targetToUse, const void* data, size_t numBytes)
{
    const auto target = resolveTarget (targetToUse);

    if (! target.has_value() || target->isDirectory())
        return Outcome::notWritten;

    const auto temp = target->getParentDirectory().getNonexistentChildFile (".kv-saving", ".tmp", false);

    bool written = false;
    {
        juce::FileOutputStream out (temp);

        if (out.openedOk())
        {
            out.write (data, numBytes);
            out.flush();
            written = out.getStatus().wasOk();
        }
    }

    if (! written || temp.getSize() != (juce::int64) numBytes || ! sameBytes (temp, data, numBytes))
    {
        temp.deleteFile();
        return Outcome::notWritten;
    }

    if (MoveFileExW (temp.getFullPathName().toWideCharPointer(), target->getFullPathName().toWideCharPointer(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Outcome::replaced;

    temp.deleteFile();
    return Outcome::notReplaced;
}

#else

std::optional<juce::MemoryBlock> DiskFile::readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto* path = file.getFullPathName().toRawUTF8();
    struct stat info {};

    // Whatever is not a regular file is never opened: opening a device can
    // do things by itself.
    if (*path == 0 || stat (path, &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    // Non-blocking, in case a pipe has taken the name since.
    const int fd = open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return std::nullopt;

    std::optional<juce::MemoryBlock> result;

    if (fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && (juce::uint64) info.st_size <= (juce::uint64) maxBytes)
    {
        result = readAll (maxBytes, [fd] (char* buffer, size_t wanted) -> long long
                          {
                              for (;;)
                              {
                                  const auto n = read (fd, buffer, wanted);

                                  if (n >= 0 || errno != EINTR)
                                      return (long long) n;
                              }
                          });
    }

    close (fd);
    return result;
}

bool DiskFile::isOccupied (const juce::File& file)
{
    struct stat info {};
    return lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

DiskFile::Outcome DiskFile::replaceWithData (const juce::File& targetToUse, const void* data, size_t numBytes)
{
    const auto target = resolveTarget (targetToUse);

    if (! target.has_value() || target->isDirectory())
        return Outcome::notWritten;

    const auto targetPath = target->getFullPathName();

    // Short, so that any name the file system takes for the target can be
    // saved; hidden and no ".zip", so no preset list shows it.
    auto tempPath = target->getParentDirectory().getChildFile (".kv-XXXXXX").getFullPathName().toStdString();
    const int fd = mkostemp (tempPath.data(), O_CLOEXEC);

    if (fd < 0)
        return Outcome::notWritten;

    // A rewritten file keeps its permissions; a new one gets the usual ones.
    struct stat old {};
    const auto mode = stat (targetPath.toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode) ? (old.st_mode & 07777) : 0644;
    bool written = fchmod (fd, mode) == 0;

    // A full disk shows as a short or failed write, or only at the flush.
    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;

    while (written && done < numBytes)
    {
        const auto n = write (fd, bytes + done, numBytes - done);

        if (n > 0)
            done += (size_t) n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }

    written = written && fsync (fd) == 0;
    written = (close (fd) == 0) && written;

    if (! written || ! sameBytes (juce::File (juce::String::fromUTF8 (tempPath.c_str())), data, numBytes))
    {
        unlink (tempPath.c_str());
        return Outcome::notWritten;
    }

    // One rename: never a copy that removes the old file first.
    if (rename (tempPath.c_str(), targetPath.toRawUTF8()) == 0)
        return Outcome::replaced;

    unlink (tempPath.c_str());
    return Outcome::notReplaced;
}

#endif
