#include "Main.h"

#include "Images.h"
#include "PluginEditor.h"

#include <iostream>

namespace
{
//==============================================================================
constexpr int voicesPerTrack = 3;
constexpr int maxOutputBuses = 16;

constexpr int keyboardLowestNote = 24;
constexpr int keyboardHighestNote = 83;
constexpr int keyboardBaseOctave = 3;
constexpr int keyboardWidth = 850;
constexpr int keyboardHeight = 70;

constexpr double soundAttackSeconds = 0.01;
constexpr double soundReleaseSeconds = 0.1;
constexpr double soundMaxLengthSeconds = 10.0;

// The filters are designed for this rate whatever the device runs at, so a
// cutoff shifts with the device's rate (1000 Hz acts at about 1088 Hz at 48 kHz).
constexpr double effectDesignRate = 44100.0;
constexpr double filterQ = 1.0;

// Room for far more events than one block carries in practice; the audio
// thread only grows these buffers beyond that.
constexpr size_t midiReserveBytes = 32768;

const char* const constructionDebugLine = "abre pela primeira vezzzzzzzzzzzz linha 373";
const char* const defaultKitName = "Samba Lento";

//==============================================================================
struct KeyedSample
{
    const char* key;
    EmbeddedSample sample;
};

#if ORVANDEL_TESSIVOX
constexpr int numEmbeddedSamples = 12;
#else
constexpr int numEmbeddedSamples = 13;
#endif

/** The instrument keys in the order they are compared. Tracks point into this
    table, so an entry's bytes and size always travel together.
*/
const std::array<KeyedSample, numEmbeddedSamples>& sampleMap()
{
    static const std::array<KeyedSample, numEmbeddedSamples> map { {
        { "Surdo", { Images::surdo1_wav, Images::surdo1_wavSize } },
        { "Bdrum", { Images::bdrum_wav, Images::bdrum_wavSize } },
        { "Tamb", { Images::tamborim_wav, Images::tamborim_wavSize } },
        { "Pand1", { Images::pandeiro1_wav, Images::pandeiro1_wavSize } },
        { "Pand2", { Images::pandeiro2_wav, Images::pandeiro2_wavSize } },
        { "Shaker", { Images::shaker_wav, Images::shaker_wavSize } },
        { "Cuica1", { Images::cuica1_wav, Images::cuica1_wavSize } },
        { "Cuica2", { Images::cuica2_wav, Images::cuica2_wavSize } },
        { "Crash", { Images::crash_wav, Images::crash_wavSize } },
        { "HiHat", { Images::hh_wav, Images::hh_wavSize } },
        { "Agogo1", { Images::agogo1_wav, Images::agogo1_wavSize } },
        { "Agogo2", { Images::agogo2_wav, Images::agogo2_wavSize } },
#if ! ORVANDEL_TESSIVOX
        { "Cajon1", { Images::cajon1b_wav, Images::cajon1b_wavSize } },
#endif
    } };

    return map;
}

const char* const defaultKitKeys[MultiOutSynth::numTracks] = {
    "Surdo", "Bdrum", "Tamb", "Pand1", "Pand2", "Shaker", "Cuica1", "Cuica2", "Surdo", "Bdrum",
    "Agogo1", "HiHat", "Crash", "Shaker", "Cuica1", "Cuica2",
#if ORVANDEL_TESSIVOX
    "Pand2",
#else
    "Cajon1",
#endif
    "Agogo2", "Cuica1", "Cuica2"
};

//==============================================================================
template <size_t... index>
std::array<juce::ShapeButton, MultiOutSynth::numTracks> makePads (std::index_sequence<index...>)
{
    return { { juce::ShapeButton ("drum" + juce::String ((int) index + 1),
                                  juce::Colours::transparentBlack,
                                  juce::Colours::blue,
                                  juce::Colours::grey)... } };
}

bool isSoundingNoteOn (const juce::MidiMessageMetadata& event) noexcept
{
    return event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0;
}

/** A velocity scaled by a track volume, truncated. Volumes move in steps of
    0.01 that a float cannot hold exactly (the parameter's 0.8 is 0.79999995),
    so a product meant to be whole, like 100 x 0.8, must not fall just short of it.
*/
int scaledVelocity (int velocity, float volume) noexcept
{
    return (int) ((float) velocity * volume + 1.0e-3f);
}

juce::uint8 velocityByte (int velocity) noexcept
{
    return (juce::uint8) juce::jmin (127, velocity & 0xff);
}

bool isNoteOnOrOff (const juce::MidiMessageMetadata& event) noexcept
{
    const auto status = event.numBytes >= 3 ? event.data[0] & 0xf0 : 0;
    return status == 0x80 || status == 0x90;
}

// JUCE's default subdivision of a synthesiser's render, which the tracks keep:
// an event closer than this to the start of the current stretch takes effect
// at that start (the first event of a render only when it lies on it).
constexpr int subBlockSize = 32;

// JUCE's reverb glides its gains to new values over 0.01 s at the 44100 Hz it
// keeps, one step per sample it processes.
constexpr int reverbSmoothingSamples = 441;
} // namespace

