/*
 * Checks the plugin editor window. The layout helpers are tested as static functions, and the
 * opened editor is tested through the fixture's processor, editor and settings file. A corner drag
 * keeps a fixed 1198:430 shape within width limits, and a window size is saved only half a second
 * after the last resize. A size stored on the processor is brought onto that shape when the editor
 * reopens. The main look-and-feel stays the default while any editor is open. The chosen base
 * colour reaches the processor only on close. OpenGL, the meters, headless rendering and the
 * colour picker's cover are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "EditorTestSupport.h"

using kvtest::EditorFixture;
using kvtest::pumpUntil;

TEST (EditorWindowLayout, TooltipBarLeavesRoomForTheIcon)
{
    // A pure function of the window size, so it can be checked without opening an editor.
    const auto l = Kvvorel3_freeAudioProcessorEditor::layoutFor (838, 301);

    EXPECT_EQ (l.guiMain, juce::Rectangle<int> (0, 0, 838, 301));
    EXPECT_EQ (l.tooltipIconSquare, juce::Rectangle<int> (12, 285, 12, 12));
    // The icon ends at x 24 and the bar starts at 30, leaving a 6-pixel gap. Both are 12 high,
    // ending at y 297, which is 4 pixels above the 301-pixel bottom edge.
    EXPECT_EQ (l.tooltipBar, juce::Rectangle<int> (30, 285, 508, 12));
}

TEST (EditorWindowLayout, ResizeCornerSideIsNearestToAFractionOfTheWidth)
{
    struct Case
    {
        int width, side;
    };

    // 18.2 -> 18, 15.25 -> 15, 8.7 -> 9
    for (const auto& c : { Case { 1000, 18 }, Case { 838, 15 }, Case { 479, 9 } })
        EXPECT_EQ (Kvvorel3_freeAudioProcessorEditor::resizerSideFor (c.width), c.side) << c.width;
}

// After openEditor the editor is at the default size and every child is placed.
TEST_F (EditorFixture, OpensAtTheDefaultSizeWithChildrenInPlace)
{
    openEditor();

    EXPECT_EQ (editor->getWidth(), 838);
    EXPECT_EQ (editor->getHeight(), 301);
    ASSERT_NE (editor->getGuiMain(), nullptr);
    EXPECT_EQ (editor->getGuiMain()->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getTooltipBar().getBounds(), juce::Rectangle<int> (30, 285, 508, 12));
    // The resize corner sits flush in the bottom-right corner: 838 − 15 = 823 and 301 − 15 = 286.
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (823, 286, 15, 15));

    // At 1000 wide the corner grows to 18, giving x 982 = 1000 − 18 and y 341 = 359 − 18.
    editor->setSize (1000, 359);
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (982, 341, 18, 18));
}

TEST_F (EditorFixture, ResizeCornerKeepsLimitsAndAspect)
{
    openEditor();

    struct Case
    {
        const char* name;
        int requestedWidth, requestedHeight;
        int minWidth, maxWidth;
    };

    const Case cases[] = {
        { "far below the minimum", 100, 30, 479, 479 },
        { "far above the maximum", 20000, 9000, 9584, 9584 },
        { "in range, height too small", 1198, 100, 400, 9584 },
        { "in range, width too small", 600, 1000, 479, 9584 },
    };

    // Worked limits: 9584 is 8 × 1198, so its height 3440 is exactly 8 × 430. The minimum width
    // 479 gives 479 / 2.786 ≈ 171.9, which rounds to 172.
    const auto ratio = 1198.0 / 430.0;

    // The four flags say only the bottom and right edges are being stretched. The constrainer
    // therefore keeps the top-left corner fixed and adjusts width and height from the requested
    // rectangle.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // What the corner does on every drag step.
        editor->getConstrainer().setBoundsForComponent (editor.get(), { 0, 0, c.requestedWidth, c.requestedHeight },
                                                        false, false, true, true);

        EXPECT_GE (editor->getWidth(), c.minWidth);
        EXPECT_LE (editor->getWidth(), c.maxWidth);
        EXPECT_GE (editor->getWidth(), 479);
        EXPECT_LE (editor->getWidth(), 9584);
        EXPECT_GE (editor->getHeight(), 172);
        EXPECT_LE (editor->getHeight(), 3440);
        // The 0.02 tolerance allows for whole-pixel rounding of the height at the smallest size.
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), ratio, 0.02);
    }

    EXPECT_EQ (editor->getConstrainer().getMinimumWidth(), 479);
    EXPECT_EQ (editor->getConstrainer().getMinimumHeight(), 172);
    EXPECT_EQ (editor->getConstrainer().getMaximumWidth(), 9584);
    EXPECT_EQ (editor->getConstrainer().getMaximumHeight(), 3440);
    EXPECT_NEAR (editor->getConstrainer().getFixedAspectRatio(), ratio, 1.0e-6);
}

TEST_F (EditorFixture, OpeningWritesNoSettingsAResizeIsSavedHalfASecondLater)
{
    openEditor();
    const auto openedAt = juce::Time::getMillisecondCounter();

    // Witness: a timer started after the editor's would-be 500 ms timer has fired.
    ASSERT_TRUE (kvtest::pumpPast (700));
    // No settings file after 700 ms shows that opening the editor never triggers a save, not even
    // a delayed one.
    EXPECT_FALSE (settingsFile().exists());

    const auto resizedAt = juce::Time::getMillisecondCounter();
    editor->setSize (1000, 359);
    ASSERT_TRUE (pumpUntil ([&] { return settingsFile().exists(); }));
    const auto savedAt = juce::Time::getMillisecondCounter();

    // The 450 ms bound leaves slack under the half-second delay for timer jitter. Counting from
    // opening must reach at least 700 ms, because the pump already ran that long before the
    // resize.
    EXPECT_GE (savedAt - resizedAt, 450u);
    EXPECT_GE (savedAt - openedAt, 700u);
    EXPECT_EQ (storedValue ("window_width"), "1000");
    EXPECT_EQ (storedValue ("window_height"), "359");
    // The processor's own copy of the size is updated at save time too, not only the file.
    EXPECT_EQ (processor->getWindowSize(), std::make_pair (1000, 359));
}

TEST_F (EditorFixture, SeriesOfResizesIsSavedOnceAfterTheLast)
{
    openEditor();

    // Three resizes in a row without pumping messages, so a delayed save can only fire after the
    // last one. The stored values must be the last size, not an earlier one.
    editor->setSize (900, 323);
    editor->setSize (1000, 359);
    editor->setSize (1100, 395);
    ASSERT_TRUE (pumpUntil ([&] { return settingsFile().exists(); }));

    EXPECT_EQ (storedValue ("window_width"), "1100");
    EXPECT_EQ (storedValue ("window_height"), "395");
}

TEST_F (EditorFixture, ResizeEndingAtTheStoredWidthSavesWithoutChangingTheStoredSize)
{
    processor->setWindowSize (1000, 359);
    openEditor();
    EXPECT_EQ (editor->getWidth(), 1000);

    // Same width, another height: the stored pair stays as it was.
    editor->setSize (1000, 500);
    // The file is still written even though the stored width did not change.
    ASSERT_TRUE (pumpUntil ([&] { return settingsFile().exists(); }));

    EXPECT_EQ (storedValue ("window_width"), "1000");
    EXPECT_EQ (storedValue ("window_height"), "359");
}

TEST_F (EditorFixture, ReopensAtTheStoredSizeBroughtOntoTheWindowShapeWithinTheLimits)
{
    struct Case
    {
        const char* name;
        int storedWidth, storedHeight, width, height;
    };

    // A hand-edited settings file can hold any pair; the width leads.
    const Case cases[] = {
        { "left by the corner", 1000, 359, 1000, 359 },
        { "largest the corner allows", 9584, 3440, 9584, 3440 },
        { "smallest the corner allows", 479, 172, 479, 172 },
        { "too flat", 1000, 100, 1000, 359 },
        { "too tall", 1000, 2000, 1000, 359 },
        { "too narrow", 100, 359, 479, 172 },
        { "too wide, height in range", 20000, 400, 9584, 3440 },
        { "too large on both axes", 50000, 20000, 9584, 3440 },
        { "too small on both axes", 10, 3, 479, 172 },
        { "absurd height", 1198, std::numeric_limits<int>::min(), 1198, 430 },
        { "absurd width", std::numeric_limits<int>::max(), 430, 9584, 3440 },
    };

    // A stored pair is never used as it stands. The width is clamped to the limits and the height
    // is recomputed from it, so any bad stored height, even INT_MIN, gives the shaped height.
    const auto ratio = 1198.0 / 430.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + ": " + juce::String (c.storedWidth) + "x" + juce::String (c.storedHeight));
        processor->setWindowSize (c.storedWidth, c.storedHeight);
        openEditor();

        const auto w = editor->getWidth(), h = editor->getHeight();
        EXPECT_EQ (w, c.width);
        EXPECT_EQ (h, c.height);

        // On the corner's shape: the height is the width's nearest whole height.
        EXPECT_LE (std::abs ((double) h - (double) w / ratio), 0.5);
        // These checks hold for every case, so a new case that breaks the limits fails even if its
        // expected size is wrong.
        EXPECT_GE (w, 479);
        EXPECT_LE (w, 9584);
        EXPECT_GE (h, 172);
        EXPECT_LE (h, 3440);
        // The editor is destroyed before the next case, so each case opens a fresh editor reading
        // the newly stored size.
        editor.reset();
    }
}

TEST_F (EditorFixture, MainLookIsTheDefaultWhileOpenWithItsColours)
{
    auto& before = juce::LookAndFeel::getDefaultLookAndFeel();
    openEditor();
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();

    // Opening an editor replaces the default look-and-feel object, not just the colours of the old
    // one.
    EXPECT_NE (&look, &before);
    EXPECT_NE (dynamic_cast<KvCLAF_Vorel3_Main*> (&look), nullptr);

    const std::pair<int, juce::uint32> expected[] = {
        { juce::AlertWindow::backgroundColourId, 0xb0040404 },
        { juce::AlertWindow::textColourId, 0xbbffffff },
        { juce::AlertWindow::outlineColourId, 0x80ffffff },
        { juce::TextButton::buttonColourId, 0x0035e3c3 },
        { juce::TextButton::buttonOnColourId, 0x0035e3c3 },
        { juce::TextButton::textColourOffId, 0xbbffffff },
        { juce::TextButton::textColourOnId, 0x00e9fcf8 },
        { juce::PopupMenu::backgroundColourId, 0xbb000000 },
        { juce::PopupMenu::textColourId, 0xffaaaaaa },
        { juce::PopupMenu::highlightedTextColourId, 0xff010101 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff9f9f9f },
        { juce::BubbleComponent::backgroundColourId, 0xa0000000 },
        { juce::BubbleComponent::outlineColourId, 0x50ffffff },
    };

    for (const auto& [id, argb] : expected)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;

    // A plain framework component picks the colours up.
    juce::TextButton plain;
    // A component that never touches the editor still gets the editor's colour, because it falls
    // back to the default look-and-feel.
    EXPECT_EQ (plain.findColour (juce::TextButton::textColourOffId).getARGB(), 0xbbffffffu);

    editor.reset();
    // Closing the only editor removes the main look as the default. The same plain button then no
    // longer reports that colour.
    EXPECT_EQ (dynamic_cast<KvCLAF_Vorel3_Main*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_NE (plain.findColour (juce::TextButton::textColourOffId).getARGB(), 0xbbffffffu);
}

TEST_F (EditorFixture, ClosingOneOfTwoEditorsLeavesTheOtherItsLook)
{
    struct Case
    {
        const char* name;
        bool closeFirstOpenedFirst;
    };

    // Both closing orders are checked, so the look survives however the editors are closed, until
    // the last one goes.
    for (const auto& c : { Case { "first opened closes first", true }, Case { "last opened closes first", false } })
    {
        SCOPED_TRACE (c.name);
        Kvvorel3_freeAudioProcessor secondProcessor;
        openEditor();
        auto second = std::make_unique<Kvvorel3_freeAudioProcessorEditor> (secondProcessor);

        auto& closing = c.closeFirstOpenedFirst ? editor : second;
        auto& staying = c.closeFirstOpenedFirst ? second : editor;
        closing.reset();

        // The one still open keeps a main look as the default: its alerts and
        // its "Bold" title font still come from the embedded faces.
        auto* look = dynamic_cast<KvCLAF_Vorel3_Main*> (&juce::LookAndFeel::getDefaultLookAndFeel());
        // ASSERT ends the test if no main look is left. Reading a colour through a null pointer is
        // never reached.
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId).getARGB(), 0xffaaaaaau);

        // The remaining editor is asked to repaint while it is the only one still using the main
        // look.
        staying->repaint();
        staying.reset();
        EXPECT_EQ (dynamic_cast<KvCLAF_Vorel3_Main*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
}

TEST_F (EditorFixture, TooltipBarLook)
{
    openEditor();
    auto& bar = editor->getTooltipBar();

    EXPECT_EQ (bar.getParentComponent(), editor.get());
    EXPECT_NE (dynamic_cast<KvCLAF_TooltipLabel*> (&bar.getLookAndFeel()), nullptr);
    EXPECT_EQ (bar.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    // The bar's background is fully transparent, so only its text is visible over the main area.
    EXPECT_EQ (bar.findColour (juce::Label::backgroundColourId).getARGB(), 0x00ffffffu);
    EXPECT_EQ (bar.findColour (juce::Label::textColourId).getARGB(), 0xafffffffu);
}

TEST_F (EditorFixture, ChosenBaseColourIsWrittenBackOnCloseAndReadByTheNextEditor)
{
    openEditor();

    juce::ColourSelector selector;
    selector.setCurrentColour (juce::Colour (0x0a112233), juce::dontSendNotification);
    editor->getGuiMain()->getColourButton().changeListenerCallback (&selector);
    // The expected string is the chosen ARGB value in hex, without the leading zero. The pump
    // waits until the main GUI has applied the colour.
    ASSERT_TRUE (pumpUntil ([&] { return editor->getGuiMain()->getBaseColourString() == "a112233"; }));

    // Still the stored colour while the editor is open.
    EXPECT_EQ (processor->getBaseColourString(), "ff59bed2");

    editor.reset();
    // Only destroying the editor writes the colour back to the processor. A new editor then starts
    // from it.
    EXPECT_EQ (processor->getBaseColourString(), "a112233");

    openEditor();
    EXPECT_EQ (editor->getGuiMain()->getBaseColourString(), "a112233");
}

TEST_F (EditorFixture, StoredOpenGLChoiceAttachesTheContextFromTheStart)
{
    // The flag is set before opening, so the context is attached while the editor is being built,
    // not switched on later.
    processor->openGlOn = true;
    openEditor();
    EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), editor.get());

    editor.reset();

    processor->openGlOn = false;
    openEditor();
    EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), nullptr);
}

TEST_F (EditorFixture, WithoutAPeerOnlyTheOpenGLEngineIsListed)
{
    openEditor();
    // Without a native window only one engine is offered. Index 0 attaches the context, and any
    // other index just detaches it.
    EXPECT_EQ (editor->getRenderingEngines(), juce::StringArray ("OpenGL Renderer"));

    editor->setRenderingEngine (0);
    EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), editor.get());

    editor->setRenderingEngine (1); // no such engine: detach only
    EXPECT_EQ (editor->getOpenGLContext().getTargetComponent(), nullptr);
}

TEST_F (EditorFixture, MetersFollowTheProcessorsLevels)
{
    openEditor();

    const auto snapshot = [this] (juce::Rectangle<int> area)
    { return editor->createComponentSnapshot (area, true, 1.0f); };

    const auto changedPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++n;
        return n;
    };

    // Inside the default-size window, the input panel is at x 339 and the output panel at x 554.
    // Each case expects one area to change and the other to stay pixel-identical.
    const juce::Rectangle<int> inputArea (339, 219, 211, 59), outputArea (554, 219, 277, 59);

    struct Case
    {
        const char* name;
        std::function<juce::Value (int)> level;
        juce::Rectangle<int> lit, dark;
    };

    const Case cases[] = {
        { "input", [this] (int ch) { return processor->getInputLevelValue (ch); }, inputArea, outputArea },
        { "output", [this] (int ch) { return processor->getOutputLevelValue (ch); }, outputArea, inputArea },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto litBefore = snapshot (c.lit);
        const auto darkBefore = snapshot (c.dark);

        // Channel 1 first: only a channel 0 change refreshes the meter.
        c.level (1) = 1.0f;
        // Both channels are at 1.0 by the time channel 0 triggers the refresh.
        c.level (0) = 1.0f;

        // More than 100 changed pixels counts as the meter lighting up. The unrelated panel must
        // not change at all.
        EXPECT_TRUE (pumpUntil ([&] { return changedPixels (litBefore, snapshot (c.lit)) > 100; }));
        EXPECT_EQ (changedPixels (darkBefore, snapshot (c.dark)), 0);

        c.level (0) = 0.0f;
        c.level (1) = 0.0f;
        // When both levels return to zero, the lit area must match its first snapshot exactly.
        EXPECT_TRUE (pumpUntil ([&] { return changedPixels (litBefore, snapshot (c.lit)) == 0; }));
    }
}

class EditorRenderTest : public EditorFixture,
                         public ::testing::WithParamInterface<float>
{
};

TEST_P (EditorRenderTest, RendersHeadlessInBothFilterModes)
{
    // The filter mode is set before opening, so the editor is built in that mode from the start.
    // The suite runs once for each of the values 0 and 1.
    processor->getValueTreeState().getParameter ("filt_mode")->setValueNotifyingHost (GetParam());
    openEditor();

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 838);

    // Every second pixel is sampled in each direction. More than 8 distinct colours shows that
    // real content was drawn, not a blank or single-colour fill.
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());

    EXPECT_GT (colours.size(), 8u);
    // Black outside the main area, the title in grey, the top bar's black behind its buttons.
    EXPECT_EQ (image.getPixelAt (1, 150).getARGB(), 0xff000000u);
    EXPECT_EQ (image.getPixelAt (134, 6).getARGB(), 0xff000000u);

    // Counts pixels brighter than 0.3 in the title region. More than 20 means the title text was
    // drawn.
    int titleGrey = 0;
    for (int y = 4; y < 22; ++y)
        for (int x = 11; x < 130; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                ++titleGrey;

    EXPECT_GT (titleGrey, 20);
}

INSTANTIATE_TEST_SUITE_P (FilterModes, EditorRenderTest, ::testing::Values (0.0f, 1.0f));

TEST_F (EditorFixture, ColourPickerCoverFollowsTheEditorWhenTheHostResizesIt)
{
    // The picker's call-out box is a desktop window of its own.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display";

    // As in a host: the editor sits inside the wrapper's desktop window.
    openEditor();
    // A desktop window stands in for the host's window. It is large enough that the editor can be
    // resized inside it without being clipped.
    juce::Component hostWindow;
    hostWindow.setSize (2000, 1000);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    hostWindow.addAndMakeVisible (*editor);

    const auto childrenBefore = editor->getChildren();
    // Calling clicked() opens the colour picker just as a real click would. The picker adds
    // exactly one new child, the cover, to the editor.
    editor->getGuiMain()->getColourButton().clicked();

    // The cover is the one child the open picker added to the editor.
    juce::Component* cover = nullptr;
    for (auto* child : editor->getChildren())
        if (! childrenBefore.contains (child))
            cover = child;

    ASSERT_NE (cover, nullptr);
    // Bounds are compared as strings, so a failure prints both rectangles readably.
    EXPECT_EQ (cover->getBounds().toString(), editor->getLocalBounds().toString());

    for (const auto& size : { juce::Point<int> (1198, 430), juce::Point<int> (600, 215) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);

        // After each host-driven resize, larger and then smaller, the cover must still fill the
        // editor exactly.
        EXPECT_EQ (cover->getBounds().toString(), editor->getLocalBounds().toString());
        // The far corner, where the resize handle sits, takes no click but the cover's.
        EXPECT_EQ (editor->getComponentAt (size.x - 2, size.y - 2), cover);
    }

    // The editor is detached and the window removed from the desktop before hostWindow goes out of
    // scope, so the fixture can later destroy the editor with no parent attached.
    hostWindow.removeChildComponent (editor.get());
    hostWindow.removeFromDesktop();
}
