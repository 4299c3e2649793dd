#include "outside/renderer/Engine.h"

#include <evcode.h>

#include <strsafe.h>

#include <algorithm>
#include <string_view>

#include "outside/renderer/BlurayFolder_win.h"
#include "outside/renderer/ContainerFile_win.h"
#include "outside/renderer/DvdFolder_win.h"
#include "outside/renderer/Equaliser.h"
#include "outside/renderer/ImageFile.h"
#include "outside/renderer/InfoTimes.h"
#include "outside/renderer/LocalPaths_win.h"
#include "outside/renderer/MediaInfo.h"
#include "outside/renderer/Module.h"
#include "outside/renderer/NetworkSource.h"
#include "outside/renderer/VideoGeometry.h"
#include "outside/renderer/VobSubIndex.h"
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
// A DVD navigator's (dvdevcod.h, which MinGW lacks): the domain changed, a
// title began, a chapter began; each title and chapter with its number from 0.
constexpr int32_t kEventDvdDomainChange = 0x101;
constexpr int32_t kEventDvdTitleChange = 0x102;
constexpr int32_t kEventDvdChapterStart = kRendererEventChapterStart;
constexpr int64_t kMaxSubtitleBytes = 32 << 20;
constexpr int64_t kMaxVobSubIndexBytes = 4 << 20;

