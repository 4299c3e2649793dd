#pragma once
// What the player wrote for us before the open: the registry key
// "SOFTWARE\KQ-Renderer" of the current user, or in portable mode the INI file
// "KQ-Renderer.ini" in the preferences folder. Unknown or missing values keep
// their defaults.
#include <cstdint>
#include <string>

#include "outside/renderer/BatteryGauge.h"

namespace kq {

struct RendererConfig {
  static constexpr int32_t kNoVideoRenderer = 3;

  bool allowPreview = true;
  int32_t rendererType = 0;          // "rendType": 3 plays no picture
  int32_t connectTimeoutMs = 10000;  // "SC_Conn_TimeOut"
  int32_t readTimeoutMs = 10000;     // "SC_Read_TimeOut"
  int32_t prebufferMs = 1000;        // "KQBB_PreBufSz": sound awaited before a stream plays
  int32_t bufferMs = 5000;           // "KQBB_BufSz": sound a stream keeps
  int32_t reconnects = 2;            // "KQBB_Reconnects": tries after a live stream drops
  int32_t reconnectDelayMs = 1000;   // "KQBB_ReconnectDelay"
  bool showCover = true;             // "show_cover"
  int32_t pitch = 1000;              // "Pitch": per mille, until the player adjusts it
  BatteryColours battery;            // "battery_*"
};

// Reads the registry when registry is set, else the INI file when ini is set
// (looked for in each of the folders, each ending with a backslash).
RendererConfig ReadRendererConfig(bool registry, bool ini, const std::wstring& firstFolder,
                                  const std::wstring& secondFolder);

}  // namespace kq
