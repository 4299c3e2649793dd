// Commands from another process: only the installer's close request and the
// hand-over's focus request are honoured; everything else is logged and
// dropped before it reaches the executor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/CommandIds.h"
#include "support/PlayerWindows.h"
#include "support/TestFolder.h"
#include "support/TestProcess.h"

namespace kq::test {
namespace {

// The log is UTF-16LE with a byte-order mark.
std::wstring ReadLog(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 2) return {};
  std::wstring text((bytes.size() - 2) / 2, L'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                   (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  return text;
}

bool Has(const std::wstring& log, const wchar_t* text) { return log.find(text) != std::wstring::npos; }

TEST(Commands, ForeignCommandMessagesAreLimitedToCloseAndFocus) {
  PortablePlayerFolder folder;
  folder.WriteFile(L"KQ.log", "");  // logging is on when the file exists
  TestProcess kq(folder.Exe(), L"", folder.Path());
  HWND main = WaitForMainWindow(kq);
  ASSERT_NE(main, nullptr);

  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_PLAYLIST_DELETE_FROM_DISK, 0));
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_PLAYBACK_STOP_PLAY, 0));
  SendMessageW(main, WM_KQCOMMAND, KQC5_SYSTEM_SET_FOCUS, 0);
  EXPECT_FALSE(kq.WaitForExit(300));
  ASSERT_TRUE(PostMessageW(main, WM_KQCOMMAND, KQC_APPLICATION_EXIT, 0));
  ASSERT_TRUE(kq.WaitForExit(20000)) << "player did not end after command 453";
  EXPECT_EQ(kq.ExitCode(), 0u);

  const std::wstring log = ReadLog(folder.File(L"KQ.log"));
  ASSERT_TRUE(Has(log, L"= Session Start =")) << "no log written";
  EXPECT_TRUE(Has(log, L"OnKQCommand(259) refused: not accepted from outside"));
  EXPECT_TRUE(Has(log, L"OnKQCommand(102) refused: not accepted from outside"));
  EXPECT_FALSE(Has(log, L"TCore.Cmd(259)"));
  EXPECT_FALSE(Has(log, L"TCore.Cmd(102)"));
  EXPECT_TRUE(Has(log, L"OnKQCommand(100166)\r\n"));
  EXPECT_TRUE(Has(log, L"KQC5_SYSTEM_SET_FOCUS"));
  EXPECT_FALSE(Has(log, L"TCore.Cmd(100166)"));  // handled by the window itself
  EXPECT_TRUE(Has(log, L"OnKQCommand(453)\r\n"));
  EXPECT_TRUE(Has(log, L"TCore.Cmd(453)"));
}

}  // namespace
}  // namespace kq::test
