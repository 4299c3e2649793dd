#pragma once
// The configuration the player writes for the renderer library before it is
// set up for a file: every value name, in the order written, with its value
// taken from the preferences.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// The preferences as the writer reads them; truth values come as 0 / 1.
class RendererPrefs {
 public:
  virtual ~RendererPrefs() = default;
  virtual int64_t Int(std::wstring_view key) const = 0;
  virtual std::wstring Text(std::wstring_view key) const = 0;
};

struct RendererConfigValue {
  std::wstring section;  // "System" or "Video"
  std::wstring name;
  bool isText = false;
  int64_t number = 0;  // a DWORD in the registry (its low 32 bits), decimal in the INI file
  std::wstring text;
};

// The registry writes "FFM_DV" before "FFM_SCRREC", the INI file after.
enum class ConfigTarget { kRegistry, kIni };

// The seek-preview switch: "Mouse.Preview.OnOff" when "Mouse.Preview.Enabled"
// is 3, else whether that is above 0; always false while a URL plays.
bool SeekPreviewSwitch(const RendererPrefs& prefs, bool urlPlaying);

std::vector<RendererConfigValue> BuildRendererConfig(const RendererPrefs& prefs, bool allowPreview,
                                                     ConfigTarget target);

// The INI text: "[System]", its values, "[Video]", its values; CR LF ends.
std::wstring RendererIniText(const std::vector<RendererConfigValue>& values);

}  // namespace kq
