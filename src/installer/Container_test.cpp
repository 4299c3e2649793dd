/*
 * Tests the container in memory, the path filter, and packing and unpacking on disk. The container
 * tests share Sample, whose three entries go through WriteContainer and come back through ReadAll
 * or ExtractFiles. The damage cases patch single bytes at fixed header offsets, so they depend on
 * the 622-byte layout and on the order and contents of the samples.
 */
#include "installer/Container.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/SafePath.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq::setup {
namespace {

// A short text, an empty read-only entry and a large one in a subfolder. Other tests rely on these
// positions, for example on entry 1 being empty and read-only.
std::vector<ContainerEntry> Sample() {
  std::vector<ContainerEntry> v(3);
  v[0] = {"install.ini", "\\install.ini", false, "01/02/2026 10:20", std::string("[Information]\r\nAppName=KQ\r\n")};
  v[1] = {"empty.txt", "\\empty.txt", true, "01/02/2026 10:20", ""};
  std::string big;
  // The pattern repeats every 251 bytes, so it compresses well yet contains zero bytes and bytes
  // above 0x7F.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>((i * 7) % 251);
  v[2] = {"logo.png", "\\sub\\logo.png", false, "01/02/2026 10:20", big};
  return v;
}

// Returns the entries handed on before the walk ended, also when `err` reports a failure.
std::vector<ContainerEntry> ReadAll(std::string_view bytes, ContainerError& err) {
  std::vector<ContainerEntry> out;
  err = ReadContainer(bytes, [&](ContainerEntry&& e) {
    out.push_back(std::move(e));
    return true;
  });
  return out;
}

TEST(Container, RoundTripKeepsEveryField) {
  const auto in = Sample();
  const std::string bytes = WriteContainer(in, 9);
  // The count field holds entries minus one; each header is 622 bytes.
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 2);
  // Byte 4 is the first header's name length: 11 for "install.ini".
  EXPECT_EQ(static_cast<uint8_t>(bytes[4]), in[0].name.size());
  ContainerError err;
  const auto out = ReadAll(bytes, err);
  ASSERT_EQ(err, ContainerError::None);
  // Must hold before the loop, which indexes both vectors by the size of `in`.
  ASSERT_EQ(out.size(), in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].name, in[i].name);
    EXPECT_EQ(out[i].path, in[i].path);
    EXPECT_EQ(out[i].readOnly, in[i].readOnly);
    EXPECT_EQ(out[i].packTime, in[i].packTime);
    EXPECT_EQ(out[i].data, in[i].data);
  }
}

TEST(Container, EmptyContainerHoldsNothing) {
  ContainerError err;
  EXPECT_TRUE(ReadAll(WriteContainer({}), err).empty());
  EXPECT_EQ(err, ContainerError::None);
  // With no entries the count field is -1, four FF bytes, and nothing follows it.
  EXPECT_EQ(WriteContainer({}), std::string("\xFF\xFF\xFF\xFF", 4));
}

// Damage of every kind fails with an error and hands on only the entries
// before the damage.
TEST(Container, DamageFailsCleanly) {
  const std::string good = WriteContainer(Sample(), 9);
  // Start of the second header: the count, the first header and the first stream. The stream's
  // length sits at offset 517 of the header; two of its four bytes are enough because the first
  // entry has only 27 bytes of data.
  const size_t second = 4 + kEntryHeaderSize + (static_cast<uint8_t>(good[4 + 517]) |
                                                 static_cast<uint8_t>(good[4 + 518]) << 8);
  struct Case {
    const char* what;
    std::string bytes;
    ContainerError error;
    size_t entriesBefore;
  };
  std::string flipped = good;
  // Falls inside the last stream: deflate shrinks at most about 1032 times, so 300000 bytes need
  // at least some 290 packed ones. The two entries before it stay readable.
  flipped[good.size() - 100] ^= 0x55;
  std::string hugeSize = good;
  // Sets the top byte of the empty entry's size, giving 0x7F000000, far above the 256 MiB limit,
  // so the header is refused before any memory is taken for it.
  hugeSize[second + 513 + 3] = 0x7F;
  std::string negCount = good;
  // Little-endian -2, the first value below the -1 of an empty container.
  negCount[0] = '\xFE', negCount[1] = negCount[2] = negCount[3] = '\xFF';
  std::string moreCount = good;
  // Claims ten entries where three exist: the walk delivers all three, then finds no room for a
  // fourth header.
  moreCount[0] = 9;
  std::string wrongSize = good;
  // States 28 bytes for a stream that ends after 27.
  wrongSize[4 + 513] += 1;
  const Case cases[] = {
      {"cut in a header", good.substr(0, 4 + 300), ContainerError::Truncated, 0},
      {"cut in the last stream", good.substr(0, good.size() - 10), ContainerError::Truncated, 2},
      {"flipped stream byte", flipped, ContainerError::BadStream, 2},
      {"absurd size", hugeSize, ContainerError::BadHeader, 1},
      {"negative count", negCount, ContainerError::BadHeader, 0},
      {"count beyond the data", moreCount, ContainerError::Truncated, 3},
      {"size one larger than the stream", wrongSize, ContainerError::BadStream, 0},
      {"three bytes", good.substr(0, 3), ContainerError::Truncated, 0},
  };
  for (const Case& c : cases) {
    ContainerError err;
    const auto out = ReadAll(c.bytes, err);
    EXPECT_EQ(err, c.error) << c.what;
    EXPECT_EQ(out.size(), c.entriesBefore) << c.what;
  }
}

