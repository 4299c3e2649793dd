/*
 * Checks the string helpers with plain calls and small tables of input and expected output, so a
 * new case is usually one more row. It also covers the integer parsers that the header brings in
 * from the platform layer. Only the folder deletion touches the disk, inside a scratch folder.
 */
#include "core/StringHelpers.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

// Starts from an empty list on each call, since SplitQuoted appends.
TStringList Split(std::wstring_view text, std::wstring_view seps) {
  TStringList l;
  SplitQuoted(text, l, seps);
  return l;
}

TStringList SplitChar(std::wstring_view text, wchar_t sep) {
  TStringList l;
  SplitAtChar(text, l, sep);
  return l;
}

TEST(StringHelpers, Splitting) {
  EXPECT_EQ(Split(L";a;\"b;c\";;d;", L";"), (TStringList{L"a", L"\"b;c\"", L"", L"d"}));
  EXPECT_EQ(Split(L",,", L","), TStringList{});
  // Each character of the set separates by itself; the set is not one long separator.
  EXPECT_EQ(Split(L"a\tb|c", L"\t|"), (TStringList{L"a", L"b", L"c"}));
  EXPECT_EQ(SplitChar(L"a|b|c", L'|'), (TStringList{L"a", L"b", L"c"}));
  EXPECT_EQ(SplitChar(L"a|b|", L'|'), (TStringList{L"a", L"b"}));
  EXPECT_EQ(SplitChar(L"|a||b", L'|'), (TStringList{L"", L"a", L"", L"b"}));
  EXPECT_EQ(SplitFirst(L"key|value|more", L"|"), std::make_pair(std::wstring(L"key"), std::wstring(L"value|more")));
  EXPECT_EQ(SplitFirst(L"plain", L"|"), std::make_pair(std::wstring(L"plain"), std::wstring()));

  const struct {
    const wchar_t* text;
    int n;
    const wchar_t* sep;
    const wchar_t* out;
  } fields[] = {
      {L"a|b", 2, L"|", L"b"}, {L"a|b", 3, L"|", L""}, {L"a|b", 1, L"|", L"a"}, {L"", 1, L"|", L""},
      {L"x::y::z", 3, L"::", L"z"}, {L"a||c", 2, L"|", L""}, {L"a|b", 0, L"|", L""},
  };
  // Field 2 of a||c and field 3 of a|b both give empty text: an empty field and a missing one look
  // the same to the caller.
  for (const auto& f : fields) EXPECT_EQ(GetDelimitedField(f.text, f.n, f.sep), f.out) << f.text << " " << f.n;
}

TEST(StringHelpers, Paths) {
  EXPECT_EQ(GetPathPartFromEnd(L"C:\\Films\\Show\\a.mkv", 0, L"-"), L"a.mkv");
  EXPECT_EQ(GetPathPartFromEnd(L"C:\\Films\\Show\\a.mkv", 1, L"-"), L"Show");
  EXPECT_EQ(GetPathPartFromEnd(L"C:\\Films\\", 2, L"-"), L"-");
  EXPECT_EQ(ExtractFileNameNoExt(L"C:\\x\\movie.part1.mkv"), L"movie.part1");
  // The only dot sits in the folder name, so nothing may be cut.
  EXPECT_EQ(ExtractFileNameNoExt(L"C:\\x.d\\noext"), L"noext");
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cuts[] = {{L"C:\\Films\\a.mkv", L"C:\\Films\\"}, {L"C:", L"C:"}, {L"abc", L"ab"}, {L"C:\\", L"C:\\"}};
  for (const auto& c : cuts) {
    // A copy is needed because the function shortens its argument in place.
    std::wstring p = c.in;
    CutToLastBackslash(p);
    EXPECT_EQ(p, c.out) << c.in;
  }
}

TEST(StringHelpers, ContainsAllWords) {
  EXPECT_TRUE(ContainsAllWords(L"red car", L"a car that is red"));
  EXPECT_FALSE(ContainsAllWords(L"red", L"red"));
  EXPECT_FALSE(ContainsAllWords(L"red  car", L"red car"));  // empty word
  EXPECT_FALSE(ContainsAllWords(L"Red car", L"red car"));
  // The nine letters are all found inside the one word of the text. The tenth word, zzz, is not in
  // it, yet the result is true.
  EXPECT_TRUE(ContainsAllWords(L"a b c d e f g h i zzz", L"abcdefghi"));  // tenth word ignored
}

