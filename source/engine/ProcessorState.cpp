// The processor state the wrapper saves and restores: the parameter tree with
// the kit (instrument keys, trigger notes, kit name) added to it.
#include "engine/Main.h"

#include "data/DebugLines.h"
#include "stored/StateDocument.h"
#include "stored/StoredText.h"

//==============================================================================
void MultiOutSynth::getStateInformation (juce::MemoryBlock& destData)
{
    // Copies the parameter tree as XML; when that fails the block is emptied, so the host gets no
    // state at all rather than a partial one.
    const auto state = valueTreeState.copyState();
    const auto xml = state.createXml();

    if (xml == nullptr)
    {
        destData.reset();
        return;
    }

    for (int i = 0; i < numTracks; ++i)
    {
        // Saves userNotes, the note each track was given, not activeNotes, which holds the note
        // the built sound uses.
        xml->setAttribute (StateDocument::instrumentAttribute (i), instrumentKeys[i]);
        xml->setAttribute (StateDocument::noteAttribute (i), (int) userNotes[i]);
    }

    xml->setAttribute (StateDocument::kitNameAttribute, kitNameLabel.getText());
    copyXmlToBinary (*xml, destData);
}

void MultiOutSynth::setStateInformation (const void* data, int sizeInBytes)
{
    // Defers pitch rebuilds and counts a sound change under way on every track until this returns,
    // so the audio thread builds nothing while the restore, trackPlay included, is still changing
    // keys and notes.
    const ScopedStateRestore restoring (*this);
    juce::String whyNot;

    // Null or empty data is left silently; only data that fails to read posts a notice, and it
    // changes nothing.
    if (const auto xml = StateDocument::read (data, sizeInBytes, whyNot))
        restoreState (*xml);
    else if (data != nullptr && sizeInBytes > 0)
        notices.post ("A saved state could not be loaded: " + whyNot + ". Nothing of it was applied.");

    if (instrumentKeys[0].isNotEmpty())
        trackPlay();
}

//==============================================================================
void MultiOutSynth::restoreState (juce::XmlElement& xml)
{
    for (int i = 0; i < numTracks; ++i)
        instrumentKeys[i] = StoredText::cutInstrumentKey (xml.getStringAttribute (StateDocument::instrumentAttribute (i)));

    std::optional<int> notes[numTracks];

    for (int i = 0; i < numTracks; ++i)
        notes[i] = StoredText::readTriggerNote (xml.getStringAttribute (StateDocument::noteAttribute (i)));

    // Then every track takes its default note rather than keep the one it had.
    if (StateDocument::isSavedWithoutNotes (notes))
    {
        DebugLines::write (DebugLines::stateWithoutNotes);

        for (int i = 0; i < numTracks; ++i)
            userNotes[i] = defaultNotes[i];
    }
    else
    {
        // A note that does not read as one keeps the track's note.
        for (int i = 0; i < numTracks; ++i)
            if (notes[i].has_value())
                userNotes[i] = *notes[i];
    }

    const auto kitName = StoredText::cleanKitName (xml.getStringAttribute (StateDocument::kitNameAttribute));
    // The parameter tree is replaced while pitch rebuilds are deferred, so new pitches are built
    // by the kit this restore applies.
    valueTreeState.replaceState (StateDocument::restorableTree (xml, valueTreeState));
    kitNameLabel.setText (kitName, juce::dontSendNotification);
}
