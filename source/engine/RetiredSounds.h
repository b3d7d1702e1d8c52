#pragma once

#include <JuceHeader.h>

#include <array>

//==============================================================================
/** Sounds the audio thread has taken out of play, on their way back to the
    message thread, which frees them once no voice plays them any more: the
    audio thread never frees a sound. The audio thread is the only one that
    adds; the message thread takes them and releases them.
*/
class RetiredSounds
{
public:
    RetiredSounds() = default;
    ~RetiredSounds();

    /** Audio thread: true when there is no room for one more. */
    bool isFull() const noexcept;

    /** Audio thread: takes over one reference to the sound the caller holds.
        Call only when not full.
    */
    void add (juce::SynthesiserSound* soundWithReference) noexcept;

    /** Message thread: frees every retired sound that no voice still plays;
        the others wait for a later call.
    */
    void releaseUnplayed();

private:
    static constexpr int capacity = 64;
    juce::AbstractFifo fifo { capacity };
    std::array<juce::SynthesiserSound*, capacity> slots {};
    juce::ReferenceCountedArray<juce::SynthesiserSound> stillPlayed; // message thread only

    JUCE_DECLARE_NON_COPYABLE (RetiredSounds)
};
