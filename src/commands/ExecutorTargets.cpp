/*
 * Gives the actions of the executor's target interfaces a body that only records the call: name
 * and arguments become one text, which goes through NotConnected to the command log. Connected
 * classes override them, while the test fakes call these versions and compare the text, so names,
 * argument order and spacing all count. Actions with a result return false or an empty string. The
 * radio window differs: its functions go to a program-wide hook when one is set, and only showing
 * the window falls back to the log.
 */
#include "commands/ExecutorTargets.h"

#include "commands/LogHook.h"

namespace kq {
namespace {

// A wide string literal passed to Arg would land here, since pointer to bool is preferred over
// building a std::wstring, and would print as true. Text arguments therefore have to be
// std::wstring.
std::wstring Arg(bool v) { return v ? L"true" : L"false"; }
std::wstring Arg(int v) { return std::to_wstring(v); }
// Separate from int so that long times keep their value: 3000000000 ms does not fit in 32 bits.
std::wstring Arg(int64_t v) { return std::to_wstring(v); }
// The quotes make an empty text visible as "" and keep commas inside it apart from the argument
// separators. Nothing inside is escaped.
std::wstring Arg(const std::wstring& v) { return L"\"" + v + L"\""; }
// Needed for RestoreErrorMode: without an exact match, an unsigned value would fit bool, int and
// int64_t equally well and the call would not compile.
std::wstring Arg(unsigned v) { return std::to_wstring(v); }
// A scoped enum does not convert to int by itself, so it needs its own overload; it logs the name
// and not the number.
std::wstring Arg(TSeekKind v) {
  switch (v) {
    case TSeekKind::pskForward: return L"pskForward";
    case TSeekKind::pskBackward: return L"pskBackward";
    case TSeekKind::pskForwardJump: return L"pskForwardJump";
    case TSeekKind::pskBackwardJump: return L"pskBackwardJump";
  }
  // Reached only by a value outside the four kinds; the call then shows as TPlayer.Seek() with
  // nothing between the brackets.
  return {};
}
// No space after these commas, unlike between arguments, so four bounds read as one:
// 10,20,650,500.
std::wstring Arg(const std::array<int, 4>& r) {
  return Arg(r[0]) + L"," + Arg(r[1]) + L"," + Arg(r[2]) + L"," + Arg(r[3]);
}

template <typename... A>
void Call(const wchar_t* name, const A&... args) {
  // The name is logged exactly as given. Nothing ties it to the C++ method that calls, so a
  // renamed method keeps its log text until the string is changed as well.
  std::wstring text = name;
  text += L"(";
  // Tells the fold below to leave out the separator once. The comma fold runs left to right, so
  // Play with 0 and true gives "TfrMain.Play(0, true)". With no arguments it expands to nothing
  // and "TfrMain.Stop()" results.
  bool first = true;
  ((text += (first ? L"" : L", ") + Arg(args), first = false), ...);
  text += L")";
  NotConnected(text);
}

}  // namespace

// The test sink removes exactly this prefix, blank included; a change here has to be made there
// too, or the expected calls stop matching. The view is copied into a string because the two can't
// be joined with + directly.
void NotConnected(std::wstring_view call) { CommandLog(L"not connected: " + std::wstring(call)); }

// Stores nothing. A caller that reads the volume back sees a change only if a derived class keeps
// the value.
void IPlayerTarget::SetVolume(int volume) {
  Call(L"TPlayer.SetVolume", volume);
}
void IPlayerTarget::Seek(TSeekKind kind) {
  Call(L"TPlayer.Seek", kind);
}
void IPlayerTarget::Rewind() {
  Call(L"TPlayer.Rewind");
}
// Takes the 64-bit overload of Arg, so a position is logged whole: three hours appear as 10800000.
void IPlayerTarget::SeekTo(int64_t ms) {
  Call(L"TPlayer.SeekTo", ms);
}
void IPlayerTarget::SeekToLastDVDPos() {
  Call(L"TPlayer.SeekToLastDVDPos");
}
void IPlayerTarget::dvdMenuActivateSelectedButton() {
  Call(L"CKQPlayerVideo.dvdMenuActivateSelectedButton");
}
void IPlayerTarget::dvdMenuSelectButton(int direction) {
  Call(L"CKQPlayerVideo.dvdMenuSelectButton", direction);
}
void IPlayerTarget::dvdMenuReturnFromSubMenu() {
  Call(L"CKQPlayerVideo.dvdMenuReturnFromSubMenu");
}
// The number is the menu and not the command id: command 500 arrives here as 2 and 505 as 7.
void IPlayerTarget::DvdMenu(int menu) {
  Call(L"CKQPlayerVideo.DvdMenu", menu);
}
void IPlayerTarget::DvdNavPrev() {
  Call(L"CKQPlayerVideo.DvdNavPrev");
}
void IPlayerTarget::DvdNavNext() {
  Call(L"CKQPlayerVideo.DvdNavNext");
}
void IPlayerTarget::SubSeekToNextLine() {
  Call(L"CKQPlayerVideo.SubSeekToNextLine");
}
void IPlayerTarget::SubSeekToPrevLine() {
  Call(L"CKQPlayerVideo.SubSeekToPrevLine");
}
void IPlayerTarget::RadioRecStart(const std::wstring& fileName) {
  Call(L"CKQPlayerVideo.RadioRecStart", fileName);
}
void IPlayerTarget::RadioRecStop() {
  Call(L"CKQPlayerVideo.RadioRecStop");
}
// A separate action from TPlayer.SetVolume with its own log name, so a trace shows which of the
// two a command used.
void IPlayerTarget::SetEngineVolume(int volume) {
  Call(L"CKQPlayerVideo.SetEngineVolume", volume);
}
void IPlayerTarget::SendEvent(int event) {
  Call(L"CKQPlayerVideo.SendEvent", event);
}
void IPlayerTarget::ShowDebugOSD(bool on) {
  Call(L"CKQPlayerVideo.ShowDebugOSD", on);
}
void IPlayerTarget::ShowStats(bool on) {
  Call(L"CKQPlayerVideo.ShowStats", on);
}
void IPlayerTarget::UpdateRendererParams() {
  Call(L"CKQPlayerVideo.UpdateRendererParams");
}
// Logged as the three angles and then the flag, for example (0, 90, 0, true).
void IPlayerTarget::VideoSetAngle(int x, int y, int z, bool setManually) {
  Call(L"CKQPlayerVideo.VideoSetAngle", x, y, z, setManually);
}
// The flag is the hidden state, while ShowSubs2 below takes the shown state. The same true
// therefore means opposite things in the two log lines.
void IPlayerTarget::ShowSubs(bool hidden) {
  Call(L"CKQPlayerVideo.ShowSubs", hidden);
}
void IPlayerTarget::ShowSubs2(bool shown) {
  Call(L"CKQPlayerVideo.ShowSubs2", shown);
}
void IPlayerTarget::SetSubsStream(int track, int16_t index, int16_t count) {
  // The casts widen the 16-bit values to int before they are formatted; a negative index such as
  // -1 keeps its sign.
  Call(L"CKQPlayerVideo.SetSubsStream", track, static_cast<int>(index), static_cast<int>(count));
}
void IPlayerTarget::SetSubsPrefs() {
  Call(L"CKQPlayerVideo.SetSubsPrefs");
}
void IPlayerTarget::SubsFontInc() {
  Call(L"CKQPlayerVideo.SubsFontInc");
}
void IPlayerTarget::SubsFontDec() {
  Call(L"CKQPlayerVideo.SubsFontDec");
}
void IPlayerTarget::SubsCopyCurrentLinesCB() {
  Call(L"CKQPlayerVideo.SubsCopyCurrentLinesCB");
}
void IPlayerTarget::ApplyEndSound() {
  Call(L"CKQPlayerVideo.ApplyEndSound");
}
void IPlayerTarget::SetAudioStream(int index, int count) {
  Call(L"CKQPlayerVideo.SetAudioStream", index, count);
}
void IPlayerTarget::AudioChangeShift(int ms) {
  Call(L"CKQPlayerVideo.AudioChangeShift", ms);
}
void IPlayerTarget::SaveScreenshotsPack(const std::wstring& name) {
  Call(L"CKQPlayerVideo.SaveScreenshotsPack", name);
}
void IPlayerTarget::StopMedia() {
  Call(L"CKQPlayerVideo.StopMedia");
}
// Logs the same three numbers in the same order as SetBCS below, so only the name tells the two
// calls apart in a trace.
void IPlayerTarget::AdjustBCS(int brightness, int contrast, int saturation) {
  Call(L"TDirectShowHelper.AdjustBCS", brightness, contrast, saturation);
}
void IPlayerTarget::SetBCS(int brightness, int contrast, int saturation) {
  Call(L"TDirectShowHelper.SetBCS", brightness, contrast, saturation);
}
void IPlayerTarget::SetAspectRatio(int x, int y) {
  // Logged without a class prefix, unlike the main window's similar call, which appears as
  // TfrMain.SetRatio.
  Call(L"SetAspectRatio", x, y);
}
void IPlayerTarget::ApplyCustomAspectRatio() {
  Call(L"ApplyCustomAspectRatio");
}
void IPlayerTarget::StepZoomWithOSD(int dx, int dy) {
  Call(L"StepZoomWithOSD", dx, dy);
}
void IPlayerTarget::CycleAspectRatio() {
  Call(L"CycleAspectRatio");
}
void IPlayerTarget::MapOSD() {
  Call(L"MapOSD");
}
void IPlayerTarget::ChangePitch(int delta) {
  Call(L"ChangePitch", delta);
}
void IPlayerTarget::ResetPitch() {
  Call(L"ResetPitch");
}
void IPlayerTarget::ResetPitchList() {
  Call(L"ResetPitchList");
}
void IPlayerTarget::ClearMediaSettings() {
  // The part before the dot is not the interface's name: this player action is logged under
  // TMediaSettings. Expected traces have to use the logged text.
  Call(L"TMediaSettings.ClearMediaSettings");
}
void IMainWindowTarget::CancelMouseAction() {
  Call(L"TfrMain.CancelMouseAction");
}
void IMainWindowTarget::OSD(const std::wstring& text) {
  Call(L"TfrMain.OSD", text);
}
// The text is quoted and the flag is not, so a caption that reads true can't be taken for the
// flag.
void IMainWindowTarget::SetCaption(const std::wstring& text, bool processMsg) {
  Call(L"TfrMain.SetCaption", text, processMsg);
}
void IMainWindowTarget::RebuildCaption() {
  Call(L"TfrMain.RebuildCaption");
}
void IMainWindowTarget::ClsFlagSpeed() {
  Call(L"TfrMain.ClsFlagSpeed");
}
// The bookmark comes first and the flag second; both are logged even when a caller passes plain
// defaults.
void IMainWindowTarget::Play(int bookmark, bool play) {
  Call(L"TfrMain.Play", bookmark, play);
}
void IMainWindowTarget::Pause(bool overrideDvdMenu) {
  Call(L"TfrMain.Pause", overrideDvdMenu);
}
void IMainWindowTarget::Stop() {
  Call(L"TfrMain.Stop");
}
void IMainWindowTarget::SpeedPlay(bool forced, int rate) {
  Call(L"TfrMain.SpeedPlay", forced, rate);
}
void IMainWindowTarget::StartPosDurInfoTimer() {
  Call(L"TfrMain.StartPosDurInfoTimer");
}
void IMainWindowTarget::FrameStep() {
  Call(L"TfrMain.FrameStep");
}
void IMainWindowTarget::FrameBack() {
  Call(L"TfrMain.FrameBack");
}
void IMainWindowTarget::MergeAutoSeekRange(int64_t start, int64_t end) {
  Call(L"TfrMain.MergeAutoSeekRange", start, end);
}
void IMainWindowTarget::FileInfo(int entryIndex) {
  Call(L"TfrMain.FileInfo", entryIndex);
}
// The empty result is all an unconnected window can give, so callers must cope with an empty text.
// A class that calls this for the log line supplies its own result.
std::wstring IMainWindowTarget::FileOSDInfo(const std::wstring& message) {
  Call(L"TfrMain.FileOSDInfo", message);
  return {};
}
// Both inputs are logged, but the returned name is empty, so no usable file name comes from here.
std::wstring IMainWindowTarget::GetNameRecord(const std::wstring& titleArtist, const std::wstring& streamKind) {
  Call(L"TfrMain.GetNameRecord", titleArtist, streamKind);
  return {};
}
void IMainWindowTarget::SaveInfo() {
  Call(L"TfrMain.SaveInfo");
}
void IMainWindowTarget::HideTimeLine() {
  Call(L"TfrMain.HideTimeLine");
}
void IMainWindowTarget::PlaceTimeLine(bool show) {
  Call(L"TfrMain.PlaceTimeLine", show);
}
void IMainWindowTarget::ToggleCPanel() {
  Call(L"TfrMain.ToggleCPanel");
}
void IMainWindowTarget::SetPinnedByCommand(bool on) {
  Call(L"TfrMain.SetPinnedByCommand", on);
}
void IMainWindowTarget::SetStayOnTop(bool on) {
  Call(L"TfrMain.SetStayOnTop", on);
}
void IMainWindowTarget::SetMinimizeRequested() {
  Call(L"TfrMain.SetMinimizeRequested");
}
void IMainWindowTarget::ToggleMinimize() {
  Call(L"TfrMain.ToggleMinimize");
}
void IMainWindowTarget::ResizeMaximize() {
  Call(L"TfrMain.ResizeMaximize");
}
// Only logged: the state that IsMaximized reports does not change through this version.
void IMainWindowTarget::SetMaximizedFlag(bool on) {
  Call(L"TfrMain.SetMaximizedFlag", on);
}
// Does not touch the full-screen button. A class that stands for the window has to latch it here
// and release it in ResizeUser, as the test fake does.
void IMainWindowTarget::ResizeFullScreen() {
  Call(L"TfrMain.ResizeFullScreen");
}
void IMainWindowTarget::ResizeUser() {
  Call(L"TfrMain.ResizeUser");
}
void IMainWindowTarget::ResizeCenter() {
  Call(L"TfrMain.ResizeCenter");
}
void IMainWindowTarget::CenterForm() {
  Call(L"TfrMain.CenterForm");
}
void IMainWindowTarget::ResizeScaled(int scale, bool showInfo) {
  Call(L"TfrMain.ResizeScaled", scale, showInfo);
}
void IMainWindowTarget::FitWindowToVideo() {
  Call(L"TfrMain.FitWindowToVideo");
}
void IMainWindowTarget::RememberWindowSize() {
  Call(L"TfrMain.RememberWindowSize");
}
void IMainWindowTarget::FocusKQ(bool onTop) {
  Call(L"TfrMain.FocusKQ", onTop);
}
void IMainWindowTarget::ShowBrandBorder() {
  Call(L"TfrMain.ShowBrandBorder");
}
void IMainWindowTarget::Handle_ControlPanelsState_SwitchModes_Before() {
  Call(L"TfrMain.Handle_ControlPanelsState_SwitchModes_Before");
}
void IMainWindowTarget::Handle_ControlPanelsState_SwitchModes_After() {
  Call(L"TfrMain.Handle_ControlPanelsState_SwitchModes_After");
}
void IMainWindowTarget::SetPlaylistWidth(int width) {
  Call(L"TfrMain.SetPlaylistWidth", width);
}
void IMainWindowTarget::SetFullScreenPlaylistWidth(int width) {
  Call(L"TfrMain.SetFullScreenPlaylistWidth", width);
}
void IMainWindowTarget::SetLastZoomPercent(int percent) {
  Call(L"TfrMain.SetLastZoomPercent", percent);
}
// The array prints as one argument through its own Arg overload, without spaces between the
// numbers.
void IMainWindowTarget::SetWindowBounds(const std::array<int, 4>& r) {
  Call(L"TfrMain.SetWindowBounds", r);
}
void IMainWindowTarget::SaveUserWindowSize() {
  Call(L"TfrMain.SaveUserWindowSize");
}
void IMainWindowTarget::LoadUserWindowSize() {
  Call(L"TfrMain.LoadUserWindowSize");
}
void IMainWindowTarget::SetTopmost(bool on) {
  Call(L"TfrMain.SetTopmost", on);
}
void IMainWindowTarget::SetZoom(int x, int y) {
  Call(L"TfrMain.SetZoom", x, y);
}
void IMainWindowTarget::SetOffset(int x, int y) {
  Call(L"TfrMain.SetOffset", x, y);
}
void IMainWindowTarget::MoveOffset(int dx, int dy) {
  Call(L"TfrMain.MoveOffset", dx, dy);
}
void IMainWindowTarget::SetRatio(int x, int y) {
  Call(L"TfrMain.SetRatio", x, y);
}
void IMainWindowTarget::GeometryChanged() {
  Call(L"TfrMain.GeometryChanged");
}
void IMainWindowTarget::ShowPlayList(bool show, bool useAlign) {
  Call(L"TfrMain.ShowPlayList", show, useAlign);
}
void IMainWindowTarget::AdvancedPlaylist() {
  Call(L"TfrMain.AdvancedPlaylist");
}
void IMainWindowTarget::PLAYLIST_SIZE() {
  Call(L"TfrMain.PLAYLIST_SIZE");
}
void IMainWindowTarget::SetExtHotKeyMarker(int value) {
  Call(L"TfrMain.SetExtHotKeyMarker", value);
}
// Logs the two flags in the order showed, hidden; swapping them at a call changes the trace
// although the types still match.
void IMainWindowTarget::SetShowedHiddenByCmd(bool showed, bool hidden) {
  Call(L"TfrMain.SetShowedHiddenByCmd", showed, hidden);
}
void IMainWindowTarget::SetSearchBarVisible(bool visible) {
  Call(L"TfrMain.SetSearchBarVisible", visible);
}
void IMainWindowTarget::ResetPlaylistSearch() {
  Call(L"TfrMain.ResetPlaylistSearch");
}
void IMainWindowTarget::RememberSearchBarVisible(bool visible) {
  Call(L"TfrMain.RememberSearchBarVisible", visible);
}
void IMainWindowTarget::FocusSearchBox() {
  Call(L"TfrMain.FocusSearchBox");
}
void IMainWindowTarget::StopInkSearchTimer() {
  Call(L"TfrMain.StopInkSearchTimer");
}
void IMainWindowTarget::RefreshPlaylistButtons() {
  Call(L"TfrMain.RefreshPlaylistButtons");
}
void IMainWindowTarget::Report() {
  Call(L"TfrMain.Report");
}
void IMainWindowTarget::RenameFileName() {
  Call(L"TfrMain.RenameFileName");
}
void IMainWindowTarget::AddSubtitles() {
  Call(L"TfrMain.AddSubtitles");
}
void IMainWindowTarget::SubtitleProps() {
  Call(L"TfrMain.SubtitleProps");
}
// False is the answer for no sound added, so a command that goes on only after a successful load
// stops here.
bool IMainWindowTarget::AddSound() {
  Call(L"TfrMain.AddSound");
  return false;
}
void IMainWindowTarget::AudioProps() {
  Call(L"TfrMain.AudioProps");
}
void IMainWindowTarget::SoundMute() {
  Call(L"TfrMain.SoundMute");
}
void IMainWindowTarget::RefreshVolumeZone() {
  Call(L"TfrMain.RefreshVolumeZone");
}
void IMainWindowTarget::VideoProps() {
  Call(L"TfrMain.VideoProps");
}
// Saving to a file and copying to the clipboard share this one action; the logged flag tells which
// was asked for.
void IMainWindowTarget::ScreenShot(bool toClipboard) {
  Call(L"TfrMain.ScreenShot", toClipboard);
}
void IMainWindowTarget::SaveThumbnails() {
  Call(L"TfrMain.SaveThumbnails");
}
void IMainWindowTarget::ClearRecentFiles() {
  Call(L"TfrMain.ClearRecentFiles");
}
void IMainWindowTarget::NotifyNewVersion() {
  Call(L"TfrMain.NotifyNewVersion");
}
void IMainWindowTarget::NotifyNoNewVersion() {
  Call(L"TfrMain.NotifyNoNewVersion");
}
void IPlayGridTarget::PlaySelection(bool play) {
  Call(L"TPlayGrid.PlaySelection", play);
}
void IPlayGridTarget::Delete() {
  Call(L"TPlayGrid.Delete");
}
void IPlayGridTarget::MoveUp() {
  Call(L"TPlayGrid.MoveUp");
}
void IPlayGridTarget::MoveDown() {
  Call(L"TPlayGrid.MoveDown");
}
void IPlayGridTarget::SelectAll() {
  Call(L"TPlayGrid.SelectAll");
}
void IPlayGridTarget::Scrolling() {
  Call(L"TPlayGrid.Scrolling");
}
void IPlayGridTarget::Repaint() {
  Call(L"TPlayGrid.Repaint");
}
void IPlayGridTarget::SetShowBookmarks(bool on) {
  Call(L"TPlayGrid.SetShowBookmarks", on);
}
// Logged under TPlayList although it belongs to the grid interface.
void IPlayGridTarget::SearchFilesSelected() { Call(L"TPlayList.SearchFilesSelected"); }
void IPlayGridTarget::SetFocus() {
  Call(L"TPlayGrid.SetFocus");
}
void IWindowsTarget::ToggleAdvDir(bool on) {
  Call(L"ToggleAdvDir", on);
}
// Near namesake of ToggleAdvDir with the same kind of argument; a trace keeps them apart by the
// first word alone.
void IWindowsTarget::SwitchAdvDir(bool on) { Call(L"SwitchAdvDir", on); }
void IWindowsTarget::AdvDirBuild() { Call(L"AdvDirBuild"); }
void IWindowsTarget::AdvDirShow() {
  Call(L"AdvDirShow");
}
void IWindowsTarget::AdvDirPlaySelected() {
  Call(L"AdvDirPlaySelected");
}
void IWindowsTarget::AdvDirNext() {
  Call(L"AdvDirNext");
}
void IWindowsTarget::AdvDirPrev() {
  Call(L"AdvDirPrev");
}
// The folder is logged as given, with no check that it exists.
void IWindowsTarget::AdvDirGoToFolder(const std::wstring& folder) {
  Call(L"AdvDirGoToFolder", folder);
}
void IWindowsTarget::AdvDirDeleteSelected() {
  Call(L"AdvDirDeleteSelected");
}
void IWindowsTarget::AdvDirToggleFoldersPanel() {
  Call(L"AdvDirToggleFoldersPanel");
}
void IWindowsTarget::AdvDirTakeShownFolder() {
  Call(L"AdvDirTakeShownFolder");
}
void IWindowsTarget::RadioOnOff() {
  Call(L"RadioOnOff");
}
void IWindowsTarget::ShowFileBrowserTV() {
  Call(L"ShowFileBrowserTV");
}
void IWindowsTarget::FileBrowserOpenSelected() {
  Call(L"FileBrowserOpenSelected");
}
void IWindowsTarget::FileBrowserCancel() {
  Call(L"FileBrowserCancel");
}
void IWindowsTarget::FileBrowserAddToList() {
  Call(L"FileBrowserAddToList");
}
void IWindowsTarget::FileBrowserTVItemNext() {
  Call(L"FileBrowserTVItemNext");
}
void IWindowsTarget::FileBrowserTVItemPrev() {
  Call(L"FileBrowserTVItemPrev");
}
void IWindowsTarget::FileBrowserTVDriveNext() {
  Call(L"FileBrowserTVDriveNext");
}
void IWindowsTarget::FileBrowserTVDrivePrev() {
  Call(L"FileBrowserTVDrivePrev");
}
void IWindowsTarget::ShowSubtitleBrowserTV() {
  Call(L"ShowSubtitleBrowserTV");
}
void IWindowsTarget::SubsBrowserOpenSelected() {
  Call(L"SubsBrowserOpenSelected");
}
void IWindowsTarget::SubsBrowserCancel() {
  Call(L"SubsBrowserCancel");
}
void IWindowsTarget::SubsBrowserItemNext() {
  Call(L"SubsBrowserItemNext");
}
void IWindowsTarget::SubsBrowserItemPrev() {
  Call(L"SubsBrowserItemPrev");
}
void IWindowsTarget::SubsBrowserDriveNext() {
  Call(L"SubsBrowserDriveNext");
}
void IWindowsTarget::SubsBrowserDrivePrev() {
  Call(L"SubsBrowserDrivePrev");
}
void IWindowsTarget::ShowStationAddUrl() {
  Call(L"ShowStationAddUrl");
}
// No dialog appears and the answer is a fixed false; a test that needs the other branch overrides
// it.
bool IWindowsTarget::ShowOpenURL(bool addToPlaylist) {
  Call(L"ShowOpenURL", addToPlaylist);
  return false;
}
namespace {
// Keeps the one hook shared by the whole program. As a static inside a function it is built on
// first use, so it exists even when another file sets the hook during start-up.
TRadioWindowHook& RadioWindow() {
  static TRadioWindowHook hook;
  return hook;
}
}  // namespace
// Replaces the whole hook and does not merge: a function left empty in the new one is no longer
// connected. Passing a default hook disconnects the window.
void SetRadioWindow(TRadioWindowHook hook) { RadioWindow() = std::move(hook); }
// Without a hook the answer is false; the first test keeps the empty function from being called.
bool RadioWindowShown() { return RadioWindow().visible && RadioWindow().visible(); }
void RadioWindowChangeTitle(const std::wstring& title) {
  // Dropped without a log line when no window is connected, so a trace shows nothing for it.
  if (RadioWindow().changeTitle) RadioWindow().changeTitle(title);
}
void RadioWindowProgressBuf(int32_t percent) {
  // Skipped in the same way, and the percentage is passed on without limiting it to 0 to 100.
  if (RadioWindow().progressBuf) RadioWindow().progressBuf(percent);
}
// Answers from the hook, so this base query gives the real state once a window has been connected.
bool IWindowsTarget::RadioWindowVisible() { return RadioWindowShown(); }
void IWindowsTarget::ShowRadioWindow() {
  // A connected window takes the call and nothing is logged. The ShowRadioWindow() line therefore
  // appears only when no hook supplies show.
  if (RadioWindow().show) return RadioWindow().show();
  Call(L"ShowRadioWindow");
}
// Logged as the flag and then the number, for example ShowHistory(true, 0).
void IWindowsTarget::ShowHistory(bool askSort, int sortKind) {
  Call(L"ShowHistory", askSort, sortKind);
}
void IWindowsTarget::ShowFilters() {
  Call(L"ShowFilters");
}
void IWindowsTarget::ShowAutoSeek() {
  Call(L"ShowAutoSeek");
}
void IWindowsTarget::ShowCustomAR() {
  Call(L"ShowCustomAR");
}
void IWindowsTarget::ShowFavourites() {
  Call(L"ShowFavourites");
}
// The flag is logged as passed, so true stands for dontShow and not for showing the window.
void IWindowsTarget::ShowDelFiles(bool dontShow) {
  Call(L"ShowDelFiles", dontShow);
}
void IWindowsTarget::ShowJumpToFile() {
  Call(L"ShowJumpToFile");
}
void IWindowsTarget::ShowPlManager() {
  Call(L"ShowPlManager");
}
void IWindowsTarget::ShowScheduler(bool onTop) {
  Call(L"ShowScheduler", onTop);
}
void IWindowsTarget::AdvPlaylistSelectionToGrid() {
  Call(L"AdvPlaylistSelectionToGrid");
}
void IWindowsTarget::AdvPlaylistVolumeFollows(int volume) {
  Call(L"AdvPlaylistVolumeFollows", volume);
}
void IWindowsTarget::AdvPlaylistShuffleRefresh() {
  Call(L"AdvPlaylistShuffleRefresh");
}
void IWindowsTarget::AdvPlaylistToFront() {
  Call(L"AdvPlaylistToFront");
}
void IWindowsTarget::AdvPlaylistTotals() {
  Call(L"AdvPlaylistTotals");
}
// Returns normally and ends nothing, so the code after a call still runs and a test of the exit
// command can go on to check its trace.
void ISystemTarget::OnAppExit() {
  Call(L"TCore.OnAppExit");
}
// The flag is not kept here, so RestartFlag can reflect it only in a class that overrides both.
void ISystemTarget::SetRestartFlag(bool on) {
  Call(L"TCore.SetRestartFlag", on);
}
// Line breaks in the text stay as they are. The restart notice, two texts joined by a line break,
// is therefore one log entry that spans two lines.
void ISystemTarget::Alert(const std::wstring& text) {
  Call(L"TCore.Alert", text);
}
void ISystemTarget::PutStringIntoClipBoard(const std::wstring& text) {
  Call(L"TSystemHelper.PutStringIntoClipBoard", text);
}
// Nothing is started; the path is only logged.
void ISystemTarget::ShellOpen(const std::wstring& path) {
  Call(L"TSystemHelper.ShellOpen", path);
}
void ISystemTarget::OpenUrlMaximized(const std::wstring& url) {
  Call(L"TSystemHelper.OpenUrlMaximized", url);
}
// The track list has no name because it is neither read nor filled: the caller finds it as it was,
// and only the drive is logged.
void ISystemTarget::GetCDROMType(const std::wstring& drive, std::vector<std::wstring>&) {
  Call(L"TSystemHelper.GetCDROMType", drive);
}
// The mode is written in decimal, so 0x8001 appears as 32769.
void ISystemTarget::RestoreErrorMode(unsigned mode) {
  Call(L"TSystemHelper.RestoreErrorMode", mode);
}
// No dialog opens. The log shows chosen as the caller passed it in, it stays unchanged, and false
// reports that no folder was picked.
bool ISystemTarget::SelectFolder(const std::wstring& start, std::wstring& chosen) {
  Call(L"TSystemHelper.SelectFolder", start, chosen);
  return false;
}
void ISystemTarget::ToggleMonitorPower() {
  Call(L"TSystemHelper.ToggleMonitorPower");
}
// Only logs, so running command 4006 against this version does not put the machine to sleep.
void ISystemTarget::SleepPC() {
  Call(L"TSystemHelper.SleepPC");
}
// The id is not carried out: the trace shows that a command was sent on, not what it would do.
// SendCommand below works the same way.
void ISystemTarget::PostCommand(int id, int lParam) {
  Call(L"TSystemHelper.PostCommand", id, lParam);
}
void ISystemTarget::SendCommand(int id) {
  Call(L"TSystemHelper.SendCommand", id);
}
// The test world uses this interface directly, without a fake, so for the actions from here on the
// log line is their whole effect in a test.
void IAppActionsTarget::PlayListOpenFiles() {
  Call(L"TAppLogic.PlayListOpenFiles");
}
void IAppActionsTarget::PlayListAddFiles() {
  Call(L"TAppLogic.PlayListAddFiles");
}
void IAppActionsTarget::PlayListAddFolder() {
  Call(L"TAppLogic.PlayListAddFolder");
}
void IAppActionsTarget::PlayListSaveAs() {
  Call(L"TAppLogic.PlayListSaveAs");
}
// The kind is logged as a bare number, so an expected trace has to give the number too.
void IAppActionsTarget::PlayDVDDisc(int kind) {
  Call(L"TAppLogic.PlayDVDDisc", kind);
}
void IAppActionsTarget::PlayDVDfromHDD() {
  Call(L"TAppLogic.PlayDVDfromHDD");
}
void IAppActionsTarget::PlayDVDfromHDDWithoutMenu() {
  Call(L"TAppLogic.PlayDVDfromHDDWithoutMenu");
}
void IAppActionsTarget::OnPrefs() {
  Call(L"TAppLogic.OnPrefs");
}
void IAppActionsTarget::OnHelp() {
  Call(L"TAppLogic.OnHelp");
}
void IAppActionsTarget::About() {
  Call(L"TAppLogic.About");
}
void IAppActionsTarget::UpdateWND() {
  Call(L"TAppLogic.UpdateWND");
}
// Writes its line and returns; the program and the computer keep running.
void IAppActionsTarget::OnShutDown() {
  Call(L"TAppLogic.OnShutDown");
}

}  // namespace kq
