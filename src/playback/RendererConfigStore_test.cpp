/*
 * Checks the configuration writer against the real registry of the current user and an INI file in
 * a test folder. The fake preferences answer with key lengths, so an expected value can be worked
 * out from a preference's name. One fixture file serves both targets: its lines are compared as
 * maps with the registry and byte for byte with the INI. The fixture class deletes the renderer's
 * registry key before and after each test, so running these tests discards whatever that key held.
 */
#include "playback/RendererConfigStore.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support/TestFolder.h"

namespace kq {
namespace {

// Every preference answers with the length of its key, so each value in the
// output tells which preference it came from.
class KeyLengthPrefs : public RendererPrefs {
 public:
  // Takes precedence over the key length, for tests that need a particular number.
  std::map<std::wstring, int64_t> overrides;
  int64_t Int(std::wstring_view key) const override {
    const auto it = overrides.find(std::wstring(key));
    return it != overrides.end() ? it->second : int64_t(key.size());
  }
  std::wstring Text(std::wstring_view key) const override { return std::wstring(key); }
};

// Binary mode keeps the \r\n line ends, which the comparison with the INI needs. A file that
// cannot be opened gives an empty string.
std::string Fixture() {
  std::ifstream in(KQ_RENDERER_CONFIG_FIXTURE, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Cuts each unit down to a char, which is enough for the ASCII names and values used here.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

class RendererConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes what an interrupted run may have left, which could otherwise satisfy the checks.
    RegDeleteTreeW(HKEY_CURRENT_USER, kRendererRegistryKey);
    // Scaled to bytes this becomes 16777216, that is 16 times 1048576.
    prefs_.overrides[L"Codecs.UDP_MaxStoreSizeInMemory"] = 16;
    request_.prefsFolder = folder_.Path();
    request_.log = [this](const std::wstring& line) { log_.push_back(line); };
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kRendererRegistryKey); }

  // name=value lines of one key, as the library reads them.
  std::map<std::string, std::string> Dump(const wchar_t* section) {
    std::map<std::string, std::string> values;
    HKEY key = nullptr;
    const std::wstring path = std::wstring(kRendererRegistryKey) + L"\\" + section;
    // A missing key gives an empty map, not a test failure.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      // RegEnumValueW overwrites both lengths with the sizes it found, so they are set again for
      // each value.
      DWORD nameLen = 256, type = 0;
      BYTE data[1024];
      DWORD size = sizeof(data);
      if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      // Numbers are printed unsigned, as stored; any other type is read as terminated text.
      values[Narrow(name)] = type == REG_DWORD
                                 ? std::to_string(*reinterpret_cast<DWORD*>(data))
                                 : Narrow(reinterpret_cast<wchar_t*>(data));
    }
    RegCloseKey(key);
    return values;
  }

  test::TestFolder folder_;
  KeyLengthPrefs prefs_;
  RendererConfigRequest request_;
  std::vector<std::wstring> log_;
};

