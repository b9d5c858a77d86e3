#pragma once

#include <cstddef>

/** The UTF-8 check that every text from outside passes before JUCE's text
    handling sees it. JUCE's own check lets overlong forms through, and its
    string code then miscounts them; this one follows RFC 3629 exactly.
*/
struct StrictUtf8
{
    /** True when the bytes are well-formed UTF-8 without any NUL: no overlong
        form, no surrogate, nothing above U+10FFFF, no sequence cut short. */
    static bool isValid (const char* data, size_t numBytes) noexcept;
};