//==============================================================================
RetiredSounds::~RetiredSounds()
{
    // No audio runs any more: what the queue still holds is released here, and
    // a sound a voice still holds goes with that voice.
    fifo.read (fifo.getNumReady()).forEach ([this] (int slot)
                                            { slots[(size_t) slot]->decReferenceCount(); });
}

bool RetiredSounds::isFull() const noexcept { return fifo.getFreeSpace() == 0; }

void RetiredSounds::add (juce::SynthesiserSound* soundWithReference) noexcept
{
    jassert (! isFull());

    fifo.write (1).forEach ([this, soundWithReference] (int slot)
                            { slots[(size_t) slot] = soundWithReference; });
}

void RetiredSounds::releaseUnplayed()
{
    fifo.read (fifo.getNumReady()).forEach ([this] (int slot)
                                            {
                                                // Held by this array, the queue's reference can go.
                                                auto* sound = slots[(size_t) slot];
                                                stillPlayed.add (sound);
                                                sound->decReferenceCount(); });

    // A sound out of its synthesiser is never taken up again: once this array
    // holds its last reference, no voice plays it, and it can go.
    for (int i = stillPlayed.size(); --i >= 0;)
        if (stillPlayed.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            stillPlayed.remove (i);
}

//==============================================================================
TrackSynthesiser::TrackSynthesiser()
{
    // Room for the one sound, so that installing the first never allocates.
    sounds.ensureStorageAllocated (1);
}

TrackSynthesiser::~TrackSynthesiser()
{
    if (auto* sound = handedOver.exchange (nullptr))
        sound->decReferenceCount();
}

void TrackSynthesiser::handOver (juce::SynthesiserSound::Ptr sound)
{
    auto* incoming = sound.get();

    if (incoming == nullptr)
        return;

    incoming->incReferenceCount();

    // A sound handed over earlier and never installed goes here, off the audio thread.
    if (auto* superseded = handedOver.exchange (incoming, std::memory_order_acq_rel))
        superseded->decReferenceCount();
}

void TrackSynthesiser::installHandedOverSound (RetiredSounds& retired) noexcept
{
    if (handedOver.load (std::memory_order_relaxed) == nullptr || retired.isFull())
        return;

    if (auto* incoming = handedOver.exchange (nullptr, std::memory_order_acq_rel))
    {
        installNow (incoming, retired);
        incoming->decReferenceCount(); // the hand-over's reference; the array holds it now
    }
}

void TrackSynthesiser::installNow (juce::SynthesiserSound* sound, RetiredSounds& retired) noexcept
{
    jassert (sound != nullptr && ! retired.isFull());

    auto* outgoing = sounds.isEmpty() ? nullptr : sounds.getObjectPointerUnchecked (0);

    // The retired queue takes its own reference before the array lets go of
    // its one, so that no count reaches zero here.
    if (outgoing != nullptr)
        outgoing->incReferenceCount();

    if (sounds.isEmpty())
        sounds.add (sound);
    else
        sounds.set (0, sound);

    installed.store (sound, std::memory_order_release);

    answeredNotes.reset();

    for (int note = 0; note < 128; ++note)
        answeredNotes[(size_t) note] = sound->appliesToNote (note);

    if (outgoing != nullptr)
        retired.add (outgoing);
}

juce::SynthesiserSound::Ptr TrackSynthesiser::getSound (int index) const noexcept
{
    if (index != 0)
        return nullptr;

    if (auto* pending = handedOver.load (std::memory_order_acquire))
        return pending;

    return installed.load (std::memory_order_acquire);
}

int TrackSynthesiser::maxSplitEvents (int numSamples) noexcept
{
    // The first split may come one sample in, every later one at least a
    // sub-block after the one before.
    return numSamples <= 1 ? 0 : 2 + (numSamples - 1) / subBlockSize;
}

int TrackSynthesiser::findSplitEvents (const juce::MidiBuffer& events, int numSamples, std::vector<int>& splitEvents) noexcept
{
    // The same walk as juce::Synthesiser::processNextBlock makes, on positions only.
    int start = 0, remaining = numSamples, index = 0, numFound = 0;
    bool firstSplit = true;

    for (auto it = events.cbegin(); it != events.cend() && remaining > 0; ++it, ++index)
    {
        const auto toEvent = (*it).samplePosition - start;

        if (toEvent >= remaining)
            break;

        if (toEvent < (firstSplit ? 1 : subBlockSize))
            continue;

        if (numFound == (int) splitEvents.size())
            return -1;

        splitEvents[(size_t) numFound++] = index;
        firstSplit = false;
        start += toEvent;
        remaining -= toEvent;
    }

    return numFound;
}

bool TrackSynthesiser::answers (const juce::MidiMessageMetadata& event, const std::bitset<128>& notesInPlay) const noexcept
{
    // A note-on starts a voice only for a note the sound answers; a note-off
    // (or a note-on at velocity 0) only touches a voice playing that note.
    // Every other event reaches every synthesiser.
    if (! isNoteOnOrOff (event))
        return true;

    const auto note = (size_t) (event.data[1] & 0x7f);
    return isSoundingNoteOn (event) ? answeredNotes[note] : notesInPlay[note];
}

void TrackSynthesiser::renderAnsweredEvents (juce::AudioBuffer<float>& output,
                                             const juce::MidiBuffer& events,
                                             const std::vector<int>& splitEvents,
                                             int numSplitEvents,
                                             juce::MidiBuffer& scratch,
                                             int numSamples)
{
    auto notesInPlay = answeredNotes;
    bool anyVoiceSounds = false;

    for (auto* voice : voices)
    {
        const auto note = voice->getCurrentlyPlayingNote();

        if (juce::isPositiveAndBelow (note, 128))
        {
            notesInPlay[(size_t) note] = true;
            anyVoiceSounds = true;
        }
    }

    bool anyAnswered = false, anyLeftOut = false;

    for (const auto event : events)
    {
        if (answers (event, notesInPlay))
            anyAnswered = true;
        else
            anyLeftOut = true;
    }

    // A voice renders the same in one stretch or in many, so with no event to
    // answer the splits do not matter; with no voice either, nothing sounds.
    if (! anyAnswered)
    {
        if (anyVoiceSounds)
            renderNextBlock (output, juce::MidiBuffer(), 0, numSamples);

        return;
    }

    // Without the split events known, every event stays where it is.
    if (! anyLeftOut || numSplitEvents < 0)
    {
        renderNextBlock (output, events, 0, numSamples);
        return;
    }

    scratch.clear();
    int index = 0, nextSplit = 0;

    for (const auto event : events)
    {
        const bool isSplit = nextSplit < numSplitEvents && splitEvents[(size_t) nextSplit] == index;

        if (isSplit)
            ++nextSplit;

        if (isSplit || answers (event, notesInPlay))
            scratch.addEvent (event.data, event.numBytes, event.samplePosition);

        ++index;
    }

    renderNextBlock (output, scratch, 0, numSamples);
}

//==============================================================================
juce::SynthesiserVoice* TrackSynthesiser::findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                                            int midiChannel,
                                                            int midiNoteNumber) const
{
    constexpr int maxCandidates = 16;

    if (voices.size() > maxCandidates)
        return juce::Synthesiser::findVoiceToSteal (soundToPlay, midiChannel, midiNoteNumber);

    // The same heuristics as JUCE's: reuse the oldest voice first, and protect
    // the lowest and highest held notes unless they have been released.
    std::array<juce::SynthesiserVoice*, maxCandidates> candidates {};
    int numCandidates = 0;
    juce::SynthesiserVoice* low = nullptr;
    juce::SynthesiserVoice* top = nullptr;

    for (auto* voice : voices)
    {
        if (! voice->canPlaySound (soundToPlay))
            continue;

        candidates[(size_t) numCandidates++] = voice;

        if (! voice->isPlayingButReleased())
        {
            const auto note = voice->getCurrentlyPlayingNote();

            if (low == nullptr || note < low->getCurrentlyPlayingNote())
                low = voice;

            if (top == nullptr || note > top->getCurrentlyPlayingNote())
                top = voice;
        }
    }

    const auto begin = candidates.begin();
    const auto end = begin + numCandidates;
    std::sort (begin, end, [] (const juce::SynthesiserVoice* a, const juce::SynthesiserVoice* b)
               { return a->wasStartedBefore (*b); });

    if (top == low)
        top = nullptr;

    const auto unprotected = [&] (const juce::SynthesiserVoice* voice)
    { return voice != low && voice != top; };

    for (auto it = begin; it != end; ++it)
        if ((*it)->getCurrentlyPlayingNote() == midiNoteNumber)
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it) && (*it)->isPlayingButReleased())
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it) && ! (*it)->isKeyDown())
            return *it;

    for (auto it = begin; it != end; ++it)
        if (unprotected (*it))
            return *it;

    return top != nullptr ? top : low;
}

