#pragma once
// The separate playlist window's placement rules and its total label.
#include <cstdint>
#include <string>

namespace kq {

struct TAdvRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

// "x,y" as two integers; false otherwise.
bool ParseAdvPoint(const std::wstring& text, int& x, int& y);
// A stored place kept on the main window's monitor: above its top or below
// its bottom goes to the top, left or right of it to the left edge.
void ClampToMonitor(int& x, int& y, const TAdvRect& monitor);
// Every move: held inside the work area, snapping to an edge within 15 px.
void SnapToWorkArea(int& x, int& y, int w, int h, const TAdvRect& work);
// On activation, with the main window on the monitor at the screen's top
// (left): a window above (left of) its own monitor's work area comes back
// into it, and one wider than the main window's monitor is narrowed and
// pulled back inside it.
void FitOnActivate(int& x, int& y, int& w, const TAdvRect& mainMonitor, const TAdvRect& ownWork);
// A drag: snaps to the work area's edges closer than `t` pixels.
void SnapDrag(int& x, int& y, int w, int h, const TAdvRect& work, int t);
// What the list does with a key bound to command `id`: the toggles, pause
// and seek keys run and still reach the list; play, skip and move keys are
// taken; the moves then carry the grid along. Any other command is not the
// window's.
enum class AdvKeyUse { None, LeaveToView, Consume, ConsumeThenFollow };
AdvKeyUse AdvPlaylistKeyUse(int id);
// The position bar runs only the seek keys and the playlist toggle.
bool AdvPosBarRuns(int id);
// What Play does by the player's state: a paused player resumes, a playing
// or stopped one plays the chosen line, speed play and any other state
// are left alone.
enum class AdvPlayStep { Resume, PlayLine, Nothing };
AdvPlayStep AdvPlayStepFor(int32_t state);
// The label under the list: "00:00:00+" for an empty list, else H:MM:SS.
std::wstring AdvTotalText(int32_t entries, int64_t totalMs);

}  // namespace kq
