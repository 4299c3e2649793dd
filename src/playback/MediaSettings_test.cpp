/*
 * Tests the content hash, the rules for when it is computed, and the stored document through load,
 * update, trim and save. Each test works in a scratch folder with the ANSI code page set to 1252,
 * and the hash is checked against fixed digests. Log lines are captured where the result alone
 * can't show which path was taken. Saved files are checked through a second TMediaSettings, so the
 * test sees what reached the disk and not what was left in memory.
 */
#include "playback/MediaSettings.h"

#include <gtest/gtest.h>

#include "core/TestSupport_test.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "playlist/PlayEntry.h"

namespace kq {
namespace {

using test::LogCapture;
using test::ScratchFolder;

// Fills n bytes with a repeatable pattern that shifts by one every 256 bytes: index 0 gives 0,
// index 256 gives (1792 + 1) & 0xFF = 1. Blocks from different offsets therefore differ, and
// values above 0x7F occur, which exercises the "?" replacement. The fixed digests depend on this
// formula.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + (i >> 8)) & 0xFF);
  return s;
}

// The hash decodes bytes in the ANSI code page, so the page is set before each test; otherwise the
// digests could vary with the machine's locale.
class MediaSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetAnsiCodePageForTests(1252); }
  void TearDown() override { SetAnsiCodePageForTests(0); }
  std::wstring Write(const std::wstring& name, const std::string& bytes) {
    const std::wstring p = dir / name;
    EXPECT_TRUE(WriteFileBytes(HostPath(p), bytes));
    return p;
  }
  // Returns the raw bytes, so a comparison also covers line ends and the XML declaration.
  std::string ReadBack() {
    std::string b;
    ReadFileBytes(HostPath(dir / L"ms.xml"), b);
    return b;
  }
  ScratchFolder dir;
};

