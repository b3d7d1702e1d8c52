// The engine's settings store: opened, and repaired or set aside when damaged,
// as the processor is built; the user kits read from it for the kit menus,
// and a kit stored or removed at the user's request.
#include "engine/Main.h"

#include "stored/SettingsFiles.h"
#include "stored/SettingsLocation.h"

namespace
{
/** Writes the kit store now, so that a kit saved or deleted is on disk when
    the user sees it done; when it cannot be, what the user must be told.
*/
juce::String writeNow (UserKitStore& store, const juce::String& whatFailed, const juce::String& consequence)
{
    const auto whyNot = store.save();

    if (whyNot.isEmpty())
        return {};

    return whatFailed + ": " + whyNot + ". " + consequence + "; the file keeps what it held before.";
}
} // namespace

//==============================================================================
void MultiOutSynth::openSettingsStore()
{
    // JUCE reads the file as soon as the store opens: anything it cannot be
    // trusted with is moved out of its way first, and kept for the user. A
    // file damaged only in some of its values keeps the entries that read;
    // the kits that lost one are removed below, once the store is open.
    settings.setStorageParameters (SettingsLocation::engineSettingsOptions());
    juce::StringArray toTell;
    const auto opened = SettingsFiles::open (settings, { "Your user kits file", "without those kits", "kits" }, toTell, true);
    const auto& file = opened.file;
    auto* userSettings = settings.getUserSettings();

    if (opened.mending && userSettings != nullptr && opened.how == SettingsFiles::Opening::asItWas)
        toTell.add (removeKitsThatDidNotRead (*opened.mending, file, opened.why));

    for (const auto& text : toTell)
        notices.post (text);

    if (opened.how == SettingsFiles::Opening::standIn)
        userKits.leftAsItIs (file, opened.why);

    if (userSettings == nullptr || opened.how == SettingsFiles::Opening::standIn)
        return;

    if (! file.existsAsFile())
    {
        file.create(); // a failure leaves the store empty, which reads as no user kits

        // Write a valid file in place of the one set aside at the next save.
        if (opened.how == SettingsFiles::Opening::setAside)
            userSettings->setNeedsToBeSaved (true);
    }
    else if (! userSettings->isValidFile())
    {
        // The empty file an earlier first start created reads as no user kits;
        // write a valid one again when the store is next saved.
        userSettings->setNeedsToBeSaved (true);
    }
}

juce::String MultiOutSynth::removeKitsThatDidNotRead (const SettingsFiles::Mending& mending, const juce::File& file, const juce::String& why)
{
    juce::StringArray unreadKits;
    userKits.readNames();
    userKits.readKits();

    for (const auto slot : userKits.kitsUsing (mending.keysLeftOut))
    {
        unreadKits.insert (0, userKitNames[slot].isNotEmpty() ? "\"" + userKitNames[slot] + "\"" : "kit " + juce::String (slot + 1));
        userKits.remove (slot, defaultNotes);
    }

    // The file now holds the kits that read whole, and only those.
    userKits.writeAgain();
    const auto whyNotWritten = userKits.save();

    return "Your user kits file " + file.getFullPathName() + " was damaged (" + why + "). It was kept as " + mending.aside.getFileName()
           + " beside it" + (unreadKits.isEmpty() ? juce::String (", and every kit in it was read.") : ", and the kits that read whole were loaded; these could not be read: " + unreadKits.joinIntoString (", ") + ".")
           + (whyNotWritten.isNotEmpty() ? " " + whyNotWritten + "." : juce::String());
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

MultiOutSynth::KitStoreAnswer MultiOutSynth::storeUserKit (const juce::String& name)
{
    // Read the store first: every slot is written again, so a slot not read
    // would be written over with whatever the copy held.
    retrievePop();
    retrieveKit();

    const auto slot = userKits.add (name, instrumentKeys, userNotes);

    if (! slot.has_value())
        return { true, {} };

    return { false, writeNow (userKits, "The kit \"" + userKitNames[*slot] + "\" could not be saved", "It can be loaded until you quit") };
}

MultiOutSynth::KitStoreAnswer MultiOutSynth::removeUserKit (int menuItem)
{
    retrievePop();
    retrieveKit();

    const auto slot = menuItem - 1;

    // Named before the later kits move down into its slot.
    const auto name = userKits.holdsKit (slot) ? userKitNames[slot] : juce::String();

    if (! userKits.remove (slot, defaultNotes))
        return {};

    return { false, writeNow (userKits, "The kit \"" + name + "\" could not be deleted from disk", "It will be back at the next start") };
}
