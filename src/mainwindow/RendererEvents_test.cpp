// The renderer-event reactions, against a scripted host that records what
// the handler asked for.
#include "mainwindow/RendererEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

// The plain fields are the answers a test scripts, and calls records the requests in order. Simple
// queries leave no trace, so an empty calls means the handler logged nothing and asked for no
// action. The defaults describe an ordinary file that is playing, with a stored disc position of
// 61000 ms.
struct FakeHost : IRendererEventHost {
  int32_t code = 0, sub = 0;
  std::wstring loaded = L"C:\\a.mp4";
  bool dvd = false, seekLastDvdOk = false, seekSetting = true, subsHidden = false, fsPending = false;
  bool stored = true, fileExists = true;
  std::wstring storedTitle = L"1", storedHours = L"0", storedPos = L"61000";
  int32_t state = 1, title = 0, chapter = 2;
  std::vector<std::wstring> calls;

  bool EngineReady() override { return true; }
  void FetchEvent(int32_t& c, int32_t& s) override {
    c = code;
    s = sub;
  }
  std::wstring LoadedFileName() override { return loaded; }
  bool PlayingEntryIsDvd() override { return dvd; }
  void Log(const std::wstring& line) override { calls.push_back(L"log:" + line); }
  // Only the title template is a real format; other keys come back in brackets, so a caption shows
  // which key was asked for.
  std::wstring Text(const std::wstring& key) override { return key == L"Nav.Title" ? L"Title %d" : L"[" + key + L"]"; }
  void PlayerDone() override { calls.push_back(L"done"); }
  void RebuildCaption() override { calls.push_back(L"caption"); }
  void UpdateDuration() override { calls.push_back(L"duration"); }
  int32_t PlayerState() override { return state; }
  void Play() override { calls.push_back(L"play"); }
  void Stop() override { calls.push_back(L"stop"); }
  bool SeekToLastDVDPos() override {
    calls.push_back(L"seekLastDvd");
    return seekLastDvdOk;
  }
  void SeekTo(int64_t ms) override { calls.push_back(L"seek:" + std::to_wstring(ms)); }
  bool StoredDvdPosition(std::wstring& t, std::wstring& h, std::wstring& p) override {
    t = storedTitle;
    h = storedHours;
    p = storedPos;
    return stored;
  }
  void ShowSubs() override { calls.push_back(L"subs"); }
  int32_t DvdSelectedChapter(int32_t level) override { return level == 0 ? title : chapter; }
  std::wstring DvdChapterName(int32_t c, int32_t t) override {
    return L"Ch" + std::to_wstring(c) + L"/T" + std::to_wstring(t);
  }
  bool SeekLastPosSetting() override { return seekSetting; }
  bool SubsHidden() override { return subsHidden; }
  // Clears the flag as it answers, as the interface demands, so a second event finds nothing
  // pending.
  bool TakeDvdFullScreenPending() override {
    const bool was = fsPending;
    fsPending = false;
    return was;
  }
  void RunCommand(int32_t id) override { calls.push_back(L"cmd:" + std::to_wstring(id)); }
  bool FileExists(const std::wstring&) override { return fileExists; }

