#include "core/ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// The same blanks JUCE's reader skipped before a number.
bool isBlank (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
} // namespace

std::optional<double> ParameterText::readNumber (const juce::String& text)
{
    const auto* chars = text.toRawUTF8();
    const auto length = std::strlen (chars);

    if (length > (size_t) maxChars)
        return std::nullopt;

    const auto* end = chars + length;
    const auto* p = chars;

    while (p < end && isBlank (*p))
        ++p;

    bool negative = false;

    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    // Only the plain decimal form: from_chars would read "inf", "nan" and
    // hexadecimal too.
    const auto* numberStart = p;
    int mantissaDigits = 0;

    while (p < end && isDigit (*p))
        ++p, ++mantissaDigits;

    if (p < end && *p == '.')
        for (++p; p < end && isDigit (*p); ++p)
            ++mantissaDigits;

    if (mantissaDigits == 0)
        return std::nullopt;

    bool negativeExponent = false;

    if (p < end && (*p == 'e' || *p == 'E'))
    {
        auto* q = p + 1;

        if (q < end && (*q == '+' || *q == '-'))
            negativeExponent = *q++ == '-';

        if (q < end && isDigit (*q))
        {
            while (q < end && isDigit (*q))
                ++q;

            p = q;
        }
        else
        {
            negativeExponent = false;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars (numberStart, p, value, std::chars_format::general);

    // Too small for a double is zero; too large is no value at all.
    if (result.ec == std::errc::result_out_of_range && negativeExponent)
        value = 0.0;
    else if (result.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;

    return negative ? -value : value;
}

std::optional<float> ParameterText::readValue (const juce::String& text, float start, float end)
{
    const auto number = readNumber (text);

    if (! number.has_value())
        return std::nullopt;

    // Clamped as a double: a double beyond float's range has no float value.
    return (float) juce::jlimit ((double) start, (double) end, *number);
}
