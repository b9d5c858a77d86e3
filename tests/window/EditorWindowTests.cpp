// The editor of the built VST3 and VST2 modules in real top-level windows on
// an X display (scripts/with-display.sh provides one), driven and read back
// from outside the plug-in the way a user and a DAW see it: window pixels from
// the X server, pointer and keys through XTEST, windows counted on the server.

#include "host/HostFixture.h"
#include "window/HostEditorWindow.h"
#include "window/WindowTestSupport.h"
#include "window/X11Probe.h"

#include "support/TempFolder.h"

#include <X11/keysym.h>

using namespace kvhost;

namespace
{
// A drawn editor has antialiased text and several fills; a window nobody
// painted shows one or two colours.
constexpr int paintedColours = 16;

// The screen's background: no editor draws it, so wherever it shows inside an
// editor's window, that part has not been painted yet.
const juce::Colour unpaintedColour { 0xffff00ff };

constexpr int defaultWidth = 838, defaultHeight = 301;
constexpr int minWidth = 479, minHeight = 172, maxWidth = 9584, maxHeight = 3440;
constexpr double aspect = 1198.0 / 430.0;

// The top bar's Menu button at the default size, in editor pixels.
const juce::Point<int> menuButtonAtDefaultSize { 279, 13 };
// The preset name field that opens the preset browser, likewise.
const juce::Point<int> presetButtonAtDefaultSize { 378, 13 };
// The colour button at the top right, likewise.
const juce::Point<int> colourButtonAtDefaultSize { 728, 13 };
// Main-menu entries counted in key steps ("Use OpenGL" is the eighth, "About"
// the last of thirteen); separators take none.
constexpr int saveMenuEntry = 1, saveAsMenuEntry = 2, presetFolderMenuEntry = 6, openGlMenuEntry = 8, aboutMenuEntry = 13;

/** Gives the instance a current preset file, and writes a preset archive there
    from the instance's own state, so that "Save" asks before overwriting it
    (a plain Save writes without asking only where no file is yet). */
void setCurrentPresetPath (juce::AudioPluginInstance& instance, const juce::File& file)
{
    // JUCE's chunk helpers are protected members of the processor class.
    struct Chunk : juce::AudioProcessor
    {
        using juce::AudioProcessor::copyXmlToBinary;
        using juce::AudioProcessor::getXmlFromBinary;
    };

    juce::MemoryBlock state;
    instance.getStateInformation (state);

    // JUCE's VST2 host wraps the plug-in's chunk in a bank whose sizes are
    // big-endian: the chunk's own size just before it, the bank's after its magic.
    const auto* bytes = static_cast<const char*> (state.getData());
    int chunkStart = -1;
    for (int i = 0; i + 4 <= (int) state.getSize() && chunkStart < 0; ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            chunkStart = i;
    ASSERT_GE (chunkStart, 0) << "no state chunk found";

    auto xml = Chunk::getXmlFromBinary (bytes + chunkStart, (int) state.getSize() - chunkStart);
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("lastPresetFolder", file.getFullPathName());

    const auto zipFile = file.withFileExtension ("zip");
    juce::ZipFile::Builder zip;
    zip.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (xml->toString().toRawUTF8(), xml->toString().getNumBytesAsUTF8()), false),
                  1, file.getFileName(), juce::Time::getCurrentTime());
    ASSERT_TRUE (zipFile.deleteFile());
    {
        juce::FileOutputStream out (zipFile);
        ASSERT_TRUE (out.openedOk());
        ASSERT_TRUE (zip.writeToStream (out, nullptr));
    }

    juce::MemoryBlock chunk;
    Chunk::copyXmlToBinary (*xml, chunk);

