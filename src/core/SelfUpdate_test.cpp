/*
 * Runs the update path of download, hash check, unpacking and elevated start against a local test
 * server, with no real wait box and no real elevated process. A test points the settings at a
 * scripted answer, builds a TSelfUpdate from them and calls LoadInstaller; the two fakes record
 * what would have been shown and started. The refusal tests look at the launcher count and the
 * disk as well, because a false result alone would not prove that nothing was unpacked or started.
 */
#include "core/SelfUpdate.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/LanguageManager.h"
#include "core/TestSupport_test.h"
#include "core/XMLPrefs.h"
#include "core/ZipBuilder_test.h"
#include "platform/Crypto.h"
#include "platform/TextFile.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using test::TestServer;
using ::testing::HasSubstr;

struct FakeUi final : IUpdateUi {
  std::vector<std::wstring> events;
  // Starts at -2 because -1 is a real value here, the total reported when the server sends no
  // length; a leftover -2 means WorkBegin was not called.
  int64_t total = -2, last = 0;
  int works = 0;
  std::function<void()> onWork;
  void ShowDownloading(const std::wstring& label) override { events.push_back(L"download " + label); }
  void WorkBegin(int64_t t) override { total = t; }
  void Work(int64_t r) override {
    last = r;
    ++works;
    // Runs inside the progress call, so a test can act while the download is still under way.
    if (onWork) onWork();
  }
  void CloseWait() override { events.push_back(L"close"); }
  void ShowUnpacking(const std::wstring& label) override { events.push_back(L"unpack " + label); }
  void ShowError(const std::wstring& text) override { events.push_back(L"error " + text); }
  bool HasError(const std::wstring& text) const {
    return std::find(events.begin(), events.end(), L"error " + text) != events.end();
  }
};

struct FakeLauncher final : IUpdaterLauncher {
  std::wstring exe, params;
  int starts = 0;
  int StartElevated(const std::wstring& e, const std::wstring& p) override {
    exe = e;
    params = p;
    ++starts;
    // Any number above 32 means success, as with ShellExecute; the 42 comes back in the log line
    // counted below.
    return 42;
  }
};

class SelfUpdateTest : public ::testing::Test {
 protected:
  SelfUpdateTest() {
    folder = dir.Path() + L"DIduduvuz";
    settings.CaBundle = server.CaBundle();
    // The closing backslash matters: the expected parameters lack it, because a backslash right
    // before the closing quote would escape that quote on a Windows command line.
    settings.ProgramFolder = L"C:\\Program Files\\KQ\\";
  }
  // Serves the archive at <prefix>/DIduduvuz.zip and points the settings there.
  void Serve(const std::string& prefix, const std::string& zip, bool withLength = true) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n";
    // Without this header the body ends only where the connection does, which is why the head asks
    // for Connection: close.
    if (withLength) head += "Content-Length: " + std::to_string(zip.size()) + "\r\n";
    server.Script(prefix + "/DIduduvuz.zip", head + "\r\n" + zip);
    settings.BaseUrl = server.Https(prefix);
  }
  bool Exists(const std::wstring& path) const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

  const TestServer& server = TestServer::Get();
  test::ScratchFolder dir;
  std::wstring folder;
  TUpdateSettings settings;
  FakeUi ui;
  FakeLauncher launcher;
  test::LogCapture log;
  const std::string updater = std::string("MZ") + std::string(300000, 'u');
};

TEST_F(SelfUpdateTest, DownloadsWithProgressUnpacksAndStartsTheUpdater) {
  const std::string zip = test::StoredZip().Add("KQ_upd.exe", updater).Add("lang/en.txt", "e").Bytes();
  for (bool withLength : {true, false}) {
    Serve(withLength ? "/upd/len" : "/upd/nolen", zip, withLength);
    // A fresh launcher keeps the expected count at 1 in both passes; the log is not reset, so its
    // lines add up to 2 after the loop.
    launcher = FakeLauncher{};
    TSelfUpdate update(settings, ui, launcher);
    const TUpdateOffer offer{L"4.10.3", L"(build 3320)", Sha256Hex(zip)};
    EXPECT_TRUE(update.LoadInstaller(offer, true, folder)) << withLength;
    EXPECT_EQ(ui.total, withLength ? static_cast<int64_t>(zip.size()) : -1);
    EXPECT_EQ(ui.last, static_cast<int64_t>(zip.size()));
    EXPECT_GE(ui.works, 1);
    EXPECT_EQ(launcher.starts, 1);
    EXPECT_EQ(launcher.exe, folder + L"\\KQ_upd.exe");
    EXPECT_EQ(launcher.params, L"--appPath \"C:\\Program Files\\KQ\" --appVersion \"4.10.3 (build 3320)\"  --extension");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(folder + L"\\KQ_upd.exe", bytes));
    EXPECT_TRUE(bytes == updater);
    EXPECT_TRUE(Exists(folder + L"\\lang\\en.txt"));
  }
  EXPECT_EQ(log.Count(L"Core.LoadInstaller: file DIduduvuz.zip loaded"), 2u);
  EXPECT_EQ(log.Count(L"Core.RunUpdater:ShellExecute Result=(42)OK"), 2u);
  EXPECT_THAT(server.Log("/upd/len/"), HasSubstr("GET /upd/len/DIduduvuz.zip"));
}

