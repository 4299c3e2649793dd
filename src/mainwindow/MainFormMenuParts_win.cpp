// The main window's side of the quick popups, special menus and submenus:
// what their builders read from the player, and what their items do.
#include <algorithm>
#include <filesystem>
#include <utility>

#include "commands/AppLogic.h"
#include "commands/ModelManager.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "browse/FolderModePanel_win.h"
#include "browse/FolderModeSettings_win.h"
#include "commands/CommandDispatcher.h"
#include "commands/CommandMessages_win.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "mainwindow/MainForm.h"
#include "menu/FullPopupMenu_win.h"
#include "menu/OptionHandlers.h"
#include "menu/PlaylistSubmenus.h"
#include "menu/QuickPopups.h"
#include "menu/SpecialMenus.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"
#include "playlist/Shuffle.h"
#include "skin/SkinNames.h"

namespace kq {

namespace {

// The skin list, the favourites files and the saved playlists of the last
// build: an item's number indexes them.
std::vector<std::wstring> skinNames;
std::vector<std::wstring> favoriteNames;
std::vector<std::wstring> savedPlaylists;

// A folder's listing kept between openings of the menu and read again once
// the folder's time of change moves (a file added, removed or renamed): the
// listing, and the skin archives opened for their names, cost milliseconds
// under Wine on every right click.
template <class T>
struct TFolderCache {
  bool Valid = false;
  std::wstring Folder;
  std::filesystem::file_time_type Changed{};
  T Value{};
  template <class Read>
  const T& Get(const std::wstring& folder, Read read) {
    std::error_code ec;
    std::wstring bare = folder;  // the system's stat refuses a folder with a trailing separator
    while (bare.size() > 3 && (bare.back() == L'\\' || bare.back() == L'/')) bare.pop_back();
    const auto changed = std::filesystem::last_write_time(FsPath(bare), ec);
    if (ec || !Valid || folder != Folder || changed != Changed) {
      Value = read();
      Valid = !ec;
      Folder = folder;
      Changed = changed;
    }
    return Value;
  }
};

// The file names of a folder in the system's order.
std::vector<std::wstring> ListFolderFiles(const std::wstring& folder) {
  std::vector<std::wstring> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec))
    if (!it->is_directory(ec)) out.push_back(it->path().filename().wstring());
  return out;
}

std::vector<std::wstring> FolderFiles(const std::wstring& folder) {
  // Two folders are read per opening (playlists, favourites), often the same one.
  static TFolderCache<std::vector<std::wstring>> caches[2];
  static size_t next = 0;
  for (TFolderCache<std::vector<std::wstring>>& c : caches)
    if (c.Valid && c.Folder == folder) return c.Get(folder, [&] { return ListFolderFiles(folder); });
  TFolderCache<std::vector<std::wstring>>& c = caches[next++ % 2];
  return c.Get(folder, [&] { return ListFolderFiles(folder); });
}

// What the option clicks ask of the window.
class TMenuActions : public IMenuActionHost {
 public:
  explicit TMenuActions(TfrMain& main) : m_(main) {}
  void CloseMenuState(const std::wstring& logLine) override { LogWrite(logLine); }
  bool HasVideo() override { return m_.HasVideo(); }
  bool FileLoaded() override { return !m_.LoadedFileName().empty(); }
  // Through the core, as the skin hot key: the docked playlist keeps its width.
  void ReloadSkin(const std::wstring& name) override {
    if (Core) Core->ReloadSkin();
    else m_.LoadSkin(name);
  }
  void SetAudioSkinLoaded(bool loaded) override { m_.SetAudioSkinLoaded(loaded); }
  void FitPlaylistToSkin(bool audio) override { m_.FitPlaylistToSkin(audio); }
  void InvalidateRendererSetup() override {
    if (CKQPlayerVideo* v = m_.AttachedVideo()) v->ClearConfigCache();
  }
  void ReloadAtSamePosition() override { m_.ReloadAtSamePosition(); }
  void UpdateSettings() override { m_.UpdateSettings(); }
  void ReadMouseAreaSettings() override { m_.ReadMouseAreaSettings(); }
  void EraseZoneText() override { m_.EraseAreaFrame(L"OFF_OSD Original"); }
  // This window has no left panel to bring forward.
  void BringLeftPanelToFront() override {}
  // As the System page's expert button; a written value restarts the player.
  void ShowHiddenSettings() override {
    if (!CoreHooks.showHiddenSettings || !CoreHooks.showHiddenSettings()) return;
    RestartRequested = true;
    PostMessageW(m_.Handle(), WM_CLOSE, 0, 0);
  }
  void RadioOnOff() override {
    if (CoreHooks.radioOnOff) CoreHooks.radioOnOff(false);
  }
  void ToggleAdvDir() override { ExecuteCommand(208); }
  void OSDInfo(const std::wstring& text) override { m_.OSDInfo(text, 0, false); }
  void SetCaption() override { m_.SetCaption(L""); }
  void EnablePowerOffTimer(bool on) override {
    if (TTimer* t = m_.FindTimer(L"tmrPowerOff")) t->SetEnabled(on);
  }
  void SetSchedulerModel(int value) override {
    // The model follows the menu; its change must not come back as a command.
    TModelsUpdatingScope updating;
    if (Core && Core->MdlMgr) Core->MdlMgr->SetSInt32(L"Application.Scheduler", value);
  }
  void NewGridFont() override { m_.NewGridFont(); }

