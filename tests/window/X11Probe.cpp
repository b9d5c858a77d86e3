/*
 * Gives the tests a second X connection of their own that inspects and drives the server beside
 * JUCE's. It reads window attributes, trees, focus and pixels, fakes pointer and key input through
 * XTest, creates short-lived focus windows, and records structure, focus and key events. A
 * process-wide error handler counts X errors that arrive on any other connection, such as JUCE's,
 * while errors on the probe's own display are ignored. Most methods return early or empty when the
 * display failed to open, but the input-faking ones expect it open. The constructor installs the
 * handler and watchErrors installs it again, so tests call watchErrors after code that may install
 * its own.
 */
#include "X11Probe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace
{
// Errors from connections other than the probe's; tests compare the count before and after the
// code under test.
std::atomic<int> foreignErrors { 0 };
// The probe's connection, so the handler can tell its own errors apart; atomic because the handler
// runs on whichever thread made the failing call.
std::atomic<Display*> probeDisplay { nullptr };
// Guards lastError, which handler calls write and getLastErrorText reads.
std::mutex lastErrorLock;
std::string lastError;

// Xlib calls this for each error on any connection; returning 0 lets the process go on instead of
// ending as it would under the default handler.
int countingErrorHandler (Display* d, XErrorEvent* e)
{
    char text[128] = {};
    XGetErrorText (d, e->error_code, text, sizeof (text));
    const auto description = std::string (text) + " (request " + std::to_string ((int) e->request_code) + "."
                             + std::to_string ((int) e->minor_code) + ", resource 0x" + juce::String::toHexString ((juce::int64) e->resourceid).toStdString() + ")";

    // The probe's own requests may race a window that is going away; those are not the plug-in's errors.
    if (d == probeDisplay.load())
        return 0;

    ++foreignErrors;
    std::fprintf (stderr, "X error: %s\n", description.c_str());
    const std::lock_guard<std::mutex> lock (lastErrorLock);
    lastError = description;
    return 0;
}

// Counts the zero bits below a colour mask's lowest set bit, so a channel can be masked and
// shifted down to 0-255. For example, mask 0x00ff00 gives 8, and a zero mask gives 0.
int channelShift (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

X11Probe::X11Probe()
{
    // Lets this connection be used from a second thread, as the focus-flashing thread in the
    // embedded-foreground test does.
    XInitThreads();
    display = XOpenDisplay (nullptr);
    // Recorded before the handler goes in, so the probe's own errors are never counted.
    probeDisplay = display;
    watchErrors();
}

X11Probe::~X11Probe()
{
    if (display != nullptr)
    {
        // Cleared first, so the handler no longer matches errors against a display being closed.
        probeDisplay = nullptr;
        XCloseDisplay (display);
    }
}

void X11Probe::watchErrors()
{
    // The handler is process-wide: this replaces whatever handler was installed before.
    XSetErrorHandler (countingErrorHandler);
}

int X11Probe::getErrorCount() { return foreignErrors.load(); }

std::string X11Probe::getLastErrorText()
{
    const std::lock_guard<std::mutex> lock (lastErrorLock);
    return lastError;
}

juce::Image X11Probe::grabWindow (WindowId window)
{
    // The 65536-square area is cut to the window's size, so this grabs the whole window: a 200x120
    // window gives 0,0,200,120.
    return grabWindow (window, { 0, 0, 1 << 16, 1 << 16 });
}

juce::Image X11Probe::grabWindow (WindowId window, juce::Rectangle<int> area)
{
    if (display == nullptr)
        return {};

    XWindowAttributes attributes {};
    // XGetImage needs a viewable window; an unmapped or vanished window gives an empty image
    // instead.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};

    // Intersecting with the window's own rectangle at 0,0 keeps the grab inside it; an area wholly
    // outside returns an empty image.
    area = area.getIntersection ({ attributes.width, attributes.height });
    if (area.isEmpty())
        return {};

    auto* xImage = XGetImage (display, window, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (xImage == nullptr)
        return {};

    // An RGB image is left uncleared because every pixel is written below; it has no alpha, so
    // grabbed colours read back as opaque.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const auto rs = channelShift (xImage->red_mask), gs = channelShift (xImage->green_mask), bs = channelShift (xImage->blue_mask);

    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (xImage, x, y);
                // Each channel is masked out of the server's pixel and shifted down; with 8 bits
                // per channel, each value fits a byte.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & xImage->red_mask) >> rs),
                                                           (juce::uint8) ((p & xImage->green_mask) >> gs),
                                                           (juce::uint8) ((p & xImage->blue_mask) >> bs)));
            }
        }
    }

    XDestroyImage (xImage);
    return image;
}

