/*
 * Translates the renderer's events into calls on the host, one event per OnVideoEvent call. Disc
 * events set DvdCaption and then have the host rebuild its caption from it. Resuming a disc takes
 * two events: a menu domain restores the last disc place and sets DvdResumePending, and the title
 * domain that follows seeks to the stored milliseconds and clears the flag.
 */
#include "mainwindow/RendererEvents.h"

#include <cwchar>

#include "platform/Format.h"

namespace kq {

namespace {

constexpr int32_t kCmdFullScreen = 204;
constexpr int32_t kStatePlaying = 1;

// "{H}:{M}:{S}" of a position in milliseconds.
std::wstring Hms(int64_t ms) {
  // Fractions of a second are dropped and the hours are not padded: 61000 gives 0:01:01.
  const int64_t s = ms / 1000;
  wchar_t buf[48];
  std::swprintf(buf, 48, L"%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  return buf;
}

// Accepts a number only if it fills the whole text, so "61000x" fails. Empty text is refused
// first, since wcstoll would stop at its end and pass it as 0. On failure value may still have
// been overwritten.
bool ParseInt64(const std::wstring& text, int64_t& value) {
  if (text.empty()) return false;
  wchar_t* end = nullptr;
  value = std::wcstoll(text.c_str(), &end, 10);
  return end && *end == 0;
}

}  // namespace

void TRendererEvents::OnVideoEvent() {
  if (!h_.EngineReady()) return;
  int32_t code = 0, sub = 0;
  h_.FetchEvent(code, sub);
  // Consumed either way: with nothing loaded the event means nothing.
  if (h_.LoadedFileName().empty()) return;
  switch (code) {
    case kEcComplete:
      h_.Log(L"WMVideoEvent: EC_COMPLETE");
      DvdCaption.clear();
      h_.PlayerDone();
      break;
    case kEcBufferingData:
      h_.Log(L"WMVideoEvent: EC_BUFFERING_DATA: " + std::to_wstring(sub));
      break;
    case kEcDisplayChanged:
      h_.Log(L"WMVideoEvent: EC_DISPLAY_CHANGED");
      break;
    case kEcDvdNoFpPgc:
      h_.Log(L"WMVideoEvent: EC_DVD_NO_FP_PGC");
      break;
    case kEcDvdDomainChange:
      if (!h_.PlayingEntryIsDvd()) return;
      h_.Log(L"WMVideoEvent: EC_DVD_DOMAIN_CHANGE");
      DomainChange(sub);
      // Asked after DomainChange, and not at all for an entry that is no disc, so the request
      // stays pending until a disc's domain event.
      if (h_.TakeDvdFullScreenPending()) h_.RunCommand(kCmdFullScreen);
      break;
    case kEcDvdTitleChange:
      if (!h_.PlayingEntryIsDvd()) return;
      // The event counts titles from 0, the caption from 1.
      TitleCaption(sub + 1);
      h_.Log(L"WMVideoEvent: EC_DVD_TITLE_CHANGE: " + DvdCaption);
      h_.RebuildCaption();
      h_.UpdateDuration();
      break;
    case kEcDvdChapterStart:
      if (!h_.PlayingEntryIsDvd()) return;
      TitleCaption(h_.DvdSelectedChapter(0) + 1);
      h_.Log(L"WMVideoEvent: EC_DVD_CHAPTER_START: " + DvdCaption);
      h_.RebuildCaption();
      if (h_.PlayerState() != kStatePlaying) h_.Play();
      break;
    default:
      break;
  }
}

// The number shown comes from the caller, counted from 1, while the name is looked up with the
// host's own title index, counted from 0.
void TRendererEvents::TitleCaption(int32_t titleNumber) {
  const int32_t chapter = h_.DvdSelectedChapter(1);
  const std::wstring name = h_.DvdChapterName(chapter, h_.DvdSelectedChapter(0));
  DvdCaption = Format(h_.Text(L"Nav.Title"), titleNumber) + L": " + name;
}

void TRendererEvents::MenuDomain(const wchar_t* logLine, const wchar_t* captionKey, bool& seekDone) {
  h_.Log(logLine);
  DvdCaption = h_.Text(captionKey);
  h_.RebuildCaption();
  h_.UpdateDuration();
  if (h_.SeekLastPosSetting() && !seekDone) {
    DvdResumePending = h_.SeekToLastDVDPos();
    // Set even when the restore failed, so each of the two menu kinds tries it once.
    seekDone = true;
  }
}

void TRendererEvents::DomainChange(int32_t domain) {
  switch (domain) {
    case 1:  // first play
      h_.Log(L" .. DVD_Domain_FirstPlay");
      // Until a restore succeeds, every first-play event tries again; after that DvdRootChecked
      // blocks it until MediaStopped.
      if (!DvdRootChecked) dvdIsRootDomain = true;
      if (dvdIsRootDomain) {
        h_.Log(L" .. dvdIsRootDomain");
        if (h_.SeekToLastDVDPos()) {
          h_.Log(L" Seek to last dvd pos is Successful");
          dvdIsRootDomain = false;
          DvdRootChecked = true;
        }
      } else {
        h_.Log(L" .. dvdIsRootDomain looks like already checked");
      }
      break;
    case 2:
      MenuDomain(L" .. DVD_Domain_VideoManagerMenu", L"dvd.CurDomain.VMM", DvdMenuSeekDoneVMM);
      break;
    case 3:
      MenuDomain(L" .. DVD_Domain_VideoTitleSetMenu", L"dvd.CurDomain.VTS", DvdMenuSeekDoneVTS);
      break;
    case 4: {  // title
      TitleCaption(h_.DvdSelectedChapter(0) + 1);
      h_.RebuildCaption();
      h_.UpdateDuration();
      if (DvdResumePending && h_.SeekLastPosSetting()) {
        std::wstring title, hours, playPos;
        int64_t pos = 0;
        // A title of "-1" counts as no stored place; the hours need only be present, as the seek
        // uses playPos alone.
        if (h_.StoredDvdPosition(title, hours, playPos) && title != L"-1" && !hours.empty() &&
            ParseInt64(playPos, pos)) {
          h_.Log(L"Seeking to last play pos: " + playPos + L" (" + Hms(pos) + L")");
          h_.SeekTo(pos);
        }
      }
      // Cleared even if nothing was sought, so a later title change on the same disc does not
      // jump.
      DvdResumePending = false;
      if (!h_.SubsHidden()) {
        h_.Log(L"Push Video.ShowSubs");
        h_.ShowSubs();
      }
      h_.Log(L" .. DVD_Domain_Title");
      break;
    }
    case 5:  // stop
      h_.Log(L" .. DVD_DOMAIN_Stop");
      if (!h_.FileExists(h_.LoadedFileName())) h_.Stop();
      break;
    default:
      break;
  }
}

}  // namespace kq
