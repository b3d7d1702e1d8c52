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

/** Swaps a synthesiser's one sound in a single step under its lock. The old
    sound is released after the lock, so that freeing its sample never holds
    up a render waiting for the lock.
*/
void replaceSound (TrackSynthesiser& synth, const juce::SynthesiserSound::Ptr& newSound)
{
    juce::SynthesiserSound::Ptr oldSound;

    {
        const juce::ScopedLock lock (synth.getLock());

        if (synth.getNumSounds() > 0)
        {
            oldSound = synth.getSound (0);
            synth.removeSound (0);
        }

        synth.addSound (newSound);
    }
}
} // namespace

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

    formatManager.registerBasicFormats();

    addAndMakeVisible (keyboardComponent);
    keyboardComponent.setAvailableRange (keyboardLowestNote, keyboardHighestNote);
    keyboardComponent.setKeyPressBaseOctave (keyboardBaseOctave);
    keyboardComponent.setSize (keyboardWidth, keyboardHeight);

    parameters.createAllParameters();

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

    const auto index = track - 1;
    const int note = userNotes[index];
    activeNotes[index] = note;

    const auto* sample = sampleData[index].load (std::memory_order_acquire);

    if (sample == nullptr)
        return;

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (
        std::make_unique<juce::MemoryInputStream> (sample->data, (size_t) sample->size, true)));

    if (reader == nullptr)
        return;

    // A trigger note outside MIDI's range (from a hand-edited kit or state)
    // answers no note at all, rather than sizing the note set to it.
    juce::BigInteger notes;

    if (juce::isPositiveAndBelow (note, 128))
        notes.setBit (note);

    const juce::SynthesiserSound::Ptr sound (new juce::SamplerSound ("Voice",
                                                                     *reader,
                                                                     notes,
                                                                     note - parameters.pit[index],
                                                                     soundAttackSeconds,
                                                                     soundReleaseSeconds,
                                                                     soundMaxLengthSeconds));
    replaceSound (synths[index], sound);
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
        mapNotesToTracks (midiMessages);

        // A block longer than the scratch buffer is rendered in scratch-sized
        // ranges; JUCE's player never sends one, but nothing may write past it.
        const auto rangeLength = trackBuffer.getNumSamples();

        for (int start = 0; rangeLength > 0 && start < numSamples; start += rangeLength)
        {
            const auto length = juce::jmin (rangeLength, numSamples - start);
            const auto& events = eventsForRange (start, length, numSamples);

            for (int index = 0; index < numTracks; ++index)
                renderTrack (index, events, buffer, start, length);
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
    const int pitch = parameters.pit[index];

    if (pitch != appliedPitch[index])
    {
        updateReader (index + 1);
        appliedPitch[index] = pitch;
    }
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
                                 juce::AudioBuffer<float>& output,
                                 int outputStart,
                                 int numSamples)
{
    synths[index].renderNextBlock (trackBuffer, events, 0, numSamples);

    if (parameters.eff[index])
        applyEffects (index, numSamples);

    // A track with no voice and no effect stage leaves the scratch buffer
    // marked clear, and then costs nothing more.
    if (! trackBuffer.hasBeenCleared())
    {
        const float pan = parameters.pann[index];
        trackBuffer.applyGain (1, 0, numSamples, pan);
        trackBuffer.applyGain (0, 0, numSamples, 1.0f - pan);

        for (int channel = 0; channel < juce::jmin (2, output.getNumChannels()); ++channel)
            output.addFrom (channel, outputStart, trackBuffer, channel, 0, numSamples);
    }

    trackBuffer.clear();
}

void MultiOutSynth::applyEffects (int index, int numSamples)
{
    if (parameters.isHi[index])
    {
        const auto coefficients = juce::IIRCoefficients::makeHighPass (effectDesignRate, parameters.high[index], filterQ);

        for (int channel = 0; channel < 2; ++channel)
        {
            highPassFilters[channel][index].setCoefficients (coefficients);
            highPassFilters[channel][index].processSamples (trackBuffer.getWritePointer (channel), numSamples);
        }
    }

    if (parameters.isNo[index])
    {
        const auto coefficients = juce::IIRCoefficients::makeLowPass (effectDesignRate, parameters.notch[index], filterQ);

        for (int channel = 0; channel < 2; ++channel)
        {
            lowPassFilters[channel][index].setCoefficients (coefficients);
            lowPassFilters[channel][index].processSamples (trackBuffer.getWritePointer (channel), numSamples);
        }
    }

    if (parameters.isRev[index])
    {
        reverbParameters.wetLevel = parameters.rev[index];
        reverbs[index].setParameters (reverbParameters);
        reverbs[index].processStereo (trackBuffer.getWritePointer (0), trackBuffer.getWritePointer (1), numSamples);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MultiOutSynth();
}
