#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// The processor and the engine build without the GUI: a plug-in shell that
// pulls in the editor's headers from core/ ties the two layers together again.
TEST (CoreLayering, CoreAndEngineSourcesNeverIncludeTheGui)
{
    const juce::File sourceRoot (KV_SOURCE_DIR);
    ASSERT_TRUE (sourceRoot.getChildFile ("core/Kvvorel3_freeAudioProcessor.cpp").existsAsFile()) << KV_SOURCE_DIR;

    for (const auto* folder : { "core", "engine" })
    {
        const auto files = sourceRoot.getChildFile (folder).findChildFiles (juce::File::findFiles, true, "*.h;*.cpp");
        ASSERT_FALSE (files.isEmpty()) << folder;

        for (const auto& file : files)
        {
            juce::StringArray lines;
            file.readLines (lines);

            for (int i = 0; i < lines.size(); ++i)
            {
                const auto line = lines[i].trim();

                if (line.startsWithChar ('#') && line.removeCharacters (" \t").startsWith ("#include")
                    && line.contains ("gui/"))
                    ADD_FAILURE() << file.getRelativePathFrom (sourceRoot) << ":" << (i + 1) << ": " << line;
            }
        }
    }
}