X11Probe::WindowId X11Probe::getRootWindow() const
{
    return display != nullptr ? DefaultRootWindow (display) : 0;
}

void X11Probe::setRootBackground (juce::Colour colour)
{
    if (display == nullptr)
        return;

    XColor xColour {};
    // Scaling by 257 stretches 0-255 to the server's 0-65535: 255 gives 65535, and 128 gives
    // 32896.
    xColour.red = (unsigned short) (colour.getRed() * 257);
    xColour.green = (unsigned short) (colour.getGreen() * 257);
    xColour.blue = (unsigned short) (colour.getBlue() * 257);
    xColour.flags = DoRed | DoGreen | DoBlue;

    // If the colour cannot be allocated in the default colormap, the background stays as it was.
    if (XAllocColor (display, DefaultColormap (display, DefaultScreen (display)), &xColour) == 0)
        return;

    XSetWindowBackground (display, DefaultRootWindow (display), xColour.pixel);
    XClearWindow (display, DefaultRootWindow (display));
    // The clear and the sync make the new background painted before the caller grabs the screen.
    XSync (display, False);
}

// Walks depth-first, each child followed at once by all of its descendants, siblings in
// XQueryTree's stacking order; a window that vanishes mid-walk just adds nothing below it.
std::vector<X11Probe::WindowId> X11Probe::listDescendants (WindowId window)
{
    std::vector<WindowId> result;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (display == nullptr || XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        result.push_back (children[i]);
        const auto below = listDescendants (children[i]);
        result.insert (result.end(), below.begin(), below.end());
    }

    if (children != nullptr)
        XFree (children);

    return result;
}

bool X11Probe::isVisible (WindowId window)
{
    XWindowAttributes attributes {};
    // Only windows larger than 2x2 count, so 1x1 windows that only hold focus are not seen as
    // visible.
    return display != nullptr && XGetWindowAttributes (display, window, &attributes) != 0
           && attributes.map_state == IsViewable && attributes.width > 2 && attributes.height > 2;
}

std::string X11Probe::describe (WindowId window)
{
    // Builds text with the id, name/class, size, mapped state and override-redirect flag; a window
    // that no longer exists is reported as gone.
    std::string text = "0x" + juce::String::toHexString ((juce::int64) window).toStdString();
    XWindowAttributes attributes {};

    if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0)
        return text + " (gone)";

    XClassHint hint {};
    if (XGetClassHint (display, window, &hint) != 0)
    {
        text += std::string (" ") + (hint.res_name != nullptr ? hint.res_name : "") + "/" + (hint.res_class != nullptr ? hint.res_class : "");
        XFree (hint.res_name);
        XFree (hint.res_class);
    }

    return text + " " + std::to_string (attributes.width) + "x" + std::to_string (attributes.height)
           + (attributes.map_state == IsViewable ? " viewable" : " unmapped")
           + (attributes.override_redirect ? " override-redirect" : "");
}

// Keeps only direct children of the root that bypass the window manager (override-redirect), as
// menus and tooltips do, and that are mapped and larger than 2x2.
std::vector<X11Probe::WindowId> X11Probe::findPopupWindows()
{
    std::vector<WindowId> result;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (display == nullptr || XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        // JUCE's XEmbed keeps a mapped 1x1 focus proxy of this kind; it shows nothing.
        if (XGetWindowAttributes (display, children[i], &attributes) != 0
            && attributes.override_redirect && attributes.map_state == IsViewable
            && attributes.width > 2 && attributes.height > 2)
            result.push_back (children[i]);
    }

    if (children != nullptr)
        XFree (children);

    return result;
}