    juce::MemoryBlock rebuilt (bytes, (size_t) juce::jmax (0, chunkStart - 4));
    if (chunkStart > 0)
    {
        const auto chunkSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) chunk.getSize());
        rebuilt.append (&chunkSize, 4);
    }
    rebuilt.append (chunk.getData(), chunk.getSize());
    if (chunkStart > 0)
    {
        const auto bankSize = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) rebuilt.getSize() - 8);
        rebuilt.copyFrom (&bankSize, 4, 4);
    }

    instance.setStateInformation (rebuilt.getData(), (int) rebuilt.getSize());
}

juce::String formatTag (const ModuleUnderTest& m) { return juce::String (m.formatName) == "VST3" ? "vst3" : "vst2"; }

/** Host-side setup shared by the window tests: the display probe, loading,
    opening and closing editor windows, reading them back. */
class EditorWindow : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (probe.isOpen()) << "cannot open the X display";
        probe.setRootBackground (unpaintedColour);
        kvwin::deleteSettingsFile();
        errorsAtStart = X11Probe::getErrorCount();
    }

    void TearDown() override
    {
        EXPECT_EQ (X11Probe::getErrorCount(), errorsAtStart) << "last X error: " << X11Probe::getLastErrorText();
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto instance = host.load (GetParam(), 48000.0, 512);
        // The plug-in's JUCE opens its display with the instance and puts in its own silent handler.
        probe.watchErrors();
        // What an editor leaves behind is measured against the windows that exist without one.
        windowsWithoutEditor = probe.listDescendants (probe.getRootWindow());
        return instance;
    }

    std::unique_ptr<HostEditorWindow> open (juce::AudioPluginInstance& instance, juce::Point<int> topLeft = { 40, 60 })
    {
        auto window = std::make_unique<HostEditorWindow> (instance, topLeft);
        probe.watchErrors();
        return window;
    }

    /** The editor's pixels as the X server shows them. */
    juce::Image grabEditor (const HostEditorWindow& window)
    {
        probe.sync();
        auto image = probe.grabWindow (window.getNativeWindow());
        auto* editor = window.getEditor();

        if (! image.isValid() || editor == nullptr)
            return {};

        const auto area = window.getLocalArea (editor, editor->getLocalBounds()).getIntersection (image.getBounds());
        return image.getClippedImage (area).createCopy();
    }

    /** Waits until the editor's window is drawn all over: its first paint may
        reach the screen in pieces, and the window shows the screen's
        background until it has. */
    bool waitUntilPainted (const HostEditorWindow& window)
    {
        return kvwin::runUntil ([&]
                                {
                                    const auto image = grabEditor (window);
                                    return kvwin::countColours (image) >= paintedColours && kvwin::countPixels (image, unpaintedColour) == 0;
                                });
    }

    /** What a failed paint check saw. */
    std::string describePaint (const juce::Image& image)
    {
        return "colours: " + std::to_string (kvwin::countColours (image)) + ", unpainted pixels: "
               + std::to_string (kvwin::countPixels (image, unpaintedColour)) + ", size: " + image.getBounds().toString().toStdString()
               + "; focus: " + probe.describeFocus();
    }

    std::string describePaint (const HostEditorWindow& window)
    {
        return describePaint (grabEditor (window)) + "; the editor's window: " + probe.describe (window.getNativeWindow())
               + ", inside it: " + describeAll (windowsIn (window));
    }

    /** Closes a window as a DAW does, with two guards for JUCE 7.0.5's hosting
        code (host-side races, not the plug-in's): its XEmbed code queues calls
        that hold a raw pointer to the embedding component, so everything queued
        runs first; and its VST2 window paints into the plug-in's X window
        through the host's own connection, so that output reaches the server
        (the pointer query is a round trip) before the plug-in destroys the window. */
    static void close (std::unique_ptr<HostEditorWindow>& window)
    {
        kvwin::runUntilIdle();
        juce::Desktop::getInstance().getMousePosition();
        window.reset();
    }

    /** Closes the editor's window and waits until nothing of it shows on the
        server: no window of it mapped, no menu left open. (Unmapped helper
        windows may stay; the repeated-opening test checks that they do not pile up.) */
    void closeAndExpectNothingLeftOnScreen (std::unique_ptr<HostEditorWindow>& window)
    {
        close (window);
        EXPECT_TRUE (kvwin::runUntil ([&] { return newWindows (true).empty(); }))
            << "windows left on screen after closing the editor: " << describeAll (newWindows (true));
    }

    static std::string describeAll (const std::vector<juce::String>& windows)
    {
        juce::StringArray lines;
        for (const auto& w : windows)
            lines.add (w);
        return lines.joinIntoString (", ").toStdString();
    }

    std::vector<juce::String> popups()
    {
        std::vector<juce::String> result;
        for (auto w : probe.findPopupWindows())
            result.push_back (probe.describe (w));
        return result;
    }

    /** Windows that did not exist before the editor opened (only the visible ones, or all). */
    std::vector<juce::String> newWindows (bool visibleOnly)
    {
        probe.sync();
        std::vector<juce::String> result;

        for (auto w : probe.listDescendants (probe.getRootWindow()))
            if (std::find (windowsWithoutEditor.begin(), windowsWithoutEditor.end(), w) == windowsWithoutEditor.end()
                && (! visibleOnly || probe.isVisible (w)))
                result.push_back (probe.describe (w));

        return result;
    }

    int countWindowsIn (const HostEditorWindow& window)
    {
        probe.sync();
        return probe.countDescendants (window.getNativeWindow());
    }

    std::vector<juce::String> describeEach (const std::vector<X11Probe::WindowId>& windows)
    {
        std::vector<juce::String> result;
        for (auto w : windows)
            result.push_back (probe.describe (w));
        return result;
    }

    /** The windows inside the editor's top-level window, described (an OpenGL surface is one). */
    std::vector<juce::String> windowsIn (const HostEditorWindow& window)
    {
        probe.sync();
        return describeEach (probe.listDescendants (window.getNativeWindow()));
    }

    /** Records keys, focus changes and windows coming and going in the editor's window tree. */
    void recordEventsIn (const HostEditorWindow& window)
    {
        probe.recordEvents (window.getNativeWindow());
        for (auto w : probe.listDescendants (window.getNativeWindow()))
            probe.recordEvents (w);
        probe.takeRecordedEvents();
    }

    /** The events recorded since recordEventsIn(), one after another. */
    std::string recordedEvents (const std::string& separator)
    {
        std::string result;
        for (const auto& e : probe.takeRecordedEvents())
            result += (result.empty() ? "" : separator) + e;
        return result;
    }

    static juce::Rectangle<int> editorSize (const HostEditorWindow& window)
    {
        auto* editor = window.getEditor();
        return editor != nullptr ? editor->getLocalBounds() : juce::Rectangle<int> {};
    }

    /** Whether the editor opened at the size a fresh installation gives it;
        JUCE's generic editor, which stands in until the plug-in has its own, does not. */
    static bool isFullEditor (const HostEditorWindow& window)
    {
        return editorSize (window) == juce::Rectangle<int> (defaultWidth, defaultHeight);
    }

    /** Where the editor is on the screen as the X server has it: the window
        manager places and frames the window in its own time, and JUCE's idea
        of the position follows only once it has heard. */
    juce::Rectangle<int> editorOnScreen (const HostEditorWindow& window)
    {
        probe.sync();
        const auto native = probe.getRootBounds (window.getNativeWindow());
        auto* editor = window.getEditor();

        if (native.isEmpty() || editor == nullptr)
            return window.getEditorScreenBounds();

        return window.getLocalArea (editor, editor->getLocalBounds()) + native.getPosition();
    }

    /** What a click on the editor met, for a step that did not follow it. */
    std::string describeClickTarget (const HostEditorWindow& window)
    {
        return "editor on screen: " + editorOnScreen (window).toString().toStdString()
               + " (as JUCE has it: " + window.getEditorScreenBounds().toString().toStdString() + "); focus: "
               + probe.describeFocus() + "; menus open: " + describeAll (popups());
    }

    /** Drags the editor's resize corner by `delta` and waits for the window to follow. */
    juce::Rectangle<int> dragCorner (HostEditorWindow& window, juce::Point<int> delta)
    {
        const auto before = editorSize (window);
        const auto corner = editorOnScreen (window).getBottomRight() - juce::Point<int> (3, 3);
        probe.drag (corner, corner + delta, [] { kvwin::runFor (30); });
        kvwin::runUntil ([&] { return editorSize (window) != before; }, 5000);
        // Let the last resize reach the host before reading it back.
        const auto settled = [&] { const auto s = editorSize (window); kvwin::runFor (100); return s == editorSize (window); };
        kvwin::runUntil (settled, 3000);
        return editorSize (window);
    }

    void click (const HostEditorWindow& window, juce::Point<int> inEditor)
    {
        probe.movePointer (editorOnScreen (window).getPosition() + inEditor);
        kvwin::runFor (50);
        probe.pressButton (true);
        kvwin::runFor (50);
        probe.pressButton (false);
    }

    /** Clicks Menu in the top bar and waits for the menu's window. */
    bool openMainMenu (const HostEditorWindow& window)
    {
        click (window, menuButtonAtDefaultSize);
        return kvwin::runUntil ([&] { return ! probe.findPopupWindows().empty(); });
    }

    /** The open menu's own window: the largest popup (its shadows are strips). */
    X11Probe::WindowId menuWindow()
    {
        X11Probe::WindowId largest = 0;
        int largestArea = 0;

        for (auto popup : probe.findPopupWindows())
        {
            const auto bounds = probe.getRootBounds (popup);

            if (bounds.getWidth() * bounds.getHeight() > largestArea)
            {
                largest = popup;
                largestArea = bounds.getWidth() * bounds.getHeight();
            }
        }

        return largest;
    }

    /** The keys go to the menu's window itself: a JUCE host takes the X focus
        for its own focus proxy when the editor is clicked, at a moment of its
        own, and keys sent to whatever has the focus then reach the host. */
    void chooseMenuEntry (int entry)
    {
        const auto menu = menuWindow();

        for (int i = 0; i < entry; ++i)
        {
            probe.sendKeyPress (menu, XK_Down);
            kvwin::runFor (30);
        }

        probe.sendKeyPress (menu, XK_Return);
    }

    X11Probe probe;
    PluginHost host;
    std::vector<X11Probe::WindowId> windowsWithoutEditor;
    int errorsAtStart = 0;
};

