// The main window's window-free rules: the path helper, the player state
// query, and the audio source filter's stream events on a fake window.
#include "mainwindow/MainFormLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playlist/PlayEntry.h"

namespace kq {
namespace {

// Only the last character decides: two backslashes at the end stay as they are, and a forward
// slash does not count as one.
TEST(MainFormLogic, AddTrailingBackslash) {
  const struct {
    std::wstring in, out;
  } cases[] = {{L"", L""}, {L"C:\\", L"C:\\"}, {L"C:\\Music", L"C:\\Music\\"}, {L"a\\\\", L"a\\\\"},
               {L"x/", L"x/\\"}};
  // The label narrows character by character, which is enough for these ASCII inputs.
  for (const auto& c : cases) EXPECT_EQ(AddTrailingBackslash(c.in), c.out) << std::string(c.in.begin(), c.in.end());
}

TEST(MainFormLogic, PlayerStateIsZeroWithoutALoadedFileWhateverTheEngineSays) {
  // Counts the calls that reach the engine; it is checked before the loaded-file loop starts
  // raising it.
  int asked = 0;
  auto engine = [&](int32_t s) {
    return [&asked, s] {
      ++asked;
      return s;
    };
  };
  for (int32_t s : {0, 1, 3, 4, 5}) EXPECT_EQ(PlayerStateFor(L"", engine(s)), 0);
  EXPECT_EQ(asked, 0) << "the engine is never asked while nothing is loaded";
  for (int32_t s : {0, 1, 3, 4, 5}) EXPECT_EQ(PlayerStateFor(L"C:\\a.mkv", engine(s)), s);
  // nullptr makes an empty std::function, which has to give 0 even with a file loaded.
  EXPECT_EQ(PlayerStateFor(L"C:\\a.mkv", nullptr), 0);
}

TEST(MainFormLogic, TrimRadioTitle) {
  EXPECT_EQ(TrimRadioTitle(L"  Song  "), L"Song");
  EXPECT_EQ(TrimRadioTitle(std::wstring(300, L'x')), std::wstring(255, L'x'));
  // Shows that trimming comes before cutting: 257 characters lose their two blanks and all 255
  // letters remain. Cutting first would lose one letter.
  EXPECT_EQ(TrimRadioTitle(L" " + std::wstring(255, L'y') + L" "), std::wstring(255, L'y'));
  EXPECT_EQ(TrimRadioTitle(L"   "), L"");
}

TEST(MainFormLogic, RecordingFileNamesFollowThePatternAndTheStreamKind) {
  // The one-digit month, day and minute show the zero padding: 03, 05 and 07.
  const TRecordStamp at{2025, 3, 5, 14, 7};
  // Far longer than a name may be, so the length limits decide the result. With no folder 245
  // characters are kept before the extension; the date prefix takes 19 of them, which leaves 226
  // for the title.
  const std::wstring endless(4095, L'x');
  struct Case {
    std::wstring pattern, title, kind, name;
    // The rows without a fifth value run with a folder length of 0, where the 255-character name
    // limit decides instead of the path limit.
    size_t folder = 0;
  } cases[] = {
      {L"[{DATE}-{TIME}] {TITLE}", L"Song", L"AAC+", L"[2025_03_05-14-07] Song.aac"},
      {L"[{DATE}-{TIME}] {TITLE}", L"Song", L"MP3", L"[2025_03_05-14-07] Song.mp3"},
      {L"{title} {Date}", L"Song", L"ogg", L"Song 2025_03_05.ogg"},
      {L"{TITLE}", L"", L"", L"Unknown.mp3"},
      {L"", L"Song", L"aac", L"Unknown.aac"},
      {L"{TITLE}{TITLE}", L"AC/DC - T.N.T?", L"MP3", L"AC_DC - T.N.T_AC_DC - T.N.T_.mp3"},
      // Stream titles are outside input.
      {L"{TITLE}", L"A\x01" L"B\tC\x7F" L"D\r\n", L"MP3", L"A_B_C_D__.mp3"},
      {L"{TITLE}", L"CON", L"MP3", L"_CON.mp3"},
      {L"{TITLE}", L"nul ", L"ogg", L"_nul .ogg"},
      {L"{TITLE}", L"com1.live", L"MP3", L"_com1.live.mp3"},
      {L"{TITLE}", L"LPT9", L"MP3", L"_LPT9.mp3"},
      {L"{TITLE}", L"CONSOLE", L"MP3", L"CONSOLE.mp3"},
      {L"{TITLE}", L"COM10", L"MP3", L"COM10.mp3"},
      // A name fits the system's 255 characters and, after the folder, its
      // 259-character path, with room for " (99)" when it is taken.
      {L"[{DATE}-{TIME}] {TITLE}", endless, L"MP3", L"[2025_03_05-14-07] " + std::wstring(226, L'x') + L".mp3"},
      {L"{TITLE}", endless, L"AAC", std::wstring(199, L'x') + L".aac", 50},
      {L"{TITLE}", endless, L"MP3", L"x.mp3", 258},
      {L"{TITLE}", std::wstring(244, L'x') + L"\xD83D\xDE00", L"MP3", std::wstring(244, L'x') + L".mp3"},
      {L"{TITLE}", L"CONSOLE", L"MP3", L"_CO.mp3", 246},  // cut to "CON"
  };
  for (const Case& c : cases) {
    const std::wstring got = RecordingFileName(c.pattern, c.title, c.kind, at, c.folder);
    EXPECT_EQ(got, c.name) << std::string(c.title.begin(), c.title.begin() + std::min<size_t>(c.title.size(), 20));
    // Holds for each row: 245 characters, ".mp3" and the 6 for a number make exactly 255.
    EXPECT_LE(got.size() + kRecordNumberRoom, kRecordNameMax);
    // Leaves out "x.mp3", the row whose folder of 258 leaves no room and which gets the minimum of
    // one character. The folder of 246 meets the limit exactly: 246 + 7 + 6 = 259.
    if (got.size() > 5) {
      EXPECT_LE(c.folder + got.size() + kRecordNumberRoom, kRecordPathMax);
    }
  }
}

// Records what the events do to the window.
struct FakeWindow : IRadioEventHost {
  // Commands are kept as text, so command 66 is compared with L"66".
  std::vector<std::wstring> log, osd, captions, commands;
  int scheduled = 0, rebuilt = 0, connected = 0, viewSwitches = 0, splits = 0;
  // By default a file is loaded and the options are off; a test raises just the flags it needs.
  bool loaded = true, minimize = false, shoutcast = false, split = false, tray = false;
  std::wstring tip, station, newTitle = L"T", newArtist = L"A";
  TPlayEntry entry;
  bool hasEntry = true;