juce::Rectangle<int> X11Probe::getRootBounds (WindowId window)
{
    XWindowAttributes attributes {};
    if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    // The window's origin is translated into root coordinates; the size is the inside size,
    // without the border.
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

void X11Probe::movePointer (juce::Point<int> screenPosition)
{
    // Screen -1 means the current screen; flushing sends the request at once, without waiting for
    // the server to process it.
    XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XFlush (display);
}

void X11Probe::pressButton (bool down)
{
    // Button 1, pressed or released.
    XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
    XFlush (display);
}

void X11Probe::tapKey (unsigned long keysym)
{
    const auto code = XKeysymToKeycode (display, (KeySym) keysym);
    // Press and release of the keycode that maps to the keysym, sent back to back.
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XFlush (display);
}

void X11Probe::sendKeyPress (WindowId window, unsigned long keysym)
{
    XEvent event {};
    auto& key = event.xkey;
    key.type = KeyPress;
    key.display = display;
    key.window = (Window) window;
    key.root = DefaultRootWindow (display);
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode (display, (KeySym) keysym);
    // Sent straight to the window with no propagation up the tree, so the server marks it as
    // synthetic. XSync means the request has been processed before this returns.
    XSendEvent (display, (Window) window, False, KeyPressMask, &event);
    XSync (display, False);
}

void X11Probe::flashFocusWindow()
{
    if (display == nullptr)
        return;

    XSetWindowAttributes attributes {};
    // Override-redirect, so no window manager delays or frames the window.
    attributes.override_redirect = True;
    const auto root = DefaultRootWindow (display);
    const auto window = XCreateWindow (display, root, 0, 0, 4, 4, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow (display, window);
    // Each step waits for the server: focus can only go to a viewable window, so the map must
    // finish first. The window is destroyed only once it has the focus, and the focus then reverts
    // to the pointer root.
    XSync (display, False);
    XSetInputFocus (display, window, RevertToPointerRoot, CurrentTime);
    XSync (display, False);
    XDestroyWindow (display, window);
    XSync (display, False);
}

void X11Probe::drag (juce::Point<int> from, juce::Point<int> to, const std::function<void()>& between)
{
    // The caller's callback runs after every input step, for example to pump the message loop. The
    // 12 moves use integer division: from (0,0) to (120,60), the first lands on (10,5) and the
    // last exactly on the target.
    constexpr int steps = 12;

    movePointer (from);
    between();
    pressButton (true);
    between();

    for (int i = 1; i <= steps; ++i)
    {
        movePointer (from + (to - from) * i / steps);
        between();
    }

    pressButton (false);
    between();
}

void X11Probe::sync()
{
    if (display != nullptr)
        XSync (display, False);
}

std::string X11Probe::describeFocus()
{
    if (display == nullptr)
        return {};

    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);

    // None and PointerRoot are special focus values, not windows, so they are named rather than
    // described.
    if (focus == None)
        return "none";

    if (focus == PointerRoot)
        return "pointer root";

    return describe (focus);
}

void X11Probe::recordEvents (WindowId window)
{
    if (display == nullptr)
        return;

    // Selections made here belong to the probe's connection and add to those of the window's
    // owner.
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0)
        return;

    // Keys go up the tree to the first window where any client asks for them:
    // asking for them where the owner does not would take them from its parent.
    const auto keys = attributes.all_event_masks & (KeyPressMask | KeyReleaseMask);
    // Only the key masks some client already selects are kept; focus and structure events of the
    // window and of its children are added.
    XSelectInput (display, (Window) window, keys | FocusChangeMask | StructureNotifyMask | SubstructureNotifyMask);
    XSync (display, False);
}

std::vector<std::string> X11Probe::takeRecordedEvents()
{
    std::vector<std::string> result;

    if (display == nullptr)
        return result;

    // XSync first, so events caused by earlier requests are queued before the queue is drained.
    XSync (display, False);

    auto hex = [] (unsigned long id) { return "0x" + juce::String::toHexString ((juce::int64) id).toStdString(); };

    // Drains everything queued; only the event kinds listed produce text.
    while (XPending (display) > 0)
    {
        XEvent e {};
        XNextEvent (display, &e);

        switch (e.type)
        {
            case KeyPress:
            case KeyRelease:
            {
                // Index 0 gives the keycode's unshifted keysym.
                const auto sym = XLookupKeysym (&e.xkey, 0);
                const auto* name = XKeysymToString (sym);
                result.push_back (std::string (e.type == KeyPress ? "key press " : "key release ") + (name != nullptr ? name : "?")
                                  + " at " + hex (e.xkey.window) + (e.xkey.subwindow != 0 ? " (child " + hex (e.xkey.subwindow) + ")" : ""));
                break;
            }
            case FocusIn:
            case FocusOut:
                result.push_back (std::string (e.type == FocusIn ? "focus in " : "focus out ") + hex (e.xfocus.window)
                                  + " mode " + std::to_string (e.xfocus.mode) + " detail " + std::to_string (e.xfocus.detail));
                break;
            case CreateNotify:   result.push_back ("created " + hex (e.xcreatewindow.window) + " in " + hex (e.xcreatewindow.parent)); break;
            case DestroyNotify:  result.push_back ("destroyed " + hex (e.xdestroywindow.window)); break;
            case MapNotify:      result.push_back ("mapped " + hex (e.xmap.window)); break;
            case UnmapNotify:    result.push_back ("unmapped " + hex (e.xunmap.window)); break;
            case ReparentNotify: result.push_back ("reparented " + hex (e.xreparent.window) + " to " + hex (e.xreparent.parent)); break;
            default: break;
        }
    }

    return result;
}
