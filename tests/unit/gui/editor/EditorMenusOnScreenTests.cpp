#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "gui/editor/MainMenuCommandId.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

// Menus need real windows: these run only where a display (and a window
// manager) is available, as under the real-window test stage.
namespace
{
struct EditorMenusOnScreen : public kvtest::EditorFixture
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";

        openEditor();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);

        // A new window gets the input focus in the X server's and the window
        // manager's own time, and JUCE answers by focusing a default control.
        // Wait for that answer, so that it cannot land in the middle of a case.
        juce::Component::unfocusAllComponents();
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        int polls = 0;
        ASSERT_TRUE (kvtest::pumpUntil ([&] {
            if (polls++ % 20 == 0)
                peer->grabFocus(); // the window manager may never activate it by itself

            return juce::Component::getCurrentlyFocusedComponent() != nullptr;
        }));
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();

        kvtest::EditorFixture::TearDown();
    }

    juce::TextButton& topBarButton (int slot) { return editor->getGuiMain()->getMenuPanel()->getTopBarButton (slot); }

    /** The menu now open, once it has appeared. */
    static juce::Component* waitForMenu()
    {
        juce::Component* menu = nullptr;
        kvtest::pumpUntil ([&] {
            menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
            return menu != nullptr;
        });
        return menu;
    }

    /** Closes the open menu as if its item `id` (0: none) had been chosen. */
    static void choose (juce::Component& menu, int id)
    {
        menu.exitModalState (id);
    }

    static bool noMenuOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }
};
} // namespace

TEST_F (EditorMenusOnScreen, MenuButtonRunsTheChosenCommandAfterTheMenuHasClosed)
{
    editor->setSize (1198, 430);
    auto& menuButton = topBarButton (KvPluginMenuPanel::menuSlot);
    menuButton.setState (juce::Button::buttonDown);
    editor->buttonClicked (&menuButton);

    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (editor->getWidth(), 1198); // nothing runs while the menu is open

    choose (*menu, MainMenuCommandId::resetWindowSize);
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return editor->getWidth() == 838; }));
    EXPECT_EQ (editor->getHeight(), 301);
    EXPECT_EQ (menuButton.getState(), juce::Button::buttonNormal);
}

TEST_F (EditorMenusOnScreen, ChoosingSaveFromTheMenuRunsOneSave)
{
    auto& menuButton = topBarButton (KvPluginMenuPanel::menuSlot);
    editor->buttonClicked (&menuButton);

    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    choose (*menu, MainMenuCommandId::save);

    EXPECT_TRUE (kvtest::pumpUntil ([&] { return shown->chooserTitles.size() == 1; }));
    kvtest::pumpUntil (noMenuOpen);
    EXPECT_EQ (shown->chooserTitles.size(), 1);
}

TEST_F (EditorMenusOnScreen, ChoosingAPresetLoadsItAndClearsTheFocusChoosingNothingKeepsIt)
{
    const auto folder = temp.home.getChildFile ("Presets");
    folder.createDirectory();
    processor->presetFolderValue = folder.getFullPathName();

    auto& state = processor->getValueTreeState();
    state.getParameterAsValue ("svf_cf") = 0.125f;
    processor->setPresetName ("Soft");
    {
        juce::MemoryOutputStream entry;
        entry << processor->createStateXml()->toString();
        juce::ZipFile::Builder builder;
        builder.addEntry (new juce::MemoryInputStream (entry.getMemoryBlock(), true), 1, "Soft.kvpreset", juce::Time::getCurrentTime());
        juce::FileOutputStream out (folder.getChildFile ("Soft.zip"));
        builder.writeToStream (out, nullptr);
    }
    state.getParameterAsValue ("svf_cf") = 0.75f;

    auto& presetButton = topBarButton (KvPluginMenuPanel::presetSlot);

    struct Case
    {
        const char* name;
        int choice;
        bool loads;
    };

    for (const auto& c : { Case { "nothing chosen", 0, false }, Case { "the preset chosen", 1, true } })
    {
        SCOPED_TRACE (c.name);

        juce::TextEditor focusHolder;
        editor->addAndMakeVisible (focusHolder);
        focusHolder.setBounds (300, 100, 100, 20);

        // The window manager hands the window its input focus in its own time.
        ASSERT_TRUE (kvtest::pumpUntil ([&] {
            focusHolder.grabKeyboardFocus();
            return focusHolder.hasKeyboardFocus (true);
        }));

        presetButton.setState (juce::Button::buttonDown);
        editor->buttonClicked (&presetButton);
        auto* menu = waitForMenu();
        ASSERT_NE (menu, nullptr);
        choose (*menu, c.choice);

        ASSERT_TRUE (kvtest::pumpUntil ([&] { return noMenuOpen() && presetButton.getState() == juce::Button::buttonNormal; }));

        const auto cutoff = state.getParameter ("svf_cf")->getValue();
        EXPECT_NEAR (cutoff, c.loads ? 0.125f : 0.75f, 1.0e-6f);
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent() == nullptr, c.loads);
        editor->removeChildComponent (&focusHolder);
    }
}

// A dismissed menu answers 0, so only a real choice shows that a closed editor is
// not reached: the user picks an item just as the host closes the window.
TEST_F (EditorMenusOnScreen, AChoiceLandingAfterTheEditorClosedRunsNothing)
{
    editor->setSize (1198, 430);
    editor->buttonClicked (&topBarButton (KvPluginMenuPanel::menuSlot));
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);

    editor->removeFromDesktop();
    editor.reset();
    choose (*menu, MainMenuCommandId::resetWindowSize);

    // The menu's answer is delivered after it has left the modal stack.
    ASSERT_TRUE (kvtest::pumpUntil (noMenuOpen));
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (processor->getWindowSize(), std::make_pair (838, 301)); // no command, no size saved
    EXPECT_TRUE (shown->messages.isEmpty());
}

TEST_F (EditorMenusOnScreen, AMenuHandlerThatHasGoneHearsNoAnswer)
{
    auto handler = std::make_unique<KvMainMenuHandler>();
    auto answered = std::make_shared<int> (-1);
    handler->showMainMenu (editor->getLocalBounds(), topBarButton (KvPluginMenuPanel::menuSlot), false,
                           [answered] (int result) { *answered = result; });
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);

    // The menu's target is still on screen; only the handler is gone when the choice lands.
    handler.reset();
    choose (*menu, MainMenuCommandId::about);

    ASSERT_TRUE (kvtest::pumpUntil (noMenuOpen));
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (*answered, -1);
}
