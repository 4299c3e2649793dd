/*
 * Exercises the playlist model without any window: how names are classified and added, how
 * doublets are found, how positions and bookmarks behave, and how titles are formatted. Most tests
 * add paths through AddEntry and then read its returned index, LastAddEntryError and the entries.
 * RecordingHost stands for the application around the list: tests set its loaded file, position or
 * selection and read back what the list told it. StartupLoadingDone and FirstAdded are globals
 * shared by the tests, so a test that changes one sets it back at its end.
 */
#include "playlist/PlayList.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "playlist/PlayListTestSupport_test.h"

namespace kq {
namespace {

using test::Paths;
using test::RecordingHost;
using V = std::vector<std::wstring>;

TEST(PlayListModel, GetFTTable) {
  TPlayList pl;
  // The table pairs an extension with a type letter. "xyz" appears twice to show that the unknown
  // Q is passed over and the later V decides.
  pl.Settings.FileTypes = {{L"ifo", L"P"}, {L"kqp", L"P"}, {L"xyz", L"Q"}, {L"xyz", L"V"}, {L"bdmv", L"P"}};
  struct {
    const wchar_t* name;
    bool special;
    KQ_FILETYPE ft;
  } cases[] = {
      {L"clip.MKV", false, FT_VIDEO},
      {L"http://x/sub.srt", false, FT_URL},
      {L"song.opus", false, FT_AUDIO},
      {L"a.dtshd", false, FT_UNKNOWN},
      {L"a.dtshd", true, FT_AUDIO},
      {L"a.ass", false, FT_SUBTITLE},
      {L"disc.iso", false, FT_ISO},
      {L"list.M3U8", false, FT_PLAYLIST},
      {L"D:\\VIDEO_TS\\VIDEO_TS.IFO", false, FT_DVD},  // through the "EXT" node
      {L"movie.ifo", false, FT_VIDEO},
      {L"own.kqp", false, FT_PLAYLIST},
      {L"odd.xyz", false, FT_VIDEO},  // an unknown type letter goes on searching
      {L"readme.txt", false, FT_UNKNOWN},
      {L"noext", false, FT_UNKNOWN},
  };
  // The third argument admits special extensions: "a.dtshd" is unknown without it and audio with
  // it. Case doesn't matter, as "clip.MKV" shows.
  for (const auto& c : cases) EXPECT_EQ(pl.GetFT(c.name, false, c.special), c.ft) << c.name;
  // VIDEO_TS.IFO counts as a DVD only through the "ifo" line of the table, so an empty table makes
  // it unknown.
  pl.Settings.FileTypes.clear();
  EXPECT_EQ(pl.GetFT(L"VIDEO_TS.IFO", false), FT_UNKNOWN);
  // With precise types off GetFT answers FT_PASS without judging the extension, unless the second
  // argument demands a real type.
  pl.Settings.stExtPrecise = false;
  EXPECT_EQ(pl.GetFT(L"clip.mkv", false), FT_PASS);
  EXPECT_EQ(pl.GetFT(L"clip.mkv", true), FT_VIDEO);
}

TEST(PlayListModel, DoubletsAndTypeCheck) {
  RecordingHost host;
  TPlayList pl(&host);
  EXPECT_EQ(pl.AddEntry(L"c:\\a.avi", true), 0);
  // A doublet isn't a failure by its return value: the index of the present entry comes back, and
  // only LastAddEntryError tells that nothing was added. A failed type check gives -1 and a
  // message on the host.
  EXPECT_EQ(pl.AddEntry(L"C:\\A.AVI", true), 0);
  EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS);
  EXPECT_EQ(pl.AddEntry(L"c:\\notes.txt", true), -1);
  EXPECT_EQ(host.osd, (V{L"FailedTypeCheck"}));
  EXPECT_EQ(pl.AddEntry(L"c:\\notes.txt", false), 1);  // no type check asked
  pl.Settings.stAddDoublet = true;
  EXPECT_EQ(pl.AddEntry(L"C:\\A.AVI", true), 2);
  EXPECT_EQ(pl.LastAddEntryError, AEE_NONE);
  // Fast start-up loading skips both checks.
  pl.Settings.stAddDoublet = false;
  // A global, so it must be true again at the end or later tests would run without the checks. The
  // repeated path lands at index 3, behind a.avi, notes.txt and the allowed twin.
  StartupLoadingDone = false;
  EXPECT_EQ(pl.AddEntry(L"c:\\a.avi", true), 3);
  StartupLoadingDone = true;
}

// Spellings of one file or address are one entry for the doublet check.
TEST(PlayListModel, DoubletsOfOtherSpellings) {
  RecordingHost host;
  TPlayList pl(&host);
  ASSERT_EQ(pl.AddEntry(L"c:\\Music\\a.avi", true), 0);
  ASSERT_EQ(pl.AddEntry(L"http://radio.example/live/s", true), 1);
  // The twins differ in letter case, in "." and ".." steps, in slash direction and doubling, in
  // the default port 80 and in the part after "#". Some match entry 0 and others entry 1, hence
  // the check for any index from 0 up.
  for (const wchar_t* twin : {L"C:\\MUSIC\\.\\a.avi", L"c:\\Music\\Sub\\..\\a.avi", L"c:/music//a.avi",
                              L"HTTP://Radio.Example:80/live/./s", L"http://radio.example/x/../live/s#now"}) {
    EXPECT_GE(pl.AddEntry(twin, true), 0) << twin;
    EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS) << twin;
  }
  EXPECT_EQ(pl.Count(), 2);
  // A different folder or a port other than the default makes a different entry, so both of these
  // are added.
  EXPECT_EQ(pl.AddEntry(L"c:\\Music\\Sub\\a.avi", true), 2);
  EXPECT_EQ(pl.AddEntry(L"http://radio.example:8000/live/s", true), 3);
}

