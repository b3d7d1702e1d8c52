#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

namespace support
{
/** Sets a parameter the way a host, the wrapper or a bound control does:
    through the tree, so that its listeners hear of it.
*/
inline void setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
{
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter " << id;
        return;
    }

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace support
