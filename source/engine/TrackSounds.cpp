// What each track plays: applying a kit (the default one, the factory kit or
// a user kit), playing a track as its pad does, and building a track's sound
// off the audio thread and handing it over.
#include "engine/Main.h"

#include "data/DebugLines.h"
#include "data/Images.h"
#include "data/KitTables.h"
#include "stored/StoredText.h"

namespace
{
constexpr double soundAttackSeconds = 0.01;
constexpr double soundReleaseSeconds = 0.1;
constexpr double soundMaxLengthSeconds = 10.0;
} // namespace

//==============================================================================
void MultiOutSynth::applyDefaultKit()
{
    DebugLines::write (DebugLines::processorBuilt);

    for (int index = 0; index < numTracks; ++index)
        instrumentKeys[index] = KitTables::defaultKitKeys[index];

    kitNameLabel.setText (KitTables::defaultKitName, juce::sendNotification);

    for (int index = 0; index < numTracks; ++index)
    {
        userNotes[index] = defaultNotes[index];

        for (auto& kitNotes : userKitNotes)
            kitNotes[index] = defaultNotes[index];
    }

    trackPlay();
}

//==============================================================================
const EmbeddedSample* MultiOutSynth::findSampleForKey (const juce::String& key)
{
    for (const auto& entry : Images::samplesByKey())
        if (key == entry.key)
            return &entry.sample;

    return nullptr;
}

int MultiOutSynth::instrumentLabelIndexForTrack (int track)
{
    // The labels were laid out in picture order, not track order.
    static constexpr int labelIndex[numTracks] = { 0, 1, 7, 2, 8, 9, 10, 11, 12, 3, 4, 13, 5, 14, 15, 6, 16, 17, 18, 19 };
    return labelIndex[juce::jlimit (1, numTracks, track) - 1];
}

void MultiOutSynth::trackPlay()
{
    for (int index = 0; index < numTracks; ++index)
        if (auto* sample = findSampleForKey (instrumentKeys[index]))
            sampleData[index].store (sample, std::memory_order_release);

    loadKitArray();
}

void MultiOutSynth::applyFactoryKit (int menuItem)
{
    if (menuItem == KitTables::slowSambaMenuId)
    {
        for (int index = 0; index < numTracks; ++index)
            instrumentKeys[index] = KitTables::slowSambaKeys[index];

        kitNameLabel.setText (KitTables::slowSambaName, juce::dontSendNotification);
    }

    trackPlay();
}

void MultiOutSynth::applyUserKit (int menuItem)
{
    const auto slot = menuItem - 1;

    // Only a kit the menu lists: an unused slot holds no kit, just empty keys and note 0.
    if (! userKits.holdsKit (slot))
        return;

    for (int index = 0; index < numTracks; ++index)
    {
        instrumentKeys[index] = userKitInstruments[slot][index];

        // A hand-edited file may hold anything; a track keeps its trigger note
        // rather than take one that is no MIDI note.
        if (StoredText::isTriggerNote (userKitNotes[slot][index]))
            userNotes[index] = userKitNotes[slot][index];
    }

    trackPlay();
    kitNameLabel.setText (userKitNames[slot], juce::dontSendNotification);
}

void MultiOutSynth::playTrack (int track)
{
    jassert (Tracks::isTrack (track));

    if (! Tracks::isTrack (track))
        return;

    const auto index = track - 1;

    // Rebuilt before the note-on, so the hit already sounds at the pitch the
    // knob shows; the rebuild records the pitch it built with.
    if (! soundIsBuiltFor (index, parameters.pit[index]))
        updateReader (track);

    keyboardState.noteOn (1, activeNotes[index], parameters.vol[index]);
}

void MultiOutSynth::loadKitArray()
{
    for (int track = 1; track <= numTracks; ++track)
        instrumentLabelForTrack (track).setText (instrumentKeys[track - 1], juce::sendNotification);

    for (int index = 0; index < numTracks; ++index)
        instrumentButtons[index].setButtonText (instrumentKeys[index]);

    for (int track = 1; track <= numTracks; ++track)
        updateReader (track);

    refreshShownNoteButtons();
}

void MultiOutSynth::refreshShownNoteButtons()
{
    // A note button that an editor shows names the trigger note in effect; one
    // without an editor stays as it is until the next editor names it.
    for (int index = 0; index < numTracks; ++index)
        if (noteButtons[index].getParentComponent() != nullptr)
            noteButtons[index].setButtonText (noteNameFor (activeNotes[index]));
}

void MultiOutSynth::updateReader (int track)
{
    jassert (Tracks::isTrack (track));

    if (! Tracks::isTrack (track))
        return;

    rebuildOffAudioThread (track - 1, std::nullopt);
}