// Expected digests made independently (MD5 of both blocks, bytes from 0x80
// up as "?", the second block ending with the file).
TEST_F(MediaSettingsTest, HashFixtures) {
  // The sizes place the second block differently. 10 bytes give 8 from offset 2, 40000 give 30000
  // from offset 10000, and 100000 give a full 32000 from offset 25000. The 10-byte text passes its
  // length because it starts with a zero byte, and it is split before "AB" so that the letters
  // don't join the hex escape.
  struct Case {
    const char* name;
    std::string bytes;
    int32_t useBytes;
    const wchar_t* hash;
  } cases[] = {
      {"empty", "", 32000, L""},
      {"three bytes", "abc", 32000, L"440AC85892CA43AD26D44C7AD9D47D3E"},
      {"shorter than UseBytes", std::string("\x00\x01" "AB\x80\xffxyz\n", 10), 32000,
       L"5352435278B7BDC62AEC9517CA59E5C0"},
      {"short second block", Pattern(40000), 32000, L"A0B3856C84EC14A3D498BB5CE02DEAA2"},
      {"large", Pattern(100000), 32000, L"5589AD86F5837E4058F3262CC43BB3E8"},
      {"small UseBytes", Pattern(100000), 16, L"1EF6A61B430934C0B6149AB398130ED0"},
      {"UseBytes 0", Pattern(100), 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring p = Write(L"f.bin", c.bytes);
    EXPECT_EQ(Hash64k(p, c.useBytes), c.hash);
    // The same file always hashes the same (no bytes past its end).
    EXPECT_EQ(Hash64k(p, c.useBytes), c.hash);
  }
  EXPECT_EQ(Hash64k(dir / L"missing.bin", 32000), L"");
}

// The sizes are logged for every file that is not empty, also when
// "Media.UseBytes" lets nothing be read.
TEST_F(MediaSettingsTest, HashLogsItsSizesForEveryFileWithBytes) {
  struct Case {
    const char* name;
    size_t size;
    int32_t useBytes;
    const wchar_t* useLine;  // nullptr: no size lines
  } cases[] = {
      {"read", 100, 16, L"Use Size: 16, FileSize: 100"},
      {"UseBytes 0", 100, 0, L"Use Size: 0, FileSize: 100"},
      {"UseBytes below 0", 100, -5, L"Use Size: -5, FileSize: 100"},
      {"empty", 0, 32000, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring p = Write(L"f.bin", Pattern(c.size));
    // Capturing starts after the file is written, so the counts below cover the hash call alone.
    LogCapture log;
    const std::wstring hash = Hash64k(p, c.useBytes);
    // An empty hash is an expected result in these cases, hence no error line may appear with it.
    EXPECT_EQ(hash.empty(), c.useBytes <= 0 || c.size == 0);
    EXPECT_EQ(log.Count(L" Error Occuired"), 0u);
    if (c.useLine) {
      EXPECT_EQ(log.Count(c.useLine), 1u);
      // The offset is logged from the file size alone, 100 / 4 = 25, whatever useBytes is.
      EXPECT_EQ(log.Count(L"Seek Size: 25"), 1u);
    } else {
      EXPECT_TRUE(log.lines.empty());
    }
  }
}

TEST_F(MediaSettingsTest, EntryHashRules) {
  TMediaSettings ms(dir.Path());
  ms.Load();
  const std::wstring p = Write(L"a.avi", "abc");
  TPlayEntry e;
  e.PathFileName = p;
  {
    // All four features off: nothing is read, no element is made.
    LogCapture log;
    // A new object has default options, in which no feature is on.
    EXPECT_EQ(ms.GetOrCreateInfoFn(&e, L""), nullptr);
    EXPECT_EQ(log.Count(L"TMediaSettings.GetFile64KHash: Checks failed, leave."), 1u);
  }
  THashOptions o;
  o.enableHistory = true;
  ms.SetOptions(o);
  TXMLNode* n = ms.GetOrCreateInfoFn(&e, L"");
  ASSERT_NE(n, nullptr);
  // The digest matches the "three bytes" fixture above, so the entry path and the plain function
  // agree.
  EXPECT_EQ(n->Attr(L"id"), L"440AC85892CA43AD26D44C7AD9D47D3E");
  EXPECT_EQ(e.Hash64k, L"440AC85892CA43AD26D44C7AD9D47D3E");
  // Found again without regard to case, in its place.
  EXPECT_EQ(ms.GetOrCreateInfoByHash(L"440ac85892ca43ad26d44c7ad9d47d3e"), n);

  // A stored hash is never recomputed, even with the features off.
  ms.SetOptions({});
  TPlayEntry known;
  // The file doesn't exist, so an attempt to compute the hash would return an empty text instead
  // of "ABC".
  known.PathFileName = dir / L"missing.avi";
  known.Hash64k = L"ABC";
  EXPECT_EQ(ms.GetFile64KHash(&known, L""), L"ABC");

  o.radioPlaying = false;
  ms.SetOptions(o);
  TPlayEntry url;
  url.PathFileName = L"http://127.0.0.1/a.mp4";
  EXPECT_EQ(ms.GetFile64KHash(&url, L""), L"");
  // A proposed hash is accepted before the path is looked at, so even a URL can have settings.
  EXPECT_EQ(ms.GetFile64KHash(&url, L"PROPOSED"), L"PROPOSED");
  TPlayEntry broken;
  // The path leads to a readable file that was hashed above; only the IsBroken flag can make the
  // result empty.
  broken.PathFileName = p;
  broken.IsBroken = true;
  EXPECT_EQ(ms.GetFile64KHash(&broken, L""), L"");
  TPlayEntry empty;
  empty.PathFileName = Write(L"empty.avi", "");
  // The checks let this file through, but its hash is empty, and an empty hash gets no element.
  EXPECT_EQ(ms.GetOrCreateInfoFn(&empty, L""), nullptr);
  o.radioPlaying = true;
  ms.SetOptions(o);
  // The same entry returned "ABC" before: radio playback overrides even a stored hash.
  EXPECT_EQ(ms.GetFile64KHash(&known, L""), L"");
}

TEST_F(MediaSettingsTest, LoadCreatesTheFileAndReplacesForeignRoots) {
  {
    TMediaSettings ms(dir.Path());
    ms.Load();
    EXPECT_EQ(ReadBack(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<MEDIASETTINGS app=\"Corvalyn\" rev=\"1\">\r\n"
              "</MEDIASETTINGS>\r\n");
    ASSERT_TRUE(ms.XT.Root);
    // Only the created file has "rev", so its presence proves that the document was read back from
    // disk and not built in memory.
    EXPECT_EQ(ms.XT.Root->Attr(L"rev"), L"1");
  }
  // The root's name is compared without regard to case, so the lower-case document keeps its
  // element, while a different name is replaced by an empty root.
  struct Case {
    const char* text;
    bool kept;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\r\n<mediasettings app=\"x\">\r\n<MEDIA id=\"A\"/>\r\n</mediasettings>\r\n", true},
      {"<?xml version=\"1.0\"?>\r\n<SETTINGS>\r\n<MEDIA id=\"A\"/>\r\n</SETTINGS>\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Write(L"ms.xml", c.text);
    TMediaSettings ms(dir.Path());
    ms.Load();
    ASSERT_TRUE(ms.XT.Root);
    EXPECT_EQ(ms.XT.Root->NodeCount(), c.kept ? 1 : 0);
    if (!c.kept) {
      EXPECT_EQ(ms.XT.Root->Tag, L"MEDIASETTINGS");
      EXPECT_EQ(ms.XT.Root->Attr(L"app"), L"Corvalyn");
      EXPECT_FALSE(ms.XT.Root->IsAttrExists(L"rev"));
    }
  }
}

TEST_F(MediaSettingsTest, SaveTrimsToTheNewestElements) {
  // Counts at or above the 5 stored elements remove nothing; 0 and negative counts remove
  // everything.
  struct Case {
    int32_t maxCount;
    std::vector<std::wstring> kept;
  } cases[] = {
      {2, {L"H4", L"H5"}},
      {5, {L"H1", L"H2", L"H3", L"H4", L"H5"}},
      {9, {L"H1", L"H2", L"H3", L"H4", L"H5"}},
      {0, {}},
      {-3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxCount);
    // Elements saved by the previous case would otherwise be loaded again and counted in this one.
    DeleteFileAt(dir / L"ms.xml");
    {
      TMediaSettings ms(dir.Path());
      ms.Load();
      for (int i = 1; i <= 5; ++i) ms.UpdatePlayPos(L"H" + std::to_wstring(i), i * 1000);
      // H1 is the last one written but still the first to go: with maxCount 2 only H4 and H5
      // remain.
      ms.UpdateDuration(L"H1", 7);  // found again: keeps its place
      ms.Save(c.maxCount);
    }
    TMediaSettings back(dir.Path());
    back.Load();
    std::vector<std::wstring> ids;
    for (const auto& n : back.XT.Root->Nodes) ids.push_back(n->Attr(L"id"));
    EXPECT_EQ(ids, c.kept);
  }
}

TEST_F(MediaSettingsTest, WritersAndDvdElements) {
  TMediaSettings ms(dir.Path());
  ms.Load();
  ms.UpdatePlayPos(L"H", -2000);
  // An empty value still creates the attribute, which is why its presence is checked below and not
  // its text.
  ms.UpdateSoundStream(L"", L"H");
  ms.UpdateSoundBoost(3, L"H");
  ms.UpdateBroken(true, L"H");
  TXMLNode* n = ms.GetOrCreateInfoByHash(L"H");
  EXPECT_EQ(n->Attr(L"PlayPos"), L"-2000");
  EXPECT_TRUE(n->IsAttrExists(L"SoundStream"));
  EXPECT_EQ(n->Attr(L"SoundBoost"), L"3");
  EXPECT_EQ(n->Attr(L"IsBroken"), L"1");
  EXPECT_EQ(ms.GetOrCreateInfoByHash(L""), nullptr);

  TPlayEntry dvd;
  // With a preset hash the entry needs neither a file nor an enabled feature.
  dvd.Hash64k = L"DVD1";
  TXMLNode* d = ms.GetOrCreateDVDTC(&dvd, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Attr(L"dvd_guid"), L"0");
  EXPECT_EQ(d->Attr(L"dvd_Title"), L"-1");
  // A disc found by its identifier even under another hash.
  ms.UpdateDVDTC(&dvd, 2, 3, 1, 4, 5, 77);
  TPlayEntry other;
  other.Hash64k = L"DVD2";
  EXPECT_EQ(ms.GetOrCreateDVDTC(&other, 77), d);
  EXPECT_EQ(d->Attr(L"dvd_Chapter"), L"3");

  // The grid's read of a kept length adds nothing for a file not known.
  ms.UpdateDuration(L"H", 125000);
  std::wstring dur;
  // The lower-case "h" must find the element stored as "H".
  EXPECT_TRUE(ms.KeptDuration(L"h", dur));
  EXPECT_EQ(dur, L"125000");
  const size_t before = ms.XT.Root->Nodes.size();
  EXPECT_FALSE(ms.KeptDuration(L"Unknown", dur));
  EXPECT_FALSE(ms.KeptDuration(L"", dur));
  EXPECT_EQ(ms.XT.Root->Nodes.size(), before);

  // Cleared: every writer and lookup does nothing until the next load.
  ms.Clear();
  ms.UpdatePlayPos(L"H", 5);
  EXPECT_EQ(ms.GetOrCreateInfoByHash(L"H"), nullptr);
}

}  // namespace
}  // namespace kq