std::wstring StemOf(const std::wstring& path) {
  std::wstring name = path.substr(FolderOf(path).size());
  const size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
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
  DvdDisc disc;
  std::string menuLanguage;
  for (const DiscLanguage& l : DiscLanguages())
    if (_wcsicmp(l.name, stored.dvdLangs[2].c_str()) == 0) menuLanguage = l.code;
  const bool dvd = ReadDvdDisc(file, disc, menuLanguage) || ReadBlurayDisc(file, disc);
  const DvdPlayTitle* title = dvd ? &disc.titles[disc.longest] : nullptr;
  const std::wstring media = title ? title->parts.front() : file;
  const HRESULT hr = graph_.Build(media, clipWindow_, ShownVideo(), stored.audioDevice,
                                  title ? title->parts : std::vector<std::wstring>(),
                                  title && !title->angleRuns.empty() ? title->angleRuns[0] : std::vector<SpanRun>());
  if (FAILED(hr)) {
    CleanUp();
    return hr;
  }
  file_ = media;
  subtitlesShown_ = true;  // a new file starts shown; the player hides it when it wants
  disc_ = std::move(disc);
  title_ = dvd ? int32_t(disc_.longest) : -1;
  titleAngle_ = 0;
  chapterSeen_ = -1;
  if (dvd) Notify(kEventDvdTitleChange, title_);
  ApplyToGraph();
  if (dvd) TakeTitleLanguages(true);
  FindSubtitles(subsNames, subsDirs);
  if (dvd && disc_.firstPlay && !disc_.bluray) EnterDomain(kDomainFirstPlay);
  if (dvd) StartFirstPlay();
  // Without a first-play chain play starts in the title opened.
  if (dvd && !disc_.bluray && domain_ == 0) EnterDomain(kDomainTitle);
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

const std::vector<SpanRun>& Engine::RunsOf(int32_t title, int32_t angle) const {
  static const std::vector<SpanRun> kWhole;
  if (title < 0 || size_t(title) >= disc_.titles.size()) return kWhole;
  if (linked_ >= 0 && title == title_) angle = 0;  // a linked chain has its first angle's cells only
  const auto& runs = (linked_ >= 0 && title == title_ ? Playing() : disc_.titles[size_t(title)]).angleRuns;
  return size_t(angle) < runs.size() ? runs[size_t(angle)] : kWhole;
}

const std::vector<ContainerChapter>* Engine::ChaptersOfTitle(int32_t title) const {
  if (title_ < 0) return nullptr;
  if (title < 0) title = title_;
  return size_t(title) < disc_.titles.size() ? &disc_.titles[size_t(title)].chapters : nullptr;
}

// Another angle is other bytes under the splitter: the graph is built again
// over them and goes on where, how fast and in the state it was.
HRESULT Engine::SetTitleAngle(int32_t angle) {
  if (!Loaded() || angle < 0 || angle >= TitleAngles()) return E_INVALIDARG;
  if (angle == titleAngle_) return S_OK;
  if (linked_ >= 0) return E_NOTIMPL;  // a linked chain plays its first angle
  if (size_t(angle) >= disc_.titles[size_t(title_)].angleRuns.size()) return E_NOTIMPL;  // the cells tell no sectors
  return Rebuild(title_, angle, graph_.PositionMs());
}

// Another title is another set's stream: from its start, from the first
// angle, in the state and at the rate the old one played.
HRESULT Engine::SetTitle(int32_t title) {
  if (!Loaded() || title_ < 0 || title < 0 || size_t(title) >= disc_.titles.size()) return E_INVALIDARG;
  if (title == title_ && !menu_.active && linked_ < 0) return S_OK;  // from a menu even the same title plays
  return Rebuild(title, 0, 0);
}

HRESULT Engine::Rebuild(int32_t title, int32_t angle, int64_t at, int32_t linked) {
  const int64_t was = graph_.PositionMs();
  // A still's pause is no pause, nor is the wait of one for ever.
  const int32_t state = titleStill_.holding && !titleStill_.until ? kStatePlaying : State();
  titleStill_ = TitleStill();
  const double rate = graph_.Rate();
  // Another title's streams are other streams.
  const bool otherTitle = title != title_;
  const size_t audio = otherTitle || menu_.active ? 0 : graph_.SelectedAudioStream();
  LeaveMenu();  // any title playing ends the menu
  preview_.Release();
  const bool otherChain = linked != linked_;
  // Out of a menu or first play even the same title begins again.
  const bool fromMenu = domain_ != 0 && domain_ != kDomainTitle;
  auto build = [&](int32_t t, int32_t a, int32_t l) {
    const DvdPlayTitle& play = l >= 0 ? disc_.linkedChains[size_t(l)] : disc_.titles[size_t(t)];
    const std::vector<SpanRun> whole;
    const std::vector<SpanRun>& runs = size_t(a) < play.angleRuns.size() ? play.angleRuns[size_t(a)] : whole;
    return graph_.Build(play.parts.front(), clipWindow_, ShownVideo(), stored.audioDevice, play.parts, runs);
  };
  const HRESULT hr = build(title, angle, linked);
  if (SUCCEEDED(hr)) {
    // A linked chain is the title's too, but its time is its own.
    if (title != title_ || otherChain || fromMenu) Notify(kEventDvdTitleChange, title);
    title_ = title;
    titleAngle_ = angle;
    linked_ = linked;
    file_ = Playing().parts.front();
  } else if (FAILED(build(title_, titleAngle_, linked_))) {
    CleanUp();  // neither builds: nothing is left loaded
    return hr;
  } else if (fromMenu) {
    Notify(kEventDvdTitleChange, title_);
  }
  if (fromMenu) EnterDomain(kDomainTitle);
  ApplyToGraph();
  TakeTitleLanguages(otherTitle && SUCCEEDED(hr));
  // Another angle keeps the subtitles read so far: angles share them.
  if ((otherTitle || otherChain) && SUCCEEDED(hr)) AddTitleSubpictures();
  if (audio) graph_.SelectAudioStream(audio);
  if (rate != 1.0) graph_.SetRate(rate);
  if (stored.angle[0] || stored.angle[1] || stored.angle[2])
    graph_.SetTurn(stored.angle[0], stored.angle[1], stored.angle[2]);
  graph_.SeekMs(SUCCEEDED(hr) ? at : was, false);
  completeSent_ = false;
  if (state == kStatePlaying)
    graph_.Run();
  else if (state == kStatePaused)
    graph_.Pause();
  UpdateSubtitleOverlay();
  return hr;
}

// The title's sound streams named by the languages its set's header states;
// a new title starts in the preferred audio language when it has it. The
// header lists the streams; the chain's table says which the title has and
// which stream carries each, which need not be the one of the same number.
void Engine::TakeTitleLanguages(bool preferred) {
  if (title_ < 0 || size_t(title_) >= disc_.titles.size()) return;
  const DvdPlayTitle& title = disc_.titles[size_t(title_)];
  const std::vector<int> places = AudioStreamPlaces(title.audioControl, title.streams.audio);
  std::vector<std::string> listed, carried;
  for (size_t i = 0; i < places.size(); ++i) {
    // A stream the title lacks is never offered.
    listed.push_back(places[i] >= 0 ? title.streams.audio[i].language : std::string());
    if (places[i] < 0) continue;
    if (size_t(places[i]) >= carried.size()) carried.resize(size_t(places[i]) + 1);
    if (carried[size_t(places[i])].empty()) carried[size_t(places[i])] = listed[i];
  }
  graph_.SetAudioLanguages(carried);
  if (carried.size() != graph_.AudioStreamCount() || !preferred) return;
  if (const int i = PreferredStream(listed, stored.dvdLangs[0]); i >= 0 && places[size_t(i)] > 0)
    graph_.SelectAudioStream(size_t(places[size_t(i)]));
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
  subpictureReader_.Stop();
  subpictureBox_.Destroy();
  menuPicture_ = SubpictureImage();
  menuPictures_.clear();
  menuPictureShown_ = kNotTaken;
  subpictureStream_ = decodedStream_ = -1;
  decodedUnitMs_ = -1;
  disc_ = DvdDisc();
  title_ = -1;
  titleAngle_ = 0;
  linked_ = -1;
  chapterSeen_ = -1;
  domain_ = 0;
  menu_ = MenuState();
  titleStill_ = TitleStill();
  titleEndPhase_ = 0;
  titleLastMs_ = -1;
  titleTickAt_ = 0;
  machine_ = DvdMachine();
  highlight_.Destroy();
  debugBox_.Destroy();
  statsBox_.Destroy();
  battery_.Destroy();
  cover_.Destroy();
  coverOf_.clear();
  coverPicture_ = Frame();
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
  // The player acting ends a title's still: play goes on past it, pause
  // and stop simply hold where it is.
  if (titleStill_.holding && state == kStatePlaying) {
    EndTitleStill();
    return S_OK;
  }
  if (titleStill_.holding && !titleStill_.until && state == kStatePaused) return S_OK;  // it waits already
  if (titleStill_.holding && (titleStill_.paused || state == kStateStopped)) titleStill_ = TitleStill();
  switch (state) {
    case kStateStopped:
      return graph_.Stop();
    case kStatePlaying:
      if (graph_.PositionMs() < graph_.DurationMs()) completeSent_ = false;
      ReenterTitle();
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
  if (titleStill_.holding) {
    // Going elsewhere ends a still; a paused one plays on from there.
    const bool paused = titleStill_.paused;
    titleStill_ = TitleStill();
    if (paused) graph_.Run();
  }
  const HRESULT hr = graph_.SeekMs(ms, keyFrame);
  if (SUCCEEDED(hr) && ms < graph_.DurationMs()) completeSent_ = false;
  if (SUCCEEDED(hr)) ReenterTitle();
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
  UpdateCover();
  if (!Loaded() || !clipWindow_ || !graph_.HasVideo()) return;
  RECT client{};
  GetClientRect(clipWindow_, &client);
  const TVideoRect r = DrawRect(TVideoRect{client.left, client.top, client.right, client.bottom});
  graph_.PlaceVideo(RECT{r.left, r.top, r.right, r.bottom});
  message_.Relayout();
  subtitleBox_.Relayout();
  subtitleBox2_.Relayout();
  UpdateSubpicture();
  debugBox_.Relayout();
  statsBox_.Relayout();
  battery_.Relayout();
  ShowHighlight();
}

void Engine::UpdateCover() {
  if (!stored.builtInCover || !Loaded() || !clipWindow_ || graph_.HasVideo() || !graph_.HasAudio()) {
    cover_.Hide();
    return;
  }
  // Read once a file: the tags do not change while it plays.
  if (coverOf_ != file_) {
    coverOf_ = file_;
    coverPicture_ = Frame();
    if (!DecodePicture(EmbeddedCover(file_), coverPicture_)) coverPicture_ = Frame();
  }
  if (coverPicture_.pixels.empty()) cover_.Hide();
  else if (cover_.Visible()) cover_.Relayout();
  else cover_.Show(clipWindow_, coverPicture_);
}

bool Engine::NextEvent(RendererEvent& event) {
  return events_.PopCurrent(event, State() == kStatePlaying);
}

void Engine::Notify(int32_t code, int32_t subCode) {
  events_.Push(RendererEvent{code, subCode});
  if (eventWindow_) PostMessageW(eventWindow_, kRendererEventMessage, 0, 0);
}

void Engine::EnterDomain(int32_t domain) {
  if (domain == domain_) return;
  domain_ = domain;
  Notify(kEventDvdDomainChange, domain);
}

HRESULT Engine::StopDisc() {
  EnterDomain(kDomainStop);
  return graph_.Stop();
}

void Engine::ReenterTitle() {
  if (domain_ == kDomainStop && title_ >= 0 && !disc_.bluray && !menu_.active && !menu_.chain)
    EnterDomain(kDomainTitle);
}

void Engine::ShowMessage(const std::wstring& text, DWORD durationMs, const OverlayStyle& style) {
  if (!clipWindow_) return;
  message_.Show(clipWindow_, text, style);
  messageUntil_ = text.empty() ? 0 : GetTickCount64() + durationMs;
}

void Engine::RedrawMessage() { message_.Relayout(); }

bool Engine::AddSubtitles(const std::wstring& file) {
  if (IsVobSubFile(file)) return AddVobSub(file);
  std::string bytes;
  if (!ReadWholeFile(file, bytes, kMaxSubtitleBytes)) return false;
  SubtitleTrack cues(ParseSubtitles(bytes));
  if (cues.Empty()) return false;
  const size_t dot = file.find_last_of(L'.');
  const std::wstring ext = dot == std::wstring::npos ? std::wstring() : file.substr(dot);
  const bool ass = _wcsicmp(ext.c_str(), L".ass") == 0 || _wcsicmp(ext.c_str(), L".ssa") == 0;
  subStreams_.push_back(SubtitleStream{file, std::move(cues), file, ass});
  return true;
}

bool Engine::HasVobSub() const {
  return std::any_of(subStreams_.begin(), subStreams_.end(), [](const SubtitleStream& s) { return s.vobsub != nullptr; });
}

// One stream per language of the index that has pictures; the units are
// read here, once, from the .sub file beside the index.
bool Engine::AddVobSub(const std::wstring& file) {
  const std::wstring stem = file.substr(0, file.find_last_of(L'.'));
  const std::wstring indexFile = stem + L".idx";
  std::string text;
  VobSubIndex index;
  if (!ReadWholeFile(indexFile, text, kMaxVobSubIndexBytes) || !ParseVobSubIndex(text, index)) return false;
  const HANDLE sub = CreateFileW((stem + L".sub").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_RANDOM_ACCESS, nullptr);
  if (sub == INVALID_HANDLE_VALUE) return false;
  const auto read = [sub](int64_t offset, size_t count) {
    std::string bytes(count, '\0');
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    DWORD got = 0;
    if (!SetFilePointerEx(sub, to, nullptr, FILE_BEGIN) || !ReadFile(sub, bytes.data(), DWORD(count), &got, nullptr))
      got = 0;
    bytes.resize(got);
    return bytes;
  };
  bool added = false;
  for (const VobSubLanguage& language : index.languages) {
    auto pictures = std::make_shared<SubtitleStream::Pictures>();
    pictures->units = ReadVobSubUnits(language, read);
    if (pictures->units.empty()) continue;
    pictures->palette = index.palette;
    pictures->frame = SIZE{index.width, index.height};
    std::wstring name;
    for (const DiscLanguage& l : DiscLanguages())
      if (*l.code && language.code == l.code) name = l.name;
    if (name.empty()) name = language.code.empty() ? std::to_wstring(language.stream + 1) : Utf8ToUtf16(language.code);
    SubtitleStream stream{indexFile, SubtitleTrack(), indexFile + L" [" + name + L"]", false};
    stream.vobsub = std::move(pictures);
    subStreams_.push_back(std::move(stream));
    added = true;
  }
  CloseHandle(sub);
  return added;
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
    for (const wchar_t* ext : {L".srt", L".ass", L".ssa", L".idx"}) {
      const std::wstring name = folder + StemOf(file_) + ext;
      bool known = false;
      for (const std::wstring& f : seen) known = known || _wcsicmp(f.c_str(), name.c_str()) == 0;
      if (known || !IsFile(name)) continue;
      seen.push_back(name);
      AddSubtitles(name);
    }
  }
  AddHeldSubtitles();
  if (!subStreams_.empty()) PickSubtitles(0);
  AddTitleSubpictures();
}

void Engine::PickSubtitles(int index) {
  if (index < -1 || index >= int(subStreams_.size())) return;
  track1_ = index;
  UpdateSubtitleOverlay();
}

void Engine::UpdateSubtitleOverlay() {
  UpdateSubtitleBox(1);
  UpdateSubtitleBox(2);
  UpdateSubpicture();
}

// The title's subpicture streams named by the languages its header states;
// a new title shows the preferred language's when no text stream shows.
// Reading starts again over the new title's sectors.
void Engine::AddTitleSubpictures() {
  subpictureReader_.Stop();
  graph_.SetSubpicture(nullptr, RECT{});
  decodedUnitMs_ = -1;
  decodedStream_ = -1;
  if (title_ < 0 || size_t(title_) >= disc_.titles.size()) return;
  const DvdPlayTitle& title = disc_.titles[size_t(title_)];
  subStreams_.erase(std::remove_if(subStreams_.begin(), subStreams_.end(),
                                   [](const SubtitleStream& s) { return s.subpicture >= 0; }),
                    subStreams_.end());
  if (track1_ >= int(subStreams_.size())) track1_ = -1;
  if (track2_ >= int(subStreams_.size())) track2_ = -1;
  const size_t first = subStreams_.size();
  const std::vector<std::string>& languages = title.streams.subtitleLanguages;
  // The header lists the streams; the chain's table says which substream
  // carries each, which need not be the one of the same number.
  const bool wide = title.streams.aspect > 1.5;
  const int preferred = PreferredStream(languages, stored.dvdLangs[1]);
  int preferredIndex = -1;
  for (size_t i = 0; i < languages.size(); ++i) {
    const int substream = SubpictureSubstream(title.subpictureControl, int(i), wide);
    if (substream < 0) continue;
    std::wstring name;
    for (const DiscLanguage& l : DiscLanguages())
      if (*l.code && languages[i] == l.code) name = l.name;
    if (name.empty()) name = languages[i].empty() ? L"Subtitle " + std::to_wstring(i + 1) : Utf8ToUtf16(languages[i]);
    if (int(i) == preferred) preferredIndex = int(subStreams_.size());
    subStreams_.push_back(SubtitleStream{std::wstring(), SubtitleTrack(), name, false, substream});
  }
  subpictureStream_ = subStreams_.size() > first ? subStreams_[first].subpicture : -1;
  if (preferredIndex >= 0 && track1_ < 0) PickSubtitles(preferredIndex);
  if (subpictureStream_ >= 0) subpictureReader_.Start(title.parts, RunsOf(title_, titleAngle_));
}

// Track 1's subpicture stream shows all its pictures; with subtitles off,
// hidden or only forced ones asked for, the last one chosen still shows
// its forced pictures, as a player does. The picture goes into the frames
// themselves, so that its see-through parts show the moving video.
void Engine::UpdateSubpicture() {
  const int chosen = track1_ >= 0 ? subStreams_[size_t(track1_)].subpicture : -1;
  if (chosen >= 0) subpictureStream_ = chosen;
  // An external VobSub stream on track 1 stands in for the title's.
  const SubtitleStream::Pictures* vobsub = track1_ >= 0 ? subStreams_[size_t(track1_)].vobsub.get() : nullptr;
  int64_t unitMs = 0;
  std::string bytes;
  const int64_t at = Loaded() ? graph_.PositionMs() - stored.subs.delay : 0;
  if (Loaded() && !menu_.active) subpictureReader_.SetPlayMs(at);
  const auto put = [&](std::shared_ptr<const SubpictureImage> image, const RECT& where) {
    if (graph_.Subpicture() == image) return;
    graph_.SetSubpicture(std::move(image), where);
    // A paused picture takes the change only when its frame comes again.
    if (graph_.State() == kStatePaused) graph_.SeekMs(graph_.PositionMs(), false);
  };
  // A menu shows its own picture instead.
  bool found = false;
  if (Loaded() && !menu_.active && vobsub) {
    auto it = vobsub->units.upper_bound(at);
    if (it != vobsub->units.begin()) {
      --it;
      unitMs = it->first;
      bytes = it->second;
      found = true;
    }
  } else if (Loaded() && !menu_.active && title_ >= 0 && subpictureStream_ >= 0) {
    found = subpictureReader_.UnitAt(subpictureStream_, at, unitMs, bytes);
  }
  if (!found) {
    put(nullptr, RECT{});
    return;
  }
  // A VobSub stream counts as stream 32 + its index, apart from a title's 0-31.
  const int stream = vobsub ? 32 + track1_ : subpictureStream_;
  const bool fresh = unitMs != decodedUnitMs_ || stream != decodedStream_;
  if (fresh) {
    std::array<uint32_t, 16> colours{};
    if (vobsub) colours = vobsub->palette;
    else
      for (size_t i = 0; i < colours.size(); ++i) colours[i] = YCrCbToRgb(disc_.titles[size_t(title_)].palette[i]);
    // A new object: the streaming thread may still blend the old one.
    auto decoded = std::make_shared<SubpictureImage>();
    DecodeSubpicture(bytes, colours, *decoded);  // a damaged unit leaves nothing to show
    decoded_ = std::move(decoded);
    decodedUnitMs_ = unitMs;
    decodedStream_ = stream;
  }
  const SubpictureImage& d = *decoded_;
  const bool all = (chosen >= 0 || vobsub) && subtitlesShown_ && !stored.subs.only_forced_subs;
  const bool show = !d.pixels.empty() && (all || d.forced) && at >= unitMs + d.startMs &&
                    (d.stopMs < 0 || at < unitMs + d.stopMs);
  const SIZE video = graph_.VideoSize();
  if (!show || video.cx <= 0 || video.cy <= 0) {
    put(nullptr, RECT{});
    return;
  }
  // Subpictures are placed in the frame the title set's header (or the
  // VobSub index) states.
  SIZE frame = vobsub ? vobsub->frame
                      : SIZE{disc_.titles[size_t(title_)].streams.width, disc_.titles[size_t(title_)].streams.height};
  if (frame.cx <= 0 || frame.cy <= 0) frame = video;
  const auto x = [&](int v) { return int(int64_t(v) * video.cx / frame.cx); };
  const auto y = [&](int v) { return int(int64_t(v) * video.cy / frame.cy); };
  put(decoded_, RECT{x(d.x), y(d.y), std::max(x(d.x + d.width), x(d.x) + 1), std::max(y(d.y + d.height), y(d.y) + 1)});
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
                                      std::wstring(), TitleParts(), RunsOf(title_, titleAngle_));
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
    if (msg == kMenuMessage) {
      engine.DoMenuAction();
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
          if (menu_.active)
            MenuCellEnded();  // the menu goes on, the player hears of no end
          else
            TitleEnded();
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
      if (menu_.active)
        MenuCellEnded();
      else
        TitleEnded();
    }
  }
  MenuStillTick();
  MenuPictureTick();
  TitleTick();
  if (messageUntil_ && GetTickCount64() >= messageUntil_) {
    messageUntil_ = 0;
    message_.Hide();
  }
  NoteChapterStart();
  UpdateSubtitleOverlay();
  UpdateInfoOverlays();
}

// A navigator tells when a chapter of the title begins; so does this.
void Engine::NoteChapterStart() {
  const auto* chapters = TitleChapters();
  if (!Loaded() || !chapters || menu_.active) return;
  const int64_t at = graph_.PositionMs();
  int32_t current = -1;
  for (size_t i = 0; i < chapters->size(); ++i)
    if ((*chapters)[i].startMs <= at) current = int32_t(i);
  if (current == chapterSeen_) return;
  chapterSeen_ = current;
  if (current >= 0 && graph_.State() == kStatePlaying) Notify(kEventDvdChapterStart, current);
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
    const TVideoRendererParams& r = stored.renderer;
    const std::wstring text = std::wstring(L"Renderer: GDI\nVideo ") + (graph_.HasVideo() ? L"yes" : L"no") +
                              L"  Audio " + (graph_.HasAudio() ? L"yes" : L"no") + L"\nVSync " +
                              (r.Vsync ? L"on" : L"off") + L"  16-235 " + (r.Use16235OutputRange ? L"on" : L"off") +
                              L"\nShown for " + std::to_wstring(seconds) + L" s";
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
