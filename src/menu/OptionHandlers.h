#pragma once
// The clicks of the small option submenus (search, frame steps, mouse wheel,
// window on open, expert key modes, power-off shortcuts, hardware colour
// control) and of the skin list: each changes the setting and its cached
// field, asks the window for what follows, and closes the menu state.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

class CXMLPrefs;
class TPlayList;
struct TSettingsCache;

// What the handlers ask of the window and the player.
class IMenuActionHost {
 public:
  virtual ~IMenuActionHost() = default;
  // The menu is no longer shown, the cursor may hide again; the log line.
  virtual void CloseMenuState(const std::wstring& logLine) = 0;
  virtual bool HasVideo() = 0;
  virtual bool FileLoaded() = 0;
  // Puts the named skin on the window.
  virtual void ReloadSkin(const std::wstring& name) = 0;
  virtual void SetAudioSkinLoaded(bool loaded) = 0;
  // The docked playlist's width rule after a skin change (audio: fill the window).
  virtual void FitPlaylistToSkin(bool audio) = 0;
  // The renderer's kept set-up dropped: the next opening writes it anew.
  virtual void InvalidateRendererSetup() = 0;
  // The file opened again at its position.
  virtual void ReloadAtSamePosition() = 0;
  virtual void UpdateSettings() = 0;
  virtual void ReadMouseAreaSettings() = 0;
  virtual void EraseZoneText() = 0;
  virtual void BringLeftPanelToFront() = 0;
  virtual void ShowHiddenSettings() = 0;
  virtual void RadioOnOff() = 0;
  virtual void ToggleAdvDir() = 0;
  virtual void OSDInfo(const std::wstring& text) = 0;
  virtual void SetCaption() = 0;
  virtual void EnablePowerOffTimer(bool on) = 0;
  virtual void SetSchedulerModel(int value) = 0;
  virtual void NewGridFont() = 0;
};

// The expert key modes the hot keys switch between.
struct TExtHotKeyModes {
  int RejimNumKey = 1;
  int UserRejims[20] = {};
  std::vector<std::wstring> RejimNames;
  std::wstring Name(int slot) const;
};

struct TMenuActionContext {
  CXMLPrefs& Prefs;
  TSettingsCache& Cache;
  IMenuActionHost& Host;
};

void OnSearchItem(const TMenuActionContext& c, int id);
void OnFrameItem(const TMenuActionContext& c, int id);
void OnMouseItem(const TMenuActionContext& c, int id);
void OnOriginalItem(const TMenuActionContext& c, int id);
void OnNumKeyItem(const TMenuActionContext& c, TExtHotKeyModes& modes, int id);
// checked: the state the item showed (a checked shortcut is switched off).
void OnSchedulerItem(const TMenuActionContext& c, int id, bool checked);
void OnVideoItem(const TMenuActionContext& c);
// The playlist without its broken entries, the others in their order.
void RemoveBrokenEntries(TPlayList& list);
// A skin of the skin list: stored, put on and remembered as the video skin.
void OnSkinItem(const TMenuActionContext& c, const std::vector<std::wstring>& names, int index);

}  // namespace kq
