// The settings tests' steps around the settings window.
#include "support/SettingsWindow.h"

#include <commctrl.h>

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

// A click on the header itself: a tab shown may hand the keys to its list,
// so the arrows are no way across. The headers' places are not asked of the
// other process; clicks walk along the header row until the tab shows.
static void ClickTabHeader(HWND tabs, LRESULT index) {
  const RECT r = WindowRect(tabs);
  auto current = [&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0); };
  for (int x = r.left + 12; x < r.right - 4 && current() != index; x += 24) {
    const LRESULT from = current();
    Click(POINT{x, r.top + 10});
    WaitUntil([&] { return current() != from; }, 400);
  }
  ASSERT_TRUE(WaitUntil([&] { return current() == index; }, 15000));
}

void SettingsWindowTest::ClickTab(HWND config, int index) {
  HWND tabs = Item(config, L"pcTabs");
  ASSERT_NE(tabs, nullptr);
  ClickTabHeader(tabs, index);
}

void SettingsWindowTest::NextTab(HWND config) {
  HWND tabs = Item(config, L"pcTabs");
  ClickTabHeader(tabs, SendMessageW(tabs, TCM_GETCURSEL, 0, 0) + 1);
}

void SettingsWindowTest::ClickRow(HWND list, int row, int x) {
  RECT r{};
  ASSERT_NE(SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)), LB_ERR);
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
  Click(POINT{r.left + x, (r.top + r.bottom) / 2});
}

}  // namespace kq::test
