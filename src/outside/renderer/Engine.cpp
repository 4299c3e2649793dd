#include "outside/renderer/Engine.h"

#include <evcode.h>

#include <strsafe.h>

#include <string_view>

#include "outside/renderer/ContainerFile_win.h"
#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/Equaliser.h"
#include "outside/renderer/InfoTimes.h"
#include "outside/renderer/Module.h"
#include "outside/renderer/NetworkSource.h"
#include "outside/renderer/VideoGeometry.h"
#include "platform/Unicode.h"

namespace kq {

namespace {

constexpr wchar_t kNotifyClass[] = L"KQRendererNotify";
constexpr UINT kGraphNotify = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 100;
constexpr DWORD kPreviewWaitMs = 2000;
constexpr bool kPreviewByGrab = true;

// EC_ codes the player reacts to.
constexpr int32_t kEventComplete = EC_COMPLETE;
constexpr int32_t kEventBuffering = EC_BUFFERING_DATA;
constexpr int32_t kEventDisplayChanged = EC_DISPLAY_CHANGED;

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring StemOf(const std::wstring& path) {
  std::wstring name = path.substr(FolderOf(path).size());
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

bool IsFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

bool IsAbsolute(const std::wstring& path) {
  return (path.size() > 1 && path[1] == L':') || path.rfind(L"\\\\", 0) == 0;
}

std::wstring LocalProductFolder() {
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return WithSlash(buffer) + L"Corvalyn\\";
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  constexpr LONGLONG kMaxSubtitleBytes = 32 << 20;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxSubtitleBytes;
  if (ok) {
    bytes.resize(size_t(size.QuadPart));
    DWORD read = 0;
    ok = bytes.empty() ||
         (ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr) && read == bytes.size());
  }
  CloseHandle(file);
  return ok;
}

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// What a DVD-Video folder plays: its longest title.
struct DvdPlay {
  std::vector<std::wstring> parts;  // the title set's VOB files, in order
  std::vector<ContainerChapter> chapters;
  int32_t angles = 1;
  int64_t discId = 0;
  // Each angle's bytes of the parts; none when the cells do not tell them
  // (then the parts play whole, as the first angle).
  std::vector<std::vector<SpanRun>> angleRuns;
};

// Each angle's cells as bytes of the parts; empty unless every angle's
// cells tell their sectors and lie inside the parts.
std::vector<std::vector<SpanRun>> AngleRuns(const DvdTitle& title, const std::vector<std::wstring>& parts) {
  int64_t span = 0;
  for (const std::wstring& part : parts) span += FileSize(part);
  std::vector<std::vector<SpanRun>> angles;
  for (int a = 0; a < title.angles; ++a) {
    std::vector<SpanRun> runs;
    for (const DvdSectors& s : AngleSectors(title, a))
      runs.push_back(SpanRun{s.first * kDvdSectorBytes, (s.last - s.first + 1) * kDvdSectorBytes});
    if (runs.empty() || runs.back().offset + runs.back().bytes > span) return {};
    angles.push_back(std::move(runs));
  }
  return angles;
}

// A DVD-Video folder, the VIDEO_TS folder inside one, or a file of it plays
// its longest title: the graphs here have no DVD navigator, so the title
// set's VOB files play as one stream, with the title's chapters. False for
// other names.
bool FindDvdTitle(const std::wstring& name, DvdPlay& play) {
  std::wstring folder;
  const size_t dot = name.find_last_of(L'.');
  if (IsFolder(name))
    folder = IsFolder(WithSlash(name) + L"VIDEO_TS") ? WithSlash(name) + L"VIDEO_TS\\" : WithSlash(name);
  else if (dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, L".ifo") == 0)
    folder = FolderOf(name);
  else
    return false;
  std::vector<DvdTitle> titles;
  std::vector<std::string> information(1);
  ReadWholeFile(folder + L"VIDEO_TS.IFO", information[0]);
  for (int set = 1; set <= 99; ++set) {
    wchar_t ifo[16];
    StringCchPrintfW(ifo, 16, L"VTS_%02d_0.IFO", set);
    std::string bytes;
    if (!ReadWholeFile(folder + ifo, bytes)) continue;
    for (DvdTitle& t : ReadTitleSetInfo(bytes, set)) titles.push_back(std::move(t));
    information.push_back(std::move(bytes));
  }
  TakeAngles(titles, ReadVideoManagerInfo(information[0]));
  const DvdTitle* longest = LongestTitle(titles);
  if (!longest) return false;
  // A set's stream is cut into files of at most 1 GB, numbered from 1 to 9.
  play.parts.clear();
  for (int part = 1; part <= 9; ++part) {
    wchar_t vob[16];
    StringCchPrintfW(vob, 16, L"VTS_%02d_%d.VOB", longest->titleSet, part);
    if (!IsFile(folder + vob)) break;
    play.parts.push_back(folder + vob);
  }
  if (play.parts.empty()) return false;
  play.chapters.clear();
  for (int64_t start : longest->chapterStartsMs) play.chapters.push_back(ContainerChapter{start, {}});
  play.angles = longest->angles;
  play.angleRuns = AngleRuns(*longest, play.parts);
  play.discId = DiscId(std::vector<std::string_view>(information.begin(), information.end()));
  return true;
}

}  // namespace

