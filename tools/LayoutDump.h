#pragma once

#include <JuceHeader.h>

namespace painting
{
// The editor's layout (EditorLayout.h) and the engine's debug lines as JSON,
// for the end-to-end run, which must press and look where the app draws.
// Each pad also carries a point to press: inside its drawn shape and outside
// every pad in front of it, as near its centre as that allows.
juce::String layoutAsJson();
} // namespace painting
