#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reads the number at the start of a parameter text from a host or a user.
    Leading blanks, a sign, digits with an optional point and exponent; what
    follows (a unit, a percent sign) is ignored, as it always was. Never uses
    JUCE's number reader, which reads "nan" and "inf" and overflows on long
    exponents.
*/
struct ParameterText
{
    /** Longer texts are no number: a parameter's text is a few characters. */
    static constexpr int maxChars = 256;

    /** The finite number the text starts with, or nothing when the text has
        none, is too long, or names a value beyond a double's range. */
    static std::optional<double> readNumber (const juce::String& text);

    /** The parameter value a text means inside [start, end], or nothing when
        it holds no number; a number outside the range is clamped to it. */
    static std::optional<float> readValue (const juce::String& text, float start, float end);
};
