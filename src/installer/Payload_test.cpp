/*
 * Runs ExtractArchive on archives built into the test program as resources and checks both the
 * files on disk and the reported result. The good archive is compared with a manifest of names,
 * sizes and checksums, and its progress counts are checked. The other tests cancel the work or
 * pass in bad archives, and expect an empty target folder.
 */
#include "installer/Payload_win.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Resource.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "support/TestFolder.h"

namespace kq::setup {
namespace {

// A missing resource marks the test as failed but does not stop it; the caller then works on an
// empty view.
std::string_view Fixture(const wchar_t* name) {
  std::string_view bytes;
  EXPECT_TRUE(FindRcData(name, bytes)) << Utf16ToUtf8(name);
  return bytes;
}

// A folder that does not exist counts as empty, which the refusal tests need: ExtractArchive makes
// the folder only after everything is decoded.
bool FolderIsEmpty(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..")) empty = false;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return empty;
}

class Payload : public ::testing::Test {
 protected:
  test::TestFolder tmp_;
  // The target lies one level below the temporary folder, so a file that escaped by ".." would
  // still land inside tmp_. The blank in the name tests paths with spaces.
  std::wstring Out() { return tmp_.File(L"install dir"); }
};

TEST_F(Payload, UnpacksEveryFileByteForByteWithByteProgress) {
  const std::string_view archive = Fixture(L"GOOD");
  uint64_t total = 0, last = 0;
  bool monotonic = true;
  int calls = 0;
  PayloadEvents ev;
  ev.onTotal = [&](uint64_t t) { total = t; };
  ev.onProgress = [&](uint64_t done) {
    monotonic = monotonic && done >= last;
    last = done;
    ++calls;
    return true;
  };
  const PayloadResult r = ExtractArchive(archive, Out(), ev);
  ASSERT_EQ(r.error, PayloadError::None) << Utf16ToUtf8(r.message);
  // Each line holds name, size and hexadecimal CRC-32, separated by tabs.
  std::istringstream manifest{std::string(Fixture(L"FILELIST"))};
  std::string line;
  uint64_t unpacked = 0;
  int files = 0;
  while (std::getline(manifest, line)) {
    std::istringstream f(line);
    std::string name, size, crc;
    std::getline(f, name, '\t');
    std::getline(f, size, '\t');
    std::getline(f, crc);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(Out() + L"\\" + Utf8ToUtf16(name), bytes)) << name;
    EXPECT_EQ(bytes.size(), std::stoull(size)) << name;
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())),
              std::stoul(crc, nullptr, 16))
        << name;
    unpacked += bytes.size();
    ++files;
  }
  // Without this count an empty manifest would pass, since the loop would check nothing.
  EXPECT_EQ(files, 4);
  EXPECT_EQ(r.files.size(), 4u);
  EXPECT_EQ(total, archive.size() + unpacked);
  EXPECT_EQ(last, total);
  EXPECT_TRUE(monotonic);
  EXPECT_GT(calls, 4);  // the incompressible file alone takes several reads
}

TEST_F(Payload, CancelStopsAndWritesNothing) {
  int calls = 0;
  PayloadEvents ev;
  // Calls 1 and 2 return true and call 3 returns false. The count of exactly 3 shows that nothing
  // is asked again after the refusal.
  ev.onProgress = [&](uint64_t) { return ++calls < 3; };
  const PayloadResult r = ExtractArchive(Fixture(L"GOOD"), Out(), ev);
  EXPECT_EQ(r.error, PayloadError::Cancelled);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(FolderIsEmpty(Out()));
}

// Damage and hostile names refuse the whole archive before any file is
// written.
TEST_F(Payload, BadArchivesInstallNothing) {
  const std::string good(Fixture(L"GOOD"));
  std::string flipped = good;
  // Flips a single bit in the middle and leaves the length alone, so only the content is wrong.
  flipped[good.size() / 2] ^= 0x40;
  const struct {
    const char* what;
    std::string bytes;
    PayloadError error;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), PayloadError::Damaged},
      {"flipped byte", flipped, PayloadError::Damaged},
      {"not an archive", std::string(1000, 'x'), PayloadError::NotArchive},
      {"empty", std::string(), PayloadError::NotArchive},
      {"name with ..", std::string(Fixture(L"EVIL")), PayloadError::UnsafePath},
  };
  // The cases share one target folder, so a file left by one would also fail those after it.
  for (const auto& c : cases) {
    const PayloadResult r = ExtractArchive(c.bytes, Out());
    EXPECT_EQ(r.error, c.error) << c.what;
    EXPECT_FALSE(r.message.empty()) << c.what;
    EXPECT_TRUE(FolderIsEmpty(Out())) << c.what;
    EXPECT_FALSE(tmp_.Exists(L"evil.txt")) << c.what;
  }
}

}  // namespace
}  // namespace kq::setup
