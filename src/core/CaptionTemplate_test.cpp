/*
 * Checks the strings built by SysText and AdvPlaylistPosText against exact expected text, blanks
 * included. Variant states are copied from a base state with a field or two changed, so a failing
 * case points at the setting that differs. Two of the tests walk a table and print the case's
 * label on a mismatch. The remaining one covers the path on which SysText must not write at all.
 */
#include "core/CaptionTemplate.h"

#include <gtest/gtest.h>

#include <string>

namespace kq {
namespace {

TEST(CaptionTemplate, Placeholders) {
  TCaptionState loaded;
  loaded.panelOrCaptionVisible = loaded.playerExists = loaded.fileLoaded = true;
  // 310,000 ms, which the cases expect as 0:05:10; the 5,400,000 ms of duration below are expected
  // as 1:30:00.
  loaded.globalPosMs = (5 * 60 + 10) * 1000;
  loaded.durMs = 90 * 60 * 1000;
  loaded.captionText = L"Film";
  loaded.hour = 9, loaded.minute = 5, loaded.second = 7;
  TCaptionState idle;
  idle.panelOrCaptionVisible = idle.playerExists = true;

  struct Case {
    const char* what;
    TCaptionState st;
    const wchar_t* tmpl;
    std::wstring want;
  };
  // The copies chain, so zeroesAudio has removeZeroes set too. A change made to loaded after this
  // point would not reach them.
  TCaptionState zeroes = loaded;
  zeroes.removeZeroes = true;
  TCaptionState zeroesAudio = zeroes;
  zeroesAudio.audioSkin = true;
  TCaptionState reverse = loaded;
  reverse.reverseTime = true;
  // Five seconds past the end would leave -5 s remaining; the case expects that to be held at
  // 0:00:00 behind the minus sign.
  reverse.globalPosMs = loaded.durMs + 5000;
  TCaptionState past = loaded;
  past.globalPosMs = loaded.durMs + 5000;
  TCaptionState idleZeroes = idle;
  idleZeroes.removeZeroes = true;
  TCaptionState noPlayer = idleZeroes;
  noPlayer.playerExists = false;
  TCaptionState evenSecond = loaded;
  evenSecond.second = 8;
  TCaptionState radio = loaded;
  radio.radioStream = true;
  radio.radioElapsedMs = (5 * 60 + 10) * 1000;
  TCaptionState live = radio;  // a stream with no end has no duration
  live.durMs = 0;

  const Case cases[] = {
      {"no placeholders", loaded, L"plain text", L"plain text"},
      {"lower case alone untouched", loaded, L"{pos}", L"{pos}"},
      {"both cases replaced", loaded, L"{POS} {pos}", L"0:05:10 0:05:10"},
      {"title exact case only", loaded, L"{TITLE} {title}", L"Film {title}"},
      {"no file", idle, L"{POS}/{DUR}", L"0:00:00/0:00:00"},
      {"no file, remove zeroes", idleZeroes, L"{DUR}", L"  00:00" + std::wstring(16, L' ')},
      {"no player, remove zeroes", noPlayer, L"{DUR}", L"0:00:00" + std::wstring(16, L' ')},
      {"position past the end", past, L"{POS}", L"1:30:00"},
      {"reverse past the end", reverse, L"a {POS}", L"a-0:00:00"},
      {"remove zeroes, standard skin", zeroes, L"{POS}", L" 05:10 "},
      {"remove zeroes, audio skin", zeroesAudio, L"{POS}", L"05:10 "},
      {"90 minutes keep the hour", zeroes, L"{DUR}", L"1:30:00" + std::wstring(16, L' ')},
      {"clock, odd second", loaded, L"{TIME}", L"09 05"},
      {"clock, even second", evenSecond, L"{time}{TIME}", L"09:0509:05"},
      {"radio elapsed", radio, L"{POS}", L"0:05:10"},
      {"live stream", live, L" {POS}|/{DUR}", L" 0:05:10|/0:00:00"},
  };
  for (const auto& c : cases) {
    // A seed that no case expects, so a call that returned without writing would fail the
    // comparison.
    std::wstring result = L"unchanged";
    SysText(c.tmpl, result, c.st);
    EXPECT_EQ(result, c.want) << c.what;
  }
}

TEST(CaptionTemplate, HiddenPanelsLeaveTheResult) {
  // The defaults leave panelOrCaptionVisible false, so the earlier text has to survive although
  // the template holds a placeholder.
  TCaptionState hidden;
  std::wstring result = L"last";
  SysText(L"{POS}", result, hidden);
  EXPECT_EQ(result, L"last");
}

// The separate playlist's line: the position or, for a connected stream, the
// time since it connected, then the length.
TEST(CaptionTemplate, SeparatePlaylistPositionLine) {
  TAdvPosState file;
  file.posMs = (5 * 60 + 10) * 1000;
  file.durMs = 90 * 60 * 1000;
  TAdvPosState stream;
  stream.streamConnected = true;
  stream.posMs = 999000;  // not what a connected stream shows
  // 3,904,600 ms: the expected 01:05:04 drops the last 600 ms, and the hour has two digits here
  // while a file's position has one.
  stream.connectedMs = (65 * 60 + 4) * 1000 + 600;
  TAdvPosState shortStream = stream;
  shortStream.connectedMs = 62000;
  TAdvPosState zeroes = shortStream;
  zeroes.removeZeroes = true;
  TAdvPosState zeroesAudio = zeroes;
  zeroesAudio.audioSkinAtStart = true;
  // With an hour to show, removing zeroes must change nothing: the wanted text equals that of
  // stream.
  TAdvPosState hourZeroes = stream;
  hourZeroes.removeZeroes = true;
  const struct {
    const char* what;
    TAdvPosState st;
    const wchar_t* want;
  } cases[] = {
      {"file", file, L"   0:05:10/1:30:00"},
      {"nothing loaded", TAdvPosState{}, L"   0:00:00/0:00:00"},
      {"stream past an hour", stream, L"   01:05:04/0:00:00"},
      {"stream", shortStream, L"   00:01:02/0:00:00"},
      {"stream, zeroes removed", zeroes, L"    01:02 /0:00:00"},
      {"stream, zeroes removed, audio skin", zeroesAudio, L"   01:02 /0:00:00"},
      {"an hour keeps its digits", hourZeroes, L"   01:05:04/0:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdvPlaylistPosText(c.st), c.want) << c.what;
}

}  // namespace
}  // namespace kq
