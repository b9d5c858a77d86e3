/*
 * Checks, for each representative set of values, that a processor given its state before
 * prepareToPlay sounds from the first block exactly as one that has settled on the same values.
 * stateWith turns a list of settings into a host chunk by way of a throwaway processor. The test
 * loads that chunk into one processor the way a host does, while the reference is prepared,
 * loaded, run on six seconds of silence, reset and prepared again. Both then process the same
 * stereo noise, and the largest sample difference must stay within 1e-5 while the reference makes
 * sound.
 */
#include <gtest/gtest.h>

#include "core/Kvvorel3_freeAudioProcessor.h"

#include <memory>
#include <utility>
#include <vector>

// A host loads a project by setting the state first and preparing afterwards.
// Whatever the state holds must be in force from the first block: no value may
// glide in from the defaults. The reference is a processor that had the same
// values long enough for every ramp to finish and was then prepared afresh.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// 200 blocks of 512 samples at 48 kHz is about 2.13 seconds of compared audio.
constexpr int comparedBlocks = 200; // past the fade-in, the cutoff glides and the envelope

using Setting = std::pair<const char*, float>;

struct RestoreCase
{
    const char* name;
    // Each pair is a parameter id and a value in 0..1; later pairs for the same id would override
    // earlier ones because they are set in order.
    std::vector<Setting> settings; // normalised values
};

// gtest calls this to print the parameter in failure output, so only the case's label appears, not
// the vector of settings.
void PrintTo (const RestoreCase& c, std::ostream* os) { *os << c.name; }

// Each case lists only the values it changes; every other parameter keeps the default it has in a
// fresh processor.
const RestoreCase restoreCases[] {
    { "svf pre-drive, mode, cutoff, resonance, offset",
      { { "filt_mode", 0.0f }, { "svf_drive", 0.8f }, { "svf_mode", 0.3f }, { "svf_cf", 0.35f },
        { "svf_reso", 0.6f }, { "svf_offset", 0.8f }, { "svf_offset_range", 1.0f }, { "svf_cf_smth", 0.9f } } },
    { "svf post-drive with a free lfo",
      { { "filt_mode", 0.0f }, { "svf_drive_prepost", 1.0f }, { "svf_drive", 0.6f }, { "svf_lfo_depth", 0.9f },
        { "svf_lfo_rate", 0.7f }, { "svf_lfo_wave", 0.5f }, { "svf_lfo_phase", 0.25f } } },
    { "svf synced lfo",
      { { "filt_mode", 0.0f }, { "svf_lfo_sync", 1.0f }, { "svf_lfo_syncrate", 0.2f }, { "svf_lfo_depth", 0.1f } } },
    { "reso drive, resonance, spread, cutoffs",
      { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_drive_onoff", 1.0f }, { "reso_drive_drive", 0.8f },
        { "reso_reso", 0.7f }, { "reso_sprd", 0.9f }, { "reso_bp1", 0.2f }, { "reso_bp2", 0.55f }, { "reso_bp3", 0.8f },
        { "reso_cfsmooth", 0.1f } } },
    { "reso envelope follower",
      { { "filt_mode", 1.0f }, { "reso_envf_dep", 0.95f }, { "reso_envf_gain", 1.0f }, { "reso_envf_atk", 0.2f },
        { "reso_envf_rel", 0.3f }, { "reso_reso", 0.5f } } },
    { "reso free lfos",
      { { "filt_mode", 1.0f }, { "reso_mode", 1.0f }, { "reso_lfo_dep", 0.7f }, { "reso_lfo_rate", 0.65f },
        { "reso_lfo_phase", 0.3f }, { "reso_lfo_wave", 0.3f } } },
    { "reso synced lfos",
      { { "filt_mode", 1.0f }, { "reso_mode", 0.5f }, { "reso_lfo_dep", 0.5f }, { "reso_lfo_sync", 1.0f },
        { "reso_lfo_syncrate", 0.8f } } },
    { "equaliser",
      { { "eq_on", 1.0f }, { "eq_low_g", 0.9f }, { "eq_low_f", 0.3f }, { "eq_mid_g", 0.15f }, { "eq_mid_f", 0.7f },
        { "eq_hi_g", 0.85f }, { "eq_hi_f", 0.4f } } },
    { "amp and hard-left pan", { { "filt_amp", 0.3f }, { "filt_pan", 0.0f } } },
    { "hard-right pan", { { "filt_pan", 1.0f } } },
    { "dry/wet, input and output level",
      { { "filt_dw", 0.4f }, { "in_lev", 0.3f }, { "out_lev", 0.8f } } },
    { "limiter on a loud output", { { "out_lim", 1.0f }, { "out_lev", 1.0f }, { "in_lev", 1.0f } } },
    { "bypass", { { "out_byp", 1.0f }, { "filt_pan", 0.1f } } },
};

