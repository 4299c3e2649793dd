/*
 * Lets code written against IPlayerEngine drive a CKQPlayerVideo without depending on that class.
 * The adapter's only state is a reference to the engine object, and its overrides work through it.
 * The engine object therefore has to exist before the adapter and outlive the last call made
 * through it.
 */
#pragma once
// The player controller's engine seam over the engine object.
#include "playback/PlayerEngine.h"

namespace kq {

// A forward declaration is enough because the class only holds a reference; includers are spared
// the engine's own header.
class CKQPlayerVideo;

class TPlayerVideoEngine : public IPlayerEngine {
 public:
  // Binds to the caller's object without taking ownership; explicit keeps an engine from turning
  // into an adapter unnoticed.
  explicit TPlayerVideoEngine(CKQPlayerVideo& video) : v_(video) {}

  bool LoadMedia(const std::wstring& fileName, bool isDVD_ISO) override;
  void StopMedia() override;
  int64_t GetDuration() override;
  int64_t GetPlayingPos() override;
  void SetPosition(int64_t ms) override;
  void JumpForward(int64_t targetMs) override;
  void JumpBackward(int64_t targetMs) override;
  double GetPlaybackRate() override;
  int32_t RequestBufferingData() override;
  void SetVolume(int32_t vol) override;
  void UpdateEqs() override;
  void SaveEq() override;
  int32_t GetAudioStreamsCount() override;
  std::wstring GetAudioStreamName(int32_t index) override;
  int32_t GetSelectedAudioStream() override;
  void SetAudioStream(int32_t index, int32_t count) override;
  void SoundLoadExternal(const std::wstring& file) override;
  int32_t SoundGetExternal() override;
  std::wstring LastExternalAudio() override;
  void ClearLastExternalAudio() override;
  int32_t GetAudioTimeShift() override;
  void SetAudioBoost(int32_t boost) override;
  // Stored only, like the boost; SoundSetPrms delivers both.
  void SetAudioTimeShift(int32_t shift) override;
  void SoundSetPrms() override;
  void SoundAdjustPitch(int32_t value) override;
  int32_t ManualAudioIndex() override;
  std::wstring ManualAudioFile() override;
  // Track 2 is the second subtitle track, any other value the first.
  int32_t GetSubsStreamsCount(int32_t track) override;
  std::wstring GetSubsStreamName(int32_t track, int32_t index) override;
  bool IsSubsStreamExternal(int32_t track, int32_t index) override;
  int32_t GetSelectedSubsStream(int32_t track) override;
  // For the first track only; the second has its own method instead of a track parameter.
  void SetSubsStream(int32_t index, int32_t count) override;
  void SetSubsStream2(int32_t index, int32_t count) override;
  int32_t SubsLoadExternal(int32_t track, const std::wstring& file) override;
  std::wstring SubsGetCurrentLoadedExternal(int32_t track) override;
  int32_t SubsCurrentDelay() override;
  void SetSubsPrefs() override;
  void ShowSubs(bool hide) override;
  void SetVideoBCS(int32_t b, int32_t c, int32_t s) override;
  void GetVideoBCS(int32_t& b, int32_t& c, int32_t& s) override;
  void VideoSetAngle(int32_t x, int32_t y, int32_t z, bool apply) override;
  void UpdateVideo() override;
  void DisplayChange() override;
  void UpdateActiveShaders(const std::wstring& list, bool enable) override;
  std::wstring GetDXVADesc() override;
  void PossibleNewTitleArtist(std::wstring& title, std::wstring& artist) override;
  void ResetSubsFontStep() override;
  int64_t dvdGetDiscID() override;
  int32_t DvdTitleCount() override;
  int32_t DvdChapterCount(int32_t title) override;
  void DvdGotoChapter(int32_t idx, int32_t titleIdx) override;
  void dvdSetPosition(int32_t title, int32_t chapter, int64_t h, int64_t m, int64_t s) override;
  void dvdGetPosition(int32_t& h, int32_t& m, int32_t& s) override;
  int32_t DvdSelectedChapter(int32_t which) override;

 private:
  // Being a reference, it cannot be pointed at another engine later, so a new engine object needs
  // a new adapter.
  CKQPlayerVideo& v_;
};

}  // namespace kq
