#pragma once
// The player with a clip copied beside its settings, and the helpers the
// playback dialogs' tests share: finding a dialog and its controls by name,
// screenshots, and the settings the player saved at its exit.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/PlayerSession.h"
#include "support/DialogDriver.h"
#include "support/WindowDriver.h"

namespace kq::test {

inline const std::wstring kMedia = KQ_TEST_MEDIA_DIR;

inline std::filesystem::path Shots() {
  const std::filesystem::path shots = std::filesystem::path(BuildFolder()) / ".." / ".." / "shots";
  std::filesystem::create_directories(shots);
  return shots;
}

class PlaybackDialogs : public PlayerTest {
 protected:
  // A clip copied into the player's folder, with files beside it.
  std::wstring Clip(const std::wstring& from, const std::wstring& name) {
    const std::wstring clip = session_->Folder().File(name);
    EXPECT_TRUE(CopyFileW((kMedia + from).c_str(), clip.c_str(), FALSE));
    return clip;
  }
  DWORD ProcessId() const {
    DWORD pid = 0;
    GetWindowThreadProcessId(main_, &pid);
    return pid;
  }
  HWND Dialog(const wchar_t* cls, DWORD timeoutMs = 20000) {
    HWND w = nullptr;
    WaitUntil([&] {
      for (HWND h : ProcessWindows(ProcessId(), cls))
        if (IsWindowVisible(h)) w = h;
      return w != nullptr;
    }, timeoutMs);
    return w;
  }
  HWND Control(HWND form, const wchar_t* name) {
    const FormState s = DescribeForm(form);
    const ControlInfo* c = s.Find(name);
    return c ? c->Handle : nullptr;
  }
  void Shot(HWND w, const char* name) {
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Sleep(300);
    EXPECT_TRUE(SaveWindowPng(w, (Shots() / name).wstring()));
  }
  CXMLPrefs& SavedPrefs() {
    EXPECT_TRUE(session_->Exit());
    main_ = nullptr;
    EXPECT_TRUE(prefs_.LoadPrefsFromFile(session_->Folder().File(L"KQ.xml"), L"APP"));
    return prefs_;
  }
  std::wstring Bands(CXMLPrefs& p) {
    std::wstring s;
    for (int i = 1; i <= 10; ++i) s += p.ReadString(L"AudioSw.Eq.B" + std::to_wstring(i)) + L",";
    return s;
  }
  CXMLPrefs prefs_;
};

}  // namespace kq::test