Engine& Engine::Instance() {
  // Never destroyed: the player releases the graph with CleanUp, and COM
  // objects must not be released while the library is being unloaded.
  static Engine* engine = new Engine();
  return *engine;
}

Engine::Engine() : videoSetup_(DefaultVideoSetup()) {}

void Engine::Setup(HWND eventWindow, HWND clipWindow, HWND previewWindow, bool registry,
                   bool ini) {
  eventWindow_ = eventWindow;
  SetStreamEventWindow(eventWindow);
  clipWindow_ = clipWindow;
  previewWindow_ = previewWindow;
  registry_ = registry;
  ini_ = ini;
}

HRESULT Engine::Open(const std::wstring& file, const std::wstring& subsNames,
                     const std::wstring& subsDirs) {
  CleanUp();
  if (!comStarted_) comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  config_ = ReadRendererConfig(registry_, ini_, ModuleFolder(), LocalProductFolder());
  SetStreamSettings(config_);
  // Each file starts upright, as the player's own angles do.
  for (int32_t& a : stored.angle) a = 0;
  DvdPlay dvdPlay;
  const bool dvd = FindDvdTitle(file, dvdPlay);
  const std::wstring media = dvd ? dvdPlay.parts.front() : file;
  const HRESULT hr = graph_.Build(media, clipWindow_, ShownVideo(), stored.audioDevice, dvdPlay.parts,
                                  dvdPlay.angleRuns.empty() ? std::vector<SpanRun>() : dvdPlay.angleRuns[0]);
  if (FAILED(hr)) {
    CleanUp();
    return hr;
  }
  file_ = media;
  dvdTitle_ = dvd;
  discId_ = dvdPlay.discId;
  titleChapters_ = std::move(dvdPlay.chapters);
  titleParts_ = std::move(dvdPlay.parts);
  titleAngles_ = dvdPlay.angles;
  angleRuns_ = std::move(dvdPlay.angleRuns);
  titleAngle_ = 0;
  ApplyToGraph();
  FindSubtitles(subsNames, subsDirs);
  return hr;
}

PlaybackGraph::Video Engine::ShownVideo() const {
  // Without a panel the renderer would open a window of its own.
  return config_.rendererType == RendererConfig::kNoVideoRenderer || !clipWindow_ ? PlaybackGraph::Video::kHidden
                                                                                  : PlaybackGraph::Video::kShown;
}

// What the player set goes onto a graph just built.
void Engine::ApplyToGraph() {
  if (EnsureNotifyWindow()) {
    graph_.NotifyTo(notifyWindow_, kGraphNotify);
    SetTimer(notifyWindow_, kTickTimer, kTickMs, nullptr);
  }
  graph_.SetVolume(volume_);
  graph_.SetBalance(balance_);
  graph_.SetColour(StoredColour());
  ApplySound();
  UpdateVideoPosition();
  graph_.ShowVideo(true);
}

