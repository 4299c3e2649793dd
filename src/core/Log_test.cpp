/*
 * Checks the log at two levels: the lines as a capture sink receives them, and the bytes that end
 * up on disk. The capture tests cover prefix, indentation and the timer without touching a file.
 * The LogFileTest fixture gives each test its own program and application data folders, in which
 * marker and log files are laid out before LogOpen runs. The log is state shared by the whole
 * process, so a test opens it, writes, closes it and then reads the file back.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "core/LogFile.h"
#include "core/TestSupport_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// Minutes and seconds are padded to two digits and milliseconds to three, while the process id is
// not padded. The blank at the end belongs to the prefix.
TEST(Log, LinePrefix) {
  EXPECT_EQ(LogLinePrefix(1234, 5, 7, 9), L"1234 [05:07.009] ");
  EXPECT_EQ(LogLinePrefix(0, 59, 59, 999), L"0 [59:59.999] ");
}

// A "+" line is written at the current level and then indents what follows by three blanks; a "-"
// line steps back before it is written. The unmatched "-early" must not push the level below zero,
// and the empty text gives no line, so nine calls leave eight lines.
TEST(Log, IndentationFollowsPlusAndMinus) {
  test::LogCapture log;
  for (const wchar_t* t : {L"-early", L"+Core.LoadModules", L"inner", L"+deeper", L"x", L"-deeper",
                           L"-Core.LoadModules", L"", L"after"}) {
    LogWrite(t);
  }
  EXPECT_EQ(log.lines, (std::vector<std::wstring>{L"-early", L"+Core.LoadModules", L"   inner", L"   +deeper",
                                                  L"      x", L"   -deeper", L"-Core.LoadModules", L"after"}));
}

TEST(Log, TimerLine) {
  test::LogCapture log;
  LogTimerStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  int64_t start, stop, freq;
  LogTimerGet(start, stop, freq, true);
  EXPECT_GT(freq, 0);
  EXPECT_GT(stop, start);
  // This second wait must not count: the expected figure is about 0.02 seconds, and a stop count
  // taken anew in LogTimerStop would give about 0.04.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  LogTimerStop(L"Loaded", L" (x)");
  ASSERT_EQ(log.lines.size(), 1u);
  // The stop count taken by LogTimerGet is the one used, not a later one.
  char expected[64];
  std::snprintf(expected, sizeof expected, "Loaded: %.2f sec (x)", double(stop - start) / double(freq));
  EXPECT_EQ(log.lines[0], std::wstring(expected, expected + std::strlen(expected)));
}

class LogFileTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so an open log does not leak into the next test.
  void TearDown() override { LogClose(); }
  // A file without the UTF-16LE byte order mark comes back as a fixed text, so the caller's
  // comparison fails with a readable reason.
  std::wstring Read(const std::wstring& path) {
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(HostPath(path), bytes));
    return bytes.substr(0, 2) == "\xFF\xFE" ? DecodeTextBytes(bytes).text : L"<no BOM>";
  }
  test::ScratchFolder program, appData;
  std::wstring ProductDir() { return appData / L"Corvalyn\\"; }
  // The parent folders are created on the way, since the product folder does not exist in a new
  // scratch folder. A failing ASSERT leaves just this helper; the calling test runs on.
  void Touch(const std::wstring& path, std::string_view bytes = "old") {
    std::filesystem::create_directories(FsPath(path).parent_path());
    ASSERT_TRUE(WriteFileBytes(HostPath(path), bytes));
  }
};

// Two writers of one file (two instances logging to one KQ.log): each line
// lands after the other's, none over it.
TEST_F(LogFileTest, AppendsGoAfterAnotherWritersLines) {
  const std::wstring path = program / L"two.log";
  Touch(path, "");
  LogFile a, b;
  ASSERT_TRUE(a.OpenExisting(path));
  ASSERT_TRUE(b.OpenExisting(path));
  // Both handles were opened on the empty file, so a handle that kept its own position would put
  // "b1 " over "a1 ". The alternating order shows that each append looks for the end anew.
  for (const char* line : {"a1 ", "b1 ", "a2 ", "b2 "}) ASSERT_TRUE((line[0] == 'a' ? a : b).AppendAtEnd(line));
  a.Close();
  b.Close();
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(path), bytes));
  EXPECT_EQ(bytes, "a1 b1 a2 b2 ");
}

// The same at once, from two threads with a handle each: every line whole.
TEST_F(LogFileTest, WritersAtOnceLoseNoLine) {
  const std::wstring path = program / L"busy.log";
  Touch(path, "");
  constexpr int kLines = 1500;
  const std::string tail(40, 'x');
  // ASSERT_TRUE returns from the lambda alone, so a failing writer stops early and the counts
  // after the joins miss its lines too.
  auto write = [&](char who) {
    LogFile f;
    ASSERT_TRUE(f.OpenExisting(path));
    for (int i = 0; i < kLines; ++i) ASSERT_TRUE(f.AppendAtEnd(std::string(1, who) + std::to_string(i) + tail + "\n"));
  };
  std::thread a(write, 'a'), b(write, 'b');
  a.join();
  b.join();
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(path), bytes));
  // A line is whole when it starts with a writer's letter, ends in the 40 x and has its first x
  // exactly where that tail begins. Two lines run together would show an x earlier and not be
  // counted.
  int whole = 0;
  for (size_t at = 0, end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1)
    whole += end - at > tail.size() && bytes.compare(end - tail.size(), tail.size(), tail) == 0 &&
             (bytes[at] == 'a' || bytes[at] == 'b') && bytes.find('x', at) == end - tail.size();
  EXPECT_EQ(whole, 2 * kLines);
  // Each line has 42 bytes besides its number: the letter, 40 x and the line feed. The numbers 0
  // to 1499 take 10 + 180 + 2700 + 2000 = 4890 digits per writer, so the file must hold 3000 * 42
  // + 2 * 4890 = 135780 bytes.
  EXPECT_EQ(bytes.size(), 2 * kLines * (tail.size() + 2) + 2 * (10 + 90 * 2 + 900 * 3 + 500 * 4));
}

TEST_F(LogFileTest, NoFileMeansNoLog) {
  LogOpen(program.Path(), appData.Path().substr(0, appData.Path().size() - 1));
  EXPECT_FALSE(LogEnabled());
  LogWrite(L"nothing");
  EXPECT_FALSE(FileExists(ProductDir() + L"KQ.log"));
  EXPECT_FALSE(FileExists(program / L"KQ.log"));
}

TEST_F(LogFileTest, WritesSessionInUtf16) {
  // The 5000 old bytes must be gone after LogOpen; otherwise the text would not begin with a byte
  // order mark and a line prefix.
  Touch(ProductDir() + L"KQ.log", std::string(5000, 'x'));
  LogOpen(program.Path(), appData.Path().substr(0, appData.Path().size() - 1));
  ASSERT_TRUE(LogEnabled());
  LogWrite(L"+Start \x0416");
  std::thread a([] { for (int i = 0; i < 50; ++i) LogWrite(L"thread line a"); });
  std::thread b([] { for (int i = 0; i < 50; ++i) LogWrite(L"thread line b"); });
  a.join();
  b.join();
  LogWrite(L"-Start");
  LogClose();
  const std::wstring text = Read(ProductDir() + L"KQ.log");
  const std::wstring prefix = std::to_wstring(CurrentProcessId()) + L" [";
  ASSERT_EQ(text.rfind(prefix, 0), 0u);
  std::vector<std::wstring> bodies;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find(L"\r\n", pos);
    ASSERT_NE(end, std::wstring::npos);
    const std::wstring line = text.substr(pos, end - pos);
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    // The clock part, such as "05:07.009", is nine characters long, so "] " follows it and the
    // text starts eleven characters after the bracket.
    ASSERT_EQ(line.substr(prefix.size() + 9, 2), L"] ") << line;
    bodies.push_back(line.substr(prefix.size() + 11));
    pos = end + 2;
  }
  // Session start, "+Start", 2 * 50 thread lines, "-Start" and session end make 104. The order of
  // the two threads' lines is open, so the check on bodies[2] leaves out the last letter.
  ASSERT_EQ(bodies.size(), 104u);
  EXPECT_EQ(bodies.front(), L"= Session Start =");
  EXPECT_EQ(bodies[1], L"+Start \x0416");
  EXPECT_EQ(bodies[2].substr(0, 15), L"   thread line ");
  EXPECT_EQ(bodies[102], L"-Start");
  EXPECT_EQ(bodies.back(), L"= Session End =");
}

// Markers lie in both folders at once. Those in the product folder are carried out and reported,
// and because its preferences went, the program folder keeps its KQ.xml despite having a marker of
// its own.
TEST_F(LogFileTest, PortableFolderAndMarkers) {
  Touch(program / L"KQ.portable");
  Touch(program / L"KQ.log");
  Touch(ProductDir() + L"KQ.log");
  Touch(ProductDir() + L"KQ_log_del.txt");
  Touch(ProductDir() + L"KQ_video.log");
  Touch(ProductDir() + L"KQ.xml");
  Touch(ProductDir() + L"KQ_xml_to_del.txt");
  Touch(program / L"KQ.xml");
  Touch(program / L"KQ_xml_to_del.txt");
  const LogStartMarkers m = LogOpen(program.Path(), appData.Path().substr(0, appData.Path().size() - 1));
  EXPECT_TRUE(m.prefsDeleted);
  EXPECT_TRUE(m.forceNotPortable);
  for (const wchar_t* gone : {L"KQ.log", L"KQ_log_del.txt", L"KQ_video.log", L"KQ.xml", L"KQ_xml_to_del.txt"}) {
    EXPECT_FALSE(FileExists(ProductDir() + gone)) << gone;
  }
  // The program folder's preferences stay when the product folder's went.
  EXPECT_TRUE(FileExists(program / L"KQ.xml"));
  EXPECT_TRUE(LogEnabled());  // portable: the program folder's log
  LogClose();
  EXPECT_NE(Read(program / L"KQ.log").find(L"= Session Start ="), std::wstring::npos);
}

TEST_F(LogFileTest, LogDeletionMarkerSwitchesLoggingOff) {
  Touch(program / L"KQ.portable");
  Touch(program / L"KQ.log");
  Touch(program / L"KQ_log_del.txt");
  Touch(program / L"KQ_xml_to_del.txt");
  Touch(program / L"KQ.xml");
  // An empty second argument stands for a system without a local application data folder, so the
  // program folder's markers are the ones that act.
  const LogStartMarkers m = LogOpen(program.Path(), L"");
  EXPECT_FALSE(LogEnabled());
  EXPECT_FALSE(FileExists(program / L"KQ.log"));
  EXPECT_FALSE(FileExists(program / L"KQ.xml"));
  EXPECT_FALSE(m.prefsDeleted);
}

}  // namespace
}  // namespace kq
