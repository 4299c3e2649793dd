#pragma once
// The context menus as data: a tree of items built by pure code from a
// snapshot of the player's state, then shown by the owner-drawn popup menu
// (FullPopupMenu_win.h). Platform-free, so every menu can be built and
// dumped as text without a window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "menu/MenuStateParts.h"

namespace kq {

// What a click on an item does: the handler the item factories bind.
enum class TMenuItemType : uint8_t {
  Command = 0,      // posts the command HelpContext
  RecentFile = 1,   // plays recent file HelpContext
  SubsStream = 2,   // subtitle stream HelpContext of track 1 (-1 off)
  Subs2Stream = 3,  // the same for track 2
  AudioStream = 4,
  SoundDevice = 5,  // the device named by the caption
  Renderer = 6,
  FilterProps = 7,
  Speed = 8,        // rate HelpContext / 10
  SwitchBDPL = 9,
  ToBDPL = 10,
  Option = 11,      // pseudo option HelpContext (3000 and up)
  OnTop = 12,
  Sort = 13,
  ExtPrecise = 14,
  None = 15,        // no handler: separators, submenu parents, texts
};

// Headers and sub-entries that carry a caption but no command.
constexpr int kMenuTextId = -101;
constexpr int kMenuSubEntryId = -100;

struct TMenuNode {
  std::wstring Caption;  // "-" is a separator; a TAB starts the key text
  int Id = -1;           // HelpContext; -1 for plain items
  TMenuItemType Type = TMenuItemType::None;
  bool Checked = false;
  bool Enabled = true;
  int RadioGroup = 0;   // items of one non-zero group exclude each other
  int Picture = -1;     // cell of the skin's picture grid drawn into the item
  bool HasBitmap = false;  // the item carries a 16 x 16 picture (its check mark)
  bool Special = false;    // made by AddItemAll: handler chosen by SpecialKind
  std::wstring SpecialKind;
  int Tag = 0;
  std::wstring Name;       // placeholder text of the placeholder menus
  bool PlainLook = false;  // measured by the menu, drawn in the system's look
  std::vector<TMenuNode> Items;

  bool IsSeparator() const { return Caption == L"-"; }
};

// One line per item, two blanks of indent a level:
// "[x] Caption | Key  #id type flags"; tested against golden files.
std::wstring DumpMenu(const TMenuNode& root);

// The one-shot flags with which a control asks the main window's menu for a
// special menu instead of the full one.
struct TPopupFlags {
  bool OffPopup = false, ExitTimelinePop = false, RegPop = false, PosDurPop = false, flFavoritePopup = false,
       AdvPListPop = false, AdvDirPop = false, TimelinePop = false, NotTimelineWheel = false,
       PopupClickHandled = false;
};

struct TMenuStream {
  std::wstring Name;
  int Type = 0;  // subtitles: 0 embedded, 1 external
};

struct TMenuDrive {
  std::wstring Root;    // "D:\"
  std::wstring Volume;  // share of a mapped drive, else the label
};

// The settings-cache fields the menus read.
struct TMenuSettings {
  int stRendererType = 0;
  bool stRendVidVSync = false, stRendVidAccurVsync = false, stRendVidAlterVSync = false,
       stRendVidFlushGPUBeforeVSync = false, stRendVidFlushGPUAfterPresent = false, stRendVidFlushGPUWait = false,
       stRendVidFrameTimeCor = false, stRendVidUse16235OR = false;
  bool stOnOpenSeekLastPos = false, stOnOpenApplySettings = false, stEnableHistory = false,
       stPlaylistReadHashOnAdd = false;
  bool stShowCommentEmbedded = false;
  bool stPL_EnableExt = false, stEnableSkinDouble = false, stAdvDir = false;
  bool stAudioSw_Enabled = false, stAlterSpeedPause = false, stAdvSpeedVolume = false, stExpertHotKey = false,
       stShowCover = false, stShowExternalSubOnly = false, stShowHintPL = false;
  bool stSchedulerPowerOffEnabled = false, stSessionZoom = false, stARVF = false, stARVF_PList = false,
       stGlobal = false, stSyncPL = false, stSeriesSeek = false, stOnDoneSwitchTonextBDPL = false;
  bool stExtPrecise = false;  // the playlist's precise-extension setting
};

// Everything a menu builder reads, taken once when the menu opens.
struct TMenuState {
  bool Loaded = false;      // a file is loaded
  bool HasVideo = false;
  bool Hidden = false;      // the window is in the tray or minimized
  int EntryCount = 0;       // playlist entries
  int SelIndex = -1;        // the playlist grid's selection
  bool PlaylistMenuSuppressed = false;  // the grid was right-pressed with the left button held
  bool PlayListPanelVisible = false;
  bool DebugOverlay = false;   // the renderer's debug overlay (command 330)
  bool Subs2Hidden = false;    // the second subtitles are hidden (command 354)
  bool ExternalVobSub = false;
  std::vector<TMenuStream> Subs1, Subs2;  // at most 32 each
  int Sel1 = -1, Sel2 = -1;
  std::vector<std::wstring> Audio;
  int AudioSel = -1;
  std::vector<std::wstring> SoundDevices;  // as the system lists them
  std::vector<TMenuDrive> Drives;          // every logical drive, in system order
  std::vector<std::wstring> Recent;        // the recent-files list
  float PlaybackRate = 1.0f;
  // A Blu-ray disc plays: its playlists and the selected one.
  bool PlayingBD = false;
  std::vector<std::wstring> BDPlaylists;
  int BDSelected = 0;
  // Extended hot-key modes: names by mode, modes by slot 1..19, the current mode.
  std::vector<std::wstring> RejimNames;
  std::vector<int> UserRejims;
  int RejimNumKey = 0;
  TMenuSettings St;
  TMenuStateParts Parts;  // what the quick popups and submenus read

