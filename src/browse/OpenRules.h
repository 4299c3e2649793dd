#pragma once
// Rules the open windows share: the replace rule of "PlayList.AddReplacing",
// the simple window's geometry limits, and the ".zip" hiding of the list.
#include <string>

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

// The list leaves out files with the extension ".zip" (folders named so stay).
bool HiddenFromOpenList(const std::wstring& name, bool isFolder);

}  // namespace kq