const std::vector<SpanRun>& Engine::AngleRunsPlaying() const {
  static const std::vector<SpanRun> kWhole;
  return size_t(titleAngle_) < angleRuns_.size() ? angleRuns_[size_t(titleAngle_)] : kWhole;
}

// Another angle is other bytes under the splitter: the graph is built again
// over them and goes on where, how fast and in the state it was.
HRESULT Engine::SetTitleAngle(int32_t angle) {
  if (!Loaded() || angle < 0 || angle >= TitleAngles()) return E_INVALIDARG;
  if (angle == titleAngle_) return S_OK;
  if (size_t(angle) >= angleRuns_.size()) return E_NOTIMPL;  // the cells tell no sectors
  const int64_t at = graph_.PositionMs();
  const int32_t state = graph_.State();
  const double rate = graph_.Rate();
  const size_t audio = graph_.SelectedAudioStream();
  preview_.Release();
  auto build = [&](const std::vector<SpanRun>& runs) {
    return graph_.Build(file_, clipWindow_, ShownVideo(), stored.audioDevice, titleParts_, runs);
  };
  const HRESULT hr = build(angleRuns_[size_t(angle)]);
  if (SUCCEEDED(hr)) {
    titleAngle_ = angle;
  } else if (FAILED(build(AngleRunsPlaying()))) {
    CleanUp();  // neither angle builds: nothing is left loaded
    return hr;
  }
  ApplyToGraph();
  if (audio) graph_.SelectAudioStream(audio);
  if (rate != 1.0) graph_.SetRate(rate);
  if (stored.angle[0] || stored.angle[1] || stored.angle[2])
    graph_.SetTurn(stored.angle[0], stored.angle[1], stored.angle[2]);
  graph_.SeekMs(at, false);
  if (state == kStatePlaying)
    graph_.Run();
  else if (state == kStatePaused)
    graph_.Pause();
  UpdateSubtitleOverlay();
  return hr;
}

void Engine::CleanUp() {
  if (notifyWindow_) KillTimer(notifyWindow_, kTickTimer);
  preview_.Release();
  previewFrame_ = Frame();
  graph_.Release();
  message_.Destroy();
  subtitleBox_.Destroy();
  subtitleBox2_.Destroy();
  subStreams_.clear();
  track1_ = track2_ = -1;
  dvdTitle_ = false;
  titleChapters_.clear();
  titleParts_.clear();
  titleAngles_ = 0;
  angleRuns_.clear();
  titleAngle_ = 0;
  debugBox_.Destroy();
  statsBox_.Destroy();
  battery_.Destroy();
  file_.clear();
  events_.Clear();
  completeSent_ = false;
  messageUntil_ = 0;
  if (notifyWindow_) DestroyWindow(notifyWindow_);
  notifyWindow_ = nullptr;
  if (comStarted_) CoUninitialize();
  comStarted_ = false;
}

HRESULT Engine::SetState(int32_t state) {
  if (!Loaded()) return E_FAIL;
  switch (state) {
    case kStateStopped:
      return graph_.Stop();
    case kStatePlaying:
      if (graph_.PositionMs() < graph_.DurationMs()) completeSent_ = false;
      return graph_.Run();
    case kStatePaused:
      return graph_.Pause();
    default:
      return E_INVALIDARG;
  }
}

int32_t Engine::BufferingPercent() const {
  if (!Loaded() || file_.find(L"://") == std::wstring::npos) return 0;
  return graph_.NetworkBufferingPercent();
}

HRESULT Engine::Seek(int64_t ms, bool keyFrame) {
  if (!Loaded()) return E_FAIL;
  const HRESULT hr = graph_.SeekMs(ms, keyFrame);
  if (SUCCEEDED(hr) && ms < graph_.DurationMs()) completeSent_ = false;
  UpdateSubtitleOverlay();
  return hr;
}

