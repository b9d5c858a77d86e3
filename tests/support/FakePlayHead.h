#pragma once

#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>

namespace kvtest
{
/** A host play head whose tempo, transport state and position a test sets.
    The setters may be called from any thread; the engine reads at its next block. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! available.load())
            return {};

        PositionInfo info;
        info.setBpm (bpm.load());
        info.setIsPlaying (playing.load());
        info.setPpqPosition (ppqPosition.load());
        return info;
    }

    void setTempo (double newBpm) { bpm = newBpm; }
    void setPlaying (bool shouldPlay) { playing = shouldPlay; }
    void setPpqPosition (double newPosition) { ppqPosition = newPosition; }

    /** With false, every position report fails, as with a host that has none to give. */
    void setAvailable (bool shouldReport) { available = shouldReport; }

private:
    std::atomic<double> bpm { 120.0 };
    std::atomic<bool> playing { false };
    std::atomic<double> ppqPosition { 0.0 };
    std::atomic<bool> available { true };
};
} // namespace kvtest