// The doublet index grows with the list and follows deletions.
TEST(PlayListModel, DoubletsInALongList) {
  RecordingHost host;
  TPlayList pl(&host);
  auto name = [](int i, bool upper) {
    return std::wstring(upper ? L"C:\\DIR\\" : L"c:\\dir\\") + std::to_wstring(i) + (upper ? L".MP3" : L".mp3");
  };
  for (int i = 0; i < 500; ++i) ASSERT_EQ(pl.AddEntry(name(i, false), true), i);
  // Probes every seventh name in upper case, from 0 to 497, and expects the index at which the
  // lower-case form was added.
  for (int i = 0; i < 500; i += 7) {
    EXPECT_EQ(pl.AddEntry(name(i, true), true), i);
    EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS);
  }
  // Leaves 499 entries, so name 3 is new again and goes to index 499. Name 4 has moved down and
  // must now be found at 3, which brings the count back to 500.
  pl.DeleteEntry(3);
  EXPECT_EQ(pl.AddEntry(name(3, true), true), 499);
  EXPECT_EQ(pl.LastAddEntryError, AEE_NONE);
  EXPECT_EQ(pl.AddEntry(name(4, false), true), 3);
  EXPECT_EQ(pl.Count(), 500);
  // A cleared list keeps no key of the old one, and finds doublets again.
  pl.Clear();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pl.AddEntry(name(i, true), true), i);
    EXPECT_EQ(pl.LastAddEntryError, AEE_NONE);
  }
  EXPECT_EQ(pl.AddEntry(name(1, false), true), 1);
  EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS);
  EXPECT_EQ(pl.Count(), 3);
}