  void Log(const std::wstring& line) override { log.push_back(line); }
  // A key without a text here comes back as itself, so a test can recognise the message by its
  // key.
  std::wstring Text(const std::wstring& key) override {
    if (key == L"Bass.Radio.Connecting") return L"Connecting to %s...";
    if (key == L"Bass.Radio.Error") return L"Radio error %d";
    if (key == L"Caption.BufferingData") return L"Buffering %d%%";
    return key;
  }
  void ShowOSD(const std::wstring& text) override { osd.push_back(text); }
  // Only counts the request. Nothing calls ShowPending by itself, so a test calls it at the point
  // where the window's waiting messages would be done.
  void ScheduleDisplay() override { ++scheduled; }
  void SetKeptCaption(const std::wstring& text) override { captions.push_back(text); }
  void RebuildCaption() override { ++rebuilt; }
  std::wstring OpeningName() override { return L"http://127.0.0.1/radio"; }
  bool FileLoaded() override { return loaded; }
  // With loaded false this gives null while EntryAtPlayPos still gives the entry, which is the
  // state of a stream that is still opening.
  TPlayEntry* PlayingEntry() override { return hasEntry && loaded ? &entry : nullptr; }
  TPlayEntry* EntryAtPlayPos() override { return hasEntry ? &entry : nullptr; }
  void PossibleNewTitleArtist(std::wstring& title, std::wstring& artist) override {
    // Overwrites both, so a changed title and artist prove that event 4 asked the host and stored
    // the answer.
    title = newTitle;
    artist = newArtist;
  }
  std::wstring StationName() override { return station; }
  bool IsShoutcast() override { return shoutcast; }
  bool SplitRecording() override { return split; }
  void StartSplitRecording(const std::wstring&, const std::wstring&) override { ++splits; }
  void StreamConnected() override { ++connected; }
  void SwitchVisualView() override { ++viewSwitches; }
  bool MinimizeOnRadio() override { return minimize; }
  void RunCommand(int32_t id) override { commands.push_back(std::to_wstring(id)); }
  bool TrayInUse() override { return tray; }
  void SetTrayTip(const std::wstring& t) override { tip = t; }
};

TEST(MainFormLogic, ConnectingErrorAndBufferingShowTheLatestTextOnceABurstIsHandled) {
  // One window and one event object serve the whole test, so the counts and texts below build on
  // the steps before them.
  FakeWindow w;
  TRadioEvents ev(w);
  ev.Handle(0, 0, std::nullopt);
  EXPECT_EQ(w.captions, std::vector<std::wstring>{L"Connecting to http://127.0.0.1/radio..."});
  // A burst is drawn once, after it, with its latest percentage.
  for (int p : {10, 10, 10, 20, 20, 35}) ev.Handle(2, p, std::nullopt);
  // Three different percentages have come in, yet nothing is drawn before ShowPending and one
  // display was asked for.
  EXPECT_TRUE(w.osd.empty());
  EXPECT_EQ(w.scheduled, 1);
  ev.ShowPending();
  EXPECT_EQ(w.osd, std::vector<std::wstring>{L"Buffering 35%"});
  EXPECT_EQ(ev.RadioBufferPercent, 35);
  ev.Handle(2, 35, std::nullopt);  // the shown value again: nothing to draw
  EXPECT_EQ(w.scheduled, 1);
  // Nothing is waiting now, so this call draws nothing and the count stays at 1.
  ev.ShowPending();
  EXPECT_EQ(w.osd.size(), 1u);

  // Alternating values, as a flood from another program would post them.
  for (int i = 0; i < 9000; ++i) ev.Handle(2, i % 2 ? 40 : 41, std::nullopt);
  // The 9000 events add one request to the first. The last i is 8999, which is odd, so 40 is the
  // text that gets drawn.
  EXPECT_EQ(w.scheduled, 2);
  ev.ShowPending();
  EXPECT_EQ(w.osd, (std::vector<std::wstring>{L"Buffering 35%", L"Buffering 40%"}));

  ev.Handle(2, 50, std::nullopt);
  ev.Handle(1, 5, std::nullopt);  // code 5 is silent and drops the pending percentage
  ev.ShowPending();
  // The display asked for by the 50 still comes, but finds its text dropped.
  EXPECT_EQ(w.osd.size(), 2u);
  EXPECT_EQ(ev.RadioBufferPercent, -1);
  EXPECT_EQ(ev.LastShownPercent, -1);
  // 40 was also the last value shown before the reset. It is drawn again because the reset put
  // LastShownPercent back to -1.
  ev.Handle(2, 40, std::nullopt);  // after a reset the same percentage shows again
  ev.ShowPending();
  EXPECT_EQ(w.osd.back(), L"Buffering 40%");
  ev.Handle(1, 12, std::nullopt);
  ev.ShowPending();
  EXPECT_EQ(w.osd.back(), L"Radio error 12");
  // A connect clears the display; a percentage still waiting does not come back.
  ev.Handle(2, 60, std::nullopt);
  // Event 3 draws its blank at once and drops the waiting 60, so the blank is still the last text
  // after ShowPending.
  ev.Handle(3, 0, L"mp3");
  ev.ShowPending();
  EXPECT_EQ(w.osd.back(), L" ");
  // Codes above 7 are refused. The second value is the number of the window message itself, which
  // is no event code.
  EXPECT_FALSE(ev.Handle(8, 0, std::nullopt));
  EXPECT_FALSE(ev.Handle(36926, 0, std::nullopt));
}

// The stream plays on: no buffering reset, the recording's state ends
// through the stop command and the user reads why.
TEST(MainFormLogic, ARecordingThatCannotBeWrittenStopsAndSaysSo) {
  FakeWindow w;
  TRadioEvents ev(w);
  // Gives the buffering state a value that a reset would turn back to -1; the last check finds it
  // still at 40.
  ev.Handle(2, 40, std::nullopt);
  ev.Handle(1, kRecordingFailed, std::nullopt);
  EXPECT_EQ(w.commands, std::vector<std::wstring>{L"66"});
  // Drawn directly and not through Announce, so it is there without a ShowPending.
  EXPECT_EQ(w.osd.back(), L"Bass.Radio.RecordFailed");
  EXPECT_EQ(ev.RadioBufferPercent, 40);
}

TEST(MainFormLogic, ConnectKeepsTheStreamKindAndMinimizesWhenAsked) {
  FakeWindow w;
  TRadioEvents ev(w);
  // Without this the percentage would be -1 from the start and the check for the reset would prove
  // nothing.
  ev.Handle(2, 50, std::nullopt);
  w.minimize = true;
  ev.Handle(3, 0, L"  mp3  ");
  EXPECT_EQ(ev.StreamKind, L"mp3");
  // The log keeps the kind with its blanks; the trimmed form goes to StreamKind.
  EXPECT_EQ(w.log.back(), L"WndProc->BASS: event #3 (  mp3  )");
  EXPECT_EQ(w.osd.back(), L" ");
  EXPECT_EQ(ev.RadioBufferPercent, -1);
  EXPECT_EQ(w.connected, 1);
  EXPECT_EQ(w.viewSwitches, 1);
  EXPECT_EQ(w.commands, std::vector<std::wstring>{L"202"});
  ev.Handle(3, 0, L"");  // an empty kind keeps the last one
  EXPECT_EQ(ev.StreamKind, L"mp3");
  // The empty kind spares StreamKind but not the follow-ups: the minimize command runs a second
  // time.
  EXPECT_EQ(w.commands.size(), 2u);
}

TEST(MainFormLogic, TitleEventsChangeOnlyAPlayingEntry) {
  FakeWindow w;
  TRadioEvents ev(w);
  // 300 characters tell the two targets apart: the entry's title is cut to 255, the caption takes
  // them all.
  ev.Handle(5, 0, std::wstring(300, L's'));
  EXPECT_EQ(w.entry.Title, std::wstring(255, L's'));
  EXPECT_EQ(w.captions.back(), std::wstring(300, L's'));
  EXPECT_EQ(w.splits, 0);
  // Both conditions are needed for a split; with both off, the event before this one started none.
  w.shoutcast = w.split = true;
  ev.Handle(5, 0, L"Next song");
  EXPECT_EQ(w.splits, 1);
  // This event ends before the caption and the split as well, since an empty title finds no entry.
  ev.Handle(5, 0, L"");  // an empty title changes nothing
  EXPECT_EQ(w.entry.Title, L"Next song");

  ev.Handle(4, 0, std::nullopt);
  EXPECT_EQ(w.entry.Title, L"T");
  EXPECT_EQ(w.entry.Artist, L"A");
  EXPECT_EQ(w.rebuilt, 1);

  // The entry still exists, so it is the missing loaded file that makes events 4 and 5 leave the
  // title and the caption alone.
  w.loaded = false;
  w.entry.Title = L"kept";
  ev.Handle(4, 0, std::nullopt);
  ev.Handle(5, 0, L"other");
  EXPECT_EQ(w.entry.Title, L"kept");
  EXPECT_EQ(w.rebuilt, 1);
}

TEST(MainFormLogic, StationNameNeedsTwoCharactersAndAnUnblockedTitle) {
  const struct {
    std::wstring name;
    bool blocked;
    std::wstring title;
  } cases[] = {{L"X", false, L"old"}, {L" X ", false, L"old"}, {L"XY", false, L"XY"},
               {L" Radio One ", false, L"Radio One"}, {L"Radio One", true, L"old"}};
  // A new window for each row, so a title set by one name cannot pass for the result of the next.
  for (const auto& c : cases) {
    FakeWindow w;
    // Event 6 sets the tray tip only while the tray is in use.
    w.tray = true;
    w.entry.Title = L"old";
    w.entry.FileName = L"http://127.0.0.1/s";
    w.entry.BlockedTitle = c.blocked;
    w.station = c.name;
    TRadioEvents ev(w);
    ev.Handle(6, 0, std::nullopt);
    const std::string label(c.name.begin(), c.name.end());
    // " X " is three characters long but one after trimming, so the old title stays; " Radio One "
    // is stored without its blanks.
    EXPECT_EQ(w.entry.Title, c.title) << label;
    EXPECT_TRUE(w.entry.IsRadio) << label;
    // The title line takes the station name untrimmed, and a blocked or short name gets it too.
    EXPECT_EQ(w.entry.Info().RadioTitleURL, c.name + L" (http://127.0.0.1/s)") << label;
    EXPECT_EQ(w.tip, w.entry.Info().RadioTitleURL) << label;
  }
}

TEST(MainFormLogic, HeaderListFillsTheIcyFieldsInOrder) {
  TPlayEntry e;
  // Ten pieces for nine fields: the last one is ignored, and the blanks around the first two are
  // trimmed.
  ApplyStreamHeaders(e, L" Name | Desc |Genre|128|http://s|44kHz|audio/mpeg|Ice|mp3|extra");
  EXPECT_EQ(e.Info().icyName, L"Name");
  EXPECT_EQ(e.Info().icyDesc, L"Desc");
  EXPECT_EQ(e.Info().icyGenre, L"Genre");
  EXPECT_EQ(e.Info().icyBitrate, L"128");
  EXPECT_EQ(e.Info().icyUrl, L"http://s");
  EXPECT_EQ(e.Info().icyAudioInfo, L"44kHz");
  EXPECT_EQ(e.Info().icyContentType, L"audio/mpeg");
  EXPECT_EQ(e.Info().icyServer, L"Ice");
  EXPECT_EQ(e.Info().icyStreamKind, L"mp3");
  EXPECT_TRUE(e.HasRadioInfo);

  TPlayEntry short_;
  // The eighth field, well past the two pieces of the next list, so the loop ends before reaching
  // it.
  short_.EditInfo().icyServer = L"before";
  ApplyStreamHeaders(short_, L"A|B");
  EXPECT_EQ(short_.Info().icyName, L"A");
  EXPECT_EQ(short_.Info().icyDesc, L"B");
  EXPECT_EQ(short_.Info().icyServer, L"before") << "a missing piece leaves its field";
  EXPECT_TRUE(short_.HasRadioInfo);

  TPlayEntry onlyKind;
  // Eight bars make nine pieces, the first eight of them empty.
  ApplyStreamHeaders(onlyKind, L"||||||||aac");
  EXPECT_EQ(onlyKind.Info().icyStreamKind, L"aac");
  EXPECT_FALSE(onlyKind.HasRadioInfo) << "the ninth piece alone is no radio information";

  // Through the event: the playing entry takes it.
  FakeWindow w;
  TRadioEvents ev(w);
  ev.Handle(7, 0, L"Station|About");
  EXPECT_EQ(w.entry.Info().icyName, L"Station");
  EXPECT_EQ(w.log.back(), L"WndProc->BASS: event #7: Station|About");
  // Still opening: the entry at the play position takes them.
  FakeWindow opening;
  // PlayingEntry now gives null, so the headers can reach the entry only through EntryAtPlayPos.
  opening.loaded = false;
  TRadioEvents ev2(opening);
  ev2.Handle(7, 0, L"Station|About|Tones|64");
  EXPECT_EQ(opening.entry.Info().icyGenre, L"Tones");
  EXPECT_EQ(opening.entry.Info().icyBitrate, L"64");
}

}  // namespace
}  // namespace kq