TEST(StringHelpers, SmallConversions) {
  EXPECT_EQ(PadTimeText(L"5"), L"05");
  EXPECT_EQ(PadTimeText(L"1:02:03"), L"01:02:03");
  EXPECT_EQ(PadTimeText(L"12:03"), L"12:03");
  EXPECT_EQ(RemoveDigits(L"a1b22c"), L"abc");
  EXPECT_EQ(IfThenInt(true, 1, 2), 1);
  EXPECT_EQ(IfThenStr(false, L"a", L"b"), L"b");
  // Only the first character counts, so 0x is false and a blank before the zero makes the text
  // true.
  for (const wchar_t* t : {L"", L"0", L"00", L"0x"}) EXPECT_FALSE(TextToBool(t)) << t;
  for (const wchar_t* t : {L"1", L"yes", L" 0", L"-1"}) EXPECT_TRUE(TextToBool(t)) << t;
}

TEST(StringHelpers, FormatByteSize) {
  const struct {
    int64_t size;
    const wchar_t* out;
  } cases[] = {
      {0, L"0 bytes"},          {1023, L"1023 bytes"},   {-5, L"-5 bytes"},
      {1024, L"1,00 kB"},       {1536, L"1,50 kB"},      {1048576, L"1,00 MB"},
      {5LL << 30, L"5,00 GB"},  {3LL << 40, L"3,00 TB"}, {1LL << 50, L"1,00 PB"},
      {2048LL << 50, L"2048,00 PB"},
  };
  // The comma is passed in, which keeps the results independent of the user's locale. The last
  // row, 2048 PB, is 2 to the power of 61 and still fits into int64_t.
  for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.size, L','), c.out) << c.size;
}

TEST(StringHelpers, SafeNumberText) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"", L"0"},     {L"12", L"12"},   {L"\x0661", L"\x0661"}, {L" ", L"0"},    {L"(", L"0"},
      {L"-1.5", L"0"}, {L"-", L"-"},     {L"-5", L"-5"},         {L"a5", L"0"},   {L"-a", L"-a"},
      {L"Ab", L"Ab"},  {L"\x00B2", L"\x00B2"},
  };
  // The non-ASCII digits come back unchanged, not converted to 0 to 9. Ab passes because the
  // upper-case A is not in a to z and the last letter is not looked at.
  for (const auto& c : cases) EXPECT_EQ(SafeNumberText(c.in), c.out) << c.in;
}

TEST(StringHelpers, IntegerText) {
  const struct {
    const wchar_t* in;
    int32_t out;
  } cases[] = {
      {L"12abc", 0}, {L"$1F", 31}, {L"-5", -5}, {L"  7", 7}, {L"0x10", 16}, {L"", 0},
      {L"2147483647", 2147483647}, {L"2147483648", 0}, {L"-2147483648", INT32_MIN}, {L"-", 0}, {L"7 ", 0},
  };
  // The default is 0, so a row expecting 0 means the text was rejected. $1F is 1 * 16 + 15 = 31;
  // leading blanks are accepted, a trailing one is not, and 2147483648 is one above the 32-bit
  // maximum.
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.in, 0), c.out) << c.in;
  EXPECT_EQ(StrToInt64Def(L"9000000000", 0), 9000000000LL);
  // Twenty nines exceed the 64-bit range, so the -1 is the default coming back.
  EXPECT_EQ(StrToInt64Def(L"99999999999999999999", -1), -1);
}

TEST(StringHelpers, CaseInsensitiveReplace) {
  EXPECT_EQ(ReplaceAllNoCaseAscii(L"{B} and {b}", L"{b}", L"3320"), L"3320 and 3320");
  // The match starts at the lower-case c, index 2, and runs into the upper-case A.
  EXPECT_EQ(FindNoCaseAscii(L"abcABC", L"CA"), 2u);
  EXPECT_EQ(ReplaceAll(L"aXa", L"a", L"bb"), L"bbXbb");
  // Into a buffer used again: only the latest text is in it.
  std::wstring out = L"old text";
  // The second name is shorter, so anything left over from the first would show at the end.
  for (const wchar_t* name : {L"long file name.mp3", L"b.mp3"}) {
    ReplaceAllInto(L"Adding %s (%s)", L"%s", name, out);
    EXPECT_EQ(out, ReplaceAll(L"Adding %s (%s)", L"%s", name));
  }
  // With nothing to search for, the text is copied as it is and x is not used.
  ReplaceAllInto(L"no mark", L"", L"x", out);
  EXPECT_EQ(out, L"no mark");
}

TEST(StringHelpers, DeleteDirectoryTree) {
  test::ScratchFolder dir;
  const std::wstring tree = dir / L"tree";
  std::filesystem::create_directories(FsPath(tree + L"\\a\\b"));
  // Puts a file at the bottom, so the deletion has to handle nested folders that are not empty.
  ASSERT_TRUE(WriteFileBytes(HostPath(tree + L"\\a\\b\\f.txt"), "x"));
  EXPECT_TRUE(DeleteDirectoryTree(tree));
  EXPECT_FALSE(std::filesystem::exists(FsPath(tree)));
  // A folder that does not exist counts as a failure, not as already deleted.
  EXPECT_FALSE(DeleteDirectoryTree(dir / L"missing"));
}

}  // namespace
}  // namespace kq