// The fixture was made from the value table: for the default document every
// value must be there, registry and INI alike.
TEST_F(RendererConfigStoreTest, RegistryHoldsEveryValueOfTheTable) {
  const RendererConfigPlace place = WriteRendererConfig(prefs_, request_);
  EXPECT_TRUE(place.registryAvailable);
  EXPECT_FALSE(place.useIni);
  EXPECT_FALSE(folder_.Exists(kRendererIniName));
  std::map<std::string, std::string> expected[2];
  std::istringstream lines(Fixture());
  std::string line;
  // Lines before the first section header are ignored.
  int section = -1;
  while (std::getline(lines, line)) {
    // std::getline stops at \n and leaves the \r, which would become part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "[System]") section = 0;
    else if (line == "[Video]") section = 1;
    else if (section >= 0) expected[section][line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  }
  // 18 splitters, 24 video decoders, 25 audio decoders and 34 other values. An unreadable fixture
  // stops the test here.
  ASSERT_EQ(expected[0].size(), 101u);
  // Maps ignore order, so the places of FFM_DV and FFM_SCRREC are not checked here.
  EXPECT_EQ(Dump(L"System"), expected[0]);
  EXPECT_EQ(Dump(L"Video"), expected[1]);
  const std::vector<std::wstring> steps = {
      L"+CKQPLayerVideo.InitSetupParams", L"Use Registry. Opening KQ-Renderer\\System...",
      L"Key Opened. Write Splitters...",  L"Done. Write Video Codecs...",
      L"Done. Write Audio Codecs...",     L"Done. Write Renderer Values",
      L"Done. Registry is Available",     L"-CKQPLayerVideo.InitSetupParams"};
  EXPECT_EQ(log_, steps);
}

TEST_F(RendererConfigStoreTest, PortableModeWritesOnlyTheIniFile) {
  request_.portable = true;
  // Neither the value 7 nor the extra entry may remain after the rewrite.
  folder_.WriteFile(kRendererIniName, "[System]\r\nAllowPreview=7\r\nhand=edited\r\n");
  const RendererConfigPlace place = WriteRendererConfig(prefs_, request_);
  EXPECT_FALSE(place.registryAvailable);
  EXPECT_TRUE(place.useIni);
  EXPECT_EQ(ReadFile(folder_.File(kRendererIniName)), Fixture()) << "rewritten whole, in table order";
  HKEY key = nullptr;
  // SetUp deleted the key, so finding it now means that this run created it.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kRendererRegistryKey, 0, KEY_READ, &key), ERROR_SUCCESS)
      << "portable mode touched the registry";
  EXPECT_EQ(log_[2], L"Cannot use Registry, App is Portable");
  EXPECT_EQ(log_[3], L"Registry not Available, use INI: " + folder_.File(kRendererIniName));
  // For a new file, the line about creating it would stand at index 4.
  EXPECT_EQ(log_[4], L"Add parameters to INI") << "the file existed";
}

TEST_F(RendererConfigStoreTest, SeekPreviewSwitch) {
  // Mode 3 follows OnOff, other positive modes are on, zero and negative ones are off, and a URL
  // overrides them.
  const struct {
    int64_t enabled, onOff;
    bool url, expected;
  } cases[] = {{0, 1, false, false}, {1, 0, false, true}, {3, 0, false, false},
               {3, 1, false, true},  {2, 0, true, false}, {-1, 1, false, false}};
  for (const auto& c : cases) {
    prefs_.overrides[L"Mouse.Preview.Enabled"] = c.enabled;
    prefs_.overrides[L"Mouse.Preview.OnOff"] = c.onOff;
    EXPECT_EQ(SeekPreviewSwitch(prefs_, c.url), c.expected) << c.enabled << " " << c.url;
  }
  request_.urlPlaying = true;
  prefs_.overrides[L"Mouse.Preview.Enabled"] = 1;
  WriteRendererConfig(prefs_, request_);
  // Mode 1 alone would give 1, so the 0 shows that urlPlaying reached the stored value.
  EXPECT_EQ(Dump(L"System")["AllowPreview"], "0");
}

TEST_F(RendererConfigStoreTest, ScaledValuesSaturateInsteadOfWrapping) {
  // 5000 times 1048576 is 5242880000, above the DWORD limit of 4294967295.
  prefs_.overrides[L"Codecs.UDP_MaxStoreSizeInMemory"] = 5000;  // MB: beyond 32 bits in bytes
  prefs_.overrides[L"Codecs.MKV_MaxReadFailCount"] = 3;
  prefs_.overrides[L"Video.BCS.DXVA"] = 0;
  request_.portable = true;
  WriteRendererConfig(prefs_, request_);
  const std::string ini = ReadFile(folder_.File(kRendererIniName));
  EXPECT_NE(ini.find("\r\nUDP_MaxStoreSizeInMemory=4294967295\r\n"), std::string::npos);
  EXPECT_NE(ini.find("\r\nMKV_MaxFailedCount=3145728\r\n"), std::string::npos);
  EXPECT_NE(ini.find("\r\nvideo_proc_enabled=1\r\n"), std::string::npos);
  // The values are the lengths of the two preference keys; their order is the INI one, the reverse
  // of the registry's.
  EXPECT_NE(ini.find("\r\nFFM_SCRREC=19\r\nFFM_DV=15\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kq
