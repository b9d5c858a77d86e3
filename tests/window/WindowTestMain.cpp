#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

#include "support/TempHome.h"

namespace
{
/** Without a display there is no window to open: every test is skipped. */
class NeedsDisplay : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == 0)
            GTEST_SKIP() << "needs an X display: run through scripts/with-display.sh";
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Every process starts from an empty HOME of its own, so no test sees the
    // settings (window size, OpenGL) that another one left behind.
    const kvtest::TempHome home;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new NeedsDisplay());

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        // The host's own display connection and hidden windows exist before any test counts windows.
        juce::Desktop::getInstance().getDisplays();
        result = RUN_ALL_TESTS();
    }

    return result;
}