#define SKIP_UNLESS_FULL_EDITOR(window) \
    if (! isFullEditor (window)) \
        GTEST_SKIP() << "the module shows JUCE's generic editor (" << editorSize (window).toString() << ")"
} // namespace

TEST_P (EditorWindow, OpensPaintedInBothEngineModesAndClosesWithoutLeftovers)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    for (const int mode : { 0, 1 })
    {
        SCOPED_TRACE ("filt_mode " + std::to_string (mode));
        setParameterByName (*instance, "Filter Mode", (float) mode);

        auto window = open (*instance);
        ASSERT_NE (window->getEditor(), nullptr);
        ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);

        const auto shot = grabEditor (*window);
        const auto shotName = formatTag (GetParam()) + "-mode" + juce::String (mode) + "-default";
        kvwin::saveScreenshot (shot, shotName);

        if (isFullEditor (*window))
        {
            // The product's background and title colours are on screen, not only JUCE's.
            const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
            EXPECT_EQ (pixels.getPixelColour (2, 2).getARGB(), 0xff000000u) << describePaint (shot) << "; see " << shotName;
            EXPECT_EQ (pixels.getPixelColour (6, 250).getARGB(), 0xff2f3337u) << describePaint (shot) << "; see " << shotName;
        }

        closeAndExpectNothingLeftOnScreen (window);
    }
}

