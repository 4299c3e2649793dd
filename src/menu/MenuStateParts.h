#pragma once
// The part of a menu snapshot that the quick popups, the special menus and
// the playlist, navigation and subtitle submenus read beyond the full menu's.
#include <functional>
#include <string>
#include <vector>

#include "skin/SkinNames.h"

namespace kq {

// A filter of the running graph and its switchable sub-streams.
struct TMenuFilter {
  struct TSubStream {
    std::wstring Name;
    int Group = 0, State = -1;
  };
  std::wstring Name;
  bool HasPropertyPage = false;
  std::vector<TSubStream> Subs;
};

struct TMenuNavigation {
  bool HasPlayPos = false;  // the playlist has a playing position
  bool HasEntry = false;    // ...and an entry there
  bool IsDisc = false;      // DVD, Blu-ray or DVD image
  bool IsDVD = false, IsBD = false;
  int Titles = 0;
  int SelTitle = 0;  // Blu-ray: the selected playlist
  int SelChapter = 0;
  std::vector<std::wstring> TitleNames;             // Blu-ray playlist names
  std::vector<std::vector<std::wstring>> Chapters;  // per title; [0] alone when there are no titles
  std::vector<std::wstring> Bookmarks;              // of the playing entry
  int BookmarkIndex = -1;
  std::vector<std::wstring> Angles;
  int CurrentAngle = 0;  // 1-based
};

struct TMenuRegZone {
  int Mode = 0;
  bool En = true;
};
struct TMenuReg {
  int ZoneIndex = 1;  // 1 left, 2 top, 3 right, 4 bottom
  TMenuRegZone Zones[5];
  int SpeedScale = 0, JumpScale = 4;
  bool GroupMode = true, GroupPos = true;
};

struct TMenuAdvDir {
  bool RepeatDir = false, RepeatOneFile = false, Shuffle = false;
  int MarkedFolders = 0;
  bool SelectedIsKqu = false;  // the folder list's file ends in ".u" or ".kqu"
  bool FolderHasFiles = false;
};

struct TMenuStateParts {
  std::vector<TMenuFilter> Filters;
  bool SubsHidden = false;  // track 1 (command 352)
  bool MadVRInstalled = false;
  int OnTopIdx = 0;
  // The installed skins and the one in use; the skin menu leaves out the
  // audio skin while the compact audio layout is on, the archives made for
  // the audio mode only and those it cannot read (CheckSkin, asked only
  // when the skin menu is built).
  std::vector<std::wstring> SkinNames;
  int CurrentSkinIndex = 0;
  std::function<TSkinFileCheck(const std::wstring& name)> CheckSkin;
  bool MinAudioList = false;
  std::wstring SkinA;
  // Saved playlists (settings folder with a trailing backslash).
  std::vector<std::wstring> PlaylistFiles;
  std::wstring LatestPlaylist, PrefsDir;
  TMenuNavigation Nav;
  // Seek bar options.
  bool KeyFrameTL = false, KeyFrame = false, MinTL = false, EnableOE = false;
  TMenuReg Reg;
  int MaxSpeedMiddle = 310;
  TMenuAdvDir AdvDir;
  std::vector<std::wstring> FavoriteNames;
  std::wstring FavoriteName;
};

}  // namespace kq
