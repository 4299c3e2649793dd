#pragma once
// The hidden-settings editor in catalogue mode: every catalogued preference
// in a grid, each edit written into the store at once with the key's type.
namespace kq {

// Shows the editor modally; true when a value was written (a restart is due).
bool ShowHiddenSettings();

}  // namespace kq
