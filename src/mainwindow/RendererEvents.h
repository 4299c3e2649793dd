#pragma once
// What the main window does with the events the renderer library posts
// (message 1035): end of media, buffering, and disc navigation. One event is
// handled per message; the disc flags live across messages.
#include <cstdint>
#include <string>

namespace kq {

// The main window's neighbours as the event handler sees them.
class IRendererEventHost {
 public:
  virtual ~IRendererEventHost() = default;
  virtual bool EngineReady() = 0;  // core, playlist, player and engine exist
  virtual void FetchEvent(int32_t& code, int32_t& subValue) = 0;
  virtual std::wstring LoadedFileName() = 0;
  virtual bool PlayingEntryIsDvd() = 0;
  virtual void Log(const std::wstring& line) = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;

  virtual void PlayerDone() = 0;  // the playlist moves on
  virtual void RebuildCaption() = 0;
  virtual void UpdateDuration() = 0;
  virtual int32_t PlayerState() = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool SeekToLastDVDPos() = 0;
  virtual void SeekTo(int64_t ms) = 0;
  // The disc's stored node: title, position attributes; false without one.
  virtual bool StoredDvdPosition(std::wstring& title, std::wstring& hours, std::wstring& playPos) = 0;
  virtual void ShowSubs() = 0;
  virtual int32_t DvdSelectedChapter(int32_t level) = 0;  // 0 title, 1 chapter
  virtual std::wstring DvdChapterName(int32_t chapter, int32_t title) = 0;
  virtual bool SeekLastPosSetting() = 0;  // "OnOpen.SeekLastPos"
  virtual bool SubsHidden() = 0;
  virtual bool TakeDvdFullScreenPending() = 0;  // true once when pending and not full screen
  virtual void RunCommand(int32_t id) = 0;
  virtual bool FileExists(const std::wstring& name) = 0;
};

enum TRendererEventCode : int32_t {
  kEcComplete = 1,
  kEcBufferingData = 17,
  kEcDisplayChanged = 22,
  kEcDvdDomainChange = 257,
  kEcDvdTitleChange = 258,
  kEcDvdChapterStart = 259,
  kEcDvdNoFpPgc = 271,
};

class TRendererEvents {
 public:
  explicit TRendererEvents(IRendererEventHost& host) : h_(host) {}

  // On message 1035.
  void OnVideoEvent();
  // The engine stopped the media: a resume the stopped disc's menu asked
  // for must not seek the next disc's title.
  void MediaStopped() {
    DvdCaption.clear();
    DvdRootChecked = false;
    DvdResumePending = false;
  }

  std::wstring DvdCaption;
  bool dvdIsRootDomain = false, DvdRootChecked = false;
  bool DvdMenuSeekDoneVMM = false, DvdMenuSeekDoneVTS = false, DvdResumePending = false;

 private:
  void TitleCaption(int32_t titleNumber);
  void DomainChange(int32_t domain);
  void MenuDomain(const wchar_t* logLine, const wchar_t* captionKey, bool& seekDone);

  IRendererEventHost& h_;
};

}  // namespace kq
