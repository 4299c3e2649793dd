/*
 * Checks what each playlist format loads into the entry list, and what the own format and M3U
 * write back to disk. Most tests put a list file into a scratch folder, or a body into the
 * recording host's web map, run one reader on it and compare paths and titles in playlist order.
 * Tests of saving compare the written bytes or load them into a second playlist. The later ones
 * cover lists that name themselves or each other, and what a network list is allowed to name.
 */
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>

#include "core/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/PathText.h"
#include "platform/Unicode.h"
#include "playlist/PlayListTestSupport_test.h"
#include "playlist/PlayListText.h"

namespace kq {
namespace {

using test::Fixture;
using test::Paths;
using test::Put;
using test::RecordingHost;
using test::ScratchFolder;
using test::Titles;
using V = std::vector<std::wstring>;

// Each test gets its own folder, host and playlist. The playlist keeps a pointer to the host, so
// host must stay declared before pl: members are destroyed in reverse order, and the playlist has
// to go first.
struct FormatsTest : ::testing::Test {
  ScratchFolder dir;
  RecordingHost host;
  TPlayList pl{&host};
  // LastNetworkEntry lives outside the fixture, so an address left by one test would otherwise
  // still be there in the next.
  void SetUp() override { LastNetworkEntry.clear(); }
};

TEST_F(FormatsTest, M3uUtf8WithoutMarkLfRelativePaths) {
  Put(dir, L"a.mp3");
  Put(dir, L"Сборник\\Ключ.mp3");
  const std::wstring list = Put(dir, L"utf8.m3u", Fixture("utf8.m3u"));
  EXPECT_EQ(pl.AddFromM3U(list), 0);
  // b.mp3 does not exist: the folder form is kept.
  EXPECT_EQ(Paths(pl), (V{dir / L"b.mp3", dir / L"a.mp3", dir / L"Сборник/Ключ.mp3"}));
  // Only the first entry has a title. The empty ones show that it is not carried over to the
  // entries that follow.
  EXPECT_EQ(Titles(pl), (V{L"Intro", L"", L""}));
  EXPECT_TRUE(pl.Entries.At(0)->ShouldBePlayed);
}

TEST_F(FormatsTest, M3u8WithMarkCrlfAndAddresses) {
  const std::wstring list = Put(dir, L"list.m3u8", Fixture("utf8bom.m3u8"));
  pl.AddFromM3U(list);
  EXPECT_EQ(Paths(pl), (V{dir / L"Ключ.mp3", L"http://radio.example/live"}));
  EXPECT_EQ(Titles(pl), (V{L"Песня о ключе", L"Радио"}));
  EXPECT_EQ(LastNetworkEntry, L"http://radio.example/live");
  // A web address has no size on disk, and -1 stands for that.
  EXPECT_EQ(pl.Entries.At(1)->FileSize, -1);
  EXPECT_TRUE(pl.Entries.At(1)->IsURL);
}

TEST_F(FormatsTest, M3uWindows1251GoesThroughTheDetector) {
  const std::wstring list = Put(dir, L"cp1251.m3u", Fixture("cp1251.m3u"));
  pl.AddFromM3U(list);
  EXPECT_EQ(Paths(pl), (V{dir / L"Музыка\\Звезда по имени Солнце.mp3", dir / L"Музыка\\Пачка сигарет.mp3"}));
  EXPECT_EQ(pl.Entries.At(0)->Title, L"Группа Кино - Звезда по имени Солнце");
}

// An 8-bit list of even length used to be read as UTF-16 and lose every
// entry; English is in no detector group.
TEST_F(FormatsTest, M3uIn1252KeepsItsEntriesWhateverItsLength) {
  // Fixes the ANSI code page so that the result does not depend on the machine. It is not part of
  // the fixture, hence the call with 0 at the end.
  SetAnsiCodePageForTests(1252);
  const std::string text = EncodeCodePage(L"Caf\u00E9.mp3\r\nM\u00FCller.mp3\r\n", 1252);
  // In 1252 each character is one byte: 8 + 2 for the first line and 10 + 2 for the second make
  // 22. The length must be even here, since the extra line feed below supplies the odd case of 23.
  ASSERT_EQ(text.size(), 22u);
  for (int32_t lang : {9, 0x19}) {
    for (const std::string& bytes : {text, text + "\n"}) {
      host.lang = lang;
      // A fresh playlist for each of the four runs, so that entries of one run cannot satisfy the
      // check of the next.
      TPlayList one(&host);
      one.AddFromM3U(Put(dir, L"list.m3u", bytes));
      EXPECT_EQ(Paths(one), (V{dir / L"Caf\u00E9.mp3", dir / L"M\u00FCller.mp3"}))
          << bytes.size() << " bytes, language " << lang;
    }
  }
  SetAnsiCodePageForTests(0);
}

TEST_F(FormatsTest, PlsUtf16BigEndian) {
  const std::wstring list = Put(dir, L"list.pls", Fixture("utf16be.pls"));
  EXPECT_EQ(pl.AddFromPLS(list), 0);
  // A relative name in a local list stays as written; mms:// becomes http://.
  EXPECT_EQ(Paths(pl), (V{L"a.mp3", L"http://radio.example/s"}));
  EXPECT_EQ(Titles(pl), (V{L"Первая", L"Second"}));
  // The address is remembered in its rewritten form, the same one the entry holds.
  EXPECT_EQ(LastNetworkEntry, L"http://radio.example/s");
}

TEST_F(FormatsTest, AsxTitleBeforeRef) {
  pl.AddFromASX(Put(dir, L"list.asx", Fixture("list.asx")));
  EXPECT_EQ(Paths(pl), (V{L"http://radio.example/one", L"http://radio.example/two"}));
  // The first title belongs to its own entry only; the second address must not inherit it.
  EXPECT_EQ(Titles(pl), (V{L"First stream", L""}));
}

TEST_F(FormatsTest, AsxTitlesDecodeTheirEntities) {
  pl.AddFromASX(Put(dir, L"list.asx",
                    "<asx version=\"3.0\">\n<entry>\n<title>Rock &amp; Roll &#233;t&#xE9; &#128512; &amp;lt; &#xZZ;"
                    "</title>\n<ref href=\"http://radio.example/a?x=1&amp;y=2\" />\n</entry>\n</asx>\n"));
  EXPECT_EQ(Paths(pl), (V{L"http://radio.example/a?x=1&y=2"}));
  // Entities are decoded exactly once, so "&amp;lt;" ends as "&lt;" and not as "<". A malformed
  // number such as "&#xZZ;" stays as written. 128512 is 0x1F600, above 0xFFFF, so it needs two
  // units where wchar_t has 16 bits.
  EXPECT_EQ(Titles(pl), (V{L"Rock & Roll \u00E9t\u00E9 \U0001F600 &lt; &#xZZ;"}));
}

TEST_F(FormatsTest, CueFindsFlacForWavAndMakesTrackBookmarks) {
  const std::wstring flac = Put(dir, L"x.flac");
  const std::wstring list = Put(dir, L"sheet.cue", Fixture("sheet.cue"));
  EXPECT_EQ(pl.AddFromCUE(list), 0);
  // The whole sheet makes one entry, for the audio file found on disk; its tracks become bookmarks
  // of that entry.
  ASSERT_EQ(Paths(pl), (V{flac}));
  const TPlayEntry* e = pl.Entries.At(0);
  EXPECT_EQ(e->Artist, L"The Band");
  ASSERT_EQ(e->Bookmarks.size(), 2u);
  EXPECT_EQ(e->Bookmarks[0].Pos, 0);
  // Positions are in milliseconds: 3:25 is 205 seconds, so 205000. Title shows the same time in
  // front of the name, and TitleWithoutTime holds the name alone.
  EXPECT_EQ(e->Bookmarks[1].Pos, 205000);
  EXPECT_EQ(e->Bookmarks[1].Title, L"[ 0:03:25 ] Second");
  EXPECT_EQ(e->Bookmarks[1].TitleWithoutTime, L"Second");
}

TEST_F(FormatsTest, CueWithoutAudioFileAddsNothing) {
  test::LogCapture log;
  // The same sheet as in the test above, but without the audio file beside it. A sheet with
  // nothing to play and a sheet that does not exist both give -1.
  EXPECT_EQ(pl.AddFromCUE(Put(dir, L"sheet.cue", Fixture("sheet.cue"))), -1);
  EXPECT_EQ(pl.Count(), 0);
  EXPECT_EQ(pl.AddFromCUE(dir / L"missing.cue"), -1);
  EXPECT_EQ(test::Logged(log, L" File not exists"), 1u);
}

TEST_F(FormatsTest, RadioStationFiles) {
  pl.AddFromKQU(Put(dir, L"Jazz FM.kqu", Fixture("station.kqu")));
  pl.AddFromKQPL(Put(dir, L"list.kqpl", Fixture("stations.kqpl")));
  EXPECT_EQ(Paths(pl), (V{L"http://radio.example/jazz", L"http://radio.example/a", L"http://radio.example/b"}));
  // A line with no "|" is titled with its address.
  EXPECT_EQ(Titles(pl), (V{L"Jazz FM", L"Station A", L"http://radio.example/b"}));
  // The second list replaces the address left by the first, but with its first station, not its
  // last.
  EXPECT_EQ(LastNetworkEntry, L"http://radio.example/a");
}

TEST_F(FormatsTest, OwnFormatReadsAndWritesByteForByte) {
  Put(dir, L"Music\\a.mp3");
  const std::wstring list = Put(dir, L"golden.kqp", Fixture("golden.kqp"));
  // The result is the index of the chosen entry. The playlist position and the selection passed to
  // the host must agree with it, as checked below.
  EXPECT_EQ(pl.AddFromKQP(list, true), 1);  // ">L"
  EXPECT_EQ(Paths(pl), (V{dir / L"Music\\a.mp3", L"http://radio.example/live", L"X:\\Other\\c.mkv"}));
  const TPlayEntry* a = pl.Entries.At(0);
  EXPECT_EQ(a->Title, L"Song A");
  EXPECT_EQ(a->Artist, L"Artist A");
  EXPECT_TRUE(a->BlockedTitle);
  EXPECT_EQ(a->Duration, 215000);
  EXPECT_EQ(a->FileSize, 4096);
  ASSERT_EQ(a->Bookmarks.size(), 2u);
  EXPECT_EQ(a->Bookmarks[1].Pos, 65000);
  EXPECT_TRUE(pl.Entries.At(1)->IsChunkedNetPL);
  EXPECT_TRUE(pl.Entries.At(2)->IsSkipped);
  EXPECT_EQ(pl.GetPlayPos(), 1);
  EXPECT_EQ(host.sel, 1);

  // Saved into the folder the list was read from, so that paths written relative to the list can
  // come out the same as in the fixture.
  const std::wstring out = dir / L"out.kqp";
  ASSERT_TRUE(pl.SaveToKQP(out));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(out), bytes));
  EXPECT_EQ(bytes, Fixture("golden.kqp"));
}

