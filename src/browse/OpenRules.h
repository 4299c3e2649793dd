#pragma once
// Rules the open windows share: the replace rule of "PlayList.AddReplacing",
// the simple window's geometry limits, and the ".zip" hiding of the list.
#include <string>
#include <vector>

namespace kq {

// The main window's open markers as the rule sees them.
struct TReplaceState {
  bool flagVP = false;  // opened by the open command
  bool OneAdd = false;  // the rule has not run yet in this window
};

// Applies the rule before an addition: true when the playlist must be
// cleared now. OneAdd is reset either way.
bool ApplyReplaceRule(TReplaceState& s, int addReplacing);

struct TOpenRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TOpenRect&) const = default;
};

// The simple window's stored place kept on the work area of a monitor: size
// limited to 520 … monitor width and 262 … monitor height, and a corner
// outside the area moved to the area's left or top edge.
TOpenRect ClampOpenWinBounds(const TOpenRect& stored, const TOpenRect& workArea, int monitorWidth,
                             int monitorHeight);

int ClampInt(int value, int low, int high);

// Whether a file name matches one of the ";"-separated masks ("*" and "?",
// letters without regard to case). An empty list, "*" or "*.*" match all.
bool MatchesMaskList(const std::wstring& name, const std::wstring& masks);

// A path typed into the open dialog's path box as the folder to try, "."
// and ".." folded, with a trailing backslash: a drive's full path ("X:\…"),
// or a share's ("\\server\share…") only when `shares` is set (on Enter:
// asking the network at every key could stop the dialog). Empty for
// anything else: a relative path, a drive alone ("C:"), a name ending in a
// blank or a dot (the system would quietly take another folder for it).
std::wstring TypedFolder(const std::wstring& text, bool shares);

// The list leaves out files with the extension ".zip" (folders named so stay).
bool HiddenFromOpenList(const std::wstring& name, bool isFolder);

// Recent items of the open dialog: younger than `lastDays` days (times in
// days with fractions; an unreadable time is -1). A limit of 0 shows none.
bool IsRecentItem(double now, double itemTime, int lastDays);
// The age limit's edit when it is left: a non-number gives "1", a negative
// number "0", one above 999 "999".
std::wstring FixLastDaysText(const std::wstring& text);
// The age limit while typing: the number, 0 when the text is none.
int LastDaysOf(const std::wstring& text);

// The simple window's font sizes "8", "10", "12", "14", "18", "24": the size
// of a row (FontSizeToIndex gives the row of a size).
int FontSizeOfIndex(int index);

// A colour setting of the simple window: -1 stands for the system's colour.
inline int ColorPrefValue(int chosen, int systemDefault) { return chosen == systemDefault ? -1 : chosen; }
inline int ColorFromPref(int pref, int systemDefault) { return pref == -1 ? systemDefault : pref; }

// Its six colours: folder list, file list and panels, each ground and text.
struct TOpenWinColors {
  int c1 = -1, c2 = -1, c3 = -1, c1f = -1, c2f = -1, c3f = -1;
};
// The first preset of the settings window (the second is all -1).
constexpr TOpenWinColors kOpenWinPresetColors{0xE1FFFF, 0xFFFBE6, 0x807F00, 0, 0, 0xFFFFFF};

// A right click on the top panel folds the folder panel to one pixel and
// unfolds it to the width it had. `remembered` keeps that width.
int ToggleFolderPanel(int width, int& remembered);

// A window dragged by its bottom panel snaps to an edge of the work area
// that one of its edges comes nearer to than a hundredth of the screen.
TOpenRect SnapToWorkArea(const TOpenRect& r, const TOpenRect& area, int screenWidth);

struct TMonitorArea {
  TOpenRect bounds, work;
};
// The monitor a window is on, as the system picks it: the one its rectangle
// overlaps most (the first of equals), else the nearest; -1 without any.
int MonitorOfWindow(const std::vector<TMonitorArea>& monitors, const TOpenRect& window);
// The drag's snap on the work area of the main window's monitor (the
// dragged window's own monitor may be another one).
TOpenRect SnapToMainMonitor(const TOpenRect& r, const std::vector<TMonitorArea>& monitors, const TOpenRect& mainWindow,
                            int screenWidth);

}  // namespace kq
