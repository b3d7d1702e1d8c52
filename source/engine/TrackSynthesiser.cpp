#include "engine/TrackSynthesiser.h"

#include <algorithm>

namespace
{
bool isNoteOnOrOff (const juce::MidiMessageMetadata& event) noexcept
{
    const auto status = event.numBytes >= 3 ? event.data[0] & 0xf0 : 0;
    return status == 0x80 || status == 0x90;
}

// JUCE's default subdivision of a synthesiser's render, which the tracks keep:
// an event closer than this to the start of the current stretch takes effect
// at that start (the first event of a render only when it lies on it).
constexpr int subBlockSize = 32;
} // namespace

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

bool TrackSynthesiser::isSoundingNoteOn (const juce::MidiMessageMetadata& event) noexcept
{
    return event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0;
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
