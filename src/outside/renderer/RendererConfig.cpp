/*
 * Fills a RendererConfig from one store, the registry or an INI file, hidden behind the small
 * Source interface. Apply asks the source for each value by section and name and overwrites a
 * default only when the read succeeds and passes that value's check, if it has one. The two stores
 * are not merged: with registry set, the INI file is not looked at.
 */
#include "outside/renderer/RendererConfig.h"

#include <windows.h>

namespace kq {

namespace {

// The closing backslash lets the section name be appended directly, giving a subkey such as
// "System".
constexpr wchar_t kKey[] = L"SOFTWARE\\KQ-Renderer\\";
constexpr wchar_t kIniName[] = L"KQ-Renderer.ini";

class Source {
 public:
  virtual ~Source() = default;
  virtual bool Read(const wchar_t* section, const wchar_t* name, int32_t& value) const = 0;
};

class RegistrySource : public Source {
 public:
  bool Read(const wchar_t* section, const wchar_t* name, int32_t& value) const override {
    DWORD data = 0, size = sizeof(data);
    const std::wstring key = std::wstring(kKey) + section;
    // A value of another type than DWORD fails here too and so counts as missing.
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &data,
                     &size) != ERROR_SUCCESS)
      return false;
    value = int32_t(data);
    return true;
  }
};

class IniSource : public Source {
 public:
  explicit IniSource(std::wstring path) : path_(std::move(path)) {}
  bool Read(const wchar_t* section, const wchar_t* name, int32_t& value) const override {
    // The call returns this default when the name is absent, so a stored 2147483647 also reads as
    // missing.
    constexpr UINT kMissing = 0x7FFFFFFF;
    const UINT v = GetPrivateProfileIntW(section, name, kMissing, path_.c_str());
    if (v == kMissing) return false;
    value = int32_t(v);
    return true;
  }

 private:
  std::wstring path_;
};

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Apply(const Source& source, RendererConfig& config) {
  int32_t v = 0;
  if (source.Read(L"System", L"AllowPreview", v)) config.allowPreview = v != 0;
  if (source.Read(L"System", L"SC_Conn_TimeOut", v)) config.connectTimeoutMs = v;
  if (source.Read(L"System", L"SC_Read_TimeOut", v)) config.readTimeoutMs = v;
  // Nonsense values (a negative length, a time-out of 0) keep the default.
  if (source.Read(L"System", L"KQBB_PreBufSz", v) && v >= 0) config.prebufferMs = v;
  if (source.Read(L"System", L"KQBB_BufSz", v) && v > 0) config.bufferMs = v;
  if (source.Read(L"System", L"KQBB_Reconnects", v) && v >= 0) config.reconnects = v;
  if (source.Read(L"System", L"KQBB_ReconnectDelay", v) && v >= 0) config.reconnectDelayMs = v;
  if (source.Read(L"System", L"show_cover", v)) config.showCover = v != 0;
  if (source.Read(L"System", L"Pitch", v) && v > 0) config.pitch = v;
  if (source.Read(L"Video", L"rendType", v)) config.rendererType = v;
  BatteryColours& b = config.battery;
  // The colours are held by reference, so the loop below writes straight into config.battery.
  const struct {
    const wchar_t* name;
    uint32_t& colour;
  } colours[] = {{L"battery_border", b.border}, {L"battery_back", b.back}, {L"battery_low", b.low},
                 {L"battery_middle", b.middle}, {L"battery_hight", b.high}};
  // Only the low 24 bits are kept: a stored 0xFF112233 becomes 0x112233.
  for (const auto& c : colours)
    if (source.Read(L"System", c.name, v)) c.colour = static_cast<uint32_t>(v) & 0xFFFFFF;
  if (source.Read(L"System", L"battery_low_lvl", v)) b.lowLevel = v;
  if (source.Read(L"System", L"battery_high_lvl", v)) b.highLevel = v;
}

}  // namespace

RendererConfig ReadRendererConfig(bool registry, bool ini, const std::wstring& firstFolder,
                                  const std::wstring& secondFolder) {
  RendererConfig config;
  if (registry) {
    Apply(RegistrySource(), config);
  } else if (ini) {
    // The first folder that holds the file wins, and the second one does not fill in values
    // missing there.
    for (const std::wstring& folder : {firstFolder, secondFolder}) {
      if (!folder.empty() && FileExists(folder + kIniName)) {
        Apply(IniSource(folder + kIniName), config);
        break;
      }
    }
  }
  return config;
}

}  // namespace kq
