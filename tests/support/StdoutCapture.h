#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace support
{
/** What an action writes to the standard output, which is kept out of the log. */
template <typename Action>
juce::String captureStdout (Action&& action)
{
    ::testing::internal::CaptureStdout();
    action();
    std::fflush (stdout);
    return ::testing::internal::GetCapturedStdout();
}
} // namespace support
