/*
 * Checks ZipReader against archives built in memory, so that each header field can be right or
 * wrong on purpose. ZipBuilder.Add grows two buffers side by side, the members themselves and
 * their directory records, and Bytes joins them with an end record into a complete archive. The
 * tests pass that string to Open and then look at what extraction returns, which error is left
 * behind and, for ExtractAll, which files are on disk. Error checks follow directly on the failing
 * call.
 */
#include "platform/ZipReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq {
namespace {

// Builds zip archives for the tests with zlib's raw deflate.
class ZipBuilder {
 public:
  // The defaults give an honest, deflated member; a test names just the field it wants to differ.
  struct Options {
    bool deflate = true;
    bool utf8Name = true;
    int64_t statedSizeDelta = 0;  // lie about the unpacked size
  };
  // Packs `data`, then writes its sizes, checksum and name twice: in a 30-byte local header before
  // the packed bytes and in a 46-byte directory record. Both copies carry the same stated size, so
  // a false one shows up against the data and not as a mismatch between headers.
  void Add(const std::string& name, const std::string& data, Options o) {
    std::string packed = data;
    if (o.deflate) {
      z_stream z{};
      // Negative window bits make zlib write raw deflate without its own header and trailer, which
      // is the form zip method 8 holds.
      deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
      // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can
      // complete; the string is cut to the real length afterwards.
      packed.resize(deflateBound(&z, static_cast<uLong>(data.size())));
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      z.avail_in = static_cast<uInt>(data.size());
      z.next_out = reinterpret_cast<Bytef*>(packed.data());
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, Z_FINISH);
      packed.resize(z.total_out);
      deflateEnd(&z);
    }
    // Taken over the unpacked data and left true even when the stated size is not, so the size
    // cases don't hinge on a wrong checksum.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const uint32_t size = static_cast<uint32_t>(static_cast<int64_t>(data.size()) + o.statedSizeDelta);
    const uint16_t flags = o.utf8Name ? 0x800 : 0;
    const uint16_t method = o.deflate ? 8 : 0;
    // Must be read before body_ grows: it is where this member's local header will start.
    const uint32_t offset = static_cast<uint32_t>(body_.size());
    std::string local;
    Put32(local, 0x04034b50); Put16(local, 20); Put16(local, flags); Put16(local, method);
    Put32(local, 0); Put32(local, crc); Put32(local, static_cast<uint32_t>(packed.size())); Put32(local, size);
    Put16(local, static_cast<uint16_t>(name.size())); Put16(local, 0);
    body_ += local + name + packed;
    std::string& c = central_;
    Put32(c, 0x02014b50); Put16(c, 20); Put16(c, 20); Put16(c, flags); Put16(c, method);
    Put32(c, 0); Put32(c, crc); Put32(c, static_cast<uint32_t>(packed.size())); Put32(c, size);
    Put16(c, static_cast<uint16_t>(name.size())); Put16(c, 0); Put16(c, 0); Put16(c, 0); Put16(c, 0);
    Put32(c, 0); Put32(c, offset);
    c += name;
    ++count_;
  }
  void Add(const std::string& name, const std::string& data) { Add(name, data, Options{}); }
  // Changes nothing in the builder, so it can be called again. The directory starts right after
  // the members, which is why body_.size() serves as its offset.
  std::string Bytes() const {
    std::string end;
    Put32(end, 0x06054b50); Put16(end, 0); Put16(end, 0); Put16(end, count_); Put16(end, count_);
    Put32(end, static_cast<uint32_t>(central_.size())); Put32(end, static_cast<uint32_t>(body_.size())); Put16(end, 0);
    return body_ + central_ + end;
  }

 private:
  // Zip fields are little-endian: 0x0800 is written as 00 08.
  static void Put16(std::string& s, uint16_t v) { s.push_back(static_cast<char>(v & 0xFF)); s.push_back(static_cast<char>(v >> 8)); }
  static void Put32(std::string& s, uint32_t v) { Put16(s, static_cast<uint16_t>(v & 0xFFFF)); Put16(s, static_cast<uint16_t>(v >> 16)); }
  std::string body_, central_;
  uint16_t count_ = 0;
};

TEST(ZipReader, ReadsStoredAndDeflatedMembersByNameIgnoringCase) {
  ZipBuilder b;
  const std::string xml(5000, 'x');
  b.Add("Interface.xml", xml);
  b.Add("img/Play.png", "PNGDATA", {.deflate = false});
  b.Add("caf\x82.txt", "dos name", {.utf8Name = false});  // 0x82 is e-acute in code page 437
  ZipReader z;
  ASSERT_TRUE(z.Open(b.Bytes()));
  ASSERT_EQ(z.Members().size(), 3u);
  // Shared by the extractions below, so each one must replace the earlier content and not append
  // to it.
  std::string out;
  ASSERT_TRUE(z.Extract(L"interface.XML", out));
  EXPECT_EQ(out, xml);
  ASSERT_TRUE(z.Extract(L"IMG\\play.png", out));
  EXPECT_EQ(out, "PNGDATA");
  // Members keep the order in which they were added, so the third one has index 2.
  EXPECT_EQ(z.Find(L"caf\u00E9.txt"), 2);
  EXPECT_FALSE(z.Extract(L"missing", out));
  EXPECT_EQ(z.LastError(), ZipError::NotFound);
}

