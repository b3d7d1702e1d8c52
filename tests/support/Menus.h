#pragma once

#include "engine/Main.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace juce
{
// Lets failures print menu contents as text.
inline void PrintTo (const StringArray& items, std::ostream* os)
{
    *os << "{ \"" << items.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

namespace support
{
/** What a menu item shows and gives, read the way JUCE shows it. */
struct MenuItem
{
    int id;
    juce::String text;
    const juce::PopupMenu* subMenu;
    bool isEnabled, isTicked;
    juce::Colour colour;
};

/** The items of a menu in the order shown; with 'withSubMenus', the items of
    every submenu follow the item that opens it.
*/
inline std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu, bool withSubMenus = false)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu, withSubMenus); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.subMenu.get(), item.isEnabled, item.isTicked, item.colour });
    }

    return items;
}

inline juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;

    for (const auto& item : itemsOf (menu))
        texts.add (item.text);

    return texts;
}

/** The id of the first item (submenus included) that shows this text, or 0. */
inline int idOfItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (const auto& item : itemsOf (menu, true))
        if (item.subMenu == nullptr && item.text == text)
            return item.id;

    return 0;
}

//==============================================================================
/** Answers every menu a processor (or its editor) shows, as a user would
    without a window, and remembers what was shown. Answers are taken from
    'queued' first, then 'standing'; with neither, an unexpected menu fails
    the test and is dismissed.
*/
class MenuAnswers
{
public:
    explicit MenuAnswers (std::optional<int> standingAnswer = 0)
        : standing (standingAnswer)
    {
    }

    explicit MenuAnswers (MultiOutSynth& synth, std::optional<int> standingAnswer = 0)
        : MenuAnswers (standingAnswer)
    {
        answerFor (synth);
    }

    /** Answers the menus of another processor from now on (a restarted app). */
    void answerFor (MultiOutSynth& synth)
    {
        synth.showMenu = [this] (juce::PopupMenu& menu)
        { return answer (menu); };
    }

    const juce::PopupMenu* lastMenu() const { return shown.empty() ? nullptr : shown.back(); }
    juce::StringArray lastTexts() const { return shownTexts.empty() ? juce::StringArray() : shownTexts.back(); }
    int numShown() const { return (int) shown.size(); }

    std::deque<int> queued;
    std::optional<int> standing;
    std::vector<const juce::PopupMenu*> shown;
    std::vector<juce::StringArray> shownTexts;

private:
    int answer (juce::PopupMenu& menu)
    {
        shown.push_back (&menu);
        shownTexts.push_back (textsOf (menu));

        if (! queued.empty())
        {
            const auto id = queued.front();
            queued.pop_front();
            return id;
        }

        if (standing.has_value())
            return *standing;

        ADD_FAILURE() << "a menu was shown that the test did not expect";
        return 0;
    }

    JUCE_DECLARE_NON_COPYABLE (MenuAnswers)
};
} // namespace support
