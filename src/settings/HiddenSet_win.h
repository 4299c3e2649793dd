#pragma once
// The hidden-settings editor: every catalogued preference in a grid, each
// edit written into the store at once with the key's type; or, loaded from
// a settings file, the file's values beside the store's, copied either way,
// edited, removed and saved.
#include <string>

namespace kq {

class TControl;

// A settings file in the preferences folder ("UserSet.ini" offered) chosen
// in the open or save dialog; the player's own "Favorite.ini" and
// "History.ini" are refused with `refusedText`. Empty when cancelled or refused.
std::wstring ChooseSettingsFile(TControl* owner, bool save, const std::wstring& title, const std::wstring& refusedText,
                                const std::wstring& refusedCaption);

// Opens the editor modally over the catalogue; true when a value was
// written into the store (a restart is due).
bool ShowHiddenSettings();

}  // namespace kq
