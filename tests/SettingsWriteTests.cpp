/*
 * Tests how SettingsFiles treats what a settings write leaves: which names count as JUCE's
 * temporary files, which of them the start-up cleanup removes, and how a failed write is
 * explained. Most tests build a settings file inside a TemporaryHome folder and put bytes there
 * with writeBytes. They then call isTemporaryFileOf, removeStaleTemporaryFiles, findWriteObstacle,
 * describe or whyNotWritten on it. The cleanup tests backdate files by an hour so they are old
 * enough to be stale. The obstacle tests lock files with ScopedImmutable and skip where the
 * platform cannot set that flag.
 */
#include "stored/SettingsFiles.h"
#include "support/FileBytes.h"
#include "support/ImmutableFlag.h"
#include "support/NotAFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace support;

//==============================================================================
// What a write of a settings file leaves behind, and nothing else, is cleaned up.

TEST (SettingsWrite, OnlyTheNamesJuceGivesItsTemporaryFilesCountAsLeftovers)
{
    // Never created: these cases test names alone, against this file's name.
    const juce::File settingsFile ("/home/someone/.config/Orvandel.settings");

    // The true rows all read the base name, "_temp", lower-case hex digits, maybe a number, then
    // ".settings". Each false row breaks that in one place: case, suffix, an extra "_", a space,
    // or letters that are not hex.
    const struct
    {
        const char* name;
        bool isLeftover;
    } cases[] = {
        { "Orvandel_temp1234abcd.settings", true },
        { "Orvandel_temp0.settings", true },
        { "Orvandel_tempdeadbeef.settings", true },
        { "Orvandel_temp1234abc9_2.settings", true }, // that name was taken: "_" and a number after a digit
        { "Orvandel_tempdeadbeef2.settings", true },  // ... and the number alone after a letter
        { "Orvandel_temp7f0_13.settings", true },
        { "Orvandel_temp7fa_13.settings", false }, // after a letter JUCE adds no "_"
        { "Orvandel_template.settings", false },   // the user's own files
        { "Orvandel_temp-backup-of-my-kits.settings", false },
        { "Orvandel_temporary.settings", false },
        { "Orvandel_temp.settings", false },
        { "Orvandel_tempDEADBEEF.settings", false },  // JUCE writes lower-case digits
        { "Orvandel_temp123456789.settings", false }, // nine digits: no number follows a digit without "_"
        { "Orvandel_temp1234abcd_.settings", false },
        { "Orvandel_temp12_2_3.settings", false },
        { "Orvandel_temp1234abcd (2).settings", false },
        { "Orvandel_temp1234abcd.settings.bak", false },
        { "Orvandel_temp1234abcd.xml", false },
        { "Orvandel_temp1234abcd", false },
        { "orvandel_temp1234abcd.settings", false },
        { "Other_temp1234abcd.settings", false },
        { "Orvandel.settings", false },
    };

    // Streaming c.name makes a failing row name itself in the output.
    for (const auto& c : cases)
        EXPECT_EQ (SettingsFiles::isTemporaryFileOf (c.name, settingsFile), c.isLeftover) << c.name;

    // A default juce::File has no name to match, so no name counts as one of its temporary files.
    EXPECT_FALSE (SettingsFiles::isTemporaryFileOf ("_temp1.settings", juce::File()));
}

TEST (SettingsWrite, TheNameOfARealTemporaryFileOfJuceIsALeftover)
{
    TemporaryHome home;
    const auto settingsFile = home.getFolder().getChildFile ("Orvandel.settings");

    // Fifty names drawn by JUCE itself, each with its own random part, check the pattern beyond
    // the hand-made rows. Only the name of each temporary file is used.
    for (int i = 0; i < 50; ++i)
    {
        const juce::TemporaryFile temporary (settingsFile);
        ASSERT_TRUE (SettingsFiles::isTemporaryFileOf (temporary.getFile().getFileName(), settingsFile))
            << temporary.getFile().getFileName();
    }
}

