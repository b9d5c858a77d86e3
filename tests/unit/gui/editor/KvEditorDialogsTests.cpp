/*
 * Drives KvJuceEditorDialogs and KvMainMenuHandler with real windows over a parent that uses the
 * KvCLAF_Vorel3_Main look, and counts desktop components to see boxes and menus appear and vanish.
 * One test checks that a question answers true for OK and false for Cancel without becoming modal.
 * The other two destroy the dialogs object or the menu handler while its window is open, then
 * expect the window to close and the answer to be dropped. drainMessages is what makes "dropped"
 * checkable: it returns only after everything queued before it has been handled.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvEditorDialogs.h"
#include "gui/editor/KvMainMenuHandler.h"
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"
#include "support/MessagePump.h"

// Real windows: these run only where a display (and a window manager) is
// available, as under the real-window test stage.
namespace
{
// A local pump with a timeout; the condition is checked once more after the deadline, so a
// condition met by the last pump still counts as success.
bool pumpUntil (std::function<bool()> condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        kvtest::pumpMessages (10);
    return condition();
}

/** Runs the message loop until everything posted so far has been handled. */
void drainMessages()
{
    bool reached = false;
    juce::MessageManager::callAsync ([&] { reached = true; });
    // Messages run in the order they were posted, so once the marker has run, every message queued
    // before it has been handled.
    ASSERT_TRUE (pumpUntil ([&] { return reached; }));
}

int numWindows() { return juce::Desktop::getInstance().getNumComponents(); }

struct DialogsAndMenusOnScreen : public ::testing::Test
{
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";

        parent.setLookAndFeel (&look);
        parent.setSize (838, 301);
        parent.addToDesktop (0);
        parent.setVisible (true);
        parent.addAndMakeVisible (button);
        button.setBounds (10, 10, 60, 20);
        // Taken after the parent is on the desktop, so later counts measure only the windows that
        // the test opens.
        windowsBefore = numWindows();
    }

    void TearDown() override
    {
        parent.removeFromDesktop();
        parent.setLookAndFeel (nullptr);
    }

    KvCLAF_Vorel3_Main look;
    juce::Component parent;
    juce::TextButton button { "menu" };
    int windowsBefore = 0;
};
} // namespace

TEST_F (DialogsAndMenusOnScreen, AnOpenBoxClosesWithTheDialogsAndItsAnswerGoesNowhere)
{
    int answers = 0;

    {
        KvJuceEditorDialogs dialogs (parent);
        dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, "Overwrite existing file?", [&] (bool) { ++answers; });
        // The box may appear only once messages run, so the test waits for the extra window before
        // the dialogs go out of scope.
        ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore + 1; }));
    }

    ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
    drainMessages();
    EXPECT_EQ (answers, 0);
}

// Returns the first visible AlertWindow among the top-level desktop components, or null.
static juce::AlertWindow* findShownBox()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); box != nullptr && box->isVisible())
            return box;

    return nullptr;
}

static juce::TextButton* findButton (juce::Component& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

TEST_F (DialogsAndMenusOnScreen, TheQuestionAnswersOkOrCancelByItsButtonsWithoutEverBeingModal)
{
    KvJuceEditorDialogs dialogs (parent);
    std::vector<bool> answers;

    for (const char* buttonText : { "OK", "Cancel" })
    {
        SCOPED_TRACE (buttonText);
        dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, "Overwrite existing file?", [&] (bool ok) { answers.push_back (ok); });
        ASSERT_TRUE (pumpUntil ([] { return findShownBox() != nullptr; }));

        // Nothing modal, so a host may delete the editor at once; the parent takes no clicks meanwhile.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (parent.getComponentAt (button.getBounds().getCentre()), nullptr);

        auto* box = findShownBox();
        EXPECT_EQ (box->getNumButtons(), 2);
        ASSERT_NE (findButton (*box, buttonText), nullptr);
        findButton (*box, buttonText)->triggerClick();
        // Waiting for the count to fall back lets the click's answer arrive, and it keeps the next
        // round from finding this box instead of the new one.
        ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
        EXPECT_EQ (parent.getComponentAt (button.getBounds().getCentre()), &button);
    }

    // OK runs first and Cancel second, each round adding exactly one answer.
    EXPECT_EQ (answers, (std::vector<bool> { true, false }));
}

TEST_F (DialogsAndMenusOnScreen, AMenuStillOpenWhenItsHandlerGoesAnswersNothing)
{
    int answers = 0;

    {
        KvMainMenuHandler handler;
        // The menu shows as separate desktop windows, so the count rises; the handler is then
        // destroyed with the menu still open.
        handler.showMainMenu (parent.getLocalBounds(), button, true, [&] (int) { ++answers; });
        EXPECT_GT (numWindows(), windowsBefore);
    }

    button.setVisible (false); // a menu whose button is gone closes itself
    ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
    // Flushes whatever the menu's dismissal queued; an answer delivered to the destroyed handler's
    // callback would make answers non-zero.
    drainMessages();
    EXPECT_EQ (answers, 0);
}