 private:
  TfrMain& m_;
};

}  // namespace

void TfrMain::ReloadAtSamePosition() {
  if (!player_ || !list_ || LoadedFileName().empty()) return;
  const int64_t pos = player_->GetPosition();
  player_->StopMedia();
  Play(-1, true);
  player_->SeekTo(pos);
}

void TfrMain::FitPlaylistToSkin(bool audio) {
  if (!pnPlayList) return;
  constexpr int kDeltaWidthPnVideo = 13;
  RECT w{};
  GetWindowRect(Handle(), &w);
  const int formW = w.right - w.left;
  const TSettingsCache& st = MainSettings();
  // The width the window's resizing keeps for the compact audio layout.
  const int full = formW - kDeltaWidthPnVideo + 3;
  if (audio && PlayListVisible() && pnPlayList->Width() != full && !IsFullScreen() && SameText(curSkinName_, st.stSkinA))
    SetPlaylistWidth(full);
  if (!st.stMinAudioList && pnPlayList->Width() >= formW - kDeltaWidthPnVideo) SetPlaylistWidth(formW - 200);
}

void TfrMain::SettingsFollowMenu() {
  if (!Core || !Core->Prefs) return;
  UpdateSettings();  // the cache, and through its listener the player's copy
  if (Core->PlayList) Core->PlayList->UpdateSettings(*Core->Prefs);
  const TSettingsCache& st = MainSettings();
  if (video_) {
    video_->Settings.stKeyFrame = st.stKeyFrame;
    video_->Settings.stKeyFrameTL = st.stKeyFrameTL;
  }
  TFolderModePanel::Instance().SetSyncPL(Core->Prefs->ReadBool(L"PLDir.SyncPL"));
}

void TfrMain::NewGridFont() {
  if (playGrid_) playGrid_->NewFont(playGrid_->Look());
}

// The installed skins and the one in use, for the skin menu and the skin hot key.
void TfrMain::FillSkinNames(std::vector<std::wstring>& names, int& index) {
  names = ListSkinNames(Core ? Core->PlayerPath() : std::wstring());
  const std::wstring skin = Core && Core->Prefs ? Core->Prefs->ReadString(L"FrontEnd.Skin") : std::wstring();
  index = CurrentSkinIndex(names, skin);
}

