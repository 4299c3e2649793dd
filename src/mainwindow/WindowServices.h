#pragma once
// The main window's services as decisions without a window: tray clicks and
// the tray wheel, the mouse's extra buttons, what a drop does, the
// position/duration texts at the quarter marks and the chapter start read
// from a chapter's name.
#include <cstdint>
#include <string>
#include <vector>

#include "mainwindow/MainFormState.h"

namespace kq {

// --- Tray ---
// The command of a tray action ("FrontEnd.Tray.Left" and its siblings);
// action 0 is minimize/restore and gives 0, as do 5 and above.
int32_t TrayActionCommand(int32_t action);
// The command of a wheel turn the hook reports: mode 0 volume, 1 seek,
// 2 speed; exactly +120 (after the inversion) is up. 0 for mode 3 or another.
int32_t TrayWheelCommand(int32_t mode, int64_t delta, bool invert);
// The cursor is still over the icon: within 4 pixels of the last place seen there.
bool NearTrayIcon(int32_t x, int32_t y, int32_t lastX, int32_t lastY);
// What the shell's icon record can hold: 63 characters of tip and balloon
// title, 255 of balloon text.
std::wstring CutText(const std::wstring& s, size_t max);

// --- The mouse's extra buttons ("Mouse.Additional") ---
// wParam 0x10020 is the first button's press or double click, 0x20040 the second's.
constexpr uint32_t kXButton1Param = 0x10020, kXButton2Param = 0x20040;
// The system menu's own move item, sent as its WM_SYSCOMMAND code.
constexpr uint32_t kSysMenuMoveItem = 99;
int32_t ExtraButtonCommand(int32_t additional, bool second);

// --- Drops ---
enum class TDropKind : uint8_t { Other, Playlist, Subtitle, Video, Audio, Dvd, Iso, Url };
struct TDropName {
  std::wstring Name;
  TDropKind Kind = TDropKind::Other;  // with precise typing; else the loose type
  bool LooseAudio = false;            // without precise typing: the type ignoring the precise check is audio
  bool IsDir = false;
};
struct TDropPlace {
  bool OverVideo = false, OverPlaylist = false, OverControl = false, OverControlWithVideo = false;
  bool PlaylistButtonDown = false;  // command 206
  bool FileLoaded = false;
};
struct TDropPrefs {
  bool ExtPrecise = true;     // "Playlist.ExtPrecise"
  int32_t AddReplacing = 0;   // "PlayList.AddReplacing"
  bool AskOnDrop = true;      // "Playlist.AskOnDropFiles"
  int32_t DragToPL = 3;       // "PlayList.DragToPL"
  bool AddNotPlay = false;    // "PlayList.AddNotPlay"
};
enum class TDropAction : uint8_t {
  Nothing,         // nothing accepted
  SoundExternal,   // the last name joins the playing video as its audio
  SubsExternal,    // the last name joins the playing media as a subtitle
  AddAskFirst,     // dropped on the docked playlist: the drop menu may ask, then add
  ReplaceNoPlay,   // on the docked playlist with "always replace"
  AddElsewhere,    // anywhere else: add and maybe play
};
struct TDropPlan {
  std::vector<std::wstring> Accepted;  // in drop order
  std::vector<std::wstring> Unknown;   // logged and left out
  bool Clear = false;                  // the playlist is cleared before anything is added
  bool SingleFile = false;
  TDropAction Action = TDropAction::Nothing;
  std::wstring Last;                   // the last name read
  bool Play = false;                   // AddElsewhere: play the first dropped name
  bool Ask = false;                    // AddAskFirst: the drop menu asks (when the list is not empty)
  int32_t AddPosition = -1;            // the add position handed to the playlist
};
TDropPlan PlanDrop(const std::vector<TDropName>& names, const TDropPlace& place, const TDropPrefs& prefs);

// --- Position and remaining time at the quarter marks ---
// The timer's interval to the next quarter of `duration` from `pos` (a
// remainder of 999 ms or less waits a whole quarter); 0 when duration < 4.
int64_t PosDurInterval(int64_t duration, int64_t pos);
// Percent with the factor 101, as the texts show it.
int32_t PosDurPercent(int64_t part, int64_t duration);
// The text is shown only below 95 % of the media.
bool PosDurShows(int64_t pos, int64_t duration);

// --- Chapters ---
// A name "[H:MM:SS] ..." gives its start in ms; any other name 0.
int64_t ChapterStartMs(const std::wstring& name);

// --- Dialogs ---
// The program's dialogs, by window class, in the order the main window
// brings the shown ones to the front after it moved; the scheduler, when
// shown, comes last once more.
std::vector<std::wstring> FormsToFront(const std::vector<std::wstring>& shownClasses);
// Where a dialog `w` x `h` goes centred on its host window, kept inside the
// host's work area (a host partly off the screen still gives a whole dialog).
TMainRect CentredOnHost(int32_t w, int32_t h, const TMainRect& host, const TMainRect& work);

}  // namespace kq