TEST_P (EditorWindow, OpensAndClosesFiftyTimesOnOneInstance)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    size_t helperWindowsAfterFirstClose = 0;

    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE ("opening " + std::to_string (i + 1));
        auto window = open (*instance, { 40 + 7 * (i % 10), 60 + 5 * (i % 10) });
        ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);

        // Audio keeps running between the openings.
        const auto block = play (*instance, 1, 512, [] (int64_t n) { const auto s = 0.3f * std::sin (0.05f * (float) n); return std::pair { s, s }; });
        ASSERT_TRUE (allFinite (block));

        closeAndExpectNothingLeftOnScreen (window);
        ASSERT_EQ (X11Probe::getErrorCount(), errorsAtStart) << X11Probe::getLastErrorText();

        if (i == 0)
            helperWindowsAfterFirstClose = newWindows (false).size();
    }

    // Fifty editors leave no more behind than the first did.
    EXPECT_TRUE (kvwin::runUntil ([&] { return newWindows (false).size() <= helperWindowsAfterFirstClose; }))
        << "after the first close: " << helperWindowsAfterFirstClose << ", now: " << describeAll (newWindows (false));

    instance->releaseResources();
}

TEST_P (EditorWindow, TwoInstancesShowTheirEditorsAtOnce)
{
    auto first = load();
    auto second = load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    auto firstWindow = open (*first, { 20, 40 });
    auto secondWindow = open (*second, { 20, 40 + firstWindow->getHeight() + 60 });
    ASSERT_TRUE (waitUntilPainted (*firstWindow)) << describePaint (*firstWindow);
    ASSERT_TRUE (waitUntilPainted (*secondWindow)) << describePaint (*secondWindow);

    // The two editors share one module and one look: closing either leaves the other whole.
    close (firstWindow);
    secondWindow->getEditor()->repaint();
    ASSERT_TRUE (waitUntilPainted (*secondWindow)) << describePaint (*secondWindow);
    kvwin::saveScreenshot (grabEditor (*secondWindow), formatTag (GetParam()) + "-second-instance");

    firstWindow = open (*first, { 20, 40 });
    ASSERT_TRUE (waitUntilPainted (*firstWindow)) << describePaint (*firstWindow);

    close (secondWindow);
    close (firstWindow);
    EXPECT_TRUE (kvwin::runUntil ([&] { return newWindows (true).empty(); })) << describeAll (newWindows (true));
}

