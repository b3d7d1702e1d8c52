#pragma once

#include <JuceHeader.h>

#include "engine/RetiredSounds.h"

#include <atomic>
#include <bitset>
#include <vector>

//==============================================================================
/** A track's sampler. Its one sound is built off the audio thread and handed
    over; the audio thread installs it between blocks, without locking,
    allocating or freeing, and retires the sound it replaces.
*/
class TrackSynthesiser : public juce::Synthesiser
{
public:
    TrackSynthesiser();
    ~TrackSynthesiser() override;

    /** Any thread but the audio thread: the sound to install before the next
        block. A sound handed over earlier and not yet installed is dropped.
    */
    void handOver (juce::SynthesiserSound::Ptr sound);

    /** Audio thread, between renders: installs the sound handed over, if any.
        Waits for a later block while the retired sounds have no room.
    */
    void installHandedOverSound (RetiredSounds& retired) noexcept;

    /** Audio thread, between renders: installs a sound built right there. */
    void installNow (juce::SynthesiserSound* sound, RetiredSounds& retired) noexcept;

    /** The sound the track plays from its next block on: the one handed over
        and not yet installed, or else the installed one. Message thread; the
        sound is only guaranteed alive while nothing releases retired sounds.
        Hides JUCE's own getSound, which would read the array that the audio
        thread changes.
    */
    juce::SynthesiserSound::Ptr getSound (int index) const noexcept;

    /** Audio thread: renders from the events of a block that can change what
        this track plays, and nothing at all when no event concerns it and no
        voice sounds. The output is the same as rendering every event; events
        go through 'scratch' when some must be left out.
        splitEvents lists, in order, the indices of the events at which JUCE
        divides the render of the whole list (see findSplitEvents).
    */
    void renderAnsweredEvents (juce::AudioBuffer<float>& output,
                               const juce::MidiBuffer& events,
                               const std::vector<int>& splitEvents,
                               int numSplitEvents,
                               juce::MidiBuffer& scratch,
                               int numSamples);

    /** The indices of the events at which Synthesiser::renderNextBlock, with
        JUCE's default subdivision, divides a render of numSamples from these
        events. An event there must stay in any list given to a track, because
        it moves the point at which later events take effect; any other event
        a track does not answer can be left out. Returns how many were stored
        (at most splitEvents.size(), which maxSplitEvents gives).
    */
    static int findSplitEvents (const juce::MidiBuffer& events, int numSamples, std::vector<int>& splitEvents) noexcept;

    /** The most events findSplitEvents can find in a render of numSamples. */
    static int maxSplitEvents (int numSamples) noexcept;

    /** True for a note-on that starts a voice: one with a velocity above 0
        (a note-on at velocity 0 is a note-off).
    */
    static bool isSoundingNoteOn (const juce::MidiMessageMetadata& event) noexcept;

protected:
    /** JUCE's choice of voice to take over, made without touching the heap:
        JUCE 7's own version frees and regrows its list of candidates on every
        steal, on the audio thread.
    */
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound* soundToPlay,
                                              int midiChannel,
                                              int midiNoteNumber) const override;

private:
    bool answers (const juce::MidiMessageMetadata& event, const std::bitset<128>& notesInPlay) const noexcept;

    std::atomic<juce::SynthesiserSound*> handedOver { nullptr }; // holds one reference
    std::atomic<juce::SynthesiserSound*> installed { nullptr };  // the array's element 0, for other threads to read
    std::bitset<128> answeredNotes;                              // audio thread: the notes the installed sound answers
};