TEST_F(SelfUpdateTest, TamperedArchiveIsNotStarted) {
  const std::string zip = test::StoredZip().Add("KQ_upd.exe", updater).Bytes();
  std::string tampered = zip;
  // Flips one bit and keeps the length, so a size check would not notice. The offer carries the
  // hash of the untouched archive.
  tampered[1000] ^= 0x20;
  Serve("/upd/tampered", tampered);
  TSelfUpdate update(settings, ui, launcher);
  EXPECT_FALSE(update.LoadInstaller({L"4.10.3", L"(build 3320)", Sha256Hex(zip)}, false, folder));
  EXPECT_EQ(launcher.starts, 0);
  // The hash is compared before unpacking, so the program file must not even reach the disk.
  EXPECT_FALSE(Exists(folder + L"\\KQ_upd.exe"));
  EXPECT_TRUE(ui.HasError(LangStr(L"Error.RenderError")));
  EXPECT_EQ(log.Count(L"Core.RunUpdater:refused, the archive does not match the hash of the update answer"), 1u);

  // Without a hash in the answer nothing is started either.
  Serve("/upd/nohash", zip);
  EXPECT_FALSE(update.LoadInstaller({L"4.10.3", L"(build 3320)", L""}, false, folder));
  EXPECT_EQ(launcher.starts, 0);
}

TEST_F(SelfUpdateTest, ArchiveWithAnEscapingEntryIsRefused) {
  const std::string zip = test::StoredZip().Add("KQ_upd.exe", updater).Add("..\\..\\evil.exe", "MZ").Bytes();
  Serve("/upd/evil", zip);
  TSelfUpdate update(settings, ui, launcher);
  EXPECT_FALSE(update.LoadInstaller({L"4.10.3", L"(build 3320)", Sha256Hex(zip)}, false, folder));
  EXPECT_EQ(launcher.starts, 0);
  // The first entry is harmless by itself but must be missing too: one bad name refuses the whole
  // archive, although its hash matches.
  EXPECT_FALSE(Exists(folder + L"\\KQ_upd.exe"));
  EXPECT_FALSE(Exists(dir.Path() + L"evil.exe"));
  EXPECT_TRUE(ui.HasError(LangStr(L"Error.RenderError")));
}

TEST_F(SelfUpdateTest, CancelledDownloadLeavesNothing) {
  // About 90 s of body: a download the cancel did not stop would sit it out.
  settings.BaseUrl = server.Http("/slow/75000000");
  TSelfUpdate update(settings, ui, launcher);
  // Set only once update exists, since the lambda refers to it; the cancel then comes from within
  // the first progress call.
  ui.onWork = [&] { update.Cancel(); };
  const DWORD start = GetTickCount();
  EXPECT_FALSE(update.LoadInstaller({L"4.10.3", L"(build 3320)", std::wstring(64, L'0')}, false, folder));
  // Unsigned subtraction stays right when the tick counter wraps. The limit is about half the time
  // of the full body.
  EXPECT_LT(GetTickCount() - start, 45000u);
  EXPECT_EQ(ui.works, 1);
  EXPECT_EQ(launcher.starts, 0);
  EXPECT_FALSE(Exists(folder + L"\\DIduduvuz.zip"));
  // rfind from position 0 tests only the start of the event: a cancel must not bring up an error
  // box.
  for (const auto& e : ui.events) EXPECT_EQ(e.rfind(L"error", 0), std::wstring::npos) << e;
}

TEST_F(SelfUpdateTest, FailedDownloadShowsTheOpenError) {
  settings.BaseUrl = server.Https("/status/404");
  TSelfUpdate update(settings, ui, launcher);
  EXPECT_FALSE(update.LoadInstaller({L"4.10.3", L"(build 3320)", std::wstring(64, L'0')}, false, folder));
  EXPECT_TRUE(ui.HasError(LangStr(L"Core.Alert.OpenError")));
  EXPECT_EQ(launcher.starts, 0);
  // An address the test CA does not vouch for is refused the same way.
  FakeUi ui2;
  settings.BaseUrl = server.UnknownCa("/upd");
  // Needs a new object, because settings are copied at construction, and a new fake, because the
  // error already recorded in ui would satisfy the check.
  TSelfUpdate untrusted(settings, ui2, launcher);
  EXPECT_FALSE(untrusted.LoadInstaller({L"4.10.3", L"(build 3320)", std::wstring(64, L'0')}, false, folder));
  EXPECT_TRUE(ui2.HasError(LangStr(L"Core.Alert.OpenError")));
}

TEST(UpdateSettings, DefaultsAndOverrides) {
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<KQ>\r\n  <Core/>\r\n</KQ>\r\n", L"KQ");
  TUpdateSettings s = ReadUpdateSettings(prefs, L"C:\\KQ\\");
  EXPECT_EQ(s.BaseUrl, kDefaultUpdateUrl);
  // The default is a relative name and gets the program folder in front; the absolute path in the
  // second half stays as it is.
  EXPECT_EQ(s.CaBundle, L"C:\\KQ\\cacert.pem");
  prefs.LoadPrefsFromStream(
      "<?xml version=\"1.0\"?>\r\n<KQ>\r\n  <Core UpdateURL=\"https://127.0.0.1:9/u\" CABundle=\"D:\\ca.pem\"/>\r\n</KQ>\r\n",
      L"KQ");
  s = ReadUpdateSettings(prefs, L"C:\\KQ\\");
  EXPECT_EQ(s.BaseUrl, L"https://127.0.0.1:9/u");
  EXPECT_EQ(s.CaBundle, L"D:\\ca.pem");
}

}  // namespace
}  // namespace kq
