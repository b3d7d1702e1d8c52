#pragma once

/** What the item ids of the engine's menus mean. The ids are the contract
    between the menus (built by MultiOutSynth::buildMenus in Menus.cpp), the
    editor that shows them and the operations that act on the answer.
*/

/** The note menu: "Default", then one item per note it offers, named from
    the note-name table.
*/
namespace NoteMenu
{
/** The notes the menu offers, which the note-name table names. */
constexpr int lowestNote = 36;
constexpr int highestNote = 83;
constexpr int numNotes = highestNote - lowestNote + 1;

/** "Default": the track's default trigger note. */
constexpr int defaultItem = 1;

/** A note item's id plus this is its MIDI note: the first note, 36, is item 2. */
constexpr int noteItemOffset = 34;

constexpr int itemForNote (int note) { return note - noteItemOffset; }
constexpr int noteForItem (int item) { return item + noteItemOffset; }

/** True for a note the menu offers. */
constexpr bool offers (int note) { return note >= lowestNote && note <= highestNote; }

/** True for the id of an item that names a note (not "Default", not a dismissal). */
constexpr bool isNoteItem (int item) { return item >= itemForNote (lowestNote) && item <= itemForNote (highestNote); }
} // namespace NoteMenu

/** The instrument menu: six submenus of instrument names and "Load Custom". */
namespace InstrumentMenu
{
/** "Load Custom", which applies nothing. */
constexpr int loadCustomItem = 81;

/** The instrument key an item applies (the key names the sample in kits and
    states, not the menu text: "BDrum" stores "Bdrum"), or nullptr for an
    item that applies none.
*/
const char* keyForItem (int itemId);
} // namespace InstrumentMenu
