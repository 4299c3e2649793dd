/*
 * Checks the recent-folders rules first on a plain vector, then through a real ini file, and the
 * deletion log in both encodings. The file tests share a fixture that gives each of them a
 * directory of its own.
 */
#include "browse/DeleteLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/TextFile.h"
#include "support/TempName.h"

namespace kq {
namespace {

TEST(RecentFolders, Push) {
  std::vector<std::wstring> l = {L"C:\\a\\", L"C:\\Music\\", L"D:\\x\\"};
  EXPECT_TRUE(PushRecentFolder(l, L"c:\\music"));  // other case, no backslash: moves up as stored
  EXPECT_EQ(l, (std::vector<std::wstring>{L"C:\\Music\\", L"C:\\a\\", L"D:\\x\\"}));
  EXPECT_FALSE(PushRecentFolder(l, L"C:\\MUSIC\\"));  // already first: nothing written
  EXPECT_TRUE(PushRecentFolder(l, L"E:\\new\\"));
  EXPECT_EQ(l.front(), L"E:\\new\\");
  EXPECT_EQ(l.size(), 4u);
  std::vector<std::wstring> full;
  // The list is filled to the limit with f0 to f19, so one more push must drop f19 and leave f18
  // last.
  for (int i = 0; i < kRecentFolders; ++i) full.push_back(L"C:\\f" + std::to_wstring(i) + L"\\");
  PushRecentFolder(full, L"C:\\twenty-first\\");
  ASSERT_EQ(full.size(), static_cast<size_t>(kRecentFolders));
  EXPECT_EQ(full.front(), L"C:\\twenty-first\\");
  EXPECT_EQ(full.back(), L"C:\\f18\\");  // the oldest is dropped
}

// SetUp makes a fresh directory and TearDown removes it with everything in it, so no file carries
// over between tests.
class FileCase : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::UniqueTempPath("kq_deletelog");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
  std::filesystem::path dir_;
};

TEST_F(FileCase, RecentFoldersFileRoundTrip) {
  const std::wstring f = Path("recent.ini");
  for (int i = 0; i < 22; ++i) ASSERT_TRUE(AddRecentFolder(f, L"C:\\d" + std::to_wstring(i) + L"\\"));
  // After 22 additions the file holds d21 down to d2. This one differs in case and lacks the
  // backslash, yet must move d5 up rather than add an entry.
  ASSERT_TRUE(AddRecentFolder(f, L"c:\\D5"));
  const auto list = ReadRecentFolders(f);
  ASSERT_EQ(list.size(), static_cast<size_t>(kRecentFolders));
  EXPECT_EQ(list[0], L"C:\\d5\\");
  EXPECT_EQ(list[1], L"C:\\d21\\");
  EXPECT_EQ(list.back(), L"C:\\d2\\");  // d0 and d1 dropped
}

TEST_F(FileCase, DeleteLogBothEncodings) {
  const std::wstring u = Path("del16.log"), a = Path("del.log");
  // The second append finds the file there and must not write another byte-order mark.
  ASSERT_TRUE(AppendDeleteLog(u, L"C:\\m\\a.mp3", true));
  ASSERT_TRUE(AppendDeleteLog(u, L"C:\\m\\b.mp3", true));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(u, bytes));
  // One byte-order mark, then each quoted name and CR LF in UTF-16 LE.
  ASSERT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
  // The search starts at byte 2, just past the mark at the head.
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
  EXPECT_EQ(DecodeTextBytes(bytes).text, L"\"C:\\m\\a.mp3\"\r\n\"C:\\m\\b.mp3\"\r\n");
  ASSERT_TRUE(AppendDeleteLog(a, L"C:\\m\\a.mp3", false));
  ASSERT_TRUE(ReadFileBytes(a, bytes));
  EXPECT_EQ(bytes, "\"C:\\m\\a.mp3\"\r\n");
  EXPECT_FALSE(AppendDeleteLog(L"", L"x", true));
}

}  // namespace
}  // namespace kq