void TfrMain::FillMenuParts(TMenuState& state) {
  TMenuStateParts& p = state.Parts;
  const TSettingsCache& st = MainSettings();
  CXMLPrefs* prefs = Core ? Core->Prefs.get() : nullptr;
  auto pref = [&](const wchar_t* key) { return prefs ? prefs->ReadString(key) : std::wstring(); };
  const bool loaded = !LoadedFileName().empty();
  if (video_ && loaded) {
    const int n = video_->GetFiltersCount(true);
    for (int i = 0; i < n && i < 64; ++i) {
      TMenuFilter f;
      f.Name = video_->GetFilterName(static_cast<uint8_t>(i), true);
      f.HasPropertyPage = video_->FilterHasPropertyPage(i, true);
      const int subs = video_->FiltersSubProps_GetCount(i);
      for (int k = 0; k < subs && k < 64; ++k) {
        TMenuFilter::TSubStream s;
        video_->FiltersSubProps_GetName(i, k, s.Name, s.Group, s.State);
        f.Subs.push_back(std::move(s));
      }
      p.Filters.push_back(std::move(f));
    }
  }
  p.SubsHidden = player_ && player_->State.SubsHidden;
  p.MadVRInstalled = TSystemHelper::IsMadVRInstalled();
  p.OnTopIdx = st.stOnTopIdx;
  FillSkinNames(p.SkinNames, p.CurrentSkinIndex);
  p.CheckSkin = [skins = (Core ? Core->PlayerPath() : std::wstring()) + L"Skins\\"](const std::wstring& name) {
    return CheckSkinFile(skins, name);
  };
  skinNames = p.SkinNames;
  p.MinAudioList = st.stMinAudioList;
  p.SkinA = st.stSkinA;
  p.PrefsDir = st.stGetPrefsDir;
  p.LatestPlaylist = pref(L"Playlist.LatestActivePlaylist");
  p.PlaylistFiles = PlaylistFileList(p.LatestPlaylist, p.PrefsDir, FolderFiles(p.PrefsDir));
  savedPlaylists = p.PlaylistFiles;
  // The playing medium.
  TMenuNavigation& nav = p.Nav;
  if (list_ && list_->GetPlayPos() >= 0) {
    nav.HasPlayPos = true;
    if (const TPlayEntry* e = list_->GetPlayingEntry()) {
      nav.HasEntry = true;
      nav.IsDVD = e->IsDVD;
      nav.IsBD = e->IsBD;
      nav.IsDisc = e->IsDVD || e->IsBD || e->IsDVD_ISO;
      for (const TBookMark& b : e->Bookmarks) nav.Bookmarks.push_back(b.Title);
      nav.BookmarkIndex = e->GetBookmarkPlayingIndex(loaded, player_ ? player_->GetPosition() : 0);
    }
  }
  if (video_ && loaded) {
    nav.Titles = std::max(0, video_->DvdGetTitlesCount());
    // Parts asked for: 0 titles, 1 chapters, 2 Blu-ray playlists.
    nav.SelTitle = std::max(0, video_->DvdSelectedChapter(nav.IsBD ? 2 : 0));
    nav.SelChapter = video_->DvdSelectedChapter(1);
    const int titles = std::max(nav.Titles, 1);
    for (int t = 0; t < titles && t < 99; ++t) {
      std::vector<std::wstring> names;
      const int chapters = video_->DvdGetChaptersCount(t);
      for (int c = 0; c < chapters && c < 999; ++c) names.push_back(video_->DvdGetChapterName(c, t));
      nav.Chapters.push_back(std::move(names));
      if (nav.IsBD) nav.TitleNames.push_back(video_->BDGetPlaylistName(t));
    }
    int angles = 0, current = 0;
    video_->DvdGetAngles(angles, current);
    for (int a = 0; a < angles && a < 16; ++a) nav.Angles.push_back(video_->DvdGetAngleName(a));
    nav.CurrentAngle = current;
  }
  p.KeyFrameTL = st.stKeyFrameTL;
  p.KeyFrame = st.stKeyFrame;
  p.MinTL = st.stMinTL;
  p.EnableOE = st.stEnableOE;
  p.Reg = RegMenuState(regs_, zone_.Index);
  if (prefs) p.AdvDir.RepeatOneFile = prefs->ReadBool(L"Playlist.RepeatOneFile");
  p.MaxSpeedMiddle = st.MaxSpeedMiddle;
  p.AdvDir.RepeatDir = CommandDown(268);
  p.AdvDir.Shuffle = ShuffleOn;
  const TFolderModePanel& panel = TFolderModePanel::Instance();
  p.AdvDir.MarkedFolders = static_cast<int>(panel.Marked.size());
  p.AdvDir.FolderHasFiles = panel.Built() && !panel.Files().empty();
  const std::wstring selected = LowerCase(ExtractFileExt(panel.SelectedFile()));
  p.AdvDir.SelectedIsKqu = selected == L".u" || selected == L".kqu";
  // The expert key modes: names by mode, modes by slot. Slots never read
  // (the expert keys were off since the start) are read now for their names.
  if (std::all_of(extKeys_.UserRejims.begin(), extKeys_.UserRejims.end(), [](uint8_t m) { return m == 0; }))
    ReadExtHotKeySettings();
  state.RejimNumKey = RejimNumKey;
  state.UserRejims.assign(extKeys_.UserRejims.begin(), extKeys_.UserRejims.end());
  state.RejimNames.clear();
  for (int mode = 0; mode <= kExtModes; ++mode) state.RejimNames.push_back(LangStr(L"ExtHotKey." + std::to_wstring(mode)));
  const std::wstring history = st.stHistoryPathName;
  const std::wstring userFolder = pref(L"OpenWin.Favorites.PathUserFavorites");
  p.FavoriteNames = FavoriteList(st.stGetPrefsDir, history, !history.empty() && FileExists(st.stGetPrefsDir + history),
                                 userFolder, FolderFiles(userFolder.empty() ? st.stGetPrefsDir : userFolder));
  p.FavoriteName = st.stFavoriteName;
  favoriteNames = p.FavoriteNames;
}

