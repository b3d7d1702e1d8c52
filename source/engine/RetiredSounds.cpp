#include "engine/RetiredSounds.h"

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