// One leading separator and "." parts are dropped and doubled inner separators merge. Refused are
// ".." even where it would stay inside, as in "a/..", as well as colons, a double leading
// separator, parts made of dots and spaces, and paths with nothing left.
TEST(SafePath, OnlyPlainRelativePathsPass) {
  struct Case {
    const wchar_t* name;
    const wchar_t* want;  // nullptr: refused
  };
  const Case cases[] = {
      {L"KQ.exe", L"KQ.exe"},
      {L"\\install.ini", L"install.ini"},
      {L"Langs/English.txt", L"Langs|English.txt"},
      {L"Skins\\a\\.\\b.png", L"Skins|a|b.png"},
      {L"a//b", L"a|b"},
      {L"..\\evil.exe", nullptr},
      {L"Langs/../../evil.exe", nullptr},
      {L"a/..", nullptr},
      {L"C:\\Windows\\evil.exe", nullptr},
      {L"C:evil.exe", nullptr},
      {L"\\\\server\\share\\x", nullptr},
      {L"//server/share/x", nullptr},
      {L"file.txt:stream", nullptr},
      {L"a/.../b", nullptr},
      {L"a/. ./b", nullptr},
      {L"", nullptr},
      {L"\\", nullptr},
      {L"./.", nullptr},
  };
  for (const Case& c : cases) {
    // '|' occurs in no input, so the results show that both kinds of slash are replaced by the
    // given delimiter.
    const auto got = SafeRelativePath(c.name, L'|');
    if (!c.want) {
      EXPECT_FALSE(got.has_value()) << Utf16ToUtf8(c.name);
    } else {
      ASSERT_TRUE(got.has_value()) << Utf16ToUtf8(c.name);
      EXPECT_EQ(*got, c.want);
    }
  }
}

// Gives each test its own temporary folder. Extraction goes to "out" one level below root_, so an
// entry that climbs out by one ".." would land in root_, where a test can look for it and TearDown
// removes it.
class ContainerFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::UniqueTempPath("kq_container");
    std::filesystem::create_directories(root_ / "out");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::wstring W(const std::filesystem::path& p) { return p.wstring(); }
  std::filesystem::path root_;
};

TEST_F(ContainerFiles, ExtractWritesEntriesWithFlagsAndEvents) {
  const auto in = Sample();
  ASSERT_TRUE(WriteFileBytes(W(root_ / "c.zqnins"), WriteContainer(in)));
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> progress;
  std::vector<bool> readOnly;
  ExtractEvents ev;
  ev.onFile = [&](const std::string& n) { names.push_back(n); };
  ev.onProgress = [&](int i, int last) { progress.emplace_back(i, last); };
  ev.setReadOnly = [&](const std::wstring&, bool ro) { readOnly.push_back(ro); };
  TZlibMultiple zip;
  zip.events = ev;
  ASSERT_EQ(zip.ExtractFiles(W(root_ / "c.zqnins"), W(root_ / "out"), true), ContainerError::None);
  EXPECT_EQ(names, (std::vector<std::string>{"install.ini", "empty.txt", "logo.png"}));
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
  // One call per entry: "out" starts empty, so the call that clears the attribute of an existing
  // file does not occur.
  EXPECT_EQ(readOnly, (std::vector<bool>{false, true, false}));
  std::string got;
  ASSERT_TRUE(ReadFileBytes(W(root_ / "out" / "sub" / "logo.png"), got));
  EXPECT_EQ(got, in[2].data);
  ASSERT_TRUE(ReadFileBytes(W(root_ / "out" / "install.ini"), got));
  EXPECT_EQ(got, in[0].data);
}

