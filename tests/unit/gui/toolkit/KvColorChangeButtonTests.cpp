#include <gtest/gtest.h>

#include "gui/toolkit/KvColorChangeButton.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

namespace
{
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
        selector.setCurrentColour (picked, juce::dontSendNotification);
        button.changeListenerCallback (&selector);

        const auto published = button.getColourValue().getValue();
        ASSERT_TRUE (published.isInt());
        EXPECT_EQ ((int) published < 0, c.negative);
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

    auto ownersValue = button.getColourValue();
    ValueWatcher watcher;
    ownersValue.addListener (&watcher);

    // The selector broadcasts asynchronously, as it does inside the call-out box.
    juce::ColourSelector selector;
    selector.addChangeListener (&button);
    selector.setCurrentColour (juce::Colour (0xffd04020), juce::sendNotification);

    ASSERT_TRUE (kvtest::pumpUntil ([&] { return watcher.changes > 0; }));
    EXPECT_EQ ((int) ownersValue.getValue(), (int) 0xffd04020u);
    EXPECT_EQ (button.getColour(), juce::Colour (0xffd04020));
    ownersValue.removeListener (&watcher);
}

TEST (ColorChangeButton, ChangesFromOtherBroadcastersAreIgnored)
{
    KvColorChangeButton button;
    juce::ChangeBroadcaster other;
    button.changeListenerCallback (&other);

    EXPECT_TRUE (button.getColourValue().getValue().isVoid());
    EXPECT_EQ (button.getColour(), juce::Colour (0xff121212));
}