// A doublet gives the first entry with its path, also after the list was
// moved about, sorted or given twins while they were allowed.
TEST(PlayListModel, DoubletsGiveTheFirstEntryAfterMovesSortsAndTwins) {
  RecordingHost host;
  TPlayList pl(&host);
  for (const wchar_t* n : {L"c:\\d.avi", L"c:\\b.avi", L"c:\\c.avi", L"c:\\a.avi"}) pl.AddEntry(n, true);
  EXPECT_EQ(pl.AddEntry(L"C:\\B.AVI", true), 1);
  // The first argument is the entry to move and the second its new place, with those between
  // shifting by one: d b c a becomes d c a b. An exchange of two places would give d a c b.
  pl.SwapEntries(1, 3);  // d c a b
  EXPECT_EQ(pl.AddEntry(L"c:\\e.avi", true), 4);
  EXPECT_EQ(pl.AddEntry(L"C:\\E.avi", true), 4);
  EXPECT_EQ(pl.AddEntry(L"c:\\b.avi", true), 3);
  EXPECT_EQ(pl.AddEntry(L"c:\\d.avi", true), 0);
  pl.SortByFileName();  // a b c d e
  EXPECT_EQ(pl.AddEntry(L"c:\\d.avi", true), 3);
  EXPECT_EQ(pl.AddEntry(L"c:\\a.avi", true), 0);
  pl.Settings.stAddDoublet = true;
  // With twins allowed there are two c entries, at 2 and 5. Once they are forbidden again, a
  // doublet must report the first of them.
  EXPECT_EQ(pl.AddEntry(L"c:\\c.avi", true), 5);  // a b c d e c
  pl.Settings.stAddDoublet = false;
  EXPECT_EQ(pl.AddEntry(L"C:\\C.AVI", true), 2);
  // The later twin comes to the front and becomes the first match. After it is deleted the lookup
  // has to find the other c, which is back at 2.
  pl.SwapEntries(5, 0);  // c a b c d e
  EXPECT_EQ(pl.AddEntry(L"c:\\c.avi", true), 0);
  pl.DeleteEntry(0);  // a b c d e
  EXPECT_EQ(pl.AddEntry(L"c:\\c.avi", true), 2);
  EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS);
  EXPECT_EQ(pl.Count(), 5);
}

// A set text keeps its own value through copies and moves, and a slot given
// back and handed out again holds only the new text.
TEST(SparseText, KeepsItsOwnText) {
  TSparseText a(L"one"), empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.str(), L"");
  TSparseText b = a;
  // Changes the copy alone, so a must still read "one".
  b += L"+";
  EXPECT_EQ(a, L"one");
  EXPECT_EQ(b, L"one+");
  // The moved-from text must be empty, not just unspecified, and this test relies on that.
  TSparseText c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(c, L"one+");
  c = a;
  EXPECT_EQ(c, L"one");
  // Gives a's slot back. The text taken next must neither show up in a nor disturb c, which was
  // copied from a earlier.
  a.clear();
  TSparseText d(L"two");  // may take a's slot
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(c, L"one");
  EXPECT_EQ(d, L"two");
  d = L"";
  EXPECT_TRUE(d.empty());
  std::vector<TSparseText> many(5000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = std::to_wstring(i);
  // Erasing the front half moves the other 2500 texts down, so element 0 must now hold "2500".
  many.erase(many.begin(), many.begin() + 2500);
  for (size_t i = 0; i < many.size(); ++i) ASSERT_EQ(many[i], std::to_wstring(i + 2500));
}

