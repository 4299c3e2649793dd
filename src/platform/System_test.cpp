// Registry, resources, profile functions and the main-thread window, against
// the real system.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/IniFile.h"
#include "platform/MainThreadQueue.h"
#include "platform/MainThreadWindow.h"
#include "platform/ProfileIni.h"
#include "platform/Registry.h"
#include "platform/Resource.h"
#include "platform/Thread.h"
#include "support/TempName.h"

namespace kq {
namespace {

// Each test starts and ends without the key. SetUp deletes it too, in case an earlier run stopped
// before TearDown; the results are ignored because the key may not exist.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { RegistryKey::DeleteKey(HKEY_CURRENT_USER, kPath); }
  void TearDown() override { RegistryKey::DeleteKey(HKEY_CURRENT_USER, kPath); }
  static constexpr const wchar_t* kPath = L"SOFTWARE\\KQ-PlatformTest";
};

TEST_F(RegistryTest, CreatesReadsWritesAndDeletes) {
  EXPECT_FALSE(RegistryKey::KeyExists(HKEY_CURRENT_USER, kPath));
  RegistryKey k;
  EXPECT_FALSE(k.Open(HKEY_CURRENT_USER, kPath));  // without create
  // One call creates both levels, the test key and the subkey below it.
  ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, std::wstring(kPath) + L"\\INT Video Decoder", true));
  ASSERT_TRUE(k.WriteDword(L"DXVACheckCompatibility", 3));
  ASSERT_TRUE(k.WriteString(L"MixerLayout", L"5.1 \u00E9"));
  // The length is given because the data starts with a zero byte, where a plain literal would end
  // at once.
  ASSERT_TRUE(k.WriteBinary(L"Blob", std::string("\0\1\2", 3)));
  uint32_t d = 0;
  std::wstring s;
  std::string b;
  // Value names ignore case, so the lower-case spelling finds the value written above.
  ASSERT_TRUE(k.ReadDword(L"dxvacheckcompatibility", d));
  EXPECT_EQ(d, 3u);
  ASSERT_TRUE(k.ReadString(L"MixerLayout", s));
  EXPECT_EQ(s, L"5.1 \u00E9");
  ASSERT_TRUE(k.ReadBinary(L"Blob", b));
  EXPECT_EQ(b, std::string("\0\1\2", 3));
  EXPECT_FALSE(k.ReadDword(L"MixerLayout", d));  // wrong type
  EXPECT_FALSE(k.ReadString(L"Missing", s));
  EXPECT_EQ(k.ValueNames().size(), 3u);
  ASSERT_TRUE(k.DeleteValue(L"Blob"));
  EXPECT_FALSE(k.ValueExists(L"Blob"));
  k.Close();

  RegistryKey parent;
  ASSERT_TRUE(parent.OpenReadOnly(HKEY_CURRENT_USER, kPath));
  // Subkeys are listed by their own name, without the path leading to them.
  EXPECT_EQ(parent.SubKeyNames(), std::vector<std::wstring>{L"INT Video Decoder"});
  EXPECT_FALSE(parent.WriteDword(L"x", 1));  // read-only
  parent.Close();
  EXPECT_TRUE(RegistryKey::DeleteKey(HKEY_CURRENT_USER, kPath));
  EXPECT_FALSE(RegistryKey::KeyExists(HKEY_CURRENT_USER, kPath));
  // An empty path would mean the root of the hive itself, so the delete has to refuse it.
  EXPECT_FALSE(RegistryKey::DeleteKey(HKEY_CURRENT_USER, L""));
}