TEST_F(FormatsTest, OwnFormatRelativeFormsAndTags) {
  Put(dir, L"Lists\\Music\\a.mp3");
  Put(dir, L"Lists\\Music\\b.mp3");
  const std::wstring list = Put(dir, L"Lists\\relative.kqp", Fixture("relative.kqp"));
  EXPECT_EQ(pl.AddFromKQP(list, true), 2);
  // Shared\d.flac is never created in this test: an entry of the own format is kept, with its path
  // resolved, even when the file is absent. It also lies outside the list's folder.
  EXPECT_EQ(Paths(pl), (V{dir / L"Lists\\Music\\a.mp3", dir / L"Shared\\d.flac", dir / L"Lists\\Music\\b.mp3"}));
  const TPlayEntry* a = pl.Entries.At(0);
  EXPECT_EQ(a->Duration, 0);  // -5 gives 0
  ASSERT_EQ(a->Bookmarks.size(), 2u);
  EXPECT_EQ(a->Bookmarks[0].Title, L"Earlier");  // sorted by position
  EXPECT_EQ(a->Bookmarks[1].Pos, 120000);
  // The selected entry is the one whose index the call returned.
  EXPECT_TRUE(pl.Entries.At(2)->Selected);
}

TEST_F(FormatsTest, OwnFormatFollowsTheListToAnotherFolder) {
  Put(dir, L"D\\Lists\\Music\\a.mp3");
  pl.AddEntry(dir / L"D\\Lists\\Music\\a.mp3", true);
  ASSERT_TRUE(pl.SaveToKQP(dir / L"D\\Lists\\l.kqp"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"D\\Lists\\l.kqp"), bytes));
  // The path is stored relative to the list's folder, with a leading backslash: 12 characters and
  // the line end make 14. An absolute path here would break the move below.
  EXPECT_EQ(DecodeTextBytes(bytes).text.substr(0, 14), L"\\Music\\a.mp3\r\n");
  // The list and its files move together.
  std::filesystem::rename(FsPath(dir / L"D"), FsPath(dir / L"E"));
  // This playlist has no host; reading and choosing an entry must work without one.
  TPlayList moved;
  moved.AddFromKQP(dir / L"E\\Lists\\l.kqp", true);
  EXPECT_EQ(Paths(moved), (V{dir / L"E\\Lists\\Music\\a.mp3"}));
  // Without a choice line, the first entry is chosen on an empty playlist.
  EXPECT_EQ(moved.GetPlayPos(), 0);
}

