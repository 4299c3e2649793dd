// The engine object's life, and opening and closing media.
#include "playback/PlayerVideo.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "playback/PlayerVideoCalls.h"
#include "playlist/FolderList.h"

namespace kq {

using engine::kEFail;
using engine::LB;
using engine::OutText;

namespace {

// Owns the renderer library's binding and carries media through opening, playing and stopping.
// Opening refreshes the settings, sets up the renderer, applies sound and subtitle options, may
// wrap the name in a temporary script, opens the file and starts playback; a failure there ends in
// the same stop routine that closes a file normally. Library functions are reached through
// pointers in the graph builder, which are tested before each call because any may be absent.
// Whether a file counts as loaded is decided by the host's file name.
const wchar_t* TrueFalse(bool v) { return v ? L"True" : L"False"; }

// Depth-first search below folder for a file named `stem` plus any
// extension; the last match wins, and a folder's listing stops at its match.
void FindSubtitleFolder(const std::wstring& folder, const std::wstring& stem, int depth, std::wstring& found) {
  // The delimiter is added once here, so names can be appended directly. An empty folder stays
  // empty.
  const std::wstring base = folder.empty() || folder.back() == kPathDelim ? folder : folder + kPathDelim;
  for (const TFolderItem& item : ListFolder(base)) {
    if (item.isFolder) {
      // Links are not followed and the depth is limited to 6, which keeps a folder loop from
      // recursing without end.
      if (!item.isLink && depth < 6) FindSubtitleFolder(base + item.name, stem, depth + 1, found);
    } else if (SameText(ExtractFileNameNoExt(item.name), stem)) {
      found = base;
      break;
    }
  }
}

// A name fit to stand in a script's string literal: no quote, no line break.
bool ScriptSafe(const std::wstring& name) {
  return name.find_first_of(L"\"\r\n") == std::wstring::npos;
}

// Tries names built from a random number and a counter until one is free. It creates no file;
// AviSynthWrap writes it.
std::wstring UniqueScriptName(const std::wstring& tempFolder) {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  for (;;) {
    const std::wstring name = tempFolder + L"KQ-" + IntToWStr(random()) + L"-" + IntToWStr(++counter) + L".avs";
    if (!FileExists(name)) return name;
  }
}

}  // namespace

// prefs may be null, and a null host is replaced by the built-in default one, so host_ can be used
// without a test. The settings are read only after the library has loaded.
CKQPlayerVideo::CKQPlayerVideo(CXMLPrefs* prefs, IPlayerVideoHost* host, std::unique_ptr<IRendererLoader> loader,
                               std::unique_ptr<IRendererConfigWriter> configWriter)
    : prefs_(prefs),
      host_(host ? host : &defaultHost_),
      loader_(std::move(loader)),
      configWriter_(std::move(configWriter)) {
  if (!InitLibrary()) {
    LogWrite(L"ERROR: No SSE2 support or wrong x86/x64 library is given.");
    // A text that comes back as its own key in braces means no translation is loaded, so a fixed
    // English message is shown.
    std::wstring text = LangStr(L"UnableToInitializeQNRend");
    if (text == L"{UnableToInitializeQNRend}")  // no language texts yet
      text = L"Unable to initialize ZUVuverevu.dll! Seems like you processor DOES NOT support SSE2!";
    host_->ShowMessageBox(text);
    // The program cannot work without the library: the code says so.
    loader_->ExitProgram(1);
    return;
  }
  if (prefs_) Settings.Refresh(*prefs_);
  FillAudioParams();
}

// The order matters: playback stops while the builder still exists, the builder goes next, and the
// library its functions were bound from is unloaded after it.
CKQPlayerVideo::~CKQPlayerVideo() {
  if (GrBuilder) StopMedia();
  GrBuilder.reset();
  if (moduleLoaded_ && loader_) loader_->Unload();
  // The error code overload is used, so a file that cannot be deleted does not throw from the
  // destructor.
  if (!aviSynthScript_.empty()) std::filesystem::remove(std::filesystem::path(aviSynthScript_), ignored_);
}

// The library is loaded once; a further call skips the loading and only replaces the builder with
// a newly bound one.
bool CKQPlayerVideo::InitLibrary() {
  if (!moduleLoaded_) {
    if (loader_) loader_->Unload();
    moduleLoaded_ = loader_ && loader_->Load();
    if (moduleLoaded_) LogWrite(L" ...ZUVuverevu.dll loaded SUCCESSFULLY");
  }
  if (!moduleLoaded_) return false;
  LogWrite(L"ZUVuverevu.dll proceed successfully");
  GrBuilder = std::make_unique<TGraphBuilder>(loader_->Bind());
  return true;
}

bool CKQPlayerVideo::Loaded() { return !host_->LoadedFileName().empty(); }

// Copies the switcher settings into the block that SoundSetPrms receives. LoadMedia calls it after
// refreshing Settings, since a block filled earlier would carry old values.
void CKQPlayerVideo::FillAudioParams() {
  const TPlayerVideoSettings& s = Settings;
  audioParams.use_strim_switcher = s.stAudioSw_Enabled;
  audioParams.normalize_method = s.stAudioSw_Norm;
  audioParams.normalize_recover = s.stAudioSw_Regain;
  audioParams.audio_time_shift = s.stAudioSw_Shift;
  audioParams.boost = s.stAudioSw_Boost;
  audioParams.norm_regain_step = s.stAudioSw_NormRegainStep;
  audioParams.norm_regain_threshold = s.stAudioSw_NormRegainThreshold;
  audioParams.norm_factor = s.stAudioSw_NormFactor;
  audioParams.audio_out_device = prefs_ ? prefs_->ReadString(L"Sound.OutDevice") : std::wstring();
}

void CKQPlayerVideo::InitSetupParams(bool& regAvailable, bool& useIni) {
  // Both answers start as false, so without a config writer the renderer is told that neither
  // source is available.
  regAvailable = useIni = false;
  if (IsURLPlaying) host_->ClearSeekPreviewAvailable();
  if (configWriter_) configWriter_->Write(IsURLPlaying, regAvailable, useIni);
}

// Builds the list of subtitle folders, joined by a bar; "." stands for no configured folders. For
// a recursive entry the folder found to hold a subtitle of the same name is added as well.
// LoadedFileN must already be set, because the name and the base folder come from it.
std::wstring CKQPlayerVideo::SubtitleFolders() {
  if (!Settings.stSubsFolderUse || !prefs_ || !prefs_->NDoc.Root) return L".";
  TXMLNode* subtitles = prefs_->NDoc.Root->FindChild(L"SUBTITLES");
  TXMLNode* folder = subtitles ? subtitles->FindChild(L"FOLDER") : nullptr;
  if (!folder) return L".";
  std::wstring list;
  std::wstring result;
  bool any = false;
  for (const auto& dir : folder->Nodes) {
    if (!SameTextAscii(dir->Tag, L"DIR")) continue;
    // Set before the src test, so a DIR element with an empty src still counts as configured and
    // "." is not returned.
    any = true;
    std::wstring src = dir->Attr(L"src");
    if (src.empty()) continue;
    list += (list.empty() ? L"" : L"|") + src;
    if (dir->ReadAttributeBool(L"Recursive")) {
      // Strips a relative prefix so the rest can be appended to a folder: ".\subs" and "\subs"
      // both become "subs".
      if (src.size() >= 2 && src[0] == L'.') src.erase(0, 2);
      else if (!src.empty() && src[0] == L'\\') src.erase(0, 1);
      // A folder that exists as written is used directly; otherwise it is taken relative to the
      // media file's folder.
      const std::wstring start = DirectoryExists(src) ? src : ExtractFilePath(LoadedFileN) + src;
      FindSubtitleFolder(start, ExtractFileNameNoExt(ExtractFileName(LoadedFileN)), 0, result);
      list += L"|" + result;
    }
  }
  return any ? list : L".";
}

// Accepts a file name only, so the script is always looked up in the AviSynth plugin folder:
// "a.avs" passes, "sub\a.avs" and "..\a.avs" do not.
bool ScriptNameBare(const std::wstring& name) {
  return !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos && name.find(L"..") == std::wstring::npos;
}

// Fills the template script with the media name and returns the path of the temporary copy.
// Whenever a step fails the name comes back unchanged, so the file is opened directly. The copy
// must stay on disk while it plays; StopMedia removes it.
std::wstring CKQPlayerVideo::AviSynthWrap(const std::wstring& name) {
  if (!prefs_) return name;
  const std::wstring plugins = ProgramFolder + L"Plugins" + kPathDelim + L"AviSynth";
  const std::wstring stored = prefs_->ReadString(L"Modules.AviSynth.Script");
  if (!ScriptNameBare(stored)) {
    LogWrite(L" CKQPlayerVideo.LoadMedia: AviSynth skipped, script name with a path");
    return name;
  }
  const std::wstring script = plugins + kPathDelim + stored;
  if (!FileExists(script)) return name;
  if (!ScriptSafe(name)) {
    // A quote or line break would end the string and change the script.
    LogWrite(L" CKQPlayerVideo.LoadMedia: AviSynth skipped, unsafe name");
    return name;
  }
  StringList text;
  if (!text.LoadFromFile(script)) return name;
  std::wstring body = ReplaceAllNoCaseAscii(text.Text(), L"{SOURCE}", L"\"" + name + L"\"");
  body = ReplaceAllNoCaseAscii(body, L"{PLUGS}", plugins);
  // Only one temporary script is tracked, so the earlier one is deleted before its path is
  // replaced.
  if (!aviSynthScript_.empty()) std::filesystem::remove(std::filesystem::path(aviSynthScript_), ignored_);
  aviSynthScript_ = UniqueScriptName(TempFolder);
  StringList out;
  // The copy is written in the template's encoding, so its text is saved in the form it was read
  // from.
  out.SetEncoding(text.Encoding());
  out.SetText(body);
  if (!out.SaveToFile(aviSynthScript_)) return name;
  return aviSynthScript_;
}

// The renderer's set-up for this opening: read once, then from the cache
// until OK in the settings window clears it.
void CKQPlayerVideo::SetUpRenderer(TGraphBuilder& gb) {
  if (gb.System_CleanUp) gb.System_CleanUp();
  bool regAvailable = false, useIni = false;
  // The cache counts as filled only when at least one flag is true. If both came back false,
  // InitSetupParams runs again at the next opening.
  if (CacheRegAvailable || CacheUseIni) {
    LogWrite(L"Use Cache for InitSetupParams");
  } else {
    InitSetupParams(regAvailable, useIni);
    CacheRegAvailable = regAvailable;
    CacheUseIni = useIni;
  }
  LogWrite(std::wstring(L"RegAva: ") + TrueFalse(CacheRegAvailable) + L", UseIni: " + TrueFalse(CacheUseIni));
  const RendererWindow preview = host_->PreviewPanelHandle();
  if (gb.System_Setup)
    gb.System_Setup(host_->MainWindowHandle(), host_->VideoPanelHandle(), preview, LB(CacheRegAvailable),
                    LB(CacheUseIni));
  LogWrite(L"Call UpdateRendererParams");
  // Sent after System_Setup, at every opening, so the renderer has the settings just refreshed by
  // LoadMedia.
  UpdateRendererParams();
}

// Hands the name, the subtitle to load and the folders to look in to the
// renderer; `r` is the renderer's answer.
void CKQPlayerVideo::OpenInRenderer(TGraphBuilder& gb, const std::wstring& n, std::wstring folders, bool dvdISO,
                                    int32_t& r, bool& failed) {
  SetDvdLangs(Settings.stDvdLangsMenu, Settings.stDvdLangsAudio, Settings.stDvdLangsSubs);
  LogWrite(L"  ->SubtitleToLoad BEF: " + SubtitleToLoad);
  host_->ClearDefaultSubtitleLanguage();
  // Without a subtitle of its own, the file gets the folder of the previous one: "D:\subs\a.srt"
  // leaves "D:\subs\". That is a folder to look in, not a file.
  if (!PreviousSubtitle.empty() && SubtitleToLoad.empty()) {
    LogWrite(L"  ->PreviousSubtitle: " + PreviousSubtitle);
    SubtitleToLoad = ExtractFilePath(PreviousSubtitle);
  }
  LogWrite(L"  ->SubtitleToLoad AFT: " + SubtitleToLoad);
  LogWrite(L"  ->FileN: " + n);
  folders += L"|" + ExtractFilePath(SubtitleToLoad);
  LogWrite(L"  ->SubtitleDirs: " + folders);
  // With an empty name r keeps the result of SoundSetPrms, which the caller then judges.
  if (!n.empty()) {
    if (gb.Playback_OpenFile)
      r = gb.Playback_OpenFile(n.c_str(), SubtitleToLoad.c_str(), folders.c_str(), LB(dvdISO));
    else
      r = kEFail;
  }
  // An accepted open overrides an earlier failure to set the audio parameters, so that failure
  // alone does not stop the file from playing.
  if (failed && r >= 0) failed = false;
}

// The external audio track of the previous file, when this file has one beside it.
void CKQPlayerVideo::LoadPreviousExternalAudio(const std::wstring& n) {
  if (PreviousExternalAudio.empty()) return;
  LogWrite(L"  ->PreviousExternalAudio: " + PreviousExternalAudio);
  // Combines the old track's folder with the new file's name: after "D:\dub\ep1.mka", opening
  // "ep2.mkv" asks the host about "D:\dub\ep2.mkv".
  const std::wstring candidate = ExtractFilePath(PreviousExternalAudio) + ExtractFileName(n);
  LogWrite(L"  -->tempS: " + candidate);
  const std::wstring audio = host_->ExternalAudioFor(candidate);
  LogWrite(L"  -->AudioToLoad: " + audio);
  if (audio.empty())
    LogWrite(L"  -->No suitable External Audio was found");
  else
    SoundLoadExternal(audio);
}

// A rotation the file carries replaces the stored turn.
void CKQPlayerVideo::MatchRendererRotation(TGraphBuilder& gb) {
  if (!HasVideo() || !gb.Video_GetRendererRotation) return;
  int32_t rotation = 0;
  gb.Video_GetRendererRotation(&rotation);
  // LoadMedia set the stored angles to 0, so for a file reporting 90 the values differ and the
  // picture is turned by -90.
  if (Settings.stAngleZ != rotation) {
    LogWrite(L"rendererRotation: " + IntToWStr(rotation) + L", stAngleZ: " + IntToWStr(Settings.stAngleZ));
    VideoSetAngle(Settings.stAngleX, Settings.stAngleY, -rotation, false);
  }
}

// Opens and starts a file and returns true only once playback was requested successfully. r holds
// the latest engine result and failed the verdict so far, which a later step may still clear.
// Every failure after the open attempt marks the entry broken and goes through StopMedia.
bool CKQPlayerVideo::LoadMedia(const std::wstring& fileName, bool dvdISO) {
  LogWrite(L"+CKQPlayerVideo.LoadMedia");
  bool failed = false;
  int32_t r = 1;
  std::wstring n = fileName;
  IsURLPlaying = n.find(L"://") != std::wstring::npos;
  LoadedFileN = n;
  Settings.stAngleX = Settings.stAngleY = Settings.stAngleZ = 0;
  FCurrentSubtitle2Stream = -1;
  // An assigned SettingsSource takes precedence over the preferences. Either way this comes before
  // the renderer, audio and subtitle set-up, which read Settings.
  if (SettingsSource)
    SettingsSource(Settings);
  else if (prefs_)
    Settings.Refresh(*prefs_);
  TGraphBuilder* gb = GrBuilder.get();
  if (gb) SetUpRenderer(*gb);
  if (!prefs_) {
    LogWrite(L"Prefs not assigned");
    return false;
  }
  LogWrite(L"Set audioParams");
  FillAudioParams();
  LogWrite(L" CKQPlayerVideo.LoadMedia: Renderer type - \"" + IntToWStr(Settings.stRendererType) + L"\"");
  const std::wstring folders = SubtitleFolders();
  r = SoundSetPrms(audioParams);
  // This failure is only noted: the open is still tried, and its success clears the flag.
  failed = r == kEFail;
  LogWrite(L" CKQPlayerVideo.LoadMedia: Set subs");
  SetSubsPrefs();
  SubsDialogApplyStylesOnce = SubsDialogSecondFlag = false;
  if (Settings.stAviSynthEnabled) {
    LogWrite(L" CKQPlayerVideo.LoadMedia: AviSynth");
    n = AviSynthWrap(n);
  }
  LogWrite(L" CKQPlayerVideo.LoadMedia: Open file");
  // An exception while opening is turned into an ordinary failure, so the cleanup below still
  // runs.
  try {
    if (gb) OpenInRenderer(*gb, n, folders, dvdISO, r, failed);
    if (!failed) {
      const bool video = HasVideo();
      host_->EntryMediaFlags(video, HasAudio());
    }
  } catch (const std::exception&) {
    LogWrite(L"CKQPlayerVideo.LoadMedia: Failed at OpenFile");
    failed = true;
    r = kEFail;
  }
  host_->SetLoadedExternalSubtitle(SubtitleToLoad, false);
  // Cleared after the host has been told, so this subtitle is not loaded again with the next file.
  SubtitleToLoad.clear();
  failed = failed || r == kEFail || r < 0;
  if (!failed) {
    LogWrite(L"Set psPlaying state");
    // A null builder gives kEFail here and leaves through the failure branch, which is why gb can
    // be dereferenced further down.
    r = gb && gb->Playback_SetState ? gb->Playback_SetState(psPlaying) : kEFail;
    failed = r == kEFail;
  }
  if (failed) {
    LogWrite(L"Set psStopped state");
    if (gb && gb->Playback_SetState) gb->Playback_SetState(psStopped);
    host_->EntryBroken();
    StopMedia();
    LogWrite(L"-CKQPlayerVideo.LoadMedia");
    return false;
  }
  LogWrite(std::wstring(L" CKQPlayerVideo.LoadMedia: Audio Switcher Enabled - ") +
           TrueFalse(audioParams.use_strim_switcher));
  // Follows the successful start, because the extra track is added to a file that is already open.
  LoadPreviousExternalAudio(n);
  MatchRendererRotation(*gb);
  LogWrite(L"-CKQPlayerVideo.LoadMedia");
  return true;
}

// The host's preview, radio and screen saver states are reset on every call. The rest needs a
// loaded file, and false means there was none.
bool CKQPlayerVideo::StopMedia() {
  host_->ClosePreviewWindow();
  RadioRecording = false;
  host_->ForgetFolderPlayedFile();
  host_->ClearRadioStream();
  host_->SuppressScreenSaver(false);
  if (!Loaded()) return false;
  LogWrite(L"+CKQPlayerVideo.StopMedia");
  LogWrite(L"Playing: " + host_->LoadedFileName());
  // The library keeps its overlay from file to file: it goes with the toggle.
  if (DebugOverlay && GrBuilder && GrBuilder->System_ShowDebugInfo) GrBuilder->System_ShowDebugInfo(LB(false));
  DebugOverlay = false;
  host_->SaveWatchedTime();
  if (TGraphBuilder* gb = GrBuilder.get()) {
    // The cached set-up was made for a link, so it is dropped and the next opening asks
    // InitSetupParams again.
    if (host_->PlayingIsUrl()) ClearConfigCache();
    // The host is called before the shift and delay preferences are zeroed and before the engine
    // stops, so at this point they still belong to the file being closed.
    host_->OnStopping();
    if (prefs_) {
      // Shift and subtitle delay belong to one file; zeroing them keeps them from carrying over to
      // the next.
      prefs_->WriteInteger(L"AudioSw.Shift", 0);
      prefs_->WriteInteger(L"Subtitles.View.Timing.Delay", 0);
    }
    LogWrite(L" Set psStopped state");
    const int32_t r = gb->Playback_SetState ? gb->Playback_SetState(psStopped) : kEFail;
    LogWrite(r < 0 ? L" Failed at Playback_setState(psStopped)" : L" Stopped fine!");
    IsURLPlaying = false;
    host_->ClearAVFlags();
    Settings.stAngleX = Settings.stAngleY = Settings.stAngleZ = 0;
    LogWrite(L" Trying CleanUp");
    if (gb->System_CleanUp) gb->System_CleanUp();
    LogWrite(L" Refresh States");
    host_->RefreshAfterStop();
  }
  // The script is deleted after the stop and cleanup, since it is the very file the renderer had
  // open.
  if (!aviSynthScript_.empty()) {
    std::filesystem::remove(std::filesystem::path(aviSynthScript_), ignored_);
    aviSynthScript_.clear();
  }
  LogWrite(L"-CKQPlayerVideo.StopMedia");
  return true;
}

// Does nothing when a loaded file already plays. Otherwise the screen saver is held off first and
// then the state is set.
void CKQPlayerVideo::PlayMedia() {
  if (Loaded() && GetPlayerState() == psPlaying) return;
  host_->SuppressScreenSaver(true);
  if (GrBuilder && GrBuilder->Playback_SetState) GrBuilder->Playback_SetState(psPlaying);
}

void CKQPlayerVideo::PauseMedia() {
  if (Loaded() && GetPlayerState() == psPaused) return;
  host_->SuppressScreenSaver(false);
  if (GrBuilder && GrBuilder->Playback_SetState) GrBuilder->Playback_SetState(psPaused);
}

void CKQPlayerVideo::UpdateRendererParams() {
  if (!GrBuilder || !GrBuilder->VIdeo_UpdateRendererParams) return;
  const TPlayerVideoSettings& s = Settings;
  // The values are matched to the structure's fields by position, so their order must follow its
  // declaration.
  const TVideoRendererParams p{LB(s.stRendVidVSync),
                               LB(s.stRendVidAccurVsync),
                               LB(s.stRendVidAlterVSync),
                               LB(s.stRendVidFlushGPUBeforeVSync),
                               LB(s.stRendVidFlushGPUAfterPresent),
                               LB(s.stRendVidFlushGPUWait),
                               LB(s.stRendVidFrameTimeCor),
                               LB(s.stRendVidUse16235OR)};
  GrBuilder->VIdeo_UpdateRendererParams(&p);
}

// The library takes audio, subtitles, menu, while this method takes menu, audio, subtitles; all
// three are strings, so the compiler would not notice a mix-up.
void CKQPlayerVideo::SetDvdLangs(const std::wstring& menu, const std::wstring& audio, const std::wstring& subs) {
  if (GrBuilder && GrBuilder->DVD_SetDefaultLangs)
    GrBuilder->DVD_SetDefaultLangs(audio.c_str(), subs.c_str(), menu.c_str());
}

int32_t CKQPlayerVideo::internal_DvdLangsCount() {
  int32_t n = 0;
  // n starts at 0, so an absent library function reads as no languages.
  if (GrBuilder && GrBuilder->System_GetLangsCount) GrBuilder->System_GetLangsCount(&n);
  return n;
}

std::wstring CKQPlayerVideo::internal_DvdLangsName(int32_t index) {
  if (!GrBuilder || !GrBuilder->System_GetLangName) return {};
  OutText text(kNameTextBytes);
  GrBuilder->System_GetLangName(index, text.Ref());
  return text.Text();
}

// Without the library function both arguments keep the caller's values, so they should be
// initialised before the call.
void CKQPlayerVideo::GetRendererEvent(int32_t& val, int32_t& subVal) {
  if (GrBuilder && GrBuilder->System_GetNotify) GrBuilder->System_GetNotify(&val, &subVal);
}

int32_t CKQPlayerVideo::SendEvent(int32_t code) {
  // An absent function is reported as kEFail, the same code LoadMedia treats as failure.
  return GrBuilder && GrBuilder->System_SendEvent ? GrBuilder->System_SendEvent(code) : kEFail;
}

}  // namespace kq
