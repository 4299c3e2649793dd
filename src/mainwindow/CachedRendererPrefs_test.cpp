/*
 * Checks that the renderer configuration takes its values from the settings cache and not from the
 * live preferences. Both tests make cache and preferences disagree, so that a value read from the
 * wrong side shows. One compares whole configurations, built once through the cache and once from
 * plain preferences; the other looks at single keys and at the finished ini text.
 */
#include "mainwindow/CachedRendererPrefs.h"

#include <gtest/gtest.h>

#include "DefaultDocs.inc"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "platform/NumberText.h"

namespace kq {
namespace {

// Cuts each wide character to one byte, which is enough for the plain key names shown in failure
// messages.
std::string Narrow(std::wstring_view s) { return std::string(s.begin(), s.end()); }

// The preferences as they stand, read as the writer reads them without a cache.
class TPlainPrefs : public RendererPrefs {
 public:
  explicit TPlainPrefs(CXMLPrefs& p) : p_(p) {}
  // Has to convert text as TCachedRendererPrefs::Int does for keys it does not find in the cache,
  // or the comparison would show differences that have nothing to do with the cache.
  int64_t Int(std::wstring_view key) const override {
    int64_t v = 0;
    const std::wstring text = p_.ReadString(key);
    return TryStrToInt64(text, v) ? v : (TextToBool(text) ? 1 : 0);
  }
  std::wstring Text(std::wstring_view key) const override { return p_.ReadString(key); }

 private:
  CXMLPrefs& p_;
};

class CachedRendererPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults.LoadPrefsFromStream({reinterpret_cast<const char*>(kInitPrefs), sizeof(kInitPrefs)}, L"APP");
    // An empty document: a value wrongly read from it would differ from the default that the cache
    // holds.
    bare.LoadPrefsFromStream("<APP version=\"1.0\">\r\n<App/>\r\n</APP>", L"APP");
  }
  CXMLPrefs defaults, bare;
  TSettingsCache cache;  // its fields start at the defaults document's values
};

// Every value but the hardware picture switch comes from the cache: with
// preferences that hold nothing else, the configuration is the defaults'.
TEST_F(CachedRendererPrefsTest, EveryValueButTheHardwarePictureSwitchComesFromTheCache) {
  // The two documents get opposite values, so the result tells which one the switch was read from.
  bare.Write(L"Video.BCS.DXVA", true, false);
  defaults.Write(L"Video.BCS.DXVA", false, false);
  for (ConfigTarget target : {ConfigTarget::kRegistry, ConfigTarget::kIni}) {
    const auto cached = BuildRendererConfig(TCachedRendererPrefs(cache, bare), true, target);
    const auto plain = BuildRendererConfig(TPlainPrefs(defaults), true, target);
    // Stops the test on unequal sizes, before the loop indexes both lists with the same i.
    ASSERT_EQ(cached.size(), plain.size());
    for (size_t i = 0; i < cached.size(); ++i) {
      SCOPED_TRACE(Narrow(cached[i].name));
      ASSERT_EQ(cached[i].name, plain[i].name);
      // The written number is the reverse of the switch: true in the bare preferences gives 0,
      // false in the defaults gives 1.
      if (cached[i].name == L"video_proc_enabled") {
        EXPECT_EQ(cached[i].number, 0) << "read from the preferences as they stand";
        EXPECT_EQ(plain[i].number, 1);
        continue;
      }
      EXPECT_EQ(cached[i].number, plain[i].number);
      EXPECT_EQ(cached[i].text, plain[i].text);
    }
  }
}

// A preference changed since the cache's last refresh is written as cached.
TEST_F(CachedRendererPrefsTest, APreferenceChangedSinceTheRefreshIsWrittenAsCached) {
  cache.stUseFastOpen = true;
  cache.stCodUDPMaxStore = 16;
  cache.stRendPitchList = 1200;
  cache.stAppPortable = true;
  cache.stMouseAllowPreview = 3;
  cache.stCodecs_KQBB_MidiSfPath = L"C:\\fonts";
  // Each value written here contradicts the cached one, for example 99 against 16, so reading the
  // preferences would fail the checks below.
  defaults.Write(L"Codecs.UseFastOpen", false, false);
  defaults.Write(L"Codecs.UDP_MaxStoreSizeInMemory", 99, false);
  defaults.Write(L"Video.PitchList", 900, false);
  defaults.Write(L"Mouse.Preview.Enabled", 0, false);
  defaults.Write(L"Sound.MidiSoundfontsPath", L"D:\\other", false);
  const TCachedRendererPrefs p(cache, defaults);
  const struct {
    const wchar_t* key;
    int64_t value;
  } cases[] = {{L"Codecs.UseFastOpen", 1},  {L"Codecs.UDP_MaxStoreSizeInMemory", 16}, {L"Video.PitchList", 1200},
               {L"App.Portable", 1},        {L"Mouse.Preview.Enabled", 3}};
  for (const auto& c : cases) EXPECT_EQ(p.Int(c.key), c.value) << Narrow(c.key);
  EXPECT_EQ(p.Text(L"Sound.MidiSoundfontsPath"), L"C:\\fonts");
  const auto config = BuildRendererConfig(p, SeekPreviewSwitch(p, false), ConfigTarget::kIni);
  const std::wstring ini = RendererIniText(config);
  // The cached 16 is written in bytes: 16 * 1024 * 1024 = 16777216.
  EXPECT_NE(ini.find(L"UDP_MaxStoreSizeInMemory=16777216\r\n"), std::wstring::npos);
  EXPECT_NE(ini.find(L"KQBB_MidiSfPath=C:\\fonts\r\n"), std::wstring::npos);
}

}  // namespace
}  // namespace kq
