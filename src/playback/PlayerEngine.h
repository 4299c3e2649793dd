#pragma once
// What the player controller needs of the engine object: the operations of
// CKQPlayerVideo it calls, under their own names. The engine implements it
// (or an adapter over it does); tests use a recording fake.
#include <cstdint>
#include <string>

namespace kq {

class IPlayerEngine {
 public:
  virtual ~IPlayerEngine() = default;

  // Opening and closing
  virtual bool LoadMedia(const std::wstring& fileName, bool isDVD_ISO) = 0;
  virtual void StopMedia() = 0;
  virtual void SetAutoLoadedSubtitle(bool) {}

  // Position, rate, state
  virtual int64_t GetDuration() = 0;
  virtual int64_t GetPlayingPos() = 0;
  virtual void SetPosition(int64_t ms) = 0;
  virtual void JumpForward(int64_t targetMs) = 0;
  virtual void JumpBackward(int64_t targetMs) = 0;
  virtual double GetPlaybackRate() = 0;
  // Buffering progress of a network stream; -1 when there is none.
  virtual int32_t RequestBufferingData() = 0;

  // Sound
  virtual void SetVolume(int32_t vol) = 0;
  virtual void UpdateEqs() {}
  virtual void SaveEq() {}
  virtual int32_t GetAudioStreamsCount() = 0;
  virtual std::wstring GetAudioStreamName(int32_t index) = 0;
  virtual int32_t GetSelectedAudioStream() = 0;
  virtual void SetAudioStream(int32_t index, int32_t count) = 0;
  virtual void SoundLoadExternal(const std::wstring& file) = 0;
  virtual int32_t SoundGetExternal() = 0;  // index of the external audio stream
  // The external audio file loaded last (kept for the settings), and forgetting it.
  virtual std::wstring LastExternalAudio() = 0;
  virtual void ClearLastExternalAudio() = 0;
  virtual int32_t GetAudioTimeShift() = 0;
  virtual void SetAudioBoost(int32_t boost) = 0;
  virtual void SetAudioTimeShift(int32_t shift) = 0;
  virtual void SoundSetPrms() = 0;
  virtual void SoundAdjustPitch(int32_t) {}
  // The user's last manual audio switch: stream index (-1 none) and the file.
  virtual int32_t ManualAudioIndex() { return -1; }
  virtual std::wstring ManualAudioFile() { return {}; }

  // Subtitles: track 1 and 2
  virtual int32_t GetSubsStreamsCount(int32_t track) = 0;
  virtual std::wstring GetSubsStreamName(int32_t track, int32_t index) = 0;
  virtual bool IsSubsStreamExternal(int32_t track, int32_t index) = 0;
  virtual int32_t GetSelectedSubsStream(int32_t track) = 0;
  virtual void SetSubsStream(int32_t index, int32_t count) = 0;
  virtual void SetSubsStream2(int32_t index, int32_t count) = 0;
  virtual int32_t SubsLoadExternal(int32_t track, const std::wstring& file) = 0;  // the new stream's index
  virtual std::wstring SubsGetCurrentLoadedExternal(int32_t track) = 0;
  virtual int32_t SubsCurrentDelay() = 0;
  virtual void SetSubsPrefs() {}
  virtual void ShowSubs(bool hide) = 0;

  // Picture
  virtual void SetVideoBCS(int32_t b, int32_t c, int32_t s) = 0;
  virtual void GetVideoBCS(int32_t& b, int32_t& c, int32_t& s) = 0;
  virtual void VideoSetAngle(int32_t x, int32_t y, int32_t z, bool apply) = 0;
  virtual void UpdateVideo() {}
  virtual void DisplayChange() {}
  virtual void UpdateActiveShaders(const std::wstring&, bool) {}
  virtual std::wstring GetDXVADesc() { return {}; }
  virtual void PossibleNewTitleArtist(std::wstring&, std::wstring&) {}
  // The subtitle font keys' step counter, back to 0 at every open.
  virtual void ResetSubsFontStep() {}

  // Discs
  virtual int64_t dvdGetDiscID() { return 0; }
  virtual int32_t DvdTitleCount() { return 0; }
  virtual int32_t DvdChapterCount(int32_t /*title*/) { return 0; }
  virtual void DvdGotoChapter(int32_t, int32_t) {}
  virtual void dvdSetPosition(int32_t, int32_t, int64_t, int64_t, int64_t) {}
  virtual void dvdGetPosition(int32_t& h, int32_t& m, int32_t& s) { h = m = s = 0; }
  virtual int32_t DvdSelectedChapter(int32_t /*which: 0 title, 1 chapter*/) { return -1; }
};

}  // namespace kq