// Four thousand bookmarks of one entry took seconds to load (each line
// sorted the whole array again).
TEST_F(FormatsTest, ManyBookmarksLoadSortedInOnePass) {
  std::wstring text = L"C:\\a.mkv\r\n>D 1\r\n";
  constexpr int kCount = 4000;
  // Written from the last position down to the first, so the order checked below can only come
  // from sorting.
  for (int i = kCount; i > 0; --i) {
    text += L">B " + PosToStr(int64_t{i} * 1000) + L" [" + std::to_wstring(i) + L"]\r\n";
  }
  const auto t0 = std::chrono::steady_clock::now();
  pl.AddFromKQP(Put(dir, L"many.kqp", EncodeText(text, TextEncoding::Utf16LE)), true);
  // The bound is very loose on purpose, so that a slow machine does not fail the test while
  // repeated sorting of a large list still might.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));  // milliseconds of work
  ASSERT_EQ(pl.Count(), 1);
  const TPlayEntry& e = *pl.Entries.At(0);
  ASSERT_EQ(e.BookmarksCount, kCount);
  // Index 0 must hold 1000 and index 3999 must hold 4000000. The count is asserted first, because
  // this loop indexes the array directly.
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(e.Bookmarks[static_cast<size_t>(i)].Pos, (i + 1) * 1000LL) << i;
  EXPECT_EQ(e.Bookmarks[0].Title, L"[1]");
}

