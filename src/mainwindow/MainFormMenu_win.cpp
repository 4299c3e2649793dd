// The main window's context menu: the state snapshot the menu builders read,
// the handlers of the chosen items, and the right-click entry.
#include <chrono>
#include <future>
#include <map>
#include <utility>

#include "browse/FolderModePanel_win.h"
#include "commands/AppActions.h"
#include "commands/CommandCenter.h"
#include "commands/CommandDispatcher.h"
#include "commands/CommandMessages_win.h"
#include "core/Core.h"
#include "core/CoreExecutor_win.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperDrives.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SettingsCache.h"
#include "menu/FullPopupMenu_win.h"
#include "menu/OptionHandlers.h"
#include "platform/FileSystem.h"
#include "platform/TextCase.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/SoundOut.h"
#include "playback/VideoPropsModel.h"
#include "playlist/PlayList.h"
#include "playlist/RecentFiles.h"
#include "skin/SkinControls_win.h"

namespace kq {
namespace {

// Builds the state the context menu is drawn from and carries out what the user picks in it.
// CreateFullPopup makes one TMenuHost with its TFullPopupMenu; an opening menu lands in
// OnFullPopup, which chooses between the playlist menu and the full menu. Snapshot gathers the
// form's, player's and settings' state for the builders, and ItemClicked takes the choice back to
// them. State.CursorHideBlocked is raised when the menu opens and has to be lowered again once an
// item is done. The sound devices and volume names come from a cache that a background read may
// fill first.
std::wstring Pref(const std::wstring& key) { return Core && Core->Prefs ? Core->Prefs->ReadString(key) : L""; }
// Without preferences nothing is stored and nothing is reported; a caller's field in memory has
// then changed for this run alone.
void WritePrefBool(const std::wstring& key, bool v) {
  if (Core && Core->Prefs) Core->Prefs->WriteBool(key, v);
}

// "[label]" of the system helper without its brackets.
std::wstring VolumeText(wchar_t letter) {
  // "[DATA]" has six characters, so four are kept from position 1 and "DATA" comes back. "[]"
  // gives an empty text; a text without both brackets is returned as it is.
  std::wstring v = TSystemHelper::NetworkVolume(letter);
  if (v.size() >= 2 && v.front() == L'[' && v.back() == L']') v = v.substr(1, v.size() - 2);
  return v;
}

// The sound devices and the drives' volume names, listed once: the system's
// enumeration costs tens of milliseconds under Wine, more than the whole menu
// may take to open. They are first read off the window thread while the
// player starts; a device change lists them again.
struct TSoundDeviceCache {
  // Speaks for Names and Preferred. Volumes is filled drive by drive and does not depend on it.
  bool Valid = false;
  // The device preference the names were listed for; Snapshot lists them again when the current
  // preference differs.
  std::wstring Preferred;
  std::vector<std::wstring> Names;
  // Keyed by drive letter. An empty text is an entry too, so a drive without a volume name is not
  // asked again.
  std::map<wchar_t, std::wstring> Volumes;
};
TSoundDeviceCache& SoundDeviceCache() {
  static TSoundDeviceCache cache;
  return cache;
}
// Valid from the start of the background read until TakePrefetch collects it or
// ForgetMenuSoundDevices replaces it with an empty future.
std::future<TSoundDeviceCache>& Prefetch() {
  static std::future<TSoundDeviceCache> pending;
  return pending;
}

// The logical drives in the system's order.
std::vector<std::wstring> Drives() {
  wchar_t drives[512] = {};
  const DWORD len = GetLogicalDriveStringsW(511, drives);
  std::vector<std::wstring> out;
  for (const wchar_t* p = drives; len && len < 511 && *p; p += wcslen(p) + 1) out.emplace_back(p);
  return out;
}

// Runs on the worker thread, so it fills a cache of its own and hands it over through the future
// rather than touching the shared one.
TSoundDeviceCache ReadDevices(const std::wstring& preferred) {
  TSoundDeviceCache c;
  // COM belongs to the thread, so the worker sets it up for itself. CoUninitialize must match a
  // successful call only, and S_FALSE counts as success.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  TSoundOut out;
  out.EnumSoundDevices(c.Names, preferred);
  if (com) CoUninitialize();
  const std::vector<std::wstring> drives = Drives();
  for (const std::wstring& d : drives)
    if (HasAudioCdCommand(d)) c.Volumes[d[0]] = VolumeText(d[0]);
  c.Preferred = preferred;
  c.Valid = true;
  return c;
}

// The read started at start-up, once it is there; a later device change drops it.
void TakePrefetch() {
  std::future<TSoundDeviceCache>& f = Prefetch();
  if (!f.valid()) return;
  // get() waits when the read is still running, so a menu opened very early waits here. It also
  // leaves the future invalid, which makes later calls return at once.
  TSoundDeviceCache c = f.get();
  // A list made in the meantime is kept and the fetched one is dropped.
  if (!SoundDeviceCache().Valid) SoundDeviceCache() = std::move(c);
}

}  // namespace

// Called on a device change. The names may stay because Valid guards them; the volumes have no
// such flag and must be cleared.
void TfrMain::ForgetMenuSoundDevices() {
  // A read begun before the change could otherwise bring its old list into the cache through
  // TakePrefetch. The caller is held up until that read ends.
  if (Prefetch().valid()) Prefetch().wait();
  Prefetch() = {};
  SoundDeviceCache().Valid = false;
  SoundDeviceCache().Volumes.clear();
}

// Stands between the menu and the form: the menu asks it for state and reports clicks to it, and
// the command check marks are answered from the same object. Being nested, it may use the form's
// private members.
class TfrMain::TMenuHost : public IFullMenuHost, public ICommandCheckSource {
 public:
  explicit TMenuHost(TfrMain& f) : f_(f), menu_(this) {}
  TFullPopupMenu& Menu() { return menu_; }

