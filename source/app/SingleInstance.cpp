#include "app/SingleInstance.h"

SingleInstance::SingleInstance (const juce::String& appName, const juce::Array<juce::File>& settingsFiles)
{
    juce::Array<juce::File> locks;

    for (const auto& file : settingsFiles)
    {
        // The same file twice would be refused to its own claim.
        if (! locks.addIfNotAlreadyThere (SettingsFileClaim::lockFileFor (file)))
            continue;

        auto claim = std::make_unique<SettingsFileClaim> (appName, file);

        if (claim->getOutcome() == SettingsFileClaim::Outcome::heldElsewhere)
        {
            // What this start claimed so far goes again, before it could be
            // asked for anything.
            claims.clear();
            heldElsewhere = std::move (claim);
            return;
        }

        claims.push_back (std::move (claim));
    }

    for (auto& claim : claims)
        claim->answerRequests ([this]
                               {
                                   if (onAnotherStart != nullptr)
                                       onAnotherStart(); });
}

SingleInstance::~SingleInstance()
{
    // Before onAnotherStart goes: a request may be answered until then.
    claims.clear();
}

bool SingleInstance::isFirst() const noexcept { return heldElsewhere == nullptr; }

bool SingleInstance::askFirstToComeForward (int timeoutMs)
{
    if (heldElsewhere == nullptr)
        return false;

    return heldElsewhere->askHolderToComeForward (std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs));
}

juce::String SingleInstance::whyNotClaimed() const
{
    juce::StringArray reasons;

    for (const auto& claim : claims)
        reasons.addIfNotAlreadyThere (claim->whyNotClaimed());

    reasons.removeEmptyStrings();
    return reasons.joinIntoString ("; ");
}