// A title with a line break wrote a line of its own: a crafted title added
// a second entry that took the first one's duration and hash.
TEST_F(FormatsTest, LineBreaksInTextsStayOnTheirLine) {
  pl.AddEntry(L"C:\\a.mkv", true);
  TPlayEntry& e = *pl.Entries.At(0);
  // The text imitates a path line followed by a duration line of the own format. If the breaks
  // were written as they are, the reader would take them for a second entry.
  e.Title = L"Song\r\nC:\\injected.mkv\r\n>D 1\n";
  e.Artist = L"Band\rX";
  // U+2028, the Unicode line separator, has to be replaced just like CR and LF.
  e.Hash64k = L"abc\u2028def";
  e.Duration = 215000;
  // On a line of its own ">S" would be read as a mark of the entry, which is why IsSkipped is
  // checked after loading.
  e.AddTitledBookMark(1000, L"One\r\n>S", L"", false);
  ASSERT_TRUE(pl.SaveToKQP(dir / L"out.kqp"));
  ASSERT_TRUE(pl.SaveToM3U(dir / L"out.m3u"));

  TPlayList kqp;
  kqp.AddFromKQP(dir / L"out.kqp", true);
  ASSERT_EQ(Paths(kqp), (V{L"C:\\a.mkv"}));
  const TPlayEntry& k = *kqp.Entries.At(0);
  // A CR LF pair becomes one space, not two, and the final line feed leaves a space at the end
  // that this reader keeps.
  EXPECT_EQ(k.Title, L"Song C:\\injected.mkv >D 1 ");
  EXPECT_EQ(k.Artist, L"Band X");
  EXPECT_EQ(k.Hash64k, L"abc def");
  EXPECT_EQ(k.Duration, 215000);
  EXPECT_FALSE(k.IsSkipped);
  ASSERT_EQ(k.BookmarksCount, 1);
  EXPECT_EQ(k.Bookmarks[0].Title, L"One >S");

  TPlayList m3u;
  m3u.AddFromM3U(dir / L"out.m3u");
  EXPECT_EQ(Paths(m3u), (V{L"C:\\a.mkv"}));
  EXPECT_EQ(Titles(m3u), (V{L"Song C:\\injected.mkv >D 1"}));  // the reader trims
}

