/*
 * Checks the number-box look in two ways: the static text-and-font rule keyed on a slider's name,
 * and the frame it paints around a rotary slider when idle, active, hovered or disabled. The text
 * checks call textFor directly. The paint checks use a fixture slider whose background, text and
 * frame colours can be told apart by channel. They render it either through its own paint or
 * through drawNumberBox.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/KvVorel3_CLAF_NumbBoxSlider.h"
#include "LookRenderProbe.h"
#include "SyntheticMouse.h"

TEST (KvVorel3_CLAF_NumbBoxSlider, TextAndFontAreChosenByComponentName)
{
    // Each row pairs a name and slider value with the exact string and font-height factor textFor
    // must return. Depth maps 0..1 to -100..+100 (0.75 → 0.75×200−100 = +50). Reso and Drive pad
    // v×100 to three digits, and Gain truncates 45.6 to 45. The Rate rows span 0.01×2000^v, so v =
    // 1 gives 20Hz.
    const struct
    {
        const char* name;
        double value;
        const char* text;
        float fontFactor;
    } cases[] {
        { "LFO Depth", 0.5, "Depth  :  0%", 0.6f },
        { "LFO Depth", 1.0, "Depth  :  +100%", 0.6f },
        { "LFO Depth", 0.0, "Depth  :  -100%", 0.6f },
        { "LFO Depth", 0.75, "Depth  :  +50%", 0.6f },
        { "Reso", 0.05, "Reso : 005", 0.65f },
        { "Reso", 1.0, "Reso : 100", 0.65f },
        { "Drive", 0.42, "Drive : 042", 0.65f },
        { "Cutoff Smooth", 0.5, "Cutoff Smooth  :  050%", 0.65f },
        { "LFO Rate", 0.0, "0.01Hz", 0.6f },
        { "LFO Rate", 1.0, "20Hz", 0.6f },
        { "LFO Rate2", 1.0, "Rate  :  20Hz", 0.6f },
        { "LFO Phase", 0.25, "Phase  :  025%", 0.6f },
        { "Percent", 0.25, "25%", 0.65f },
        // 0.29 * 100 is 28.999... in double precision and 29 once in single.
        { "Percent", 0.29, "29%", 0.65f },
        { "Rnd Range", 0.57, "57%", 0.86f },
        { "Gain", 0.456, "45", 0.65f },
        { "Attack", 1.0, "100", 0.65f },
        { "Release", 0.0, "0", 0.65f },
        // Names are compared exactly; anything else shows itself.
        { "Cutoff", 0.3, "Cutoff", 0.65f },
        { "reso", 0.05, "reso", 0.65f },
        { "Reso ", 0.05, "Reso ", 0.65f },
        { "", 0.5, "", 0.65f },
    };

    for (const auto& c : cases)
    {
        // Names the failing row, since one loop covers every case.
        SCOPED_TRACE (std::string ("\"") + c.name + "\" at " + std::to_string (c.value));
        const auto boxText = KvVorel3_CLAF_NumbBoxSlider::textFor (c.name, c.value);
        EXPECT_EQ (boxText.text, juce::String (c.text));
        EXPECT_FLOAT_EQ (boxText.fontHeightFactor, c.fontFactor);
    }
}

TEST (KvVorel3_CLAF_NumbBoxSlider, RateTextStepsInThousandthsOfAHertz)
{
    // 0.01 * 2000^0.5 = 0.4472...: floored to whole thousandths.
    EXPECT_EQ (KvVorel3_CLAF_NumbBoxSlider::textFor ("LFO Rate", 0.5).text, juce::String ("0.447Hz"));
}

namespace
{
struct NumberBoxFixture : public ::testing::Test
{
    // A fixed 90×30 size with no text box leaves the whole area to the look, so pixel coordinates
    // in the tests are absolute.
    NumberBoxFixture()
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        slider.setRange (0.0, 1.0);
        slider.setColour (juce::Slider::backgroundColourId, background);
        slider.setColour (juce::Slider::textBoxTextColourId, text);
        slider.setColour (juce::Slider::textBoxOutlineColourId, frame);
        slider.setSize (90, 30);
        slider.setLookAndFeel (&look);
    }

    // Clears the look before the members are destroyed; look is declared before slider, so it also
    // outlives it.
    ~NumberBoxFixture() override { slider.setLookAndFeel (nullptr); }

    // Only the white frame has red in it: the text is blue, the background black.
    static int frameLight (const juce::Image& image)
    {
        int sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getRed();
        return sum;
    }

    const juce::Colour background { 0xff000000 };
    const juce::Colour text { 0xff0000ff };
    const juce::Colour frame { 0xffffffff };

    KvVorel3_CLAF_NumbBoxSlider look;
    juce::Slider slider;
};
} // namespace

TEST_F (NumberBoxFixture, FrameIsBrighterAndThickerWhenActive)
{
    slider.setName ("Reso");

    // The slider's own paint: no mouse here, so the box is inactive.
    const auto idle = lookprobe::render (slider);
    // Draws through drawNumberBox with its active flag set, since nothing in this test makes the
    // slider itself active.
    const auto active = lookprobe::render (90, 30, [this] (juce::Graphics& g)
                                           { look.drawNumberBox (g, 90, 30, slider, true); });

    EXPECT_EQ (idle.getPixelAt (45, 15).getAlpha(), 255); // background filled
    EXPECT_GT (lookprobe::countNear (idle, text, 60), 10);
    EXPECT_GT (lookprobe::countNear (active, text, 60), 10);

    EXPECT_GT (frameLight (idle), 0);
    // One red total covers both "brighter" and "thicker": the active frame must carry more than
    // twice the idle one.
    EXPECT_GT (frameLight (active), 2 * frameLight (idle));

    // The corner carries the frame, the middle of the top edge does not.
    EXPECT_GT (active.getPixelAt (0, 0).getRed(), 200);
    EXPECT_EQ (active.getPixelAt (45, 0).getRed(), 0);
}

TEST_F (NumberBoxFixture, UnknownNameIsShownCentred)
{
    slider.setName ("Unknown");
    const auto image = lookprobe::render (slider);

    // Takes the columns of blue text pixels across the 90-pixel-wide image; their midpoint must
    // lie within 4 pixels of 45.
    const auto extent = lookprobe::horizontalExtent (image, image.getBounds(), text);
    ASSERT_FALSE (extent.isEmpty());
    EXPECT_NEAR ((extent.getStart() + extent.getEnd()) / 2.0, 45.0, 4.0);
}

TEST_F (NumberBoxFixture, HoverLightsTheFrameOnlyWhileTheBoxIsEnabled)
{
    slider.setName ("Reso");
    kvtest::SyntheticMouse mouse (slider);
    ASSERT_TRUE (mouse.isReady());

    // The left arm at (0, 4): white at alpha 0.4 over black when unlit, full white when lit.
    const auto leftArm = [] (const juce::Image& image) { return (int) image.getPixelAt (0, 4).getRed(); };

    const auto idle = lookprobe::render (slider);
    EXPECT_NEAR (leftArm (idle), 102, 2);

    // Hover must register as mouse-over before the render, or the lit check would only repeat the
    // idle state.
    mouse.hover();
    ASSERT_TRUE (slider.isMouseOverOrDragging());
    const auto lit = lookprobe::render (slider);
    EXPECT_EQ (leftArm (lit), 255);
    EXPECT_GT (frameLight (lit), 2 * frameLight (idle));

    // Disabling while the mouse still hovers must bring the frame back to exactly the idle red
    // total.
    slider.setEnabled (false);
    const auto disabled = lookprobe::render (slider);
    EXPECT_NEAR (leftArm (disabled), 102, 2);
    EXPECT_EQ (frameLight (disabled), frameLight (idle));
}
