/*
 * Records, for reading only when a step fails, what reached this thread's windows while a test
 * drives an editor under Windows. The constructor installs two thread hooks for sent and posted
 * messages and one desktop-wide foreground hook, and points the static `current` at itself so the
 * hook callbacks can forward into it. Callbacks and the test's own `note` and `noteAt` calls all
 * go through `add`, which writes into a ring buffer of 400 entries. `report` prints the live
 * window and input state, then the buffer oldest first. Only one log can be live at a time, and it
 * should be made and destroyed on the thread whose windows it watches.
 */
#pragma once

// A record of what reached this thread's windows while a test drives a
// plug-in's editor under Windows, read only when a step fails: which windows
// came and went, activation, focus and mouse messages, foreground changes
// anywhere on the desktop, and the test's own steps in between.

#if JUCE_WINDOWS

 #include <juce_graphics/juce_graphics.h>

 #include <array>
 #include <iterator>
 #include <vector>

 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>

namespace kvplatform
{
class WindowLog
{
public:
    // `start` is taken first, so every entry's time is in milliseconds since this log was made.
    WindowLog()
        : start (juce::Time::getMillisecondCounterHiRes())
    {
        // `current` is set before the hooks go in, so a callback that fires at once already has
        // somewhere to record.
        current = this;
        // WH_CALLWNDPROC sees messages sent to this thread's windows, and WH_GETMESSAGE sees
        // posted ones as they are retrieved. A null module and this thread's id make both hooks
        // local to this thread.
        sentHook = SetWindowsHookExW (WH_CALLWNDPROC, onSent, nullptr, GetCurrentThreadId());
        postedHook = SetWindowsHookExW (WH_GETMESSAGE, onPosted, nullptr, GetCurrentThreadId());
        // An out-of-context WinEvent callback is delivered on the installing thread while it pumps
        // messages, and it reports foreground changes in any process.
        foregroundHook = SetWinEventHook (EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, onForeground, 0, 0,
                                          WINEVENT_OUTOFCONTEXT);
    }

    ~WindowLog()
    {
        // Each hook is removed only if installing it succeeded, and `current` is cleared only
        // after all three are gone.
        if (foregroundHook != nullptr)
            UnhookWinEvent (foregroundHook);
        if (postedHook != nullptr)
            UnhookWindowsHookEx (postedHook);
        if (sentHook != nullptr)
            UnhookWindowsHookEx (sentHook);

        current = nullptr;
    }

    /** A step the test takes, with the foreground window and the pointer at that moment. */
    void note (const char* step)
    {
        add (now(), step, GetForegroundWindow(), 0, 0, 0);
        // (next + capacity - 1) % capacity is the slot `add` just filled; for example, `next` of 0
        // after a wrap gives slot 399. This overwrites the -1,-1 position `add` stored.
        GetCursorPos (&entries[(next + capacity - 1) % capacity].position);
    }

    /** A step aimed at a point of the screen, with the window under it at that moment. */
    void noteAt (const char* step, juce::Point<int> screenPosition)
    {
        const POINT p { screenPosition.x, screenPosition.y };
        note (step);
        // A second entry follows the step, holding the window under the target point, and its
        // position is replaced by that point rather than by the cursor.
        add (now(), "  window under the point", WindowFromPoint (p), 0, 0, 0);
        entries[(next + capacity - 1) % capacity].position = p;
    }

