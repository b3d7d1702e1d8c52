#pragma once

#include <JuceHeader.h>

#include <vector>

namespace painting
{
constexpr int pictureWidth = 850;
constexpr int pictureHeight = 659; // the window shows the top 638 rows

// The main window's background: a dark stage with the default kit's twenty
// instruments, each under the pad that plays it, framed by calm panels for
// the track strip (top) and the kit buttons (right).
juce::Image paintBackdrop();

// A drum head as the picture draws it, measured on screen from the painter's
// own geometry: a level head of any upright drum shows 0.6 as high as wide.
struct DrawnHead
{
    const char* name;
    int track;
    float width, height;
};

std::vector<DrawnHead> drawnHeads();

// The backdrop with the pads, their labels and the captions drawn over it,
// roughly as the editor shows them: for checking placement and legibility.
juce::Image paintLayoutCheck (const juce::Image& backdrop);
} // namespace painting