// Boost, shift and normalisation belong to the audio processing chain and
// go with it; the pitch has its own call.
HRESULT Engine::ApplySound() {
  const TAudioSetup& a = stored.audio;
  const bool chain = a.use_strim_switcher != 0;
  const int32_t pitch = stored.pitch > 0 ? stored.pitch : config_.pitch;
  SoundShape shape = ShapeSound(chain ? a.boost : 0, chain ? a.audio_time_shift : 0, pitch,
                                chain ? a.normalize_method : 0, a.norm_factor, a.normalize_recover != 0,
                                a.norm_regain_step);
  // The player sends the bands only while its chain is on.
  if (stored.eq.enabled) shape.eqDb = EqDecibels(stored.eq.band, stored.eq.gain > 0 ? stored.eq.gain : 12);
  return Loaded() ? graph_.SetSoundShape(shape) : S_FALSE;
}

HRESULT Engine::SetVolume(int32_t volume) {
  volume_ = volume < 0 ? 0 : volume > 100 ? 100 : volume;
  return Loaded() ? graph_.SetVolume(volume_) : S_FALSE;
}

HRESULT Engine::SetBalance(int32_t balance) {
  balance_ = balance < -100 ? -100 : balance > 100 ? 100 : balance;
  return Loaded() ? graph_.SetBalance(balance_) : S_FALSE;
}

void Engine::SetVideoSetup(const TVideoSetup& setup) {
  videoSetup_ = setup;
  UpdateVideoPosition();
}

TVideoFormat Engine::Format() const {
  const SIZE size = graph_.VideoSize();
  return TVideoFormat{size.cx, size.cy, graph_.VideoAspect()};
}

TVideoRect Engine::DrawRect(const TVideoRect& panel) const {
  return CalcDrawRect(panel, Format(), videoSetup_);
}

void Engine::UpdateVideoPosition() {
  if (!Loaded() || !clipWindow_ || !graph_.HasVideo()) return;
  RECT client{};
  GetClientRect(clipWindow_, &client);
  const TVideoRect r = DrawRect(TVideoRect{client.left, client.top, client.right, client.bottom});
  graph_.PlaceVideo(RECT{r.left, r.top, r.right, r.bottom});
  message_.Relayout();
  subtitleBox_.Relayout();
  subtitleBox2_.Relayout();
  debugBox_.Relayout();
  statsBox_.Relayout();
  battery_.Relayout();
}

void Engine::Notify(int32_t code, int32_t subCode) {
  events_.Push(RendererEvent{code, subCode});
  if (eventWindow_) PostMessageW(eventWindow_, kRendererEventMessage, 0, 0);
}

void Engine::ShowMessage(const std::wstring& text, DWORD durationMs, const OverlayStyle& style) {
  if (!clipWindow_) return;
  message_.Show(clipWindow_, text, style);
  messageUntil_ = text.empty() ? 0 : GetTickCount64() + durationMs;
}

void Engine::RedrawMessage() { message_.Relayout(); }

bool Engine::AddSubtitles(const std::wstring& file) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return false;
  SubtitleTrack cues(ParseSubtitles(bytes));
  if (cues.Empty()) return false;
  const size_t dot = file.find_last_of(L'.');
  const std::wstring ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
  const bool ass = _wcsicmp(ext.c_str(), L".ass") == 0 || _wcsicmp(ext.c_str(), L".ssa") == 0;
  subStreams_.push_back(SubtitleStream{file, std::move(cues), file, ass});
  return true;
}

// The text tracks the media file holds, after the files beside it.
void Engine::AddHeldSubtitles() {
  if (file_.find(L"://") != std::wstring::npos) return;
  int number = 0;
  for (const ContainerTextTrack& t : ReadTextTracksOfFile(file_)) {
    ++number;
    SubtitleTrack cues(ParseSubtitles(t.script));
    if (cues.Empty()) continue;
    std::wstring name = Utf8ToUtf16(t.track.name);
    if (name.empty()) name = L"Subtitle " + std::to_wstring(number);
    if (!t.track.language.empty()) name += L" [" + Utf8ToUtf16(t.track.language) + L"]";
    subStreams_.push_back(SubtitleStream{std::wstring(), std::move(cues), name, t.ass});
  }
}

bool Engine::SelectSubtitles(int track, int index) {
  if (index < -1 || index >= int(subStreams_.size())) return false;
  if (track == 2) {
    track2_ = index;
  } else {
    track1_ = index;
    if (index >= 0) subtitlesShown_ = true;
  }
  UpdateSubtitleOverlay();
  return true;
}

const std::wstring& Engine::SubtitleFile() const {
  static const std::wstring kNone;
  return track1_ >= 0 ? subStreams_[size_t(track1_)].file : kNone;
}

const SubtitleTrack& Engine::Subtitles() const {
  static const SubtitleTrack kNone;
  return track1_ >= 0 ? subStreams_[size_t(track1_)].cues : kNone;
}

void Engine::ShowSubtitles(bool show) {
  subtitlesShown_ = show;
  UpdateSubtitleOverlay();
}

void Engine::ShowSubtitles2(bool show) {
  subtitles2Shown_ = show;
  UpdateSubtitleOverlay();
}

// Track 2 keeps no delay of its own: both follow the one the player sends.
std::wstring Engine::CurrentSubtitleLine(int track) const {
  const int index = track == 2 ? track2_ : track1_;
  if (!Loaded() || index < 0) return {};
  return subStreams_[size_t(index)].cues.TextAt(graph_.PositionMs() - stored.subs.delay);
}

// Every subtitle file of the media's name (.srt, .ass, .ssa) in the named
// folders, one stream each; the first shows on track 1.
void Engine::FindSubtitles(const std::wstring& subsNames, const std::wstring& subsDirs) {
  const std::wstring own = FolderOf(file_);
  std::vector<std::wstring> folders;
  if (!subsNames.empty() && IsFile(subsNames)) AddSubtitles(subsNames);
  if (!subsNames.empty() && IsFolder(subsNames)) folders.push_back(WithSlash(subsNames));
  size_t start = 0;
  while (start <= subsDirs.size()) {
    size_t bar = subsDirs.find(L'|', start);
    if (bar == std::wstring::npos) bar = subsDirs.size();
    std::wstring dir = subsDirs.substr(start, bar - start);
    start = bar + 1;
    if (dir.empty()) continue;
    if (dir == L".") dir = own;
    else if (!IsAbsolute(dir)) dir = own + dir;
    folders.push_back(WithSlash(dir));
  }
  folders.push_back(own);
  std::vector<std::wstring> seen;
  for (const SubtitleStream& s : subStreams_) seen.push_back(s.file);
  for (const std::wstring& folder : folders) {
    for (const wchar_t* ext : {L".srt", L".ass", L".ssa"}) {
      const std::wstring name = folder + StemOf(file_) + ext;
      bool known = false;
      for (const std::wstring& f : seen) known = known || _wcsicmp(f.c_str(), name.c_str()) == 0;
      if (known || !IsFile(name)) continue;
      seen.push_back(name);
      AddSubtitles(name);
    }
  }
  AddHeldSubtitles();
  if (!subStreams_.empty()) SelectSubtitles(1, 0);
}

void Engine::UpdateSubtitleOverlay() {
  UpdateSubtitleBox(1);
  UpdateSubtitleBox(2);
}