bool TfrMain::MenuPartsClick(const TMenuClick& click, bool& keepCursor) {
  const std::wstring& kind = click.SpecialKind;
  if (kind.empty() || !Core || !Core->Prefs) return false;
  TMenuActions actions(*this);
  TMenuActionContext c{*Core->Prefs, MainSettings(), actions};
  if (kind == L"Skin") {
    OnSkinItem(c, skinNames, click.Id);
  } else if (kind == L"Search") {
    OnSearchItem(c, click.Id);
    SettingsFollowMenu();
  } else if (kind == L"Frame") {
    OnFrameItem(c, click.Id);
    SettingsFollowMenu();
  } else if (kind == L"Mouse") {
    OnMouseItem(c, click.Id);
  } else if (kind == L"Original") {
    OnOriginalItem(c, click.Id);
    SettingsFollowMenu();
  } else if (kind == L"SCHEDULER") {
    // The item showed its state; a click turns it over.
    const bool checked = click.Id == 0 || click.Id == 1
                             ? MainSettings().stSchedulerPowerOffEnabled &&
                                   Core->Prefs->ReadInteger(L"Scheduler.PowerOff.Cond") == 1 &&
                                   Core->Prefs->ReadInteger(L"Scheduler.PowerOff.Action") == click.Id
                             : false;
    OnSchedulerItem(c, click.Id, checked);
  } else if (kind == L"VIDEO") {
    OnVideoItem(c);
  } else if (kind == L"PosDur") {
    OnPosDurItem(*Core->Prefs, MainSettings().MaxSpeedMiddle, click.Id);
    actions.CloseMenuState(L"__Disable");
  } else if (kind == L"TimeLine" || kind == kOnChapter || kind == kOnBookmark) {
    if (kind == L"TimeLine" && click.Id <= -300) {
      const bool loaded = !LoadedFileName().empty();
      if (ToggleTimeLineOption(*Core->Prefs, MainSettings(), click.Id)) {
        SettingsFollowMenu();
        if (click.Id == -305) ApplyMinTimeLineSwitch();
      } else if (click.Id == -304 && list_ && loaded) {
        list_->SetCurrentBookmark();
      } else if (click.Id == -303 && loaded) {
        // The skip-intervals window is modal: it opens once the menu has closed.
        PostCommand(166);
      }
    } else if (const TPlayEntry* e = list_ ? list_->GetPlayingEntry() : nullptr;
               kind != kOnChapter && e && !e->IsDVD && !e->IsBD) {
      // Only the time-line's items and the marks stand for bookmarks; the
      // navigation's chapters are the file's own.
      const int64_t pos = e->GetBookmark(click.Id);
      if (player_ && pos >= 0) player_->SeekTo(pos);
      // A time-line bookmark only seeks: the cursor's hold stays as it is.
      if (kind == L"TimeLine") {
        keepCursor = true;
        return true;
      }
      // The navigation's bookmark stands for the chapter step, and closes as it does.
      LogWrite(L"__Disable4");
      return true;
    } else if (video_) {
      video_->SwitchToChapter(click.Id, click.Tag);  // writes its own closing line
      return true;
    }
    actions.CloseMenuState(L"__Disable");
  } else if (kind == kOnAngle) {
    // The engine's angle switch writes no closing line of its own.
    if (video_) video_->DvdGotoAngle(click.Id);
  } else if (kind == kOnSubProps) {
    if (video_) video_->FiltersSubsProps_SwitchStream(click.Tag, click.Id);
    actions.CloseMenuState(L"__Disable");
  } else if (kind == kOnFilterProps) {
    if (video_) video_->FiltersShowProps(click.Id);
  } else if (kind == L"PL_LIST") {
    OpenSavedPlaylist(click.Id);
  } else if (kind == L"Reg") {
    // The live zones take the change; a section header asks for the menu again.
    TMenuReg reg = RegMenuState(regs_, zone_.Index);
    zone_.RegMenuReopen = OnRegItem(*Core->Prefs, reg, click.Id);
    TakeRegMenuState(reg, regs_);
    zone_.Redraw = true;
    actions.CloseMenuState(L"__Disable");
  } else if (kind == L"RejimNumKey") {
    TExtHotKeyModes modes;
    modes.RejimNumKey = RejimNumKey;
    for (int k = 0; k <= kExtModes; ++k) modes.UserRejims[k] = extKeys_.UserRejims[static_cast<size_t>(k)];
    for (int mode = 0; mode <= kExtModes; ++mode) modes.RejimNames.push_back(LangStr(L"ExtHotKey." + std::to_wstring(mode)));
    OnNumKeyItem(c, modes, click.Id);
    RejimNumKey = modes.RejimNumKey;
    extKeys_.Mode = RejimNumKey;
    if (click.Id >= 1 && click.Id <= kExtModes) extEntry_.CurSlot = click.Id;
  } else if (kind == L"AdvDir") {
    OnAdvDirItem(click.Id);
    actions.CloseMenuState(L"__Disable");
  } else if (kind == L"Favorite") {
    if (click.Id >= 0 && click.Id < static_cast<int>(favoriteNames.size())) {
      MainSettings().stFavoriteName = favoriteNames[static_cast<size_t>(click.Id)];
      Core->Prefs->WriteString(L"OpenWin.Favorites.FavoriteName", MainSettings().stFavoriteName);
      favoriteChosen_ = true;
    }
    // The favourites window that opened the menu reads the chosen file when it returns.
    favoriteNames.clear();
    actions.CloseMenuState(L"__Disable");
  } else {
    LogWrite(L"TFullPopupMenu: " + kind + L" not connected");
    actions.CloseMenuState(L"__Disable");
  }
  return true;
}

