/*
 * Checks text decoding and encoding, whole-file writes and StringList, which loads and saves
 * through the same encodings. The table tests convert literal bytes in memory, while the file
 * tests work in a TempDir that removes itself. The fixture fixes the ANSI code page first, because
 * text without a byte-order mark is read through it.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <thread>

#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq {
namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::wstring text;
  TextEncoding enc;
};

// Makes 1252 the ANSI code page, so that the byte E9 reads as U+00E9 whatever the machine is set
// to.
class AnsiIs1252 : public ::testing::Test {
 protected:
  void SetUp() override { SetAnsiCodePageForTests(1252); }
  void TearDown() override { SetAnsiCodePageForTests(0); }
};

using TextFile = AnsiIs1252;

TEST_F(TextFile, DetectsByteOrderMarkAndEncodesBack) {
  // Literals holding a zero byte need an explicit length, or std::string would stop at the zero. A
  // mark with nothing behind it still decides the encoding, so the empty text encodes back to the
  // mark.
  const Case cases[] = {
      {"utf-8 bom", "\xEF\xBB\xBF\xC3\xA9", L"\u00E9", TextEncoding::Utf8Bom},
      {"utf-16le bom", std::string("\xFF\xFE\xE9\0", 4), L"\u00E9", TextEncoding::Utf16LE},
      {"utf-16be bom", std::string("\xFE\xFF\0\xE9", 4), L"\u00E9", TextEncoding::Utf16BE},
      {"no bom is ansi", "\xE9", L"\u00E9", TextEncoding::Ansi},
      {"empty", "", L"", TextEncoding::Ansi},
      {"bom only", "\xFF\xFE", L"", TextEncoding::Utf16LE},
  };
  for (const auto& c : cases) {
    const DecodedText d = DecodeTextBytes(c.bytes);
    EXPECT_EQ(d.text, c.text) << c.name;
    EXPECT_EQ(d.encoding, c.enc) << c.name;
    EXPECT_EQ(EncodeText(c.text, c.enc), c.bytes) << c.name;
  }
  // Outside the table because it works one way only: bytes without a mark decode as ANSI, not as
  // Utf8.
  EXPECT_EQ(EncodeText(L"\u00E9", TextEncoding::Utf8), "\xC3\xA9");
}

TEST_F(TextFile, TruncatedUtf16EndsInReplacementCharacter) {
  // Five bytes are the mark, one whole unit for "h" and half a unit, and that half becomes U+FFFD.
  const DecodedText d = DecodeTextBytes(std::string("\xFF\xFEh\0i", 5));
  EXPECT_EQ(d.text, L"h\uFFFD");
  EXPECT_EQ(DecodeTextBytes(std::string("\xFE\xFF\0", 3)).text, L"\uFFFD");
}

class TempDir {
 public:
  TempDir() {
    dir_ = test::UniqueTempPath("kq_textfile");
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, since an exception
    // leaving a destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::wstring File(const std::string& name) const { return Utf8ToUtf16((dir_ / name).string()); }
  // Counts direct entries, so a temporary file left beside the target raises the number.
  size_t EntryCount() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++n;
    return n;
  }

 private:
  std::filesystem::path dir_;
};

TEST_F(TextFile, WriteReplacesWholeFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::wstring path = dir.File("a.txt");
  std::string got;
  EXPECT_FALSE(ReadFileBytes(path, got));
  // The explicit length of 20 keeps the zero byte and the "x" after it. The second write is
  // shorter, so any leftover of the first would show.
  ASSERT_TRUE(WriteFileBytes(path, std::string("long first content\0x", 20)));
  ASSERT_TRUE(WriteFileBytes(path, "short"));
  ASSERT_TRUE(ReadFileBytes(path, got));
  EXPECT_EQ(got, "short");
  EXPECT_EQ(dir.EntryCount(), 1u);
  // The folder "missing" does not exist, and the write is expected to fail rather than create it.
  EXPECT_FALSE(WriteFileBytes(dir.File("missing/sub.txt"), "x"));
}

#ifdef _WIN32
// A reader that holds the file for a moment (without letting it be
// replaced) delays a save; one that never lets go makes it fail, leaving
// the old content and no temporary file.
TEST_F(TextFile, ASaveWaitsForAReaderToLetGo) {
  TempDir dir;
  const std::wstring path = dir.File("MH.txt");
  ASSERT_TRUE(WriteFileBytes(path, "old"));
  auto hold = [&] {
    // FILE_SHARE_DELETE is left out, so Windows refuses to replace the file while this handle is
    // open.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE reader = hold();
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread letGo([&] {
    // Must stay shorter than the time WriteFileBytes keeps trying, or the save below fails.
    Sleep(150);
    CloseHandle(reader);
  });
  EXPECT_TRUE(WriteFileBytes(path, "new"));
  letGo.join();
  std::string got;
  ASSERT_TRUE(ReadFileBytes(path, got));
  EXPECT_EQ(got, "new");

  reader = hold();
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // This handle is closed only after the call has returned, so the save has to give up.
  EXPECT_FALSE(WriteFileBytes(path, "lost"));
  CloseHandle(reader);
  ASSERT_TRUE(ReadFileBytes(path, got));
  EXPECT_EQ(got, "new");
  EXPECT_EQ(dir.EntryCount(), 1u);
}
#endif

TEST_F(TextFile, StringListSavesBackInTheEncodingItRead) {
  TempDir dir;
  const std::wstring path = dir.File("MH.txt");
  // The text column stays empty because the loop does not compare it.
  const Case cases[] = {
      {"utf-16le", std::string("\xFF\xFEx\0\r\0\n\0y\0\r\0\n\0", 14), L"", TextEncoding::Utf16LE},
      {"utf-8 bom", "\xEF\xBB\xBFx\r\ny\r\n", L"", TextEncoding::Utf8Bom},
      {"ansi", "x\r\ny\r\n", L"", TextEncoding::Ansi},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    StringList list;
    ASSERT_TRUE(list.LoadFromFile(path)) << c.name;
    EXPECT_EQ(list.Encoding(), c.enc) << c.name;
    ASSERT_EQ(list.Count(), 2u) << c.name;
    EXPECT_EQ(list[1], L"y");
    ASSERT_TRUE(list.SaveToFile(path));
    std::string back;
    ASSERT_TRUE(ReadFileBytes(path, back));
    EXPECT_EQ(back, c.bytes) << c.name;
  }
  StringList untouched;
  // A failed load must leave the earlier lines in place.
  untouched.Add(L"keep");
  EXPECT_FALSE(untouched.LoadFromFile(dir.File("none.txt")));
  EXPECT_EQ(untouched.Count(), 1u);
}

TEST(StringList, SplitsLinesAndFindsNamesIgnoringCase) {
  StringList l;
  // CR, LF and CRLF each end one line: "\n\r\n" closes the author line and then adds an empty one,
  // and "last" counts without a line end.
  l.SetText(L"SkinTitle=Dark\rSkinAuthor=Me\n\r\nlast");
  ASSERT_EQ(l.Count(), 4u);
  EXPECT_EQ(l[2], L"");
  EXPECT_EQ(l.Value(L"skintitle"), L"Dark");
  EXPECT_EQ(l.IndexOf(L"LAST"), 3);
  EXPECT_EQ(l.IndexOf(L"missing"), -1);
  // Setting an empty value removes the whole line, while an unknown name is appended at the end,
  // as the text below shows.
  l.SetValue(L"SkinAuthor", L"");
  EXPECT_EQ(l.IndexOfName(L"SkinAuthor"), -1);
  l.SetValue(L"SkinVer", L"2");
  EXPECT_EQ(l.Text(), L"SkinTitle=Dark\r\n\r\nlast\r\nSkinVer=2\r\n");
  l.SetCaseSensitive(true);
  EXPECT_EQ(l.IndexOf(L"LAST"), -1);
}

}  // namespace
}  // namespace kq
