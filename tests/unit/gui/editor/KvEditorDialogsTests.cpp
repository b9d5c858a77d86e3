#include <gtest/gtest.h>

#include "gui/editor/KvEditorDialogs.h"
#include "gui/editor/KvMainMenuHandler.h"
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"
#include "support/MessagePump.h"

// Real windows: these run only where a display (and a window manager) is
// available, as under the real-window test stage.
namespace
{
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
        ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore + 1; }));
    }

    ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
    drainMessages();
    EXPECT_EQ (answers, 0);
}

TEST_F (DialogsAndMenusOnScreen, TheQuestionAnswersOkOrCancelByItsButtons)
{
    KvJuceEditorDialogs dialogs (parent);
    std::vector<bool> answers;

    for (const int button : { 1, 0 })
    {
        dialogs.askOkCancel (juce::MessageBoxIconType::QuestionIcon, {}, "Overwrite existing file?", [&] (bool ok) { answers.push_back (ok); });
        ASSERT_TRUE (pumpUntil ([] { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));

        auto* box = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        EXPECT_EQ (box->getNumButtons(), 2);
        box->exitModalState (button);
        ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
    }

    EXPECT_EQ (answers, (std::vector<bool> { true, false }));
}

TEST_F (DialogsAndMenusOnScreen, AMenuStillOpenWhenItsHandlerGoesAnswersNothing)
{
    int answers = 0;

    {
        KvMainMenuHandler handler;
        handler.showMainMenu (parent.getLocalBounds(), button, true, [&] (int) { ++answers; });
        EXPECT_GT (numWindows(), windowsBefore);
    }

    button.setVisible (false); // a menu whose button is gone closes itself
    ASSERT_TRUE (pumpUntil ([&] { return numWindows() == windowsBefore; }));
    drainMessages();
    EXPECT_EQ (answers, 0);
}