// Entries are made on a loading thread while others are dropped on another;
// a slot given back is handed out again, never to two live entries.
TEST(PlayListModel, EntriesMadeAndDroppedOnTwoThreads) {
  // Each round makes 2000 entries and keeps the even ones. The odd ones are destroyed when made
  // goes out of scope, while the other thread may be creating its own.
  auto work = [](int tag, std::vector<std::unique_ptr<TPlayEntry>>& kept) {
    for (int round = 0; round < 3; ++round) {
      std::vector<std::unique_ptr<TPlayEntry>> made;
      for (int i = 0; i < 2000; ++i) {
        made.push_back(std::make_unique<TPlayEntry>());
        made.back()->PathFileName = L"C:\\" + std::to_wstring(tag) + L"\\" + std::to_wstring(i) + L".mkv";
        // Packs maker and number into one value, so the entry can be checked against its path
        // later: tag 2 and number 14 give 200014, which splits into 2 and 14 again.
        made.back()->Duration = tag * 100000 + i;
      }
      for (int i = 0; i < 2000; i += 2) kept.push_back(std::move(made[static_cast<size_t>(i)]));
    }
  };
  std::vector<std::unique_ptr<TPlayEntry>> a, b;
  // std::thread copies its arguments, so std::ref is needed for the kept entries to reach b. b may
  // be read only after join.
  std::thread other(work, 1, std::ref(b));
  work(2, a);
  other.join();
  std::set<const TPlayEntry*> seen;
  for (const auto* list : {&a, &b}) {
    for (size_t k = 0; k < list->size(); ++k) {
      const TPlayEntry& e = *(*list)[k];
      // insert reports false for an address already seen, which would mean that two live entries
      // share one slot.
      EXPECT_TRUE(seen.insert(&e).second);
      const int64_t tag = e.Duration / 100000, i = e.Duration % 100000;
      EXPECT_EQ(i % 2, 0);
      EXPECT_EQ(e.PathFileName, L"C:\\" + std::to_wstring(tag) + L"\\" + std::to_wstring(i) + L".mkv");
    }
  }
  // Two threads, three rounds and 1000 kept entries each time give 6000.
  EXPECT_EQ(seen.size(), 6000u);
}

TEST(PlayListModel, EntryFields) {
  TPlayList pl;
  // The third argument marks a Blu-ray entry. Its name comes from the folder above BDMV, here
  // "Movie".
  pl.AddEntry(L"X:\\Movie\\BDMV\\index.bdmv", false, true);
  pl.AddEntry(L"\\\\server\\share\\Clip.MP4", true);
  pl.AddEntry(L"http://host/a.mp3", true);
  const TPlayEntry* bd = pl.Entries.At(0);
  EXPECT_TRUE(bd->IsBD);
  EXPECT_EQ(bd->Info().BDDirName, L"Movie");
  const TPlayEntry* net = pl.Entries.At(1);
  EXPECT_TRUE(net->IsNetwork);
  EXPECT_EQ(net->FileName, L"Clip.MP4");
  // The format is the extension in lower case, while FileName keeps its spelling. An address has
  // neither format nor size, so it gets an empty text and -1, and its whole text serves as the
  // name.
  EXPECT_EQ(net->FileFormat, L".mp4");
  const TPlayEntry* url = pl.Entries.At(2);
  EXPECT_TRUE(url->IsURL);
  EXPECT_EQ(url->FileName, L"http://host/a.mp3");
  EXPECT_EQ(url->FileSize, -1);
  EXPECT_EQ(url->FileFormat, L"");
}

TEST(PlayListModel, SubtitlesAreLoadedNotAdded) {
  RecordingHost host;
  TPlayList pl(&host);
  // The subtitle goes to the host in both cases, with and without a loaded video, and -1 tells
  // that the list gained no entry.
  EXPECT_EQ(pl.AddEntry(L"c:\\a.srt", true), -1);  // no video beside it
  host.loaded = L"c:\\movie.avi";
  EXPECT_EQ(pl.AddEntry(L"c:\\b.srt", true), -1);
  EXPECT_EQ(host.subtitles, (V{L"c:\\a.srt", L"c:\\b.srt"}));
  EXPECT_EQ(pl.Count(), 0);
}

// A subtitle with a video beside it adds the video, checked as the video.
TEST(PlayListModel, SubtitleAddsItsVideo) {
  struct Host : RecordingHost {
    // Replaces the last three characters, so "film.srt" always finds "film.AVI". The doublet check
    // then works on the video's path, which is why the second subtitle below meets entry 0.
    std::wstring FindVideoForFile(const std::wstring& s) override { return s.substr(0, s.size() - 3) + L"AVI"; }
  } host;
  TPlayList pl(&host);
  EXPECT_EQ(pl.AddEntry(L"c:\\dir\\film.srt", true), 0);
  const TPlayEntry* e = pl.Entries.At(0);
  EXPECT_EQ(e->PathFileName, L"c:\\dir\\film.AVI");
  EXPECT_EQ(e->FileName, L"film.AVI");
  EXPECT_EQ(e->FileFormat, L".avi");
  EXPECT_EQ(pl.AddEntry(L"C:\\DIR\\FILM.srt", true), 0);  // the video is there already
  EXPECT_EQ(pl.LastAddEntryError, AEE_ALREADY_EXISTS);
  EXPECT_TRUE(host.subtitles.empty());
}

