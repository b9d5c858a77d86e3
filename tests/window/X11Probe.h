#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

/** The test's own connection to the X server: reads window pixels back from
    the server, counts windows, fakes pointer and key input through XTEST and
    counts X errors that any connection of this process receives.

    X error handlers are process-wide and any code in the process may install
    its own, so `watchErrors` is called again after something may have done so.
*/
class X11Probe
{
public:
    using WindowId = unsigned long;

    X11Probe();
    ~X11Probe();

    bool isOpen() const noexcept { return display != nullptr; }

    /** (Re)installs the process-wide error handler that counts X errors. */
    void watchErrors();

    /** X errors received by connections other than this probe's since start. */
    static int getErrorCount();
    static std::string getLastErrorText();

    /** Pixels of a mapped window, its children included, as the server shows
        them; an invalid image when the window is not viewable. */
    juce::Image grabWindow (WindowId window);

    /** Pixels of part of a window (window coordinates, clipped to it). */
    juce::Image grabWindow (WindowId window, juce::Rectangle<int> area);

    WindowId getRootWindow() const;

    /** Gives the screen's background a colour of its own: a window that has no
        background of its own (JUCE's have none) shows it where nothing has
        drawn into the window yet. */
    void setRootBackground (juce::Colour colour);

    /** The windows below `window`, at any depth. */
    std::vector<WindowId> listDescendants (WindowId window);
    int countDescendants (WindowId window) { return (int) listDescendants (window).size(); }

    /** Mapped, viewable and larger than a helper's 1x1 or 2x2. */
    bool isVisible (WindowId window);

    /** The window's WM_CLASS and size, for messages. */
    std::string describe (WindowId window);

    /** Visible override-redirect top-level windows: popup menus and tooltips. */
    std::vector<WindowId> findPopupWindows();

    juce::Rectangle<int> getRootBounds (WindowId window);

    void movePointer (juce::Point<int> screenPosition);
    void pressButton (bool down);
    void tapKey (unsigned long keysym);

    /** Sends a key press straight to `window`, whoever has the input focus,
        and waits until the server has passed it on. */
    void sendKeyPress (WindowId window, unsigned long keysym);

    /** A left-button drag in small steps, with `between` run after each step
        so the receiving client sees a stream of motion events. */
    void drag (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& between);

    /** Waits until the server has handled everything this probe sent. */
    void sync();

    /** Maps a small override-redirect window of the probe's own, gives it the
        keyboard focus and destroys it again, waiting for the server each time. */
    void flashFocusWindow();

    /** The window that has the keyboard focus, described. */
    std::string describeFocus();

    /** Starts recording what reaches `window`: key presses and releases (where
        its owner takes them), focus changes, and its own and its children's
        creation, mapping and destruction. The probe listens alongside the
        owner and changes nothing it receives. */
    void recordEvents (WindowId window);

    /** The events recorded since the last call, one line each, oldest first. */
    std::vector<std::string> takeRecordedEvents();

private:
    struct _XDisplay* display = nullptr;
};