    /** The state of this process's top-level windows and of the input, then the record, oldest first. */
    juce::String report() const
    {
        juce::StringArray lines;
        GUITHREADINFO input {};
        input.cbSize = sizeof (input);
        // Zero-initialised, so if the call fails the active, focus and capture windows stay null
        // and print as "none".
        GetGUIThreadInfo (GetCurrentThreadId(), &input);

        POINT cursor {};
        GetCursorPos (&cursor);
        lines.add ("foreground " + describe (GetForegroundWindow()) + ", active " + describe (input.hwndActive)
                   + ", focus " + describe (input.hwndFocus) + ", capture " + describe (input.hwndCapture));
        lines.add ("pointer at " + juce::String ((int) cursor.x) + "," + juce::String ((int) cursor.y) + " over "
                   + describe (WindowFromPoint (cursor)));
        lines.add ("this process's top-level windows (top first):");

        for (auto* window : topLevelWindows())
        {
            RECT r {};
            GetWindowRect (window, &r);
            lines.add ("  " + describe (window) + (IsWindowVisible (window) ? " visible" : " hidden")
                       + (IsWindowEnabled (window) ? "" : " disabled") + " at " + juce::String (r.left) + "," + juce::String (r.top)
                       + " " + juce::String (r.right - r.left) + "x" + juce::String (r.bottom - r.top));
        }

        // The dropped count says how many of the oldest entries were overwritten once the buffer
        // filled.
        lines.add ("record (ms, what, window, wParam, lParam)" + juce::String (dropped > 0 ? ", " + juce::String (dropped) + " older entries dropped" : "") + ":");

        for (size_t i = 0; i < count; ++i)
        {
            // This steps from the oldest entry forward. Full with `next` at 37, it prints slots
            // 37…399 and then 0…36; with 5 entries and `next` at 5, it prints slots 0…4.
            const auto& e = entries[(next + capacity - count + i) % capacity];
            auto line = "  " + juce::String (e.time, 1) + " " + juce::String (e.what) + " " + describe (e.window);

            // For a window already destroyed, the class name saved when the entry was made stands
            // in for the one `describe` can no longer read.
            if (e.window != nullptr && ! IsWindow (e.window))
                line << " [" << juce::String (e.windowClass) << "]";

            // x of -1 marks no position. Test steps print "pointer at", while indented follow-up
            // entries such as the window under a point print "at".
            if (e.position.x >= 0)
                line << (e.message == 0 && e.what[0] != ' ' ? " pointer at " : " at ") << (int) e.position.x << "," << (int) e.position.y;

            // `record` packed the coordinates into 16-bit halves, and casting each half to short
            // restores negatives; for example, an x stored as 0xFFF8 prints as -8.
            if (e.message == WM_WINDOWPOSCHANGING || e.message == WM_WINDOWPOSCHANGED)
                line << " at " << (short) LOWORD (e.wParam) << "," << (short) HIWORD (e.wParam) << " "
                     << (short) LOWORD (e.lParam) << "x" << (short) HIWORD (e.lParam) << " flags " << juce::String::toHexString ((int) e.flags);
            else if (e.message != 0)
                line << " " << juce::String::toHexString ((juce::pointer_sized_uint) e.wParam) << " "
                     << juce::String::toHexString ((juce::pointer_sized_uint) e.lParam);

            lines.add (line);
        }

        return lines.joinIntoString ("\n");
    }

private:
    struct Entry
    {
        double time;
        const char* what;
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Zero-filled by `add` and limited to 23 characters there, so it always ends in a
        // terminator.
        WCHAR windowClass[24]; // kept for a window gone by the time of the report
        UINT flags;
        POINT position;
    };

    static constexpr size_t capacity = 400;
    std::array<Entry, capacity> entries {};
    // `next` is the slot to write, `count` the entries held (at most `capacity`), and `dropped`
    // how many were overwritten.
    size_t next = 0, count = 0, dropped = 0;
    double start;
    HHOOK sentHook = nullptr, postedHook = nullptr;
    HWINEVENTHOOK foregroundHook = nullptr;
    static inline WindowLog* current = nullptr;

    double now() const { return juce::Time::getMillisecondCounterHiRes() - start; }

    void add (double time, const char* what, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto& e = entries[next];
        // The aggregate clears the saved class name and flags and sets the position to -1,-1,
        // meaning none.
        e = { time, what, window, message, wParam, lParam, {}, 0, { -1, -1 } };

        if (window != nullptr)
            GetClassNameW (window, e.windowClass, (int) std::size (e.windowClass) - 1);

        next = (next + 1) % capacity;
        // Once full, each new entry replaces the oldest and counts as a drop instead of growing
        // `count`.
        count < capacity ? (void) ++count : (void) ++dropped;
    }

