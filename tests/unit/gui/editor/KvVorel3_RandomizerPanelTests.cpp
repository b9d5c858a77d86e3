/*
 * Checks the randomizer panel, which holds six target columns, each with a randomize/clear button
 * pair and a range knob. The columns table gives each column's ids in panel order. Only the first
 * two columns are wired: their buttons report clicks to the listener and their knobs drive a
 * parameter. The other four take no mouse clicks and change no parameter. Recorder listeners
 * capture which ids fired. The tests also cover layout, recolouring by base colour and the painted
 * column captions, and the panel must work with null listeners.
 */
#include <gtest/gtest.h>

#include "gui/editor/KvVorel3_RandomizerPanel.h"
#include "unit/gui/editor/PanelTestSupport.h"

using namespace kvtest;
namespace L = KvVorel3_PanelLayouts;

namespace
{
struct ClickRecorder : juce::Button::Listener
{
    // Stores the clicked button's component id, so a test can compare both the ids and the order
    // of clicks.
    void buttonClicked (juce::Button* button) override { ids.add (button->getComponentID()); }
    juce::StringArray ids;
};

struct SliderRecorder : juce::Slider::Listener
{
    // Records every knob change the panel forwards, including synchronous setValue calls.
    void sliderValueChanged (juce::Slider* slider) override { ids.add (slider->getComponentID()); }
    juce::StringArray ids;
};

struct RandomizerPanel : ProcessorState, ::testing::Test
{
    RandomizerPanel() { panel.setSize (328, 59); }

    ClickRecorder clicks;
    SliderRecorder slides;
    // Both recorders are declared before the panel, so they are built before it and destroyed
    // after it. The panel never holds a listener that has already been destroyed.
    KvVorel3_RandomizerPanel panel { state, &slides, &clicks };

    static constexpr int numTargets = KvVorel3_RandomizerPanel::numTargets;
};

struct Column
{
    const char* randomizeId;
    const char* clearId;
    const char* knobId;
    const char* parameterId; // null: the knob names no parameter
};

// Rows follow the panel's column index. The first two rows name a parameter and the rest name
// none.
const Column columns[] = {
    { "rnd_filt", "clr_filt", "rndrange_filt", "rndrg_f" },
    { "rnd_amp", "clr_amp", "rndrange_amp", "rndrg_a" },
    { "rnd_mod1", "clr_mod1", "rndrange_mod1", nullptr },
    { "rnd_mod2", "clr_mod2", "rndrange_mod2", nullptr },
    { "rnd_fx1", "clr_fx1", "rndrange_fx1", nullptr },
    { "rnd_fx2", "clr_fx2", "rndrange_fx2", nullptr },
};
} // namespace

TEST_F (RandomizerPanel, ChildrenTakeTheirLayoutRectangles)
{
    const auto l = L::RandomizerPanel::compute (panel.getLocalBounds());
    EXPECT_EQ (panel.getCaption().getBounds(), l.caption);

    for (int i = 0; i < numTargets; ++i)
    {
        SCOPED_TRACE (i);
        auto& pair = panel.getButtonPair (i);
        EXPECT_EQ (pair.getBounds(), l.buttonPairs[(size_t) i]);
        EXPECT_EQ (panel.getRangeKnob (i).getBounds(), l.knobs[(size_t) i]);

        // The pair lays out its two buttons from its own local bounds, using the same pair layout
        // the layout tests check at 38 × 12.
        const auto p = L::RndRstButtonPair::compute (pair.getLocalBounds());
        EXPECT_EQ (pair.getButton (0).getBounds(), p.buttons[0]);
        EXPECT_EQ (pair.getButton (1).getBounds(), p.buttons[1]);
    }
}