std::unique_ptr<Kvvorel3_freeAudioProcessor> makeProcessor() { return std::make_unique<Kvvorel3_freeAudioProcessor>(); }

// Builds the chunk from a fresh processor, so any id not listed carries its default into the
// state.
juce::MemoryBlock stateWith (const std::vector<Setting>& settings)
{
    auto source = makeProcessor();

    for (const auto& [id, value] : settings)
    {
        // indexOf gives -1 for an id that is not in parameterIds; the check reports that id in the
        // failure message.
        const auto index = source->parameterIds.indexOf (id);
        EXPECT_GE (index, 0) << id;
        source->setParameterNormalised (index, value);
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);
    return state;
}

void runSilence (juce::AudioProcessor& processor, int blocks, int size)
{
    juce::AudioBuffer<float> buffer (2, size);
    juce::MidiBuffer midi;

    for (int b = 0; b < blocks; ++b)
    {
        // processBlock works in place, so the buffer is cleared each time to feed pure silence
        // again.
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

/** Noise, different on each channel, the same sequence for every call. */
std::vector<juce::AudioBuffer<float>> noiseBlocks()
{
    // A fixed seed makes every call produce the same blocks, so restored and settled receive
    // identical input.
    juce::Random random (20261212);
    std::vector<juce::AudioBuffer<float>> blocks;

    for (int b = 0; b < comparedBlocks; ++b)
    {
        auto& buffer = blocks.emplace_back (2, blockSize);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
    }

    return blocks;
}
} // namespace

class RestoredStateAudio : public ::testing::TestWithParam<RestoreCase>
{
};

TEST_P (RestoredStateAudio, StateSetBeforePrepareIsInForceFromTheFirstBlock)
{
    const auto state = stateWith (GetParam().settings);

    // Restored the way a host loads a project: state, then prepare.
    auto restored = makeProcessor();
    // State first, then prepare: the order a host uses when it loads a project, and the order
    // under test.
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->prepareToPlay (sampleRate, blockSize);

    // Settled: prepared, the same values, ramps run out on silence (so no
    // signal state differs), then prepared again with a larger block.
    auto settled = makeProcessor();
    // Prepared at half the block size, so the final prepare at 512 is a real change.
    settled->prepareToPlay (sampleRate, blockSize / 2);
    settled->setStateInformation (state.getData(), (int) state.getSize());
    // (6 * 48000) / 256 = 1125 blocks of 256 samples, about six seconds of silence for every ramp
    // to end.
    runSilence (*settled, (int) (6.0 * sampleRate) / (blockSize / 2), blockSize / 2);
    settled->reset();
    settled->prepareToPlay (sampleRate, blockSize);

    // Equal latency is needed for a sample-by-sample comparison; otherwise the two outputs would
    // be offset in time.
    ASSERT_EQ (restored->getLatencySamples(), settled->getLatencySamples());

    const auto input = noiseBlocks();
    juce::MidiBuffer midi;
    float worst = 0.0f;
    int worstBlock = -1;
    double outputPower = 0.0;

    for (int b = 0; b < comparedBlocks; ++b)
    {
        // Copies of the same input block, because processBlock overwrites the buffer it is given.
        auto a = input[(size_t) b];
        auto r = input[(size_t) b];
        restored->processBlock (a, midi);
        settled->processBlock (r, midi);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto difference = std::abs (a.getSample (ch, i) - r.getSample (ch, i));
                // The reference's output power is summed, so that two silent outputs cannot pass
                // by matching each other.
                outputPower += (double) r.getSample (ch, i) * r.getSample (ch, i);

                if (difference > worst)
                {
                    worst = difference;
                    worstBlock = b;
                }
            }
        }
    }

    EXPECT_GT (outputPower, 0.0) << "the reference must make sound";
    EXPECT_LE (worst, 1.0e-5f) << "largest difference in block " << worstBlock;
}

INSTANTIATE_TEST_SUITE_P (RepresentativeSettings, RestoredStateAudio, ::testing::ValuesIn (restoreCases),
                          [] (const auto& info)
                          {
                              // gtest allows only letters, digits and underscores in test names:
                              // other characters are dropped and spaces become underscores, so
                              // "dry/wet, input and output level" becomes
                              // "drywet_input_and_output_level".
                              auto name = juce::String (info.param.name).retainCharacters (
                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });
