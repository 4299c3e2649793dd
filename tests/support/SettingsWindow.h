#pragma once
// The settings window of a running player as the settings tests drive it:
// opened by its command, its controls found by name, waited for until it has
// closed, shot into build/shots, and the settings file read back afterwards.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace kq::test {

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Sends the settings command to the main window and waits until the
  // window shows; null when it does not.
  HWND Open(HWND main);
  bool WaitClosed();
  // A control of the form by its name: its window (null), or its described line ("<none>").
  static HWND Item(HWND form, const std::wstring& name);
  static std::wstring Line(HWND form, const std::wstring& name);
  // One key of "KQ.xml" in the session's folder, as the last exit left it.
  template <class TSession>
  static std::wstring Pref(TSession& s, const wchar_t* key) {
    return StoredPref(s.Folder().File(L"KQ.xml"), key);
  }
  static std::wstring StoredPref(const std::wstring& xmlFile, const wchar_t* key);
  // The window repainted as it now is, then saved to build/shots for a person to look at.
  static bool Shot(HWND window, const std::wstring& name);
  // The page's tab `index` brought forward as a user does: a click on its header.
  static void ClickTab(HWND config, int index);
  // The next tab, by a click on its header.
  static void NextTab(HWND config);
  // The row of a list box, clicked at `x` from its left.
  static void ClickRow(HWND list, int row, int x = 60);

  DWORD pid_ = 0;  // the player whose settings window is open
};

}  // namespace kq::test