void MultiOutSynth::pitchParameterChanged (int index, float newValue)
{
    // Sounds are built on the message thread only. A change made on another
    // thread, or one that reaches only the value field, is built by the
    // track's next note instead; a restore leaves it to the kit it applies.
    if (pitchRebuildsDeferred || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto pitch = PluginParameters::truncateToInt (newValue);

    // Also when the sound is built for this pitch but the field holds another
    // (a change that reached only the field, not yet built): the field's own
    // listener runs only after this one, and until then the audio thread would
    // see the field and appliedPitch differ and build a sound itself. The
    // rebuild stores the field inside a sound change, which it leaves alone.
    if (! soundIsBuiltFor (index, pitch) || pitch != parameters.pit[index])
        rebuildOffAudioThread (index, pitch);
}

void MultiOutSynth::rebuildOffAudioThread (int index, std::optional<int> newPitch)
{
    const juce::ScopedLock lock (soundBuildLock);
    const ScopedSoundChange change (*this, index);

    // Stored here as well as by the field's own listener, which runs later,
    // so that the field and appliedPitch change together for the audio thread.
    if (newPitch.has_value())
        parameters.pit[index] = *newPitch;

    const int pitch = parameters.pit[index];
    const int note = userNotes[index];
    activeNotes[index] = note;

    if (auto sound = buildSound (index, note, pitch))
        synths[index].handOver (std::move (sound));

    appliedPitch[index] = pitch;
    retiredSounds.releaseUnplayed();
}

juce::SynthesiserSound::Ptr MultiOutSynth::buildSound (int index, int note, int pitch)
{
    const auto* sample = sampleData[index].load (std::memory_order_acquire);

    if (sample == nullptr)
        return nullptr;

    // The embedded bytes live as long as the program: read them where they are.
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (sample->data, (size_t) sample->size, false)));

    if (reader == nullptr)
        return nullptr;

    // A trigger note outside MIDI's range (from a hand-edited kit or state)
    // answers no note at all, rather than sizing the note set to it.
    juce::BigInteger notes;

    if (StoredText::isTriggerNote (note))
        notes.setBit (note);

    return new juce::SamplerSound ("Voice",
                                   *reader,
                                   notes,
                                   note - pitch,
                                   soundAttackSeconds,
                                   soundReleaseSeconds,
                                   soundMaxLengthSeconds);
}

//==============================================================================
void MultiOutSynth::beginSoundChange (int index) noexcept
{
    soundChangesUnderWay[index].fetch_add (1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
}

void MultiOutSynth::endSoundChange (int index) noexcept
{
    soundChangesMade[index].fetch_add (1, std::memory_order_release);
    soundChangesUnderWay[index].fetch_sub (1, std::memory_order_release);
}

MultiOutSynth::ScopedSoundChange::ScopedSoundChange (MultiOutSynth& owner, int index) noexcept
    : synth (owner)
    , trackIndex (index)
{
    synth.beginSoundChange (trackIndex);
}

MultiOutSynth::ScopedSoundChange::~ScopedSoundChange() { synth.endSoundChange (trackIndex); }

MultiOutSynth::ScopedStateRestore::ScopedStateRestore (MultiOutSynth& owner)
    : synth (owner)
    , wasDeferred (owner.pitchRebuildsDeferred)
{
    synth.pitchRebuildsDeferred = true;

    for (int index = 0; index < numTracks; ++index)
        synth.beginSoundChange (index);
}

MultiOutSynth::ScopedStateRestore::~ScopedStateRestore()
{
    synth.pitchRebuildsDeferred = wasDeferred;

    for (int index = 0; index < numTracks; ++index)
        synth.endSoundChange (index);
}

std::optional<int> MultiOutSynth::pitchChangedWithoutHandOver (int index) const noexcept
{
    // Read like a sequence lock, without ever waiting: a change under way off
    // the audio thread, or one that ended while these were read, hands its
    // own sound over.
    const auto changesMade = soundChangesMade[index].load (std::memory_order_acquire);

    if (soundChangesUnderWay[index].load (std::memory_order_acquire) != 0)
        return std::nullopt;

    const int pitch = parameters.pit[index];
    const bool built = soundIsBuiltFor (index, pitch);
    std::atomic_thread_fence (std::memory_order_acquire);

    if (soundChangesUnderWay[index].load (std::memory_order_acquire) != 0
        || soundChangesMade[index].load (std::memory_order_relaxed) != changesMade
        || built)
        return std::nullopt;

    return pitch;
}

void MultiOutSynth::installHandedOverSounds() noexcept
{
    for (auto& synth : synths)
        synth.installHandedOverSound (retiredSounds);
}

void MultiOutSynth::updateReader1() { updateReader (1); }
void MultiOutSynth::updateReader2() { updateReader (2); }
void MultiOutSynth::updateReader3() { updateReader (3); }
void MultiOutSynth::updateReader4() { updateReader (4); }
void MultiOutSynth::updateReader5() { updateReader (5); }
void MultiOutSynth::updateReader6() { updateReader (6); }
void MultiOutSynth::updateReader7() { updateReader (7); }
void MultiOutSynth::updateReader8() { updateReader (8); }
void MultiOutSynth::updateReader9() { updateReader (9); }
void MultiOutSynth::updateReader10() { updateReader (10); }
void MultiOutSynth::updateReader11() { updateReader (11); }
void MultiOutSynth::updateReader12() { updateReader (12); }
void MultiOutSynth::updateReader13() { updateReader (13); }
void MultiOutSynth::updateReader14() { updateReader (14); }
void MultiOutSynth::updateReader15() { updateReader (15); }
void MultiOutSynth::updateReader16() { updateReader (16); }
void MultiOutSynth::updateReader17() { updateReader (17); }
void MultiOutSynth::updateReader18() { updateReader (18); }
void MultiOutSynth::updateReader19() { updateReader (19); }
void MultiOutSynth::updateReader20() { updateReader (20); }