TEST_F(FormatsTest, EmptyOwnFormatIsOneEmptyLine) {
  ASSERT_TRUE(pl.SaveToKQP(dir / L"e.kqp"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"e.kqp"), bytes));
  // FF FE is the UTF-16 little-endian mark, followed by CR and LF of two bytes each. The explicit
  // length of 6 is needed because the text contains zero bytes, and the string would otherwise end
  // at the first.
  EXPECT_EQ(bytes, std::string("\xFF\xFE\r\0\n\0", 6));
}

TEST_F(FormatsTest, M3uWrittenAndReadBackUnchanged) {
  pl.AddFromM3U(Put(dir, L"list.m3u8", Fixture("utf8bom.m3u8")));
  // Seconds are rounded, not cut: 214.6 is written as 215.
  pl.Entries.At(0)->Duration = 214600;
  pl.AddEntry(L"rtsp://radio.example/x", true);
  ASSERT_TRUE(pl.SaveToM3U(dir / L"out.m3u"));
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"out.m3u"), bytes));
  const std::wstring expected = L"#EXTM3U\r\n#EXTINF:215,Песня о ключе\r\n" + (dir / L"Ключ.mp3") +
                                L"\r\n#EXTINF:0,Радио\r\nhttp://radio.example/live\r\n"
                                L"#EXTINF:0,rtsp://radio.example/x\r\nhttp://radio.example/x\r\n";
  EXPECT_EQ(bytes, EncodeText(expected, TextEncoding::Utf8Bom));
  EXPECT_EQ(pl.Entries.At(2)->PathFileName, L"http://radio.example/x");  // fixed in memory too

  TPlayList back;
  back.AddFromM3U(dir / L"out.m3u");
  EXPECT_EQ(Paths(back), Paths(pl));
  EXPECT_EQ(Titles(back), (V{L"Песня о ключе", L"Радио", L"rtsp://radio.example/x"}));
}

TEST_F(FormatsTest, SavingRefusesReadOnlyAttributeCombination) {
#ifdef _WIN32
  const std::wstring path = Put(dir, L"ro.kqp", "keep");
  pl.AddEntry(L"C:\\a.avi", true);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);  // 33
  // The same playlist is saved to the same path twice with only the attributes changed, so they
  // alone decide between refusal and success.
  EXPECT_FALSE(pl.SaveToKQP(path));
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE);  // 32
  EXPECT_TRUE(pl.SaveToKQP(path));
#else
  GTEST_SKIP() << "file attributes are a Windows notion";
#endif
}

// ---- endless reading ----

TEST_F(FormatsTest, ListNamingItselfIsReadOnce) {
  const std::wstring self = dir / L"self.m3u";
  Put(dir, L"a.mp3");
  Put(dir, L"self.m3u", "a.mp3\nself.m3u\n");
  pl.AddFromM3U(self);
  // The line naming the list is neither read again nor kept as an entry.
  EXPECT_EQ(Paths(pl), (V{dir / L"a.mp3"}));
}

// Each spelling of its own name used to be read again, each read reading
// every spelling again, down to the depth bound: minutes of reading.
TEST_F(FormatsTest, ListNamingItselfUnderManySpellingsIsReadOnce) {
  Put(dir, L"Lists\\a.mp3");
  const std::wstring self = dir / L"Lists\\self.m3u";
  const std::string folder = Utf16ToUtf8(dir / L"Lists");
  // The folder x is never created, so "x\..\" has to be resolved from the text of the path and not
  // by looking at the disk.
  std::string lines = "a.mp3\r\n.\\self.m3u\r\n.\\.\\self.m3u\r\n..\\Lists\\self.m3u\r\nx\\..\\self.m3u\r\n" + folder +
                      "\\.\\self.m3u\r\n";
  if (folder.size() > 1 && folder[1] == ':') {  // a drive path: also with forward slashes
    std::string slashes = folder + "/self.m3u";
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    lines += slashes + "\r\n";
  }
  Put(dir, L"Lists\\self.m3u", lines);
  test::LogCapture log;
  pl.AddFromM3U(self);
  EXPECT_EQ(Paths(pl), (V{dir / L"Lists\\a.mp3"}));
  // The entries alone would not show repeated reading; the number of parsings in the log does.
  EXPECT_EQ(test::Logged(log, L"Begin parsing..."), 1u);
}

