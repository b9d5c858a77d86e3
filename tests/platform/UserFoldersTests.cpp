// Where the plug-in keeps its files on Windows: the settings file under the
// user's application data, the default preset folder under the documents.
#include "host/HostFixture.h"

#if JUCE_WINDOWS

using namespace kvhost;

namespace
{
juce::File folderFromEnvironment (const char* name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (name, {});
    return path.isEmpty() ? juce::File() : juce::File (path);
}

class UserFolders : public ::testing::TestWithParam<ModuleUnderTest>
{
protected:
    PluginHost host;
};
} // namespace

TEST_P (UserFolders, SettingsFileLandsInAppDataWithThePresetFolderInDocuments)
{
    const auto appData = folderFromEnvironment ("APPDATA");
    const auto profile = folderFromEnvironment ("USERPROFILE");
    ASSERT_TRUE (appData.isDirectory());
    ASSERT_TRUE (profile.isDirectory());

    const auto settingsFile = appData.getChildFile ("KV-Sonics").getChildFile ("KV-Vorel3_free.ini");
    settingsFile.deleteFile();

    // Made and destroyed: the instance writes its settings when it goes.
    ASSERT_NE (host.load (GetParam()), nullptr);
    ASSERT_TRUE (settingsFile.existsAsFile()) << settingsFile.getFullPathName();

    const auto settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);
    EXPECT_TRUE (settings->hasTagName ("PROPERTIES"));

    juce::String presetLocation;
    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "presetLocation")
            presetLocation = value->getStringAttribute ("val");

    const auto expected = profile.getChildFile ("Documents").getChildFile ("KV-Sonics").getChildFile ("KV-Vorel3_free");
    EXPECT_TRUE (presetLocation.equalsIgnoreCase (expected.getFullPathName()))
        << presetLocation << " is not " << expected.getFullPathName();
    EXPECT_TRUE (presetLocation.containsChar ('\\')) << "a Windows path";
}

INSTANTIATE_TEST_SUITE_P (BothFormats, UserFolders, bothModules(), moduleName);

#endif
