// Builds a preset folder from a byte recipe (folders, files, named pipes,
// links into the tree, links round loops or to nowhere, names that are not
// UTF-8, names as long as the file system takes) and lists it as the preset
// browser does, steps through it with the arrows and reads every listed
// preset. Nothing may crash, hang, list anything but a regular file, or
// hand on a name that is not text.
#include "FuzzProcessor.h"
#include "core/PresetArchive.h"
#include "core/StrictUtf8.h"
#include "gui/editor/KvMainMenuHandler.h"
#include "support/TempFolder.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Recipe
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

// Any bytes but '/' and NUL, and never "." or ".."; at most 255 bytes.
std::string nameFrom (Recipe& recipe, size_t length)
{
    std::string name;

    for (size_t i = 0; i < length && recipe.more(); ++i)
    {
        const auto c = (char) recipe.next();
        name += (c == '/' || c == 0) ? '_' : c;
    }

    if (name.empty() || name == "." || name == "..")
        name = "n" + name;

    return name.substr (0, 255);
}

std::string withZip (const std::string& name, bool zip)
{
    return zip ? name.substr (0, 251) + ".zip" : name;
}

void failUnless (bool condition, const char* what)
{
    if (! condition)
        kvfuzz::fail (what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The menu's looks and buttons need JUCE's message manager.
    static auto& processor = kvfuzz::processor();
    static const auto preset = [&]
    {
        juce::MemoryOutputStream zip;
        juce::ZipFile::Builder builder;
        const auto text = processor.createStateXml()->toString();
        builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 1, "p.kvpreset",
                          juce::Time (2024, 0, 1, 12, 0)); // the zip format counts years from 1980
        builder.writeToStream (zip, nullptr);
        return std::string (static_cast<const char*> (zip.getData()), zip.getDataSize());
    }();

    // Removed by raw names, links never followed: JUCE's own recursive delete
    // breaks on names that are not UTF-8.
    const kvtest::TempFolder scan;
    const auto root = scan.get().getFullPathName().toStdString();

    std::vector<std::string> folders { root };
    std::string current;
    Recipe recipe { data, size };

    for (int op = 0; op < 64 && recipe.more(); ++op)
    {
        const auto kind = recipe.next() % 7;
        const auto flags = recipe.next();
        const auto& parent = folders[flags % folders.size()];
        const bool zip = (flags & 0x80) != 0;
        auto name = nameFrom (recipe, recipe.next() % 24);

        if (kind == 6) // as long as a name may be: up to 255 bytes
            name = (name + std::string (255, 'L')).substr (0, 200 + (size_t) recipe.next() % 56);

        const bool folder = kind == 0 || (kind == 6 && (flags & 1) == 0);
        const auto path = parent + "/" + (folder ? name : withZip (name, zip));

        switch (kind)
        {
            case 0:
            case 6:
                if (folder && mkdir (path.c_str(), 0755) == 0)
                {
                    folders.push_back (path);
                    break;
                }
                [[fallthrough]];
            case 1:
            {
                // Only where nothing is yet: a pipe of the same name would block the open.
                const int fd = open (path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
                if (fd >= 0)
                {
                    const auto& content = (flags & 2) != 0 ? preset : std::string ("not an archive");
                    failUnless (write (fd, content.data(), content.size()) == (ssize_t) content.size(), "short write");
                    close (fd);
                    current = path;
                }
                break;
            }
            case 2:
                mkfifo (path.c_str(), 0600);
                break;
            case 3: // into the tree: back up to the root or any folder made so far
                symlink (folders[recipe.next() % folders.size()].c_str(), path.c_str());
                break;
            case 4: // round a loop: itself, ".", ".."
            {
                const char* const targets[] = { nullptr, ".", ".." };
                const auto pick = recipe.next() % 3;
                const auto target = pick == 0 ? path : std::string (targets[pick]);
                symlink (target.c_str(), path.c_str());
                break;
            }
            case 5:
                symlink ("nowhere/at/all.zip", path.c_str());
                break;
        }
    }

    const auto currentPath = StrictUtf8::isValid (current.data(), current.size()) ? juce::String::fromUTF8 (current.data(), (int) current.size())
                                                                                   : juce::String();

    KvMainMenuHandler handler;
    handler.createPresetMenu (juce::String::fromUTF8 (root.data(), (int) root.size()), currentPath);

    // Every listed preset is text and a regular file, and reading it never waits.
    for (const auto& path : handler.getPresetPaths())
    {
        const auto* bytes = path.toRawUTF8();
        failUnless (StrictUtf8::isValid (bytes, std::strlen (bytes)), "a listed path is not text");

        struct stat info {};
        failUnless (stat (bytes, &info) == 0 && S_ISREG (info.st_mode), "a listed preset is no regular file");

        PresetArchive::readFirstEntry (juce::File (path));
    }

    for (const bool forward : { true, false })
    {
        const auto id = handler.stepPreset (forward, currentPath, juce::String::fromUTF8 (root.data(), (int) root.size()));
        failUnless (id >= 0 && id <= handler.getNumPresets(), "a step left the list");
    }

    return 0;
}
