#pragma once

#include <JuceHeader.h>

#include <optional>

/** How a value read from the settings file or a saved state becomes one the
    app can use. Such text may have been edited by hand or damaged: each
    reader takes what JUCE's own reading would take and never more than the
    app itself ever writes.
*/
namespace StoredText
{
/** Kit names are shown in a label and a menu: a name longer than this, or
    with control characters, only ever came from a damaged file or paste.
*/
constexpr int maxKitNameLength = 64;

/** Instrument keys are a few letters; one read from a state or a kit is cut
    to this length, so that no kit or state the app writes grows with what a
    damaged file once held.
*/
constexpr int maxInstrumentKeyLength = 64;

/** An integer read the way JUCE reads one (white space, an optional minus
    sign, digits; anything else reads as 0), saturating instead of
    overflowing on hand-edited values.
*/
int readInteger (const juce::String& text);

/** True when the text reads as a number the way JUCE reads integers (white
    space, an optional minus sign, then a digit), not as the 0 that JUCE
    makes of anything else.
*/
bool beginsWithNumber (const juce::String& text);

/** A trigger note is a MIDI note number: anything else would never play, and
    would make a track's sampler note set absurdly large.
*/
bool isTriggerNote (int note);

/** A stored trigger note read as a number is read (white space, an optional
    minus sign, digits, whatever follows ignored), and used when it is a MIDI
    note: nothing for text that is not a number or a number outside 0 to 127,
    so that the track keeps the note it has.
*/
std::optional<int> readTriggerNote (const juce::String& text);

/** What a kit's copy of the store holds for a stored note that does not read
    as a trigger note: never one itself, and read back the same once written.
*/
constexpr int unreadableNote = -1;

/** True for a parameter value the app can take: a plain decimal number, as
    JUCE writes them, with an exponent of at most three digits (JUCE's own
    number reading overflows on longer ones), finite and within float's range.
*/
bool isUsableParameterValue (const juce::String& text);

/** A kit name as it may be shown and stored: control characters, and code
    points that are no Unicode character (which no XML can carry), dropped;
    cut to maxKitNameLength characters. Markup is kept as it was typed: the
    user-kit store keeps it as text (see toStoredValue).
*/
juce::String cleanKitName (const juce::String& name);

/** An instrument key cut to maxInstrumentKeyLength characters. */
juce::String cutInstrumentKey (const juce::String& key);

//==============================================================================
/** A value as the user-kit store keeps it, and back. JUCE's properties file
    saves a value that reads as XML as an element of its own and gives back
    its own rewriting of it, which need not be the value, nor even pass the
    check a file gets at start. So a value whose first character other than
    white space is '<' is kept behind a mark no XML begins with, and a value
    that begins with the mark gets one more; reading takes one mark off.
    Values kept by earlier versions read as they always did.
*/
juce::String toStoredValue (const juce::String& value);
juce::String fromStoredValue (const juce::String& stored);

/** The mark: a character of the private use area, which no one types and no
    system counts as white space.
*/
constexpr juce::juce_wchar storedValueMark = 0xe000;
} // namespace StoredText