// Damaged archives give an error, never a crash or more bytes than stated.
TEST(ZipReader, RefusesDamagedAndOversizedMembers) {
  const std::string big(10000, 'a');
  struct Case {
    const char* name;
    ZipBuilder::Options options;
    ZipError error;
  };
  // The member really has 10000 bytes; the stated sizes are 9900, 9999 and 10005. Data running
  // past the stated size is TooLarge, data ending short of it is Damaged.
  const Case cases[] = {
      {"deflated, bigger than stated", {.statedSizeDelta = -100}, ZipError::TooLarge},
      {"stored, bigger than stated", {.deflate = false, .statedSizeDelta = -1}, ZipError::TooLarge},
      {"smaller than stated", {.statedSizeDelta = 5}, ZipError::Damaged},
  };
  for (const auto& c : cases) {
    ZipBuilder b;
    b.Add("m.bin", big, c.options);
    ZipReader z;
    // Opening succeeds because the directory is well formed; the false size comes to light when
    // the member is unpacked.
    ASSERT_TRUE(z.Open(b.Bytes())) << c.name;
    std::string out;
    EXPECT_FALSE(z.Extract(size_t{0}, out)) << c.name;
    EXPECT_EQ(z.LastError(), c.error) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }
  ZipBuilder ok;
  ok.Add("m.bin", big);
  ZipReader limited;
  // This member states its size truthfully, so the refusal comes from the reader's own limit:
  // 10000 is over 1000.
  limited.SetMaxMemberSize(1000);
  ASSERT_TRUE(limited.Open(ok.Bytes()));
  std::string out;
  EXPECT_FALSE(limited.Extract(size_t{0}, out));
  EXPECT_EQ(limited.LastError(), ZipError::TooLarge);

  std::string corrupt = ok.Bytes();
  // The local header takes 30 bytes and "m.bin" 5, so packed data starts at 35. The directory is
  // untouched and Open still works.
  corrupt[40] = static_cast<char>(corrupt[40] ^ 0x55);  // inside the packed data
  ZipReader z;
  ASSERT_TRUE(z.Open(corrupt));
  EXPECT_FALSE(z.Extract(size_t{0}, out));
  EXPECT_EQ(z.LastError(), ZipError::Damaged);

  // Empty, too short, long enough but without any signature, and an archive cut off before its
  // directory and end record.
  for (const std::string& junk : {std::string(), std::string("PK"), std::string(100, '\0'), ok.Bytes().substr(0, 60)}) {
    ZipReader j;
    EXPECT_FALSE(j.Open(junk));
    EXPECT_TRUE(j.Members().empty());
  }
}

// Empty and "." parts are dropped from a good name, while a bad name gives an empty result and not
// a repaired path.
TEST(ZipReader, SafeTargetPathsStayInsideTheFolder) {
  const std::wstring base = L"base";
  const std::wstring sep(1, kPathDelim);
  EXPECT_EQ(ZipReader::SafeTargetPath(base, L"a/b.txt"), base + sep + L"a" + sep + L"b.txt");
  EXPECT_EQ(ZipReader::SafeTargetPath(base, L"./a//b"), base + sep + L"a" + sep + L"b");
  // Besides plain climbing and absolute names, this covers parts made of dots and spaces, which
  // Windows trims from the end of a name, a colon that would address a drive or a file stream, and
  // names with nothing left to write.
  for (const wchar_t* bad : {L"../x", L"a/../../x", L"/etc/passwd", L"\\x", L"C:\\x", L"C:x", L"a/. ./x",
                             L"...", L"a\\..\\..\\x", L"file.txt:stream", L"", L"./"})
    EXPECT_EQ(ZipReader::SafeTargetPath(base, bad), L"") << bad;
}

TEST(ZipReader, ExtractsAllOrNothing) {
  // Inside a parent of its own: an escaping entry would land there.
  const auto parent = test::UniqueTempPath("kq_zip");
  // Nothing here creates this folder, so ExtractAll has to.
  const auto dir = parent / "out";
  const std::wstring folder = Utf8ToUtf16(dir.string());
  ZipBuilder good;
  good.Add("KQ_upd.exe", "MZ...");
  good.Add("sub/", "", {.deflate = false});
  good.Add("sub/readme.txt", "hi");
  ZipReader z;
  ASSERT_TRUE(z.Open(good.Bytes()));
  ASSERT_TRUE(z.ExtractAll(folder));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(JoinPath(folder, L"KQ_upd.exe"), bytes));
  EXPECT_EQ(bytes, "MZ...");
  EXPECT_TRUE(FileExists(JoinPath(JoinPath(folder, L"sub"), L"readme.txt")));

  ZipBuilder evil;
  // The harmless member comes first on purpose: if names were checked while writing, first.txt
  // would already be on disk when the second one is refused.
  evil.Add("first.txt", "x");
  evil.Add("../escaped.txt", "x");
  ASSERT_TRUE(z.Open(evil.Bytes()));
  EXPECT_FALSE(z.ExtractAll(folder));
  EXPECT_EQ(z.LastError(), ZipError::BadName);
  EXPECT_FALSE(FileExists(JoinPath(folder, L"first.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escaped.txt"));

  ZipBuilder big;
  big.Add("small.txt", "x");
  big.Add("huge.bin", std::string(4096, 'h'));
  ASSERT_TRUE(z.Open(big.Bytes()));
  // Set after Open, so the limit has to be applied at extraction. small.txt fits in 1024 bytes,
  // and its absence shows that sizes too are checked before the first write.
  z.SetMaxMemberSize(1024);
  EXPECT_FALSE(z.ExtractAll(folder));
  EXPECT_EQ(z.LastError(), ZipError::TooLarge);
  EXPECT_FALSE(FileExists(JoinPath(folder, L"small.txt")));
  std::filesystem::remove_all(parent);
}

}  // namespace
}  // namespace kq
