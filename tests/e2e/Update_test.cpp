// The update check and the self-update of the real player, against the local
// test server: an answer offering a newer version opens the update alert;
// Install downloads the archive, checks it against the answer's hash and
// starts the updater in it. A wrong hash or an untrusted certificate starts
// nothing. Also the system master volume, which Wine refuses to set.
#include <gtest/gtest.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/CommandIds.h"
#include "core/XMLPrefs.h"
#include "core/ZipBuilder_test.h"
#include "platform/Crypto.h"
#include "platform/Unicode.h"
#include "platform/UrlEncode.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/TestServer.h"
#include "support/UserDataFolder.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::wstring UpdateFolder() {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path))) return {};
  return std::wstring(path) + L"\\Corvalyn\\DIduduvuz\\";
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The built-in preferences with the test's changes, so the first start of
// the player already reads them (and asks no default address).
void WritePrefs(const PortablePlayerFolder& folder, const std::function<void(CXMLPrefs&)>& change) {
  folder.WriteFile(L"KQ.xml", ReadBytes(KQ_INITPREFS));
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  prefs.WriteBool(L"App.Portable", true);
  change(prefs);
  ASSERT_TRUE(prefs.SavePrefs(folder.File(L"KQ.xml")));
}

HWND FindChild(HWND parent, const std::wstring& text) {
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (WindowText(h) == text) return h;
  return nullptr;
}

class UpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.AddOpenSsl();
    folder.WriteFile(L"KQ.log", "");
    updater = ReadBytes(BuildFolder() + L"UpdaterStub.exe");
    ASSERT_FALSE(updater.empty());
  }

  // Answers "<prefix>/check.json" with a newer version and the given hash,
  // "<prefix>/DIduduvuz.zip" with the raw answer, and starts the player on it.
  void Offer(const std::string& prefix, const std::string& sha256, const std::string& zipAnswer,
             bool testCa = true) {
    const std::string json = R"({"version":"9.0.0.1","offer":false,"sha256":")" + sha256 +
                             R"(","English":{"title":"A test update","change_log":["first","second"]}})";
    server.Script(prefix + "/check.json", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                              std::to_string(json.size()) + "\r\nConnection: close\r\n\r\n" + json);
    server.Script(prefix + "/DIduduvuz.zip", zipAnswer);
    WritePrefs(folder, [&](CXMLPrefs& p) {
      p.WriteString(L"Core.UpdateURL", server.Https(prefix));
      if (testCa) p.WriteString(L"Core.CABundle", server.CaBundle());
      p.WriteString(L"Core.UpdateNotifySkipped", L"0");
    });
  }
  static std::string ZipAnswer(const std::string& zip) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " + std::to_string(zip.size()) +
           "\r\nConnection: close\r\n\r\n" + zip;
  }

  // Starts the player, waits for the alert and presses Install.
  void AcceptOffer(TestProcess& kq) {
    alert = kq.WaitForWindow(L"KQUpdateAlert", 30000);
    ASSERT_NE(alert, nullptr) << "no update alert";
    HWND install = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (install = FindChild(alert, L"Install")) != nullptr; }, 10000));
    bool named = false;
    for (HWND h = GetWindow(alert, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      named = named || WindowText(h).find(L"v9.0.0 (build 1)") != std::wstring::npos;
    EXPECT_TRUE(named) << "the alert does not name the offered version";
    PostMessageW(install, BM_CLICK, 0, 0);
  }

  void Quit(TestProcess& kq) {
    HWND main = WaitForMainWindow(kq);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    EXPECT_TRUE(kq.WaitForExit(20000));
  }

  const TestServer& server = TestServer::Get();
  // A portable player still downloads its update into the per-user folder.
  UserDataFolder user;
  PortablePlayerFolder folder;
  std::string updater;
  HWND alert = nullptr;
};

