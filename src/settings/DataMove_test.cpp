/*
 * Runs MoveDataFiles against files held in a map, where a test can make chosen copies fail, come
 * out short or refuse deletion, and once against real folders on the disk. A test fills the source
 * folder, describes the move in a TDataMove, then checks the result and what is left in the
 * folders. The order of the expected Moved and Failed lists matters, since names are added as the
 * files are handled.
 */
#include "settings/DataMove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "support/TempName.h"

namespace kq {
namespace {

// Files in memory; chosen copies fail or come out damaged.
class MemFiles : public IDataFiles {
 public:
  std::map<std::wstring, std::string> files;
  // Entries are full source paths, folder included. A locked path refuses Delete alone; it can
  // still be read, copied and overwritten.
  std::set<std::wstring> failCopy, damageCopy, locked;
  bool Exists(const std::wstring& p) override { return files.count(p) != 0; }
  bool Copy(const std::wstring& from, const std::wstring& to) override {
    if (failCopy.count(from)) return false;
    // A damaged copy keeps the first half: "settings" becomes "sett" and the one-character "d"
    // becomes empty, so both differ from their source. The source has to exist, because
    // files[from] would otherwise add an empty entry; MoveDataFiles asks Exists first.
    files[to] = damageCopy.count(from) ? files[from].substr(0, files[from].size() / 2) : files[from];
    return true;
  }
  bool SameContent(const std::wstring& a, const std::wstring& b) override {
    // Exists comes first because operator[] would create a missing file.
    return Exists(a) && Exists(b) && files[a] == files[b];
  }
  bool Delete(const std::wstring& p) override { return !locked.count(p) && files.erase(p) != 0; }
  bool CreateEmpty(const std::wstring& p) override {
    files[p] = "";
    return true;
  }
};

// The trailing slash is needed: MoveDataFiles joins folder and name by plain appending.
const std::wstring kUser = L"U/", kProg = L"P/";

// SavePrefs keeps a reference to the caller's counter, which therefore has to outlive the move.
TDataMove ToPortable(int& saves) {
  TDataMove m;
  m.From = kUser;
  m.To = kProg;
  m.ProgramFolder = kProg;
  m.SavePrefs = [&saves] {
    ++saves;
    return true;
  };
  return m;
}

TEST(DataMove, MovesVerifiedCopiesAndMarksTheOldSettings) {
  MemFiles fs;
  for (const wchar_t* n : {L"KQ.xml", L"KQ.kqp", L"LP.txt", L"KQ.log"}) fs.files[kUser + n] = "data of " + std::to_string(wcslen(n));
  // MoveOne ignores whether the original could be deleted, so the locked log still counts as
  // moved. As it is then still found in the old folder, its copy is replaced by an empty file and
  // KQ_log_del.txt is written.
  fs.locked.insert(kUser + L"KQ.log");  // the open log
  int saves = 0;
  const TDataMoveResult r = MoveDataFiles(fs, ToPortable(saves));
  EXPECT_TRUE(r.Switched);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(r.Moved, (std::vector<std::wstring>{L"KQ.xml", L"KQ.kqp", L"KQ.log", L"LP.txt"}));
  EXPECT_EQ(fs.files[kProg + L"KQ.xml"], "data of 6");
  EXPECT_FALSE(fs.Exists(kUser + L"KQ.xml"));
  EXPECT_TRUE(fs.Exists(kUser + L"KQ_xml_to_del.txt"));
  EXPECT_TRUE(fs.Exists(kUser + L"KQ_log_del.txt"));
  EXPECT_EQ(fs.files[kProg + L"KQ.log"], "");
  EXPECT_TRUE(fs.Exists(kProg + L"KQ.portable"));
}

TEST(DataMove, AFailedSettingsMoveKeepsTheOriginalsAndTheMode) {
  for (bool damaged : {false, true}) {
    MemFiles fs;
    for (const wchar_t* n : {L"KQ.kqp", L"KQ.xml", L"KQ.log"}) fs.files[kUser + n] = "x";
    // One round makes Copy itself fail, the other lets it succeed with half the content, so that
    // SameContent has to notice.
    fs.files[kUser + L"KQ.xml"] = "settings";
    (damaged ? fs.damageCopy : fs.failCopy).insert(kUser + L"KQ.xml");
    int saves = 0;
    const TDataMoveResult r = MoveDataFiles(fs, ToPortable(saves));
    EXPECT_FALSE(r.Switched);
    EXPECT_EQ(r.Failed, std::vector<std::wstring>{L"KQ.xml"});
    EXPECT_EQ(fs.files[kUser + L"KQ.xml"], "settings") << "never deleted without a verified copy";
    EXPECT_FALSE(fs.Exists(kProg + L"KQ.xml")) << "a half copy is removed";
    EXPECT_FALSE(fs.Exists(kUser + L"KQ_xml_to_del.txt")) << "no delete marker after a failed move";
    EXPECT_FALSE(fs.Exists(kProg + L"KQ.portable"));
    // The three are the originals; the Exists checks above add no entries to the map.
    EXPECT_EQ(fs.files.size(), 3u) << "no other file moved, no marker written";
  }
}

// A data file that fails after the settings moved stays where it was; the
// files after it still move and the mode switches.
TEST(DataMove, AFailedMoveInTheMiddleKeepsThatFileAndGoesOn) {
  MemFiles fs;
  for (const wchar_t* n : {L"KQ.xml", L"KQ.favorites", L"KQ.kqp", L"LP.txt", L"ms.xml"}) fs.files[kUser + n] = "d";
  fs.failCopy.insert(kUser + L"KQ.kqp");
  fs.damageCopy.insert(kUser + L"LP.txt");
  int saves = 0;
  const TDataMoveResult r = MoveDataFiles(fs, ToPortable(saves));
  EXPECT_TRUE(r.Switched);
  EXPECT_EQ(r.Moved, (std::vector<std::wstring>{L"KQ.xml", L"KQ.favorites", L"ms.xml"}));
  EXPECT_EQ(r.Failed, (std::vector<std::wstring>{L"KQ.kqp", L"LP.txt"}));
  for (const wchar_t* n : {L"KQ.kqp", L"LP.txt"}) {
    EXPECT_EQ(fs.files[kUser + n], "d") << "kept: " << n;
    EXPECT_FALSE(fs.Exists(kProg + n)) << "no half copy: " << n;
  }
  EXPECT_TRUE(fs.Exists(kProg + L"ms.xml"));
  EXPECT_TRUE(fs.Exists(kProg + L"KQ.portable"));
}

TEST(DataMove, BackToTheUserFolderRemovesThePortableMarker) {
  MemFiles fs;
  fs.files[kProg + L"KQ.xml"] = "s";
  fs.files[kProg + L"KQ.portable"] = "";
  // SavePrefs stays empty: MoveDataFiles tests it before calling and moves KQ.xml as it stands.
  TDataMove m;
  m.From = kProg;
  m.To = kUser;
  m.ProgramFolder = kProg;
  m.ToPortable = false;
  EXPECT_TRUE(MoveDataFiles(fs, m).Switched);
  EXPECT_FALSE(fs.Exists(kProg + L"KQ.portable"));
  EXPECT_TRUE(fs.Exists(kProg + L"KQ_xml_to_del.txt"));
  EXPECT_EQ(fs.files[kUser + L"KQ.xml"], "s");
}

TEST(DataMove, TheDiskFilesCopyVerifyAndDelete) {
  namespace fs = std::filesystem;
  const fs::path root = test::UniqueTempPath("kq-datamove");
  fs::create_directories(root / "u");
  fs::create_directories(root / "p");
  { std::ofstream(root / "u" / "KQ.xml", std::ios::binary) << "<APP/>"; }
  TDiskDataFiles disk;
  TDataMove m;
  m.From = (root / "u").wstring() + wchar_t(fs::path::preferred_separator);
  m.To = (root / "p").wstring() + wchar_t(fs::path::preferred_separator);
  m.ProgramFolder = m.To;
  EXPECT_TRUE(MoveDataFiles(disk, m).Switched);
  EXPECT_FALSE(fs::exists(root / "u" / "KQ.xml"));
  {
    // The block closes the stream before remove_all, since Windows normally refuses to delete an
    // open file.
    std::ifstream in(root / "p" / "KQ.xml", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<APP/>");
  }
  EXPECT_TRUE(fs::exists(root / "p" / "KQ.portable"));
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace kq