TEST (SettingsWrite, TheCleanupAtStartKeepsTheUsersOwnFilesThatOnlyLookAlike)
{
    TemporaryHome home;
    const auto settingsFile = home.getFolder().getChildFile ("Orvandel.settings");
    const auto folder = settingsFile.getParentDirectory();

    // Hex digits after "_temp", so this one goes. The three below begin with "_temp" but continue
    // with letters that are not all hex.
    const auto leftover = folder.getChildFile ("Orvandel_temp5f3e2a1b.settings");
    const juce::File usersOwn[] = { folder.getChildFile ("Orvandel_template.settings"),
                                    folder.getChildFile ("Orvandel_temp-backup-of-my-kits.settings"),
                                    folder.getChildFile ("Orvandel_tempo.settings") };

    // An hour back for every file, so age cannot be what keeps any of them; only the name decides.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    writeBytes (leftover, "<PROPERTIES/>");
    leftover.setLastModificationTime (longAgo);

    for (const auto& f : usersOwn)
    {
        writeBytes (f, "<PROPERTIES/>");
        f.setLastModificationTime (longAgo);
    }

    SettingsFiles::removeStaleTemporaryFiles (settingsFile);

    EXPECT_FALSE (leftover.exists());

    for (const auto& f : usersOwn)
        EXPECT_TRUE (f.exists()) << f.getFileName();
}

TEST (SettingsWrite, TheCleanupAtStartRemovesOnlyRegularFiles)
{
    TemporaryHome home;
    const auto settingsFile = home.getFolder().getChildFile ("Orvandel.settings");
    const auto folder = settingsFile.getParentDirectory();

    // Named as a leftover, but nothing a write leaves: kept, and never opened.
    const NotAFile folderLeftover (folder.getChildFile ("Orvandel_temp0000aaaa.settings"), NotAFile::Kind::folder);
#if ! JUCE_WINDOWS
    // Off Windows, a named pipe and a link to a device also carry leftover names. A pipe with no
    // writer would block a reader, so the test also checks that none was opened.
    const NotAFile pipeLeftover (folder.getChildFile ("Orvandel_temp0000bbbb.settings"), NotAFile::Kind::pipe);
    const NotAFile linkLeftover (folder.getChildFile ("Orvandel_temp0000cccc.settings"), NotAFile::Kind::linkToDevice);
    const std::vector<const NotAFile*> kept { &folderLeftover, &pipeLeftover, &linkLeftover };
#else
    const std::vector<const NotAFile*> kept { &folderLeftover };
#endif
    // A real leftover beside them shows that the cleanup did run and did remove regular files.
    const auto leftover = folder.getChildFile ("Orvandel_temp5f3e2a1b.settings");
    writeBytes (leftover, "<PROPERTIES/>");

    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    // Old enough to be stale (the link is as old as the device it leads to;
    // setting its time would change the device's).
    for (const auto* name : { "Orvandel_temp5f3e2a1b.settings", "Orvandel_temp0000aaaa.settings", "Orvandel_temp0000bbbb.settings" })
        folder.getChildFile (name).setLastModificationTime (longAgo);

    SettingsFiles::removeStaleTemporaryFiles (settingsFile);

    EXPECT_FALSE (leftover.exists());

    for (const auto* notAFile : kept)
    {
        EXPECT_TRUE (notAFile->isStillThere()) << notAFile->describe();
        EXPECT_FALSE (notAFile->wasOpenedForReading()) << notAFile->describe();
    }
}

//==============================================================================
// A write that failed is explained by what stood in its way.

TEST (SettingsWrite, TheWordingSaysWhetherTheFolderOrTheFileItselfStoodInTheWay)
{
    using Kind = SettingsFiles::WriteObstacle::Kind;

    // Each kind comes with a phrase its text must hold and one it must not, so the folder and the
    // file are never blamed for each other.
    const struct
    {
        Kind kind;
        const char* mustSay;
        const char* mustNotSay;
    } cases[] = {
        { Kind::folderLocked, "its folder cannot be written to", "file itself" },
        { Kind::fileLocked, "the file itself cannot be changed", "folder cannot" },
        { Kind::diskFull, "the disk is full", "folder cannot" },
        { Kind::unknown, "refused the write", "folder cannot" },
        { Kind::folderInTheWay, "a folder of that name is in the way", "file itself" },
        { Kind::noPlace, "no place to keep it", "folder" },
    };

    for (const auto& c : cases)
    {
        // An empty blocker: these kinds are worded without a path.
        const auto text = SettingsFiles::describe ({ c.kind, {} });
        EXPECT_TRUE (text.contains (c.mustSay)) << text;
        EXPECT_FALSE (text.contains (c.mustNotSay)) << text;
    }

    const juce::File blocker ("/home/someone/.config");
    // Only fileInTheWay names its blocker: the whole text is the blocker's full path followed by a
    // fixed phrase.
    EXPECT_EQ (SettingsFiles::describe ({ Kind::fileInTheWay, blocker }), blocker.getFullPathName() + " is a file, not a folder");
}