  // --- the snapshot --------------------------------------------------------------
  TMenuState Snapshot() override {
    // Lists and settings are copied here, but some of the functions stored further down keep a
    // pointer to this host, so a state must not be used after the host is gone.
    TMenuState s;
    const TSettingsCache& c = MainSettings();
    s.Loaded = !f_.LoadedFileName().empty();
    s.HasVideo = s.Loaded && f_.HasVideo();
    // A minimized window still counts as visible to IsWindowVisible, hence the second test.
    s.Hidden = !IsWindowVisible(f_.Handle()) || IsIconic(f_.Handle());
    s.EntryCount = f_.list_ ? f_.list_->Count() : 0;
    s.SelIndex = f_.Grid() ? f_.Grid()->State.SelIndex : -1;
    s.PlaylistMenuSuppressed = f_.State.PlaylistMenuSuppressed;
    s.PlayListPanelVisible = f_.PlayListVisible();
    CKQPlayerVideo* v = f_.video_;
    // Without a loaded file or a video object the stream lists stay empty and the selections keep
    // their defaults.
    if (s.Loaded && v) {
      s.DebugOverlay = v->DebugOverlay;
      s.ExternalVobSub = v->SubsHasExternalVobSub();
      const int n1 = ClampStreamCount(v->GetSubsStreamsCount()), n2 = ClampStreamCount(v->GetSubsStreamsCount2());
      for (int i = 0; i < n1; ++i) {
        TMenuStream st;
        // The call needs somewhere to put this flag; the menu keeps the name and the type.
        bool ass = false;
        st.Name = v->GetSubsStreamName(i, false, st.Type, ass);
        s.Subs1.push_back(st);
      }
      for (int i = 0; i < n2; ++i) {
        TMenuStream st;
        bool ass = false;
        st.Name = v->GetSubsStreamName2(i, false, st.Type, ass);
        s.Subs2.push_back(st);
      }
      s.Sel1 = v->GetSubsStreamIndex();
      s.Sel2 = v->GetSubsStreamIndex2();
      const int na = v->GetAudioStreamsCount();
      for (int i = 0; i < na; ++i) s.Audio.push_back(v->GetAudioStreamName(i));
      s.AudioSel = v->GetAudioStreamIndex();
      s.PlaybackRate = v->GetPlaybackRate();
    }
    // The executor keeps "shown" and the menu wants "hidden", so the value is turned round.
    if (Core && Core->Executor) s.Subs2Hidden = !Core->Executor->Executor().s.subs2Shown;
    // Must come before the cache is tested, or the devices would be listed a second time here on
    // the window thread.
    TakePrefetch();
    TSoundDeviceCache& cache = SoundDeviceCache();
    {
      const std::wstring preferred = Pref(L"Sound.OutDevice");
      // After SelectSoundDevice changes the preference from A to B, the cache still says A, so the
      // next menu lists the devices again for B.
      if (!cache.Valid || cache.Preferred != preferred) {
        TSoundOut out;
        out.EnumSoundDevices(cache.Names, preferred);
        cache.Preferred = preferred;
        cache.Valid = true;
      }
      s.SoundDevices = cache.Names;
    }
    // Drives the menu does not offer: their volumes are not asked for.
    for (const std::wstring& d : Drives()) {
      std::wstring volume;
      if (HasAudioCdCommand(d)) {
        const auto known = cache.Volumes.find(d[0]);
        // A drive that appeared after the background read is asked once and remembered until the
        // next device change.
        volume = known != cache.Volumes.end() ? known->second : (cache.Volumes[d[0]] = VolumeText(d[0]));
      }
      // A drive without the audio CD command is listed as well, with an empty volume.
      s.Drives.push_back({d, volume});
    }
    if (f_.player_ && f_.player_->Recent()) {
      const StringList& mh = f_.player_->Recent()->MH;
      for (size_t i = 0; i < mh.Count(); ++i) s.Recent.push_back(mh[i]);
    }
    if (f_.player_ && f_.player_->PlayingEntry() && f_.player_->PlayingEntry()->IsBD && v) {
      s.PlayingBD = true;
      const int n = v->DvdGetTitlesCount();
      for (int i = 0; i < n; ++i) s.BDPlaylists.push_back(v->BDGetPlaylistName(i));
      s.BDSelected = v->DvdSelectedChapter(2);
    }
    TMenuSettings& st = s.St;
    st.stRendererType = c.stRendererType;
    st.stRendVidVSync = c.stRendVidVSync;
    st.stRendVidAccurVsync = c.stRendVidAccurVsync;
    st.stRendVidAlterVSync = c.stRendVidAlterVSync;
    st.stRendVidFlushGPUBeforeVSync = c.stRendVidFlushGPUBeforeVSync;
    st.stRendVidFlushGPUAfterPresent = c.stRendVidFlushGPUAfterPresent;
    st.stRendVidFlushGPUWait = c.stRendVidFlushGPUWait;
    st.stRendVidFrameTimeCor = c.stRendVidFrameTimeCor;
    st.stRendVidUse16235OR = c.stRendVidUse16235OR;
    st.stOnOpenSeekLastPos = c.stOnOpenSeekLastPos;
    st.stOnOpenApplySettings = c.stOnOpenApplySettings;
    st.stEnableHistory = c.stEnableHistory;
    st.stPlaylistReadHashOnAdd = c.stPlaylistReadHashOnAdd;
    st.stShowCommentEmbedded = c.stShowCommentEmbedded;
    st.stPL_EnableExt = c.stPL_EnableExt;
    // The setting is a text but the menu needs yes or no: empty and "0" mean off, anything else
    // means on.
    st.stEnableSkinDouble = !c.stSkinDouble.empty() && c.stSkinDouble != L"0";
    st.stAdvDir = c.stAdvDir;
    st.stAudioSw_Enabled = c.stAudioSw_Enabled;
    st.stAlterSpeedPause = c.stAlterSpeedPause;
    st.stAdvSpeedVolume = c.stAdvSpeedVolume;
    st.stExpertHotKey = c.stExpertHotKey;
    st.stShowCover = c.stShowCover;
    st.stShowExternalSubOnly = c.stShowExternalSubOnly;
    st.stShowHintPL = c.stShowHintPL;
    st.stSchedulerPowerOffEnabled = c.stSchedulerPowerOffEnabled;
    st.stSessionZoom = c.stSessionZoom;
    st.stARVF = c.stARVF;
    st.stARVF_PList = c.stARVF_PList;
    st.stGlobal = c.stGlobal;
    // Read from the preferences directly, not from the settings cache; nothing but the text "1"
    // counts as on.
    st.stSyncPL = Pref(L"PLDir.SyncPL") == L"1";
    st.stSeriesSeek = c.stSeriesSeek;
    st.stOnDoneSwitchTonextBDPL = c.stOnDoneSwitchTonextBDPL;
    // This one lives in the playlist's own settings, where the ExtPrecise click flips it.
    st.stExtPrecise = f_.list_ ? f_.list_->Settings.stExtPrecise : false;
    s.Lang = [](const std::wstring& k) { return LangStr(k); };
    s.LangBare = [](const std::wstring& k) { return LangStrBare(k); };
    s.CommandKey = [](int id) { return CommandCenter ? CommandCenter->GetCommandKey(id) : std::wstring(); };
    // IsCommandChecked comes back to this host for its answers, through the check state methods
    // below.
    s.CommandChecked = [this](int id) { return IsCommandChecked(id, *this); };
    s.Pref = [](const std::wstring& k) { return Pref(k); };
    s.FileExists = [](const std::wstring& file) { return kq::FileExists(file); };
    // Recent above is the list as it stands in memory; this one loads it again first and returns a
    // fresh copy, empty when there is no player.
    s.ReloadRecent = [this] {
      std::vector<std::wstring> out;
      if (TRecentFiles* mh = f_.player_ ? f_.player_->Recent() : nullptr) {
        mh->LoadMH();
        for (size_t i = 0; i < mh->MH.Count(); ++i) out.push_back(mh->MH[i]);
      }
      return out;
    };
    // Runs last, so it receives a state whose other fields are already filled.
    f_.FillMenuParts(s);
    return s;
  }

