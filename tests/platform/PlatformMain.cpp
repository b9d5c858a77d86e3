// Test host that compares this platform's build with another platform's.
//   kv_platform_tests --write-reference DIR   writes this build's renders and states
//   KV_PEER_REFERENCE=DIR kv_platform_tests    compares with what another build wrote
#include "ReferenceSession.h"

#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;

    if (argc == 3 && juce::String (argv[1]) == "--write-reference")
    {
        const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        if (! kvplatform::writeReference (dir))
        {
            std::cerr << "could not write the reference into " << dir.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "reference written to " << dir.getFullPathName() << "\n";
        return 0;
    }

    return RUN_ALL_TESTS();
}
