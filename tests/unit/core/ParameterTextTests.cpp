/*
 * Tests ParameterText::readNumber on its own, then the text and value paths of every parameter of
 * a freshly built processor. readNumber takes the number a text starts with, skipping leading
 * whitespace and ignoring trailing units. It yields none for texts without a finite number or
 * longer than ParameterText::maxChars. The fixture first moves each parameter away from its
 * default, so a test can tell an unchanged value from a reset.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"
#include "core/ParameterText.h"

#include <cmath>

namespace
{
// Texts a host or a user may type that hold no usable number.
const char* const unusableTexts[] = {
    "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e2147483648", "-1e400", "1e400",
    "", "   ", "abc", "-", "+", ".", "e5", "On",
};

// A readable 0.5 padded with maxChars spaces exceeds the limit by three characters, so only its
// length makes it unusable.
juce::String overlongText() { return "0.5" + juce::String::repeatedString (" ", ParameterText::maxChars); }
} // namespace

TEST (ParameterText, ReadsTheNumberATextStartsWithAsBefore)
{
    // These cases show that the longest valid prefix is read: 1e reads as 1 and 7e+ as 7 because
    // an exponent without digits is dropped, 1e-400 underflows to 0, and 0x1p3 yields only its
    // leading 0.
    const struct
    {
        const char* text;
        double number;
    } cases[] = {
        { "0.5", 0.5 },        { "  0.25", 0.25 },   { "+0.75", 0.75 }, { "-3", -3.0 },
        { ".5", 0.5 },         { "1.", 1.0 },        { "1e-1", 0.1 },   { "2E-1", 0.2 },
        { "0.3 dB", 0.3 },     { "50%", 50.0 },      { "1e", 1.0 },     { "7e+", 7.0 },
        { "1e-400", 0.0 },     { "0x1p3", 0.0 },     { "12", 12.0 },    { "\t\n0.125Hz", 0.125 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto number = ParameterText::readNumber (c.text);
        ASSERT_TRUE (number.has_value());
        EXPECT_DOUBLE_EQ (*number, c.number);
    }
}

TEST (ParameterText, TextWithoutAFiniteNumberReadsAsNone)
{
    for (const auto* text : unusableTexts)
        EXPECT_FALSE (ParameterText::readNumber (text).has_value()) << '"' << text << '"';

    EXPECT_FALSE (ParameterText::readNumber (overlongText()).has_value());
    // A text of exactly maxChars characters is still read, so the limit is inclusive.
    EXPECT_TRUE (ParameterText::readNumber (overlongText().substring (0, ParameterText::maxChars)).has_value());
}

class ParameterTextOnEveryParameter : public ::testing::Test
{
protected:
    // A value off the default and inside every range, so "unchanged" is seen.
    void SetUp() override
    {
        for (auto* p : processor.getParameters())
            p->setValue (p->getValue() > 0.5f ? 0.0f : 1.0f);
    }

    Kvvorel3_freeAudioProcessor processor;
};

TEST_F (ParameterTextOnEveryParameter, UnusableTextMeansTheCurrentValue)
{
    auto texts = juce::StringArray (unusableTexts, (int) std::size (unusableTexts));
    texts.add (overlongText());
    // A run of 400 digits overflows a double to infinity, so it is unusable although it holds only
    // digits.
    texts.add (juce::String::repeatedString ("9", 400));

    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (64).toStdString());
        const auto before = p->getValue();

        for (const auto& text : texts)
        {
            const auto value = p->getValueForText (text);
            EXPECT_TRUE (std::isfinite (value)) << text;
            // Unusable text returns the current normalised value, not the default, which the
            // fixture made different.
            EXPECT_FLOAT_EQ (value, before) << text;
        }
    }
}

TEST_F (ParameterTextOnEveryParameter, NumbersKeepTheirMeaningAndAreClampedToTheRange)
{
    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (64).toStdString());
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*p);
        const auto& range = ranged.getNormalisableRange();

        EXPECT_FLOAT_EQ (p->getValueForText ("0"), 0.0f);
        // Out-of-range numbers clamp: -1e30 gives normalised 0 and 1e30 gives 1.
        EXPECT_FLOAT_EQ (p->getValueForText ("-1e30"), 0.0f);
        EXPECT_FLOAT_EQ (p->getValueForText ("1e30"), 1.0f);
        // Trailing units are ignored, so the range end followed by a word reads as normalised 1.
        EXPECT_FLOAT_EQ (p->getValueForText (juce::String (range.end) + " units"), 1.0f);
        // What the parameter shows reads back as the same value.
        EXPECT_FLOAT_EQ (p->getValueForText (p->getCurrentValueAsText()), p->getValue());
    }
}

TEST_F (ParameterTextOnEveryParameter, ANonFiniteNumberLeavesTheValueAsItWas)
{
    // NaN and both infinities are passed straight to setValue, which must ignore them rather than
    // store them.
    const float values[] = { std::nanf (""), INFINITY, -INFINITY };

    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (64).toStdString());
        const auto before = p->getValue();

        for (const auto v : values)
        {
            p->setValue (v);
            EXPECT_EQ (p->getValue(), before) << v;
        }
    }
}
