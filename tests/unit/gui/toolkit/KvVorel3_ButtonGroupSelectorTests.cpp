/*
 * These tests check the three KvVorel3_ButtonGroupSelector subclasses against a real processor's
 * AudioProcessorValueTreeState. They cover layout, background, first selection, parameter writes,
 * placeholder buttons, host automation, the hidden slider and base colours. Each SelectorKind
 * bundles how to make and attach one selector with its parameter ID and on-colour alpha, so most
 * tests loop over the kinds. WriteCounter counts writes to a parameter. It shows that a click
 * writes once, that a repeated click writes nothing, and that a host change is not written back.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "gui/toolkit/KvVorel3_FilterModeButton.h"
#include "gui/toolkit/KvVorel3_FilterMode_Reso_ModeButton.h"
#include "gui/toolkit/KvVorel3_PrePostButton.h"
#include "unit/gui/toolkit/WidgetTestSupport.h"

#include <functional>
#include <thread>

namespace
{
/** Counts every write of one parameter, from whatever thread. */
struct WriteCounter : juce::AudioProcessorParameter::Listener
{
    // Registers in the constructor and unregisters in the destructor, so a counter must not
    // outlive its parameter. In the tests the fixture's processor outlives it.
    explicit WriteCounter (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~WriteCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool) override {}

    juce::RangedAudioParameter& parameter;
    // Atomic because one test writes the parameter from a second thread.
    std::atomic<int> writes { 0 };
};

/** One selector type: how to make it, bind it, and what it stands for. */
struct SelectorKind
{
    const char* name;
    std::function<std::unique_ptr<KvVorel3_ButtonGroupSelector>()> make;
    std::function<void (KvVorel3_ButtonGroupSelector&, juce::AudioProcessorValueTreeState&)> attach;
    juce::String parameterID;
    // The alpha that the on colour gets after setBaseColour.
    float onAlpha;
};

const SelectorKind filterMode {
    "filter mode",
    [] { return std::make_unique<KvVorel3_FilterModeButton>(); },
    [] (auto& s, auto& state) { static_cast<KvVorel3_FilterModeButton&> (s).attachToParameter (state); },
    "filt_mode", 0.5f
};

const SelectorKind resoMode {
    "reso mode",
    [] { return std::make_unique<KvVorel3_FilterMode_Reso_ModeButton>(); },
    [] (auto& s, auto& state) { static_cast<KvVorel3_FilterMode_Reso_ModeButton&> (s).attachToParameter (state, "reso_mode"); },
    "reso_mode", 0.5f
};

const SelectorKind prePost {
    "pre/post",
    [] { return std::make_unique<KvVorel3_PrePostButton>(); },
    [] (auto& s, auto& state) { static_cast<KvVorel3_PrePostButton&> (s).attachToParameter (state, "svf_drive_prepost"); },
    "svf_drive_prepost", 0.85f
};

// Indices of the buttons that are toggled on. Comparing with {n} therefore checks that exactly
// button n is on.
std::vector<int> buttonsOn (KvVorel3_ButtonGroupSelector& selector)
{
    std::vector<int> on;

    for (int i = 0; i < selector.getNumButtons(); ++i)
        if (selector.getButton (i).getToggleState())
            on.push_back (i);

    return on;
}

struct ButtonGroupSelector : ::testing::Test
{
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }

    Kvvorel3_freeAudioProcessor processor;
    // Initialised from processor, so processor must stay declared before it.
    juce::AudioProcessorValueTreeState& state = processor.getValueTreeState();
};

/** Reaches the hidden slider, which no owner sees. */
struct ResoModeProbe : KvVorel3_FilterMode_Reso_ModeButton
{
    using KvVorel3_ButtonGroupSelector::hiddenSlider;
    using KvVorel3_ButtonGroupSelector::currentIndex;
};
} // namespace

TEST (ButtonGroupSelectorLayout, ButtonsAreCentredInTheInnerArea)
{
    struct Case
    {
        const SelectorKind& kind;
        int width, height;
        std::vector<juce::Rectangle<int>> buttons;
    };

    const Case cases[] = {
        // Column: margin 6, height 33, gap 3, 11 pixels left over.
        { filterMode, 80, 200, { { 6, 11, 68, 33 }, { 6, 47, 68, 33 }, { 6, 83, 68, 33 }, { 6, 119, 68, 33 }, { 6, 155, 68, 33 } } },
        // Row wider than its inner area: the overhang of 3 is split toward zero, one pixel to the left.
        { resoMode, 300, 30, { { 6, 7, 91, 16 }, { 105, 7, 91, 16 }, { 204, 7, 91, 16 } } },
        { prePost, 100, 20, { { 1, 1, 47, 18 }, { 53, 1, 47, 18 } } },
        // Margin and gap never fall below one pixel.
        { prePost, 50, 20, { { 1, 1, 23, 18 }, { 26, 1, 23, 18 } } },
    };

    // Worked case: filter mode at 80 x 200 stacks 5 buttons of height 33 with gaps of 3, 177
    // pixels in all. The inner height is 188, which leaves 11, and 5 of those go above, so the
    // first button starts at 6 + 5 = 11.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind.name) + " " + juce::String (c.width) + "x" + juce::String (c.height));
        auto selector = c.kind.make();
        selector->setSize (c.width, c.height);

        ASSERT_EQ (selector->getNumButtons(), (int) c.buttons.size());
        // localArea covers the whole component, not the inner area.
        EXPECT_EQ (selector->localArea, juce::Rectangle<int> (c.width, c.height));

        for (int i = 0; i < selector->getNumButtons(); ++i)
            EXPECT_EQ (selector->getButton (i).getBounds(), c.buttons[(size_t) i]) << "button " << i;
    }
}