// The thin time line just switched: on, it takes its height and colours
// and shows where its rule says; off, it goes.
void TfrMain::ApplyMinTimeLineSwitch() {
  if (!pnTL) return;
  if (!MainSettings().stMinTL) {
    pnTL->Hide();
    return;
  }
  CXMLPrefs& prefs = *Core->Prefs;
  minTlLook_.height = std::clamp(prefs.ReadInteger(L"Mouse.Area.MinTLHeight"), 1, 50);
  minTlLook_.colorLeft = prefs.ReadInteger(L"Mouse.Area.MinTLColorLeft");
  minTlLook_.colorRight = prefs.ReadInteger(L"Mouse.Area.MinTLColorRight");
  TimeLineRule();
}

void TfrMain::OnAdvDirItem(int id) {
  TFolderModePanel& panel = TFolderModePanel::Instance();
  CXMLPrefs& prefs = *Core->Prefs;
  switch (id) {
    case 0: ExecuteCommand(251); break;  // the favourite folders over the mode's list
    case 1:
      if (IFolderModeHost* host = panel.Host()) ShowAdvDirSettings(*host);
      break;
    case 2: Core->Cmd(268); break;
    case 3:
      prefs.WriteBool(L"Playlist.RepeatOneFile", !prefs.ReadBool(L"Playlist.RepeatOneFile"));
      if (list_) list_->Settings.stRepeatOneFile = prefs.ReadBool(L"Playlist.RepeatOneFile");
      break;
    case 4:
      // The playlist's live switch alone (no message, no button); its order goes with it.
      ShuffleOn = !ShuffleOn;
      if (ShuffleOn) ShuffleOrder = std::make_unique<sfShuffle>(list_ ? list_->Count() : 0);
      else ShuffleOrder.reset();
      break;
    case 5: panel.DeleteSelected(); break;
    case 7: panel.CollectAllFiles(); break;
    case 8: panel.CollectSelectedFile(); break;
    case 9: Core->Cmd(51); break;
    case 10: Core->Cmd(273); break;
    case 11: Core->Cmd(252); break;  // "PLDir.MyPath", when that folder exists
    case 12: panel.ToggleMarkedFolders(); break;
    default: break;
  }
}

void TfrMain::OpenSavedPlaylist(int index) {
  // The list the menu was built from: a playlist saved meanwhile moves no item.
  const std::vector<std::wstring> files = std::exchange(savedPlaylists, {});
  if (index >= 0 && index < static_cast<int>(files.size()) && list_ && Core && Core->Prefs &&
      files[static_cast<size_t>(index)] != Core->Prefs->ReadString(L"Playlist.LatestActivePlaylist")) {
    const std::wstring path = files[static_cast<size_t>(index)];
    Core->SavePlayList();
    list_->Clear();
    list_->AddFromKQP(path, false);
    RepaintGrid();
    Core->Prefs->WriteString(L"Playlist.LatestActivePlaylist", path);
    SetCaption(L"");
  }
  LogWrite(L"__Disable");
}

}  // namespace kq