//==============================================================================
MultiOutSynth::MultiOutSynth()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output #1", juce::AudioChannelSet::stereo(), true))
    , padButtons (makePads (std::make_index_sequence<numTracks>()))
    , valueTreeState (*this, &undoManager)
    , parameters (valueTreeState)
    , keyboardComponent (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    fillNoteTables();

    mappedMidi.ensureSize (midiReserveBytes);
    rangeMidi.ensureSize (midiReserveBytes);
    trackMidi.ensureSize (midiReserveBytes);

    formatManager.registerBasicFormats();

    addAndMakeVisible (keyboardComponent);
    keyboardComponent.setAvailableRange (keyboardLowestNote, keyboardHighestNote);
    keyboardComponent.setKeyPressBaseOctave (keyboardBaseOctave);
    keyboardComponent.setSize (keyboardWidth, keyboardHeight);

    parameters.createAllParameters();

    // Added after the parameters' own listeners, so called before them.
    for (int index = 0; index < numTracks; ++index)
    {
        pitchListeners[index].owner = this;
        pitchListeners[index].index = index;
        valueTreeState.addParameterListener ("pitch" + juce::String (index + 1), &pitchListeners[index]);
    }

    // Only now that the parameters exist does the new tree get one "PARAM"
    // child per parameter; its type is the root tag of the saved state.
    valueTreeState.state = juce::ValueTree (juce::Identifier (JucePlugin_Name));

    keyboardState.addListener (this);

    reverbParameters.roomSize = 0.8f;
    reverbParameters.damping = 1.0f;
    reverbParameters.dryLevel = 0.7f;
    reverbParameters.width = 1.0f;
    reverbParameters.freezeMode = 0.0f;

    buildMenus();
    openSettingsStore();

    if (instrumentKeys[0].isEmpty())
        applyDefaultKit();
    else
        trackPlay();

    // No audio runs yet: the sounds just built go straight in.
    installHandedOverSounds();
    retiredSounds.releaseUnplayed();

    for (auto& synth : synths)
        for (int voice = 0; voice < voicesPerTrack; ++voice)
            synth.addVoice (new juce::SamplerVoice());
}

