#pragma once
// The hidden-settings editor: every catalogued preference in a grid, each
// edit written into the store at once with the key's type; or, loaded from
// a settings file, the file's values beside the store's, copied either way,
// edited, removed and saved.
namespace kq {

// Opens the editor modally over the catalogue; true when a value was
// written into the store (a restart is due).
bool ShowHiddenSettings();

}  // namespace kq
