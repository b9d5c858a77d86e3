#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
   #if ! JUCE_WINDOWS
    // Everything a test writes stays inside the HOME that ctest gave it. (On
    // Windows the test script gives the run a wine prefix of its own instead.)
    if (const char* home = std::getenv ("HOME"))
    {
        const std::string base (home);
        setenv ("XDG_CONFIG_HOME", (base + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (base + "/.local/share").c_str(), 1);
        setenv ("XDG_CACHE_HOME", (base + "/.cache").c_str(), 1);
    }
   #endif

    ::testing::InitGoogleTest (&argc, argv);

    // Timers, Values and async updates need a message manager on this thread.
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
