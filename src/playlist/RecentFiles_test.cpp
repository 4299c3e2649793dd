/*
 * Runs the recent-files list against real files in a scratch folder, with settings loaded from a
 * small XML text. The tests add paths, inspect the list in memory, and for the encoding cases save
 * it and read the bytes back. A path has to exist on disk before it can be added, so most tests
 * create their media first.
 */
#include "playlist/RecentFiles.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "core/XMLPrefs.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

using test::ScratchFolder;

class RecentFilesTest : public ::testing::Test {
 protected:
  void Prefs(bool enabled, int max) {
    prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n  <MediaHistory Enabled=\"" +
                                  std::string(enabled ? "1" : "0") + "\" Max=\"" + std::to_string(max) +
                                  "\"/>\r\n</APP>\r\n",
                              L"APP");
  }
  // Creates a one-byte file, since AddToMH drops paths that do not exist.
  std::wstring Media(const std::wstring& name) {
    const std::wstring p = dir / name;
    EXPECT_TRUE(WriteFileBytes(HostPath(p), "x"));
    return p;
  }
  // Cuts off the folder prefix so that expectations can be written as bare names.
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> out;
    for (const auto& s : mh.MH) out.push_back(s.substr(dir.Path().size()));
    return out;
  }
  ScratchFolder dir;
  CXMLPrefs prefs;
  // Declared after dir and prefs, because its initializer uses both and it keeps a reference to
  // prefs.
  TRecentFiles mh{prefs, dir.Path()};
};

TEST_F(RecentFilesTest, OrderAndLimit) {
  Prefs(true, 5);
  for (const wchar_t* n : {L"1", L"2", L"3", L"4", L"5"}) mh.AddToMH(Media(n));
  mh.AddToMH(dir / L"3");  // third of five goes last
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"1", L"2", L"4", L"5", L"3"}));
  mh.AddToMH(Media(L"6"));  // maximum + 1 until the next call
  EXPECT_EQ(mh.MH.Count(), 6u);
  // Six entries are first trimmed to five, dropping "1", and then "7" is appended, which makes six
  // again.
  mh.AddToMH(Media(L"7"));
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"2", L"4", L"5", L"3", L"6", L"7"}));
  // The missing file returns before any trimming, so the count stays at six.
  mh.AddToMH(dir / L"missing");
  EXPECT_EQ(mh.MH.Count(), 6u);
}

TEST_F(RecentFilesTest, DoubledBackslashAndCaseAndDisabled) {
  Prefs(true, 0);
  const std::wstring a = Media(L"A.avi");
  mh.AddToMH(dir.Path() + L"\\A.avi");
  // A sole entry that matches is left untouched, so the first spelling "A.avi" survives.
  mh.AddToMH(dir.Path() + L"a.AVI");
  ASSERT_EQ(mh.MH.Count(), 1u);
  EXPECT_EQ(mh.MH[0], a);
  Prefs(false, 5);
  mh.AddToMH(Media(L"b.avi"));
  mh.SaveMH();
  EXPECT_EQ(mh.MH.Count(), 1u);
  EXPECT_FALSE(FileExists(HostPath(mh.FileName())));
}

TEST_F(RecentFilesTest, KeepsTheEncodingItWasReadIn) {
  Prefs(true, 5);
  const std::wstring b = Media(L"b.avi");
  struct Case {
    std::string bom;
    // The UTF-16 body contains zero bytes, so its length is given explicitly: 10 characters of 2
    // bytes make 20.
    std::string body;
  } cases[] = {{"", "C:\\x.avi\r\n"},
               {"\xEF\xBB\xBF", "C:\\x.avi\r\n"},
               {"\xFF\xFE", std::string("C\0:\0\\\0x\0.\0a\0v\0i\0\r\0\n\0", 20)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(HostPath(mh.FileName()), c.bom + c.body));
    mh.LoadMH();
    mh.AddToMH(b);
    mh.SaveMH();
    std::string now;
    ASSERT_TRUE(ReadFileBytes(HostPath(mh.FileName()), now));
    // The loaded line is the older one, so the file must still begin with the original bytes, and
    // the added path follows them.
    EXPECT_EQ(now.substr(0, c.bom.size() + c.body.size()), c.bom + c.body);
    EXPECT_EQ(DecodeTextBytes(now).text, L"C:\\x.avi\r\n" + b + L"\r\n");
  }
}

TEST_F(RecentFilesTest, NameOutsideAnsiIsNotTurnedIntoQuestionMarks) {
  Prefs(true, 5);
  SetAnsiCodePageForTests(1252);
  const std::wstring f = Media(L"\x0424\x0438\x043B\x044C\x043C.avi");
  mh.AddToMH(f);
  mh.SaveMH();
  SetAnsiCodePageForTests(0);
  // LoadMH keeps the list when the file is missing; clearing it first ensures the entry checked
  // below came from disk.
  mh.MH.Clear();
  mh.LoadMH();
  ASSERT_EQ(mh.MH.Count(), 1u);
  EXPECT_EQ(mh.MH[0], f);
}

}  // namespace
}  // namespace kq