TEST (ButtonGroupSelectorLayout, BackgroundIsPaintedAsEachSelectorWants)
{
    struct Case
    {
        const SelectorKind& kind;
        int width, height;
        juce::Point<int> inMargin;
        juce::Colour expected;
    };

    const KvVorel3_CommonColor palette;
    const Case cases[] = {
        { filterMode, 80, 200, { 3, 100 }, palette.colours[3] },
        // The resonator selector fills its frame in the context's colour, which it never sets.
        { resoMode, 300, 30, { 3, 15 }, juce::Colours::black },
        { prePost, 100, 20, { 0, 10 }, palette.colours[2] },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind.name);
        auto selector = c.kind.make();
        selector->setSize (c.width, c.height);
        // The selector declares itself opaque, so its paint must cover every pixel, margins
        // included.
        EXPECT_TRUE (selector->isOpaque());

        const auto image = kvtest::render (*selector);
        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (c.inMargin.x, c.inMargin.y), c.expected, 2));
        // Corners outside a rounded frame, and every margin without one, show the panel colour.
        EXPECT_TRUE (kvtest::nearColour (image.getPixelAt (0, 0), palette.colours[2], 2));
    }
}

TEST_F (ButtonGroupSelector, FirstButtonIsOnOnlyOnceTheStateSaysSo)
{
    KvVorel3_FilterModeButton filter;
    EXPECT_EQ (buttonsOn (filter), std::vector<int> { 0 });
    // Filter mode starts on button 0 even before it is attached.
    EXPECT_EQ (filter.getCurrentIndex(), 0);

    // The row selectors show nothing until attached, then the parameter's step at once.
    KvVorel3_FilterMode_Reso_ModeButton reso;
    EXPECT_TRUE (buttonsOn (reso).empty());

    parameter ("reso_mode").setValueNotifyingHost (parameter ("reso_mode").convertTo0to1 (1.0f));
    // The parameter is at step 1 before attaching, and attaching shows it without any message
    // pumping.
    reso.attachToParameter (state, "reso_mode");
    EXPECT_EQ (buttonsOn (reso), std::vector<int> { 1 });
}

TEST_F (ButtonGroupSelector, ClickWritesTheParameterOnceAndClickingAgainChangesNothing)
{
    struct Case
    {
        const SelectorKind& kind;
        int clicked;
        float expectedValue;
    };

    for (const auto& c : { Case { filterMode, 1, 1.0f }, Case { resoMode, 2, 2.0f }, Case { prePost, 1, 1.0f } })
    {
        SCOPED_TRACE (c.kind.name);
        auto selector = c.kind.make();
        c.kind.attach (*selector, state);
        auto& p = parameter (c.kind.parameterID);
        // The counter starts after attaching, so only writes caused by the click are counted.
        WriteCounter counter (p);

        selector->getButton (c.clicked).triggerClick();
        ASSERT_TRUE (kvtest::pumpUntil ([&] { return counter.writes > 0; }));
        // Flushing after the first write lets any extra write show up before the count is checked.
        ASSERT_TRUE (kvtest::flushPostedMessages());

        EXPECT_EQ (counter.writes, 1);
        // The normalised value maps back to the clicked step, for example reso mode button 2 to
        // 2.0.
        EXPECT_EQ (p.convertFrom0to1 (p.getValue()), c.expectedValue);
        EXPECT_EQ (buttonsOn (*selector), std::vector<int> { c.clicked });

        selector->getButton (c.clicked).triggerClick();
        ASSERT_TRUE (kvtest::flushPostedMessages());
        EXPECT_EQ (counter.writes, 1);
        EXPECT_EQ (buttonsOn (*selector), std::vector<int> { c.clicked });
    }
}