TEST_P (EditorWindow, ResizeCornerKeepsTheLimitsAndAspectAndTheSizeIsRemembered)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    auto window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    SKIP_UNLESS_FULL_EDITOR (*window);

    // Far past the top-left corner: the smallest size.
    const auto smallest = dragCorner (*window, { -2000, -2000 });
    EXPECT_EQ (smallest.getWidth(), minWidth);
    EXPECT_NEAR (smallest.getHeight(), minHeight, 1);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-mode0-min");

    // Along the diagonal to about 1780 wide, which this screen holds; the height follows at 1198:430.
    const auto large = dragCorner (*window, { 1300, (int) (1300 / aspect) });
    EXPECT_NEAR (large.getWidth(), minWidth + 1300, 3);
    EXPECT_LE (large.getWidth(), maxWidth);
    EXPECT_LE (large.getHeight(), maxHeight);
    EXPECT_NEAR ((double) large.getWidth() / large.getHeight(), aspect, 0.01);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-mode0-large");

    setParameterByName (*instance, "Filter Mode", 1.0f);
    const auto mode0 = grabEditor (*window);
    EXPECT_TRUE (kvwin::runUntil ([&] { return grabEditor (*window).getPixelAt (large.getWidth() / 2, large.getHeight() / 2)
                                               != mode0.getPixelAt (large.getWidth() / 2, large.getHeight() / 2)
                                           || kvwin::countColours (grabEditor (*window)) != kvwin::countColours (mode0); }))
        << "the filter page did not change with the engine mode";
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-mode1-large");

    // The settings file gets the size after the resizing stops.
    EXPECT_TRUE (kvwin::runUntil ([&] { return kvwin::readSetting ("window_width") == juce::String (large.getWidth()); }))
        << "stored width: " << kvwin::readSetting ("window_width");
    close (window);

    window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    EXPECT_EQ (editorSize (*window), large);
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-mode1-reopened");

    // Back at the small end with the other engine mode.
    dragCorner (*window, { -3000, -3000 });
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-mode1-min");
    closeAndExpectNothingLeftOnScreen (window);
}

