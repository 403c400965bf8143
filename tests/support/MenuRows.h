// A popup menu read back as data with the framework's menu iterator, for tests of menus that
// cannot open without a display.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <ostream>
#include <vector>

struct MenuRow
{
    int id = 0; // 0 for separators and sub-menus
    juce::String text;
    bool ticked = false;
    bool separator = false;
    bool subMenu = false;
    bool enabled = true;

    bool operator==(const MenuRow& other) const
    {
        return id == other.id && text == other.text && ticked == other.ticked && separator == other.separator &&
               subMenu == other.subMenu && enabled == other.enabled;
    }

    friend std::ostream& operator<<(std::ostream& out, const MenuRow& row)
    {
        return out << "{" << row.id << " \"" << row.text << "\"" << (row.ticked ? " ticked" : "")
                   << (row.separator ? " separator" : "") << (row.subMenu ? " sub-menu" : "")
                   << (row.enabled ? "" : " disabled") << "}";
    }
};

// The menu's own rows, without descending into sub-menus.
inline std::vector<MenuRow> menuRows(const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    juce::PopupMenu::MenuItemIterator items(menu, false);
    while (items.next())
    {
        const auto& item = items.getItem();
        rows.push_back({item.subMenu != nullptr ? 0 : item.itemID, item.text, item.isTicked, item.isSeparator,
                        item.subMenu != nullptr, item.isEnabled});
    }
    return rows;
}

// The sub-menu under this text, or null.
inline const juce::PopupMenu* subMenu(const juce::PopupMenu& menu, const juce::String& text)
{
    juce::PopupMenu::MenuItemIterator items(menu, false);
    while (items.next())
        if (items.getItem().subMenu != nullptr && items.getItem().text == text)
            return items.getItem().subMenu.get();
    return nullptr;
}