  TPopupFlags& PopupFlags() override { return kq::PopupFlags; }

  // Climbs from the control under the cursor to the nearest one with a hint. A button without a
  // hint on a panel that has one is reported as the panel, name and hint alike.
  bool ControlUnderCursor(std::wstring& name, std::wstring& hint) override {
    POINT p{};
    GetCursorPos(&p);
    TControl* c = f_.ControlAtPos(p);
    // Skinned parts without windows answer for the spot they cover.
    for (TControl* up = c; up; up = up->Parent()) {
      if (!up->Hint.empty() || up == &f_) {
        c = up;
        break;
      }
    }
    // Nothing was hit, or the climb ended at the form itself; name and hint are left untouched.
    if (!c || c == &f_) return false;
    name = c->Name;
    hint = c->Hint;
    return true;
  }

  void RunCommand(int id) override { kq::ExecuteCommand(id); }
  void LogLine(const std::wstring& line) override { LogWrite(line); }

  // --- the handlers ----------------------------------------------------------------
  void ItemClicked(TFullPopupMenu& menu, const TMenuClick& k) override {
    // The special handler closes the menu and lifts the cursor block itself, so nothing may follow
    // it here.
    if (k.Special) {
      if (kq::SpecialItemHandler) kq::SpecialItemHandler(menu, k);
      return;
    }
    CKQPlayerVideo* v = f_.video_;
    // Includes the test for v, so the branches that check loaded may use v without another test.
    const bool loaded = !f_.LoadedFileName().empty() && v;
    switch (k.Type) {
      case TMenuItemType::Command:
        // The command is posted rather than run in place, unlike RunCommand. A negative id just
        // closes the menu.
        if (k.Id >= 0) PostCommand(k.Id);
        // While the quick video menu is up the cursor stays blocked; OnFullPopup clears that mark
        // when the playlist menu opens.
        if (!QuickVideoMenuShown) Unblock(L"__Disable7");
        menu.Visible = false;
        break;
      // The player's and the engine's handlers clear the cursor-hide block
      // and write their closing lines themselves; a file gone meanwhile only
      // lifts the block.
      case TMenuItemType::RecentFile:
        if (f_.player_) f_.player_->MHPlaySel(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::SubsStream:
        if (loaded) v->SwitchSubsStream(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::Subs2Stream:
        if (loaded) v->SwitchSubs2Stream(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::AudioStream:
        if (loaded) v->SwitchAudioStream(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      // The caption itself is stored as the device preference, so it has to be the exact device
      // name.
      case TMenuItemType::SoundDevice: SelectSoundDevice(k.Caption); break;
      case TMenuItemType::Renderer: SelectRenderer(k.Id); break;
      case TMenuItemType::FilterProps:
        if (loaded) v->FiltersShowProps(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::Speed:
        if (loaded) v->SwitchPlaybackSpeed(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::SwitchBDPL:
        // Needs the video object but no loaded file, unlike ToBDPL below.
        if (v) v->SwitchBDPL(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::ToBDPL:
        if (loaded) v->SwitchToBDPL(k.Id);
        else f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::Option: ExecItemOption(menu, k.Id); break;
      // These two write no closing line; the cursor may hide again all the same.
      case TMenuItemType::OnTop:
        f_.UpdateOnTopState(k.Id);
        f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::Sort:
        if (f_.list_) f_.list_->SortFromPopupMenu(k.Id);
        f_.RepaintGrid();
        f_.State.CursorHideBlocked = false;
        break;
      case TMenuItemType::ExtPrecise:
        if (k.Id == 0 && f_.list_) {
          f_.list_->Settings.stExtPrecise = !f_.list_->Settings.stExtPrecise;
          WritePrefBool(L"Playlist.ExtPrecise", f_.list_->Settings.stExtPrecise);
        }
        break;
      case TMenuItemType::None: break;
    }
  }

  // --- check states ----------------------------------------------------------------
  bool IsButtonDown(int kqc) const override {
    // Full screen and the playlist are asked of the window itself; other codes go to CommandDown.
    if (kqc == 204) return f_.IsFullScreen();
    if (kqc == 206) return f_.PlayListVisible();
    return f_.CommandDown(kqc);
  }
  bool SubtitlesSwitchedOff() const override {
    // The executor's flag counts only while there is no player.
    if (f_.player_) return f_.player_->State.SubsHidden;  // the one flag the exit writes
    return Core && Core->Executor && Core->Executor->Executor().s.subtitlesHidden;
  }
  bool RepeatOneFile() const override { return f_.list_ && f_.list_->IsRepeatOneFile(); }
  std::optional<bool> SelectedEntrySkipped() const override {
    const TPlayEntry* e = f_.list_ ? f_.list_->GetSelectedEntry() : nullptr;
    // No selected entry is a third answer, kept apart from "selected but not skipped".
    if (!e) return std::nullopt;
    return e->IsSkipped;
  }
  bool SearchBoxVisible() const override { return f_.pnPlayListBottom2 && f_.pnPlayListBottom2->Visible(); }
  bool SchedulerArmed() const override { return MainSettings().stSchedulerPowerOffEnabled; }
  std::optional<std::pair<int, int>> AspectRatio() const override {
    if (!f_.HasVideoModel()) return std::nullopt;
    int32_t x = 0, y = 0;
    f_.GetAspectRatio(x, y);
    return std::make_pair(x, y);
  }

  void Unblock(const wchar_t* log) {
    f_.State.CursorHideBlocked = false;
    LogWrite(log);
  }

  // The file again with its position, its pause and its volume.
  void ReloadMediaKeepingState() {
    // Used when a changed setting takes effect only on opening. With no file loaded, just the
    // volume is refreshed and the on-screen display erased.
    if (!f_.player_ || !Core || !Core->Executor) return;
    const bool loaded = !f_.LoadedFileName().empty();
    if (loaded) {
      // State 3 is the paused state throughout this class. It is read before the reload, which
      // would change it.
      const bool paused = f_.GetPlayerState() == 3;
      // As the settings' reload, the opening is told the file was paused; the
      // flags are this reload's alone, or every later opening would be told so.
      ReloadPending = true;
      ResumePaused = paused;
      f_.UpdateSettings();
      // Must be taken before ReloadMedia, as the position is that of the file still open.
      const int64_t pos = f_.player_->GetPosition();
      Core->Executor->Actions().ReloadMedia();
      ReloadPending = ResumePaused = false;
      f_.player_->State.WasPausedBeforeReload = false;
      f_.player_->SeekTo(pos);
      // The opening's own pause comes while the file is still being opened,
      // when commands wait: the file is paused here, and shown paused.
      if (paused) {
        // When the player already reports a pause, only the shown state is brought into line;
        // Pause is called if it is still running.
        if (f_.GetPlayerState() == 3) f_.ApplyPlayStates(TPlayAction::Pause);
        else f_.Pause(false);
      }
    }
    f_.player_->RefreshVolume();
    if (f_.OSD()) f_.OSD()->EraseOSD();
  }

  void SelectSoundDevice(const std::wstring& name) {
    // Choosing the current device again returns here, so playback is not interrupted for nothing.
    if (Pref(L"Sound.OutDevice") == name || !Core || !Core->Prefs) return;
    // Stored before the reload so that the reopened file finds the new device. With no file open,
    // storing it is all that happens.
    Core->Prefs->WriteString(L"Sound.OutDevice", name);
    if (f_.LoadedFileName().empty() || !f_.player_ || !Core->Executor) return;
    const bool paused = f_.GetPlayerState() == 3;
    const int64_t pos = f_.player_->GetPosition();
    Core->Executor->Actions().ReloadMedia();
    f_.player_->SeekTo(pos);
    if (paused) f_.Pause(false);
  }

  void SelectRenderer(int type) {
    TSettingsCache& c = MainSettings();
    // Values from 9 up and the renderer already in use change nothing; the cursor block is still
    // lifted at the end.
    if (type != c.stRendererType && type < 9 && Core && Core->Prefs) {
      Core->Prefs->WriteInteger(L"Video.Renderer.Type", type);
      c.stRendererType = type;
      // The next opening works the renderer's set-up out again.
      if (CoreHooks.invalidateRendererSetup) CoreHooks.invalidateRendererSetup();
      CKQPlayerVideo* v = f_.video_;
      if (!f_.LoadedFileName().empty() && f_.player_ && v && Core->Executor) {
        const bool extOnly = c.stShowExternalSubOnly;
        // Switched off for the reopening in both the cache and the preferences; both copies are
        // put back afterwards, before the streams are counted.
        c.stShowExternalSubOnly = false;
        WritePrefBool(L"Subtitles.ShowExternalSubOnly", false);
        const bool paused = f_.GetPlayerState() == 3;
        const int64_t pos = f_.player_->GetPosition();
        // Taken before the reload, since the opening makes its own choice of streams.
        const int sel1 = v->GetSubsStreamIndex(), sel2 = v->GetSubsStreamIndex2();
        // The picture keeps its pan and zoom across the reopening (not its ratio).
        const bool hadModel = f_.videoModel_ != nullptr;
        const TPoint32 ofs = hadModel ? f_.videoModel_->Ofs : TPoint32{};
        const TPoint32 zoom = hadModel ? f_.videoModel_->Zoom : TPoint32{100, 100};
        Core->Executor->Actions().ReloadMedia();
        f_.player_->SeekTo(pos);
        // The model is looked up again because the reload may have removed or replaced it. The
        // fallback zoom of 100 is not applied, as hadModel is false then.
        if (hadModel && f_.videoModel_) {
          f_.videoModel_->Ofs = ofs;
          f_.videoModel_->Zoom = zoom;
          f_.videoModel_->GeometryChanged();
        }
        if (paused) f_.Pause(false);
        c.stShowExternalSubOnly = extOnly;
        WritePrefBool(L"Subtitles.ShowExternalSubOnly", extOnly);
        // Counted anew, as the reopened file may list fewer streams. With an old choice of 3 and
        // two streams now, 3 < 2 fails and the opening's choice stands; -1 is skipped too.
        const int n1 = ClampStreamCount(v->GetSubsStreamsCount()), n2 = ClampStreamCount(v->GetSubsStreamsCount2());
        if (sel1 >= 0 && sel1 < n1) v->SetSubsStream(sel1, -1);
        if (sel2 >= 0 && sel2 < n2) v->SetSubsStream2(sel2, -1);
        if (f_.OSD()) f_.OSD()->EraseOSD();
      }
    }
    Unblock(L"__Disable6");
  }

  void ExecItemOption(TFullPopupMenu& menu, int id) {
    TSettingsCache& c = MainSettings();
    // Changes the cache field through the reference and stores the new value, so memory and
    // preferences stay in step.
    auto flip = [](bool& field, const wchar_t* key) {
      field = !field;
      WritePrefBool(key, field);
    };
    switch (id) {
      case 3000:
        flip(c.stAudioSw_Enabled, L"AudioSw.Enabled");
        // Worked out after the flip and before the reload. A maximum volume of 200 with boost
        // enabled still gives false when AudioSw has just been turned off.
        c.BoostAllowed = Core && Core->Prefs && Core->Prefs->ReadInteger(L"Sound.max_Volume") > 100 &&
                         c.stAudioSw_Enabled && c.stEnable_Boost;
        ReloadMediaKeepingState();
        break;
      case 3001: case 3002: case 3003: case 3004: case 3005:
        // The five ids map to methods 0 to 4, so 3003 stores 2. A live player gets the same number
        // at once, without a reload.
        if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"AudioSw.Norm", id - 3001);
        if (f_.video_) {
          f_.video_->audioParams.normalize_method = id - 3001;
          f_.video_->SoundSetPrms(f_.video_->audioParams);
        }
        break;
      case 3150: flip(c.stAlterSpeedPause, L"Nastr.AlterSpeedPause"); break;
      case 3151: flip(c.stAdvSpeedVolume, L"Nastr.AdvSpeedVolume"); break;
      case 3156:
        flip(c.stExpertHotKey, L"ExtHotKey.ExpertHotKey");
        // The keys are read again only on switching on; switching off changes just the flag.
        if (c.stExpertHotKey) f_.ReadExtHotKeySettings();
        break;
      case 3161: case 3162: case 3163: case 3164: case 3165:
        // Ids 3161 to 3165 store 0 to 4, before the add-files command runs so that it can read the
        // new value.
        if (Core && Core->Prefs) Core->Prefs->WriteInteger(L"Nastr.GlobalOpenWinNew", id - 3161);
        if (Core && Core->Executor) Core->Executor->Actions().PlayListAddFiles();
        break;
      case 3170:
        if (f_.list_) {
          RemoveBrokenEntries(*f_.list_);
          f_.RepaintGrid();
        }
        break;
      case 3390:
        flip(c.stShowCover, L"FrontEnd.ShowCover");
        f_.LoadCover(L"empty");
        break;
      case 3415: flip(c.stShowExternalSubOnly, L"Subtitles.ShowExternalSubOnly"); break;
      case 3420: flip(c.stShowHintPL, L"Nastr.ShowHintPL"); break;
      default: break;
    }
    // The common ending of the options: an unknown id does nothing above but still closes the menu
    // and lifts the block.
    menu.Visible = false;
    f_.State.CursorHideBlocked = false;
    LogWrite(L"Disable " + std::to_wstring(id));
  }

 private:
  // Declared before menu_, so it is already bound when menu_ is built with a pointer to this host.
  // The form must outlive the host.
  TfrMain& f_;
  TFullPopupMenu menu_;
};

// TMenuHost is defined only in this file, so the delete has to stand here, where the full type is
// known and its destructor runs.
void TfrMain::FreeMenuHost(TMenuHost* host) { delete host; }

void TfrMain::CreateFullPopup() {
  // No second read is started while one is pending or a list is ready. The preference is read
  // here, on the calling thread, and passed to the worker as a copy.
  if (!Prefetch().valid() && !SoundDeviceCache().Valid)
    Prefetch() = std::async(std::launch::async, ReadDevices, Pref(L"Sound.OutDevice"));
  menuHost_.reset(new TMenuHost(*this));
  // Points into the host, which owns the menu; it has to be set again whenever menuHost_ is
  // replaced.
  pmFull = &menuHost_->Menu();
  pmFull->OnPopup = [this](TMenuItem&) { OnFullPopup(); };
  // The items of a closed menu are freed then, not when the next one opens:
  // freeing some two hundred items would delay the menu the next click asks for.
  pmFull->OnClose = [](TMenuItem& items) { items.Clear(); };
  // The quick popups', special menus' and submenus' items (MainFormMenuParts_win.cpp).
  kq::SpecialItemHandler = [this](TFullPopupMenu& menu, const TMenuClick& click) {
    // The menu state is closed even when an item's action throws.
    struct TCloseMenu {
      TFullPopupMenu& menu;
      bool& blocked;
      // handled starts as true so that an exception leaves it so and the menu is closed. A plain
      // false from MenuPartsClick leaves the menu and the cursor block as they are.
      bool handled = true, keepCursor = false;
      ~TCloseMenu() {
        if (!handled) return;
        menu.Visible = false;
        if (!keepCursor) blocked = false;
      }
    } close{menu, State.CursorHideBlocked};
    close.handled = MenuPartsClick(click, close.keepCursor);
  };
  for (TPanel* p : {pnControl, KQCaption, pnPlayListBottom}) if (p) p->PopupMenu = pmFull;
  // The position display's right click goes through CallPopup, which may ask for the speed range.
  for (TPanel* p : {pnControl, KQCaption}) {
    if (!p) continue;
    p->OnContextPopup = [this](TControl& c, POINT at, bool&) {
      // This handler opens the menu itself, at the point it is given.
      if (OverPositionDisplay(at)) CallPopup();
      else if (pmFull) pmFull->Popup(at.x, at.y, &c);
      EndControlMenuRelease();
    };
  }
  // When a right click is set to show the playlist, the panel gets no menu of its own. The
  // preference is read once, here.
  if (pnPlayList && Pref(L"Playlist.ShowOnMouseRClick") != L"1") pnPlayList->PopupMenu = pmFull;
}

// Takes ownership of the four pictures: the first two pass to the menu class, the other two stay
// with the form and the menu merely points at them.
void TfrMain::SkinMenuImages(std::unique_ptr<TBitmap> checked, std::unique_ptr<TBitmap> colors,
                             std::unique_ptr<TBitmap> pics, std::unique_ptr<TBitmap> bg) {
  TFullPopupMenu::PostponedBmpsInit(std::move(checked), std::move(colors));
  // The picture column shows the top left 20 x 20 of the skin's picture, stretched.
  if (bg && (bg->Width() > 20 || bg->Height() > 20)) {
    auto part = std::make_unique<TBitmap>();
    // A picture of 64 x 20 is cut to 20 x 20 and one of 16 x 16 is left alone. If the copy fails,
    // the whole picture is used.
    if (part->CopyFrom(*bg, 0, 0, 20, 20)) bg = std::move(part);
  }
  menuPics_ = std::move(pics);
  menuBG_ = std::move(bg);
  if (pmFull) {
    // The assignments above freed the previous pictures, so the menu's pointers must be renewed
    // straight away.
    pmFull->bmpPics = menuPics_.get();
    pmFull->bmpBG = menuBG_.get();
  }
}

// Runs as the menu opens and decides what it will hold, from the window under the cursor and the
// marks left by whoever asked for it.
void TfrMain::OnFullPopup() {
  if (!pmFull || !menuHost_) return;
  State.CursorHideBlocked = true;
  // The press this menu follows may already have done its job; the mark is
  // this menu's alone.
  const bool clickHandled = std::exchange(State.PopupClickHandled, false);
  POINT p{};
  GetCursorPos(&p);
  const HWND under = WindowFromPoint(p);
  // With the playlist shown by a right click, one on the folder mode's filter
  // or drive list hides it; the menu stays empty.
  if (under && MainSettings().stAdvDir && TFolderModePanel::Instance().Shown() &&
      TFolderModePanel::Instance().IsFilterOrDrive(under) && Core && Core->Prefs &&
      Core->Prefs->ReadBool(L"Playlist.ShowOnMouseRClick")) {
    // Raised just for this build and lowered at once, or the next menu would come out empty as
    // well.
    PopupFlags.PopupClickHandled = true;
    pmFull->SetFullMenu();
    PopupFlags.PopupClickHandled = false;
    ShowPlayList(false, true);
    return;
  }
  State.PopupJustShown = true;
  // advPListPop_ lets ShowPlaylistPopup ask for the playlist menu wherever the cursor is.
  const bool overPlaylist = (Grid() && under == Grid()->Handle()) || (pnPlayList && under == pnPlayList->Handle()) ||
                            (edtSearch && under == edtSearch->Handle()) || advPListPop_;
  // A right click on the folder mode's lists, combo boxes or path strip
  // (or a right press on the grid in folder mode) asks for its own menu.
  const bool overFolderMode = under && pnPlayList && MainSettings().stAdvDir &&
                              TFolderModePanel::Instance().Shown() && IsChild(pnPlayList->Handle(), under);
  // The playlist wins over the folder mode. The form's own mark is cleared below in either case,
  // so it serves one menu.
  if (!overPlaylist && (State.AdvDirPop || overFolderMode)) PopupFlags.AdvDirPop = true;
  State.AdvDirPop = false;
  if (overPlaylist) {
    // As every build: the quick filter menu's hold on the cursor ends here.
    QuickVideoMenuShown = false;
    TMenuState s = menuHost_->Snapshot();
    TMenuBuilder b(s);
    // A right press with the left button held (it switches the hints) leaves
    // the menu as it was last built, whichever menu that was.
    TMenuNode root = s.PlaylistMenuSuppressed ? pmFull->Model : TMenuNode{};
    b.SetPlayListMenu(root);
    pmFull->Show(root);
    return;
  }
  // Passes on whether the press has been dealt with, for the length of this one build.
  PopupFlags.PopupClickHandled = clickHandled;
  pmFull->SetFullMenu();
  PopupFlags.PopupClickHandled = false;
}

// Returns whether a favorite was chosen, which relies on Popup coming back after the choice has
// been handled. The result is cleared before and after, so an old choice is not reported twice.
bool TfrMain::ShowFavoritesFilesMenu(TControl* owner) {
  if (!pmFull) return false;
  POINT p{};
  GetCursorPos(&p);
  favoriteChosen_ = false;
  PopupFlags.flFavoritePopup = true;
  pmFull->Popup(p.x, p.y, owner ? owner : this);
  PopupFlags.flFavoritePopup = false;
  return std::exchange(favoriteChosen_, false);
}

bool TfrMain::OverPositionDisplay(POINT screen) const {
  // The cast gives null for a bare window or another kind of control, which counts as not over the
  // display.
  const auto* text = dynamic_cast<const TOptiText*>(TControl::FromHandle(WindowFromPoint(screen)));
  // Letter case does not matter: a text holding "pos" or "Pos" matches, wherever it stands in the
  // text.
  return text && UpperCaseAscii(text->Txt).find(L"POS") != std::wstring::npos;
}

void TfrMain::ShowFullPopup(int x, int y) {
  if (pmFull) pmFull->Popup(x, y, this);
}

void TfrMain::ShowPlaylistPopup() {
  POINT p{};
  GetCursorPos(&p);
  // Held only during the call, where OnFullPopup reads it; left raised, it would turn every later
  // menu into the playlist's.
  advPListPop_ = true;
  ShowFullPopup(p.x, p.y);
  advPListPop_ = false;
}

// Gives the menu's state as " name=value" pairs on one line, or an empty text before the menu
// exists. Showing and Visible are reported apart, since a click handler may clear Visible by
// itself.
std::wstring TfrMain::DescribeMenu() const {
  if (!pmFull) return L"";
  return std::wstring(L" menu=") + (pmFull->Showing() ? L"open" : L"closed") +
         L" menuflag=" + (pmFull->Visible ? L"1" : L"0") + L" menuhold=" + (State.CursorHideBlocked ? L"1" : L"0") +
         L" menusel=" + pmFull->SelectedLabel +
         L" menubuildus=" + std::to_wstring(static_cast<int64_t>(pmFull->LastBuildMs * 1000)) +
         L" menuitems=" + pmFull->TopLabels() + L" menuchecked=" + pmFull->CheckedLabels();
}

bool TfrMain::MenuCursorHideBlocked() const { return State.CursorHideBlocked; }

}  // namespace kq
