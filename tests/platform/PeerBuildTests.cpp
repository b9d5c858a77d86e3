#include "ReferenceSession.h"

using namespace kvhost;
using namespace kvplatform;

namespace
{
/** How far two renders of one session are apart, relative to the reference's level. */
struct Difference
{
    double relativeRms = 0.0;
    float peak = 0.0f;
};

Difference compare (const std::vector<float>& ours, const std::vector<float>& theirs)
{
    double error = 0.0, level = 0.0;
    float peak = 0.0f;

    for (size_t i = 0; i < ours.size(); ++i)
    {
        const auto d = (double) ours[i] - (double) theirs[i];
        error += d * d;
        level += (double) theirs[i] * theirs[i];
        peak = juce::jmax (peak, (float) std::abs (d));
    }

    return { level > 0.0 ? std::sqrt (error / level) : 1.0, peak };
}

/** Builds may round floats differently (another libm, x87 arithmetic where
    SSE is off), and the filters carry that rounding on: a 32-bit x87 build
    stayed about -80 dB relative from the Linux one, far below anything
    audible. Today's SSE2 builds agree to the bit. A wrong coefficient, a lost
    parameter or a sample shift is above -20 dB. */
constexpr double maxRelativeRms = 1.0e-3;
constexpr float maxPeak = 1.0e-2f;

class PeerBuild : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    void SetUp() override
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("KV_PEER_REFERENCE", {});
        ASSERT_TRUE (dir.isNotEmpty()) << "KV_PEER_REFERENCE names the folder another platform's build wrote";
        peer = juce::File::getCurrentWorkingDirectory().getChildFile (dir);
        ASSERT_TRUE (peer.isDirectory()) << peer.getFullPathName();
    }

    PluginHost host;
    juce::File peer;
};
} // namespace

TEST_P (PeerBuild, RendersTheSameAudioAsThePeerBuild)
{
    for (const auto& scenario : scenarios())
    {
        SCOPED_TRACE (scenario.name);
        const auto theirs = readSamples (audioFile (peer, scenario, GetParam()));
        ASSERT_EQ (theirs.size(), (size_t) (2 * blockSize * numBlocks));

        auto instance = loadScenario (host, GetParam(), scenario);
        ASSERT_NE (instance, nullptr);
        const auto ours = render (*instance);
        ASSERT_EQ (ours.size(), theirs.size());

        const auto diff = compare (ours, theirs);
        std::cout << scenario.name << ": relative RMS difference " << diff.relativeRms << ", peak " << diff.peak << "\n";
        EXPECT_LT (diff.relativeRms, maxRelativeRms);
        EXPECT_LT (diff.peak, maxPeak);
    }
}

TEST_P (PeerBuild, RestoresThePeerBuildsSavedState)
{
    juce::MemoryBlock theirState;
    ASSERT_TRUE (stateFile (peer, GetParam()).loadFileAsData (theirState));
    ASSERT_FALSE (theirState.isEmpty());

    // Restored into a default instance, the state gives every parameter the
    // value the peer had, and the same sound.
    auto restored = host.load (GetParam(), sampleRate, blockSize);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (theirState.getData(), (int) theirState.getSize());

    auto expected = loadScenario (host, GetParam(), scenarios().front());
    ASSERT_NE (expected, nullptr);

    const auto restoredParams = ownParameters (*restored);
    const auto expectedParams = ownParameters (*expected);
    ASSERT_EQ (restoredParams.size(), expectedParams.size());

    for (int i = 0; i < restoredParams.size(); ++i)
    {
        SCOPED_TRACE (expectedParams[i]->getName (100));
        EXPECT_NEAR (restoredParams[i]->getValue(), expectedParams[i]->getValue(), 1.0e-6f);
    }

    const auto diff = compare (render (*restored), readSamples (audioFile (peer, scenarios().front(), GetParam())));
    EXPECT_LT (diff.relativeRms, maxRelativeRms);
}

INSTANTIATE_TEST_SUITE_P (BothFormats, PeerBuild, bothModules(), moduleName);
