/*
 * Checks the address readers twice: on lines held in memory, then on small files in a temporary
 * folder, where the captured log also shows which reader ran. An empty log proves that a name was
 * settled without opening a file through a reader.
 */
#include "browse/RadioFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq {
namespace {

TEST(RadioFolder, StreamReaders) {
  // The address follows a blank line, an indented comment with an address and a local path, so
  // each kind of skipping is needed to reach it.
  EXPECT_EQ(StreamFromM3U({L"#EXTM3U", L"", L"  # http://no", L"local.mp3", L" http://h:8000/a "}), L"http://h:8000/a");
  EXPECT_EQ(StreamFromM3U({}), L"");
  EXPECT_EQ(StreamFromPLS({L"[playlist]", L"NumberOfEntries=1", L"file1=http://h/s", L"Title1=x"}), L"http://h/s");
  // A local File1 gives nothing; the reader does not move on to File2.
  EXPECT_EQ(StreamFromPLS({L"File1=local.mp3", L"File2=http://h/2"}), L"");
  EXPECT_EQ(StreamFromKQU({L"  http://h/k  ", L"http://h/other"}), L"http://h/k");
  EXPECT_EQ(StreamFromKQU({L"name only"}), L"");
}

// The command line's check reads only ".m3u" and ".pls" files, each reader
// logging what it read; a station file of the radio window's own (".kqu")
// is no station list there.
TEST(RadioFolder, StreamOfANamedFile) {
  const std::filesystem::path dir = test::UniqueTempPath("kq_radio");
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    // Binary mode writes the "\r\n" breaks exactly as given, with no translation by the stream.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).wstring();
  };
  // The upper-case extension checks that the name is matched without regard to case.
  const std::wstring m3u = write("a.M3U", "#EXTM3U\r\nhttp://h/m\r\n");
  const std::wstring pls = write("b.pls", "[playlist]\r\nfile1=http://h/p\r\n");
  const std::wstring kqu = write("c.kqu", "http://h/k\r\n");
  const std::wstring empty = write("d.m3u", "");
  // Holds an address on purpose: the empty result and empty log below show that the contents were
  // not used.
  const std::wstring media = write("e.mp3", "http://h/not-a-list\r\n");
  std::vector<std::wstring> log;
  LogCaptureForTests([&](const std::wstring& line) { log.push_back(line); });
  struct Case {
    std::wstring name, url;
    std::vector<std::wstring> logged;  // the log's texts, in order
  };
  const Case cases[] = {
      {L"http://h/direct", L"http://h/direct", {}},
      {m3u, L"http://h/m", {L"+GetFromM3U(" + m3u + L")", L"-GetFromM3U"}},
      {pls, L"http://h/p", {L"+GetFromPLS(" + pls + L")", L"-GetFromPLS"}},
      {empty, L"", {L"+GetFromM3U(" + empty + L")", L"Wrong M3U!", L"-GetFromM3U"}},
      {kqu, L"", {}},
      {media, L"", {}},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(RadioStreamOf(c.name), c.url) << Utf16ToUtf8(c.name);
    // Must stop the test on a mismatch, as the loop below indexes both lists by the same i.
    ASSERT_EQ(log.size(), c.logged.size()) << Utf16ToUtf8(c.name);
    // A substring search, so the captured line may carry more than the expected text.
    for (size_t i = 0; i < log.size(); ++i) EXPECT_NE(log[i].find(c.logged[i]), std::wstring::npos) << Utf16ToUtf8(log[i]);
  }
  // The station editor's check reads the radio window's own files.
  log.clear();
  EXPECT_EQ(GetFromKQU(kqu), L"http://h/k");
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find(L"+GetFromKQU(" + kqu + L")"), std::wstring::npos) << Utf16ToUtf8(log[0]);
  // The capture refers to the local log, so it is removed before that goes out of scope.
  LogCaptureForTests(nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kq
