#pragma once

#include "Main.h"

#include <cstdlib>
#include <optional>
#include <string>

/** Points HOME at a fresh temporary folder (and clears XDG_CONFIG_HOME) for as
    long as it lives, so that the engine settings file of every processor built
    meanwhile is a real file under that folder, never in the user's own home.
    JUCE resolves the per-user application-data folder on Linux from HOME
    (~/.config), reading ~/.config/user-dirs.dirs, which a fresh home lacks.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : home (makeUniqueFolder())
    {
        setVariable ("HOME", home.getFullPathName());
        setVariable ("XDG_CONFIG_HOME", std::nullopt);
    }

    ~TemporaryHome()
    {
        setVariable ("HOME", savedHome);
        setVariable ("XDG_CONFIG_HOME", savedConfigHome);
        home.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return home; }

    static void setVariable (const char* name, const std::optional<juce::String>& value)
    {
        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    /** A new folder no other process can be handed: CTest runs the tests in
        parallel processes, and a name merely not taken yet could be taken by
        two of them at once.
    */
    static juce::File makeUniqueFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("orvandel-home-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (::mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (juce::String (pattern));
    }

    static std::optional<juce::String> readVariable (const char* name)
    {
        if (auto* value = std::getenv (name))
            return juce::String::fromUTF8 (value);

        return std::nullopt;
    }

    std::optional<juce::String> savedHome = readVariable ("HOME");
    std::optional<juce::String> savedConfigHome = readVariable ("XDG_CONFIG_HOME");
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

/** Answers every menu the processor shows with one fixed id, and counts the
    menus shown, as a user would without a window.
*/
struct MenuAnswer
{
    explicit MenuAnswer (MultiOutSynth& synth, int id)
    {
        synth.showMenu = [this, id] (juce::PopupMenu& menu)
        {
            lastMenu = &menu;
            ++numShown;
            return id;
        };
    }

    const juce::PopupMenu* lastMenu = nullptr;
    int numShown = 0;

    JUCE_DECLARE_NON_COPYABLE (MenuAnswer)
};
