/*
 * These tests drive KvColorChangeButton with juce::ColourSelector change broadcasts and check what
 * it publishes. A picked colour becomes the button's on colour, its off colour at half alpha, and
 * a signed int of its ARGB in the juce::Value that an owner listens to. Broadcasts from anything
 * other than a ColourSelector leave the default 0xff121212 and a void value. createColourPicker
 * builds a 300 x 400 selector named "background" that starts on the current colour. Clicking opens
 * it in a non-modal CallOutBox that closes with the button, on Escape, or on a click behind it;
 * those tests skip when DISPLAY is unset.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvColorChangeButton.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

namespace
{
// Counts listener callbacks, so a test can pump the message loop until the owner's Value has
// really been notified instead of checking at once.
struct ValueWatcher : juce::Value::Listener
{
    void valueChanged (juce::Value&) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (ColorChangeButton, PickedColourBecomesTheButtonColourAndASignedArgbValue)
{
    struct Case
    {
        juce::uint32 argb;
        bool negative;
    };

    // Opaque colours have the top bit set; only translucent ones read back as positive.
    const Case cases[] = { { 0xff59bed2, true }, { 0xff000000, true }, { 0xffffffff, true }, { 0x7f102030, false } };

    for (const auto& c : cases)
    {
        const juce::Colour picked (c.argb);
        SCOPED_TRACE (picked.toDisplayString (true));

        KvColorChangeButton button;
        juce::ColourSelector selector;
        // The selector is set without broadcasting, and the callback is then called by hand, so
        // exactly one synchronous pick is tested.
        selector.setCurrentColour (picked, juce::dontSendNotification);
        button.changeListenerCallback (&selector);

        const auto published = button.getColourValue().getValue();
        ASSERT_TRUE (published.isInt());
        // An ARGB with the top bit set reads back negative as an int. For example 0xff59bed2 is
        // negative, while 0x7f102030 stays positive.
        EXPECT_EQ ((int) published < 0, c.negative);
        // Casting the int back through uint32 must give the exact picked bytes, so no bits are
        // lost in the signed form.
        EXPECT_EQ ((juce::uint32) (int) published, c.argb);

        EXPECT_EQ (button.getColour(), picked);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), picked);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), picked.withAlpha (0.5f));
    }
}

TEST (ColorChangeButton, OwnerHearsEveryPickThroughTheSharedValue)
{
    KvColorChangeButton button;
    EXPECT_EQ (button.getColour(), juce::Colour (0xff121212));
    EXPECT_TRUE (button.getColourValue().getValue().isVoid());

    // A copied juce::Value shares the button's underlying source, just as an owner's copy would.
    auto ownersValue = button.getColourValue();
    ValueWatcher watcher;
    ownersValue.addListener (&watcher);

    // The selector broadcasts asynchronously, as it does inside the call-out box.
    juce::ColourSelector selector;
    selector.addChangeListener (&button);
    // sendNotification makes the selector broadcast asynchronously, which is why the test pumps
    // until the watcher fires.
    selector.setCurrentColour (juce::Colour (0xffd04020), juce::sendNotification);

    ASSERT_TRUE (kvtest::pumpUntil ([&] { return watcher.changes > 0; }));
    // Compared as int because the value holds the signed form of 0xffd04020.
    EXPECT_EQ ((int) ownersValue.getValue(), (int) 0xffd04020u);
    EXPECT_EQ (button.getColour(), juce::Colour (0xffd04020));
    // watcher is destroyed before ownersValue, so it must leave the listener list first.
    ownersValue.removeListener (&watcher);
}

TEST (ColorChangeButton, ChangesFromOtherBroadcastersAreIgnored)
{
    KvColorChangeButton button;
    juce::ChangeBroadcaster other;
    // A plain ChangeBroadcaster is not a selector, so the callback must leave both the value and
    // the colour untouched.
    button.changeListenerCallback (&other);

    EXPECT_TRUE (button.getColourValue().getValue().isVoid());
    EXPECT_EQ (button.getColour(), juce::Colour (0xff121212));
}

TEST (ColorChangeButton, PickerOpensOnTheCurrentColourAndReportsBack)
{
    KvColorChangeButton button;
    juce::ColourSelector first;
    first.setCurrentColour (juce::Colour (0xff59bed2), juce::dontSendNotification);
    button.changeListenerCallback (&first);

    auto picker = button.createColourPicker();
    EXPECT_EQ (picker->getName(), "background");
    EXPECT_EQ (picker->getWidth(), 300);
    EXPECT_EQ (picker->getHeight(), 400);
    EXPECT_EQ (picker->getCurrentColour(), juce::Colour (0xff59bed2));
    // The picker's background colour is fully transparent.
    EXPECT_EQ (picker->findColour (juce::ColourSelector::backgroundColourId), juce::Colour (0x00000000));

    // The picker reports back to the button through an asynchronous broadcast, so the test pumps
    // until the button's colour changes.
    picker->setCurrentColour (juce::Colour (0xff20d040), juce::sendNotification);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return button.getColour() == juce::Colour (0xff20d040); }));
    EXPECT_EQ ((int) button.getColourValue().getValue(), (int) 0xff20d040u);
}

TEST (ColorChangeButton, PickerLeftOpenAfterTheButtonIsGoneReportsToNobody)
{
    // The call-out box lives on the desktop, so a host can close the editor under it.
    auto button = std::make_unique<KvColorChangeButton>();
    auto picker = button->createColourPicker();
    // Messages posted while the picker was being built are handled while the button still exists.
    ASSERT_TRUE (kvtest::flushPostedMessages());

    button.reset();
    // With the button gone, this broadcast must reach no listener. The test passes if pumping does
    // not crash and the picker keeps its colour.
    picker->setCurrentColour (juce::Colour (0xff20d040), juce::sendNotification);
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (picker->getCurrentColour(), juce::Colour (0xff20d040));
}

TEST (ColorChangeButton, ClickOpensThePickerInACallOutBoxThatClosesWithTheButton)
{
    // The call-out box is a desktop window of its own.
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display for the call-out box";

    // Searches the desktop's top-level components for the first CallOutBox.
    const auto findBox = []() -> juce::CallOutBox*
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
                return box;

        return nullptr;
    };

    auto button = std::make_unique<KvColorChangeButton>();
    button->setBounds (100, 100, 30, 20);
    // clicked() is called directly; no mouse event is simulated.
    button->clicked();

    auto* box = findBox();
    ASSERT_NE (box, nullptr);
    juce::ColourSelector* picker = nullptr;
    for (auto* child : box->getChildren())
        if (auto* selector = dynamic_cast<juce::ColourSelector*> (child))
            picker = selector;

    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getName(), "background");
    EXPECT_EQ (picker->getCurrentColour(), juce::Colour (0xff121212));

    button.reset();
    // The box is closed through the message loop, so the test pumps until it has left the desktop.
    EXPECT_TRUE (kvtest::pumpUntil ([&] { return findBox() == nullptr; }));
}

TEST (ColorChangeButton, ThePickerBoxIsNeverModalAndClosesOnEscapeOrAClickBehindIt)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display for the call-out box";

    // Only a visible box counts, so a box that is hidden but still on the desktop reads as closed.
    const auto findBox = []() -> juce::CallOutBox*
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)); box != nullptr && box->isVisible())
                return box;

        return nullptr;
    };

    const struct
    {
        const char* what;
        bool escape; // else a click on the window behind, away from the button
    } cases[] = { { "Escape", true }, { "click behind", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // As in a plug-in: a desktop window holding the editor, which holds the button.
        juce::Component desktopWindow, window;
        juce::TextButton other;
        KvColorChangeButton button;
        desktopWindow.setSize (400, 200);
        // The outer component needs a desktop peer of its own, as a plug-in window has, with no
        // style flags.
        desktopWindow.addToDesktop (0);
        desktopWindow.setVisible (true);
        desktopWindow.addAndMakeVisible (window);
        window.setSize (400, 200);
        window.addAndMakeVisible (button);
        window.addAndMakeVisible (other);
        button.setBounds (300, 10, 30, 20);
        other.setBounds (10, 100, 60, 20);

        button.clicked();
        auto* box = findBox();
        ASSERT_NE (box, nullptr);
        // The box must not be modal, so no modal component is registered.
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        // As behind a modal box, the rest of the window takes no clicks meanwhile.
        auto* hit = window.getComponentAt (other.getBounds().getCentre());
        ASSERT_NE (hit, nullptr);
        // While the box is open, something other than the other button covers that point.
        EXPECT_NE (hit, &other);

        if (c.escape)
        {
            box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        }
        else
        {
            // The click point is converted into the coordinates of whatever component took the
            // hit.
            const auto at = hit->getLocalPoint (&window, other.getBounds().getCentre()).toFloat();
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            // A single press with pressure 1, sent straight to the covering component.
            hit->mouseDown (juce::MouseEvent (source, at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, hit, hit,
                                              juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false));
        }

        EXPECT_TRUE (kvtest::pumpUntil ([&] { return findBox() == nullptr; }));
        // Once the box is gone, the other button takes clicks at that point again.
        EXPECT_EQ (window.getComponentAt (other.getBounds().getCentre()), &other);
        // The peer is removed before the components on the stack are destroyed.
        desktopWindow.removeFromDesktop();
    }
}