MultiOutSynth::~MultiOutSynth() = default;

//==============================================================================
const juce::String MultiOutSynth::getName() const { return "Voruv Aru Zidir AvavEr"; }

bool MultiOutSynth::canAddBus (bool isInput) const
{
    return ! isInput && getBusCount (false) < maxOutputBuses;
}

bool MultiOutSynth::canRemoveBus (bool isInput) const
{
    return ! isInput && getBusCount (false) >= 2;
}

double MultiOutSynth::getTailLengthSeconds() const { return 0.0; }
bool MultiOutSynth::acceptsMidi() const { return true; }
bool MultiOutSynth::producesMidi() const { return false; }

juce::AudioProcessorEditor* MultiOutSynth::createEditor() { return new NewProject2AudioProcessorEditor (*this); }
bool MultiOutSynth::hasEditor() const { return true; }

int MultiOutSynth::getNumPrograms() { return 1; }
int MultiOutSynth::getCurrentProgram() { return 0; }
void MultiOutSynth::setCurrentProgram (int) {}
const juce::String MultiOutSynth::getProgramName (int) { return {}; }
void MultiOutSynth::changeProgramName (int, const juce::String&) {}

void MultiOutSynth::releaseResources() {}

void MultiOutSynth::updateTrackProperties (const TrackProperties& trackProperties)
{
#if ORVANDEL_TESSIVOX
    trackNameLabel.setText (trackProperties.name, juce::sendNotification);
#else
    juce::ignoreUnused (trackProperties);
#endif
}