TEST_F(ContainerFiles, EscapingEntryIsRefusedAndNothingLandsOutside) {
  auto in = Sample();
  // Would resolve to root_ / "escaped.txt", just outside "out".
  in[1].path = "\\..\\escaped.txt";
  ASSERT_TRUE(WriteFileBytes(W(root_ / "c.zqnins"), WriteContainer(in)));
  EXPECT_EQ(TZlibMultiple().ExtractFiles(W(root_ / "c.zqnins"), W(root_ / "out"), true), ContainerError::UnsafePath);
  EXPECT_FALSE(std::filesystem::exists(root_ / "escaped.txt"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "out" / "install.ini"));  // the entry before it
  // The refusal stops the walk, so the third entry's folder is not created either.
  EXPECT_FALSE(std::filesystem::exists(root_ / "out" / "sub"));
}

TEST_F(ContainerFiles, MissingOrTruncatedFileFails) {
  EXPECT_NE(TZlibMultiple().ExtractFiles(W(root_ / "none.zqnins"), W(root_ / "out"), true), ContainerError::None);
  const std::string bytes = WriteContainer(Sample());
  // Half the bytes cannot hold the whole last entry; a cut in a header and a cut in a stream both
  // give Truncated.
  ASSERT_TRUE(WriteFileBytes(W(root_ / "c.zqnins"), bytes.substr(0, bytes.size() / 2)));
  EXPECT_EQ(TZlibMultiple().ExtractFiles(W(root_ / "c.zqnins"), W(root_ / "out"), true), ContainerError::Truncated);
  EXPECT_FALSE(std::filesystem::exists(root_ / "out" / "sub" / "logo.png"));
}

// The writer packs files from disk with their relative paths, read-only
// flags and levels, and the reader gives back the same files.
TEST_F(ContainerFiles, CompressFilesPacksWhatExtractFilesGivesBack) {
  const auto in = Sample();
  std::vector<std::filesystem::path> files;
  for (const auto& e : in) {
    // All sources lie flat in root_; the subfolder of logo.png comes only from the `dirs` argument
    // below.
    files.push_back(root_ / e.name);
    ASSERT_TRUE(WriteFileBytes(W(files.back()), e.data));
  }
  // CompressFiles takes the read-only flag from the missing owner-write permission.
  std::filesystem::permissions(files[1], std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  std::vector<std::string> seen;
  TZlibMultiple zip;
  // While packing, onFile receives the source's full path, not the entry name as in extraction, so
  // it is reduced to the file name here.
  zip.events.onFile = [&](const std::string& f) { seen.push_back(std::filesystem::path(f).filename().string()); };
  size_t sizes[2] = {};
  for (const TCompLevel level : {TCompLevel::clNone, TCompLevel::clMax}) {
    ASSERT_TRUE(zip.CompressFiles(files, {"\\install.ini", "\\empty.txt", "\\sub\\logo.png"}, level,
                                  root_ / "c.zqnins"));
    // The comparison serves as index: 0 for clNone, 1 for clMax. Each round replaces the archive,
    // so the one extracted later is the clMax one.
    sizes[level == TCompLevel::clMax] = std::filesystem::file_size(root_ / "c.zqnins");
  }
  EXPECT_LT(sizes[1], sizes[0]);
  // Two rounds of three files; index 2 is the last file of the first round.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[2], "logo.png");
  std::vector<bool> readOnly;
  zip.events.setReadOnly = [&](const std::wstring&, bool ro) { readOnly.push_back(ro); };
  ASSERT_EQ(zip.ExtractFiles(W(root_ / "c.zqnins"), W(root_ / "out"), true), ContainerError::None);
  EXPECT_EQ(readOnly, (std::vector<bool>{false, true, false}));
  std::string got;
  ASSERT_TRUE(ReadFileBytes(W(root_ / "out" / "sub" / "logo.png"), got));
  EXPECT_EQ(got, in[2].data);
  // A source that cannot be read packs nothing.
  EXPECT_FALSE(zip.CompressFiles({root_ / "none"}, {"\\none"}, TCompLevel::clDefault, root_ / "d.zqnins"));
  // The sources are read before the archive is opened, so no empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(root_ / "d.zqnins"));
  // Gives the write permission back before TearDown deletes the folder.
  std::filesystem::permissions(files[1], std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace kq::setup