// A dropped list's entries serve the next list: nothing of their old state
// shows, whatever the old strings' lengths.
TEST(PlayListModel, NextListSeesNothingOfADroppedOne) {
  auto m3u = [](int n, const std::wstring& dir, bool titled) {
    std::wstring text = L"#EXTM3U\r\n";
    for (int i = 0; i < n; ++i) {
      // Every third entry, starting with 0, gets no title line, so titled and untitled entries
      // alternate within one list.
      if (titled && i % 3 != 0) text += L"#EXTINF:10,Title " + std::to_wstring(i) + L"\r\n";
      text += dir + std::to_wstring(i) + L".mp3\r\n";
    }
    return text;
  };
  const std::wstring longDir = L"C:\\" + std::wstring(600, L'd') + L"\\";
  // Round 0 follows short paths with a titled list. Round 1 follows paths of over 600 characters
  // with an untitled list, so old text left behind would show in either direction.
  for (int round = 0; round < 2; ++round) {
    {
      TPlayList old;
      old.ParseM3U(m3u(400, round ? longDir : L"C:\\Old Music\\Folder\\", true), L"C:\\old.m3u", false, L"");
      ASSERT_EQ(old.Count(), 400);
      for (int32_t i = 0; i < old.Count(); ++i) {
        TPlayEntry* e = old.Entries.At(i);
        e->Duration = 5000;
        e->FileSize = 77;
        e->Artist = L"Someone";
        // Gives the fields values that differ from a fresh entry's, since a leftover could not be
        // told apart otherwise.
        e->Selected = e->IsBroken = e->AlreadyPlayed = e->HasVideo = true;
        e->AlreadyPlayedTimes = 3;
        e->AppendBookMark(1000, L"[ mark ]", L"");
        e->EditInfo().Album = L"Album";
      }
    }
    TPlayList next;
    // Made after old was destroyed at the end of its block, so the dropped entries are available
    // for reuse. With 500 entries against 400, the list also outgrows them.
    next.ParseM3U(m3u(500, L"D:\\N\\", round == 0), L"D:\\new.m3u", false, L"");
    ASSERT_EQ(next.Count(), 500);
    for (int32_t i = 0; i < next.Count(); ++i) {
      const TPlayEntry* e = next.Entries.At(i);
      const std::wstring n = std::to_wstring(i);
      ASSERT_EQ(e->PathFileName, L"D:\\N\\" + n + L".mp3");
      EXPECT_EQ(e->FileName, n + L".mp3");
      EXPECT_EQ(e->FileFormat, L".mp3");
      EXPECT_EQ(e->Title, round == 0 && i % 3 != 0 ? L"Title " + n : L"");
      EXPECT_EQ(e->Duration, 0);
      EXPECT_EQ(e->FileSize, 0);
      EXPECT_TRUE(e->Artist.empty());
      EXPECT_FALSE(e->Selected || e->IsBroken || e->AlreadyPlayed || e->HasVideo);
      EXPECT_EQ(e->AlreadyPlayedTimes, 0);
      EXPECT_TRUE(e->Bookmarks.empty());
      EXPECT_EQ(e->BookmarksCount, 0);
      EXPECT_TRUE(e->Info().Album.empty());
      // Parsing marks the first entry alone as the one to play.
      EXPECT_EQ(e->ShouldBePlayed, i == 0);
    }
  }
}

