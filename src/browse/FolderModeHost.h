#pragma once
// What the folder mode and the full-screen browsers need of the main window,
// the playlist and the player; the main window's player object gives it.
#include <windows.h>

#include <string>

#include "platform/gui/Color.h"

namespace kq {

class CXMLPrefs;
class TPanel;
class TPlayList;
class TPopupMenu;

struct TListColours {
  TColor Background = 0, Text = 0x808080, Playing = 0xFFFFFF, SelBG = 0xD77800, Audio = 0x808080;
  TColor Splitter = 0xC0C0C0;  // the playlist panel's splitter
  std::wstring FontName = L"Tahoma";
  int FontSize = 11;
};

class IFolderModeHost {
 public:
  virtual ~IFolderModeHost() = default;
  virtual HWND Owner() = 0;
  virtual TPanel* PlayListPanel() = 0;
  // The grid and its bars while the mode is off; hidden while it is on.
  virtual void ShowPlaylistParts(bool visible) = 0;
  virtual TPlayList* List() = 0;
  virtual CXMLPrefs* Prefs() = 0;
  virtual std::wstring PrefsDir() = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;
  virtual std::wstring LoadedFileName() = 0;
  virtual int PlayerState() = 0;
  virtual void Stop() = 0;
  virtual void Replay() = 0;  // the current entry again
  virtual void PowerOffAction() = 0;
  virtual bool Shuffle() = 0;
  virtual bool Repeat() = 0;
  virtual bool RepeatOneFile() = 0;
  virtual void Command(int id) = 0;
  virtual bool PlaylistVisible() = 0;
  virtual bool WindowUsable() = 0;  // visible and not minimised
  virtual void RefreshCaption() = 0;
  virtual TListColours Colours() = 0;
  virtual bool& AdvDirFlag() = 0;  // the settings cache's stAdvDir
  virtual void AdvDirFlagChanged() = 0;  // the copies of the settings follow
  // The playlist panel's width and the main window's, for the panel's sizing.
  virtual int PlayListWidth() = 0;
  virtual void SetPlayListWidth(int width) = 0;
  virtual int WindowWidth() = 0;
  virtual int MinWidthPL() = 0;
  // The compact audio list over another skin keeps its width ("Nastr.Skin.MinAudioList").
  virtual bool PlayListKeepsWidth() = 0;
  virtual bool PlaylistExternal() = 0;
  virtual void LoadCover(const std::wstring& file) = 0;
  virtual bool OpeningFile() = 0;
  // The one-shot add flags of the main window's open commands.
  virtual bool TakeOneAdd(bool& flagVP) = 0;
  // The last open window came from the open command (not an add), without taking the flag.
  virtual bool OpenedToPlay() { return false; }
  // The full-screen browsers.
  virtual bool StayOnTop() = 0;
  virtual void SetStayOnTop(bool on) = 0;
  virtual void LoadSubtitle(const std::wstring& file) = 0;
  // Row `row` of a colour strip of the skin in use; the fallback without one.
  virtual TColor SkinColour(const wchar_t* /*ref*/, int /*row*/, TColor fallback) { return fallback; }
  // The key text bound to a command, for captions.
  virtual std::wstring CommandKey(int) { return {}; }
  // The folder-mode settings dialog has written its switches to the preferences.
  virtual void FolderSettingsStored() {}
  // The playlist's hints switch ("Nastr.ShowHintPL").
  virtual bool ShowHintPL() { return false; }
  // Alt with the left button on the lists moves the main window: the press
  // keeps the offset, each move follows the cursor.
  virtual void DragStart() {}
  virtual void DragMove() {}
  // The playlist grid's own press and release handlers (buttons 0 left,
  // 1 right, 2 middle), which the folder lists share.
  virtual void GridPress(int button, bool leftHeld) = 0;
  virtual void GridRelease(int button, bool leftHeld) = 0;
  // The main window's context menu, which the filter and drive lists open.
  virtual TPopupMenu* ContextMenu() { return nullptr; }
  // The main window's mouse-zone indicator goes when the mouse moves over the lists.
  virtual void HideMouseZone() = 0;
  // The playlist grid's selected row (-1 without one); selecting scrolls to it.
  virtual int GridRow() { return -1; }
  virtual void SelectGridRow(int /*row*/) {}
};

}  // namespace kq
