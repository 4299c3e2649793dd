// KQ_Setup.exe end to end: copies of the built installer, their set-up
// container pointed at the local report server, run with "-silent" into a
// folder with blanks in its name.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "commands/CommandIds.h"
#include "installer/Container.h"
#include "installer/InstallRegistry_win.h"
#include "installer/ReportSender_win.h"
#include "installer/SetupRules.h"
#include "platform/Crypto.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/Resource.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/TestServer.h"
#include "support/UserDataFolder.h"
#include "support/WindowDriver.h"

namespace kq::setup {
namespace {

// The shell reads the user's Desktop and Programs folders from here. The fixture points both
// values into its own test folder and puts the saved ones back in TearDown.
constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// Explorer's record of the program the user chose for .avi. Tests plant another player's type here
// to see it backed up by the installer and given back by the uninstaller.
constexpr wchar_t kUserChoice[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.avi\\UserChoice";

// Reads one resource of an executable, or gives an empty string when the file does not load or the
// resource is not there. Tests use that empty result to tell that a resource is absent.
std::string ResourceOf(const std::wstring& exe, const wchar_t* type, const wchar_t* name) {
  // Mapped as data, the installer or uninstaller is not run and its entry point is not called.
  HMODULE m = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!m) return {};
  std::string_view bytes;
  std::string out;
  // The view points into the mapped module, so the bytes are copied out before FreeLibrary takes
  // the mapping away.
  if (FindResourceBytes(type, name, bytes, m)) out.assign(bytes);
  FreeLibrary(m);
  return out;
}

// Every extension install.ini associates, for the clean-up.
std::vector<std::wstring> AssociatedExtensions(const IniFile& ini) {
  std::vector<std::wstring> out;
  for (const auto& key : ini.Keys(L"Assoc")) {
    // Two look-ups: the value of a key in [Assoc] names another section, and the Ext value of that
    // section is the list to split.
    for (auto& e : SplitExtensions(ini.ReadString(ini.ReadString(L"Assoc", key), L"Ext"))) out.push_back(e);
  }
  return out;
}

// A window of the player's class that closes on its second exit command.
class StandInPlayer {
 public:
  // Closes on its `closeAfter`th exit command; 0: never.
  explicit StandInPlayer(int closeAfter = 2) : closeAfter_(closeAfter) {
    // The window is created on the thread that runs its message loop, because Windows delivers a
    // window's messages to the thread that created it. The test's own thread is then free to wait
    // for the installer.
    thread_ = std::thread([this] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"CorvalynFront";
      RegisterClassW(&wc);
      HWND h = CreateWindowW(L"CorvalynFront", L"stand-in", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
      // Messages sent while CreateWindowW is still running reach Proc before this is set, which is
      // why Proc checks self for null.
      SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      ready_ = true;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      UnregisterClassW(L"CorvalynFront", wc.hInstance);
    });
    while (!ready_) Sleep(10);
  }
  // Covers both endings. If the window is still there, as with closeAfter 0, WM_CLOSE makes
  // DefWindowProcW destroy it, WM_DESTROY posts the quit message and the loop ends. If an exit
  // command has already closed it, the thread is finishing by itself and only the join remains.
  ~StandInPlayer() {
    if (HWND h = FindWindowW(L"CorvalynFront", L"stand-in")) PostMessageW(h, WM_CLOSE, 0, 0);
    thread_.join();
  }
  int Commands() const { return commands_; }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<StandInPlayer*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    // The count goes up before it is compared. With closeAfter 2 the first command makes it 1 and
    // the window stays, the second makes it 2 and the window goes. With closeAfter 0 the first
    // comparison is already 1 against 0, so the commands are counted but do not close it.
    if (m == 0x8000 + 2504 && wp == 453 && self && ++self->commands_ == self->closeAfter_) DestroyWindow(h);
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(h, m, wp, lp);
  }
  std::thread thread_;
  std::atomic<bool> ready_{false};
  // Raised on the window's thread and read by the test on its own, hence atomic.
  std::atomic<int> commands_{0};
  const int closeAfter_;
};

// Runs real installers against the real registry, but leads the install folder, the links and the
// reports to places the test owns. SetUp notes what was there before it changes anything, and
// TearDown works from those notes. A test that makes further changes outside these has to undo
// them itself.
class SilentSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    // LinkTarget needs COM on this thread; TearDown has the matching CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    original_ = test::BuildFolder() + L"KQ_Setup.exe";
    ASSERT_TRUE(FileExists(original_));
    installDir_ = tmp_.File(L"My Programs\\Corvalyn Player\\");
    ASSERT_TRUE(ForceDirectories(installDir_));
    desktop_ = tmp_.File(L"Desktop");
    programs_ = tmp_.File(L"Programs");
    ForceDirectories(desktop_);
    ForceDirectories(programs_);
    // Links go to this test's folders, not the user's desktop.
    RegistryKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, kShellFolders));
    // The old values are read before the new ones overwrite them, as TearDown has no other source
    // for them.
    k.ReadString(L"Desktop", savedDesktop_);
    k.ReadString(L"Programs", savedPrograms_);
    k.WriteExpandString(L"Desktop", desktop_);
    k.WriteExpandString(L"Programs", programs_);
    // An install the user has keeps its place.
    hadProduct_ = RegistryKey::KeyExists(HKEY_CURRENT_USER, L"SOFTWARE\\Halvane Team");
    // Read, like hadProduct_, before the next line writes the test's own path; afterwards the
    // user's state could no longer be told from the test's.
    savedInstallPath_ = ReadInstallPath();
    // A silent run is given no folder on its command line, so this remembered path is what leads
    // it to the test folder.
    ASSERT_TRUE(WriteInstallPath(installDir_));
    IniFile ini;
    // The list comes from the built installer's own install.ini, so the clean-up follows the file
    // types that are really associated and needs no second list here.
    ini.LoadFromBytes(ContainerFile(ResourceOf(original_, L"QNINS", L"INSTALL"), "install.ini"));
    extensions_ = AssociatedExtensions(ini);
    // With an empty list TearDown would pass over the file types without a sign.
    ASSERT_FALSE(extensions_.empty());
    // The media player keys the file types add, where the user had none.
    for (const auto& ext : extensions_) {
      for (const wchar_t* base : {L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.",
                                  L"SOFTWARE\\Wow6432Node\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\."}) {
        // The base already ends in a backslash and a dot, so "avi" gives "...\Extensions\.avi".
        // Keys that exist now belong to the user and are not noted.
        if (!RegistryKey::KeyExists(HKEY_CURRENT_USER, base + ext)) newKeys_.push_back(base + ext);
      }
    }
    // And the first of their parents that was not there.
    for (const std::wstring root : {L"SOFTWARE", L"SOFTWARE\\Wow6432Node"}) {
      std::wstring key = root;
      for (const wchar_t* part : {L"\\Microsoft", L"\\Multimedia", L"\\WMPlayer", L"\\Extensions"}) {
        key += part;
        if (RegistryKey::KeyExists(HKEY_CURRENT_USER, key)) continue;
        // Only the topmost missing key of each root is noted, since deleting it is meant to take
        // what lies below it too. If Multimedia is missing under SOFTWARE\Microsoft, the key noted
        // is SOFTWARE\Microsoft\Multimedia and the walk stops there.
        newKeys_.push_back(key);
        break;
      }
    }
  }

  // GoogleTest calls this after a failed assertion as well, so the clean-up belongs here and not
  // at the end of a test.
  void TearDown() override {
    RegistryKey k;
    if (k.Open(HKEY_CURRENT_USER, kShellFolders)) {
      k.WriteExpandString(L"Desktop", savedDesktop_);
      k.WriteExpandString(L"Programs", savedPrograms_);
    }
    // Three cases: the product key was not there and goes as a whole; it was there with a path,
    // which is written back; or it was there without one, and just the Path value is removed.
    if (!hadProduct_) {
      RegistryKey::DeleteKey(HKEY_CURRENT_USER, L"SOFTWARE\\Halvane Team");
    } else if (!savedInstallPath_.empty()) {
      WriteInstallPath(savedInstallPath_);
    } else {
      RegistryKey p;
      if (p.Open(HKEY_CURRENT_USER, kProductKey)) p.DeleteValue(L"Path");
    }
    RegistryKey::DeleteKey(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey) + L"Corvalyn");
    for (const auto& ext : extensions_) {
      for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        RegistryKey::DeleteKey(root, L"SOFTWARE\\Classes\\KQV4." + ext);
        RegistryKey e;
        if (!e.Open(root, L"SOFTWARE\\Classes\\." + ext)) continue;
        std::wstring backup;
        // KQ_Backup holds the type the extension had before the installer took it. It goes back
        // into the default value and the backup is removed; without a backup the default value is
        // cleared.
        if (e.ReadString(L"KQ_Backup", backup)) {
          e.WriteString(L"", backup);
          e.DeleteValue(L"KQ_Backup");
        } else {
          e.DeleteValue(L"");
        }
      }
      RegistryKey::DeleteKey(HKEY_CURRENT_USER,
                             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + ext);
    }
    // The extension keys were noted before their parents, so going through the list in order
    // deletes children first.
    for (const auto& key : newKeys_) RegistryKey::DeleteKey(HKEY_CURRENT_USER, key);
    CoUninitialize();
  }

  // Gives the data of the named entry, or an empty string when no entry has that name.
  static std::string ContainerFile(const std::string& container, const std::string& name) {
    std::string out;
    ReadContainer(container, [&](ContainerEntry&& e) {
      if (e.name == name) out = e.data;
      return true;
    });
    return out;
  }

  // A copy of the installer whose reports go to `reportUrl`, trusting the
  // test CA; `edit` may change its resources further.
  // `from` is the installer to copy, the built one when empty; a payload
  // that is empty after `edit` is not added.
  std::wstring MakeSetup(const std::wstring& reportUrl,
                         const std::function<void(std::string& container, std::string& payload)>& edit = {},
                         const std::wstring& from = {}) {
    // The counter gives each copy in a test its own path, so one test can build several
    // installers. The blank in the name is part of what is tested.
    const std::wstring copy = tmp_.File(L"setup " + std::to_wstring(++copies_) + L".exe");
    EXPECT_TRUE(CopyFileW((from.empty() ? original_ : from).c_str(), copy.c_str(), FALSE));
    std::vector<ContainerEntry> entries;
    // The container is taken from the built installer even when `from` names another one; only the
    // payload follows `from`. An installer without a payload therefore still gets a complete
    // container.
    ReadContainer(ResourceOf(original_, L"QNINS", L"INSTALL"), [&](ContainerEntry&& e) {
      if (e.name == "install.ini") {
        IniFile ini;
        ini.LoadFromBytes(e.data);
        ini.WriteString(L"Information", L"ReportURL", reportUrl);
        e.data = ini.SaveToBytes();
      }
      // The local server's certificate is signed by the test CA, so the installer must carry that
      // CA to accept the HTTPS connection.
      if (e.name == "cacert.pem") ReadFileBytes(test::TestServer::Get().CaBundle(), e.data);
      entries.push_back(std::move(e));
      return true;
    });
    std::string container = WriteContainer(entries);
    std::string payload = ResourceOf(from.empty() ? original_ : from, L"QNINS", L"FILES86");
    // Called on the finished bytes, after the report address and the CA are in, so damage done
    // here is what the installer meets and is not repaired by writing the container again.
    if (edit) edit(container, payload);
    EXPECT_TRUE(AddFileAsResource(copy, L"QNINS", L"INSTALL", container));
    if (!payload.empty()) {
      EXPECT_TRUE(AddFileAsResource(copy, L"QNINS", L"FILES86", payload));
    }
    return copy;
  }

  struct Outcome {
    // Stays 999 when the process does not end in time. No ExitCode has that value, so a hang shows
    // up as a wrong code.
    DWORD code = 999;
    double seconds = 0;
  };
  // Runs the installer to its end or for 90 seconds at most. The time includes starting the
  // process, and the tests' own limits of 30 and 60 seconds lie below that cap.
  Outcome RunSilent(const std::wstring& exe) {
    const auto start = std::chrono::steady_clock::now();
    test::TestProcess p(exe, L"-silent", tmp_.Path());
    Outcome o;
    if (p.WaitForExit(90000)) o.code = p.ExitCode();
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return o;
  }

  std::wstring ReportUrl() const {
    std::wstring u = test::TestServer::Get().Https("/");
    // Drops the final slash of the server's root address, as the value goes into ReportURL as a
    // base. The tests then look for the reports under "/log.php".
    return u.substr(0, u.size() - 1);
  }

  bool InstallDirEmpty() const {
    return std::filesystem::is_empty(std::filesystem::path(installDir_));
  }

  // A failed run leaves nothing in the install folder but its log, which
  // ends with the reason; the log goes for the next case.
  void ExpectOnlyTheLogWithItsReason(DWORD code, const char* what) {
    std::vector<std::wstring> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(installDir_)))
      names.push_back(e.path().filename().wstring());
    // Comparing the whole list asks for exactly one entry, so a leftover file, an empty subfolder
    // and a missing log all fail.
    EXPECT_EQ(names, std::vector<std::wstring>{L"KQ_Ins.log"}) << what;
    std::string log;
    EXPECT_TRUE(ReadFileBytes(installDir_ + L"KQ_Ins.log", log)) << what;
    EXPECT_NE(log.find("------------ KQ Installer LOG File --------------"), std::string::npos) << what;
    // The text means "Installation failed (code N): ". For kExitPayload the search is for "(код
    // 4): ", which ties the logged number to the exit code; the reason after the colon is not
    // compared.
    EXPECT_NE(log.find(Utf16ToUtf8(L"Установка не удалась (код " + std::to_wstring(code) + L"): ")), std::string::npos)
        << what << "\n" << log;
    // Without this the log would still lie there for the next case, whose check could then pass on
    // an old file. A test that wants to read the log itself must do so before calling this method.
    DeleteFileW((installDir_ + L"KQ_Ins.log").c_str());
  }

  // The installed player has no portable marker: its data goes to the
  // per-user folder, given back as the test found it.
  test::UserDataFolder user_;
  test::TestFolder tmp_;
  std::wstring original_, installDir_, desktop_, programs_, savedDesktop_, savedPrograms_, savedInstallPath_;
  // Whether the vendor's key existed before the test; it decides if TearDown may delete the whole
  // key.
  bool hadProduct_ = false;
  std::vector<std::wstring> extensions_, newKeys_;
  int copies_ = 0;
};