void MultiOutSynth::handleNoteOn (juce::MidiKeyboardState*, int, int, float) {}
void MultiOutSynth::handleNoteOff (juce::MidiKeyboardState*, int, int, float) {}

//==============================================================================
void MultiOutSynth::applyDefaultKit()
{
    std::cout << constructionDebugLine << std::flush;

    for (int index = 0; index < numTracks; ++index)
        instrumentKeys[index] = defaultKitKeys[index];

    kitNameLabel.setText (defaultKitName, juce::sendNotification);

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
    for (const auto& entry : sampleMap())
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
    jassert (track >= 1 && track <= numTracks);

    if (track < 1 || track > numTracks)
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

    if (pitch != appliedPitch[index] || pitch != parameters.pit[index])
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

    if (juce::isPositiveAndBelow (note, 128))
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
    const int applied = appliedPitch[index];
    std::atomic_thread_fence (std::memory_order_acquire);

    if (soundChangesUnderWay[index].load (std::memory_order_acquire) != 0
        || soundChangesMade[index].load (std::memory_order_relaxed) != changesMade
        || pitch == applied)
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

//==============================================================================
void MultiOutSynth::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    for (auto& synth : synths)
        synth.setCurrentPlaybackSampleRate (sampleRate);

    if (trackBuffer.getNumChannels() != 2 || trackBuffer.getNumSamples() != samplesPerBlock)
        trackBuffer.setSize (2, samplesPerBlock);

    splitEvents.resize ((size_t) TrackSynthesiser::maxSplitEvents (samplesPerBlock));
}

