/*
 * Runs the unpacking on zip files in a temporary folder and checks the returned error together
 * with what reached the disk. The fixture makes a parent with a download folder inside; each case
 * writes its archive there, takes the hash of the written bytes and calls VerifyAndExtractUpdater.
 * Two plain tables pin the updater's command line and the shell result texts.
 */
#include "core/UpdaterArchive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/ZipBuilder_test.h"
#include "platform/Crypto.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq {
namespace {

// A download folder inside a scratch parent, in the platform's own path form,
// so that an escaping entry would land in the parent where the test looks.
class UpdaterArchiveTest : public ::testing::Test {
 protected:
  UpdaterArchiveTest() {
    std::random_device rd;
    parent_ = std::filesystem::temp_directory_path() / ("kq-upd-" + std::to_string(rd()));
    std::filesystem::create_directories(parent_ / "DIduduvuz");
    folder = Utf8ToUtf16((parent_ / "DIduduvuz").string());
    zipFile = JoinPath(folder, L"DIduduvuz.zip");
  }
  ~UpdaterArchiveTest() override {
    // With ec a failed removal is reported there instead of being thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(parent_, ec);
  }
  // Overwrites the one archive path and returns the hash that a matching answer would carry.
  std::wstring Write(const std::string& bytes) {
    EXPECT_TRUE(WriteFileBytes(zipFile, bytes));
    return Sha256Hex(bytes);
  }
  bool InParent(const char* name) const { return std::filesystem::exists(parent_ / name); }

  std::filesystem::path parent_;
  std::wstring folder, zipFile;
};

TEST_F(UpdaterArchiveTest, UnpacksOnlyAMatchingArchive) {
  const std::string good = test::StoredZip().Add("KQ_upd.exe", "MZ-updater").Add("data/notes.txt", "n").Bytes();
  std::wstring hash = Write(good);
  ASSERT_EQ(hash.size(), 64u);
  for (auto& c : hash) c = static_cast<wchar_t>(towupper(c));  // any case
  ASSERT_EQ(VerifyAndExtractUpdater(zipFile, hash, folder, L"KQ_upd.exe"), UpdaterArchiveError::None);
  std::string exe;
  ASSERT_TRUE(ReadFileBytes(JoinPath(folder, L"KQ_upd.exe"), exe));
  EXPECT_EQ(exe, "MZ-updater");
  // The entry's own subfolder has to be created on the way.
  EXPECT_TRUE(FileExists(JoinPath(JoinPath(folder, L"data"), L"notes.txt")));
}

TEST_F(UpdaterArchiveTest, RefusesWithoutWritingAnything) {
  const std::string good = test::StoredZip().Add("KQ_upd.exe", "MZ-updater").Bytes();
  const std::string goodHash = Utf16ToUtf8(Sha256Hex(good));
  std::string tampered = good;
  // Index 3 of the text is the "u"; flipping its lowest bit makes it "t", so the length and layout
  // stay the same and only the content differs.
  tampered[tampered.find("MZ-updater") + 3] ^= 1;
  // In the two escaping cases the updater comes first, so a check made entry by entry during
  // unpacking would leave it on the disk and fail the test below.
  const struct {
    const char* what;
    std::string bytes;
    std::string hash;  // empty: the bytes' own hash
    UpdaterArchiveError error;
  } cases[] = {
      {"tampered", tampered, goodHash, UpdaterArchiveError::HashMismatch},
      {"no hash", good, "-", UpdaterArchiveError::NoHash},
      {"escaping", test::StoredZip().Add("KQ_upd.exe", "MZ").Add("../evil.exe", "MZ").Bytes(), "",
       UpdaterArchiveError::EscapingEntry},
      {"absolute", test::StoredZip().Add("KQ_upd.exe", "MZ").Add("/evil.exe", "MZ").Bytes(), "",
       UpdaterArchiveError::EscapingEntry},
      {"no updater", test::StoredZip().Add("readme.txt", "r").Bytes(), "", UpdaterArchiveError::NoUpdater},
      {"not a zip", "PK junk", "", UpdaterArchiveError::Damaged},
  };
  for (const auto& c : cases) {
    const std::wstring own = Write(c.bytes);
    // An empty hash in the table stands for the right one, so that those archives get past the
    // hash check; "-" passes an empty hash.
    const std::wstring hash = c.hash.empty() ? own : c.hash == "-" ? L"" : Utf8ToUtf16(c.hash);
    EXPECT_EQ(VerifyAndExtractUpdater(zipFile, hash, folder, L"KQ_upd.exe"), c.error) << c.what;
    EXPECT_FALSE(FileExists(JoinPath(folder, L"KQ_upd.exe"))) << c.what;
    EXPECT_FALSE(InParent("evil.exe")) << c.what;
  }
  // A well-formed hash is needed to get past the length check and reach the read.
  EXPECT_EQ(VerifyAndExtractUpdater(JoinPath(folder, L"absent.zip"), Sha256Hex(""), folder, L"KQ_upd.exe"),
            UpdaterArchiveError::Unreadable);
}

TEST(UpdaterParams, Table) {
  EXPECT_EQ(UpdaterParams(L"C:\\Program Files\\KQ\\", L"4.10.3", L"(build 3320)", false),
            L"--appPath \"C:\\Program Files\\KQ\" --appVersion \"4.10.3 (build 3320)\" ");
  // The two spaces before --extension are expected: the base text already ends in one.
  EXPECT_EQ(UpdaterParams(L"C:\\KQ", L"4.10.3", L"(build 3320)", true),
            L"--appPath \"C:\\KQ\" --appVersion \"4.10.3 (build 3320)\"  --extension");
}

TEST(ShellResultLine, Table) {
  EXPECT_EQ(ShellResultLine(42), L"Core.RunUpdater:ShellExecute Result=(42)OK");
  EXPECT_EQ(ShellResultLine(2), L"Core.RunUpdater:ShellExecute Result=(2)Файл не найден");
  EXPECT_EQ(ShellResultLine(8), L"Core.RunUpdater:ShellExecute Result=(8)He хватает памяти");
  EXPECT_EQ(ShellResultLine(32), L"Core.RunUpdater:ShellExecute Result=(32)Не найдена необходимая DLL");
}

}  // namespace
}  // namespace kq
