/*
 * Exercises KvDesktopAlertBox and KvDesktopFileChooser as real desktop windows over a parent
 * component that uses the KvCLAF_Vorel3_Main look. Each case opens a box and checks that it is on
 * the desktop and visible, that nothing is modal, and that hit-tests at the parent's child no
 * longer reach the child. It then clicks a button or delivers a key, pumps messages until the
 * owning unique_ptr is null, and expects exactly one result and the child reachable again. The
 * callbacks reset their own owner, so each box must survive being deleted from inside its answer.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvDesktopAlertBox.h"
#include "gui/editor/KvDesktopFileChooser.h"
#include "gui/toolkit/KvCLAF_Vorel3_Main.h"
#include "support/MessagePump.h"

// Real windows: these run only where a display is available.
namespace
{
struct DesktopBoxes : public ::testing::Test
{
    void SetUp() override
    {
        // Only DISPLAY is checked; when it is unset the body is skipped, but gtest still runs
        // TearDown.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs a display";

        // TearDown clears the look again, so the parent no longer points at it when the members
        // are destroyed.
        parent.setLookAndFeel (&look);
        parent.setSize (400, 200);
        parent.addToDesktop (0);
        parent.setVisible (true);
        parent.addAndMakeVisible (child);
        child.setBounds (10, 10, 60, 20);
    }

    void TearDown() override
    {
        parent.removeFromDesktop();
        parent.setLookAndFeel (nullptr);
    }

    std::unique_ptr<juce::AlertWindow> makeBox (int numButtons)
    {
        // The look builds the alert with "Overwrite" as the first button and "Cancel" as the
        // second, and the parent as its associated component; with numButtons 1 only "Overwrite"
        // is used, which the message cases rely on.
        return std::unique_ptr<juce::AlertWindow> (look.createAlertWindow ("title", "message", "Overwrite", "Cancel", {},
                                                                           juce::MessageBoxIconType::QuestionIcon,
                                                                           numButtons, &parent));
    }

    // True when the parent's hit-test at the child's centre resolves to the child; while a box is
    // open the tests expect it to resolve elsewhere.
    bool childTakesClicks() { return parent.getComponentAt (child.getBounds().getCentre()) == &child; }

    KvCLAF_Vorel3_Main look;
    juce::Component parent;
    juce::TextButton child { "behind" };
};

// Searches direct children only and returns the first TextButton whose text matches exactly, or
// null.
juce::TextButton* findButton (juce::Component& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

/** Delivers a key press through the window's peer, as a real key would arrive. */
void pressKey (juce::Component& window, const juce::KeyPress& key)
{
    // With no peer the key is silently dropped, so this only reaches a window that is on the
    // desktop.
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (key);
}
} // namespace

