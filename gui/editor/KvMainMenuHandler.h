#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/toolkit/KvCLAF_Vorel3_Main.h"

/** Offers the editor's two popup menus, the main menu and the preset menu,
    keeps the list of preset files that preset IDs index, and steps to the
    previous or next preset. It runs no command: every menu hands its chosen
    ID to a callback after it has closed (0 when nothing was chosen).
*/
class KvMainMenuHandler
{
public:
    KvMainMenuHandler();
    virtual ~KvMainMenuHandler();

    using ResultCallback = std::function<void (int chosenId)>;

    juce::PopupMenu createMainMenu (bool openGlOn);
    void showMainMenu (juce::Rectangle<int> editorBounds, juce::Component& button, bool openGlOn, ResultCallback onResult);
    juce::PopupMenu::Options getMainMenuOptions (juce::Rectangle<int> editorBounds, juce::Component& button) const;

    /** The menu of the preset files in `folder` and below; rebuilds the list. */
    juce::PopupMenu createPresetMenu (const juce::String& folder, const juce::String& currentPresetPath);
    void addPresetFolderToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& currentPresetPath);

    /** Shows nothing and answers 0 at once when there is no preset to offer. */
    void showPresetMenu (juce::Rectangle<int> editorBounds, juce::Component& button, const juce::String& folder,
                         const juce::String& currentPresetPath, ResultCallback onResult);
    juce::PopupMenu::Options getPresetMenuOptions (juce::Rectangle<int> editorBounds, juce::Component& button) const;

    /** The file of a preset ID; `path` receives its path only when the file
        exists. An ID outside the list gives an empty File. */
    juce::File getPresetFileForId (int id, juce::String& path) const;

    /** The preset ID before or after the current preset, wrapping around; 0
        when there is no current preset or no preset at all. */
    int stepPreset (bool forward, const juce::String& currentPresetPath, const juce::String& folder);

    int getNumPresets() const { return presetPaths.size(); }
    const juce::StringArray& getPresetPaths() const { return presetPaths; }

    /** The three web links: 0 the maker's home page, 1 the manual, 2 contact. */
    juce::HyperlinkButton& getHyperlinkButton (int index) { return hyperlinkButtons[index]; }

    /** Opens the links' addresses; when unset they go to the web browser. */
    std::function<bool (const juce::URL&)> urlOpener;

    juce::LookAndFeel& getMenuLookAndFeel() { return *menuLookAndFeel; }

private:
    /** Opens its address through the handler's opener. */
    struct LinkButton : public juce::HyperlinkButton
    {
        KvMainMenuHandler* owner = nullptr;
        void clicked() override;
    };

    // Shared with the callbacks of open menus: a menu still on screen when
    // the editor closes keeps drawing with it until it has gone.
    std::shared_ptr<KvCLAF_Vorel3_Main> menuLookAndFeel = std::make_shared<KvCLAF_Vorel3_Main>();
    juce::StringArray presetPaths;
    int currentPresetIndex = -1;
    LinkButton hyperlinkButtons[3];
    juce::String presetWildcard { "*.zip" };

    // Outlives this object only inside the callbacks of open menus.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KvMainMenuHandler)
};
