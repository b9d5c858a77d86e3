#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <thread>

#include "WindowTestSupport.h"
#include "X11Probe.h"

namespace juce
{
// What popup menus, tooltips and call-out boxes ask before closing themselves.
bool isEmbeddedInForegroundProcess (Component*);
}

// Whether an embedded editor is in the foreground is asked of the server many
// times a second, about whichever window has the focus: often another
// program's, which may be destroyed between two requests. No X error of that
// may reach the process's handler: in a host without one of its own, Xlib's
// default handler ends the process.
TEST (EmbeddedForeground, FocusWindowsOfOtherProgramsGoingAwayRaiseNoXError)
{
    X11Probe probe;
    ASSERT_TRUE (probe.isOpen());

    juce::Component hostWindow, editor;
    hostWindow.setSize (200, 120);
    hostWindow.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    hostWindow.setVisible (true);
    editor.setSize (100, 60);
    editor.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());
    editor.setVisible (true);
    ASSERT_TRUE (kvwin::runUntil ([&] { return probe.isVisible ((X11Probe::WindowId) editor.getPeer()->getNativeHandle()); }));

    probe.watchErrors();
    const auto errorsAtStart = X11Probe::getErrorCount();

    // Another program's windows take the focus and go, as fast as the server allows.
    std::atomic<bool> stop { false };
    std::atomic<int> flashes { 0 };
    std::thread otherProgram ([&]
    {
        while (! stop)
        {
            probe.flashFocusWindow();
            ++flashes;
        }
    });

    int answeredForeground = 0;

    while (flashes < 500 && X11Probe::getErrorCount() == errorsAtStart)
        answeredForeground += juce::isEmbeddedInForegroundProcess (&editor) ? 1 : 0;

    stop = true;
    otherProgram.join();

    EXPECT_EQ (answeredForeground, 0);
    EXPECT_EQ (X11Probe::getErrorCount(), errorsAtStart) << "last X error: " << X11Probe::getLastErrorText();
}
