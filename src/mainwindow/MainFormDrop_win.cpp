// Files and folders dropped on the main window: by where they land and
// what they are, a track for the playing media, or names that join or
// replace the playlist, maybe after the drop menu asked where.
#include <windows.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/WindowServices.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"
#include "playlist/SpareBuffer.h"

namespace kq {

namespace {
// Types without a case of their own end up as Other, so a type added to KQ_FILETYPE needs a line
// here before a drop can tell it apart.
TDropKind KindOf(KQ_FILETYPE t) {
  switch (t) {
    case FT_PLAYLIST: return TDropKind::Playlist;
    case FT_SUBTITLE: return TDropKind::Subtitle;
    case FT_VIDEO: return TDropKind::Video;
    case FT_AUDIO: return TDropKind::Audio;
    case FT_DVD: return TDropKind::Dvd;
    case FT_ISO: return TDropKind::Iso;
    case FT_URL: return TDropKind::Url;
    default: return TDropKind::Other;
  }
}

// The point must be in screen coordinates, as GetWindowRect gives them. A missing or hidden panel
// is never hit. The right and bottom edges lie outside: for a panel from x 100 to 300, 299 hits
// and 300 does not. Windows lying on top are not considered, so overlapping panels can both report
// a hit.
bool Over(TControl* panel, POINT p) {
  if (!panel || !panel->Handle() || !IsWindowVisible(panel->Handle())) return false;
  RECT r{};
  GetWindowRect(panel->Handle(), &r);
  return PtInRect(&r, p) != FALSE;
}
}  // namespace

// The platform has read the names (of any length) and the drop point in the form's client area.
void TfrMain::OnDropFiles(const std::vector<std::wstring>& files, POINT at) {
  // A drop is activity: a pause does not count towards the exit on pause.
  exitOnPauseTicks_ = 0;
  LogWrite(L"+TfrMain.OnDropFiles");
  LogWrite(L" Count: " + std::to_wstring(files.size()));
  POINT cursor = at;
  ::ClientToScreen(Handle(), &cursor);
  TDropPlace place;
  place.OverVideo = Over(pnVideo, cursor);
  place.OverPlaylist = Over(pnPlayList, cursor);
  place.OverControl = Over(pnControl, cursor);
  place.FileLoaded = !LoadedFileName().empty();
  place.OverControlWithVideo = place.OverControl && place.FileLoaded && HasVideo();
  place.PlaylistButtonDown = PlayListVisible();
  CXMLPrefs* prefs = Core ? Core->Prefs.get() : nullptr;
  TDropPrefs dp;
  if (prefs) {
    dp.ExtPrecise = prefs->ReadBool(L"Playlist.ExtPrecise");
    dp.AddReplacing = prefs->ReadInteger(L"PlayList.AddReplacing");
    dp.AskOnDrop = prefs->ReadBool(L"Playlist.AskOnDropFiles");
    dp.DragToPL = prefs->ReadInteger(L"PlayList.DragToPL");
    dp.AddNotPlay = prefs->ReadBool(L"PlayList.AddNotPlay");
  }
  std::vector<TDropName> names;
  // Without a playlist no name can be classified, so the plan is made from an empty set.
  for (size_t i = 0; i < files.size() && list_; ++i) {
    TDropName n;
    n.Name = files[i];
    n.Kind = KindOf(list_->GetFT(n.Name, false));
    n.LooseAudio = list_->GetFT(n.Name, true) == FT_AUDIO;
    n.IsDir = DirectoryExists(n.Name);
    names.push_back(std::move(n));
  }
  const TDropPlan plan = PlanDrop(names, place, dp);
  for (const std::wstring& name : plan.Unknown) LogWrite(L" Unknown file type for: " + name);
  if (!plan.Accepted.empty() && list_) {
    LogWrite(L" Passed cycle");
    // Being a named local, it lives to the end of this block and so spans both Clear and the
    // AddList calls.
    const TSpareHold spareHold;  // the cleared list's memory waits for the one read next
    // Emptying comes before the switch, so that the Count checks below see the list as the new
    // names will find it.
    if (plan.Clear) list_->Clear();
    // Looks up the first accepted name instead of trusting the index from AddList: found at 7 with
    // added 5, it plays 7; not found, it plays 5. If both are negative, nothing starts.
    auto playFirst = [&](int32_t added) {
      int32_t index = list_->GetEntryIndex(plan.Accepted.front(), false);
      if (index < 0) index = added;
      if (index >= 0) list_->PlayEntry(index, 0, true);
    };
    switch (plan.Action) {
      case TDropAction::SoundExternal:
        if (video_ && video_->SoundLoadExternal(plan.Last)) {
          // Counted after the load, so the last stream is picked: with 3 streams, index 2. A
          // failed load leaves the current stream alone.
          const int32_t streams = video_->GetAudioStreamsCount();
          video_->SetAudioStream(streams - 1, streams);
        }
        break;
      case TDropAction::SubsExternal:
        if (video_) video_->SubsLoadExternal(plan.Last);
        break;
      case TDropAction::AddAskFirst: {
        if (plan.Ask && list_->Count() > 0) {
          PopupDragToPL(cursor);
          PumpMessages();
        }
        // Taken before AddList, which would make the count non-zero.
        const bool playAfter = list_->Count() == 0;
        // Read afresh, since dp was filled before the menu and would miss a choice stored by it.
        const int32_t position = prefs ? prefs->ReadInteger(L"PlayList.DragToPL") : plan.AddPosition;
        const int32_t added = list_->AddList(&plan.Accepted, position, L"", false, plan.SingleFile);
        if (playAfter && !dp.AddNotPlay) playFirst(added);
        break;
      }
      case TDropAction::ReplaceNoPlay:
        LogWrite(L"TfrMain.OnDropFiles: PL AddReplacing=2");
        list_->AddList(&plan.Accepted, -1, L"", false, plan.SingleFile);
        break;
      case TDropAction::AddElsewhere: {
        LogWrite(dp.AddReplacing == 0   ? L"TfrMain.OnDropFiles: videopanel - first case"
                 : dp.AddReplacing == 1 ? L"TfrMain.OnDropFiles: videopanel - second case"
                                        : L"TfrMain.OnDropFiles: videopanel - third case");
        const int32_t added = list_->AddList(&plan.Accepted, -1, L"", false, plan.SingleFile);
        // Unlike the case above, a negative result from AddList stops playback here, even if the
        // name is already listed.
        if (plan.Play && added >= 0) playFirst(added);
        break;
      }
      case TDropAction::Nothing: break;
    }
  }
  if (playGrid_) {
    playGrid_->Invalidate();
    RefreshPlaylistButtons();
  }
  // Zeroed again to drop whatever was counted while the menu was open or the files were being
  // added.
  exitOnPauseTicks_ = 0;
  LogWrite(L"-TfrMain.OnDropFiles");
}

}  // namespace kq
