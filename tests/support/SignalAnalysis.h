#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace kvtest
{
/** RMS of n samples, summed in double. */
inline double rms (const float* data, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) data[i] * data[i];
    return std::sqrt (sum / n);
}

/** Impulse response of channel 0 of `buffer`, rendered block by block with
    `processBlock` (which processes `buffer` in place). */
template <typename Buffer, typename ProcessBlock>
std::vector<float> impulseResponse (Buffer& buffer, int blockSize, int length, ProcessBlock&& processBlock)
{
    std::vector<float> ir ((size_t) length);

    for (int start = 0; start < length; start += blockSize)
    {
        buffer.clear();
        if (start == 0)
            buffer.setSample (0, 0, 1.0f);

        processBlock();
        std::copy_n (buffer.getReadPointer (0), std::min (blockSize, length - start), ir.begin() + start);
    }

    return ir;
}

/** Magnitude of an impulse response at one frequency (a single DFT bin with a
    rotating phasor). */
inline double magnitudeAt (const std::vector<float>& ir, double frequency, double sampleRate)
{
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const std::complex<double> step (std::cos (w), -std::sin (w));
    std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);

    for (auto x : ir)
    {
        sum += (double) x * phasor;
        phasor *= step;
    }

    return std::abs (sum);
}

/** Frequency and magnitude of the largest response between lo and hi, on a
    geometric grid with the given step ratio. */
inline std::pair<double, double> findPeak (const std::vector<float>& ir, double lo, double hi, double sampleRate, double ratio = 1.001)
{
    std::pair<double, double> best { lo, 0.0 };

    for (auto f = lo; f < hi; f *= ratio)
        if (const auto m = magnitudeAt (ir, f, sampleRate); m > best.second)
            best = { f, m };

    return best;
}
} // namespace kvtest