void MultiOutSynth::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Filter and reverb tails decay into denormals, which cost far more CPU than they are worth.
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    trackBuffer.clear();
    buffer.clear();

    // An empty block cannot place the notes queued on the keyboard state; they
    // wait for the next block.
    if (numSamples > 0)
    {
        keyboardState.processNextMidiBuffer (midiMessages, 0, numSamples, true);

        // After the merge: a pad hands its track's new sound over before it
        // queues its note, so the note finds the sound here.
        installHandedOverSounds();
        mapNotesToTracks (midiMessages);

        // A block longer than the scratch buffer is rendered in scratch-sized
        // ranges; JUCE's player never sends one, but nothing may write past it.
        const auto rangeLength = trackBuffer.getNumSamples();

        for (int start = 0; rangeLength > 0 && start < numSamples; start += rangeLength)
        {
            const auto length = juce::jmin (rangeLength, numSamples - start);
            const auto& events = eventsForRange (start, length, numSamples);
            const auto numSplitEvents = TrackSynthesiser::findSplitEvents (events, length, splitEvents);

            for (int index = 0; index < numTracks; ++index)
                renderTrack (index, events, numSplitEvents, buffer, start, length);
        }

        buffer.applyGain (parameters.level);
        mappedMidi.clear();
    }

    midiMessages.clear();
}

void MultiOutSynth::mapNotesToTracks (const juce::MidiBuffer& incoming)
{
    // The rewritten events go to our own buffer rather than being swapped into
    // the caller's, so that the storage reserved for them stays with us.
    mappedMidi.clear();

    for (const auto event : incoming)
    {
        if (isSoundingNoteOn (event))
        {
            auto noteOn = event.getMessage();
            mapNoteOn (noteOn);
            mappedMidi.addEvent (noteOn, event.samplePosition);
        }
        else
        {
            mappedMidi.addEvent (event.data, event.numBytes, event.samplePosition);
        }
    }
}

void MultiOutSynth::mapNoteOn (juce::MidiMessage& noteOn)
{
    // Tracks that share a trigger note share this one event: each matching
    // track rewrites it in turn, and all of them play its final velocity.
    const auto note = noteOn.getNoteNumber();
    const auto channel = noteOn.getChannel();
    int runningVelocity = 0;

    for (int index = 0; index < numTracks; ++index)
    {
        if (activeNotes[index] != note)
            continue;

        if (parameters.ismu[index])
        {
            noteOn = juce::MidiMessage::noteOn (channel, note, velocityByte (runningVelocity));
            continue;
        }

        rebuildIfPitchChanged (index);
        runningVelocity = scaledVelocity (noteOn.getVelocity(), parameters.vol[index]);
        noteOn = juce::MidiMessage::noteOn (channel, activeNotes[index], velocityByte (runningVelocity));
    }
}

void MultiOutSynth::rebuildIfPitchChanged (int index)
{
    auto& synth = synths[index];

    // A sound handed over since the block began is already the one to play.
    synth.installHandedOverSound (retiredSounds);

    const auto pitch = pitchChangedWithoutHandOver (index);

    if (! pitch.has_value() || retiredSounds.isFull())
        return;

    // The pitch reached only the value field, with no rebuild off this thread
    // to follow (a change on another thread, or a field written directly), and
    // the note must sound at it: built here, as the last resort, at the cost
    // of an allocation on this thread.
    const int note = userNotes[index];
    activeNotes[index] = note;

    if (const auto sound = buildSound (index, note, *pitch))
        synth.installNow (sound.get(), retiredSounds);

    appliedPitch[index] = *pitch;
}

const juce::MidiBuffer& MultiOutSynth::eventsForRange (int start, int numSamples, int blockLength)
{
    if (start == 0 && numSamples == blockLength)
        return mappedMidi;

    rangeMidi.clear();
    rangeMidi.addEvents (mappedMidi, start, numSamples, -start);
    return rangeMidi;
}

void MultiOutSynth::renderTrack (int index,
                                 const juce::MidiBuffer& events,
                                 int numSplitEvents,
                                 juce::AudioBuffer<float>& output,
                                 int outputStart,
                                 int numSamples)
{
    auto& synth = synths[index];

    if (renderEveryStage)
        synth.renderNextBlock (trackBuffer, events, 0, numSamples);
    else
        synth.renderAnsweredEvents (trackBuffer, events, splitEvents, numSplitEvents, trackMidi, numSamples);

    if (parameters.eff[index])
        applyEffects (index, numSamples);

    // A track with no voice and no effect stage that sounds leaves the scratch
    // buffer marked clear, and then costs nothing more.
    if (! trackBuffer.hasBeenCleared())
        panIntoOutput (index, output, outputStart, numSamples);

    trackBuffer.clear();
}

