// The audio thread's work: each block's MIDI mapped to the tracks, every
// track rendered, its effects run, panned into the output, the master volume.
#include "engine/Main.h"

namespace
{
// The filters are designed for this rate whatever the device runs at, so a
// cutoff shifts with the device's rate (1000 Hz acts at about 1088 Hz at 48 kHz).
constexpr double effectDesignRate = 44100.0;
constexpr double filterQ = 1.0;

// JUCE's reverb glides its gains to new values over 0.01 s at the 44100 Hz it
// keeps, one step per sample it processes.
constexpr int reverbSmoothingSamples = 441;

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
} // namespace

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
        if (TrackSynthesiser::isSoundingNoteOn (event))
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