// Distinct lists that all name each other: without a bound on the lists of
// one add, every order of them down to the depth bound was read.
TEST_F(FormatsTest, ListsReadByOneAddAreBounded) {
  constexpr int kLists = 8;
  std::string names;
  for (int i = 0; i < kLists; ++i) names += "l" + std::to_string(i) + ".m3u\n";
  for (int i = 0; i < kLists; ++i) {
    Put(dir, L"m" + std::to_wstring(i) + L".mp3");
    // Each list holds one track of its own and then names all eight lists, itself included.
    // Starting from l0, the other seven could follow in as many as 5040 full orders.
    Put(dir, L"l" + std::to_wstring(i) + L".m3u", "m" + std::to_string(i) + ".mp3\n" + names);
  }
  test::LogCapture log;
  const V files = {dir / L"l0.m3u"};
  pl.AddList(&files, -1);
  // Lists are reached again and again before the bound stops them, yet there are only eight
  // entries: a track met twice is not added twice.
  EXPECT_EQ(pl.Count(), kLists);
  EXPECT_LE(test::Logged(log, L"Begin parsing..."), 201u);
  EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::wstring& l) {
    return l.find(L" Too many playlists in one add, skipped: ") != std::wstring::npos;
  }));
}

// ".." in a relative M3U line is folded, as in the own format.
TEST_F(FormatsTest, M3uFoldsDotsInRelativeLines) {
  const std::wstring b = Put(dir, L"Other\\b.mp3");
  pl.AddFromM3U(Put(dir, L"Lists\\l.m3u", "..\\Other\\b.mp3\n.\\..\\Other\\c.mp3\n"));
  // c.mp3 does not exist, yet its dots are folded the same way as those of b.mp3, which does.
  EXPECT_EQ(Paths(pl), (V{b, dir / L"Other\\c.mp3"}));
}

TEST_F(FormatsTest, TwoListsNamingEachOtherAreEachReadOnce) {
  Put(dir, L"a.mp3");
  Put(dir, L"b.mp3");
  Put(dir, L"one.m3u", "a.mp3\ntwo.pls\n");
  // Full paths, since a relative name in a local PLS stays as written. The way back to one.m3u is
  // met while that list is still being read, so it is passed over and File2 is added.
  Put(dir, L"two.pls", "[playlist]\nFile1=" + Utf16ToUtf8(dir / L"one.m3u") + "\nFile2=" +
                           Utf16ToUtf8(dir / L"b.mp3") + "\n");
  pl.AddFromM3U(dir / L"one.m3u");
  EXPECT_EQ(Paths(pl), (V{dir / L"a.mp3", dir / L"b.mp3"}));
}

// ---- network lists ----

TEST_F(FormatsTest, NetworkM3uMayNameAddressesOnly) {
  pl.Settings.stProcessNetM3UPLS = true;
  // The file really exists, so its absence from the result comes from the rule for network lists
  // and not from a failed search.
  Put(dir, L"secret.mp3");
  host.web[L"http://127.0.0.1/list.m3u"] = "#EXTM3U\r\n#EXTINF:0,Good\r\nhttp://127.0.0.1/a.mp3\r\n" +
                                            Utf16ToUtf8(dir / L"secret.mp3") +
                                            "\r\n\\\\server\\share\\x.mp3\r\nfile:///etc/passwd\r\nCUE:c:\\a.cue\r\n";
  test::LogCapture log;
  EXPECT_EQ(pl.AddFromM3U(L"http://127.0.0.1/list.m3u"), 0);
  // The local lines count as chunks of a stream: the list itself is kept
  // as one address, never read again.
  EXPECT_EQ(Paths(pl), (V{L"http://127.0.0.1/a.mp3", L"http://127.0.0.1/list.m3u"}));
  EXPECT_TRUE(pl.Entries.At(1)->IsChunkedNetPL);
  EXPECT_EQ(test::Logged(log, L"Downloaded fine. Start parsing..."), 1u);
}