TEST_F (ButtonGroupSelector, PlaceholderButtonsSelectNothing)
{
    KvVorel3_FilterModeButton selector;
    selector.setSize (80, 200);
    selector.setVisible (true);
    // Size and visibility are set so that getComponentAt can hit-test the buttons.
    selector.attachToParameter (state);

    for (int i = 0; i < selector.getNumButtons(); ++i)
    {
        SCOPED_TRACE (i);
        auto& button = selector.getButton (i);
        auto* hit = selector.getComponentAt (button.getBounds().getCentre());

        // Only buttons 0 and 1 of filter mode are real choices. The placeholders let hits pass
        // through to the selector.
        if (i < 2)
            EXPECT_EQ (hit, &button);
        else
            EXPECT_EQ (hit, &selector) << "a click here reaches the selector, which ignores it";
    }

    // Pressed another way (keyboard focus, accessibility), a placeholder selects nothing either.
    auto& p = parameter ("filt_mode");
    WriteCounter counter (p);

    for (int i = 2; i < selector.getNumButtons(); ++i)
    {
        SCOPED_TRACE (i);
        selector.getButton (i).triggerClick();
        ASSERT_TRUE (kvtest::flushPostedMessages());

        EXPECT_EQ (counter.writes, 0);
        EXPECT_EQ (p.getValue(), 0.0f);
        EXPECT_EQ (buttonsOn (selector), std::vector<int> { 0 });
        // After a placeholder press the parameter stays at 0 and button 0 stays selected.
        EXPECT_EQ (selector.getCurrentIndex(), 0);
    }

    // And the real choices still work afterwards.
    selector.getButton (1).triggerClick();
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return counter.writes > 0; }));
    EXPECT_EQ (p.getValue(), 1.0f);
    EXPECT_EQ (buttonsOn (selector), std::vector<int> { 1 });
}

TEST_F (ButtonGroupSelector, HostChangeTurnsTheButtonOnWithoutWritingBack)
{
    KvVorel3_FilterMode_Reso_ModeButton selector;
    selector.attachToParameter (state, "reso_mode");
    ASSERT_EQ (buttonsOn (selector), std::vector<int> { 0 });

    auto& p = parameter ("reso_mode");
    WriteCounter counter (p);

    // Automation arrives on the host's own thread.
    std::thread host ([&] { p.setValueNotifyingHost (p.convertTo0to1 (2.0f)); });
    // The thread is joined before pumping, so the selector's update must arrive through the
    // message loop.
    host.join();

    ASSERT_TRUE (kvtest::pumpUntil ([&] { return selector.getButton (2).getToggleState(); }));
    ASSERT_TRUE (kvtest::flushPostedMessages());

    EXPECT_EQ (buttonsOn (selector), std::vector<int> { 2 });
    // Exactly one write means the selector showed the host's value without writing it back.
    EXPECT_EQ (counter.writes, 1) << "only the host's own write";
    EXPECT_EQ (p.convertFrom0to1 (p.getValue()), 2.0f);
}

TEST (ButtonGroupSelectorSlider, SliderValueIsTruncatedToAButton)
{
    ResoModeProbe selector;

    // A synchronous slider change sets currentIndex at once, truncating 1.9 to 1 rather than
    // rounding it. The button toggle follows later through a posted message.
    selector.hiddenSlider.setValue (1.9, juce::sendNotificationSync);
    EXPECT_EQ (selector.currentIndex, 1);
    ASSERT_TRUE (kvtest::pumpUntil ([&] { return selector.getButton (1).getToggleState(); }));
    ASSERT_TRUE (kvtest::flushPostedMessages());
    EXPECT_EQ (buttonsOn (selector), std::vector<int> { 1 });
    EXPECT_EQ (selector.hiddenSlider.getValue(), 1.9) << "the posted click does not move the slider";
    EXPECT_EQ (selector.hiddenSlider.getName(), "ctrlSlider");
    // The slider is never added as a child, so it takes no space and no clicks.
    EXPECT_EQ (selector.hiddenSlider.getParentComponent(), nullptr);
}

TEST (ButtonGroupSelectorColours, BaseColourRecoloursTheOnStateOnly)
{
    const auto base = juce::Colour (0xffd04020);

    for (const auto* kind : { &filterMode, &resoMode, &prePost })
    {
        SCOPED_TRACE (kind->name);
        auto selector = kind->make();
        const auto offBefore = selector->getButton (0).findColour (juce::TextButton::buttonColourId);
        // The off colour and the selection are recorded first, to prove that setBaseColour leaves
        // both alone.
        const auto selectionBefore = buttonsOn (*selector);

        selector->setBaseColour (base);

        for (int i = 0; i < selector->getNumButtons(); ++i)
        {
            auto& button = selector->getButton (i);
            // Every button's on colour is the base brightened by 0.1, at that kind's alpha; its
            // on-state text is the same colour at full alpha.
            EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), base.brighter (0.1f).withAlpha (kind->onAlpha));
            EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), base.brighter (0.1f));
            EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), offBefore);
        }

        EXPECT_EQ (buttonsOn (*selector), selectionBefore);
    }
}