    // A null result means the message is not recorded. Position changes count only when the window
    // moves or resizes, and WM_WINDOWPOSCHANGED only when it shows or hides.
    static const char* nameOf (UINT message, LPARAM lParam)
    {
        switch (message)
        {
            case WM_CREATE:           return "WM_CREATE";
            case WM_DESTROY:          return "WM_DESTROY";
            case WM_SHOWWINDOW:       return "WM_SHOWWINDOW";
            case WM_ACTIVATE:         return "WM_ACTIVATE";
            case WM_ACTIVATEAPP:      return "WM_ACTIVATEAPP";
            case WM_NCACTIVATE:       return "WM_NCACTIVATE";
            case WM_SETFOCUS:         return "WM_SETFOCUS";
            case WM_KILLFOCUS:        return "WM_KILLFOCUS";
            case WM_MOUSEACTIVATE:    return "WM_MOUSEACTIVATE";
            case WM_LBUTTONDOWN:      return "WM_LBUTTONDOWN";
            case WM_LBUTTONUP:        return "WM_LBUTTONUP";
            case WM_CAPTURECHANGED:   return "WM_CAPTURECHANGED";
            case WM_CANCELMODE:       return "WM_CANCELMODE";
            case WM_CLOSE:            return "WM_CLOSE";
            case WM_ENABLE:           return "WM_ENABLE";
            case WM_KEYDOWN:          return "WM_KEYDOWN";
            case WM_WINDOWPOSCHANGING:
            {
                // A move or resize, which JUCE takes as a reason to close a menu.
                const auto flags = reinterpret_cast<const WINDOWPOS*> (lParam)->flags;
                // With both SWP_NOMOVE and SWP_NOSIZE set, for instance a change of z-order alone,
                // the message is not logged.
                return (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) ? "WM_WINDOWPOSCHANGING(move)" : nullptr;
            }
            case WM_WINDOWPOSCHANGED:
            {
                const auto flags = reinterpret_cast<const WINDOWPOS*> (lParam)->flags;
                return (flags & SWP_SHOWWINDOW) != 0 ? "WM_WINDOWPOSCHANGED(show)"
                     : (flags & SWP_HIDEWINDOW) != 0 ? "WM_WINDOWPOSCHANGED(hide)" : nullptr;
            }
            default:                  return nullptr;
        }
    }

    void record (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (auto* name = nameOf (message, lParam))
        {
            if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)
            {
                // The new place in wParam (x, y) and its size and flags in lParam.
                const auto& pos = *reinterpret_cast<const WINDOWPOS*> (lParam);
                // MAKELONG keeps the low 16 bits of each coordinate. The flags do not fit, so they
                // go into the entry's own field straight after.
                add (now(), name, window, message, (WPARAM) MAKELONG (pos.x, pos.y), (LPARAM) MAKELONG (pos.cx, pos.cy));
                entries[(next + capacity - 1) % capacity].flags = pos.flags;
            }
            else
            {
                add (now(), name, window, message, wParam, lParam);
            }
        }
    }

    static LRESULT CALLBACK onSent (int code, WPARAM wParam, LPARAM lParam)
    {
        // Only HC_ACTION calls are recorded, and every call is passed on down the hook chain.
        if (code == HC_ACTION && current != nullptr)
        {
            const auto& m = *reinterpret_cast<const CWPSTRUCT*> (lParam);
            current->record (m.hwnd, m.message, m.wParam, m.lParam);
        }

        return CallNextHookEx (nullptr, code, wParam, lParam);
    }

    static LRESULT CALLBACK onPosted (int code, WPARAM wParam, LPARAM lParam)
    {
        // PM_REMOVE limits this to messages actually taken off the queue, so a message that is
        // peeked first and removed later is recorded once.
        if (code == HC_ACTION && wParam == PM_REMOVE && current != nullptr)
        {
            const auto& m = *reinterpret_cast<const MSG*> (lParam);
            current->record (m.hwnd, m.message, m.wParam, m.lParam);
        }

        return CallNextHookEx (nullptr, code, wParam, lParam);
    }

    static void CALLBACK onForeground (HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD)
    {
        // The window may belong to any process; `describe` names the owning process when it is not
        // this one.
        if (current != nullptr)
            current->add (current->now(), "foreground now", window, 0, 0, 0);
    }

    // EnumWindows visits top-level windows from the top of the z-order down. Returning TRUE keeps
    // it going, and only this process's windows are kept.
    static BOOL CALLBACK collect (HWND window, LPARAM list)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId (window, &pid);

        if (pid == GetCurrentProcessId())
            reinterpret_cast<std::vector<HWND>*> (list)->push_back (window);

        return TRUE;
    }

    static std::vector<HWND> topLevelWindows()
    {
        std::vector<HWND> windows;
        EnumWindows (collect, reinterpret_cast<LPARAM> (&windows));
        return windows;
    }

    /** A window by handle, class and title, and whose it is. */
    static juce::String describe (HWND window)
    {
        // Prints the handle in hex, then the class and title in brackets, with a process id for
        // windows of other processes; a handle that is no longer a window is marked "(gone)".
        if (window == nullptr)
            return "none";

        auto text = juce::String::toHexString ((juce::pointer_sized_uint) window);

        if (! IsWindow (window))
            return text + " (gone)";

        WCHAR name[128] = {};
        GetClassNameW (window, name, 127);
        text << " [" << juce::String (name);
        GetWindowTextW (window, name, 127);
        text << " \"" << juce::String (name) << "\"";

        DWORD pid = 0;
        GetWindowThreadProcessId (window, &pid);

        if (pid != GetCurrentProcessId())
            text << " of process " << juce::String ((int) pid);

        return text + "]";
    }
};
} // namespace kvplatform

#endif