// Gives the path a shell link points to. A missing or unreadable link gives an empty string, so a
// comparison with the expected program fails by itself. COM must be initialised on the calling
// thread.
std::wstring LinkTarget(const std::wstring& lnk) {
  IShellLinkW* link = nullptr;
  std::wstring out;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return out;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)) && SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)))
      out = path;
    file->Release();
  }
  link->Release();
  return out;
}

// A missing key and a missing value both read as an empty string, and an empty name means the
// key's default value. A check against "" therefore cannot tell an absent value from an empty one.
std::wstring RegString(HKEY root, const std::wstring& key, const std::wstring& name) {
  RegistryKey k;
  std::wstring v;
  if (k.OpenReadOnly(root, key)) k.ReadString(name, v);
  return v;
}

// The hash field of each logged report with its action, in order.
std::vector<std::pair<std::string, std::string>> Reports(const std::string& log) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  while ((pos = log.find("action=", pos)) != std::string::npos) {
    // A report on the last line may have no line end. Then end is npos, substr takes the rest of
    // the log, and the next search starts at npos and finds nothing, which ends the loop.
    const size_t end = log.find_first_of("\r\n", pos);
    const std::string body = log.substr(pos, end - pos);
    auto field = [&](const std::string& name) {
      const size_t p = body.find(name + "=");
      if (p == std::string::npos) return std::string();
      const size_t e = body.find('&', p);
      // In "action=install&current=1", the name is found at 0 and the "&" at 14, so the value
      // starts at 7 and is 14 - 0 - 6 - 1 = 7 characters long: "install". The last field has no
      // "&" and runs to the end.
      return body.substr(p + name.size() + 1, e == std::string::npos ? std::string::npos : e - p - name.size() - 1);
    };
    out.emplace_back(field("action"), field("hash"));
    // The version is checked here for each report found, so callers compare actions and hashes
    // alone.
    EXPECT_EQ(field("current"), "4.10.3.3320") << body;
    pos = end;
  }
  return out;
}

