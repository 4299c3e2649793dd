#pragma once
// The renderer configuration's values as the main window's settings cache
// holds them (read at its last refresh), not as the preferences hold them
// now. "Video.BCS.DXVA" and any key the cache does not hold come from the
// preferences.
#include "playback/RendererConfigValues.h"

namespace kq {

class CXMLPrefs;
struct TSettingsCache;

class TCachedRendererPrefs : public RendererPrefs {
 public:
  TCachedRendererPrefs(const TSettingsCache& cache, CXMLPrefs& prefs) : cache_(cache), prefs_(prefs) {}
  int64_t Int(std::wstring_view key) const override;
  std::wstring Text(std::wstring_view key) const override;

 private:
  const TSettingsCache& cache_;
  CXMLPrefs& prefs_;
};

}  // namespace kq