TEST_F(UpdateTest, NewerVersionDownloadsChecksAndStartsTheUpdater) {
  const std::string zip = StoredZip().Add("KQ_upd.exe", updater).Add("readme.txt", "r").Bytes();
  Offer("/upd-ok", Utf16ToUtf8(Sha256Hex(zip)), ZipAnswer(zip));
  TestProcess kq(folder.Exe(), L"", folder.Path());
  AcceptOffer(kq);
  const std::wstring started = UpdateFolder() + L"started.txt";
  EXPECT_TRUE(WaitUntil([&] { return Exists(started); }, 30000)) << "the updater did not start";
  const std::string args = ReadBytes(started);
  const std::wstring params(reinterpret_cast<const wchar_t*>(args.data()), args.size() / 2);
  std::wstring program = folder.Path();
  program.pop_back();
  EXPECT_EQ(params, L"--appPath \"" + program + L"\" --appVersion \"9.0.0 (build 1)\" ");
  EXPECT_TRUE(Exists(UpdateFolder() + L"readme.txt"));
  EXPECT_NE(server.Log("/upd-ok/DIduduvuz.zip"), "");
  Quit(kq);
}

TEST_F(UpdateTest, AnArchiveNotMatchingTheHashIsNeitherUnpackedNorStarted) {
  const std::string zip = StoredZip().Add("KQ_upd.exe", updater).Bytes();
  Offer("/upd-hash", std::string(64, 'a'), ZipAnswer(zip));
  TestProcess kq(folder.Exe(), L"", folder.Path());
  AcceptOffer(kq);
  EXPECT_EQ(TakeMessageBox(kq.Id(), 30000), L"The file cannot be played: no suitable decoder or renderer was found.");
  EXPECT_TRUE(Exists(UpdateFolder() + L"DIduduvuz.zip"));
  EXPECT_FALSE(Exists(UpdateFolder() + L"KQ_upd.exe"));
  EXPECT_FALSE(Exists(UpdateFolder() + L"started.txt"));
  Quit(kq);
}

TEST_F(UpdateTest, AnUntrustedCertificateStopsTheDownload) {
  const std::string zip = StoredZip().Add("KQ_upd.exe", updater).Bytes();
  // The archive's address sends the client on to a server whose CA it does not trust.
  const std::wstring to = server.UnknownCa("/bytes/16");
  Offer("/upd-cert", Utf16ToUtf8(Sha256Hex(zip)),
        "HTTP/1.1 302 Found\r\nLocation: " + Utf16ToUtf8(to) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  TestProcess kq(folder.Exe(), L"", folder.Path());
  AcceptOffer(kq);
  EXPECT_EQ(TakeMessageBox(kq.Id(), 30000), L"The file could not be opened.");
  EXPECT_FALSE(Exists(UpdateFolder() + L"DIduduvuz.zip"));
  EXPECT_FALSE(Exists(UpdateFolder() + L"started.txt"));
  Quit(kq);
}

// The default bundle is "cacert.pem" beside the program; here the shipped
// one with the test CA added.
TEST_F(UpdateTest, TheBundleBesideTheProgramIsTheDefault) {
  const std::string shipped = ReadBytes(BuildFolder() + L"cacert.pem");
  ASSERT_NE(shipped.find("-----BEGIN CERTIFICATE-----"), std::string::npos);
  folder.WriteFile(L"cacert.pem", shipped + "\n" + ReadBytes(server.CaBundle()));
  Offer("/upd-default-ca", std::string(64, 'a'), "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false);
  TestProcess kq(folder.Exe(), L"", folder.Path());
  alert = kq.WaitForWindow(L"KQUpdateAlert", 30000);
  ASSERT_NE(alert, nullptr) << "the answer was not read through the bundle beside the program";
  HWND later = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (later = FindChild(alert, L"Later")) != nullptr; }, 10000));
  PostMessageW(later, BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(alert); }, 10000));
  Quit(kq);
}

