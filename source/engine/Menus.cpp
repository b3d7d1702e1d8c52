// The menus the engine builds once and every editor shows (the instrument
// menu with its six submenus, the factory-kit menu and the note menu), the
// note names they show, and what choosing from them does to a track: its
// instrument and its trigger note.
#include "engine/Main.h"

#include "data/KitTables.h"
#include "data/MenuItems.h"
#include "stored/StoredText.h"

#include <algorithm>

namespace
{
//==============================================================================
struct MenuEntry
{
    int id;
    const char* text;
};

// Menu ids are the contract with the editor and with openFileMenu: they are
// sparse and, within a submenu, deliberately not ascending.
constexpr MenuEntry bassDrumItems[] = {
    { 11, "BDrum" },
    { 12, "Surdo" },
    { 13, "Surdo2" },
    { 14, "Alfaia" },
    { 15, "BDIxexa" },
    { 16, "Zabumba1" },
    { 17, "Zabumba2" }
};

constexpr MenuEntry snareItems[] = {
    { 21, "Snare" },
    { 211, "Snare2" },
    { 22, "Caixa" },
    { 23, "CMaracatu" },
    { 24, "Caixa L" },
    { 25, "SDSamba" }
};

constexpr MenuEntry hatItems[] = {
    { 31, "HiHat" },
    { 32, "OpenHiHat" },
    { 33, "Crash" },
    { 331, "Crash2" },
    { 34, "HHBaiao" },
    { 355, "HHHigh" },
    { 36, "HHIxexa" },
    { 37, "Hat" },
    { 371, "Cymbal" },
    { 372, "Cymbal2" }
};

constexpr MenuEntry woodItems[] = {
    { 41, "Clave" },
    { 42, "Castanheira" },
    { 43, "Cowguiro" },
    { 44, "Guiro" },
    { 45, "RecoReco" },
    { 47, "Cascara" },
    { 48, "Madeira" },
    { 49, "Cajon1" },
    { 491, "Cajon2" }
};

constexpr MenuEntry shellItems[] = {
    { 51, "Tamborim" },
    { 52, "Pandeiro1" },
    { 53, "Pandeiro2" },
    { 54, "Pandeiro Hi" },
    { 55, "PandeiroLow" },
    { 56, "PandeiroLow2" },
    { 57, "Cuica1" },
    { 58, "Cuica2" },
    { 59, "Bongo1" },
    { 510, "Bongo2" },
    { 511, "Conga1" },
    { 512, "Conga2" },
    { 513, "Aguidavi1" },
    { 514, "Aguidavi2" },
    { 515, "BongoHi" },
    { 516, "PanCapoeira" },
    { 517, "Atabaq2" }
};

constexpr MenuEntry extensionItems[] = {
    { 71, "Shaker" },
    { 72, "Claps" },
    { 73, "Repinique" },
    { 74, "Triloop" },
    { 75, "Timbal" },
    { 76, "Atabaque" },
    { 77, "Agogo1" },
    { 78, "Agogo2" },
    { 79, "Agogo3" },
    { 791, "Agogo4" },
    { 792, "AgogoIxe" },
    { 793, "AgogoLow" },
    { 794, "Apito1" },
    { 795, "Apito2" },
    { 796, "Chocalho" },
    { 797, "Clap2" },
    { 798, "Berim1" },
    { 799, "Berim2" },
    { 780, "Berim3" },
    { 781, "Berim4" },
    { 782, "Berim5" },
    { 783, "CapAgo" },
    { 784, "CapAgo2" },
    { 785, "Palms" },
    { 786, "Pandcap" },
    { 787, "Panloop" },
    { 788, "Panloop2" }
};

constexpr MenuEntry factoryKitItems[] = {
    { KitTables::slowSambaMenuId, "SlowSamba" },
    { 2, "Samba" },
    { 3, "SambaPA" },
    { 4, "SambaReggae" },
    { 5, "Batucada" },
    { 6, "SambaDeRoda" },
    { 7, "PartidoAlto" },
    { 8, "Muzenza" },
    { 9, "BossaNova" },
    { 10, "Afro" },
    { 11, "Afro2" },
    { 12, "Ixexa" },
    { 13, "Rumba" },
    { 14, "Bolero" },
    { 15, "Guaguanco" },
    { 16, "Salsa" },
    { 17, "Capoeira" }
};

template <size_t numItems>
void addItems (juce::PopupMenu& menu, const MenuEntry (&items)[numItems])
{
    for (const auto& item : items)
        menu.addItem (item.id, item.text, true, false);
}

/** The instrument menu items that give a track an embedded sample, with the
    instrument key each one stores (the key is the sample's name in the kits,
    not the menu text: "BDrum" stores "Bdrum"). Every other item changes
    nothing, and so does "Cajon1" in the flavour that embeds no cajón.
*/
struct InstrumentChoice
{
    int menuId;
    const char* key;
};

constexpr InstrumentChoice instrumentChoices[] = {
    { 11, "Bdrum" },
    { 12, "Surdo" },
    { 31, "HiHat" },
    { 33, "Crash" },
    { 51, "Tamb" },
    { 52, "Pand1" },
    { 53, "Pand2" },
    { 57, "Cuica1" },
    { 58, "Cuica2" },
    { 49, "Cajon1" },
    { 71, "Shaker" },
    { 77, "Agogo1" },
    { 78, "Agogo2" }
};
} // namespace

