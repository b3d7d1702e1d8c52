#include "app/SettingsFileClaim.h"

#if JUCE_LINUX
    #include <cstdlib>
#endif

namespace
{
/** The file itself rather than a way to it: a home reached through a
    symbolic link, or a settings file that is a link, is still the same one.
    What does not exist yet is taken as written below what does.
*/
juce::File realFile (const juce::File& file)
{
#if JUCE_LINUX
    auto existing = file;
    juce::String rest;

    while (! existing.exists() && existing.getParentDirectory() != existing)
    {
        rest = "/" + existing.getFileName() + rest;
        existing = existing.getParentDirectory();
    }

    if (auto* resolved = ::realpath (existing.getFullPathName().toRawUTF8(), nullptr))
    {
        const auto path = juce::String::fromUTF8 (resolved) + rest;
        std::free (resolved);
        return juce::File (path);
    }
#endif
    return file;
}
} // namespace

juce::File SettingsFileClaim::lockFileFor (const juce::File& settingsFile)
{
    const auto real = realFile (settingsFile);
    return real.getSiblingFile (real.getFileName() + ".lock");
}

juce::File SettingsFileClaim::requestSocketFor (const juce::File& settingsFile)
{
    const auto real = realFile (settingsFile);
    return real.getSiblingFile (real.getFileName() + ".socket");
}

#if ! JUCE_LINUX && ! JUCE_WINDOWS
//==============================================================================
// Elsewhere nothing is claimed: better to run than to refuse.
struct SettingsFileClaim::Platform
{
};

SettingsFileClaim::SettingsFileClaim (const juce::String&, const juce::File&)
    : platform (std::make_unique<Platform>())
{
}

SettingsFileClaim::~SettingsFileClaim() = default;

SettingsFileClaim::Outcome SettingsFileClaim::getOutcome() const noexcept { return Outcome::cannotTell; }

juce::String SettingsFileClaim::whyNotClaimed() const { return {}; }

void SettingsFileClaim::answerRequests (std::function<void()>) {}

bool SettingsFileClaim::askHolderToComeForward (Deadline) { return false; }
#endif