TEST_F(UpdateTest, AnAnswerOverPlainHttpIsNotAsked) {
  WritePrefs(folder, [&](CXMLPrefs& p) {
    p.WriteString(L"Core.UpdateURL", server.Http("/upd-plain"));
    p.WriteString(L"Core.UpdateNotifySkipped", L"0");
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  // The check has run once the no-new-version result is logged.
  EXPECT_TRUE(WaitUntil([&] { return ReadUtf16File(folder.File(L"KQ.log")).find(L"Notify_NV:False") != std::wstring::npos; },
                        20000));
  EXPECT_EQ(server.Log("/upd-plain"), "");
  EXPECT_EQ(FindProcessWindow(kq.Id(), L"KQUpdateAlert"), nullptr);
  Quit(kq);
}

// Without the TLS libraries the player runs on, and its log says what did
// not load (they load late, at the check's first secure connection).
TEST_F(UpdateTest, WithoutTheTlsLibrariesTheLogSaysWhatFailedToLoad) {
  for (const wchar_t* dll : {L"libcrypto-3-x64.dll", L"libssl-3-x64.dll"})
    ASSERT_TRUE(DeleteFileW(folder.File(dll).c_str()));
  WritePrefs(folder, [&](CXMLPrefs& p) {
    p.WriteString(L"Core.UpdateURL", server.Https("/upd-no-tls"));
    p.WriteString(L"Core.CABundle", server.CaBundle());
    p.WriteString(L"Core.UpdateNotifySkipped", L"0");
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(WaitUntil([&] {
    return ReadUtf16File(folder.File(L"KQ.log")).find(L"  ... FAILED: libcrypto-3-x64.dll, libssl-3-x64.dll") !=
           std::wstring::npos;
  }, 20000)) << Utf16ToUtf8(ReadUtf16File(folder.File(L"KQ.log")));
  EXPECT_EQ(server.Log("/upd-no-tls"), "");
  Quit(kq);
  EXPECT_EQ(kq.ExitCode(), 0u);
}

// Quitting while the check waits for its answer ends the check with the
// program: a check left running crashed the process as it unloaded.
TEST_F(UpdateTest, QuittingDuringTheCheckCancelsItAndEndsCleanly) {
  WritePrefs(folder, [&](CXMLPrefs& p) {
    p.WriteString(L"Core.UpdateURL", server.Https("/delay/60000"));
    p.WriteString(L"Core.CABundle", server.CaBundle());
    p.WriteString(L"Core.UpdateNotifySkipped", L"0");
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return server.Log("/delay/60000/check.json") != ""; }, 30000)) << "no check asked";
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  ASSERT_TRUE(kq.WaitForExit(60000)) << "the player did not end";
  EXPECT_EQ(kq.ExitCode(), 0u);
  const std::wstring log = ReadUtf16File(folder.File(L"KQ.log"));
  EXPECT_NE(log.find(L"TKQUpdate.CheckUpdate:Cancelled"), std::wstring::npos) << "the request was not cancelled: the exit waited for it to end";
}

// One start sends one usage ping, even when this start asks for no update:
// its hash holds under the salt of the settings, and a value holding "&"
// arrives as one value.
TEST_F(UpdateTest, OneStartSendsOnePingWithItsHash) {
  server.Script("/ping/tracking.php", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  WritePrefs(folder, [&](CXMLPrefs& p) {
    p.WriteString(L"Core.SiteURL", server.Https("/ping"));
    p.WriteString(L"Core.UpdateURL", server.Https("/ping-upd"));
    p.WriteString(L"Core.CABundle", server.CaBundle());
    p.WriteString(L"Core.RequestSalt", L"test-salt-1");
    p.WriteString(L"Core.UpdateNotifySkipped", L"2");
    p.WriteString(L"App.uid", L"{A&B=C}");
  });
  TestProcess kq(folder.Exe(), L"", folder.Path());
  ASSERT_TRUE(WaitUntil([&] { return server.Log("/ping/tracking.php") != ""; }, 30000)) << "no ping";
  EXPECT_TRUE(WaitUntil([&] { return ReadUtf16File(folder.File(L"KQ.log")).find(L"Notify_NV:False") != std::wstring::npos; },
                        20000));
  Quit(kq);
  const std::string log = server.Log("/ping/tracking.php");
  const size_t at = log.find("== GET /ping/tracking.php?");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("== GET", at + 1), std::string::npos) << "more than one ping: " << log;
  EXPECT_EQ(server.Log("/ping-upd"), "") << "the counter asked for no check this start";
  std::map<std::string, std::string> values;
  std::string query = log.substr(log.find('?', at) + 1);
  query = query.substr(0, query.find_first_of(" \n"));
  for (size_t from = 0; from <= query.size();) {
    const size_t amp = std::min(query.find('&', from), query.size());
    const std::string pair = query.substr(from, amp - from);
    values[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
    from = amp + 1;
  }
  EXPECT_EQ(values["uid"], "%7BA%26B%3DC%7D");
  EXPECT_EQ(values["lang"], "English");
  std::string os;
  ASSERT_TRUE(Base64Decode(Utf16ToUtf8(UrlDecode(Utf8ToUtf16(values["osver"]))), os)) << values["osver"];
  EXPECT_EQ(os.rfind("Windows", 0), 0u) << os;
  EXPECT_NE(os.find("-bit Edition)"), std::string::npos) << os;
  const std::string hash = values["hash"];
  ASSERT_EQ(hash.size(), 42u) << hash;
  EXPECT_EQ(hash.substr(10), Utf16ToUtf8(Md5Hex(hash.substr(0, 10) + "test-salt-1", false)));
  EXPECT_EQ(std::count(values["current"].begin(), values["current"].end(), '.'), 3) << values["current"];
}

float MasterVolume() {
  using Microsoft::WRL::ComPtr;
  ComPtr<IMMDeviceEnumerator> devices;
  ComPtr<IMMDevice> endpoint;
  ComPtr<IAudioEndpointVolume> volume;
  float level = -1;
  if (SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))) &&
      SUCCEEDED(devices->GetDefaultAudioEndpoint(eRender, eConsole, &endpoint)) &&
      SUCCEEDED(endpoint->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                                   reinterpret_cast<void**>(volume.GetAddressOf()))))
    volume->GetMasterVolumeLevelScalar(&level);
  return level;
}

