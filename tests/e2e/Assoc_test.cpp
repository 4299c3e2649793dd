// File types under Wine against its real registry, in a throw-away prefix
// (the test runs through fresh-prefix-run): the association writer as the
// File types page runs it, every value read back with reg.exe, a .mkv
// opened through the shell starts the player installed in a folder with
// blanks, and unchecking gives back the handler the user had.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/CommandIds.h"
#include "platform/RegistryStore.h"
#include "settings/FileAssoc.h"
#include "support/PlayerWindows.h"
#include "support/RegQuery.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

namespace fs = std::filesystem;
// The clip folder ends in its own separator, since a file name is added to it directly, as in
// kMedia + L"long-b.mkv".
const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

// A player installed in a folder whose name has blanks, made portable so
// its preferences and log stay there.
class SpacedInstall {
 public:
  // Builds the whole install on disk, so the object is ready to run once constructed. A failing
  // folder or copy call throws and ends the test before the registry writer is used.
  SpacedInstall() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps two runs apart: process 1234 gets "KQ Assoc Player 1234". The blanks
    // are what put the quoting of the open command to the test.
    dir_ = fs::path(temp) / (L"KQ Assoc Player " + std::to_wstring(GetCurrentProcessId()));
    // Makes dir_ and Langs in one call. It must come before the copies, because copy_file creates
    // no parent folders.
    fs::create_directories(dir_ / L"Langs");
    const fs::path build = BuildFolder();
    for (const wchar_t* f : {L"KQ.exe", L"ZUVuverevu.dll", L"rollhook.dll", L"libcrypto-3-x64.dll", L"libssl-3-x64.dll",
                             L"Langs\\English.txt"})
      fs::copy_file(build / f, dir_ / f, fs::copy_options::overwrite_existing);
    Touch(L"KQ.portable");
    Touch(L"KQ.log");
  }
  ~SpacedInstall() {
    // With an error code remove_all reports failure instead of throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::wstring Exe() const { return (dir_ / L"KQ.exe").wstring(); }
  // Keeps the trailing backslash, so a file name can follow directly, as the DefaultIcon and Icon
  // rows below do.
  std::wstring Folder() const { return dir_.wstring() + L"\\"; }
  std::wstring File(const std::wstring& n) const { return (dir_ / n).wstring(); }
  // CREATE_ALWAYS also empties a file that is already there, so the log starts with nothing in it.
  void Touch(const std::wstring& n) const { HANDLE h = CreateFileW(File(n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr); CloseHandle(h); }

 private:
  fs::path dir_;
};

// Each call makes a new writer over the system registry, so the steps of the test share their
// state through the registry and not through a writer. A vector passed as log must outlive the
// writer, which keeps only the pointer.
TAssocWriter Writer(const SpacedInstall& p, std::vector<std::wstring>* log = nullptr) {
  TAssocEnv env;
  env.exePath = p.Exe();
  env.programFolder = p.Folder();
  // One key gets a real text, which must come back as the default value of Shell\Open; any other
  // key is returned unchanged.
  env.lang = [](const std::wstring& k) { return k == L"Shell.PlayIn" ? std::wstring(L"Play in KQ") : k; };
  env.log = [log](const std::wstring& l) {
    if (log) log->push_back(l);
  };
  // Tells the shell that associations changed, so that it drops what it has cached about them.
  env.notifyChanged = [] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); };
  return TAssocWriter(SystemRegistry(), env);
}

// The flags are the check marks of the AVI and MKV rows, which follow a blank, unchecked first
// row. Request(true, false) therefore keeps AVI and unchecks MKV.
TAssocRequest Request(bool avi, bool mkv) {
  TAssocRequest r;
  r.rows = {{L"", L"", false, 0}, {L"AVI", L"AVI video", avi, 0}, {L"MKV", L"Matroska video", mkv, 0}};
  return r;
}

