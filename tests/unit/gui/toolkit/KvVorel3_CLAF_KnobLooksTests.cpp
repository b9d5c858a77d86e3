#include <gtest/gtest.h>

#include <memory>

#include "gui/toolkit/KvVorel3_CLAF_BipolarKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_NormalKnob.h"
#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "LookRenderProbe.h"
#include "SyntheticMouse.h"
#include "WidgetTestSupport.h"

namespace
{
const auto textColour = juce::Colour (0xffff00ff);
const auto ringColour = juce::Colour (0xff00c000);
const auto knobColour = juce::Colour (0xff2050a0);
const auto pointerColour = juce::Colour (0xffcfcfcf);

/** A knob set up the way the panels set theirs up. */
struct Knob
{
    Knob (juce::LookAndFeel& look, const juce::String& name, int width, int height)
    {
        slider.setName (name);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, false);
        slider.setRange (0.0, 1.0);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, ringColour);
        slider.setColour (juce::Slider::thumbColourId, knobColour);
        slider.setColour (juce::Slider::textBoxTextColourId, textColour);
        slider.setSize (width, height);
        slider.setLookAndFeel (&look);
    }

    ~Knob() { slider.setLookAndFeel (nullptr); }

    juce::Image render (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        return lookprobe::render (slider);
    }

    juce::Slider slider;
};

enum class KnobKind
{
    normal,
    bipolar
};

std::unique_ptr<KvKnobLookBase> makeLook (KnobKind kind)
{
    if (kind == KnobKind::normal)
        return std::make_unique<KvVorel3_CLAF_NormalKnob>();
    return std::make_unique<KvVorel3_CLAF_BipolarKnob>();
}

int buildCount (KvKnobLookBase& look) { return look.getGeometryBuildCount(); }

const char* kindName (KnobKind kind) { return kind == KnobKind::normal ? "normal" : "bipolar"; }
} // namespace

// Slider 100 x 120: caption strip y 0..22, bottom strip (the mode labels) from
// y 96, end labels y 99..111, knob centre (50, 72) with ring radius 44.4.
TEST (KnobLooks, CaptionAndScaleLabelsFollowTheKnobName)
{
    const struct
    {
        KnobKind kind;
        const char* name;
        int minCaptionWidth, maxCaptionWidth;
        bool cornerLabels; // labels at both bottom corners
    } cases[] {
        { KnobKind::normal, "SVF_MODE", 8, 30, true }, // only "BP" on top
        { KnobKind::normal, "Cutoff", 40, 100, false },
        { KnobKind::normal, "svf_mode", 50, 100, false },
        { KnobKind::bipolar, "SVF_MODE", 50, 100, true },
        { KnobKind::bipolar, "Pan", 15, 40, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (kindName (c.kind)) + " knob \"" + c.name + "\"");
        auto look = makeLook (c.kind);
        Knob knob (*look, c.name, 100, 120);
        const auto image = knob.render (0.5);

        const auto caption = lookprobe::horizontalExtent (image, { 0, 0, 100, 22 }, textColour);
        ASSERT_FALSE (caption.isEmpty());
        EXPECT_NEAR ((caption.getStart() + caption.getEnd()) / 2.0, 50.0, 6.0);

        EXPECT_GE (caption.getLength(), c.minCaptionWidth);
        EXPECT_LE (caption.getLength(), c.maxCaptionWidth);

        // The end labels are small and drawn at alpha 0.85: count their
        // anti-aliased pixels too.
        const auto isText = [] (juce::Colour p)
        { return p.getAlpha() > 100 && p.getRed() > 150 && p.getBlue() > 150 && p.getGreen() < 100; };
        const auto left = lookprobe::countPixels (image, { 0, 96, 25, 24 }, isText);
        const auto right = lookprobe::countPixels (image, { 75, 96, 25, 24 }, isText);
        EXPECT_EQ (left > 0, c.cornerLabels);
        EXPECT_EQ (right > 0, c.cornerLabels);
    }
}

