#pragma once
// The decisions of the separate playlist window's list: line texts, moving
// the selected block, removing the flagged entries, finding by title.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kq {

class TPlayList;

namespace PlayListView {

std::wstring NumberText(int32_t i, int32_t count);  // "007."
// Cut at the end while wider than room, never below 7 characters; no ellipsis.
std::wstring FitTitle(const std::wstring& title, int room, const std::function<int(const std::wstring&)>& width);
// The selected block moves by one place; nothing when it touches the end it moves to.
bool SelectionUp(TPlayList& pl, std::vector<bool>& selected);
bool SelectionDown(TPlayList& pl, std::vector<bool>& selected);
// Deletes the entries flagged Selected, stopping the playing one first
// outside the folder mode; the path of the entry after the bottom-most one,
// for the grid to select (empty when none followed).
std::wstring RemoveSelected(TPlayList& pl, bool folderMode);
// The first entry whose shown title holds the key (upper case); -1 when none.
int32_t FindNext(TPlayList& pl, const std::wstring& upperKey);

// Files dropped on the list: a subtitle last while a video plays is loaded as
// subtitles; otherwise the names (filtered by type when "Playlist.ExtPrecise"
// is on; folders always) are added, and the first one plays when the list
// was empty. False when nothing was taken.
struct TDropContext {
  bool FileLoaded = false;
  bool PlayingHasVideo = false;
};
bool DropFiles(TPlayList& pl, const std::vector<std::wstring>& names, const TDropContext& ctx,
               const std::function<bool(const std::wstring&)>& isFolder);

}  // namespace PlayListView
}  // namespace kq