void MultiOutSynth::applyEffects (int index, int numSamples)
{
    auto& history = effectHistories[index];

    if (parameters.isHi[index])
        runFilterStage (highPassFilters[0][index], highPassFilters[1][index], parameters.high[index], history.highPassCutoff, true, numSamples);

    if (parameters.isNo[index])
        runFilterStage (lowPassFilters[0][index], lowPassFilters[1][index], parameters.notch[index], history.lowPassCutoff, false, numSamples);

    if (parameters.isRev[index])
        runReverbStage (index, numSamples);
}

void MultiOutSynth::runFilterStage (TrackFilter& left, TrackFilter& right, float cutoff, float& designedCutoff, bool highPass, int numSamples)
{
    const bool everyStage = renderEveryStage;

    // Silence into filters with no history gives silence out and leaves them
    // without history: skipping them changes nothing.
    if (! everyStage && trackBuffer.hasBeenCleared() && left.isAtRest() && right.isAtRest())
        return;

    // The same cut-off gives the same coefficients: made again only when it moves.
    if (everyStage || cutoff != designedCutoff)
    {
        const auto coefficients = highPass ? juce::IIRCoefficients::makeHighPass (effectDesignRate, cutoff, filterQ)
                                           : juce::IIRCoefficients::makeLowPass (effectDesignRate, cutoff, filterQ);
        left.setCoefficients (coefficients);
        right.setCoefficients (coefficients);
        designedCutoff = cutoff;
    }

    left.processSamples (trackBuffer.getWritePointer (0), numSamples);
    right.processSamples (trackBuffer.getWritePointer (1), numSamples);
}

void MultiOutSynth::runReverbStage (int index, int numSamples)
{
    auto& history = effectHistories[index];
    auto& reverb = reverbs[index];
    const bool everyStage = renderEveryStage;
    const float wetLevel = parameters.rev[index];

    // Giving the reverb the same parameters again changes nothing; a new wet
    // level starts its gains gliding, and so does the first use (from JUCE's
    // defaults to ours).
    if (everyStage || wetLevel != history.reverbWetLevel)
    {
        if (wetLevel != history.reverbWetLevel)
            history.reverbSamplesSmoothing = reverbSmoothingSamples;

        reverbParameters.wetLevel = wetLevel;
        reverb.setParameters (reverbParameters);
        history.reverbWetLevel = wetLevel;
    }

    const bool silentInput = trackBuffer.hasBeenCleared();

    // Silence into a reverb with no tail and no gain still gliding gives
    // silence out and leaves it as it was: skipping it changes nothing. A
    // gliding gain must move on as it would, so it is run until it settles.
    if (! everyStage && silentInput && history.reverbSamplesSmoothing <= 0 && history.reverbAtRest)
        return;

    reverb.processStereo (trackBuffer.getWritePointer (0), trackBuffer.getWritePointer (1), numSamples);
    history.reverbSamplesSmoothing = juce::jmax (0, history.reverbSamplesSmoothing - numSamples);

    if (! silentInput)
        history.reverbAtRest = false;
}

void MultiOutSynth::panIntoOutput (int index, juce::AudioBuffer<float>& output, int outputStart, int numSamples) noexcept
{
    // Pan and sum in one pass per channel: the same products and sums as
    // scaling the track first and adding it after.
    const float pan = parameters.pann[index];
    const float gains[2] = { 1.0f - pan, pan };

    for (int channel = 0; channel < juce::jmin (2, output.getNumChannels()); ++channel)
        juce::FloatVectorOperations::addWithMultiply (output.getWritePointer (channel, outputStart),
                                                      trackBuffer.getReadPointer (channel),
                                                      gains[channel],
                                                      numSamples);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MultiOutSynth();
}
