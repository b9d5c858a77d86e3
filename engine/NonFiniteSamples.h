#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

/** Finds and silences NaN and infinity in audio. Every stage checks its
    block once per block, so these test the exponent bits without a branch
    per sample, which lets the compiler vectorise them.
*/
namespace nonFiniteSamples
{
/** All ones in the exponent: infinity or NaN. */
inline std::uint32_t maskOf (std::uint32_t bits) noexcept
{
    return (bits & 0x7f800000u) == 0x7f800000u ? 0xffffffffu : 0u;
}

/** True if any of the n samples is NaN or infinite. */
inline bool contains (const float* data, size_t n) noexcept
{
    std::uint32_t found = 0;

    for (size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        found |= maskOf (bits);
    }

    return found != 0;
}

/** Sets every NaN or infinite sample to 0; true if there were any. */
inline bool replaceWithZero (float* data, size_t n) noexcept
{
    std::uint32_t found = 0;

    for (size_t i = 0; i < n; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, data + i, sizeof (bits));
        const auto mask = maskOf (bits);
        found |= mask;
        bits &= ~mask;
        std::memcpy (data + i, &bits, sizeof (bits));
    }

    return found != 0;
}
/** replaceWithZero, and every finite sample limited to -ceiling..ceiling. */
inline bool replaceWithZeroAndClamp (float* data, size_t n, float ceiling) noexcept
{
    const auto found = replaceWithZero (data, n);

    for (size_t i = 0; i < n; ++i)
        data[i] = data[i] < -ceiling ? -ceiling : (data[i] > ceiling ? ceiling : data[i]);

    return found;
}
} // namespace nonFiniteSamples