// The open scheduler lists the entries an alarm may play: a clear only
// brings it forward, and clears once it is gone.
TEST(PlayListModel, ClearWhileTheSchedulerShowsBringsItForward) {
  struct Host : RecordingHost {
    bool showing = true;
    int fronts = 0, cleared = 0;
    bool SchedulerShowing() override { return showing; }
    void SchedulerToFront() override { ++fronts; }
    void ClearGrid() override { ++cleared; }
  } host;
  TPlayList pl(&host);
  pl.AddEntry(L"C:\\a.avi", false);
  pl.AddEntry(L"C:\\b.avi", false);
  pl.Clear();
  EXPECT_EQ(pl.Count(), 2);
  EXPECT_EQ(host.fronts, 1);
  EXPECT_EQ(host.cleared, 0);
  // With the scheduler gone the same call empties the list and the grid, and the count of fronts
  // stays at 1.
  host.showing = false;
  pl.Clear();
  EXPECT_EQ(pl.Count(), 0);
  EXPECT_EQ(host.fronts, 1);
  EXPECT_EQ(host.cleared, 1);
}

// The loaded file's entry, as the caption and the hints ask for it, never
// moves the play position.
TEST(PlayListModel, LoadedEntryNeedsALoadedFileAndLeavesThePositionAlone) {
  struct Host : RecordingHost {
    bool closing = false;
    bool ShuttingDown() override { return closing; }
  } host;
  TPlayList pl(&host);
  host.loaded = L"c:\\2.avi";
  // A file is loaded, but the list is still empty. After the entries are added the result stays
  // null until a play position is set, although one of them has the loaded path.
  EXPECT_EQ(pl.LoadedEntry(), nullptr);
  for (const wchar_t* n : {L"c:\\1.avi", L"c:\\2.avi", L"c:\\3.avi"}) pl.AddEntry(n, true);
  EXPECT_EQ(pl.LoadedEntry(), nullptr) << "no play position";
  // Asking for the loaded entry must not choose a position, unlike GetPlayingEntry, which sets it
  // to 0 when there is none.
  EXPECT_EQ(pl.GetPlayPos(), -1);
  pl.SetPlayPos(1);
  EXPECT_EQ(pl.LoadedEntry(), pl.Entries.At(1));
  host.closing = true;
  EXPECT_EQ(pl.LoadedEntry(), nullptr);
  host.closing = false;
  host.loaded.clear();
  EXPECT_EQ(pl.LoadedEntry(), nullptr);
  EXPECT_EQ(pl.GetPlayPos(), 1);
}

TEST(PlayListModel, PlayPositionAndLookups) {
  RecordingHost host;
  TPlayList pl(&host);
  EXPECT_EQ(pl.GetPlayingEntry(), nullptr);
  for (const wchar_t* n : {L"c:\\1.avi", L"c:\\2.avi", L"c:\\3.avi"}) pl.AddEntry(n, true);
  pl.SetPlayPos(-1);
  EXPECT_EQ(pl.GetPlayPos(), -1);
  // Without a position GetPlayingEntry falls back to the first entry and makes it the play
  // position, so the next call to GetPlayPos gives 0.
  EXPECT_EQ(pl.GetPlayingEntry(), pl.Entries.At(0));
  EXPECT_EQ(pl.GetPlayPos(), 0);
  pl.SetPlayPos(2);
  EXPECT_FALSE(pl.Entries.At(0)->PlayingNow);
  // Index 5 lies past the three entries. Entries.GetEntry still gives the entry at 2 here, while
  // GetEntryByIndex gives null.
  EXPECT_EQ(pl.Entries.GetEntry(5), pl.Entries.At(2));
  EXPECT_EQ(pl.GetEntryByIndex(5), nullptr);
  EXPECT_EQ(pl.EntryExists(L"C:\\2.AVI"), 1);
  pl.Entries.At(1)->ShouldBePlayed = true;
  // With true an entry marked ShouldBePlayed wins over the path asked for, so 1 comes back
  // although the path belongs to 2.
  EXPECT_EQ(pl.GetEntryIndex(L"c:\\3.avi", true), 1);
  EXPECT_EQ(pl.GetEntryIndex(L"c:\\3.avi", false), 2);
  host.sel = 1;
  EXPECT_EQ(pl.GetSelectedEntry(), pl.Entries.At(1));
  pl.DeleteEntry(2);  // the playing one
  EXPECT_EQ(pl.GetPlayPos(), -1);
  test::LogCapture log;
  pl.DeleteEntry(-1);
  EXPECT_EQ(test::Logged(log, L"TPlaylist.DeleteEntry: Incorrect index = -1"), 1u);
  EXPECT_FALSE(pl.IsUpdating());
  pl.UpdateBegin();
  pl.UpdateBegin();
  // UpdateBegin doesn't nest: one UpdateEnd closes both calls and Updating is back at 0.
  pl.UpdateEnd();
  EXPECT_FALSE(pl.IsUpdating());
  EXPECT_EQ(pl.Updating, 0);
}