// A hash is ten characters in the clear followed by the 32 hexadecimal digits of an MD5, 42 in
// all. The MD5 is taken over those ten characters and the shared salt, so it can be worked out
// again from the hash itself.
bool ValidHash(const std::string& h) {
  if (h.size() != 42) return false;
  const std::string t = h.substr(0, 10);
  return h.substr(10) == Utf16ToUtf8(Md5Hex(t + kRequestSalt, false));
}

TEST_F(SilentSetup, InstallsRegistersReportsAndTheInstalledProgramPlays) {
  // The user's earlier choice for .avi must survive as a backup.
  {
    RegistryKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, kUserChoice, true));
    k.WriteString(L"Progid", L"OtherPlayer.avi");
  }
  // The server's log goes on growing over the tests. Its length now is the point from which this
  // run's reports are cut out below.
  const std::string before = test::TestServer::Get().Log("/log.php");
  const std::wstring setup = MakeSetup(ReportUrl());
  // Must exist before the installer starts. It ignores the first exit command, so an installer
  // that asks once and does not look again would fail.
  StandInPlayer player;
  const Outcome o = RunSilent(setup);
  ASSERT_EQ(o.code, 0u);
  EXPECT_LT(o.seconds, 60);
  // The running player was told to exit until its window was gone.
  EXPECT_EQ(player.Commands(), 2);
  EXPECT_EQ(FindWindowW(L"CorvalynFront", L"stand-in"), nullptr);

  // The installed tree is the payload, file for file.
  const std::filesystem::path stage = test::WinePath(KQ_SETUP_STAGE);
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(stage)) {
    if (!e.is_regular_file()) continue;
    const std::wstring rel = std::filesystem::relative(e.path(), stage).wstring();
    std::string want, got;
    // Walking the stage and not the install folder finds files that are missing or changed. Extra
    // files beside them, such as the log, do not count here.
    ASSERT_TRUE(ReadFileBytes(e.path().wstring(), want));
    ASSERT_TRUE(ReadFileBytes(installDir_ + rel, got)) << Utf16ToUtf8(rel);
    // The uninstaller has its data added (checked below).
    if (rel != L"Uninstall.exe") {
      EXPECT_TRUE(got == want) << Utf16ToUtf8(rel);
    }
    ++files;
  }
  // An empty stage would let the loop above pass without comparing anything.
  EXPECT_GE(files, 6);
  // With the report template the player reads from beside itself.
  EXPECT_TRUE(FileExists(installDir_ + L"Report\\Extended HTML.txt"));
  // And the script the defaults name for opening files through AviSynth.
  EXPECT_TRUE(FileExists(installDir_ + L"Plugins\\AviSynth\\BlockBuster.avs"));

  // Registry: install path, uninstall entry, the file type, quoted commands.
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, kProductKey, L"Path"), installDir_);
  const std::wstring unin = std::wstring(kUninstallKey) + L"Corvalyn";
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, unin, L"UninstallString"), L"\"" + installDir_ + L"Uninstall.exe\"");
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, unin, L"InstallLocation"), installDir_);
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, unin, L"DisplayName"), L"Corvalyn 4.10.3 (build 3320)");
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\.avi", L""), L"KQV4.avi");
  // The command is written under both roots. The quotes around the program and around %1 matter
  // because the install folder has blanks in its name.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    EXPECT_EQ(RegString(root, L"SOFTWARE\\Classes\\KQV4.avi\\Shell\\Open\\Command", L""),
              L"\"" + installDir_ + L"KQ.exe\" \"%1\"");
  }
  // The installer's type takes over the choice, while the earlier one is kept beside it under
  // KQ_Backup for the uninstaller.
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, kUserChoice, L"Progid"), L"KQV4.avi");
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, kUserChoice, L"KQ_Backup"), L"OtherPlayer.avi");

  // Both links lead to the program.
  EXPECT_EQ(LinkTarget(desktop_ + L"\\Corvalyn.lnk"), installDir_ + L"KQ.exe");
  EXPECT_EQ(LinkTarget(programs_ + L"\\Corvalyn\\Corvalyn.lnk"), installDir_ + L"KQ.exe");

  // The uninstaller carries install.ini with the install folder.
  IniFile list;
  // The added data is also why Uninstall.exe was left out of the byte comparison above.
  list.LoadFromBytes(ResourceOf(installDir_ + L"Uninstall.exe", L"UNIN", L"LIST"));
  EXPECT_EQ(list.ReadString(L"Uninstall", L"Path"), installDir_);
  EXPECT_EQ(list.ReadString(L"Information", L"AppRun"), L"KQ.exe");
  EXPECT_FALSE(ResourceOf(installDir_ + L"Uninstall.exe", L"UNIN", L"LIBSSL").empty());

  // Both reports arrived with valid hashes: a folder without KQ.xml is an update.
  const auto reports = Reports(test::TestServer::Get().Log("/log.php").substr(before.size()));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].first, "runinstall");
  EXPECT_EQ(reports[1].first, "update");
  for (const auto& r : reports) EXPECT_TRUE(ValidHash(r.second)) << r.second;

  // The log sits beside the program; no work folder is left behind.
  std::string log;
  ASSERT_TRUE(ReadFileBytes(installDir_ + L"KQ_Ins.log", log));
  EXPECT_NE(log.find("------------ KQ Installer LOG File --------------"), std::string::npos);
  // The text means "Program finished.", so the log was written to its end and not cut off on the
  // way.
  EXPECT_NE(log.find("Программа завершена."), std::string::npos);

  // The installed player starts from there and plays a clip: a second of a
  // 440 Hz tone, written here.
  const std::wstring tone = tmp_.Path() + L"tone.wav";
  {
    constexpr uint32_t rate = 22050, samples = rate;
    std::string wav = "RIFF";
    auto u32 = [&wav](uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&wav](uint16_t v) { wav += static_cast<char>(v & 0xFF); wav += static_cast<char>(v >> 8); };
    // The RIFF size leaves out its own first 8 bytes. The header is 44 bytes, so 36 remain, plus 2
    // for each sample: 36 + 44100 = 44136.
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    // The format block: 16 bytes long, PCM, one channel, 22050 samples and 44100 bytes a second, 2
    // bytes a sample, 16 bits.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav += "data";
    u32(samples * 2);
    // The amplitude of 8000 keeps well inside 16 bits. Going through int16_t first keeps the sign
    // bits of the negative half of the wave when the value is stored as unsigned.
    for (uint32_t i = 0; i < samples; ++i)
      u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * 440 * i / rate))));
    ASSERT_TRUE(WriteFileBytes(tone, wav));
  }
  test::TestProcess kq(installDir_ + L"KQ.exe", L"\"" + tone + L"\"", installDir_);
  const HWND main = test::WaitForMainWindow(kq, 60000);
  ASSERT_NE(main, nullptr) << "the installed player shows no window";
  std::wstring caption;
  // Loading goes on after the window appears, so the title is polled, 300 times with 100 ms
  // between, about 30 seconds at most.
  for (int i = 0; i < 300 && caption != test::PlayerTitle(L"tone.wav"); ++i) {
    wchar_t text[256] = {};
    GetWindowTextW(main, text, 256);
    caption = text;
    Sleep(100);
  }
  EXPECT_EQ(caption, test::PlayerTitle(L"tone.wav")) << "the installed player did not play the clip";
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  EXPECT_TRUE(kq.WaitForExit(20000));
}

