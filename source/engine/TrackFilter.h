#pragma once

#include <JuceHeader.h>

//==============================================================================
/** A filter stage that can tell when it has no history left: then silence in
    gives silence out, and skipping it changes nothing.
*/
class TrackFilter : public juce::IIRFilter
{
public:
    bool isAtRest() const noexcept { return v1 == 0.0f && v2 == 0.0f; }
};