TEST(PlayListModel, FirstAddedMarker) {
  TPlayList pl;
  pl.AddEntry(L"c:\\1.avi", true);
  // State 1 arms the marker. The next AddEntry stores its index and sets the state to 2, after
  // which further adds leave it alone. The marker is global, so it is reset at the end.
  FirstAdded = {1, -1};
  pl.AddEntry(L"c:\\1.avi", true);  // already present: captured too
  EXPECT_EQ(FirstAdded.State, 2);
  EXPECT_EQ(FirstAdded.Index, 0);
  pl.AddEntry(L"c:\\2.avi", true);
  EXPECT_EQ(FirstAdded.Index, 0);  // only the first after arming
  FirstAdded = {};
}

TEST(PlayListModel, Bookmarks) {
  TPlayEntry e;
  // Bookmarks are kept in order of position, with equal positions in the order of adding, so the
  // list becomes a, b, c. The last argument set to true refuses a position that is already taken.
  e.AddTitledBookMark(5000, L"b", L"", false);
  e.AddTitledBookMark(1000, L"a", L"clean", false);
  e.AddTitledBookMark(5000, L"c", L"", false);
  e.AddTitledBookMark(5000, L"d", L"", true);  // refused: same position
  ASSERT_EQ(e.BookmarksCount, 3);
  EXPECT_EQ(e.Bookmarks[0].TitleWithoutTime, L"clean");
  // The clean title was passed empty here, so the full title stands in for it.
  EXPECT_EQ(e.Bookmarks[1].TitleWithoutTime, L"b");
  EXPECT_TRUE(e.BookmarkExists(-1, L"C"));
  EXPECT_FALSE(e.BookmarkExists(-1, L""));
  // Gives the last bookmark at or before the position: 4999 is still within the one at 1000, and
  // 999 lies before the first. With false as first argument the answer is -1 whatever the
  // position.
  EXPECT_EQ(e.GetBookmarkPlayingIndex(true, 4999), 0);
  EXPECT_EQ(e.GetBookmarkPlayingIndex(true, 999), -1);
  EXPECT_EQ(e.GetBookmarkPlayingIndex(false, 9999), -1);
  // An index out of range is ignored, so only the call for 0 removes one, and the two bookmarks at
  // 5000 remain.
  e.DeleteBookMark(7);
  e.DeleteBookMark(0);
  EXPECT_EQ(e.BookmarksCount, 2);
  EXPECT_EQ(e.GetBookmark(0), 5000);
  EXPECT_EQ(e.GetBookmark(2), -1);
}

TEST(PlayListModel, FixUnsupportedLinks) {
  // Two links in one text, one of them in upper case, show that every occurrence is replaced and
  // that case doesn't matter.
  std::wstring s = L"MMS://a/x rtsp://b/y";
  TPlayList::FixUnsupportedLinks(s);
  EXPECT_EQ(s, L"http://a/x http://b/y");
}

// ---- entry title template ----

struct TitleHost : RecordingHost {
  std::wstring ZoomText() override { return L"150%"; }
  double PlaybackRate() override { return 1.5; }
  int32_t Volume() override { return 80; }
};

