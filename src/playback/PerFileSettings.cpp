/*
 * Holds the decisions about resuming, stream choice and stored setting texts as free functions
 * that work only on their arguments, apart from logging. The caller gathers the facts, such as
 * stream names and counts, and carries out the result itself. An index or position of -1 means
 * that nothing was chosen, and an empty text stands for neutral values or for nothing to save.
 */
#include "playback/PerFileSettings.h"

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {

int64_t ResumeOffsetMs(int32_t deltaPosSeconds) {
  if (deltaPosSeconds < 0) return 0;
  if (deltaPosSeconds >= 10) return 10000;
  return int64_t{deltaPosSeconds} * 1000;
}

int64_t ResumePosition(const TResumeFacts& f) {
  if (!f.seekLastPos || f.isDVD || f.curDur <= 0) return -1;
  // A file no longer than minDur is resumed only while bufProcess is above 0.
  if (!(f.curDur > f.minDur || f.bufProcess > 0)) return -1;
  if (!(f.hasVideo || f.applyForAudio)) return -1;
  LogWrite(L" PlayPos is \"" + f.playPos + L"\"");
  if (f.playPos.empty()) return -1;
  // Text that isn't a number counts as 0, so playback starts at the beginning instead of being
  // refused.
  int64_t pos = StrToInt64Def(f.playPos, 0);
  // Starts over when the position is too near the end. With curDur 600000 and resumeOffset 5000,
  // 594000 gives 601000 and becomes 0, while 592000 gives 599000 and stays. The offset serves only
  // this test and is not taken off the result.
  if (pos + f.resumeOffset + 2000 >= f.curDur && f.onDoneRewind && f.bufProcess < 1) pos = 0;
  return pos;
}

int32_t ChooseAudioByLanguage(const std::vector<std::wstring>& streamNames,
                              const std::vector<std::wstring>& preferred) {
  std::vector<std::wstring> names;
  for (size_t i = 0; i < streamNames.size(); ++i) {
    names.push_back(LowerCase(streamNames[i]));
    LogWrite(L" Audio: [" + IntToWStr(static_cast<int64_t>(i)) + L"] " + names.back());
  }
  int32_t result = -1;
  // The order of the preferred texts decides, not that of the streams: "rus", "eng" against
  // "English", "Russian" gives 1. Later texts are still searched, but only for the log. An empty
  // preferred text is contained in every name and so picks stream 0.
  for (const auto& p : preferred) {
    const std::wstring want = LowerCase(p);
    LogWrite(L" Preferred: " + want);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].find(want) == std::wstring::npos) continue;
      LogWrite(L" MATCH!");
      if (result < 0) {
        result = static_cast<int32_t>(i);
        LogWrite(L" Audio Stream to Set: " + IntToWStr(result) + L" (" + names[i] + L")");
      }
      break;
    }
  }
  return result;
}

int32_t ChooseSubsByLanguage(const std::vector<TSubsStreamName>& streams, const std::vector<std::wstring>& preferred,
                             bool setExternalAsActive) {
  std::vector<std::wstring> names;
  for (size_t i = 0; i < streams.size(); ++i) {
    names.push_back(LowerCase(streams[i].name));
    LogWrite(L" Subtitles: [" + IntToWStr(static_cast<int64_t>(i)) + L"] " + names.back() +
             (streams[i].external ? L" (External)" : L""));
  }
  int32_t result = -1;
  for (const auto& p : preferred) {
    const std::wstring want = LowerCase(p);
    LogWrite(L" Preferred: " + want);
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i].find(want) == std::wstring::npos) continue;
      LogWrite(L" MATCH!");
      if (result < 0) {
        result = static_cast<int32_t>(i);
        LogWrite(L" Subtitle Stream to Set: " + IntToWStr(result) + L" (" + names[i] + L")");
      }
      // With setExternalAsActive the scan goes on after an embedded match. If streams 0 (embedded)
      // and 2 (external) both match the text, the result is first 0 and then 2.
      if (!setExternalAsActive) break;
      if (streams[i].external) {
        result = static_cast<int32_t>(i);
        break;
      }
    }
  }
  return result;
}

std::wstring BCSText(int32_t b, int32_t c, int32_t s) {
  if (b == 0 && c == 100 && s == 150) return {};
  return IntToWStr(b) + L"," + IntToWStr(c) + L"," + IntToWStr(s);
}

std::wstring PairText(int32_t x, int32_t y, int32_t neutral) {
  if (x == neutral && y == neutral) return {};
  return IntToWStr(x) + L"," + IntToWStr(y);
}

TSubsToSave SubsStreamsToSave(const std::wstring& t1In, bool t1Exists, const std::wstring& t2In, bool t2Exists,
                              int32_t subs1Count, int32_t subs2Count, int32_t selected1, int32_t selected2) {
  std::wstring t1 = t1In, t2 = t2In;
  // The second file counts only together with the first: without a usable t1, t2 is dropped too.
  if (t1.empty() || !t1Exists) {
    t1.clear();
    t2.clear();
  } else {
    LogWrite(L" ->subs_t: " + t1);
    if (!t2.empty() && t2Exists) {
      LogWrite(L" ->subs_t2: " + t2);
    } else {
      t2.clear();
    }
  }
  TSubsToSave r;
  // A file is saved only if its track has streams. With t1 set but subs1Count 0, control falls
  // through to the next check and both texts stay empty.
  if (!t1.empty() && subs1Count > 0) {
    LogWrite(L"  subs_t check passed");
    LogWrite(L"      use subs_t file");
    r.subs = t1;
    if (!t2.empty() && subs2Count > 0) {
      LogWrite(L"      use subs_t2 file");
      r.subs2 = t2;
    }
    return r;
  }
  if (subs1Count <= 0) {
    LogWrite(L" Nothing to save to SubsStream");
    return r;
  }
  LogWrite(L" SubsStreamIndex 1: " + IntToWStr(selected1));
  LogWrite(L" SubsStreamIndex 2: " + IntToWStr(selected2));
  r.subs = selected1 >= 0 ? IntToWStr(selected1) : L"-1";
  // Selections 2 and -1 give "2" and an empty text, -1 and 1 give "-1" and "1", and -1 twice gives
  // "-1" for both.
  r.subs2 = selected2 >= 0 ? IntToWStr(selected2) : selected1 >= 0 ? L"" : L"-1";
  return r;
}

int32_t FindSubsStreamByFile(const std::vector<std::wstring>& streamNames, const std::wstring& path) {
  const std::wstring want = ExtractFileName(path);
  if (want.empty()) return -1;
  for (size_t i = 0; i < streamNames.size(); ++i) {
    const std::wstring have = ExtractFileName(streamNames[i]);
    // Only file names are compared, so a subtitle file is still found after its folder has
    // changed; the first match wins.
    if (!have.empty() && SameText(have, want)) return static_cast<int32_t>(i);
  }
  return -1;
}

}  // namespace kq