TEST (SettingsWrite, AnUnchangeableFileIsBlamedAndNotItsFolder)
{
    TemporaryHome home;
    const auto file = home.getFolder().getChildFile ("Orvandel.settings");
    writeBytes (file, "<PROPERTIES/>");

    {
        // The lock lasts only to the end of this block, as the check after the block expects.
        ScopedImmutable locked (file);

        if (! locked.isSet())
            GTEST_SKIP() << "no way to make a file unchangeable here";

        // A real JUCE save must fail first, so findWriteObstacle is asked about the state that a
        // failed save leaves behind.
        juce::PropertiesFile::Options options;
        options.applicationName = "Orvandel";
        options.filenameSuffix = ".settings";
        options.folderName = home.getFolder().getFullPathName();
        juce::PropertiesFile store (file, options);
        store.setValue ("popnum", 1);
        ASSERT_FALSE (store.save()) << "JUCE replaced an immutable file";

        // The kind and the user-facing text must both put the blame on the file, not on the folder
        // around it.
        EXPECT_EQ (SettingsFiles::findWriteObstacle (file).kind, SettingsFiles::WriteObstacle::Kind::fileLocked);
        EXPECT_TRUE (SettingsFiles::whyNotWritten (file).contains ("the file itself")) << SettingsFiles::whyNotWritten (file);
    }

    // The flag gone, nothing stands in the way.
    EXPECT_NE (SettingsFiles::findWriteObstacle (file).kind, SettingsFiles::WriteObstacle::Kind::fileLocked);
}

TEST (SettingsWrite, AnUnchangeableFolderIsBlamed)
{
    TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("Orvandel");
    const auto file = folder.getChildFile ("Orvandel.settings");
    writeBytes (file, "<PROPERTIES/>");

    // Held to the end of the test, unlike the file lock above.
    ScopedImmutable locked (folder);

    if (! locked.isSet())
        GTEST_SKIP() << "no way to make a folder unchangeable here";

    // Both an existing file and a new name inside the locked folder blame the folder.
    EXPECT_EQ (SettingsFiles::findWriteObstacle (file).kind, SettingsFiles::WriteObstacle::Kind::folderLocked);
    EXPECT_EQ (SettingsFiles::findWriteObstacle (folder.getChildFile ("New.settings")).kind,
               SettingsFiles::WriteObstacle::Kind::folderLocked);
}

TEST (SettingsWrite, WhatStandsWhereAFolderOrTheFileBelongsIsNamed)
{
    TemporaryHome home;
    const auto blocker = home.getFolder().getChildFile ("config");
    // A plain file stands where a folder of the settings path must be.
    writeBytes (blocker, "in the way");

    // The path runs through config, so the file at config is reported as the blocker, rather than
    // the missing Orvandel folder beneath it.
    const auto underBlocker = SettingsFiles::findWriteObstacle (blocker.getChildFile ("Orvandel/Orvandel.settings"));
    EXPECT_EQ (underBlocker.kind, SettingsFiles::WriteObstacle::Kind::fileInTheWay);
    EXPECT_EQ (underBlocker.blocker, blocker);

    const auto folderThere = home.getFolder().getChildFile ("Orvandel.settings");
    // A folder bearing the settings file's own name blocks the file.
    folderThere.createDirectory();
    EXPECT_EQ (SettingsFiles::findWriteObstacle (folderThere).kind, SettingsFiles::WriteObstacle::Kind::folderInTheWay);

    // A default juce::File has no path at all, which is reported as noPlace.
    EXPECT_EQ (SettingsFiles::findWriteObstacle (juce::File()).kind, SettingsFiles::WriteObstacle::Kind::noPlace);
}