  // Matches a whole entry, and says nothing about order or how often it was recorded.
  bool Has(const std::wstring& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
};

// A disc's host with the renderer reporting a change into `domain`.
void AtDvdDomain(FakeHost& h, int32_t domain) {
  // Without this OnVideoEvent returns before it looks at the domain.
  h.dvd = true;
  h.code = kEcDvdDomainChange;
  h.sub = domain;
}

TEST(RendererEvents, EndOfMediaMovesThePlaylistOnOnlyWithAFileLoaded) {
  FakeHost h;
  TRendererEvents ev(h);
  h.code = kEcComplete;
  ev.DvdCaption = L"Menu";
  ev.OnVideoEvent();
  EXPECT_TRUE(h.Has(L"done"));
  EXPECT_TRUE(ev.DvdCaption.empty());

  FakeHost idle;
  idle.loaded.clear();
  idle.code = kEcComplete;
  TRendererEvents ev2(idle);
  ev2.OnVideoEvent();
  // Not even a log line: the event is fetched and then dropped because no file name is loaded.
  EXPECT_TRUE(idle.calls.empty());
}

TEST(RendererEvents, DiscEventsNeedADiscEntry) {
  for (int32_t code : {kEcDvdDomainChange, kEcDvdTitleChange, kEcDvdChapterStart}) {
    FakeHost h;
    h.code = code;
    // As a domain, 4 is the title domain, which would log, caption and show subtitles if the disc
    // check let it through.
    h.sub = 4;
    TRendererEvents ev(h);
    ev.OnVideoEvent();
    EXPECT_TRUE(h.calls.empty()) << code;
  }
}

TEST(RendererEvents, TitleAndChapterCaptions) {
  FakeHost h;
  h.dvd = true;
  h.code = kEcDvdTitleChange;
  h.sub = 0;
  TRendererEvents ev(h);
  ev.OnVideoEvent();
  // The event's 0 becomes title 1, while the name is asked for with the host's own values, chapter
  // 2 and title 0.
  EXPECT_EQ(ev.DvdCaption, L"Title 1: Ch2/T0");
  EXPECT_TRUE(h.Has(L"caption") && h.Has(L"duration"));

  // A chapter start while paused plays on; while playing it only captions.
  h.calls.clear();
  h.code = kEcDvdChapterStart;
  h.title = 2;
  // Any state but 1 makes a chapter start call Play.
  h.state = 3;
  ev.OnVideoEvent();
  // Here the number comes from the host's title 2 plus 1, not from the event's value, which is
  // still 0.
  EXPECT_EQ(ev.DvdCaption, L"Title 3: Ch2/T2");
  EXPECT_TRUE(h.Has(L"play"));
  h.calls.clear();
  h.state = 1;
  ev.OnVideoEvent();
  EXPECT_FALSE(h.Has(L"play"));
}

// Three first-play events in a row: the restore fails and stays armed, then succeeds, and then is
// not tried again.
TEST(RendererEvents, FirstPlayRetriesUntilTheRestoreSucceeds) {
  FakeHost h;
  AtDvdDomain(h, 1);
  TRendererEvents ev(h);
  ev.OnVideoEvent();
  EXPECT_TRUE(ev.dvdIsRootDomain);
  EXPECT_FALSE(ev.DvdRootChecked);
  h.seekLastDvdOk = true;
  ev.OnVideoEvent();
  EXPECT_FALSE(ev.dvdIsRootDomain);
  EXPECT_TRUE(ev.DvdRootChecked);
  h.calls.clear();
  ev.OnVideoEvent();
  EXPECT_FALSE(h.Has(L"seekLastDvd"));
  EXPECT_TRUE(h.Has(L"log: .. dvdIsRootDomain looks like already checked"));
}

// One handler goes through a menu, the same menu again and then the title, since the flags that
// link these events live in it.
TEST(RendererEvents, MenuRestoreOnceThenTitleSeeksToTheStoredPosition) {
  FakeHost h;
  AtDvdDomain(h, 2);
  h.seekLastDvdOk = true;
  TRendererEvents ev(h);
  ev.OnVideoEvent();
  EXPECT_EQ(ev.DvdCaption, L"[dvd.CurDomain.VMM]");
  EXPECT_TRUE(ev.DvdResumePending);
  h.calls.clear();
  ev.OnVideoEvent();  // the main-menu restore is tried once a run
  EXPECT_FALSE(h.Has(L"seekLastDvd"));

  // The pending flag set by the first menu event is still there; the repeated one skipped the
  // restore and left it alone.
  h.sub = 4;
  ev.OnVideoEvent();
  EXPECT_TRUE(h.Has(L"seek:61000"));
  // 61000 ms are 61 seconds, shown as 0:01:01.
  EXPECT_TRUE(h.Has(L"log:Seeking to last play pos: 61000 (0:01:01)"));
  EXPECT_TRUE(h.Has(L"subs"));
  EXPECT_FALSE(ev.DvdResumePending);

  // Without a stored title nothing seeks, and the pending flag still goes.
  h.calls.clear();
  // Set by hand, because the menu's single try is used up and could not set it again.
  ev.DvdResumePending = true;
  h.storedTitle = L"-1";
  // Hidden subtitles must also keep the title domain from showing them.
  h.subsHidden = true;
  ev.OnVideoEvent();
  EXPECT_FALSE(h.Has(L"seek:61000"));
  EXPECT_FALSE(h.Has(L"subs"));
  EXPECT_FALSE(ev.DvdResumePending);
}

TEST(RendererEvents, AStopDropsTheMenusPendingResumeAndTheCaption) {
  FakeHost h;
  AtDvdDomain(h, 2);
  h.seekLastDvdOk = true;
  TRendererEvents ev(h);
  ev.OnVideoEvent();
  // An ASSERT, because without a pending resume the checks after the stop would pass for nothing.
  ASSERT_TRUE(ev.DvdResumePending);
  ev.MediaStopped();
  EXPECT_FALSE(ev.DvdResumePending);
  EXPECT_TRUE(ev.DvdCaption.empty());
  h.sub = 4;  // the next disc's title starts where it starts
  h.calls.clear();
  ev.OnVideoEvent();
  // The stored position is still on offer from the host, so it is the cleared flag alone that
  // prevents the seek.
  EXPECT_FALSE(h.Has(L"seek:61000"));
}

// The stop domain calls Stop just when the loaded name does not exist as a file.
TEST(RendererEvents, StopDomainStopsOnlyADiscThatIsNoFile) {
  for (bool exists : {true, false}) {
    FakeHost h;
    AtDvdDomain(h, 5);
    h.fileExists = exists;
    TRendererEvents ev(h);
    ev.OnVideoEvent();
    EXPECT_EQ(h.Has(L"stop"), !exists);
  }
}

TEST(RendererEvents, PendingFullScreenRunsOnceAfterADomainEvent) {
  FakeHost h;
  // Domain 0 has no case in DomainChange, so the command can come only from the pending
  // full-screen request.
  AtDvdDomain(h, 0);
  h.fsPending = true;
  TRendererEvents ev(h);
  ev.OnVideoEvent();
  ev.OnVideoEvent();
  int n = 0;
  // Adds 1 for each matching entry; the count is needed because Has cannot tell one run from two.
  for (const auto& c : h.calls) n += c == L"cmd:204";
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace kq
