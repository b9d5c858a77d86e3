/*
 * Builds and shows the editor's two popup menus and keeps the preset list behind their IDs. Both
 * menus share one look-and-feel and answer through guardedCallback, which drops the answer once
 * the handler is destroyed. The preset menu is rebuilt from a folder scan on every show and every
 * step. Each build clears presetPaths and refills it so that a preset's menu ID is its index plus
 * one, which getPresetFileForId and stepPreset rely on. The hyperlink buttons route their clicks
 * to urlOpener when one is set.
 */
#include "gui/editor/KvMainMenuHandler.h"

#include "gui/editor/MainMenuCommandId.h"

#include "core/PresetFolderScan.h"
#include "core/SafePath.h"

#include <numeric>

namespace
{
// The maker's domain is reserved for examples, so no real site is ever opened.
const char* const homePageAddress = "https://kv-sonics.example/";
const char* const manualAddress = "https://kv-sonics.example/vorel3/manual";
const char* const contactAddress = "https://kv-sonics.example/contact";

// Positions of `files` in the menu's order: full paths folded to upper case,
// so that "_" and the like sort after the letters. A folder may hold
// thousands of presets, so each key is made once.
std::vector<size_t> orderByPathIgnoringCase (const std::vector<juce::File>& files)
{
    std::vector<juce::String> keys;
    keys.reserve (files.size());
    for (const auto& file : files)
        keys.push_back (file.getFullPathName().toUpperCase());

    std::vector<size_t> order (files.size());
    // Sorting indices rather than files leaves the caller's vector untouched; the caller reads
    // files[i] in the returned order.
    std::iota (order.begin(), order.end(), size_t { 0 });
    // compare is case-sensitive, but on upper-case keys, so '_' sorts after 'Z'; against
    // lower-case letters it would sort before them. stable_sort keeps paths with equal keys in
    // their scanned order.
    std::stable_sort (order.begin(), order.end(), [&keys] (size_t a, size_t b) { return keys[a].compare (keys[b]) < 0; });
    return order;
}

juce::PopupMenu::Options menuOptions (juce::Rectangle<int> editorBounds, juce::Component& button, float widthFraction, int maxColumns)
{
    // Sizes scale with the editor: a 1000 x 600 editor gives the main menu (0.23) a minimum width
    // of 230 and items 48 high.
    return juce::PopupMenu::Options()
        .withMinimumWidth ((int) (widthFraction * (float) editorBounds.getWidth()))
        .withStandardItemHeight ((int) (0.08f * (float) editorBounds.getHeight()))
        .withMaximumNumColumns (maxColumns)
        .withTargetComponent (button);
}

// The editor may be gone by the time a menu closes (the host closed it);
// then the answer goes nowhere.
juce::ModalComponentManager::Callback* guardedCallback (std::weak_ptr<bool> handlerAlive, std::shared_ptr<juce::LookAndFeel> look,
                                                         KvMainMenuHandler::ResultCallback onResult)
{
    // Capturing look keeps the menu's look-and-feel alive as long as this callback exists; a
    // negative result is reported as 0, like no choice.
    return juce::ModalCallbackFunction::create ([handlerAlive, look, onResult] (int result)
                                                {
                                                    if (! handlerAlive.expired() && onResult)
                                                        onResult (juce::jmax (0, result));
                                                });
}
} // namespace

KvMainMenuHandler::KvMainMenuHandler()
{
    menuLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xbb000000));
    menuLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colour (0xffbbbbbb));
    menuLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xffb3b3b3));
    menuLookAndFeel->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff121212));
    menuLookAndFeel->setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff121212));

    const char* const addresses[] = { homePageAddress, manualAddress, contactAddress };

    for (int i = 0; i < 3; ++i)
    {
        // owner lets clicked() reach urlOpener; the loop bound matches the three addresses and the
        // three buttons.
        hyperlinkButtons[i].owner = this;
        hyperlinkButtons[i].setURL (juce::URL (addresses[i]));
    }
}

KvMainMenuHandler::~KvMainMenuHandler() = default;

void KvMainMenuHandler::LinkButton::clicked()
{
    // The opener's bool is ignored; without an opener, the button's own behaviour opens the
    // address.
    if (owner != nullptr && owner->urlOpener)
        owner->urlOpener (getURL());
    else
        juce::HyperlinkButton::clicked();
}

juce::PopupMenu KvMainMenuHandler::createMainMenu (bool openGlOn)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());

    menu.addItem (MainMenuCommandId::save, "Save");
    menu.addItem (MainMenuCommandId::saveAs, "Save as...");
    menu.addItem (MainMenuCommandId::copyToClipboard, "Copy to Clipboard");
    menu.addItem (MainMenuCommandId::pasteFromClipboard, "Paste From Clipboard");
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::initialiseAllParameters, "Initialize All Param Values");
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::setPresetFolder, "Set Preset Folder Location");
    menu.addItem (MainMenuCommandId::openPresetFolder, "Open Preset Folder");
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::useOpenGL, "Use OpenGL", true, openGlOn);
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::resetWindowSize, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::visitWebsite, "Visit KV-Sonics");
    menu.addItem (MainMenuCommandId::openManual, "Go to Manual Page");
    menu.addItem (MainMenuCommandId::bugReport, "Bug Report");
    menu.addSeparator();
    menu.addItem (MainMenuCommandId::about, "About");

    return menu;
}

juce::PopupMenu::Options KvMainMenuHandler::getMainMenuOptions (juce::Rectangle<int> editorBounds, juce::Component& button) const
{
    return menuOptions (editorBounds, button, 0.23f, 16);
}