TEST_F (DesktopBoxes, ButtonsAndKeysFinishTheBoxWithTheirResultAndNothingIsEverModal)
{
    const struct
    {
        const char* what;
        int numButtons;
        const char* button; // clicked, or null to press `key`
        juce::KeyPress key;
        // A question gives 1 for Overwrite or Return and 0 for Cancel, Escape or 'c'; a one-button
        // message gives 0 however it is closed.
        int expected;
    } cases[] = {
        { "OK button of a question", 2, "Overwrite", {}, 1 },
        { "Cancel button of a question", 2, "Cancel", {}, 0 },
        { "Return in a question", 2, nullptr, juce::KeyPress (juce::KeyPress::returnKey), 1 },
        { "Escape in a question", 2, nullptr, juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        { "letter shortcut of Cancel", 2, nullptr, juce::KeyPress ('c'), 0 },
        { "the one button of a message", 1, "Overwrite", {}, 0 },
        { "Escape in a message", 1, nullptr, juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        { "Return in a message", 1, nullptr, juce::KeyPress (juce::KeyPress::returnKey), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<int> results;
        // Declared before construction so the callback can capture it by reference and set it to
        // null, which pumpUntil below waits for.
        std::unique_ptr<KvDesktopAlertBox> box;
        box = std::make_unique<KvDesktopAlertBox> (makeBox (c.numButtons), parent, [&] (int r)
                                                   {
                                                       results.push_back (r);
                                                       box.reset(); // the owner may delete it from its answer
                                                   });
        // This reference dangles once the callback resets box, so it is used only before the click
        // or key.
        auto& window = box->getWindow();

        EXPECT_TRUE (window.isOnDesktop() && window.isVisible());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_FALSE (childTakesClicks());

        if (c.button != nullptr)
        {
            ASSERT_NE (findButton (window, c.button), nullptr);
            findButton (window, c.button)->triggerClick();
        }
        else
        {
            pressKey (window, c.key);
        }

        // Results are read only after the box is gone, so a second or late answer would show up as
        // an extra entry.
        ASSERT_TRUE (kvtest::pumpUntil ([&] { return box == nullptr; }));
        EXPECT_EQ (results, std::vector<int> { c.expected });
        EXPECT_TRUE (childTakesClicks());
    }
}

TEST_F (DesktopBoxes, ABoxDeletedWhileOpenRestoresClicksAndAnswersNothing)
{
    int answers = 0;
    // Counting top-level desktop components shows that the box adds exactly one window and that
    // destroying it removes that window.
    const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();

    {
        KvDesktopAlertBox box (makeBox (2), parent, [&] (int) { ++answers; });
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1);
        findButton (box.getWindow(), "Overwrite")->triggerClick(); // answered, but gone before the answer lands
    }

    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    EXPECT_TRUE (childTakesClicks());

    // Posting a marker and pumping until it runs flushes everything queued earlier, including any
    // answer left by the click, so answers == 0 shows the destroyed box dropped its answer.
    bool drained = false;
    juce::MessageManager::callAsync ([&] { drained = true; });
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return drained; }));
    EXPECT_EQ (answers, 0);
}

TEST_F (DesktopBoxes, TheFileChooserIsNeverModalAndAnswersByItsButtons)
{
    // createTempFile only yields an unused name; createDirectory turns it into the folder.
    const auto folder = juce::File::createTempFile ("kvchooser");
    ASSERT_TRUE (folder.createDirectory());
    const auto existing = folder.getChildFile ("old.kvpreset");
    ASSERT_TRUE (existing.replaceWithText ("x"));

    const struct
    {
        const char* what;
        const char* button;
        // Cancel must yield an empty File; Save must yield the typed name inside the folder.
        juce::File expected;
    } cases[] = {
        { "cancel", "Cancel", {} },
        { "save", "Save", folder.getChildFile ("new.kvpreset") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<juce::File> results;
        std::unique_ptr<KvDesktopFileChooser> chooser;
        chooser = std::make_unique<KvDesktopFileChooser> ("save preset as...", folder, "*.kvpreset",
                                                          juce::FileBrowserComponent::saveMode
                                                              | juce::FileBrowserComponent::canSelectFiles,
                                                          parent, [&] (const juce::File& f)
                                                          {
                                                              results.push_back (f);
                                                              chooser.reset();
                                                          });
        EXPECT_TRUE (chooser->getWindow().isOnDesktop() && chooser->getWindow().isVisible());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_FALSE (childTakesClicks());

        // The name is typed in both cases, so the cancel case also shows that a typed name is
        // discarded.
        chooser->getBrowser().setFileName ("new.kvpreset");
        auto* content = chooser->getWindow().getContentComponent();
        ASSERT_NE (findButton (*content, c.button), nullptr);
        findButton (*content, c.button)->triggerClick();

        ASSERT_TRUE (kvtest::pumpUntil ([&] { return chooser == nullptr; }));
        EXPECT_EQ (results, std::vector<juce::File> { c.expected });
        EXPECT_TRUE (childTakesClicks());
    }

    folder.deleteRecursively();
}