TEST(PlayListTitles, TemplateTable) {
  TitleHost host;
  TPlayList pl(&host);
  pl.Settings.stPlaylistTags = true;
  pl.AddEntry(L"C:\\Music\\track.mp3", true);
  TPlayEntry* e = pl.Entries.At(0);
  struct {
    const wchar_t *templ, *artist, *title, *out;
  } cases[] = {
      {L"%A - %T", L"Band", L"", L"Band - Untitled"},
      {L"%A - %T", L"", L"", L"track.mp3"},
      {L"%IF(%A,%A - %T,%T)", L"Band", L"Song", L"Band - Song"},
      {L"%IF(%A,%A - %T,%T)", L"", L"Song", L"Song"},
      {L"%t [%f%e] %p %r %z %v", L"", L"Song", L"Song [track.mp3] C:\\Music\\ x1.5 150% 80%"},
  };
  for (const auto& c : cases) {
    pl.Settings.stPlaylistTagFmt = c.templ;
    e->Artist = c.artist;
    e->Title = c.title;
    EXPECT_EQ(pl.FormatTags(false, L"", L"", e), c.out) << c.templ;
  }
  // Suggestions win over the entry's own values.
  pl.Settings.stPlaylistTagFmt = L"%A: %T";
  EXPECT_EQ(pl.FormatTags(false, L"Guest", L"Live", e), L"Guest: Live");
}

TEST(PlayListTitles, SwitchesAndSpecialEntries) {
  RecordingHost host;
  TPlayList pl(&host);
  pl.AddEntry(L"X:\\Movie\\BDMV\\index.bdmv", false, true);
  pl.AddEntry(L"http://radio/x", true);
  pl.AddEntry(L"C:\\album.flac", true);
  pl.Entries.At(1)->Title = L"Radio";
  // The tags are still off: a disc shows its folder name and an address shows its title. With true
  // as first argument, as for the caption, the address itself is shown.
  EXPECT_EQ(pl.FormatTags(false, L"", L"", pl.Entries.At(0)), L"Movie");
  EXPECT_EQ(pl.FormatTags(false, L"", L"", pl.Entries.At(1)), L"Radio");  // tags off
  EXPECT_EQ(pl.FormatTags(true, L"", L"", pl.Entries.At(1)), L"http://radio/x");  // caption from tags off
  EXPECT_EQ(pl.FormatTags(false, L"", L"", nullptr), L"");
  // An album from a CUE sheet shows the current track.
  pl.Settings.stPlaylistTags = true;
  pl.Settings.stPlaylistTagFmt = L"%A - %T";
  TPlayEntry* album = pl.Entries.At(2);
  album->Artist = L"Band";
  album->HasAudio = true;
  // Tracks start at 0, 60000 and 120000 ms, so the position 150000 falls into the third. Its title
  // replaces the album's own, since the album is the loaded file.
  for (int i = 0; i < 3; ++i) album->AddTitledBookMark(i * 60000, L"[..] T", L"Track " + std::to_wstring(i + 1), true);
  host.loaded = album->PathFileName;
  host.position = 150000;
  EXPECT_EQ(pl.FormatTags(false, L"", L"", album), L"Band - Track 3");
  pl.SetPlayPos(2);
  EXPECT_EQ(pl.GetPlayingTitle(), L"Band - Track 3");
  pl.Settings.stPlaylistTags = false;
  // With the tags off both titles fall back to the file name. Switching them on again restores the
  // track title in the hint.
  EXPECT_EQ(pl.GetPlayingTitle(), L"album.flac");
  EXPECT_EQ(pl.PlayingHintTitle(), L"album.flac");
  pl.Settings.stPlaylistTags = true;
  EXPECT_EQ(pl.PlayingHintTitle(), L"Band - Track 3");
  // A station shows its stream title and address, whatever the tag format.
  TPlayEntry* radio = pl.Entries.At(1);
  radio->IsRadio = true;
  radio->EditInfo().RadioTitleURL = L"Jazz FM (x)";
  pl.SetPlayPos(1);
  EXPECT_EQ(pl.PlayingHintTitle(), L"Jazz FM (x)");
  TPlayList empty(&host);
  EXPECT_EQ(empty.PlayingHintTitle(), L"");
}

}  // namespace
}  // namespace kq
