// Values and texts a VST3 host hands the built bundle's parameters: through
// IEditController::getParamValueByString and setParamNormalized, and the
// parameter queues of a process call.
#include "RawVst3Host.h"

#include <cmath>

using namespace kvhost::vst3;

namespace
{
// Each test gets its own module and instance; module is declared first, so it is built before the
// plugin and destroyed after it.
class Vst3Parameters : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (plugin.isValid()); }

    /** Host text in a buffer of exactly its own length, so that a read past
        its end leaves the allocation. */
    tresult valueByString (Vst::ParamID id, const std::vector<Vst::TChar>& units, Vst::ParamValue& value)
    {
        // The buffer holds exactly the given units with nothing after them, so unterminated text
        // ends right at the end of the allocation.
        auto buffer = std::make_unique<Vst::TChar[]> (units.size());
        std::copy (units.begin(), units.end(), buffer.get());
        return plugin.controller->getParamValueByString (id, buffer.get(), value);
    }

    Module module;
    Plugin plugin { module };
};

// Widens each ASCII character to one unit and appends `tail`, which by default is a single 0
// terminator; utf16 ("0.5") gives the four units '0', '.', '5', 0.
std::vector<Vst::TChar> utf16 (const char* ascii, std::initializer_list<Vst::TChar> tail = { 0 })
{
    std::vector<Vst::TChar> units (ascii, ascii + std::strlen (ascii));
    units.insert (units.end(), tail);
    return units;
}
} // namespace

TEST_F (Vst3Parameters, HostTextThatIsNotWellFormedUtf16IsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<Vst::TChar> units;
    };

    const Case cases[] = {
        { "a high surrogate before the terminator", utf16 ("0.5", { 0xd800, 0 }) },
        { "a high surrogate before a digit", utf16 ("", { 0xdbff, '5', 0 }) },
        { "a low surrogate alone", utf16 ("0", { 0xdc00, 0 }) },
        { "two high surrogates", utf16 ("1", { 0xd800, 0xd800, 0 }) },
        { "128 units without a terminator", std::vector<Vst::TChar> (128, '1') },
    };

    const auto id = plugin.idOf ("SVF Cutoff");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Vst::ParamValue value = 0.25;
        // A refused text must also leave the output value as it was.
        EXPECT_EQ (valueByString (id, c.units, value), Steinberg::kResultFalse);
        EXPECT_EQ (value, 0.25) << "the value is left as it was";
    }

    // Well-formed text, a surrogate pair included, is still read.
    Vst::ParamValue value = -1.0;
    EXPECT_EQ (valueByString (id, utf16 ("0.5"), value), Steinberg::kResultTrue);
    EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;
    value = -1.0;
    // A surrogate pair may be accepted or refused, but an accepted value must lie in 0 to 1.
    if (valueByString (id, utf16 ("1", { 0xd83d, 0xde00, 0 }), value) == Steinberg::kResultTrue)
    {
        EXPECT_TRUE (value >= 0.0 && value <= 1.0) << value;
    }
}

TEST_F (Vst3Parameters, TextToValueNeverGivesTheHostANonFiniteValue)
{
    for (const char* title : { "SVF Cutoff", "Output Limit", "Filter Mode" })
    {
        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e2147483648", "-1e2147483648", "1e999" })
        {
            SCOPED_TRACE (juce::String (title) + ": " + text);
            Vst::ParamValue value = 0.25;

            // Either outcome is allowed: an accepted text must give a finite value in 0 to 1, and
            // a refused one must leave 0.25 untouched.
            if (valueByString (plugin.idOf (title), utf16 (text), value) == Steinberg::kResultTrue)
            {
                EXPECT_TRUE (std::isfinite (value) && value >= 0.0 && value <= 1.0) << value;
            }
            else
            {
                EXPECT_EQ (value, 0.25);
            }
        }
    }
}

TEST_F (Vst3Parameters, NonFiniteHostValuesLeaveTheParameterAsItWas)
{
    const auto id = plugin.idOf ("SVF Cutoff");
    std::vector<float> left (512), right (512), outLeft (512), outRight (512);
    float* in[] = { left.data(), right.data() };
    float* out[] = { outLeft.data(), outRight.data() };

    const auto viaController = [&] (double v) { plugin.controller->setParamNormalized (id, v); };
    const auto viaProcessQueue = [&] (double v)
    {
        ParamChanges changes;
        // A finite point at sample 0, then the tested value at sample 100, both in one 512-sample
        // block.
        changes.add (id, { { 0, 0.5 }, { 100, v } });
        plugin.process (in, out, 512, &changes);
    };

    struct Path
    {
        const char* what;
        std::function<void (double)> send;
        double finiteValue;
        bool controllerKnowsAtOnce; // from the audio thread the controller hears later
    };

    for (const auto& path : { Path { "setParamNormalized", viaController, 0.125, true },
                              Path { "process queue", viaProcessQueue, 0.375, false } })
    {
        // The path is live: a finite value does change the state.
        const auto start = plugin.getState();
        // Without this change the checks below could pass even on a path that sets nothing.
        path.send (path.finiteValue);
        ASSERT_FALSE (plugin.getState() == start) << path.what;

        for (const double v : { std::nan (""), (double) INFINITY, (double) -INFINITY })
        {
            SCOPED_TRACE (juce::String (path.what) + " " + juce::String (v));
            const auto before = plugin.getState();
            const auto controllerValue = plugin.controller->getParamNormalized (id);

            path.send (v);

            // The whole saved state is compared byte for byte, so a non-finite value reaching any
            // stored parameter fails.
            EXPECT_TRUE (sameState (plugin.getState(), before));
            if (path.controllerKnowsAtOnce)
            {
                EXPECT_EQ (plugin.controller->getParamNormalized (id), controllerValue);
            }
        }
    }
}