TEST(Resource, ReadsEmbeddedDataOfEachType) {
  std::string_view ini, blob, license, none;
  ASSERT_TRUE(FindRcData(L"KQTESTINI", ini));
  ASSERT_TRUE(FindRcData(L"KQTESTBLOB", blob));
  ASSERT_TRUE(FindResourceBytes(L"QNINS", L"LICENSE", license));
  EXPECT_FALSE(FindRcData(L"NOSUCHDATA", none));
  // The name exists, but as RCDATA; a lookup must match the type as well as the name.
  EXPECT_FALSE(FindResourceBytes(L"QNINS", L"KQTESTINI", none));  // other type
  ASSERT_EQ(blob.size(), 1024u);
  // The cast matters where char is signed: byte 255 would otherwise compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(blob[255]), 255);
  EXPECT_EQ(license, blob);

  IniFile catalogue;  // the settings catalogue is a UTF-16 INI resource
  catalogue.LoadFromBytes(ini);
  EXPECT_EQ(catalogue.Encoding(), TextEncoding::Utf16LE);
  EXPECT_EQ(catalogue.Sections(), (std::vector<std::wstring>{L"App.Portable", L"FrontEnd.Language"}));
  // The section is stored as "FrontEnd.Language", so this also checks that section lookup ignores
  // case.
  EXPECT_EQ(catalogue.ReadString(L"frontend.language", L"value"), L"\u0420\u0443\u0441\u0441\u043a\u0438\u0439");
  EXPECT_EQ(catalogue.ReadInteger(L"App.Portable", L"UserFilter", 0), 3);
}

TEST(ProfileIni, KeepsAUtf16FileUtf16) {
  const auto dir = test::UniqueTempPath("kq_profile");
  std::filesystem::create_directories(dir);
  const std::wstring path = (dir / "install.ini").wstring();
  {
    IniFile seed;
    // The file has to be UTF-16 before ProfileIni first writes to it, since the system's profile
    // functions keep the encoding they find.
    seed.SetEncoding(TextEncoding::Utf16LE);
    seed.WriteString(L"Main", L"Name", L"Corvalyn");
    ASSERT_TRUE(seed.SaveToFile(path));
  }
  ProfileIni ini(path);
  EXPECT_EQ(ini.ReadString(L"main", L"NAME"), L"Corvalyn");
  EXPECT_EQ(ini.ReadString(L"Main", L"Missing", L"def"), L"def");
  ASSERT_TRUE(ini.WriteString(L"Main", L"Path", L"C:\\\u041F\u0440\u0438\\"));
  ASSERT_TRUE(ini.WriteInteger(L"Main", L"Count", 12));
  // Long enough to show up a read that cuts the value at a small fixed buffer.
  const std::wstring longValue(5000, L'v');
  ASSERT_TRUE(ini.WriteString(L"Main", L"Long", longValue));
  EXPECT_EQ(ini.ReadString(L"Main", L"Path"), L"C:\\\u041F\u0440\u0438\\");
  EXPECT_EQ(ini.ReadInteger(L"Main", L"Count", 0), 12);
  EXPECT_EQ(ini.ReadString(L"Main", L"Long"), longValue);
  ASSERT_TRUE(ini.DeleteKey(L"Main", L"Count"));
  // The default of -1 differs from the stored 12, so getting it back proves that the value is
  // gone.
  EXPECT_EQ(ini.ReadInteger(L"Main", L"Count", -1), -1);

  // Read back through IniFile, so the check covers the file on disk and not just ProfileIni's own
  // view of it.
  IniFile back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_EQ(back.Encoding(), TextEncoding::Utf16LE);
  EXPECT_EQ(back.ReadString(L"Main", L"Path"), L"C:\\\u041F\u0440\u0438\\");
  std::filesystem::remove_all(dir);
}

TEST(MainThreadWindow, RunsWorkPostedByOtherThreadsInTheMessageLoop) {
  // A window's messages go to the thread that created it, so the loop below must run on this same
  // thread.
  MainThreadWindow window;
  ASSERT_TRUE(window.Create());
  DWORD ranOn = 0;
  int count = 0;
  // The worker only posts. The posted functions change count and ranOn on the thread that runs the
  // loop, so neither needs a lock.
  Thread worker([&](Thread&) {
    for (int i = 0; i < 10; ++i)
      MainThreadQueue::Instance().Post([&] {
        ++count;
        ranOn = GetCurrentThreadId();
      });
  });
  worker.Start();
  // All ten posts have been made once this returns, yet the work still needs the message loop to
  // run.
  worker.WaitFor();
  // Five seconds at most, so a lost wake-up fails the count check instead of hanging the test.
  const ULONGLONG end = GetTickCount64() + 5000;
  MSG msg;
  while (count < 10 && GetTickCount64() < end) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // PeekMessageW does not block, so the pause keeps the loop from spinning.
    Sleep(1);
  }
  EXPECT_EQ(count, 10);
  EXPECT_EQ(ranOn, GetCurrentThreadId());
}

}  // namespace
}  // namespace kq
