#pragma once

#include <JuceHeader.h>

#include "data/Tracks.h"
#include "parameters/RelaxedAtomic.h"

#include <optional>
#include <vector>

//==============================================================================
/** The user kits in the engine's settings store, and the processor's copy of
    them: the one place that knows how kits are kept. Slot k (0 to 9) is shown
    as item k + 1 of the user-kit menu; the store holds, as text:

        "popnum"          how many slots hold a kit (they are always slots 0 up)
        "kitname<k>"      the name of the kit in slot k
        "<k>tr<j>"        its instrument key for track index j (0 to 19)
        "<k>note<j>"      its trigger note for track index j

    Values are kept as text, whatever they hold (see
    StoredText::toStoredValue). Every write covers the keys of all ten slots.
    The store writes its file by itself a few seconds after a change, and
    when it is closed; save() writes it at once. Message thread only.
*/
class UserKitStore
{
public:
    static constexpr int numKits = 10;

    using Names = juce::String[numKits];
    using Instruments = juce::String[numKits][Tracks::count];
    using Notes = int[numKits][Tracks::count];

    /** Works on the given settings (opened by their owner before the first
        read) and the processor's copy of the kits, which it reads into and
        writes from.
    */
    UserKitStore (juce::ApplicationProperties& settings, Names& names, Instruments& instruments, Notes& notes) noexcept;

    /** The number of user kits stored, 0 to 10: the stored "popnum" when it is
        such a number, otherwise repaired from the slots that hold a kit, so
        that no kit is hidden and a save never writes over one.
    */
    int count() const;

    /** True for a slot the user-kit menu lists: one of the first count(). */
    bool holdsKit (int slot) const { return slot >= 0 && slot < count(); }

    /** Reads the names of the kits stored into the copy; returns their number. */
    int readNames();

    /** Reads the instrument keys and trigger notes of all ten slots into the
        copy, as stored: an unused slot gives empty keys and note 0, and a
        stored note that is not a trigger note gives StoredText::unreadableNote.
    */
    void readKits();

    /** Puts a kit into the first free slot of the copy and the store: its
        name as it may be stored, the given instruments and notes. Returns the
        slot, or nothing when all ten hold a kit. Not yet saved.
    */
    std::optional<int> add (const juce::String& name,
                            const juce::String (&instrumentKeys)[Tracks::count],
                            const RelaxedAtomic<int> (&notes)[Tracks::count]);

    /** Removes the kit in a slot that holds one, in the copy and the store:
        later kits move down one slot and the last slot is left empty with
        the default notes. Returns false, changing nothing, for any other
        slot. Not yet saved.
    */
    bool remove (int slot, const int (&defaultNotes)[Tracks::count]);

    /** The slots holding a kit that one of these keys belongs to, highest
        first: the kits that cannot be read whole without them.
    */
    std::vector<int> kitsUsing (const juce::StringArray& keys) const;

    /** Writes the count and every slot of the copy into the store again, as
        a save does: after readNames and readKits, the store then holds
        exactly the kits it could read. Not yet saved.
    */
    void writeAgain();

    /** Writes the file now, so that a change is on disk when the user sees it
        done. Returns why it could not be written, in plain words, or an empty
        string. JUCE writes through a temporary file, so a failed write leaves
        the file as it was.
    */
    juce::String save();

    /** For a store opened in place of a file that must be left as it is (one
        that is damaged and could not be moved aside, or no file at all): what
        save() says instead of the stand-in's path.
    */
    void leftAsItIs (const juce::File& file, const juce::String& why);

private:
    juce::PropertiesFile& store() const;

    /** A stored value as the app wrote it (see StoredText::toStoredValue). */
    juce::String read (const juce::String& key) const;
    void write (const juce::String& key, const juce::String& value);

    void writeCount (int numStored);
    void writeNames();
    void writeKits();

    juce::ApplicationProperties& settings;
    Names& names;
    Instruments& instruments;
    Notes& notes;
    juce::String whyNeverWritten;

    JUCE_DECLARE_NON_COPYABLE (UserKitStore)
};