TEST_F(SilentSetup, SecondRunWithTheSameVersionIsAReinstall) {
  const std::wstring setup = MakeSetup(ReportUrl());
  ASSERT_EQ(RunSilent(setup).code, 0u);
  // The installer does not leave a KQ.xml itself, so the test writes the one a player would. Its
  // values give "v4.10.3 (build 3320)", which equals the label and makes the second run a
  // reinstall.
  ASSERT_TRUE(WriteFileBytes(installDir_ + L"KQ.xml", "<APP version=\"4.10.3\" build=\"3320\"></APP>"));
  ASSERT_TRUE(WriteFileBytes(installDir_ + L"ExportSet.ini", "[x]"));
  // Taken after the first run, so that run's two reports are not counted.
  const std::string before = test::TestServer::Get().Log("/log.php");
  ASSERT_EQ(RunSilent(setup).code, 0u);
  const auto reports = Reports(test::TestServer::Get().Log("/log.php").substr(before.size()));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].first, "reinstall");
  EXPECT_FALSE(FileExists(installDir_ + L"ExportSet.ini"));
}

TEST_F(SilentSetup, SilentServerStillFinishesInBoundedTime) {
  // The server answers every report a little at a time for minutes, so no
  // report ends by its read time-out: the run gives up after its five waits.
  const std::wstring setup = MakeSetup(test::TestServer::Get().Https("/slow/100000000"));
  const Outcome o = RunSilent(setup);
  EXPECT_EQ(o.code, 0u);
  EXPECT_LT(o.seconds, 60);
  std::string log;
  ASSERT_TRUE(ReadFileBytes(installDir_ + L"KQ_Ins.log", log));
  // The two texts say that it waits for the sending threads, attempt 4, and then that it ends the
  // thread of the second report. Finding both shows that the waits ran out and the server did not
  // finish after all.
  EXPECT_NE(log.find("Ждём завершения потоков отправки. Попытка: 4"), std::string::npos);
  EXPECT_NE(log.find("Завершаем поток второй отправки..."), std::string::npos);
}

