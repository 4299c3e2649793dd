/*
 * Checks the registry lookup against a filter that Windows registers itself and against a
 * temporary one written by the tests. RegisteredTestFilter owns the temporary key for one scope,
 * so the cases do not see each other's data. The tests write under HKEY_LOCAL_MACHINE and
 * therefore need the rights to do so.
 */
#include "playback/FilterCommander.h"

#include <uuids.h>

#include <gtest/gtest.h>

namespace kq {
namespace {

// A class id of our own, registered by the test under HKLM and removed again.
const GUID kTestFilter = {0x6B1E0F3A, 0x21C4, 0x4E7D, {0x9A, 0x10, 0x5D, 0x8E, 0x2B, 0x77, 0x40, 0xC1}};
// Ends in the text form of kTestFilter; the two must be changed together.
const wchar_t kInstanceKey[] =
    L"SOFTWARE\\Classes\\CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\"
    L"{6B1E0F3A-21C4-4E7D-9A10-5D8E2B7740C1}";

class RegisteredTestFilter {
 public:
  explicit RegisteredTestFilter(std::vector<uint8_t> filterData) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstanceKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    // An array rather than a pointer, so sizeof(name) is the byte count including the terminating
    // null.
    const wchar_t name[] = L"Test Filter";
    RegSetValueExW(key, L"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof(name));
    // An empty vector leaves the value out altogether, which the last merit case relies on.
    if (!filterData.empty())
      RegSetValueExW(key, L"FilterData", 0, REG_BINARY, filterData.data(), DWORD(filterData.size()));
    RegCloseKey(key);
  }
  ~RegisteredTestFilter() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kInstanceKey); }
};

TEST(FilterCommander, ReadsASystemFilter) {
  TFilterCommander fc;
  fc.ExamineFilter(CLSID_VideoRenderer);
  EXPECT_FALSE(fc.FriendlyName.empty());
  EXPECT_GT(fc.Merit, 0u);
  EXPECT_NE(fc.ModuleName.find(L"quartz"), std::wstring::npos) << fc.ModuleName;
  EXPECT_TRUE(fc.Company.empty());
}

TEST(FilterCommander, MeritComesFromTheFilterDataOnly) {
  struct Case {
    std::vector<uint8_t> data;
    uint32_t merit;
  } cases[] = {
      {{2, 0, 0, 0, 0x00, 0x00, 0x60, 0x00, 1, 0, 0, 0}, 0x600000u},
      {{2, 0, 0, 0}, 0u},           // 4 bytes: no merit
      {{2, 0, 0, 0, 0x10, 0x20}, 0u},  // too short to hold it
      {{}, 0u},                     // no FilterData at all
  };
  for (const Case& c : cases) {
    RegisteredTestFilter registered(c.data);
    TFilterCommander fc;
    // A stale value, so an expected 0 must come from the reset in ExamineFilter.
    fc.Merit = 99;
    fc.ExamineFilter(kTestFilter);
    EXPECT_EQ(fc.FriendlyName, L"Test Filter");
    EXPECT_EQ(fc.Merit, c.merit) << c.data.size();
    // The test key has no InprocServer32 counterpart, so there is no module to find.
    EXPECT_TRUE(fc.ModuleName.empty());
  }
}

TEST(FilterCommander, UnregisteredFilterClearsEverything) {
  TFilterCommander fc;
  fc.ExamineFilter(CLSID_VideoRenderer);
  // Reuses the filled object on purpose: results of the first lookup must not survive the second.
  fc.ExamineFilter(kTestFilter);
  EXPECT_TRUE(fc.FriendlyName.empty());
  EXPECT_EQ(fc.Merit, 0u);
  EXPECT_TRUE(fc.ModuleName.empty());
}

}  // namespace
}  // namespace kq
