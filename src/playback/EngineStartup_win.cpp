/*
 * Connects the engine to the running Windows program. CreatePlayerVideo assembles the engine from
 * a renderer loader, an optional configuration writer and the caller's host, then sets its
 * folders. The writer takes its values from a given source or from the preferences, and the window
 * host answers simple requests through Win32.
 */
#include "playback/EngineStartup_win.h"

#include <shellapi.h>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "playback/RendererConfigStore.h"

namespace kq {

namespace {

// Truth values come as 0 / 1 whatever text the preferences hold them in.
class PrefsForRenderer : public RendererPrefs {
 public:
  explicit PrefsForRenderer(CXMLPrefs& prefs) : prefs_(prefs) {}
  // Numeric text is used as it is; other text goes through TextToBool and becomes 1 or 0.
  int64_t Int(std::wstring_view key) const override {
    const std::wstring text = prefs_.ReadString(key);
    int64_t value = 0;
    if (TryStrToInt64(text, value)) return value;
    return TextToBool(text) ? 1 : 0;
  }
  std::wstring Text(std::wstring_view key) const override { return prefs_.ReadString(key); }

 private:
  // Held by reference, so the preferences must outlive the writer and the engine that owns it.
  CXMLPrefs& prefs_;
};

}  // namespace

TRendererConfigWriter::TRendererConfigWriter(CXMLPrefs& prefs, std::wstring prefsFolder,
                                             std::unique_ptr<RendererPrefs> values)
    : values_(values ? std::move(values) : std::make_unique<PrefsForRenderer>(prefs)),
      prefsFolder_(std::move(prefsFolder)) {}

void TRendererConfigWriter::Write(bool urlPlaying, bool& regAvailable, bool& useIni) {
  RendererConfigRequest request;
  request.portable = values_->Int(L"App.Portable") != 0;
  request.urlPlaying = urlPlaying;
  request.prefsFolder = prefsFolder_;
  request.log = [](const std::wstring& line) { LogWrite(line); };
  const RendererConfigPlace place = WriteRendererConfig(*values_, request);
  regAvailable = place.registryAvailable;
  useIni = place.useIni;
}

int32_t TWindowVideoHost::VideoPanelWidth() {
  RECT r{};
  // No window or a failed query gives 0.
  return window_ && GetClientRect(window_, &r) ? r.right - r.left : 0;
}

void TWindowVideoHost::ShowMessageBox(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), L"KQ", MB_OK);
}

void TWindowVideoHost::PutTextOnClipboard(const std::wstring& text) {
  if (!OpenClipboard(window_)) return;
  EmptyClipboard();
  // The count includes the terminator that CF_UNICODETEXT requires: three characters take 8 bytes.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // After success the system owns the memory, so it is freed here just on failure.
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
}

void TWindowVideoHost::OpenInExplorer(const std::wstring& arguments) {
  ShellExecuteW(nullptr, L"open", L"explorer", arguments.c_str(), nullptr, SW_SHOWNORMAL);
}

std::unique_ptr<CKQPlayerVideo> CreatePlayerVideo(CXMLPrefs* prefs, IPlayerVideoHost* host,
                                                  const std::wstring& prefsFolder,
                                                  std::unique_ptr<RendererPrefs> rendererValues) {
  std::unique_ptr<IRendererConfigWriter> writer;
  // Without preferences there is no writer, and rendererValues goes unused.
  if (prefs) writer = std::make_unique<TRendererConfigWriter>(*prefs, prefsFolder, std::move(rendererValues));
  auto engine = std::make_unique<CKQPlayerVideo>(prefs, host, std::make_unique<TRendererLoader>(), std::move(writer));
  engine->ProgramFolder = ProgramFolder();
  wchar_t temp[MAX_PATH + 1] = {};
  // GetTempPathW returns 0 on failure, which leaves TempFolder as the engine initialised it.
  if (GetTempPathW(MAX_PATH + 1, temp)) engine->TempFolder = temp;
  return engine;
}

}  // namespace kq