// Damage fails with its own exit code, quickly, and installs nothing.
TEST_F(SilentSetup, DamagedResourcesInstallNothing) {
  // Halving keeps the beginning intact, and XOR with a value other than 0 is sure to change the
  // byte. So each case damages its resource without removing it, and the container cases must be
  // told from the payload cases by their codes.
  const struct {
    const char* what;
    std::function<void(std::string&, std::string&)> edit;
    DWORD code;
  } cases[] = {
      {"truncated container", [](std::string& c, std::string&) { c.resize(c.size() / 2); }, kExitInvalidContainer},
      {"flipped container byte", [](std::string& c, std::string&) { c[c.size() - 7] ^= 0x5A; }, kExitInvalidContainer},
      {"truncated payload", [](std::string&, std::string& p) { p.resize(p.size() / 2); }, kExitPayload},
      {"flipped payload byte", [](std::string&, std::string& p) { p[p.size() / 3] ^= 0x5A; }, kExitPayload},
  };
  for (const auto& c : cases) {
    const Outcome o = RunSilent(MakeSetup(ReportUrl(), c.edit));
    EXPECT_EQ(o.code, c.code) << c.what;
    EXPECT_LT(o.seconds, 30) << c.what;
    // Also deletes the log, which gives the next case an empty folder to start from.
    ExpectOnlyTheLogWithItsReason(c.code, c.what);
    EXPECT_TRUE(RegString(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey) + L"Corvalyn", L"UninstallString").empty())
        << c.what;
  }
}

// An installer built without its payload installs nothing and says so.
TEST_F(SilentSetup, MissingPayloadEndsWithItsCodeAndSaysWhy) {
  const std::wstring bare = test::BuildFolder() + L"setup_without_payload.exe";
  // Guards the premise: if the bare installer did carry a payload, the rest would test something
  // else.
  ASSERT_TRUE(ResourceOf(bare, L"QNINS", L"FILES86").empty());
  const Outcome o = RunSilent(MakeSetup(ReportUrl(), {}, bare));
  EXPECT_EQ(o.code, static_cast<DWORD>(kExitPayload));
  std::string log;
  // Read before the next helper call, which deletes the log. The text looked for says that FILES86
  // was not found.
  ASSERT_TRUE(ReadFileBytes(installDir_ + L"KQ_Ins.log", log));
  EXPECT_NE(log.find(Utf16ToUtf8(L"Error: FILES86 не найден")), std::string::npos) << log;
  ExpectOnlyTheLogWithItsReason(kExitPayload, "no payload");
  EXPECT_TRUE(RegString(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey) + L"Corvalyn", L"UninstallString").empty());
  EXPECT_TRUE(ReadInstallPath() == installDir_);
}