//==============================================================================
const char* InstrumentMenu::keyForItem (int itemId)
{
    for (const auto& choice : instrumentChoices)
        if (choice.menuId == itemId)
            return choice.key;

    return nullptr;
}

//==============================================================================
void MultiOutSynth::buildMenus()
{
    addItems (bassDrumsMenu, bassDrumItems);
    addItems (snaresMenu, snareItems);
    addItems (hatsMenu, hatItems);
    addItems (shellsMenu, shellItems);
    addItems (woodMenu, woodItems);
    addItems (extensionsMenu, extensionItems);

    instrumentMenu.addSubMenu ("Bass Drums", bassDrumsMenu, true);
    instrumentMenu.addSubMenu ("Snares", snaresMenu, true);
    instrumentMenu.addSubMenu ("Hats", hatsMenu, true);
    instrumentMenu.addSubMenu ("Shells", shellsMenu, true);
    instrumentMenu.addSubMenu ("Wood", woodMenu, true);
    instrumentMenu.addSubMenu ("Extensions", extensionsMenu, true);
    instrumentMenu.addColouredItem (InstrumentMenu::loadCustomItem, "Load Custom", juce::Colours::orange, true, false);

    addItems (factoryKitMenu, factoryKitItems);

    noteMenu.addColouredItem (NoteMenu::defaultItem, "Default", juce::Colours::orange, true, false);

    for (int i = 0; i < numNoteNames; ++i)
        noteMenu.addItem (NoteMenu::itemForNote (NoteMenu::lowestNote + i), noteNames[i], true, false);
}

//==============================================================================
void MultiOutSynth::fillNoteTables()
{
    static const char* const pitchClasses[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    std::copy (std::begin (KitTables::defaultNotes), std::end (KitTables::defaultNotes), defaultNotes);

    // The octave digit steps at A, not at C: "G#1" (44) is followed by "A2" (45).
    for (int i = 0; i < numNoteNames; ++i)
    {
        const auto note = lowestNamedNote + i;
        const auto octave = (note - 9) / 12 - 1;
        noteNames[i] = pitchClasses[note % 12] + juce::String (octave);
    }
}

juce::String MultiOutSynth::noteNameFor (int note) const
{
    if (note < lowestNamedNote || note > highestNamedNote)
        return {};

    return noteNames[note - lowestNamedNote];
}

//==============================================================================
void MultiOutSynth::openFileMenu()
{
    const auto* key = InstrumentMenu::keyForItem (showMenu (instrumentMenu));

    if (key == nullptr)
        return;

    const auto* sample = findSampleForKey (key);

    if (sample == nullptr || ! Tracks::isTrack (instrumentTrack))
        return;

    const auto track = instrumentTrack;
    instrumentButtons[track - 1].setButtonText (key);
    instrumentLabelForTrack (track).setText (key, juce::sendNotification);
    instrumentKeys[track - 1] = key;
    sampleData[track - 1].store (sample, std::memory_order_release);
    updateReader (track);
}

void MultiOutSynth::changenote()
{
    if (! Tracks::isTrack (noteTrack) || ! StoredText::isTriggerNote (pendingNote))
        return;

    const auto track = noteTrack;
    activeNotes[track - 1] = pendingNote;
    userNotes[track - 1] = pendingNote;
    updateReader (track);
    noteButtons[track - 1].setButtonText (noteNameFor (activeNotes[track - 1]));
}
