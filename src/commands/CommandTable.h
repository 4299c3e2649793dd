#pragma once
// The catalogue of command ids that can carry key bindings: one table of
// {id, category, symbolic name, default key}, in the order of the catalogue
// walk (category by category, ids ascending). Menus, the command center and
// the settings pages derive what they need from it.
#include <span>
#include <string>

namespace kq {

enum class TCommandCategory : int {
  File, Playback, Seek, Window, Playlist, Video, Subtitles, Sound, Application, Navigation
};

// Category c owns `count` ids from 50 * (c + 1) upwards.
struct TCategoryInfo {
  TCommandCategory category;
  int base;
  int count;
};

struct TCommandInfo {
  int id;
  TCommandCategory category;
  const char* symbol;          // "KQC_..." or nullptr
  const wchar_t* defaultKey;   // key text bound by the defaults, L"" for none
};

std::span<const TCategoryInfo> CommandCategories();
std::span<const TCommandInfo> CommandCatalogue();
// nullptr for an id outside the catalogue.
const TCommandInfo* FindCommand(int id);

// Language and preference keys; the id takes at least three digits.
std::wstring CommandCaptionKey(int id);                  // "Command.050"
std::wstring CommandHintKey(int id);                     // "Hint.Command.102"
std::wstring CategoryCaptionKey(TCommandCategory cat);   // "Command.Category.0"
std::wstring CommandBindingPrefKey(int id);              // "Command.c050"

// The ids another process may send with WM_KQCOMMAND: the installer's close,
// a second copy's focus request, and what a remote control drives (play,
// seek, next and previous, repeat, volume, full screen). Nothing that opens
// dialogs, deletes files, restarts the player or powers the computer down.
bool AcceptedFromOtherProcess(int id);

}  // namespace kq
