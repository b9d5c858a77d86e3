/*
 * Checks a byte range as well-formed UTF-8 under RFC 3629 in one pass, refusing NUL as well. Null
 * data counts as valid only when the length is 0.
 */
#include "core/StrictUtf8.h"

bool StrictUtf8::isValid (const char* data, size_t numBytes) noexcept
{
    if (data == nullptr)
        return numBytes == 0;

    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* end = p + numBytes;

    while (p < end)
    {
        const auto c = *p;

        // NUL is well-formed UTF-8, but it is refused here anyway.
        if (c == 0)
            return false;

        if (c < 0x80)
        {
            ++p;
            continue;
        }

        // Lead byte: how many continuation bytes follow, and the range the
        // first of them must lie in (RFC 3629, section 4).
        int extra = 0;
        unsigned char low = 0x80, high = 0xbf;

        // The first-byte ranges keep out overlong forms and out-of-range code points. After 0xe0
        // the next byte must be at least 0xa0, so E0 9F BF is refused. After 0xed it must be at
        // most 0x9f, which excludes surrogates. Lead bytes 0xc0, 0xc1 and 0xf5 and above reach the
        // final else.
        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; }
        else if (c == 0xe0)              { extra = 2; low = 0xa0; }
        else if (c == 0xed)              { extra = 2; high = 0x9f; }
        else if (c >= 0xe1 && c <= 0xef) { extra = 2; }
        else if (c == 0xf0)              { extra = 3; low = 0x90; }
        else if (c == 0xf4)              { extra = 3; high = 0x8f; }
        else if (c >= 0xf1 && c <= 0xf3) { extra = 3; }
        else                             return false;

        // The count end - p includes the lead byte, so a full sequence needs extra + 1 bytes. For
        // example, 0xe2 with only two bytes left gives 2 <= 2 and is refused as cut short.
        if (end - p <= extra)
            return false;

        if (p[1] < low || p[1] > high)
            return false;

        for (int i = 2; i <= extra; ++i)
            if (p[i] < 0x80 || p[i] > 0xbf)
                return false;

        p += extra + 1;
    }

    return true;
}