  // Look-ups the snapshot carries (language, key texts, check states, preferences).
  std::function<std::wstring(const std::wstring& key)> Lang, LangBare;
  std::function<std::wstring(int id)> CommandKey;
  std::function<bool(int id)> CommandChecked;
  std::function<std::wstring(const std::wstring& key)> Pref;  // empty when missing
  std::function<bool(const std::wstring& file)> FileExists;
  // Reads the recent-files list again from its file (another instance or the
  // user may have changed it); returns what it now holds.
  std::function<std::vector<std::wstring>()> ReloadRecent;

  std::wstring Text(const std::wstring& key) const { return Lang ? Lang(key) : key; }
  std::wstring BareText(const std::wstring& key) const { return LangBare ? LangBare(key) : Text(key); }
  std::wstring PrefText(const std::wstring& key) const { return Pref ? Pref(key) : std::wstring(); }
  bool PrefBool(const std::wstring& key) const;
  int PrefInt(const std::wstring& key, int fallback = 0) const;
};

// Subtitle counts above this mean the renderer has nothing sensible.
constexpr int kMaxMenuStreams = 32;
inline int ClampStreamCount(int n) { return n > kMaxMenuStreams || n < 0 ? 0 : n; }

// What the main window's menu shows for the flags and the control under the cursor.
enum class TPopupChoice : uint8_t {
  Empty,          // no menu
  Reg, PosDur, Favorite, PlayListMenu, AdvDir, TimeLine,
  RunCommand61,   // no menu; command 61 runs at once
  QuickCustom, QuickMenu, QuickSkin, QuickOnTop,
  Full,
};

struct TPopupDecision {
  TPopupChoice Choice = TPopupChoice::Full;
  int Id = 0;  // the list of QuickCustom
};

// The hint names "Command." + id in three digits ("Hint." removed first, case ignored).
bool PopupHintHasCommand(const std::wstring& hint, int id);

// Builds menus into a tree: the item factories and every builder.
class TMenuBuilder {
 public:
  explicit TMenuBuilder(const TMenuState& state) : s_(state) {}

