#include "stored/UserKitStore.h"

#include "stored/SettingsFiles.h"
#include "stored/StoredText.h"

namespace
{
const juce::String countKey ("popnum");

juce::String nameKey (int slot) { return "kitname" + juce::String (slot); }
juce::String instrumentKey (int slot, int trackIndex) { return juce::String (slot) + "tr" + juce::String (trackIndex); }
juce::String noteKey (int slot, int trackIndex) { return juce::String (slot) + "note" + juce::String (trackIndex); }
} // namespace

//==============================================================================
UserKitStore::UserKitStore (juce::ApplicationProperties& settingsToUse, Names& namesToUse, Instruments& instrumentsToUse, Notes& notesToUse) noexcept
    : settings (settingsToUse)
    , names (namesToUse)
    , instruments (instrumentsToUse)
    , notes (notesToUse)
{
}

juce::PropertiesFile& UserKitStore::store() const
{
    auto* userSettings = settings.getUserSettings();
    jassert (userSettings != nullptr); // the processor opens its store when it is built
    return *userSettings;
}

//==============================================================================
int UserKitStore::count() const
{
    const auto text = read (countKey);

    if (StoredText::beginsWithNumber (text))
        if (const auto stored = StoredText::readInteger (text); stored >= 0 && stored <= numKits)
            return stored;

    // Not a count of ours (damaged, or missing): count the kits actually there.
    // Every write covers the keys of all ten slots, so a slot holds a kit when
    // one of its instrument keys is not empty.
    for (int slot = numKits - 1; slot >= 0; --slot)
        for (int track = 0; track < Tracks::count; ++track)
            if (read (instrumentKey (slot, track)).isNotEmpty())
                return slot + 1;

    return 0;
}

int UserKitStore::readNames()
{
    const auto numStored = count();

    for (int slot = 0; slot < numStored; ++slot)
        names[slot] = StoredText::cleanKitName (read (nameKey (slot)));

    return numStored;
}

void UserKitStore::readKits()
{
    const auto numStored = count();

    for (int slot = 0; slot < numKits; ++slot)
    {
        for (int track = 0; track < Tracks::count; ++track)
        {
            instruments[slot][track] = StoredText::cutInstrumentKey (read (instrumentKey (slot, track)));

            // A note that does not read as one is kept as a mark that writes and
            // reads back the same, never as a note a track could take; the empty
            // slots read as note 0 as they always have.
            const auto text = read (noteKey (slot, track));
            notes[slot][track] = text.isEmpty() && slot >= numStored ? 0 : StoredText::readTriggerNote (text).value_or (StoredText::unreadableNote);
        }
    }
}

//==============================================================================
std::optional<int> UserKitStore::add (const juce::String& name,
                                      const juce::String (&instrumentKeys)[Tracks::count],
                                      const RelaxedAtomic<int> (&trackNotes)[Tracks::count])
{
    const auto slot = count();

    if (slot >= numKits)
        return std::nullopt;

    names[slot] = StoredText::cleanKitName (name);
    writeCount (slot + 1);

    for (int j = 0; j < Tracks::count; ++j)
    {
        instruments[slot][j] = instrumentKeys[j];
        notes[slot][j] = trackNotes[j];
    }

    writeKits();
    writeNames();
    return slot;
}

bool UserKitStore::remove (int slot, const int (&defaultNotes)[Tracks::count])
{
    // Only a kit the menu lists: any other slot would shift real kits away.
    if (! holdsKit (slot))
        return false;

    // Counted before the kits move down, so a damaged count heals itself.
    const auto numStored = count();

    for (int k = slot; k < numKits; ++k)
    {
        const auto isLast = k == numKits - 1;
        names[k] = isLast ? juce::String() : names[k + 1];

        for (int j = 0; j < Tracks::count; ++j)
        {
            instruments[k][j] = isLast ? juce::String() : instruments[k + 1][j];
            notes[k][j] = isLast ? defaultNotes[j] : notes[k + 1][j];
        }
    }

    writeNames();
    writeKits();
    writeCount (numStored - 1);
    return true;
}

std::vector<int> UserKitStore::kitsUsing (const juce::StringArray& keys) const
{
    const auto numStored = count();
    std::vector<int> slots;

    for (int slot = numStored - 1; slot >= 0; --slot)
    {
        auto usesKey = keys.contains (nameKey (slot));

        for (int track = 0; track < Tracks::count; ++track)
            usesKey = usesKey || keys.contains (instrumentKey (slot, track)) || keys.contains (noteKey (slot, track));

        if (usesKey)
            slots.push_back (slot);
    }

    return slots;
}

void UserKitStore::writeAgain()
{
    writeCount (count());
    writeNames();
    writeKits();
}

juce::String UserKitStore::save()
{
    auto& file = store();

    if (file.saveIfNeeded())
        return {};

    if (whyNeverWritten.isNotEmpty())
        return whyNeverWritten;

    const auto path = file.getFile();
    return path.getFullPathName() + " could not be written (" + SettingsFiles::whyNotWritten (path) + ")";
}

void UserKitStore::leftAsItIs (const juce::File& file, const juce::String& why)
{
    whyNeverWritten = file.getFullPathName() + " is left as it is and not written (" + why + ")";
}

//==============================================================================
juce::String UserKitStore::read (const juce::String& key) const
{
    return StoredText::fromStoredValue (store().getValue (key));
}

void UserKitStore::write (const juce::String& key, const juce::String& value)
{
    store().setValue (key, StoredText::toStoredValue (value));
}

void UserKitStore::writeCount (int numStored) { write (countKey, juce::String (numStored)); }

void UserKitStore::writeNames()
{
    for (int slot = 0; slot < numKits; ++slot)
        write (nameKey (slot), names[slot]);
}

void UserKitStore::writeKits()
{
    for (int slot = 0; slot < numKits; ++slot)
    {
        for (int j = 0; j < Tracks::count; ++j)
        {
            write (instrumentKey (slot, j), instruments[slot][j]);
            write (noteKey (slot, j), juce::String (notes[slot][j]));
        }
    }
}