// With the master volume on, the player starts from the system's level and
// sends its changes there; a device that refuses them leaves its level and
// the player goes on with its own.
TEST(MasterVolume, ThePlayerStartsFromTheSystemLevelAndSurvivesARefusedChange) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const float before = MasterVolume();
  if (before < 0) GTEST_SKIP() << "no audio endpoint";
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");
  WritePrefs(folder, [](CXMLPrefs& p) {
    p.WriteString(L"Core.UpdateCheckEnabled", L"0");
    p.WriteString(L"Sound.VolumeMaster", L"1");
    p.WriteString(L"Sound.VolumeMaster_UseSystemVol", L"1");
    p.WriteString(L"Sound.Volume", L"30");
    p.WriteString(L"Sound.VolumeStep", L"5");
  });
  {
    TestProcess kq(folder.Exe(), L"", folder.Path());
    HWND main = WaitForMainWindow(kq);
    ASSERT_NE(main, nullptr);
    PostMessageW(main, WM_KQCOMMAND, 404, 0);  // volume down
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(kq.WaitForExit(20000));
  }
  CXMLPrefs prefs;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(folder.File(L"KQ.xml"), L"APP"));
  const int expected = static_cast<int>(before * 100 + 0.5f) - 5;
  EXPECT_EQ(prefs.ReadInteger(L"Sound.Volume"), expected);
  const float after = MasterVolume();
  // Wine 8 refuses the level; a system that takes it shows the player's.
  EXPECT_TRUE(after == before || std::abs(after - expected / 100.0f) < 0.01f) << after;
  CoUninitialize();
}

}  // namespace
}  // namespace kq::test