TEST (KnobLooks, PointerFollowsTheValueFromLowerLeftToLowerRight)
{
    for (const auto kind : { KnobKind::normal, KnobKind::bipolar })
    {
        auto look = makeLook (kind);
        Knob knob (*look, "Cutoff", 100, 120);

        const struct
        {
            double value;
            bool onLeft, onRight, atTop;
        } cases[] {
            { 0.0, true, false, false },
            { 0.5, false, false, true },
            { 1.0, false, true, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (kindName (kind)) + " at " + std::to_string (c.value));
            const auto image = knob.render (c.value);

            // Pointer tip region around the body, split at the centre (50, 72).
            const auto leftLow = lookprobe::countNear (image, { 20, 72, 30, 30 }, pointerColour, 20);
            const auto rightLow = lookprobe::countNear (image, { 50, 72, 30, 30 }, pointerColour, 20);
            const auto top = lookprobe::countNear (image, { 40, 30, 20, 25 }, pointerColour, 20);

            EXPECT_EQ (leftLow > 5, c.onLeft);
            EXPECT_EQ (rightLow > 5, c.onRight);
            EXPECT_EQ (top > 5, c.atTop);
        }
    }
}

TEST (KnobLooks, BipolarRingIsSplitAtTwelveUnderTheCentreMarker)
{
    // The middle of the ring's width straight above the centre.
    const auto ringTop = juce::Point<int> (50, 72 - 43);

    auto normalLook = makeLook (KnobKind::normal);
    Knob normal (*normalLook, "Cutoff", 100, 120);
    EXPECT_TRUE (lookprobe::isNear (normal.render (0.0).getPixelAt (ringTop.x, ringTop.y), ringColour));

    auto bipolarLook = makeLook (KnobKind::bipolar);
    Knob bipolar (*bipolarLook, "Cutoff", 100, 120);
    const auto image = bipolar.render (0.0);
    EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (ringTop.x, ringTop.y), knobColour.brighter (0.1f)));
    // Both halves of the ring are there on either side of the split.
    EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (50 - 30, 72 - 31), ringColour));
    EXPECT_TRUE (lookprobe::isNear (image.getPixelAt (50 + 30, 72 - 31), ringColour));
}

TEST (KnobLooks, GeometryIsBuiltOnFirstPaintAndRebuiltOnlyOnSizeChange)
{
    for (const auto kind : { KnobKind::normal, KnobKind::bipolar })
    {
        SCOPED_TRACE (kindName (kind));
        auto look = makeLook (kind);
        Knob big (*look, "Cutoff", 100, 120);
        Knob other (*look, "Reso", 100, 120);
        Knob small (*look, "Drive", 50, 60);

        EXPECT_EQ (buildCount (*look), 0);
        big.render (0.2);
        EXPECT_EQ (buildCount (*look), 1);
        big.render (0.8);
        other.render (0.3); // same size: shares the cache
        EXPECT_EQ (buildCount (*look), 1);

        small.render (0.5);
        EXPECT_EQ (buildCount (*look), 2);
        big.render (0.5);
        small.render (0.5);
        EXPECT_EQ (buildCount (*look), 4);
    }
}

TEST (KnobLooks, OneLookServingTwoSizesDrawsEachAsAFreshLookWould)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<KvCLAF_Base>()> make;
    } looks[] {
        { "normal", [] { return makeLook (KnobKind::normal); } },
        { "bipolar", [] { return makeLook (KnobKind::bipolar); } },
        { "number box", [] { return std::make_unique<KvVorel3_CLAF_NumbBoxSlider>(); } },
    };

    for (const auto& l : looks)
    {
        SCOPED_TRACE (l.name);
        auto shared = l.make();
        Knob big (*shared, "Reso", 100, 120);
        Knob small (*shared, "Reso", 50, 60);

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE ("round " + std::to_string (round));
            const auto bigImage = big.render (0.3);
            const auto smallImage = small.render (0.7);

            auto freshBigLook = l.make();
            Knob freshBig (*freshBigLook, "Reso", 100, 120);
            auto freshSmallLook = l.make();
            Knob freshSmall (*freshSmallLook, "Reso", 50, 60);

            EXPECT_TRUE (lookprobe::sameImages (bigImage, freshBig.render (0.3)));
            EXPECT_TRUE (lookprobe::sameImages (smallImage, freshSmall.render (0.7)));
        }
    }
}