TEST_F (RandomizerPanel, ColumnsCarryTheEditorsButtonIdsAndTheirKnobIds)
{
    for (int i = 0; i < numTargets; ++i)
    {
        const auto& c = columns[i];
        SCOPED_TRACE (c.randomizeId);
        auto& pair = panel.getButtonPair (i);
        auto& knob = panel.getRangeKnob (i);

        EXPECT_EQ (pair.getButton (0).getComponentID(), c.randomizeId);
        EXPECT_EQ (pair.getButton (1).getComponentID(), c.clearId);
        EXPECT_EQ (pair.getButton (0).getButtonText(), "R");
        EXPECT_EQ (pair.getButton (1).getButtonText(), "C");
        EXPECT_EQ (pair.getButton (0).getTooltip(), "Randomize  :  randomize the parameter values of the target section");
        EXPECT_EQ (pair.getButton (1).getTooltip(), "Clear  :  initialize the parameter values of the target section");
        // R must fire a click without toggling, so every click is reported as an action rather
        // than a state flip.
        EXPECT_FALSE (pair.getButton (0).getClickingTogglesState());

        EXPECT_EQ (knob.getComponentID(), c.knobId);
        EXPECT_EQ (knob.getName(), "Rnd Range");
        EXPECT_EQ (knob.getTooltip(), "Rnd Range  :  sets the randomize range of the target section");
    }

    EXPECT_EQ (panel.getCaption().getText(), "Randomizer");
}

