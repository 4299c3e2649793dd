/*
 * Stores the renderer settings in the registry and falls back to an INI file when that does not
 * complete. WriteRendererConfig has the value list built for the registry, hands it to
 * WriteRegistry, and builds a second list in INI order if the registry was skipped or failed. The
 * complete flag, not the return value of WriteRegistry, decides whether the INI is written; the
 * return value only adds a log line. Values written before a failure are not rolled back.
 */
#include "playback/RendererConfigStore.h"

#include <windows.h>

namespace kq {

namespace {

// Group sizes of the System values, for the log lines between them.
constexpr size_t kSplitterValues = 18;
// 19 head entries, the DV and SCRREC pair and 3 tail entries in BuildRendererConfig. Both counts
// must follow those tables, or the log lines land between the wrong values.
constexpr size_t kVideoCodecValues = 24;

class Key {
 public:
  explicit Key(const std::wstring& path) {
    // Creates missing parent keys too, and opens an existing key with its values intact.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
      key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  bool Open() const { return key_ != nullptr; }

  // Needs an open key; callers test Open() first.
  bool Write(const RendererConfigValue& v) const {
    if (v.isText)
      return RegSetValueExW(key_, v.name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(v.text.c_str()),
                            DWORD((v.text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    // A negative number keeps its low 32 bits: -1 is stored as 4294967295, while the INI shows -1.
    const DWORD number = DWORD(uint64_t(v.number) & 0xFFFFFFFF);
    return RegSetValueExW(key_, v.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                          sizeof(number)) == ERROR_SUCCESS;
  }

 private:
  HKEY key_ = nullptr;
};

void Log(const RendererConfigRequest& r, const std::wstring& line) {
  if (r.log) r.log(line);
}

// Throws nothing; false stands for the failure the log reports.
bool WriteRegistry(const std::vector<RendererConfigValue>& values, const RendererConfigRequest& r,
                   bool& complete) {
  // Cleared first, so every early return reports an unfinished registry, including those that
  // return true.
  complete = false;
  Log(r, L"Use Registry. Opening KQ-Renderer\\System...");
  // Tested before a Key exists, because constructing one would already create the registry key.
  if (r.portable) {
    Log(r, L"Cannot use Registry, App is Portable");
    return true;
  }
  {
    Key system(std::wstring(kRendererRegistryKey) + L"\\System");
    if (!system.Open()) {
      Log(r, L"Cannot use Registry, unable to open Key");
      return true;
    }
    Log(r, L"Key Opened. Write Splitters...");
    // Counts System values only: the lines below fall before the values with index 18 and 42.
    size_t i = 0;
    for (const RendererConfigValue& v : values) {
      if (v.section != L"System") continue;
      if (i == kSplitterValues) Log(r, L"Done. Write Video Codecs...");
      if (i == kSplitterValues + kVideoCodecValues) Log(r, L"Done. Write Audio Codecs...");
      if (!system.Write(v)) return false;
      ++i;
    }
    Log(r, L"Done. Write Renderer Values");
  }
  Key video(std::wstring(kRendererRegistryKey) + L"\\Video");
  if (!video.Open()) return true;  // the System values stay
  for (const RendererConfigValue& v : values)
    if (v.section == L"Video" && !video.Write(v)) return false;
  complete = true;
  Log(r, L"Done. Registry is Available");
  return true;
}

bool WriteIni(const std::wstring& path, const std::vector<RendererConfigValue>& values,
              const RendererConfigRequest& r) {
  Log(r, L"Registry not Available, use INI: " + path);
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    Log(r, L"INI not exists, creating new one...");
  Log(r, L"Add parameters to INI");
  const std::wstring text = RendererIniText(values);
  // The first call only measures. The length is passed explicitly, so no terminator is counted or
  // written to the file.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string ansi(size_t(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), ansi.data(), bytes, nullptr,
                        nullptr);
  Log(r, L"Done, Saving INI");
  // CREATE_ALWAYS empties an existing file, so entries that are not in values do not survive.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A partial write counts as a failure; the handle is closed in both cases.
  const bool ok = WriteFile(file, ansi.data(), DWORD(ansi.size()), &written, nullptr) &&
                  written == ansi.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

RendererConfigPlace WriteRendererConfig(const RendererPrefs& prefs,
                                        const RendererConfigRequest& request) {
  Log(request, L"+CKQPLayerVideo.InitSetupParams");
  RendererConfigPlace place;
  // Worked out once, so both targets get the same AllowPreview.
  const bool preview = SeekPreviewSwitch(prefs, request.urlPlaying);
  const std::wstring iniPath = request.prefsFolder + kRendererIniName;
  if (!WriteRegistry(BuildRendererConfig(prefs, preview, ConfigTarget::kRegistry), request,
                     place.registryAvailable)) {
    Log(request,
        L"Exception happened on trying use registry for KQ-Renderer\\System. Trying INI...");
    place.registryAvailable = false;
  }
  // Also reached when the System values were written but the Video key could not be opened.
  if (!place.registryAvailable) {
    place.useIni = WriteIni(iniPath, BuildRendererConfig(prefs, preview, ConfigTarget::kIni), request);
    if (!place.useIni) Log(request, L"Exception when working with INI");
  }
  Log(request, L"-CKQPLayerVideo.InitSetupParams");
  return place;
}

}  // namespace kq
