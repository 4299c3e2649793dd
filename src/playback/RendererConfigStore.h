#pragma once
// Writes the renderer configuration where the library reads it: the registry
// key "SOFTWARE\KQ-Renderer" of the current user, or, in portable mode or
// when the registry fails, "KQ-Renderer.ini" in the preferences folder.
#include <functional>
#include <string>

#include "playback/RendererConfigValues.h"

namespace kq {

struct RendererConfigPlace {
  bool registryAvailable = false;  // both keys were written
  bool useIni = false;             // the INI file was written
};

struct RendererConfigRequest {
  bool portable = false;     // the preference "App.Portable"
  bool urlPlaying = false;   // a URL is being opened: no seek preview
  std::wstring prefsFolder;  // ends with a backslash
  std::function<void(const std::wstring&)> log;  // the log lines, in order
};

RendererConfigPlace WriteRendererConfig(const RendererPrefs& prefs,
                                        const RendererConfigRequest& request);

constexpr wchar_t kRendererIniName[] = L"KQ-Renderer.ini";
constexpr wchar_t kRendererRegistryKey[] = L"SOFTWARE\\KQ-Renderer";

}  // namespace kq
