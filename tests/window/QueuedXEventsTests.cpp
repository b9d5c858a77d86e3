#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/keysym.h>

#include "WindowTestSupport.h"
#include "X11Probe.h"

// Any round trip on the display (a pointer query, an XSync) also reads the
// events that have arrived into Xlib's queue, where the event loop's poll no
// longer sees them. Such an event must still be delivered without waiting for
// another one to arrive: here the window is idle, so none ever would.
TEST (QueuedXEvents, AKeyReadDuringARoundTripIsDeliveredWithoutFurtherInput)
{
    struct KeyTarget : public juce::Component
    {
        bool keyPressed (const juce::KeyPress& key) override
        {
            keys.add (key);
            return true;
        }

        juce::Array<juce::KeyPress> keys;
    };

    X11Probe probe;
    ASSERT_TRUE (probe.isOpen());

    KeyTarget target;
    target.setSize (120, 80);
    // No window manager in the way: it would bring focus and property traffic.
    target.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    target.setVisible (true);
    const auto window = (X11Probe::WindowId) target.getPeer()->getNativeHandle();
    ASSERT_TRUE (kvwin::runUntil ([&] { return probe.isVisible (window); }));
    // Its mapping, exposure and first paint answered: from here the window is quiet.
    kvwin::runFor (300);

    probe.sendKeyPress (window, XK_a);
    juce::Desktop::getMousePosition(); // a round trip, as a popup menu makes many times a second

    EXPECT_TRUE (kvwin::runUntil ([&] { return ! target.keys.isEmpty(); }, 3000));
    ASSERT_EQ (target.keys.size(), 1);
    EXPECT_EQ (target.keys.getFirst().getTextCharacter(), 'a');
}
