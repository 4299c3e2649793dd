#pragma once
// The engine object as the running program makes it: the library loaded from
// the program folder, the configuration written from the preferences, and a
// host over the main window until the player controller provides its own.
#include <windows.h>

#include <memory>
#include <string>

#include "playback/PlayerVideo.h"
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

// Writes the configuration from the preferences (registry, or the INI file
// in the preferences folder).
class TRendererConfigWriter : public IRendererConfigWriter {
 public:
  TRendererConfigWriter(CXMLPrefs& prefs, std::wstring prefsFolder)
      : prefs_(prefs), prefsFolder_(std::move(prefsFolder)) {}
  void Write(bool urlPlaying, bool& regAvailable, bool& useIni) override;

 private:
  CXMLPrefs& prefs_;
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

std::unique_ptr<CKQPlayerVideo> CreatePlayerVideo(CXMLPrefs* prefs, IPlayerVideoHost* host,
                                                  const std::wstring& prefsFolder);

}  // namespace kq