TEST(FileTypes, AssociatesRunsTheFileAndRestoresTheHandlerBefore) {
  const std::wstring hkcu = L"HKEY_CURRENT_USER\\Software\\Classes\\";
  // The user's handler from before, per user and where the system reads it.
  IRegistryStore& reg = SystemRegistry();
  // The same key has two spellings: Software\Classes\.mkv in the user hive and plain .mkv under
  // the classes root.
  for (THive h : {THive::CurrentUser, THive::ClassesRoot}) {
    const std::wstring root = h == THive::CurrentUser ? L"Software\\Classes\\" : L"";
    ASSERT_TRUE(reg.Write(h, root + L".mkv", L"", L"OtherPlayer.mkv"));
    ASSERT_TRUE(reg.Write(h, root + L"OtherPlayer.mkv\\shell\\open\\command", L"", L"other.exe \"%1\""));
  }

  // A first install: no AutoPlay ProgID of an earlier player run here (it is written only when missing).
  if (reg.KeyExists(THive::CurrentUser, L"Software\\Classes\\KQV4_AutoRun")) {
    // A leftover command would still name the exe of another folder, and the KQV4_AutoRun rows
    // below would not match.
    ASSERT_TRUE(reg.DeleteTree(THive::CurrentUser, L"Software\\Classes\\KQV4_AutoRun"));
  }

  SpacedInstall player;
  {  // the first start makes the preferences
    TestProcess first(player.Exe(), L"", player.Folder());
    HWND main = WaitForMainWindow(first, 60000);
    ASSERT_NE(main, nullptr);
    // Posted, not sent, so the test does not block inside the player's shutdown; the wait below
    // then sees the process end before associations are written.
    PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    ASSERT_TRUE(first.WaitForExit(30000));
  }
  Writer(player).AssociateFiles(Request(true, true));

  // Without the quotes the command line would be split at the first blank of the folder name.
  const std::wstring exe = player.Exe(), q = L"\"" + exe + L"\"";
  // An empty value name means the default value of the key. Registry key names ignore case, so
  // .MKV here reads the key that was set up as .mkv.
  const struct {
    std::wstring key, value, data;
  } values[] = {
      {hkcu + L".MKV", L"", L"KQV4.MKV"},
      {hkcu + L".MKV", L"KQ_Backup", L"OtherPlayer.mkv"},
      {hkcu + L".AVI", L"", L"KQV4.AVI"},
      {hkcu + L"KQV4.MKV", L"", L"Corvalyn - Matroska video Media File"},
      {hkcu + L"KQV4.MKV\\DefaultIcon", L"", player.Folder() + L"KQ.exe,0"},
      {hkcu + L"KQV4.MKV\\Shell", L"", L"Open"},
      {hkcu + L"KQV4.MKV\\Shell\\Open", L"", L"Play in KQ"},
      {hkcu + L"KQV4.MKV\\Shell\\Open", L"Icon", player.Folder() + L"KQplay.ico"},
      {hkcu + L"KQV4.MKV\\Shell\\Open\\Command", L"", q + L" \"%1\""},
      {hkcu + L"KQV4.AVI\\Shell\\Open\\Command", L"", q + L" \"%1\""},
      {hkcu + L"KQV4_AutoRun\\Shell\\PlayDVDMovie\\Command", L"", q + L" \"%1\" /DVD"},
      {hkcu + L"KQV4_AutoRun\\Shell\\PlayVideoFiles\\Command", L"", q + L" \"%1\""},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.MKV\\OpenWithList", L"a",
       L"KQ.exe"},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.MKV\\UserChoice",
       L"Progid", L"KQV4.MKV"},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Multimedia\\WMPlayer\\Extensions\\.MKV", L"Extension.Handler",
       L"KQV4.MKV"},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\Handlers\\"
       L"KQV4VideoFilesOnArrival",
       L"InvokeProgID", L"KQV4_AutoRun"},
      {L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\"
       L"EventHandlersDefaultSelection\\PlayVideoFilesOnArrival",
       L"", L"KQV4VideoFilesOnArrival"},
      {L"HKEY_CLASSES_ROOT\\.mkv", L"", L"KQV4.MKV"},
  };
  // EXPECT lets the loop go on after a mismatch, and the message names the key and value that
  // differ.
  for (const auto& v : values)
    EXPECT_EQ(RegQuery(v.key, v.value), v.data) << std::string(v.key.begin(), v.key.end()) << " "
                                               << std::string(v.value.begin(), v.value.end());
  EXPECT_TRUE(Writer(player).IsAssociated(L"MKV"));

  // The shell opens a .mkv with the player, the file named in its caption.
  const std::wstring clip = player.File(L"my clip.mkv");
  // The blank in the clip's name tests the quotes around %1: unquoted, the player would receive
  // "my" and "clip.mkv" as two arguments.
  fs::copy_file(kMedia + L"long-b.mkv", clip, fs::copy_options::overwrite_existing);
  SHELLEXECUTEINFOW sei{};
  sei.cbSize = sizeof(sei);
  // Asks for the process handle in sei.hProcess, which the test then has to close itself.
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpVerb = L"open";
  sei.lpFile = clip.c_str();
  sei.nShow = SW_SHOWNORMAL;
  ASSERT_TRUE(ShellExecuteExW(&sei)) << GetLastError();
  HWND main = nullptr;
  // The window can exist before its caption names the clip, so each poll looks for both. main
  // keeps the last window found, which the failure message uses.
  ASSERT_TRUE(WaitUntil([&] {
    main = FindWindowW(L"CorvalynFront", nullptr);
    return main && WindowText(main) == PlayerTitle(L"my clip.mkv");
  }, 60000)) << "caption: " << (main ? std::string(WindowText(main).begin(), WindowText(main).end()) : "no window");
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  // The shell may succeed without returning a process, so the comparison is made only when there
  // is a handle.
  if (sei.hProcess) {
    EXPECT_EQ(GetProcessId(sei.hProcess), pid) << "the shell started this player";
  }
  PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
  // No TestProcess owns this player, so the end of its window stands for its exit. The log is read
  // only after that.
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(main); }, 30000));
  if (sei.hProcess) CloseHandle(sei.hProcess);
  const std::wstring log = ReadUtf16File(player.File(L"KQ.log"));
  EXPECT_NE(log.find(clip), std::wstring::npos) << "the log names the opened file";

  // A second apply keeps the first backup; unchecking gives the old handler back.
  Writer(player).AssociateFiles(Request(true, true));
  // By now the default value is KQV4.MKV. Backing up again would put that over OtherPlayer.mkv,
  // and the user's handler would be lost.
  EXPECT_EQ(RegQuery(hkcu + L".MKV", L"KQ_Backup"), L"OtherPlayer.mkv");
  std::vector<std::wstring> lines;
  // Only the MKV mark is cleared; this writer's log lines are collected for the last check.
  Writer(player, &lines).AssociateFiles(Request(true, false));
  EXPECT_EQ(RegQuery(hkcu + L".MKV", L""), L"OtherPlayer.mkv");
  EXPECT_EQ(RegQuery(hkcu + L".MKV", L"KQ_Backup"), L"<none>");
  EXPECT_EQ(RegQuery(hkcu + L"KQV4.MKV\\Shell\\Open\\Command", L""), L"<none>");
  EXPECT_EQ(RegQuery(L"HKEY_CLASSES_ROOT\\.mkv", L""), L"OtherPlayer.mkv");
  EXPECT_EQ(RegQuery(hkcu + L".AVI", L""), L"KQV4.AVI") << "the other extension stays";
  EXPECT_FALSE(Writer(player).IsAssociated(L"MKV"));
  // Matches a whole log line, with its spelling exactly as written here.
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"RestorAssoc: MKV"), lines.end());
}

}  // namespace
}  // namespace kq::test
