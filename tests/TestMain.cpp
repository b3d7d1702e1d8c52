#include <JuceHeader.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "support/TemporaryHome.h"

namespace
{
// JUCE's message manager, fonts and timers need the GUI framework set up once
// for the whole run; processors and editors are then built in-process.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juceInit.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
};
} // namespace

int main (int argc, char** argv)
{
    // Every line goes out as it is written, the run's first before any test
    // starts: a test that crashes leaves what it got to, and a program that
    // wrote nothing never ran (see cmake/wine-run.sh).
    std::setvbuf (stdout, nullptr, _IONBF, 0);

    // Every processor and wrapper writes its settings under the per-user
    // application data: each test process gets a home of its own that stands
    // in for it, so that tests run in parallel never share a file, and
    // nothing lands in the settings of whoever runs them, on any system.
    const TemporaryHome processHome;

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
