/*
 * Checks the rules behind per-file playback settings: where a file resumes, which audio and
 * subtitle streams a language list picks, and which texts are stored for picture values and
 * subtitle streams. Larger sets of cases sit in tables whose names appear in a failure, and the
 * rest are single expectations. Whether a subtitle file exists is passed in as a flag, so the
 * paths used here need not exist.
 */
#include "playback/PerFileSettings.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

constexpr int64_t S = 1000, M = 60000;

TEST(PerFileSettings, ResumePosition) {
  // An hour-long video with a stored position; each case changes one fact.
  auto facts = [](auto change) {
    // The baseline holds 10 stored minutes (600000 ms) in a 60-minute file and resumes exactly
    // there.
    TResumeFacts f;
    f.seekLastPos = true;
    f.curDur = 60 * M;
    f.playPos = L"600000";
    change(f);
    return f;
  };
  struct {
    const char* name;
    TResumeFacts f;
    // -1 means no resume, while 0 is a real position at the start: absent text gives -1,
    // unreadable text gives 0. At 3593000 of 3600000 ms only 7 s remain, and the rewind option
    // decides between 0 and the stored place.
    int64_t want;
  } cases[] = {
      {"resumed", facts([](TResumeFacts&) {}), 600000},
      {"option off", facts([](TResumeFacts& f) { f.seekLastPos = false; }), -1},
      {"short media", facts([](TResumeFacts& f) { f.curDur = 4 * M; }), -1},
      {"short stream buffering", facts([](TResumeFacts& f) { f.curDur = 4 * M, f.bufProcess = 30, f.playPos = L"60000"; }),
       60000},
      {"DVD", facts([](TResumeFacts& f) { f.isDVD = true; }), -1},
      {"audio not applied", facts([](TResumeFacts& f) { f.hasVideo = false, f.applyForAudio = false; }), -1},
      {"audio applied", facts([](TResumeFacts& f) { f.hasVideo = false; }), 600000},
      {"nothing stored", facts([](TResumeFacts& f) { f.playPos.clear(); }), -1},
      {"not a number", facts([](TResumeFacts& f) { f.playPos = L"x"; }), 0},
      {"near the end, rewind", facts([](TResumeFacts& f) { f.playPos = L"3593000", f.onDoneRewind = true; }), 0},
      {"near the end, no rewind", facts([](TResumeFacts& f) { f.playPos = L"3593000"; }), 3593000},
      {"negative stays", facts([](TResumeFacts& f) { f.playPos = L"-2000"; }), -2000},
  };
  for (const auto& c : cases) EXPECT_EQ(ResumePosition(c.f), c.want) << c.name;
  // A negative offset counts as 0 and a large one stops at 10 s, so 25 gives 10000 ms.
  EXPECT_EQ(ResumeOffsetMs(-3), 0);
  EXPECT_EQ(ResumeOffsetMs(5), 5 * S);
  EXPECT_EQ(ResumeOffsetMs(25), 10 * S);
}

TEST(PerFileSettings, LanguageChoice) {
  // The first preferred text wins, not the lowest index.
  EXPECT_EQ(ChooseAudioByLanguage({L"Russian", L"English"}, {L"eng", L"rus"}), 1);
  EXPECT_EQ(ChooseAudioByLanguage({L"Russian", L"English"}, {L"ger"}), -1);
  EXPECT_EQ(ChooseAudioByLanguage({L"English 5.1", L"English 2.0"}, {L"ENG"}), 0);

  const std::vector<TSubsStreamName> subs = {{L"English", false}, {L"film.eng.srt", true}, {L"Russian", false}};
  // Both index 0 and index 1 match "eng"; the flag moves the choice to the external one.
  EXPECT_EQ(ChooseSubsByLanguage(subs, {L"eng"}, false), 0);
  EXPECT_EQ(ChooseSubsByLanguage(subs, {L"eng"}, true), 1);
  // A later preferred text can still move the choice to an external stream.
  const std::vector<TSubsStreamName> later = {{L"Russian", false}, {L"film.eng.srt", true}};
  EXPECT_EQ(ChooseSubsByLanguage(later, {L"rus", L"eng"}, true), 1);
  EXPECT_EQ(ChooseSubsByLanguage(later, {L"rus", L"eng"}, false), 0);
  EXPECT_EQ(ChooseSubsByLanguage(later, {L"ger"}, true), -1);
}

TEST(PerFileSettings, ValuesToStore) {
  // Neutral values give empty text, but one changed value brings its neighbours along. The last
  // argument of PairText is the neutral value for both numbers.
  EXPECT_EQ(BCSText(0, 100, 150), L"");
  EXPECT_EQ(BCSText(-10, 100, 150), L"-10,100,150");
  EXPECT_EQ(PairText(100, 100, 100), L"");
  EXPECT_EQ(PairText(120, 100, 100), L"120,100");
  EXPECT_EQ(PairText(0, 0, 0), L"");

  // With the first file gone, the second path is not stored either, and stream numbers take the
  // place of both.
  struct {
    const char* name;
    std::wstring t1;
    bool t1Exists;
    std::wstring t2;
    bool t2Exists;
    int32_t c1, c2, s1, s2;
    const wchar_t *subs, *subs2;
  } cases[] = {
      {"external on both", L"C:\\a.srt", true, L"C:\\b.srt", true, 2, 1, 0, 0, L"C:\\a.srt", L"C:\\b.srt"},
      {"second external gone", L"C:\\a.srt", true, L"C:\\b.srt", false, 2, 1, 0, 0, L"C:\\a.srt", L""},
      {"first external gone", L"C:\\a.srt", false, L"C:\\b.srt", true, 2, 2, 1, 0, L"1", L"0"},
      {"no streams", L"", false, L"", false, 0, 0, -1, -1, L"", L""},
      {"first only", L"", false, L"", false, 3, 0, 2, -1, L"2", L""},
      {"none selected", L"", false, L"", false, 3, 0, -1, -1, L"-1", L"-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSubsToSave r = SubsStreamsToSave(c.t1, c.t1Exists, c.t2, c.t2Exists, c.c1, c.c2, c.s1, c.s2);
    EXPECT_EQ(r.subs, c.subs);
    EXPECT_EQ(r.subs2, c.subs2);
  }
  // Folder and letter case do not matter, only the file name.
  EXPECT_EQ(FindSubsStreamByFile({L"English", L"D:\\other\\Film.SRT"}, L"C:\\v\\film.srt"), 1);
  EXPECT_EQ(FindSubsStreamByFile({L"English"}, L"C:\\v\\film.srt"), -1);
}

}  // namespace
}  // namespace kq
