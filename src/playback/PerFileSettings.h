#pragma once
// The rules by which stored per-file settings are applied at open and made
// at stop, apart from the engine that carries them out.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// "Nastr.DeltaPos" in seconds as the resume offset in ms: negative counts
// as 0, 10 or more as 10.
int64_t ResumeOffsetMs(int32_t deltaPosSeconds);

struct TResumeFacts {
  bool seekLastPos = false;  // "OnOpen.SeekLastPos"
  bool isDVD = false;
  int64_t curDur = 0;        // ms
  int64_t minDur = 300000;   // "Media.MinMediaDur" in ms
  int32_t bufProcess = -1;   // the engine's buffering progress
  bool hasVideo = true;
  bool applyForAudio = true;  // "Media.ApplyForAudio"
  std::wstring playPos;       // the stored "PlayPos"
  int64_t resumeOffset = 5000;
  bool onDoneRewind = false;  // "OnDone.Rewind"
};
// The postponed seek position, or -1 when nothing is resumed.
int64_t ResumePosition(const TResumeFacts& f);

// The audio stream whose lower-case name contains the first preferred text
// that matches any stream (lowest index within it); -1 when none.
int32_t ChooseAudioByLanguage(const std::vector<std::wstring>& streamNames, const std::vector<std::wstring>& preferred);

struct TSubsStreamName {
  std::wstring name;
  bool external = false;
};
// Track-1 subtitle stream by language; with setExternalAsActive an
// external match replaces an embedded one. -1 when none matches.
int32_t ChooseSubsByLanguage(const std::vector<TSubsStreamName>& streams, const std::vector<std::wstring>& preferred,
                             bool setExternalAsActive);

// "BCS" and the other pairs as stored: empty for the neutral values.
std::wstring BCSText(int32_t b, int32_t c, int32_t s);
std::wstring PairText(int32_t x, int32_t y, int32_t neutral);

// What "SubsStream" and "SubsStream2" become at stop. t1/t2: the external
// files on the tracks (empty or missing ones count as none).
struct TSubsToSave {
  std::wstring subs, subs2;
};
TSubsToSave SubsStreamsToSave(const std::wstring& t1, bool t1Exists, const std::wstring& t2, bool t2Exists,
                              int32_t subs1Count, int32_t subs2Count, int32_t selected1, int32_t selected2);

// The stored subtitle choice of a track: an existing file, or an index.
// found: the index of the track's stream with that file name (-1 none).
int32_t FindSubsStreamByFile(const std::vector<std::wstring>& streamNames, const std::wstring& path);

}  // namespace kq
