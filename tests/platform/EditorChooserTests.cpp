// A host closes the editor while the system's file chooser is open over it,
// as a DAW does when its project closes or the user shuts the plug-in window.
// Windows only: there JUCE's native chooser runs on a thread of its own, and
// the editor must take it down with it.
#include "host/HostFixture.h"

#if JUCE_WINDOWS

 #include "platform/PlatformTestSupport.h"
 #include "platform/WindowLog.h"

 #include <juce_gui_basics/juce_gui_basics.h>

 #include <algorithm>
 #include <chrono>
 #include <condition_variable>
 #include <cstdlib>
 #include <iostream>
 #include <mutex>
 #include <thread>

 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #define WIN32_LEAN_AND_MEAN
 #include <windows.h>

using namespace kvhost;
using kvplatform::pumpFor;
using kvplatform::pumpUntil;
using kvplatform::settingValue;
using kvplatform::settingsFile;

namespace
{
/** Ends the process when a step hangs: a hung host is a failure, not a stuck run. */
class Watchdog
{
public:
    Watchdog (std::string whatToUse, int seconds)
        : what (std::move (whatToUse)),
          thread ([this, seconds]
                  {
                      std::unique_lock<std::mutex> lock (mutex);

                      if (! finished.wait_for (lock, std::chrono::seconds (seconds), [this] { return disarmed; }))
                      {
                          std::cerr << "HANG: " << what << " did not return within " << seconds << " s" << std::endl;
                          std::_Exit (3);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            disarmed = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    std::string what;
    std::mutex mutex;
    std::condition_variable finished;
    bool disarmed = false;
    std::thread thread;
};

BOOL CALLBACK collectWindow (HWND window, LPARAM list)
{
    DWORD pid = 0;
    GetWindowThreadProcessId (window, &pid);

    if (pid == GetCurrentProcessId() && IsWindowVisible (window))
        reinterpret_cast<std::vector<HWND>*> (list)->push_back (window);

    return TRUE;
}

/** This process's visible top-level windows. */
std::vector<HWND> visibleWindows()
{
    std::vector<HWND> windows;
    EnumWindows (collectWindow, reinterpret_cast<LPARAM> (&windows));
    return windows;
}

juce::String titleOf (HWND window)
{
    WCHAR text[256] = {};
    GetWindowTextW (window, text, 255);
    return juce::String (text);
}

HWND findVisibleWindowTitled (const juce::String& title)
{
    for (auto* window : visibleWindows())
        if (titleOf (window) == title)
            return window;

    return nullptr;
}

juce::String describeWindows (const std::vector<HWND>& windows)
{
    juce::StringArray lines;

    for (auto* window : windows)
    {
        RECT r {};
        GetWindowRect (window, &r);
        lines.add ("\"" + titleOf (window) + "\" " + juce::String (r.right - r.left) + "x" + juce::String (r.bottom - r.top));
    }

    return lines.joinIntoString (", ");
}

std::vector<HWND> windowsNotIn (const std::vector<HWND>& before)
{
    std::vector<HWND> added;

    for (auto* window : visibleWindows())
        if (std::find (before.begin(), before.end(), window) == before.end())
            added.push_back (window);

    return added;
}

/** A click straight to the window under a point of the screen, as its
    window procedure gets one. Under wine an injected click now and then
    reaches no window at all (no button message anywhere, the pointer over
    the target); the test is about what the plug-in does with the click. */
void clickInWindowAt (juce::Point<int> screenPosition)
{
    POINT point { screenPosition.x, screenPosition.y };
    auto* window = WindowFromPoint (point);

    if (window == nullptr || ScreenToClient (window, &point) == 0)
        return;

    const auto position = MAKELPARAM (point.x, point.y);
    PostMessageW (window, WM_LBUTTONDOWN, MK_LBUTTON, position);
    pumpFor (0.05);
    PostMessageW (window, WM_LBUTTONUP, 0, position);
}

/** A key straight to a window: the plug-in's window need not have the focus,
    which a host's window keeps. */
void tapKey (HWND window, WORD virtualKey)
{
    const auto scanCode = (LPARAM) MapVirtualKeyW (virtualKey, MAPVK_VK_TO_VSC) << 16;
    PostMessageW (window, WM_KEYDOWN, virtualKey, 1 | scanCode);
    pumpFor (0.02);
    PostMessageW (window, WM_KEYUP, virtualKey, 1 | scanCode | (LPARAM) (3u << 30));
}

juce::String presetLocationSetting()
{
    const auto settings = juce::parseXML (settingsFile());
    return settings != nullptr ? settingValue (*settings, "presetLocation") : juce::String();
}

// The top bar's Menu button at the editor's default size, in editor pixels;
// main-menu entries counted in key steps.
const juce::Point<int> menuButtonAtDefaultSize { 279, 13 };
constexpr int saveAsMenuEntry = 2, presetFolderMenuEntry = 6;

struct ChooserCase
{
    ModuleUnderTest module;
    const char* chooser;
    int menuEntry;
    const char* title;
    // What the host does straight after closing the editor, before its message loop runs again.
    enum class Then { nothing, deleteInstance, reopenEditor } then;
};

std::string describe (const ChooserCase& c)
{
    return std::string (std::string (c.module.formatName) == "VST3" ? "VST3_" : "VST2_") + c.chooser
         + (c.then == ChooserCase::Then::deleteInstance ? "_ThenDeleteInstance"
            : c.then == ChooserCase::Then::reopenEditor ? "_ThenReopen" : "");
}

std::string chooserCaseName (const ::testing::TestParamInfo<ChooserCase>& info) { return describe (info.param); }

// Failure messages name the case instead of dumping its bytes.
[[maybe_unused]] void PrintTo (const ChooserCase& c, std::ostream* os) { *os << describe (c); }

/** The editor in a top-level window, as a DAW shows it; closing it deletes the editor. */
struct EditorInAWindow
{
    explicit EditorInAWindow (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded()),
          window ("KV chooser test", juce::Colours::black, 0, true)
    {
        window.setUsingNativeTitleBar (true);

        if (editor != nullptr)
            window.setContentNonOwned (editor.get(), true);

        window.setTopLeftPosition (60, 60);
        window.setVisible (true);
        window.toFront (true);
    }

    ~EditorInAWindow() { close(); }

    void close()
    {
        window.clearContentComponent();
        editor.reset();
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::DocumentWindow window;
};

class EditorChooser : public ::testing::TestWithParam<ChooserCase>
{
protected:
    PluginHost host;
    // Printed with a failure about a window: what the windows went through.
    kvplatform::WindowLog windowLog;
};
} // namespace

TEST_P (EditorChooser, HostClosesTheEditorOverTheOpenChooser)
{
    const auto& c = GetParam();

    // A fresh settings file: the editor opens at its default size.
    settingsFile().deleteFile();

    auto instance = host.load (c.module, 48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    const auto before = visibleWindows();
    auto shown = std::make_unique<EditorInAWindow> (*instance);
    ASSERT_NE (shown->editor, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return shown->editor->isShowing(); }, 20.0));
    ASSERT_EQ (shown->editor->getWidth(), 838) << "not the editor at its default size";
    pumpFor (1.0);
    const auto withEditor = visibleWindows();

    // The plug-in's own window, under the host's; it gets the menu's keys.
    const auto menuButton = shown->editor->getScreenPosition() + menuButtonAtDefaultSize;
    auto* pluginWindow = WindowFromPoint ({ menuButton.x, menuButton.y });
    ASSERT_NE (pluginWindow, nullptr);
    ASSERT_NE ((void*) pluginWindow, shown->window.getWindowHandle()) << "no window of the plug-in's own";

    // Menu, then the entry by keys.
    const auto menuOpen = [&] { return visibleWindows().size() > withEditor.size(); };
    const auto chooserShown = [&] { return findVisibleWindowTitled (c.title) != nullptr; };

    windowLog.noteAt ("click on Menu", menuButton);
    clickInWindowAt (menuButton);
    ASSERT_TRUE (pumpUntil (menuOpen, 10.0)) << "no menu appeared\n" << windowLog.report();

    // Out of the menu's way: an entry under the pointer would be where the keys start.
    SetCursorPos (2, 2);
    pumpFor (0.3);

    // Under wine the menu's shadow windows are placed late, which JUCE
    // took for a move of a window the menu blocks, and closed the menu.
    ASSERT_TRUE (menuOpen()) << "the menu closed by itself just after it opened\n" << windowLog.report();

    windowLog.note ("keys to the entry");
    for (int i = 0; i < c.menuEntry; ++i)
    {
        tapKey (pluginWindow, VK_DOWN);
        pumpFor (0.05);
    }

    tapKey (pluginWindow, VK_RETURN);

    ASSERT_TRUE (pumpUntil (chooserShown, 15.0)) << "no chooser appeared; new windows: " << describeWindows (windowsNotIn (before))
                                                 << "\n" << windowLog.report();

    // Let the chooser settle on its thread before the host pulls the editor away.
    pumpFor (1.0);

    {
        const Watchdog watchdog ("closing the editor over the chooser", 60);
        windowLog.note ("close the editor");
        shown->close();

        // A DAW closing its project deletes the instance straight after its
        // editor; one toggling the window opens a new editor at once.
        if (c.then == ChooserCase::Then::deleteInstance)
        {
            instance->releaseResources();
            instance.reset();
        }
        else if (c.then == ChooserCase::Then::reopenEditor)
        {
            windowLog.note ("reopen the editor");
            shown = std::make_unique<EditorInAWindow> (*instance);
            ASSERT_NE (shown->editor, nullptr);
        }
    }

    {
        const Watchdog watchdog ("waiting for the chooser to go", 60);
        EXPECT_TRUE (pumpUntil ([&] { return findVisibleWindowTitled (c.title) == nullptr; }, 10.0))
            << "the chooser outlived the editor";
        EXPECT_TRUE (pumpUntil ([&] { return ! IsWindow (pluginWindow); }, 10.0)) << "the closed editor's window is still there";
        EXPECT_TRUE (pumpUntil ([&] { return windowsNotIn (before).size() <= 1; }, 10.0))
            << "left on screen: " << describeWindows (windowsNotIn (before));
    }

    windowLog.note ("close the window");
    shown.reset();
    EXPECT_TRUE (pumpUntil ([&] { return windowsNotIn (before).empty(); }, 10.0))
        << "left on screen: " << describeWindows (windowsNotIn (before));

    // The module carries on: an instance's next editor opens and closes normally.
    if (instance == nullptr)
        instance = host.load (c.module, 48000.0, 512);

    ASSERT_NE (instance, nullptr);
    windowLog.note ("open the next editor");
    shown = std::make_unique<EditorInAWindow> (*instance);
    ASSERT_NE (shown->editor, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return shown->editor->isShowing(); }, 20.0));
    pumpFor (0.5);