TEST_P (EditorWindow, OpenGLRendersFromTheSettingsAndTogglesFromTheMainMenu)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    auto window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    SKIP_UNLESS_FULL_EDITOR (*window);
    const auto softwareWindows = countWindowsIn (*window);
    close (window);
    instance.reset();

    // An earlier session chose OpenGL: the editor opens with its GL surface, a child window of its own.
    ASSERT_TRUE (kvwin::writeSetting ("openglonoff", "1")) << "the first session left no settings file";
    instance = load();
    window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    EXPECT_TRUE (kvwin::runUntil ([&] { return countWindowsIn (*window) == softwareWindows + 1; }))
        << "windows in the editor: " << countWindowsIn (*window) << ", without OpenGL " << softwareWindows;
    kvwin::saveScreenshot (grabEditor (*window), formatTag (GetParam()) + "-opengl");

    // Off through the main menu, the editor still drawn; then on again.
    for (const int expectedWindows : { softwareWindows, softwareWindows + 1 })
    {
        SCOPED_TRACE (expectedWindows == softwareWindows ? "switching OpenGL off" : "switching OpenGL on");

        // Should the choice go wrong, the failure says what reached which window:
        // the GL surface destroyed and created again is a toggle that ran twice,
        // a surface untouched one that never ran.
        const auto windowsBefore = windowsIn (*window);
        recordEventsIn (*window);

        ASSERT_TRUE (openMainMenu (*window)) << describeClickTarget (*window);
        const auto menus = probe.findPopupWindows();
        for (auto menu : menus)
            probe.recordEvents (menu);
        const auto menusWhenKeysWent = describeEach (menus);
        const auto focusWithMenuOpen = probe.describeFocus();

        chooseMenuEntry (openGlMenuEntry);
        EXPECT_TRUE (kvwin::runUntil ([&] { return probe.findPopupWindows().empty() && countWindowsIn (*window) == expectedWindows; }))
            << "windows in the editor: " << countWindowsIn (*window) << ", expected " << expectedWindows
            << "; menus open: " << describeAll (popups())
            << "\n  the menu's windows, when the keys went: " << describeAll (menusWhenKeysWent) << "; focus then: " << focusWithMenuOpen
            << "\n  the menu's windows now: " << describeAll (describeEach (menus)) << "; focus now: " << probe.describeFocus()
            << "\n  windows in the editor before the menu: " << describeAll (windowsBefore)
            << "\n  windows in the editor now: " << describeAll (windowsIn (*window))
            << "\n  stored OpenGL setting: \"" << kvwin::readSetting ("openglonoff") << "\""
            << "\n  what happened, in order:\n    " << recordedEvents ("\n    ");
        window->getEditor()->repaint();
        EXPECT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    }

    closeAndExpectNothingLeftOnScreen (window);
}