// A slider w x 1.2w: caption strip on top, the corner frame around the knob
// area reduced by 1, stroked max(1, 0.015 x its width) wide.
TEST (KnobLooks, HoverShowsTheCornerFrameInTheKnobColourUnlessDisabled)
{
    const struct
    {
        int width;
        int frameTop;          // top arm's centre line
        int column;            // a column crossing the top arm, clear of everything else
        float strokeWidth;
        juce::uint8 alphaOnTheLine; // the stroke covers the pixel row wholly or half
    } sizes[] {
        { 300, 76, 10, 0.015f * 298.0f, 204 }, // 0.8 of 255
        { 40, 11, 2, 1.0f, 102 },              // 0.015 x 38 is below the one-pixel floor
    };

    for (const auto kind : { KnobKind::normal, KnobKind::bipolar })
        for (const auto& s : sizes)
        {
            SCOPED_TRACE (std::string (kindName (kind)) + " knob " + std::to_string (s.width) + " wide");
            auto look = makeLook (kind);
            Knob knob (*look, {}, s.width, s.width * 6 / 5);
            kvtest::SyntheticMouse mouse (knob.slider);
            ASSERT_TRUE (mouse.isReady());

            const juce::Rectangle<int> acrossTopArm (s.column, s.frameTop - 6, 1, 13);
            const auto frameIn = [&] (const juce::Image& image) { return lookprobe::coverage (image, acrossTopArm, 0.8f); };

            EXPECT_FLOAT_EQ (frameIn (knob.render (0.5)), 0.0f);

            mouse.hover();
            ASSERT_TRUE (knob.slider.isMouseOverOrDragging());
            const auto hovered = knob.render (0.5);
            EXPECT_NEAR (frameIn (hovered), s.strokeWidth, 0.12f);
            EXPECT_TRUE (kvtest::nearColour (hovered.getPixelAt (s.column, s.frameTop), knobColour.withAlpha (s.alphaOnTheLine), 3));

            knob.slider.setEnabled (false);
            EXPECT_FLOAT_EQ (frameIn (knob.render (0.5)), 0.0f);
        }
}

// Slider 300 x 360: knob centre (150, 217), body disc about 215 across, so the
// cap (0.86 x 0.84 of it) is about 155 across inside a black disc about 185 across.
TEST (KnobLooks, CapIsTheKnobColourDarkenedInsideABlackDisc)
{
    for (const auto kind : { KnobKind::normal, KnobKind::bipolar })
    {
        SCOPED_TRACE (kindName (kind));
        auto look = makeLook (kind);
        Knob knob (*look, "Cutoff", 300, 360);
        const auto image = knob.render (0.5); // pointer at twelve o'clock, clear of the row below

        EXPECT_EQ (image.getPixelAt (150, 217), knobColour.darker (0.13f));
        EXPECT_EQ (image.getPixelAt (150 - 60, 217), knobColour.darker (0.13f));
        EXPECT_EQ (image.getPixelAt (150 - 85, 217), juce::Colours::black);
        EXPECT_EQ (image.getPixelAt (150 + 85, 217), juce::Colours::black);

        // Between the ring and the body, a thin rim of the outer disc (ff070707) shows.
        const auto rim = lookprobe::countPixels (image, { 150 - 124, 217, 124, 1 },
                                                 [] (juce::Colour c) { return c == juce::Colour (0xff070707); });
        EXPECT_GE (rim, 2);
    }
}
