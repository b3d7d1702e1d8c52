// The engine's settings store: opened, and repaired or set aside when damaged,
// as the processor is built; the user kits read from it for the kit menus.
#include "Main.h"

#include "SettingsFiles.h"
#include "SettingsLocation.h"

//==============================================================================
void MultiOutSynth::openSettingsStore()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.folderName = SettingsLocation::engineSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    // JUCE reads the file as soon as the store opens: anything it cannot be
    // trusted with is moved out of its way first, and kept for the user.
    const auto file = options.getDefaultFile();
    const SettingsFiles::Wording wording { "Your user kits file", "without those kits", "kits" };
    juce::StringArray toTell;
    const auto opening = SettingsFiles::prepareForOpening (options, wording, toTell);

    settings.setStorageParameters (options);
    auto* userSettings = settings.getUserSettings();

    // JUCE reads every value again when it saves the store; one it would hang
    // on is changed now, and the file as it was is kept.
    if (userSettings != nullptr && opening != SettingsFiles::Opening::standIn)
        SettingsFiles::disarmValues (*userSettings, file, wording, toTell);

    for (const auto& text : toTell)
        notices.post (text);

    if (userSettings == nullptr || opening == SettingsFiles::Opening::standIn)
        return;

    if (! file.existsAsFile())
    {
        file.create(); // a failure leaves the store empty, which reads as no user kits

        // Write a valid file in place of the one set aside at the next save.
        if (opening == SettingsFiles::Opening::setAside)
            userSettings->setNeedsToBeSaved (true);
    }
    else if (! userSettings->isValidFile())
    {
        // The empty file an earlier first start created reads as no user kits;
        // write a valid one again when the store is next saved.
        userSettings->setNeedsToBeSaved (true);
    }
}

void MultiOutSynth::retrievePop()
{
    const auto numKits = userKits.readNames();

    userKitMenu.clear();

    for (int slot = 0; slot < numKits; ++slot)
        userKitMenu.addItem (slot + 1, userKitNames[slot], true, false);
}

void MultiOutSynth::retrieveKit()
{
    userKits.readKits();
}