  // Command and stream items (caption from the command table when empty).
  TMenuNode& AddItem(TMenuNode& parent, const std::wstring& caption, int pic, int id, bool enabled, bool checked,
                     TMenuItemType type, bool forceCommand = false);
  // Items of the named special menus (note: checked before enabled).
  TMenuNode& AddItemAll(TMenuNode& parent, const std::wstring& caption, int pic, int id, bool checked, bool enabled,
                        int tag = 0);
  TMenuNode& AddSeparator(TMenuNode& parent) { return AddItem(parent, L"-", -1, -1, true, false, TMenuItemType::None); }
  TMenuNode& AddText(TMenuNode& parent, const std::wstring& caption) {
    return AddItem(parent, caption, -1, kMenuTextId, false, false, TMenuItemType::None);
  }

  // The main window's menu: decides, clears `flags` it owns, builds into root.
  TPopupDecision SetFullMenu(TMenuNode& root, TPopupFlags& flags, bool hasControl, const std::wstring& controlName,
                             const std::wstring& controlHint);
  static TPopupDecision Decide(TPopupFlags& flags, bool hasControl, const std::wstring& controlName,
                               const std::wstring& controlHint, std::vector<std::wstring>* log = nullptr);
  void BuildFullMenu(TMenuNode& root);
  void AddDrives(TMenuNode& parent);

  // User lists: "Popup.<name>.Items" when "Popup.<name>.Enabl"; false when it adds nothing.
  bool ShowCustomPopupList(TMenuNode& root, const std::wstring& name);
  void AddCustomItems(TMenuNode& parent, const std::wstring& list);
  // The enabled rule of a command a user list may hold; false for others.
  bool CustomCommandKnown(int id, bool& enabled) const;

  // Builders of the quick popups, special menus and submenus (MenuBuilderParts.cpp).
  void SetQuickCustom(TMenuNode& root, int id);
  void SetQuickMenu(TMenuNode& root);
  void SetQuickSkin(TMenuNode& root);
  void SetQuickOnTop(TMenuNode& root);
  void SetQuickVideo(TMenuNode& parent);
  void SetQuickVideo_Rend(TMenuNode& parent);
  void SetQuickVideo_Filter(TMenuNode& parent);
  void SetReg(TMenuNode& root);
  void SetPosDur(TMenuNode& root, TPopupFlags& flags);
  void SetFavorite(TMenuNode& root);
  void SetPlayListMenu(TMenuNode& root);
  void SetAdvDir(TMenuNode& root);
  void SetTimeLine(TMenuNode& root);
  void AddPlaylistMenu(TMenuNode& parent);
  void AddNavigationMenu(TMenuNode& parent);
  void AddSubtitleList1(TMenuNode& parent);
  void AddSubtitleList2(TMenuNode& parent);
  void AddPlaylistFiles(TMenuNode& parent, bool withHeader);

  const TMenuState& State() const { return s_; }
  std::wstring PopupMenuKind;        // the special menu whose items AddItemAll makes
  bool QuickVideoMenuShown = false;  // the quick filter menu is being built
  std::vector<std::wstring> Log;     // lines the window writes to the log
  int RunAtOnce = 0;                 // a command the window runs instead of showing a menu

 private:
  void AddSpeedItems(TMenuNode& parent, const std::vector<std::pair<const wchar_t*, int>>& speeds);
  void AddRecentFiles(TMenuNode& parent, int pseudoId);
  void AddOptionItem(TMenuNode& parent, int id, bool checked, bool enabled = true);
  void AddHeader(TMenuNode& parent, int pseudoId);
  void AddPseudo(TMenuNode& parent, int id);
  void AddSubtitlesMenu(TMenuNode& parent);
  void AddSoundMenu(TMenuNode& parent);
  void AddTimeLineItems(TMenuNode& root);
  bool OffersSkin(const std::wstring& name);
  const TMenuState& s_;
};

// "x%1.1f" of a rate, with a point: the caption of a speed item.
std::wstring SpeedCaption(float rate);
// The executor plays audio CDs in drives D to Z (commands 857 to 879).
bool HasAudioCdCommand(const std::wstring& driveRoot);
// False for kinds above 19 and 0; kinds 1, 4, 5, 14, 19 need the expert keys, the others also a file.
bool ExpertHotKeyItemEnabled(int kind, bool expertHotKey, bool loaded);

}  // namespace kq
