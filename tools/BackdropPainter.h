#pragma once

#include <JuceHeader.h>

namespace painting
{
constexpr int pictureWidth = 850;
constexpr int pictureHeight = 659; // the window shows the top 638 rows

// The main window's background: a dark stage with the default kit's twenty
// instruments, each under the pad that plays it, framed by calm panels for
// the track strip (top) and the kit buttons (right).
juce::Image paintBackdrop();

// The backdrop with the pads, their labels and the captions drawn over it,
// roughly as the editor shows them: for checking placement and legibility.
juce::Image paintLayoutCheck (const juce::Image& backdrop);
} // namespace painting
