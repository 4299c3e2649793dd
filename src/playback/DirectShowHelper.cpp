/*
 * Wraps DirectShow calls and the attached player engine for the rest of the player. Result codes
 * pass through E, which turns a failure into a logged text and an exception, and the filter
 * queries build on it. The playback half works on the engine and host given to Attach: it copies
 * the playing entry's flags and picture size into public fields, and forwards rate and colour
 * changes, showing them on the OSD. Text and log services are optional, and COM stays initialised
 * for the helper's lifetime if its own start succeeded.
 */
#include "playback/DirectShowHelper.h"

#include <errors.h>
#include <ocidl.h>
#include <strsafe.h>
#include <wrl/client.h>

#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/LateProc_win.h"
#include "playback/FilterCommander.h"
#include "playback/PlayerVideo.h"

namespace kq {

namespace {

// Codes whose detail text comes from the language file.
const HRESULT kLanguageCodes[] = {HRESULT(0x80040200), HRESULT(0x80040201), HRESULT(0x80040216),
                                  HRESULT(0x80040256), HRESULT(0x80040265), HRESULT(0x8004027B)};

// Excludes the terminator: the buffer is one character larger and zero-filled, so the text stays
// terminated even at full length.
constexpr DWORD kMaxErrorText = 255;

// The class id is kept as text because it is compared, ignoring case, with the output of GuidText.
// It therefore needs the same braces and hyphens.
struct FixedName {
  const wchar_t* clsid;
  const wchar_t* name;
};

const FixedName kFixedNames[] = {
    {L"{E436EBB6-524F-11CE-9F53-0020AF0BA770}", L"Microsoft File Source"},
    {L"{8C1BF7B1-7B42-4894-9FD4-66D6F6A5B51D}", L"KQ Bass Source"},
    {L"{C9F5FE02-F851-4EB5-99EE-AD602AF1E619}", L"Stream Buffer Source"},
};

// what() can carry just narrow text, so each UTF-16 unit from 0x80 up becomes '?'. The full text
// stays available through DirectShowError::Text.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

DirectShowError::DirectShowError(HRESULT hr, const std::wstring& text)
    : std::runtime_error(Narrow(text)), code_(hr), text_(text) {}

TDirectShowHelper::TDirectShowHelper(DirectShowHelperServices services)
    : services_(std::move(services)) {
  // S_FALSE, meaning COM was already initialised on this thread, also counts as success and needs
  // its own CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced, hence the
  // flag.
  comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  Log(L"TDirectShowHelper.Create");
}

TDirectShowHelper::~TDirectShowHelper() {
  Log(L"TDirectShowHelper.Destroy");
  if (comStarted_) CoUninitialize();
}

void TDirectShowHelper::Log(const std::wstring& line) const {
  if (services_.log) services_.log(line);
}

// Without a language service the key itself is returned, so messages remain readable.
std::wstring TDirectShowHelper::Text(std::wstring_view key) const {
  return services_.languageText ? services_.languageText(key) : std::wstring(key);
}

// Builds "label: 0xCODE ( detail )". The detail is looked up by a key made from the code, such as
// DS.Err80040216, for the listed codes, and comes from quartz.dll for others. If that function is
// unavailable the detail is empty, but the code is still shown.
std::wstring TDirectShowHelper::GetErrorText(HRESULT hR) const {
  std::wstring detail;
  bool fromLanguage = false;
  for (HRESULT code : kLanguageCodes) fromLanguage = fromLanguage || code == hR;
  if (fromLanguage) {
    wchar_t key[32];
    StringCchPrintfW(key, 32, L"DS.Err%.8x", unsigned(hR));
    detail = Text(key);
  } else {
    wchar_t text[kMaxErrorText + 1] = {};
    static const auto errorText = LateProc<decltype(&AMGetErrorTextW)>(L"quartz.dll", "AMGetErrorTextW");
    const DWORD n = errorText ? errorText(hR, text, kMaxErrorText) : 0;
    // The returned length is capped at the buffer size, then the text is cut at its first null
    // character.
    detail.assign(text, n < kMaxErrorText ? n : kMaxErrorText);
    detail.resize(wcsnlen(detail.c_str(), detail.size()));
  }
  wchar_t code[16];
  StringCchPrintfW(code, 16, L"%.8x", unsigned(hR));
  return Text(L"DS.Error") + L": 0x" + code + L" ( " + detail + L" )";
}

void TDirectShowHelper::E(HRESULT hR, const std::wstring& scope) const {
  // S_FALSE and other non-negative codes pass as success.
  if (SUCCEEDED(hR)) return;
  const std::wstring text = GetErrorText(hR) + L"\r\nScope:[" + scope + L"]";
  Log(text);
  throw DirectShowError(hR, text);
}

// A null object or one without IPersist yields the null GUID, but a failing GetClassID throws
// through E. Callers have to allow for both outcomes.
GUID TDirectShowHelper::GetCLSID(IUnknown* obj) const {
  Microsoft::WRL::ComPtr<IPersist> persist;
  if (!obj || FAILED(obj->QueryInterface(IID_PPV_ARGS(&persist)))) return GUID{};
  GUID clsid{};
  E(persist->GetClassID(&clsid), L"P.GetClassID");
  return clsid;
}

std::wstring TDirectShowHelper::GetFilterName(IBaseFilter* filter, bool precise) const {
  FILTER_INFO info{};
  // A null filter becomes E_POINTER and so throws like a failed query.
  E(filter ? filter->QueryFilterInfo(&info) : E_POINTER, L"Filter.QueryInfo");
  // QueryFilterInfo adds a reference to the graph it returns. Without this release the graph would
  // outlive its last real user.
  if (info.pGraph) info.pGraph->Release();
  std::wstring name(info.achName, wcsnlen(info.achName, MAX_FILTER_NAME));
  const GUID clsid = GetCLSID(filter);
  const std::wstring id = GuidText(clsid);
  for (const FixedName& fixed : kFixedNames)
    if (CompareStringOrdinal(id.c_str(), -1, fixed.clsid, -1, TRUE) == CSTR_EQUAL) return fixed.name;
  // The registry lookup is worth doing just when the name is a file path, as happens with source
  // filters named after their file. If no friendly name is found, the path stays.
  if (precise && clsid != GUID{} && IsExistingFile(name)) {
    TFilterCommander commander;
    commander.ExamineFilter(clsid);
    if (!commander.FriendlyName.empty()) name = commander.FriendlyName;
  }
  return name;
}

bool TDirectShowHelper::HasProperties(IBaseFilter* filter) const {
  Microsoft::WRL::ComPtr<ISpecifyPropertyPages> pages;
  CAUUID ids{};
  if (!filter || FAILED(filter->QueryInterface(IID_PPV_ARGS(&pages))) ||
      FAILED(pages->GetPages(&ids)))
    return false;
  // GetPages allocates the id array and the caller must free it. The count lives in the local
  // structure and remains valid afterwards.
  CoTaskMemFree(ids.pElems);
  return ids.cElems > 0;
}

// Both pointers are stored without ownership, so they must stay valid while attached. Passing null
// for either turns the playback operations off again.
void TDirectShowHelper::Attach(CKQPlayerVideo* engine, IPlayerVideoHost* host) {
  engine_ = engine;
  host_ = host;
}

void TDirectShowHelper::CheckForAV() {
  bool video = false, audio = false;
  if (!engine_ || !host_ || !host_->PlayingEntryFlags(video, audio)) {
    Log(L" CheckForAV: False (Playpos < 0 or Player not assigned)");
    // The flags are cleared here, while width and height keep their previous values.
    HasVideo = HasAudio = false;
    return;
  }
  HasVideo = video;
  HasAudio = audio;
  Log(std::wstring(L" CheckForAV: V: ") + (video ? L"True" : L"False") + L", A: " + (audio ? L"True" : L"False"));
  TVideoFormat format{};
  engine_->GetVideoImageInfo(format);
  VideoWidth = format.width;
  VideoHeight = format.height;
  Log(L"VideoWidth OUT: " + std::to_wstring(VideoWidth));
  Log(L"VideoHeight OUT: " + std::to_wstring(VideoHeight));
  // One oversized dimension replaces both, so the pair stays consistent: 20000 x 1080 becomes the
  // full size of the monitor nearest the main window. If the monitor query fails, the reported
  // size stays.
  if (VideoWidth > 16000 || VideoHeight > 16000) {
    Log(L"WARNING: VideoW/H contains VERY bad sizes! Trying to fix it...");
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor =
        MonitorFromWindow(static_cast<HWND>(host_->MainWindowHandle()), MONITOR_DEFAULTTONEAREST);
    if (GetMonitorInfoW(monitor, &info)) {
      VideoWidth = info.rcMonitor.right - info.rcMonitor.left;
      VideoHeight = info.rcMonitor.bottom - info.rcMonitor.top;
    }
    Log(L"VideoWidth NEW OUT: " + std::to_wstring(VideoWidth));
    Log(L"VideoHeight NEW OUT: " + std::to_wstring(VideoHeight));
  }
}

void TDirectShowHelper::SetRate(double rate, bool showInfo) {
  if (!engine_ || !host_ || host_->LoadedFileName().empty()) return;
  engine_->SetPlaybackRate(static_cast<float>(rate), showInfo);
  const TPlayerVideoSettings& s = engine_->Settings;
  if (s.stAdvSpeedVolume && rate > 3) {
    // The target is a percentage of the normal volume, not of the current one, so repeated calls
    // do not lower it further: 80 at 50 % gives 40 each time.
    const auto target = static_cast<int32_t>(RoundHalfEven(host_->PlayerNormalVolume() * s.stProcVolSpeed / 100.0));
    if (host_->PlayerVolume() != target) {
      host_->SetPlayerVolume(target);
      if (showInfo) host_->OsdInfo(Text(L"Command.104") + L": " + Format(L"x%1.1f", rate), 0);
    }
  }
  host_->RefreshCaption();
}

// Without an engine these are the midpoints of the three ranges, each of which reads as 50 %.
void TDirectShowHelper::GetBCS(int32_t& b, int32_t& c, int32_t& s) const {
  b = engine_ ? engine_->Brightness : 0;
  c = engine_ ? engine_->Contrast : 100;
  s = engine_ ? engine_->Saturation : 150;
}

namespace {

// Brightness -100..100, contrast 0..200 and saturation 0..300 as 0..100 %.
std::wstring BrightnessToText(int32_t v) { return std::to_wstring((v + 100) / 2); }
// Integer division drops the remainder, so a one-step change may show the same percentage:
// contrast 100 and 101 both read 50.
std::wstring ContrastToText(int32_t v) { return std::to_wstring(v / 2); }
std::wstring SaturationToText(int32_t v) { return std::to_wstring(v / 3); }

}  // namespace

void TDirectShowHelper::SetBCS(int32_t newB, int32_t newC, int32_t newS) {
  if (!engine_ || !host_) return;
  int32_t b = 0, c = 0, s = 0;
  GetBCS(b, c, s);
  Log(L"SetBCS(NewB: " + std::to_wstring(newB) + L", NewC: " + std::to_wstring(newC) + L", NewS: " +
      std::to_wstring(newS) + L")");
  engine_->SetVideoBCS(newB, newC, newS);
  // The values are read back because the engine may limit what it was given. A request for
  // brightness 150 that ends at 100 shows 100 %, and repeating it shows nothing.
  int32_t nb = 0, nc = 0, ns = 0;
  GetBCS(nb, nc, ns);
  if (nb != b) host_->OsdInfo(Text(L"OSD.Brightness") + L" " + BrightnessToText(nb) + L"%", 0);
  if (nc != c) host_->OsdInfo(Text(L"OSD.Contrast") + L" " + ContrastToText(nc) + L"%", 0);
  if (ns != s) host_->OsdInfo(Text(L"OSD.Saturation") + L" " + SaturationToText(ns) + L"%", 0);
}

// Deltas apply to the engine's current values; limiting the sums is left to SetBCS and the engine.
void TDirectShowHelper::AdjustBCS(int32_t deltaB, int32_t deltaC, int32_t deltaS) {
  int32_t b = 0, c = 0, s = 0;
  GetBCS(b, c, s);
  SetBCS(b + deltaB, c + deltaC, s + deltaS);
}

}  // namespace kq
