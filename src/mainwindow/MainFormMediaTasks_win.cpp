// Media tasks the commands start: a subtitle or a sound file chosen for the
// playing media, and the playlist's HTML report.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/gui/Dialogs.h"
#include "playback/PlayerVideo.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListReport.h"

namespace kq {

namespace {
CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }

// Returns the running program's folder, whatever the length of its path.
std::wstring ProgramFolder() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    // A cut-off path returns the full buffer size, so only a smaller result is complete. A
    // 300-character path fills the first 260, the buffer doubles to 520, and the next call returns
    // 300, to which the string is trimmed. A failed call returns 0 and leaves the path empty.
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);
  }
  return ExtractFilePath(exe);
}
}  // namespace

// Returns false when there is no video player or the dialog is cancelled; a cancel changes neither
// the subtitles nor the saved folder.
bool TfrMain::AddSubtitles() {
  if (!video_) return false;
  const TPlayEntry* entry = list_ ? list_->LoadedEntry() : nullptr;
  const bool loaded = !LoadedFileName().empty();
  TOpenDialog d;
  d.Title = entry ? ExtractFileName(entry->FileName) : LangStr(L"SubsProps.Load");
  d.Filter = LangStr(L"Core.FileType.Subs") +
             L" (*.ssa;*.ass;*.srt;*.smi;*.sub;*.idx;*.usf;*.ssf;*.psb;*.sup;*.ttxt;*.txt)|"
             L"*.ssa;*.ass;*.srt;*.smi;*.sub;*.idx;*.usf;*.ssf;*.psb;*.sup;*.ttxt;*.txt|Any file (*.*)|*.*";
  if (loaded) d.InitialDir = ExtractFilePath(LoadedFileName());
  // The remembered folder replaces the media's own, but only while the preference is on and the
  // folder still exists.
  if (CXMLPrefs* p = Prefs(); p && p->ReadBool(L"Subtitles.RememberLastDir")) {
    const std::wstring last = p->ReadString(L"Subtitles.LastDir");
    if (!last.empty() && DirectoryExists(last)) d.InitialDir = last;
  }
  d.OwnerHandle = Handle();
  CancelMouseAction();
  if (!d.Execute()) return false;
  video_->SubsLoadExternal(d.FileName);
  // Counted after the load, so that the last index can take in a stream just added: with 3
  // streams, index 2 is selected.
  const int32_t streams = video_->GetSubsStreamsCount();
  video_->SetSubsStream(streams - 1, streams);
  // Written even when RememberLastDir is off; that preference only decides whether the folder is
  // read back.
  if (CXMLPrefs* p = Prefs()) p->WriteString(L"Subtitles.LastDir", ExtractFilePath(d.FileName));
  return true;
}

// False covers a refusal, a cancel and a duplicate alike; otherwise the result is the player's
// own.
bool TfrMain::AddSound() {
  CancelMouseAction();
  if (!video_ || LoadedFileName().empty() || !CommandEnabled(101)) return false;
  const TPlayEntry* entry = list_ ? list_->GetPlayingEntry() : nullptr;
  TOpenDialog d;
  d.Title = LangStr(L"Core.Title.SoundDialog");
  d.Filter = LangStr(L"Core.FileType.Audio") +
             L" (*.ac3;*.aac;*.mp3;*.ogg;*.dts;*.flac;*.wav;*.mka;*.m4a;*.ape;*.opus)|"
             L"*.aac;*.wav;*.ac3;*.mp3;*.ogg;*.dts;*.flac;*.mka;*.m4a;*.ape;*.opus|Any file (*.*)|*.*";
  d.InitialDir = ExtractFilePath(entry ? entry->FileName : LoadedFileName());
  d.OwnerHandle = Handle();
  if (!d.Execute()) return false;
  CXMLPrefs* p = Prefs();
  // Unless the preference allows duplicates, a file whose name matches an existing audio stream is
  // refused. Only the name counts, without case or folder: Track.MP3 from another folder still
  // matches track.mp3.
  if (!p || !p->ReadBool(L"Nastr.EnadleDuplicateSound")) {
    const std::wstring chosen = LowerCase(ExtractFileName(d.FileName));
    const int32_t streams = video_->GetAudioStreamsCount();
    for (int32_t i = 0; i < streams; ++i)
      if (LowerCase(video_->GetAudioStreamName(i)) == chosen) return false;
  }
  return video_->SoundLoadExternal(d.FileName);
}

void TfrMain::Report() {
  LogWrite(L"+TfrMain.Report");
  if (!list_) {
    LogWrite(L"-TfrMain.Report");
    return;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  TReportContext context;
  context.LastUpdate = FormatReportLastUpdate({now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, 0, 0});
  if (Core && Core->VerInfo) context.Version = *Core->VerInfo;
  context.RetrieveInfo = RetrieveEntryInfo;
  TSaveDialog d;
  d.Filter = L"HTML (*.htm;*.html)|*.htm;*.html";
  d.FilterIndex = 1;
  d.Title = LangStr(L"Core.Title.Dialog.Report");
  d.FileName = L"Report";
  d.DefaultExt = L"htm";
  CXMLPrefs* p = Prefs();
  const std::wstring dir = p ? p->ReadString(L"Playlist.ReportDir") : L"{MYDOCS}";
  // {MYDOCS} is a stored placeholder, not a path; it and an empty value both lead to the documents
  // folder.
  d.InitialDir = dir == L"{MYDOCS}" || dir.empty() ? TSystemHelper::GetMyDocsFolder() : dir;
  d.OwnerHandle = Handle();
  // The flag is true only while the dialog runs and is cleared before the result is looked at, so
  // a cancel resets it too.
  reportDialogIsVisible_ = true;
  const bool chosen = d.Execute();
  reportDialogIsVisible_ = false;
  if (chosen) {
    // Saved before the report is written, so the folder is remembered even if writing fails.
    if (p) p->WriteString(L"Playlist.ReportDir", ExtractFilePath(d.FileName));
    // RDW_UPDATENOW repaints the window and its children before the call returns, so the area the
    // dialog covered is redrawn before the report work starts.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (SaveReport(*list_, d.FileName, ReportTemplatePath(ProgramFolder()), context))
      ShellExecuteW(Handle(), L"open", d.FileName.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    else
      LogWrite(L"ERROR: TfrMain.Report: " + d.FileName + L" not written");
  }
  LogWrite(L"-TfrMain.Report");
}

}  // namespace kq