void KvMainMenuHandler::showMainMenu (juce::Rectangle<int> editorBounds, juce::Component& button, bool openGlOn, ResultCallback onResult)
{
    // The callback holds the alive flag only as a weak reference, so destroying the handler
    // expires it and silences a late answer.
    createMainMenu (openGlOn).showMenuAsync (getMainMenuOptions (editorBounds, button), guardedCallback (alive, menuLookAndFeel, std::move (onResult)));
}

juce::PopupMenu KvMainMenuHandler::createPresetMenu (const juce::String& folder, const juce::String& currentPresetPath)
{
    // Clearing first makes IDs start at 1 on each rebuild; an ID from an earlier menu may then
    // name a different file.
    presetPaths.clear();

    juce::PopupMenu menu;
    menu.setLookAndFeel (menuLookAndFeel.get());
    addPresetFolderToMenu (menu, folder, currentPresetPath);
    return menu;
}

void KvMainMenuHandler::addPresetFolderToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& currentPresetPath)
{
    const auto root = SafePath::toPresetFolder (folder);
    // When reached through createPresetMenu, a missing folder leaves both the menu and presetPaths
    // empty, which showPresetMenu answers with 0.
    if (! root.isDirectory())
        return;

    const auto currentPath = SafePath::toFile (currentPresetPath).getFullPathName();

    // Items get IDs in list order; the current preset is ticked, matched
    // without regard to letter case.
    auto addPresets = [this, &currentPath] (juce::PopupMenu& target, const PresetFolderScan::Folder& folder, bool includeHidden)
    {
        std::vector<juce::File> files;
        for (const auto& preset : folder.presets)
            if (includeHidden || ! preset.hidden)
                files.push_back (preset.file);

        for (const auto i : orderByPathIgnoringCase (files))
        {
            const auto path = files[i].getFullPathName();
            // The emptiness check keeps an empty current path from ticking anything.
            const bool isCurrent = currentPath.isNotEmpty() && path.equalsIgnoreCase (currentPath);
            // The ID is the current list size plus one: the third preset added gets ID 3 and is
            // stored at presetPaths[2].
            target.addItem (presetPaths.size() + 1, files[i].getFileNameWithoutExtension(), true, isCurrent);
            presetPaths.add (path);
        }

        return ! files.empty();
    };

    // Every folder below the root, however deep, is a sub-menu of the top
    // level. Links are followed, but no real folder is listed twice.
    const auto scan = PresetFolderScan::scan (root, presetWildcard);

    std::vector<juce::File> subFolders;
    for (const auto& subFolder : scan.subFolders)
        subFolders.push_back (subFolder.folder);

    for (const auto i : orderByPathIgnoringCase (subFolders))
    {
        juce::PopupMenu subMenu;
        // Sub-folders are added before the root's own presets, so their items take the lowest IDs;
        // an empty sub-folder still appears, greyed out.
        const bool hasPresets = addPresets (subMenu, scan.subFolders[i], true);
        menu.addSubMenu (subFolders[i].getFileName(), subMenu, hasPresets);
    }

    // Hidden files count only inside sub-folders.
    addPresets (menu, scan.root, false);
}

juce::PopupMenu::Options KvMainMenuHandler::getPresetMenuOptions (juce::Rectangle<int> editorBounds, juce::Component& button) const
{
    return menuOptions (editorBounds, button, 0.2f, 8);
}

void KvMainMenuHandler::showPresetMenu (juce::Rectangle<int> editorBounds, juce::Component& button, const juce::String& folder,
                                        const juce::String& currentPresetPath, ResultCallback onResult)
{
    // An empty folder setting skips the scan and leaves presetPaths as it was.
    auto menu = folder.isEmpty() ? juce::PopupMenu() : createPresetMenu (folder, currentPresetPath);

    // JUCE shows no window for an empty menu and would never answer.
    if (menu.getNumItems() == 0)
    {
        if (onResult)
            onResult (0);
        return;
    }

    menu.showMenuAsync (getPresetMenuOptions (editorBounds, button), guardedCallback (alive, menuLookAndFeel, std::move (onResult)));
}

juce::File KvMainMenuHandler::getPresetFileForId (int id, juce::String& path) const
{
    // IDs are 1-based; 0, negative IDs and IDs past the last preset give an empty File and leave
    // path untouched.
    if (id < 1 || id > presetPaths.size())
        return {};

    const auto& entry = presetPaths.getReference (id - 1);
    const juce::File file (entry);

    // A file deleted since the menu was built is still returned, but path stays unchanged, so the
    // caller can tell.
    if (file.existsAsFile())
        path = entry;

    return file;
}

int KvMainMenuHandler::stepPreset (bool forward, const juce::String& currentPresetPath, const juce::String& folder)
{
    if (currentPresetPath.isEmpty())
        return 0;

    // Rebuilds presetPaths from the folder, so the step follows files added or removed since the
    // last menu.
    createPresetMenu (folder, currentPresetPath);

    const int numPresets = presetPaths.size();
    if (numPresets == 0)
        return 0;

    // Exact comparison: a path that differs only in case counts as not listed.
    const int found = presetPaths.indexOf (currentPresetPath);
    // When the current path is not listed, the index kept from the previous step is used. At -1,
    // before any step, forward gives the first preset and back gives the last.
    if (found >= 0)
        currentPresetIndex = found;

    int next = forward ? currentPresetIndex + 1 : currentPresetIndex - 1;

    // Wraps both ways: with 5 presets, forward from index 4 gives 0 (ID 1), and back from index 0
    // gives 4 (ID 5).
    if (next < 0)
        next = numPresets - 1;
    else if (next > numPresets - 1)
        next = 0;

    currentPresetIndex = next;
    // Returned as an ID, index plus one, matching the preset menu's items.
    return next + 1;
}