// The player's place (a keypad digit, 2 bottom centre) unless the line asks
// for its own; track 2 takes the other edge so that both can be read.
void Engine::UpdateSubtitleBox(int track) {
  TextOverlay& box = track == 2 ? subtitleBox2_ : subtitleBox_;
  const bool shown = track == 2 ? subtitles2Shown_ : subtitlesShown_;
  const std::wstring line = shown ? CurrentSubtitleLine(track) : std::wstring();
  if (line.empty()) {
    box.Hide();
    return;
  }
  const TSubsSetup& p = stored.subs;
  const int index = track == 2 ? track2_ : track1_;
  int keypad = subStreams_[size_t(index)].cues.AlignmentAt(graph_.PositionMs() - p.delay);
  if (!keypad) keypad = p.alignment >= 1 && p.alignment <= 9 ? p.alignment : 2;
  if (track == 2) keypad = keypad <= 3 ? keypad + 6 : keypad >= 7 ? keypad - 6 : keypad;
  OverlayStyle style;
  if (!stored.subsFont.empty()) style.fontName = stored.subsFont;
  if (p.font_size > 0) style.fontSize = p.font_size;
  style.bold = p.font_weight >= FW_BOLD;
  if (p.text_color) style.text = COLORREF(p.text_color);
  style.outline = COLORREF(p.border_color);
  style.position = KeypadToPosition(keypad);
  style.margins = RECT{p.margin.left, p.margin.top, p.margin.right, p.margin.bottom};
  if (line == box.Text() && box.Visible() && box.Style() == style) return;
  box.Show(clipWindow_, line, style);
}

// The preview's picture is grabbed from a second graph of the file, paused
// at the position, and painted into the preview panel by us: faster than
// letting that graph's renderer place and paint a window of its own.
HRESULT Engine::Preview(int64_t ms, bool keyFrame, int32_t& shown) {
  shown = 0;
  if (!config_.allowPreview || !previewWindow_ || !Loaded() || !graph_.HasVideo()) return S_FALSE;
  if (!preview_.Built()) {
    const HRESULT hr = preview_.Build(file_, previewWindow_,
                                      kPreviewByGrab ? PlaybackGraph::Video::kHidden : PlaybackGraph::Video::kShown,
                                      std::wstring(), titleParts_, AngleRunsPlaying());
    if (FAILED(hr) || !preview_.HasVideo()) {
      preview_.Release();
      return FAILED(hr) ? hr : S_FALSE;
    }
    preview_.SetVolume(0);
  }
  if (!kPreviewByGrab) PlacePreview();
  preview_.Pause();
  const HRESULT hr = preview_.SeekMs(ms, keyFrame);
  preview_.WaitForState(kPreviewWaitMs);
  if (FAILED(hr)) return hr;
  if (kPreviewByGrab) {
    Frame frame;
    if (!preview_.GrabFrame(frame)) return S_FALSE;
    previewFrame_ = std::move(frame);
    PaintPreview();
  } else {
    preview_.ShowVideo(true);
  }
  shown = 1;
  return hr;
}

void Engine::PlacePreview() {
  if (!previewWindow_ || !preview_.Built()) return;
  if (kPreviewByGrab) {
    PaintPreview();
    return;
  }
  RECT client{};
  GetClientRect(previewWindow_, &client);
  const TVideoRect r = CalcDrawRect(TVideoRect{client.left, client.top, client.right, client.bottom},
                                    TVideoFormat{preview_.VideoSize().cx, preview_.VideoSize().cy, 0},
                                    DefaultVideoSetup());
  preview_.PlaceVideo(RECT{r.left, r.top, r.right, r.bottom});
}

// The last grabbed frame fitted into the panel, black around it.
void Engine::PaintPreview() {
  const Frame& f = previewFrame_;
  if (!previewWindow_ || f.width <= 0 || f.height <= 0) return;
  RECT client{};
  GetClientRect(previewWindow_, &client);
  const TVideoRect r = CalcDrawRect(TVideoRect{client.left, client.top, client.right, client.bottom},
                                    TVideoFormat{f.width, f.height, 0}, DefaultVideoSetup());
  HDC dc = GetDC(previewWindow_);
  if (!dc) return;
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RestoreDC(dc, saved);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = f.width;
  bi.bmiHeader.biHeight = -f.height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, f.width, f.height, f.pixels.data(), &bi,
                DIB_RGB_COLORS, SRCCOPY);
  ReleaseDC(previewWindow_, dc);
}

void Engine::HidePreview() {
  if (!kPreviewByGrab) preview_.ShowVideo(false);
}

