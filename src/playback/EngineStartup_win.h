#pragma once
// The engine object as the running program makes it: the library loaded from
// the program folder, the configuration written from the preferences, and a
// host over the main window until the player controller provides its own.
#include <windows.h>

#include <memory>
#include <string>

#include "playback/PlayerVideo.h"
#include "playback/RendererConfigValues.h"
#include "playback/RendererModule.h"

namespace kq {

class TRendererLoader : public IRendererLoader {
 public:
  bool Load() override { return module_.Load(ProgramFolder()); }
  void Unload() override { module_.Unload(); }
  TGraphBuilder Bind() override { return TGraphBuilder(module_.Handle()); }
  void ExitProgram(int32_t exitCode) override { ExitProcess(static_cast<UINT>(exitCode)); }

 private:
  RendererModule module_;
};

// Writes the configuration (registry, or the INI file in the preferences
// folder) from `values`, or from the preferences when none are given.
class TRendererConfigWriter : public IRendererConfigWriter {
 public:
  TRendererConfigWriter(CXMLPrefs& prefs, std::wstring prefsFolder, std::unique_ptr<RendererPrefs> values = nullptr);
  void Write(bool urlPlaying, bool& regAvailable, bool& useIni) override;

 private:
  std::unique_ptr<RendererPrefs> values_;
  std::wstring prefsFolder_;
};

// What the engine needs of a main window that has no video panel yet.
class TWindowVideoHost : public IPlayerVideoHost {
 public:
  explicit TWindowVideoHost(HWND window = nullptr) : window_(window) {}
  void SetWindow(HWND window) { window_ = window; }
  RendererWindow MainWindowHandle() override { return window_; }
  RendererWindow VideoPanelHandle() override { return window_; }
  int32_t VideoPanelWidth() override;
  std::wstring LoadedFileName() override { return loaded; }
  void ShowMessageBox(const std::wstring& text) override;
  void PutTextOnClipboard(const std::wstring& text) override;
  void OpenInExplorer(const std::wstring& arguments) override;

  std::wstring loaded;  // set by whoever opens media

 private:
  HWND window_;
};

// `rendererValues`: where the renderer configuration's values come from
// (the preferences when null).
std::unique_ptr<CKQPlayerVideo> CreatePlayerVideo(CXMLPrefs* prefs, IPlayerVideoHost* host,
                                                  const std::wstring& prefsFolder,
                                                  std::unique_ptr<RendererPrefs> rendererValues = nullptr);

}  // namespace kq