// "://" anywhere in a line used to pass for a web address.
TEST_F(FormatsTest, NetworkListsRefusePathsDressedAsAddresses) {
  pl.Settings.stProcessNetM3UPLS = true;
  host.web[L"http://127.0.0.1/list.m3u"] =
      "\\\\evil\\share\\x.mp3?://\r\nC:\\x.mp3#://\r\nfile://evil/share/y.mp3\r\nhttp://127.0.0.1/a.mp3\r\n";
  host.web[L"http://127.0.0.1/list.pls"] =
      "[playlist]\nFile1=\\\\evil\\share\\z.mp3?://\nFile2=c:/x.mp3?a=://\nFile3=https://127.0.0.1/b.mp3\n";
  pl.AddFromM3U(L"http://127.0.0.1/list.m3u");
  pl.AddFromPLS(L"http://127.0.0.1/list.pls");
  // Only lines that begin with a web scheme are kept. Unlike in the test above, the refused lines
  // do not leave the list itself as a chunked entry.
  EXPECT_EQ(Paths(pl), (V{L"http://127.0.0.1/a.mp3", L"https://127.0.0.1/b.mp3"}));
}

TEST_F(FormatsTest, NetworkM3uOfChunksBecomesOneChunkedEntry) {
  pl.Settings.stProcessNetM3UPLS = true;
  host.web[L"http://127.0.0.1/live.m3u8"] = "#EXTM3U\n#EXTINF:4,\nseg1.ts\n#EXTINF:4,\nseg2.ts\n";
  // The chunk names are not web addresses, so the list stays one entry under its own address. Its
  // title is the text after the comma in the line passed by the caller, not something from the
  // list.
  pl.AddEntry(L"http://127.0.0.1/live.m3u8", true, false, false, true, L"#EXTINF:-1,Live TV");
  ASSERT_EQ(Paths(pl), (V{L"http://127.0.0.1/live.m3u8"}));
  EXPECT_TRUE(pl.Entries.At(0)->IsChunkedNetPL);
  EXPECT_EQ(pl.Entries.At(0)->Title, L"Live TV");
}

TEST_F(FormatsTest, NetworkListsNamingEachOtherEnd) {
  pl.Settings.stProcessNetM3UPLS = true;
  host.web[L"http://127.0.0.1/a.m3u"] = "http://127.0.0.1/b.pls\nhttp://127.0.0.1/s1\n";
  host.web[L"http://127.0.0.1/b.pls"] = "[playlist]\nFile1=http://127.0.0.1/a.m3u\nFile2=http://127.0.0.1/s2\n";
  pl.AddFromM3U(L"http://127.0.0.1/a.m3u");
  // b.pls is read at the point where a.m3u names it, before s1, and its line back to a.m3u is
  // skipped. That is why s2 comes first.
  EXPECT_EQ(Paths(pl), (V{L"http://127.0.0.1/s2", L"http://127.0.0.1/s1"}));
}

TEST_F(FormatsTest, FailedDownloadEndsReading) {
  pl.Settings.stProcessNetM3UPLS = true;
  host.web[L"http://127.0.0.1/empty.m3u"] = "";
  test::LogCapture log;
  EXPECT_EQ(pl.AddFromM3U(L"http://127.0.0.1/missing.m3u"), -1);
  // An empty body counts as a failed download, just like an address with no body at all: both give
  // -1 and add no entry. The call picks the PLS reader here, whatever the extension says.
  EXPECT_EQ(pl.AddFromPLS(L"http://127.0.0.1/empty.m3u"), -1);
  EXPECT_EQ(test::Logged(log, L"inetDL failed #0"), 1u);
  EXPECT_EQ(test::Logged(log, L"inetDL failed #2"), 1u);
  EXPECT_EQ(pl.Count(), 0);
}

}  // namespace
}  // namespace kq
