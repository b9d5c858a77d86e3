// What a VST2 host hands the plug-in through the dispatcher and setParameter,
// called as a host calls them, on the built module.
#include "HostFixture.h"

#include "core/ParameterTable.h"

#include <pluginterfaces/vst2.x/aeffectx.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace kvhost;

// Loads the VST2 build and reaches the raw AEffect underneath JUCE's wrapper, so every test calls
// dispatcher, setParameter and getParameter directly, as a host would.
class Vst2Door : public ::testing::Test
{
protected:
    void SetUp() override
    {
        instance = host.load (vst2Module);
        ASSERT_NE (instance, nullptr);
        // getExtensions calls visitVSTClient only for a VST2 client; for any other format the
        // pointer stays null and the following assertion fails.
        struct EffectFinder : juce::ExtensionsVisitor
        {
            void visitVSTClient (const VSTClient& client) override { effect = reinterpret_cast<AEffect*> (client.getAEffectPtr()); }
            AEffect* effect = nullptr;
        } finder;

        instance->getExtensions (finder);
        effect = finder.effect;
        ASSERT_NE (effect, nullptr);
        // The tests walk indices 0 to numParams - 1, so the count the host sees must equal the
        // table's count, or some parameters would go unchecked.
        ASSERT_EQ (effect->numParams, ParameterTable::numParameters);
    }

    // The float argument is always passed as 0.0f.
    t_fstPtrInt dispatch (int opcode, int index, t_fstPtrInt value, void* ptr)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, 0.0f);
    }

    float get (int index) { return effect->getParameter (effect, index); }

    // Off every default and inside every range; stepped parameters snap it.
    void setAllOffDefault()
    {
        for (int i = 0; i < effect->numParams; ++i)
            effect->setParameter (effect, i, 0.6f);
    }

    PluginHost host;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    AEffect* effect = nullptr;
};

TEST_F (Vst2Door, HostTextThatIsNoNumberOrNoUtf8SetsNothing)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "overlong NUL", "\xc0\x80" },
        { "overlong four-byte NUL", "\xf0\x80\x80\x80" },
        { "overlong after a number", "0.25\xc1\xbf" },
        { "truncated three-byte sequence", "0.25\xe2\x82" },
        { "truncated four-byte sequence", "\xf0\x9f\x8e" },
        { "surrogate", "0.25\xed\xa0\x80" },
        { "nan", "nan" },
        { "inf", "inf" },
        { "-inf", "-inf" },
        { "endless exponent", "1e2147483648" },
        { "below the doubles", "-1e400" },
        { "empty", "" },
        { "over-long", "0.25" + std::string (400, ' ') },
        { "over-long digits", std::string (400, '9') },
    };

    // Moving every parameter off its default first means a text that reset a parameter to its
    // default would show up as a change.
    setAllOffDefault();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A copy, because `c` is const and the dispatcher needs a mutable pointer.
        auto bytes = c.bytes;

        for (int i = 0; i < effect->numParams; ++i)
        {
            const auto before = get (i);
            // The return value is ignored; only the value afterwards counts, compared exactly, so
            // even a rounding change is a failure.
            dispatch (effString2Parameter, i, 0, bytes.data());
            const auto after = get (i);
            EXPECT_TRUE (std::isfinite (after)) << "parameter " << i;
            EXPECT_EQ (after, before) << "parameter " << i;
        }
    }
}

TEST_F (Vst2Door, NumbersInHostTextStillSetTheParameter)
{
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {
        { "0.25", 0.25f },
        { " 0.75 dB", 0.75f },
        { "0.5 \xc2\xb5s", 0.5f }, // well-formed UTF-8 after the number
        { "-3", 0.0f },
        { "1e9", 1.0f },
    };

    // Cases expect in-range text to be taken as the value and out-of-range numbers to be clamped,
    // so "-3" gives 0 and "1e9" gives 1.
    const int filterDryWet = 1;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Reset before every case, so a match with the expected value cannot be left over from the
        // previous case.
        effect->setParameter (effect, filterDryWet, 0.6f);
        std::string bytes = c.text;
        // A return of 1 tells the host the text was taken.
        EXPECT_EQ (dispatch (effString2Parameter, filterDryWet, 0, bytes.data()), 1);
        EXPECT_FLOAT_EQ (get (filterDryWet), c.expected);
    }
}

TEST_F (Vst2Door, NonFiniteValuesFromTheHostChangeNothing)
{
    const float values[] = { std::nanf (""), -std::nanf (""), INFINITY, -INFINITY };

    setAllOffDefault();

    for (int i = 0; i < effect->numParams; ++i)
    {
        const auto before = get (i);

        for (const auto v : values)
        {
            effect->setParameter (effect, i, v);
            // Every value is compared with the one read before the first was sent, so a value that
            // got through fails here and in the checks after it.
            EXPECT_EQ (get (i), before) << "parameter " << i << " set to " << v;
        }
    }

    // What the host saves afterwards holds numbers only.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    EXPECT_FALSE (state.toString().containsIgnoreCase ("nan"));
    EXPECT_FALSE (state.toString().containsIgnoreCase ("inf"));
}

TEST_F (Vst2Door, OtherHostStringsAreCheckedToo)
{
    std::string overlongName = "Bass \xc0\x80";
    // A name containing an overlong sequence has to be refused with 0.
    EXPECT_EQ (dispatch (effSetProgramName, 0, 0, overlongName.data()), 0);

    // A null can-do string has to answer 0.
    EXPECT_EQ (dispatch (effCanDo, 0, 0, nullptr), 0);

    std::string canDo = "receiveVstTimeInfo";
    // A known can-do answers 1, which shows the opcode works and that the 0 above was a refusal.
    EXPECT_EQ (dispatch (effCanDo, 0, 0, canDo.data()), 1);
}

TEST_F (Vst2Door, PinPropertiesStayInsideTheirFields)
{
    // The interface's 128-byte layout: label[64], flags, arrangementType,
    // shortLabel[8], then reserved bytes the plug-in must leave alone.
    constexpr size_t shortLabelOffset = 72, reservedOffset = 80, size = 128;
    // Every byte starts as this guard value, so a byte still holding it afterwards was not
    // written.
    const unsigned char guard = 0xa5;

    for (const auto opcode : { effGetInputProperties, effGetOutputProperties })
    {
        for (int pin = 0; pin < 2; ++pin)
        {
            SCOPED_TRACE ((opcode == effGetInputProperties ? "input " : "output ") + std::to_string (pin));
            unsigned char buffer[size];
            std::memset (buffer, guard, size);

            ASSERT_EQ (dispatch (opcode, pin, 0, buffer), 1);

            const auto* label = reinterpret_cast<const char*> (buffer);
            EXPECT_TRUE (juce::String (label).startsWith (opcode == effGetInputProperties ? "Input" : "Output")) << label;
            // Only the 8 short-label bytes are searched, so a short label that fills all 8 with no
            // NUL fails.
            EXPECT_NE (std::memchr (buffer + shortLabelOffset, 0, 8), nullptr) << "short label unterminated";

            // Bytes 80 to 127 must still hold the guard.
            for (size_t i = reservedOffset; i < size; ++i)
                EXPECT_EQ (buffer[i], guard) << "byte " << i << " written";
        }
    }
}
