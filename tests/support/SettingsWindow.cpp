// The settings tests' steps around the settings window.
#include "support/SettingsWindow.h"

#include <filesystem>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "core/XMLPrefs.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

constexpr wchar_t kConfigClass[] = L"KQConfig";

}  // namespace

void SettingsWindowTest::SetUp() { EnableTestHooks(); }

HWND SettingsWindowTest::Open(HWND main) {
  pid_ = WindowProcess(main);
  // The command is the program's own: only the test hook may send it.
  EXPECT_TRUE(PostMessageW(main, WM_KQTESTCOMMAND, KQC_APPLICATION_PREFERENCES, 0));
  HWND config = nullptr;
  WaitUntil([&] { return (config = FindProcessWindow(pid_, kConfigClass)) && IsWindowVisible(config); }, 20000);
  return config;
}

bool SettingsWindowTest::WaitClosed() {
  return WaitUntil([&] { return !FindProcessWindow(pid_, kConfigClass); }, 10000);
}

HWND SettingsWindowTest::Item(HWND form, const std::wstring& name) {
  const FormState st = DescribeForm(form);
  const ControlInfo* c = st.Find(name);
  return c ? c->Handle : nullptr;
}

std::wstring SettingsWindowTest::Line(HWND form, const std::wstring& name) {
  const FormState st = DescribeForm(form);
  const ControlInfo* c = st.Find(name);
  return c ? c->Line : L"<none>";
}

std::wstring SettingsWindowTest::StoredPref(const std::wstring& xmlFile, const wchar_t* key) {
  CXMLPrefs prefs;
  if (!prefs.LoadPrefsFromFile(xmlFile, L"APP")) return L"<no KQ.xml>";
  return prefs.ReadString(key);
}

bool SettingsWindowTest::Shot(HWND window, const std::wstring& name) { return SaveShot(window, name); }

}  // namespace kq::test
