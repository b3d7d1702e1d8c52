/*
 * Checks where the two settings files resolve: the engine's file, built from engineSettingsFolder,
 * and the standalone wrapper's file, taken as the default file of wrapperSettingsOptions. One test
 * checks both against the temporary home's application-data folder. On Windows, one test lifts the
 * override and checks both against the shell's roaming folder. One test checks the engine folder
 * when the override stands for a lookup that found no folder.
 */
#include "stored/SettingsLocation.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Built by hand from the engine folder, so the tests pin the file name as well as the folder it
// lies in.
juce::File engineFile()
{
    return SettingsLocation::engineSettingsFolder().getChildFile (JucePlugin_Name ".settings");
}

juce::File wrapperFile() { return SettingsLocation::wrapperSettingsOptions().getDefaultFile(); }
} // namespace

//==============================================================================
TEST (SettingsLocation, BothFilesLieWhereTheSystemKeepsThemAndApart)
{
    TemporaryHome home;
    const auto appData = home.getApplicationDataFolder();

#if ORVANDEL_TESSIVOX
    EXPECT_EQ (engineFile(), appData.getChildFile ("Tessivox/UserKits/Tessivox.settings"));
#else
    EXPECT_EQ (engineFile(), appData.getChildFile ("Orvandel/Orvandel.settings"));
#endif
#if JUCE_WINDOWS
    // On Windows the wrapper's file sits in a folder named after the plugin; elsewhere it lies
    // directly in the application-data folder.
    EXPECT_EQ (wrapperFile(), appData.getChildFile (JucePlugin_Name "/" JucePlugin_Name ".settings"));
#else
    EXPECT_EQ (wrapperFile(), appData.getChildFile (JucePlugin_Name ".settings"));
#endif
    // On every platform the two paths must differ, or each file's writes would replace the other's
    // contents.
    EXPECT_NE (engineFile(), wrapperFile());
}

#if JUCE_WINDOWS
TEST (SettingsLocation, OnWindowsBothFilesFollowTheShellsRoamingApplicationData)
{
    // Nothing is opened here: the paths only, as they are outside the tests.
    const SettingsLocation::ScopedApplicationDataFolder theSystemsOwn { std::nullopt };
    // With the override set to nullopt above, this is the system's own lookup, the same one the
    // settings code then uses.
    const auto roaming = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    // An empty File here would let the comparisons below pass against other empty results, so the
    // test stops.
    ASSERT_NE (roaming, juce::File());

    EXPECT_EQ (SettingsLocation::applicationDataFolder(), roaming);
    EXPECT_EQ (wrapperFile(), roaming.getChildFile (JucePlugin_Name "/" JucePlugin_Name ".settings"));
    #if ORVANDEL_TESSIVOX
    EXPECT_EQ (engineFile(), roaming.getChildFile ("Tessivox/UserKits/Tessivox.settings"));
    #endif
}
#endif

#if ORVANDEL_TESSIVOX
TEST (SettingsLocation, WhenTheLookupFindsNoFolderTheEngineFolderIsTheProductFolderOfAnEmptyPath)
{
    // An empty File as the override plays the part of a lookup that returned nothing.
    const SettingsLocation::ScopedApplicationDataFolder lookupFailed { juce::File() };

    const auto folder = SettingsLocation::engineSettingsFolder();
    // Both sides are built from an empty File the same way, so this only fixes the folder names;
    // the checks below pin the absolute text.
    EXPECT_EQ (folder, juce::File().getChildFile ("Tessivox").getChildFile ("UserKits"));
    EXPECT_TRUE (juce::File::isAbsolutePath (folder.getFullPathName())) << folder.getFullPathName();
    #if JUCE_WINDOWS
    // JUCE makes a path that begins with a separator one on the current drive.
    const auto drive = juce::File::getCurrentWorkingDirectory().getFullPathName().substring (0, 2);
    EXPECT_EQ (folder.getFullPathName(), drive + "\\Tessivox\\UserKits");
    #else
    EXPECT_EQ (folder.getFullPathName(), "/Tessivox/UserKits");
    #endif
}
#endif
