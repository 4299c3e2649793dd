#pragma once
// One player in a portable folder for the end-to-end tests: a first run
// builds the preferences, the test's choices go into them, then the run
// under test starts and is driven by command ids.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/CommandIds.h"
#include "commands/CommandMessages_win.h"
#include "core/XMLPrefs.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {

inline std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

inline std::string ReadBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::wstring Caption(HWND w) {
  wchar_t text[512] = {};
  GetWindowTextW(w, text, 512);
  return text;
}

// How often `what` occurs in `text` from `from` on.
inline size_t Count(const std::wstring& text, const std::wstring& what, size_t from = 0) {
  size_t n = 0;
  for (size_t p = text.find(what, from); p != std::wstring::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The log's lines without the process id, the time stamp and the indentation.
inline std::vector<std::wstring> LogLines(const std::wstring& path) {
  const std::wstring text = ReadUtf16File(path);
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    const size_t p = line.find(L"] ");
    if (p != std::wstring::npos) line = line.substr(p + 2);
    const size_t q = line.find_first_not_of(L' ');
    lines.push_back(q == std::wstring::npos ? L"" : line.substr(q));
    start = end + 2;
  }
  return lines;
}

// Each expected text (a trailing "*" matches any rest) in this order, other
// lines allowed between them. Returns the first one not found in order.
inline std::wstring FirstOutOfOrder(const std::vector<std::wstring>& lines, const std::vector<std::wstring>& expected) {
  size_t at = 0;
  for (const auto& e : expected) {
    const bool prefix = !e.empty() && e.back() == L'*';
    const std::wstring want = prefix ? e.substr(0, e.size() - 1) : e;
    while (at < lines.size() && !(prefix ? lines[at].rfind(want, 0) == 0 : lines[at] == want)) ++at;
    if (at == lines.size()) return e;
    ++at;
  }
  return {};
}

template <class Condition>
bool WaitFor(Condition done, DWORD timeoutMs) {
  for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
    if (done()) return true;
    Sleep(100);
  }
  return done();
}

// One player in a portable folder: a first run builds the preferences, the
// test's choices go into them, then the run under test starts.
class Session {
 public:
  explicit Session(void (*choose)(CXMLPrefs&)) {
    folder_.AddOpenSsl();
    folder_.WriteFile(L"KQ.log", "");  // logging is on when the file exists
    TestProcess first(folder_.Exe(), L"", folder_.Path());
    HWND main = WaitForMainWindow(first);
    EXPECT_NE(main, nullptr);
    if (main) PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0);
    EXPECT_TRUE(first.WaitForExit(20000));
    CXMLPrefs prefs;
    EXPECT_TRUE(prefs.LoadPrefsFromFile(folder_.File(L"KQ.xml"), L"APP"));
    choose(prefs);
    EXPECT_TRUE(prefs.SavePrefs(folder_.File(L"KQ.xml")));
  }

  PortablePlayerFolder& Folder() { return folder_; }
  void WritePlayList(const std::wstring& kqp) { folder_.WriteFile(L"KQ.kqp", Utf16FileBytes(kqp)); }

  HWND Start() {
    kq_ = std::make_unique<TestProcess>(folder_.Exe(), L"", folder_.Path());
    main_ = WaitForMainWindow(*kq_);
    return main_;
  }
  void Post(int id) const { EXPECT_TRUE(PostMessageW(main_, WM_KQCOMMAND, id, 0)) << id; }
  bool Exit() const {
    Post(KQC_APPLICATION_EXIT);
    return kq_->WaitForExit(20000) && kq_->ExitCode() == 0;
  }

  bool WaitForExit(DWORD timeoutMs = 20000) const { return kq_->WaitForExit(timeoutMs); }
  const TestProcess& Process() const { return *kq_; }
  DWORD ProcessId() const { return kq_ ? kq_->Id() : 0; }

  std::wstring Log() const { return ReadUtf16File(folder_.File(L"KQ.log")); }
  bool WaitForLog(const std::wstring& text, DWORD timeoutMs = 30000) const {
    return WaitFor([&] { return Log().find(text) != std::wstring::npos; }, timeoutMs);
  }
  bool WaitForCaption(const std::wstring& text, DWORD timeoutMs = 20000) const {
    return WaitFor([&] { return Caption(main_) == text; }, timeoutMs);
  }

 private:
  PortablePlayerFolder folder_;
  std::unique_ptr<TestProcess> kq_;
  HWND main_ = nullptr;
};

// A fixture around one player: the session made with the test's choices,
// started on a playlist and up once its window shows and the log says so;
// it is ended (and must end cleanly) after the test.
class PlayerTest : public ::testing::Test {
 protected:
  // Use with ASSERT_NO_FATAL_FAILURE where the test goes on after it.
  void StartPlayer(void (*choose)(CXMLPrefs&), const std::wstring& kqp) {
    MakeSession(choose);
    Launch(kqp);
  }
  void MakeSession(void (*choose)(CXMLPrefs&)) {
    EnableTestHooks();
    session_ = std::make_unique<Session>(choose);
  }
  void Launch(const std::wstring& kqp) {
    session_->WritePlayList(kqp);
    main_ = session_->Start();
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(session_->WaitForLog(L"=== Application is responsible"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
  }
  void TearDown() override {
    if (session_ && main_) {
      EXPECT_TRUE(session_->Exit());
    }
  }

  ControlInfo Find(const std::wstring& name) const {
    const FormState s = DescribeForm(main_);
    const ControlInfo* c = s.Find(name);
    return c ? *c : ControlInfo{};
  }
  // As the program's own command (other programs may send only a few).
  void TestCommand(int id) const { EXPECT_TRUE(PostMessageW(main_, WM_KQTESTCOMMAND, id, 0)) << id; }
  int PlayState() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"playstate");
    return -1;
  }
  // The file's open is over (while it runs, messages get through and its
  // own play comes after them).
  bool Opening() const {
    for (const ControlInfo& c : DescribeForm(main_).Controls)
      if (c.Line.find(L"playstate=") != std::wstring::npos) return c.Number(L"opening") != 0;
    return false;
  }
  // Play as another program sends it, then waits until the player plays
  // with the open over.
  bool PlayUntilPlaying(DWORD timeoutMs = 30000) const {
    session_->Post(KQC_PLAYBACK_PLAY);
    return WaitUntil([&] { return PlayState() == 1 && !Opening(); }, timeoutMs);
  }

  std::unique_ptr<Session> session_;
  HWND main_ = nullptr;
};

}  // namespace kq::test