TEST_F (RandomizerPanel, WorkingColumnsReportClicksByIdAndInertOnesTakeNoMouse)
{
    // Only the two wired columns are clicked. The recorder must then hold exactly these four ids
    // in click order: R before C, and the filter column before the amp column.
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 2; ++b)
            ASSERT_TRUE (clickAndWait (panel.getButtonPair (i).getButton (b)));

    EXPECT_EQ (clicks.ids, juce::StringArray ({ "rnd_filt", "clr_filt", "rnd_amp", "clr_amp" }));

    panel.setVisible (true); // hit-testing only looks at visible components

    for (int i = 0; i < numTargets; ++i)
    {
        SCOPED_TRACE (i);
        const bool works = i < 2;
        auto& pair = panel.getButtonPair (i);
        auto& knob = panel.getRangeKnob (i);

        // A click at the centre of the R button and of the knob lands on them, or falls through to the panel.
        const auto rCentre = pair.getButton (0).getBounds().getCentre() + pair.getPosition();
        // In wired columns the R button and the knob catch the point. In inert columns neither
        // does, and the click lands on the panel itself.
        EXPECT_EQ (panel.getComponentAt (rCentre) == &pair.getButton (0), works);
        EXPECT_EQ (panel.getComponentAt (knob.getBounds().getCentre()) == &knob, works);
        if (! works)
        {
            EXPECT_EQ (panel.getComponentAt (rCentre), &panel);
        }

        // Every knob shows no cursor, wired or not, while every C button shows a pointing hand.
        EXPECT_EQ (knob.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
        EXPECT_EQ (pair.getButton (1).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }
}

TEST_F (RandomizerPanel, RangeKnobsDriveTheirParameterOrNothing)
{
    for (int i = 0; i < numTargets; ++i)
    {
        const auto& c = columns[i];
        SCOPED_TRACE (c.knobId);
        auto& knob = panel.getRangeKnob (i);

        // Wired knobs start at 1.0 and follow in both directions: setting the knob sets the
        // parameter, and a host change moves the knob back to about 0.3.
        if (c.parameterId != nullptr)
        {
            EXPECT_EQ (knob.getValue(), 1.0);
            knob.setValue (0.5, juce::sendNotificationSync);
            EXPECT_FLOAT_EQ (value (c.parameterId), 0.5f);
            setFromHost (c.parameterId, 0.3f);
            EXPECT_NEAR (knob.getValue(), 0.3, 1.0e-6);
        }
        else
        {
            // Inert knobs still have a 0 to 1 range. Setting one must leave every parameter value
            // exactly as it was.
            EXPECT_EQ (knob.getValue(), 0.0);
            EXPECT_EQ (knob.getMaximum(), 1.0);
            const auto before = allValues();
            knob.setValue (0.7, juce::sendNotificationSync);
            EXPECT_EQ (allValues(), before);
        }
    }

    // The editor listens to the knobs too (and ignores them).
    EXPECT_TRUE (slides.ids.contains ("rndrange_filt"));
}

TEST_F (RandomizerPanel, NullListenersStillBuildAWorkingPanel)
{
    KvVorel3_RandomizerPanel bare (state, nullptr, nullptr);
    bare.setSize (328, 59);
    ASSERT_TRUE (clickAndWait (bare.getButtonPair (0).getButton (0)));
    // Column 1's knob is bound to rndrg_a. That binding must hold even with no listeners passed
    // in.
    bare.getRangeKnob (1).setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (value ("rndrg_a"), 0.25f);
    EXPECT_TRUE (render (bare).isValid());
}

TEST_F (RandomizerPanel, BaseColourRecoloursButtonsKnobTextsAndCaptionBoxesOnly)
{
    const auto layout = L::RandomizerPanel::compute (panel.getLocalBounds());
    // Samples the pixel one step inside the top-left corner of a caption box, so the box fill is
    // read rather than its edge.
    const auto boxPixel = [&] (int i) {
        const auto at = layout.captionBoxes[(size_t) i].getTopLeft() + juce::Point<int> (1, 1);
        return render (panel).getPixelAt (at.x, at.y);
    };
    // Expected box fill: colour slot 2 of the panel, overlaid with the base colour brightened by
    // 0.9 at alpha 0.41. Pixels are compared with a tolerance of 3.
    const auto boxColour = [&] (juce::Colour base) { return panel.colours[2].overlaidWith (base.brighter (0.9f).withAlpha (0.41f)); };

    panel.setBaseColour (firstBase);
    const auto before = colourSnapshot (panel);
    EXPECT_TRUE (nearColour (boxPixel (0), boxColour (firstBase), 3));

    panel.setBaseColour (secondBase);

    std::map<const juce::Component*, std::set<int>> expected;
    for (int i = 0; i < numTargets; ++i)
    {
        // Every button, in wired and inert columns alike, changes exactly its on, off and off-text
        // colours. Every knob changes its text box outline and text.
        for (int b = 0; b < 2; ++b)
            expected[&panel.getButtonPair (i).getButton (b)] = { juce::TextButton::buttonOnColourId, juce::TextButton::buttonColourId,
                                                                 juce::TextButton::textColourOffId };
        expected[&panel.getRangeKnob (i)] = { juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxTextColourId };
    }

    EXPECT_EQ (changedColours (before, colourSnapshot (panel)), expected);
    EXPECT_EQ (panel.getButtonPair (3).getButton (1).findColour (juce::TextButton::buttonColourId), secondBase.withAlpha (0.4f));
    EXPECT_EQ (panel.getRangeKnob (5).findColour (juce::Slider::textBoxTextColourId), secondBase.brighter (0.2f));

    // Both the first and last caption boxes are checked, so the fill reaches every column and not
    // just the wired ones.
    for (int i : { 0, 5 })
        EXPECT_TRUE (nearColour (boxPixel (i), boxColour (secondBase), 3)) << i;

    EXPECT_EQ (panel.getCaption().findColour (juce::Label::textColourId), juce::Colour (0xffbfbfbf));
    EXPECT_EQ (panel.getCaption().findColour (juce::Label::backgroundColourId), juce::Colour (0xff707070));
}

TEST_F (RandomizerPanel, PaintWritesEachColumnsCaptionInItsBox)
{
    EmbeddedFonts fonts;
    const auto l = L::RandomizerPanel::compute (panel.getLocalBounds());
    // Worked: caption boxes are 12 high, so 0.65 × 12 = 7.8 is truncated to a point height of 7.
    const auto font = juce::Font ("Bold", 1.0f, juce::Font::plain)
                          .withPointHeight ((float) (int) (0.65f * (float) l.captionBoxes[0].getHeight()));
    // Only the two wired columns get a target name; the four inert ones show the same placeholder.
    const char* captions[] = { "Filter", "AmpPan", "----", "----", "----", "----" };
    const auto image = render (panel);

    for (int i = 0; i < numTargets; ++i)
        EXPECT_TRUE (drawsCaption (image, { l.captionBoxes[(size_t) i], captions[i], font }, captionStyleOf (panel))) << i;
}