    // Nothing modal is left behind to block it: its menu opens.
    const auto shownAgain = visibleWindows();
    const auto nextMenuButton = shown->editor->getScreenPosition() + menuButtonAtDefaultSize;
    windowLog.noteAt ("click on the next editor's Menu", nextMenuButton);
    clickInWindowAt (nextMenuButton);
    EXPECT_TRUE (pumpUntil ([&] { return visibleWindows().size() > shownAgain.size(); }, 10.0))
        << "the next editor's menu did not open\n" << windowLog.report();
    pumpFor (0.3);
    EXPECT_GT (visibleWindows().size(), shownAgain.size()) << "the next editor's menu closed by itself just after it opened\n"
                                                           << windowLog.report();
    windowLog.note ("Escape to the menu");
    if (auto* nextPluginWindow = WindowFromPoint ({ nextMenuButton.x, nextMenuButton.y }))
        tapKey (nextPluginWindow, VK_ESCAPE);
    EXPECT_TRUE (pumpUntil ([&] { return visibleWindows().size() == shownAgain.size(); }, 10.0)) << "the menu stays open\n"
                                                                                                 << windowLog.report();
    shown.reset();
    EXPECT_TRUE (pumpUntil ([&] { return windowsNotIn (before).empty(); }, 10.0)) << "left on screen: " << describeWindows (windowsNotIn (before));

    // The chooser was never answered: the preset folder is the default one still.
    instance.reset();
    EXPECT_TRUE (presetLocationSetting().endsWith ("Documents\\KV-Sonics\\KV-Vorel3_free")) << presetLocationSetting();
}

const char* const saveAsTitle = "save preset as...";
const char* const presetFolderTitle = "Select Preset Folder of KV-Vorel3_free";

std::vector<ChooserCase> allChooserCases()
{
    std::vector<ChooserCase> cases;

    for (const auto& module : { vst3Module, vst2Module })
        for (const auto then : { ChooserCase::Then::nothing, ChooserCase::Then::deleteInstance, ChooserCase::Then::reopenEditor })
        {
            cases.push_back ({ module, "SaveAs", saveAsMenuEntry, saveAsTitle, then });
            cases.push_back ({ module, "PresetFolder", presetFolderMenuEntry, presetFolderTitle, then });
        }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (BothFormats, EditorChooser, ::testing::ValuesIn (allChooserCases()), chooserCaseName);

#endif