bool Engine::EnsureNotifyWindow() {
  if (notifyWindow_) return true;
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Engine::NotifyProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = kNotifyClass;
    return RegisterClassExW(&wc);
  }();
  if (!atom) return false;
  notifyWindow_ = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ModuleInstance(), nullptr);
  return notifyWindow_ != nullptr;
}

LRESULT CALLBACK Engine::NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Engine& engine = Instance();
  if (hwnd == engine.notifyWindow_) {
    if (msg == kGraphNotify) {
      engine.DrainGraphEvents();
      return 0;
    }
    if (msg == WM_TIMER && wp == kTickTimer) {
      engine.Tick();
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Engine::DrainGraphEvents() {
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  while (graph_.NextEvent(code, p1, p2)) {
    switch (code) {
      case kEventComplete:
        if (!completeSent_) {
          completeSent_ = true;
          Notify(kEventComplete, 0);
        }
        break;
      case kEventBuffering:
        Notify(kEventBuffering, int32_t(p1));
        break;
      case kEventDisplayChanged:
        Notify(kEventDisplayChanged, 0);
        break;
      default:
        break;
    }
  }
}

void Engine::Tick() {
  DrainGraphEvents();
  // After a seek Wine never reports the end of audio+video: check it here.
  if (Loaded() && !completeSent_ && graph_.State() == kStatePlaying) {
    const int64_t duration = graph_.DurationMs();
    if (duration > 0 && graph_.PositionMs() >= duration) {
      completeSent_ = true;
      Notify(kEventComplete, 0);
    }
  }
  if (messageUntil_ && GetTickCount64() >= messageUntil_) {
    messageUntil_ = 0;
    message_.Hide();
  }
  UpdateSubtitleOverlay();
  UpdateInfoOverlays();
}

void Engine::ShowDebugInfo(bool on) {
  stored.debugInfo = on;
  UpdateInfoOverlays();
}

void Engine::ShowStats(bool on) {
  if (on && !stored.stats) statsSince_ = GetTickCount64();
  stored.stats = on;
  UpdateInfoOverlays();
}

void Engine::UpdateInfoOverlays() {
  const bool shown = Loaded() && clipWindow_;
  OverlayStyle style;
  style.fontName = L"Courier New";
  style.fontSize = 14;
  style.text = RGB(255, 255, 0);
  style.background = RGB(0, 0, 64);
  if (shown && stored.debugInfo) {
    const SIZE v = graph_.VideoSize();
    wchar_t rate[16];
    StringCchPrintfW(rate, 16, L"%.2f", graph_.Rate());
    const std::wstring text = FileName().substr(FolderOf(FileName()).size()) + L"\n" + std::to_wstring(v.cx) + L"x" +
                              std::to_wstring(v.cy) + L"  rate " + rate + L"  state " +
                              std::to_wstring(graph_.State()) + L"\n" +
                              FillTimeTags(L"{POSITION} / {DURATION}", graph_.PositionMs(), graph_.DurationMs());
    style.position = 4;
    if (text != debugBox_.Text() || !debugBox_.Visible()) debugBox_.Show(clipWindow_, text, style);
  } else {
    debugBox_.Hide();
  }
  if (shown && stored.stats) {
    const ULONGLONG seconds = (GetTickCount64() - statsSince_) / 1000;
    const std::wstring text = std::wstring(L"Renderer: GDI\nVideo ") + (graph_.HasVideo() ? L"yes" : L"no") +
                              L"  Audio " + (graph_.HasAudio() ? L"yes" : L"no") + L"\nShown for " +
                              std::to_wstring(seconds) + L" s";
    style.position = 6;
    if (text != statsBox_.Text() || !statsBox_.Visible()) statsBox_.Show(clipWindow_, text, style);
  } else {
    statsBox_.Hide();
  }
}

void Engine::ShowBattery(bool show, int32_t charge, int32_t transparency, int32_t corner) {
  if (show && charge >= 0 && Loaded() && clipWindow_)
    battery_.Show(clipWindow_, charge, transparency, corner, config_.battery);
  else
    battery_.Hide();
}

}  // namespace kq