// Run with the window: Install unpacks into the remembered folder and ends on
// the finish page, with its title and the site box; closing the window from
// there starts nothing.
TEST_F(SilentSetup, InteractiveInstallEndsOnTheFinishPage) {
  // No "-silent" here, so the installer shows its form and waits for the click.
  test::TestProcess p(MakeSetup(ReportUrl()), L"", tmp_.Path());
  const HWND form = p.WaitForWindow(L"KQSetupMainForm", 30000);
  ASSERT_NE(form, nullptr);
  // The window can be found before it is shown, and a click needs it on screen.
  ASSERT_TRUE(test::WaitUntil([&] { return IsWindowVisible(form) != 0; }));
  test::BringToFront(form);
  // Looks through the form's direct children for a visible one with this class and text. A control
  // that exists but is hidden gives null, so the same look-up serves to check that a page's
  // buttons have gone.
  auto visible = [&](const std::wstring& cls, const std::wstring& text) {
    for (HWND h = GetWindow(form, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (test::WindowClass(h) == cls && test::WindowText(h) == text && IsWindowVisible(h)) return h;
    return HWND{};
  };
  ASSERT_NE(visible(L"Button", L"Install"), nullptr);
  test::ClickWindow(visible(L"Button", L"Install"));
  // Unpacking happens between the click and this page, hence the longer wait.
  ASSERT_TRUE(test::WaitUntil([&] { return visible(L"Button", L"Finish") != nullptr; }, 90000));
  EXPECT_NE(visible(L"Static", L"Installation complete"), nullptr);
  EXPECT_NE(visible(L"Button", L"Visit the Corvalyn site"), nullptr);
  EXPECT_EQ(visible(L"Button", L"Install"), nullptr);
  EXPECT_EQ(visible(L"Button", L"Settings"), nullptr);
  EXPECT_TRUE(FileExists(installDir_ + L"KQ.exe"));
  EXPECT_TRUE(test::SaveShot(form, L"setup-finish.png"));
  // Closes the form without pressing Finish, so the check at the end covers this way out.
  PostMessageW(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(p.WaitForExit(30000));
  EXPECT_EQ(p.ExitCode(), 0u);
  // Searches by class with any title, so a player with a clip or another caption would be found
  // too.
  EXPECT_EQ(FindWindowW(L"CorvalynFront", nullptr), nullptr);  // the player was not started
}

// An uninstall entry the registry refuses (a key name longer than it takes)
// still installs the program, but the run ends with its own code and says why.
TEST_F(SilentSetup, UnwritableUninstallEntryEndsWithItsOwnCode) {
  const std::wstring setup = MakeSetup(ReportUrl(), [](std::string& container, std::string&) {
    std::vector<ContainerEntry> entries;
    ReadContainer(container, [&](ContainerEntry&& e) {
      if (e.name == "install.ini") {
        IniFile ini;
        ini.LoadFromBytes(e.data);
        // The application's name becomes the name of its uninstall key. Windows allows 255
        // characters for a key name, so 300 make that one step fail while the files can still be
        // written.
        ini.WriteString(L"Information", L"AppName", std::wstring(300, L'k'));
        e.data = ini.SaveToBytes();
      }
      entries.push_back(std::move(e));
      return true;
    });
    container = WriteContainer(entries);
  });
  const Outcome o = RunSilent(setup);
  EXPECT_EQ(o.code, static_cast<DWORD>(kExitRegistration));
  EXPECT_TRUE(FileExists(installDir_ + L"KQ.exe"));
  std::string log;
  ASSERT_TRUE(ReadFileBytes(installDir_ + L"KQ_Ins.log", log));
  // The text means that the uninstaller's data could not be written to the registry.
  EXPECT_NE(log.find(Utf16ToUtf8(L"Не удалось записать данные деинсталлятора в реестр.")), std::string::npos) << log;
}

// The runs that fail before or around the payload keep their log too.
TEST_F(SilentSetup, FailedRunsKeepTheirLogWithTheReason) {
  const std::wstring setup = MakeSetup(ReportUrl());
  {
    // No work folder: the temporary folder does not exist.
    wchar_t saved[2][MAX_PATH] = {};
    // Windows looks at TMP before TEMP when asked for the temporary folder, so both are changed.
    // The installer inherits them from this process.
    const wchar_t* vars[] = {L"TMP", L"TEMP"};
    for (int i = 0; i < 2; ++i) {
      GetEnvironmentVariableW(vars[i], saved[i], MAX_PATH);
      SetEnvironmentVariableW(vars[i], tmp_.File(L"no such folder").c_str());
    }
    const Outcome o = RunSilent(setup);
    // Put back before the checks, so the later runs and the test's own process have their
    // temporary folder again.
    for (int i = 0; i < 2; ++i) SetEnvironmentVariableW(vars[i], saved[i]);
    EXPECT_EQ(o.code, static_cast<DWORD>(kExitWorkFolder));
    ExpectOnlyTheLogWithItsReason(kExitWorkFolder, "no work folder");
  }
  {
    // A player that never closes.
    StandInPlayer player(0);
    const Outcome o = RunSilent(setup);
    EXPECT_EQ(o.code, static_cast<DWORD>(kExitPlayerRunning));
    EXPECT_GT(player.Commands(), 1);
    ExpectOnlyTheLogWithItsReason(kExitPlayerRunning, "player running");
  }
  {
    // A relative install folder is refused before anything is written.
    // (It exists beside the installer, so only the check refuses it.)
    ASSERT_TRUE(ForceDirectories(tmp_.File(L"Corvalyn Player")));
    ASSERT_TRUE(WriteInstallPath(L"Corvalyn Player\\"));
    const Outcome o = RunSilent(setup);
    EXPECT_EQ(o.code, static_cast<DWORD>(kExitInstallFolder));
    // Not even a log is expected here, unlike in the two cases above, since the refused folder was
    // not this one.
    EXPECT_TRUE(InstallDirEmpty());
    ASSERT_TRUE(WriteInstallPath(installDir_));
  }
}

TEST_F(SilentSetup, CleanUpRunDeletesOnlyAWorkFolderOfOurs) {
  // GetTempPathW can return up to MAX_PATH + 1 characters, and its result ends in a backslash, so
  // names can be added directly.
  wchar_t temp[MAX_PATH + 1];
  ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
  // Each breaks the rule in another way: a foreign name in a foreign place, a proper name outside
  // the temporary folder, and the right place and prefix with something other than a hexadecimal
  // number behind it. The process id keeps the last one apart from other runs.
  const std::wstring foreign[] = {tmp_.File(L"Photos"), tmp_.File(L"KQ_QNINS_1234"),
                                  std::wstring(temp) + L"KQ_QNINS_not ours " + std::to_wstring(GetCurrentProcessId())};
  for (const std::wstring& dir : foreign) {
    ASSERT_TRUE(ForceDirectories(dir));
    ASSERT_TRUE(WriteFileBytes(dir + L"\\keep.jpg", "x"));
    test::TestProcess p(original_, L"-cleanup 0 \"" + dir + L"\"", tmp_.Path());
    ASSERT_TRUE(p.WaitForExit(30000));
    EXPECT_NE(p.ExitCode(), 0u) << Utf16ToUtf8(dir);
    // The exit code alone would not show whether something was deleted before the refusal.
    EXPECT_TRUE(FileExists(dir + L"\\keep.jpg")) << Utf16ToUtf8(dir);
  }
  RemoveDirectoryW((foreign[2] + L"\\keep.jpg").c_str());
  DeleteFileW((foreign[2] + L"\\keep.jpg").c_str());
  RemoveDirectoryW(foreign[2].c_str());
  // A work folder of ours goes.
  const std::wstring ours = std::wstring(temp) + L"KQ_QNINS_00c0ffee" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(ForceDirectories(ours));
  ASSERT_TRUE(WriteFileBytes(ours + L"\\7z.dll", "x"));
  test::TestProcess p(original_, L"-cleanup 0 \"" + ours + L"\"", tmp_.Path());
  ASSERT_TRUE(p.WaitForExit(30000));
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_FALSE(DirectoryExists(ours));
}

// What `reg query` prints for a value, as a user would check it.
std::string RegQuery(const std::wstring& key, const std::wstring& value, const std::wstring& out) {
  // An answer left from an earlier query would otherwise be read again if this one wrote nothing.
  DeleteFileW(out.c_str());
  const std::wstring which = value.empty() ? L"/ve" : L"/v \"" + value + L"\"";
  // The redirection into the file is done by cmd, so reg cannot be started directly. The outer key
  // and file names are quoted because they may hold blanks.
  test::TestProcess p(L"C:\\windows\\system32\\cmd.exe",
                      L"/c reg query \"" + key + L"\" " + which + L" > \"" + out + L"\"", L"C:\\windows");
  p.WaitForExit(30000);
  std::string text;
  ReadFileBytes(out, text);
  return text;
}

TEST_F(SilentSetup, UninstallerRemovesWhatWasInstalledAndGivesTheFileTypesBack) {
  // The user's player had .avi before: its type, its choice, the media
  // player's handler.
  const std::wstring classes = L"SOFTWARE\\Classes\\";
  // Noted before the test creates the key, so the end of the test knows whether it may delete it.
  const bool hadAviKey = RegistryKey::KeyExists(HKEY_CURRENT_USER, classes + L".avi");
  const wchar_t* wmpAvi = L"SOFTWARE\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.avi";
  // Machine-wide too: Wine's merged view reads the machine's classes.
  const std::wstring machineAvi = RegString(HKEY_LOCAL_MACHINE, classes + L".avi", L"");
  {
    RegistryKey m;
    ASSERT_TRUE(m.Open(HKEY_LOCAL_MACHINE, classes + L".avi", true));
    // The same earlier type is planted for the machine and for the user, and both must come back,
    // as the installer takes over both.
    ASSERT_TRUE(m.WriteString(L"", L"OtherPlayer.avi"));
    RegistryKey k;
    ASSERT_TRUE(k.Open(HKEY_CURRENT_USER, classes + L".avi", true));
    ASSERT_TRUE(k.WriteString(L"", L"OtherPlayer.avi"));
    RegistryKey c;
    ASSERT_TRUE(c.Open(HKEY_CURRENT_USER, classes + L"OtherPlayer.avi\\shell\\open\\command", true));
    ASSERT_TRUE(c.WriteString(L"", L"\"C:\\Other\\player.exe\" \"%1\""));
    RegistryKey u;
    ASSERT_TRUE(u.Open(HKEY_CURRENT_USER, kUserChoice, true));
    ASSERT_TRUE(u.WriteString(L"Progid", L"OtherPlayer.avi"));
    RegistryKey w;
    ASSERT_TRUE(w.Open(HKEY_CURRENT_USER, wmpAvi, true));
    ASSERT_TRUE(w.WriteString(L"Extension.Handler", L"OtherPlayer.avi"));
  }
  const std::wstring out = tmp_.File(L"reg.txt");
  ASSERT_EQ(RunSilent(MakeSetup(ReportUrl())).code, 0u);
  EXPECT_NE(RegQuery(L"HKCR\\.avi", L"", out).find("KQV4.avi"), std::string::npos);

  // Listed before the user's files are added below, so the list holds what the installer left, its
  // log included, and nothing that has to survive.
  std::vector<std::wstring> installed;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(installDir_))) {
    if (e.is_regular_file()) installed.push_back(e.path().wstring());
  }
  ASSERT_GE(installed.size(), 6u);
  // The user's own things.
  ASSERT_TRUE(WriteFileBytes(installDir_ + L"my notes.txt", "mine"));
  // The player's settings lie in two places, beside the program and in the per-user folder. The
  // uninstaller must leave both alone unless told otherwise.
  ASSERT_TRUE(WriteFileBytes(installDir_ + L"KQ.xml", "<APP version=\"4.10.3\" build=\"3320\"></APP>"));
  ASSERT_TRUE(WriteFileBytes(user_.File(L"KQ.xml"), "<APP/>"));
  ASSERT_TRUE(WriteFileBytes(user_.File(L"KQ.kqp"), "list"));

  // A copy outside the install folder refuses to remove anything.
  const std::wstring stray = tmp_.File(L"Uninstall copy.exe");
  ASSERT_TRUE(CopyFileW((installDir_ + L"Uninstall.exe").c_str(), stray.c_str(), FALSE));
  {
    test::TestProcess p(stray, L"-silent", tmp_.Path());
    ASSERT_TRUE(p.WaitForExit(30000));
    // 3 marks the refusal here; 1, further down, is the answer No. The silent removal ends with 0.
    EXPECT_EQ(p.ExitCode(), 3u);
    EXPECT_TRUE(FileExists(installDir_ + L"KQ.exe"));
  }

  {
    // Started as Windows starts it, it asks first; No removes nothing.
    test::TestProcess p(installDir_ + L"Uninstall.exe", L"", tmp_.Path());
    const HWND ask = p.WaitForWindow(L"KQUninstallQuestion", 30000);
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowVisible(ask) != 0; }, 20000));
    EXPECT_EQ(test::WindowText(ask), L"Corvalyn Uninstall");
    const HWND keepData = FindWindowExW(ask, nullptr, L"Button", L"Also delete my settings and playlists");
    ASSERT_NE(keepData, nullptr);
    // The box starts unchecked, so a user who just agrees keeps settings and playlists.
    EXPECT_EQ(SendMessageW(keepData, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The picture is taken only when the environment names a folder for it.
    if (const wchar_t* dir = _wgetenv(L"KQ_SHOT_DIR")) test::SaveWindowPng(ask, std::wstring(dir) + L"\\uninstall.png");
    const HWND no = FindWindowExW(ask, nullptr, L"Button", L"No");
    ASSERT_NE(no, nullptr);
    test::BringToFront(ask);
    test::ClickWindow(no);
    ASSERT_TRUE(p.WaitForExit(20000));
    EXPECT_EQ(p.ExitCode(), 1u);
    EXPECT_TRUE(FileExists(installDir_ + L"KQ.exe"));
  }
  {
    // With "-silent" no question is asked. The checks below show that the settings are then kept,
    // as with the box unchecked.
    test::TestProcess p(installDir_ + L"Uninstall.exe", L"-silent", tmp_.Path());
    ASSERT_TRUE(p.WaitForExit(90000));
    EXPECT_EQ(p.ExitCode(), 0u);
  }
  for (const std::wstring& f : installed) EXPECT_FALSE(FileExists(f)) << Utf16ToUtf8(f);
  // Folders that held nothing but installed files go with them; the install folder itself still
  // has the user's files.
  EXPECT_FALSE(DirectoryExists(installDir_ + L"Langs"));
  EXPECT_FALSE(DirectoryExists(installDir_ + L"Skins"));
  EXPECT_FALSE(DirectoryExists(installDir_ + L"Report"));
  EXPECT_TRUE(FileExists(installDir_ + L"my notes.txt"));
  EXPECT_TRUE(FileExists(installDir_ + L"KQ.xml"));
  EXPECT_TRUE(user_.Exists(L"KQ.xml"));
  EXPECT_TRUE(user_.Exists(L"KQ.kqp"));

  EXPECT_FALSE(FileExists(desktop_ + L"\\Corvalyn.lnk"));
  EXPECT_FALSE(DirectoryExists(programs_ + L"\\Corvalyn"));
  EXPECT_FALSE(RegistryKey::KeyExists(HKEY_LOCAL_MACHINE, std::wstring(kUninstallKey) + L"Corvalyn"));
  EXPECT_EQ(ReadInstallPath(), L"");
  EXPECT_FALSE(RegistryKey::KeyExists(HKEY_CURRENT_USER, kProductKey));

  // .avi opens with the earlier player again.
  const std::string avi = RegQuery(L"HKCR\\.avi", L"", out);
  EXPECT_NE(avi.find("OtherPlayer.avi"), std::string::npos) << avi;
  EXPECT_EQ(avi.find("KQV4"), std::string::npos) << avi;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    EXPECT_EQ(RegString(root, classes + L".avi", L""), L"OtherPlayer.avi");
  EXPECT_NE(RegQuery(L"HKCU\\" + std::wstring(kUserChoice), L"Progid", out).find("OtherPlayer.avi"), std::string::npos);
  EXPECT_NE(RegQuery(L"HKCU\\" + std::wstring(wmpAvi), L"Extension.Handler", out).find("OtherPlayer.avi"),
            std::string::npos);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    EXPECT_FALSE(RegistryKey::KeyExists(root, classes + L"KQV4.avi"));
  // A file type nobody had before is left with no handler.
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, classes + L".mkv", L""), L"");

  // From here on the test removes what it planted itself; TearDown knows only the types the
  // installer uses.
  RegistryKey::DeleteKey(HKEY_CURRENT_USER, classes + L"OtherPlayer.avi");
  {
    RegistryKey m;
    if (m.Open(HKEY_LOCAL_MACHINE, classes + L".avi", true)) m.WriteString(L"", machineAvi);
  }
  if (!hadAviKey) RegistryKey::DeleteKey(HKEY_CURRENT_USER, classes + L".avi");
  DeleteFileW((installDir_ + L"my notes.txt").c_str());
  DeleteFileW((installDir_ + L"KQ.xml").c_str());
}

}  // namespace
}  // namespace kq::setup

