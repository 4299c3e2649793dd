#pragma once
// Named playlists: the ".kqp" files of the preferences folder, one of them in
// use ("Playlist.LatestActivePlaylist"), created, activated, renamed, copied
// and deleted.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathText.h"

namespace kq {

class TPlayList;

// What switching lists needs from the rest of the program. Writes and moves
// answer false with the system's reason in `why`.
struct IPlManagerHost {
  virtual ~IPlManagerHost() = default;
  virtual void StopIfLoaded() = 0;
  virtual bool SavePlayList(const std::wstring& path, std::wstring& why) = 0;  // the playlist in use, at its file
  virtual void LoadPlayList(const std::wstring& path) = 0;  // clears, reads, starts the refresher
  virtual void ClearPlayList() = 0;
  virtual bool PlayListEmpty() = 0;
  virtual bool SaveEmptyTo(const std::wstring& path, std::wstring& why) = 0;
  // Never over an existing file.
  virtual bool MoveFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why);
  virtual bool CopyFileTo(const std::wstring& from, const std::wstring& to, std::wstring& why);
  virtual void SetLatest(const std::wstring& path) = 0;  // "Playlist.LatestActivePlaylist"
  virtual void Changed() = 0;                            // grid repaint, panel shown, caption
};

// The stored bounds of the manager window ("Playlist.List.L_PL_*"); Left -1: none.
struct TPlManagerBounds {
  int Left = -1, Top = -1, Width = 365, Height = 300;
};
struct TBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Stored bounds placed on the work area of the main window's monitor: a side
// outside the area, either way, gives the area's left or top; the size stays
// between the minimum (365 x 200) and the monitor's.
TBox PlaceManager(const TPlManagerBounds& b, const TBox& workArea, const TBox& monitor);

enum class TPlManResult { Ok, NothingSelected, EmptyName, NameExists, BadName, Failed };

// What failed, on which file, and the system's reason.
struct TPlManFailure {
  enum class TStep { None, Save, Create, Move, Copy } Step = TStep::None;
  std::wstring Path, Reason;
};

struct TPlManRow {
  std::wstring Text, Path;
};

class TPlaylistManager {
 public:
  TPlaylistManager(std::wstring prefsDir, IPlManagerHost& host) : prefsDir_(std::move(prefsDir)), host_(host) {}
  std::wstring Latest;  // the playlist in use; empty for none
  TPlManFailure Failure;  // of the last Failed answer
  // Where the list is saved: the playlist in use, or with none
  // "Untitled.kqp" in the preferences folder.
  std::wstring SavePath() const;

  // Rows: the list in use first when it lies elsewhere ("..\" before it),
  // then the folder's ".kqp" files; Selected is the list in use's row.
  void RefreshList();
  const std::vector<TPlManRow>& Rows() const { return rows_; }
  int32_t Selected = -1;
  std::wstring SelectedText() const;

  TPlManResult Add(const std::wstring& name);
  TPlManResult Select();
  TPlManResult Rename(const std::wstring& newName);
  TPlManResult Copy(const std::wstring& newName);
  TPlManResult Delete();

 private:
  std::wstring Target(const std::wstring& name) const;
  TPlManResult Fail(TPlManFailure::TStep step, const std::wstring& path, const std::wstring& why);
  std::wstring prefsDir_;
  IPlManagerHost& host_;
  std::vector<TPlManRow> rows_;
};

}  // namespace kq