TEST_P (EditorWindow, ClosingWithTheMainMenuOrAMessageBoxOpenLeavesNothingBehind)
{
    // 0: the menu stays open; a menu entry that brings up a box; or -1: the colour picker.
    // None of these may be in JUCE's modal state: JUCE 7.0.5's VST2 wrapper
    // does not delete an editor with a modal component when the host closes
    // it, but leaves the box on screen and the dead editor to the next opening.
    const struct
    {
        const char* what;
        int menuEntry;
    } cases[] = { { "main menu", 0 },
                  { "About box", aboutMenuEntry },
                  { "overwrite question", saveMenuEntry },
                  { "save chooser", saveAsMenuEntry },
                  { "preset folder chooser", presetFolderMenuEntry },
                  { "colour picker", -1 } };

    auto instance = load();
    ASSERT_NE (instance, nullptr);
    setCurrentPresetPath (*instance, juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kv-window-test.kvpreset"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        auto window = open (*instance);
        ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
        SKIP_UNLESS_FULL_EDITOR (*window);
        const auto shownWithEditor = newWindows (true).size();

        if (c.menuEntry < 0)
        {
            click (*window, colourButtonAtDefaultSize);
            ASSERT_TRUE (kvwin::runUntil ([&] { return newWindows (true).size() > shownWithEditor; })) << "no picker appeared";
        }
        else
        {
            ASSERT_TRUE (openMainMenu (*window)) << "no menu window appeared; " << describeClickTarget (*window);
        }

        if (c.menuEntry > 0)
        {
            chooseMenuEntry (c.menuEntry);
            ASSERT_TRUE (kvwin::runUntil ([&] { return popups().empty() && newWindows (true).size() > shownWithEditor; }))
                << "no box appeared; menus open: " << describeAll (popups());
        }

        closeAndExpectNothingLeftOnScreen (window);

        // The instance and its next editor are unharmed.
        window = open (*instance);
        EXPECT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
        closeAndExpectNothingLeftOnScreen (window);
    }
}

TEST_P (EditorWindow, PresetBrowserOpensAtOnceOnALinkedFolderWithTwoLinkLoops)
{
    // A linked documents folder whose presets hold two links back to the preset folder.
    kvtest::TempFolder temp;
    temp.addFile ("real/Presets/top.zip");
    temp.addFile ("real/Presets/Bass/b.zip");
    temp.addFile ("real/Presets/Pads/Soft/s.zip");
    const auto realPresets = temp.get().getChildFile ("real/Presets");
    ASSERT_TRUE (temp.get().getChildFile ("real").createSymbolicLink (temp.get().getChildFile ("Documents"), true));
    ASSERT_TRUE (realPresets.createSymbolicLink (realPresets.getChildFile ("Bass/loop"), true));
    ASSERT_TRUE (realPresets.createSymbolicLink (realPresets.getChildFile ("Pads/Soft/loop"), true));

    // A first session leaves the settings file that names the preset folder.
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    auto window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);
    SKIP_UNLESS_FULL_EDITOR (*window);
    close (window);
    instance.reset();
    ASSERT_TRUE (kvwin::writeSetting ("presetLocation", temp.get().getChildFile ("Documents/Presets").getFullPathName()));

    instance = load();
    window = open (*instance);
    ASSERT_TRUE (waitUntilPainted (*window)) << describePaint (*window);

    probe.movePointer (editorOnScreen (*window).getPosition() + presetButtonAtDefaultSize);
    kvwin::runFor (50);
    probe.pressButton (true);
    kvwin::runFor (50);

    // The plug-in builds the menu on the release, on this same message thread.
    const auto released = juce::Time::getMillisecondCounterHiRes();
    probe.pressButton (false);
    const bool opened = kvwin::runUntil ([&] { return ! probe.findPopupWindows().empty(); });
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - released;

    ASSERT_TRUE (opened) << "no preset browser appeared";
    EXPECT_LT (elapsedMs, 1000.0);
    kvwin::runFor (300); // for the picture only: the menu paints after it maps
    kvwin::saveScreenshot (probe.grabWindow (probe.getRootWindow(), window->getEditorScreenBounds().withTrimmedBottom (-300)), formatTag (GetParam()) + "-preset-browser-link-loops");

    probe.sendKeyPress (menuWindow(), XK_Escape);
    EXPECT_TRUE (kvwin::runUntil ([&] { return popups().empty(); })) << describeAll (popups());
    closeAndExpectNothingLeftOnScreen (window);
}

INSTANTIATE_TEST_SUITE_P (Modules, EditorWindow, bothModules(), moduleName);
