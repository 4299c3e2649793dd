#pragma once
// The menus single controls open through the main menu (the builders are
// TMenuBuilder's, SpecialMenus.cpp): the seek bar's timeline menu, the
// hot-zone regulator menu, the speed range of the position display, the
// folder-mode menu and the favourites sets; and the clicks of those that
// only change settings.
#include <string>
#include <vector>

#include "menu/MenuStateParts.h"

namespace kq {

class CXMLPrefs;
struct TSettingsCache;

// The option rows (-300, -301, -302, -305) that only flip a setting; false for others.
bool ToggleTimeLineOption(CXMLPrefs& prefs, TSettingsCache& cache, int id);
// Applies a regulator row; true when the menu reopens (a section header).
bool OnRegItem(CXMLPrefs& prefs, TMenuReg& s, int id);
// The speed range of a row (the value stays for other rows), stored.
void OnPosDurItem(CXMLPrefs& prefs, int& maxSpeedMiddle, int id);
// The favourites sets in their order: the main one, the history one when it
// exists, then the ".fav" files of the user's folder other than the history.
std::vector<std::wstring> FavoriteList(const std::wstring& prefsDir, const std::wstring& historyName,
                                       bool historyExists, const std::wstring& userFolder,
                                       const std::vector<std::wstring>& userFiles);

}  // namespace kq
