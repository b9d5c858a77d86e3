#include "host/HostFixture.h"
#include "platform/PlatformTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace kvhost;
using kvplatform::pumpUntil;
using kvplatform::settingValue;
using kvplatform::settingsFile;

namespace
{
std::unique_ptr<juce::XmlElement> readSettings() { return juce::parseXML (settingsFile()); }

struct EditorCase
{
    ModuleUnderTest module;
    bool openGl;
};

std::string editorCaseName (const ::testing::TestParamInfo<EditorCase>& info)
{
    return (std::string (info.param.module.formatName) == "VST3" ? "VST3" : "VST2")
         + std::string (info.param.openGl ? "_OpenGL" : "_Software");
}

class EditorWindow : public ::testing::TestWithParam<EditorCase>
{
protected:
    PluginHost host;
};
} // namespace

// Opens the plug-in's editor in a real top-level window, as a DAW does. When
// KV_SCREENSHOT_DIR is set, the window stays up until the test script has
// taken its screenshot: the test writes "<case>.ready" holding the window title
// and waits for "<case>.done".
TEST_P (EditorWindow, OpensInAWindowWithTheRendererFromTheSettings)
{
    const auto& c = GetParam();
    const auto title = juce::String ("KV editor ") + editorCaseName ({ c, 0 });

    // The plug-in reads the renderer switch from its settings file when an instance is made.
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile settings (settingsFile(), options);
        settings.setValue ("openglonoff", c.openGl);
        ASSERT_TRUE (settings.saveIfNeeded()) << settingsFile().getFullPathName();
    }

    {
        auto instance = host.load (c.module, 48000.0, 512);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        juce::DocumentWindow window (title, juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (true);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);

        EXPECT_TRUE (pumpUntil ([&] { return editor->isShowing() && window.getPeer() != nullptr; }, 20.0));
        EXPECT_GT (editor->getWidth(), 100);
        EXPECT_GT (editor->getHeight(), 100);

        const auto shots = juce::SystemStats::getEnvironmentVariable ("KV_SCREENSHOT_DIR", {});
        if (shots.isNotEmpty())
        {
            const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (shots);
            const auto name = juce::String (editorCaseName ({ c, 0 }));
            const auto done = dir.getChildFile (name + ".done");
            done.deleteFile();

            // Let the editor paint before the script looks at it.
            pumpUntil ([] { return false; }, 2.0);
            ASSERT_TRUE (dir.getChildFile (name + ".ready").replaceWithText (title));
            EXPECT_TRUE (pumpUntil ([&] { return done.existsAsFile(); }, 120.0)) << "no screenshot taken";
        }

        window.clearContentComponent();
        editor.reset();
        instance->releaseResources();
    }

    // The instance writes its settings back when it goes: the switch it read is still there.
    auto settings = readSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settingValue (*settings, "openglonoff"), c.openGl ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P (BothFormats, EditorWindow,
                          ::testing::Values (EditorCase { vst3Module, false }, EditorCase { vst3Module, true },
                                             EditorCase { vst2Module, false }, EditorCase { vst2Module, true }),
                          editorCaseName);
