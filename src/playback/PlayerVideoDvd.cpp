// DVD and Blu-ray navigation.
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/XMLPrefs.h"
#include "platform/Format.h"
#include "playback/PlayerVideo.h"
#include "playback/PlayerVideoCalls.h"

namespace kq {

using engine::OutText;

namespace {

// Moves through the parts of a disc: the bound renderer table is asked for counts, names and the
// current part, each request naming its kind with one of these values and, where needed, a parent
// index. The engine keeps no position of its own, so methods ask again after a step. On a DVD or
// Blu-ray, next and previous go by chapters and leave for another file at the ends; other files go
// by bookmarks. Blu-ray chapters are also copied into the entry's bookmarks. Each entry point is
// checked before its call, because the table or a single entry can be null.
enum : int32_t { kTitles = 0, kChapters = 1, kPlaylists = 2 };

// "Chapter 2 [65000]" becomes "Chapter 2 [0:01:05]".
std::wstring ChapterTimeText(const std::wstring& name) {
  const size_t open = name.find(L'[');
  if (open == std::wstring::npos) return name;
  const size_t close = name.find(L']', open + 1);
  // Takes the text between the brackets: in "Chapter 2 [65000]" they stand at 10 and 16, so five
  // characters from 11 are read. Without a closing bracket the rest of the name is taken.
  const std::wstring inner = name.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
  if (inner.empty()) return name;
  int64_t ms = 0;
  if (!TryStrToInt64(inner, ms)) ms = 0;
  const std::wstring time = TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, ms);
  const size_t at = FindNoCaseAscii(name, inner);
  std::wstring out = name;
  if (at != std::wstring::npos) out.replace(at, inner.size(), time);
  return out;
}

// "[H:MM:SS]" at the start of a Blu-ray chapter name, in milliseconds; -1 when not.
int64_t BracketTime(const std::wstring& name) {
  // Fixed layout: bracket at 0, one hour digit at 1, colons at 2 and 5, closing bracket at 8. A
  // two-digit hour shifts the colons and gives -1; text after the ninth character is ignored.
  if (name.size() < 9 || name[0] != L'[' || name[8] != L']' || name[2] != L':' || name[5] != L':') return -1;
  auto digit = [&](size_t i) { return name[i] >= L'0' && name[i] <= L'9' ? name[i] - L'0' : -1; };
  const int h = digit(1), m1 = digit(3), m2 = digit(4), s1 = digit(6), s2 = digit(7);
  if (h < 0 || m1 < 0 || m2 < 0 || s1 < 0 || s2 < 0) return -1;
  // "[1:02:03]" gives 3600000 + 120000 + 3000 = 3723000. The sum is made in 64 bits, and fractions
  // of a second have no place in the text.
  return int64_t(h) * 3600000 + int64_t(m1 * 10 + m2) * 60000 + int64_t(s1 * 10 + s2) * 1000;
}

}  // namespace

// Stays 0 when the library cannot be asked, which callers take as a medium without titles.
int32_t CKQPlayerVideo::DvdGetTitlesCount() {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Playback_GetPartsCount) GrBuilder->Playback_GetPartsCount(kTitles, -1, &n);
  return n;
}

// The parent is a title on a DVD, while the Blu-ray callers pass a playlist index here.
int32_t CKQPlayerVideo::DvdGetChaptersCount(int32_t titleIdx) {
  int32_t n = 0;
  if (GrBuilder && GrBuilder->Playback_GetPartsCount) GrBuilder->Playback_GetPartsCount(kChapters, titleIdx, &n);
  return n;
}

// Answers -1 when the library cannot be asked, so that it differs from the first part, which is 0.
int32_t CKQPlayerVideo::DvdSelectedChapter(int32_t kind) {
  int32_t i = -1;
  if (GrBuilder && GrBuilder->Playback_GetCurrentPart) GrBuilder->Playback_GetCurrentPart(kind, &i);
  return i;
}

// The library takes the parent index before the chapter index, the reverse of this method's
// parameters. The raw name passes through ChapterTimeText, which gives ChaptersToBookmarks the
// bracketed time it parses.
std::wstring CKQPlayerVideo::DvdGetChapterName(int32_t idx, int32_t prntIdx) {
  if (!GrBuilder || !GrBuilder->Playback_GetPartName) return {};
  OutText text(kNameTextBytes);
  GrBuilder->Playback_GetPartName(kChapters, prntIdx, idx, text.Ref());
  return ChapterTimeText(text.Text());
}

std::wstring CKQPlayerVideo::BDGetPlaylistName(int32_t idx) {
  if (!GrBuilder || !GrBuilder->Playback_GetPartName) return L"Undetected playlist";
  OutText text(kNameTextBytes);
  GrBuilder->Playback_GetPartName(kPlaylists, 0, idx, text.Ref());
  return text.Text();
}

void CKQPlayerVideo::DvdGetAngles(int32_t& anglesCount, int32_t& currentAngle) {
  anglesCount = currentAngle = 0;
  if (GrBuilder && GrBuilder->DVD_GetAnglesCount) GrBuilder->DVD_GetAnglesCount(&anglesCount, &currentAngle);
}

std::wstring CKQPlayerVideo::DvdGetAngleName(int32_t idx) {
  if (!GrBuilder || !GrBuilder->DVD_GetAngleName) return {};
  OutText text(kNameTextBytes);
  GrBuilder->DVD_GetAngleName(idx, text.Ref());
  return text.Text();
}

void CKQPlayerVideo::DvdGotoAngle(int32_t idx) {
  if (!GrBuilder) return;
  // Angles count from zero in the call and from one on screen: index 0 is shown as 1.
  host_->OsdInfo(Format(LangStr(L"OSD.SelectedAngle"), idx + 1), 0);
  if (GrBuilder->DVD_SetAngle) GrBuilder->DVD_SetAngle(idx);
  host_->UpdateDuration();
}

int32_t CKQPlayerVideo::ChapterCount() {
  // On a Blu-ray the parent is the selected playlist, or 0 when there are fewer than two titles.
  // Otherwise it is the selected title, or 0 when there are none.
  if (host_->EntryIsBD()) {
    if (DvdGetTitlesCount() < 2) return DvdGetChaptersCount(0);
    return DvdGetChaptersCount(DvdSelectedChapter(kPlaylists));
  }
  return DvdGetTitlesCount() > 0 ? DvdGetChaptersCount(DvdSelectedChapter(kTitles)) : DvdGetChaptersCount(0);
}

void CKQPlayerVideo::ShowChapterText(int32_t idx, int32_t count, int32_t titleIdx) {
  // A DVD's chapters are those of the title playing, or going to play.
  const bool dvdTitles = !host_->EntryIsBD() && DvdGetTitlesCount() > 0;
  const int32_t title = !dvdTitles ? 0 : titleIdx >= 0 ? titleIdx : DvdSelectedChapter(kTitles);
  const std::wstring name = DvdGetChapterName(idx, title);
  // The short setting shows the name alone. Otherwise a DVD shows the title number and the name,
  // and the rest show number, count and name: index 4 of 12 reads as 5 and 12.
  if (prefs_ && prefs_->ReadBool(L"Nastr.MiniOSDBD"))
    host_->OsdInfo(name, 2);
  else if (host_->EntryIsDVD())
    // The position the events will show, made now: they come only after
    // the step.
    host_->OsdInfo(Format(LangStr(L"Nav.Title"), title + 1) + L": " + name, 2);
  else
    host_->OsdInfo(Format(LangStr(L"OSD.CurrentChapter"), idx + 1, count, name), 2);
}

void CKQPlayerVideo::ChaptersToBookmarks() {
  const bool single = DvdGetTitlesCount() < 2;
  const int32_t playlist = single ? 0 : DvdSelectedChapter(kPlaylists);
  const int32_t count = DvdGetChaptersCount(playlist);
  bool added = false;
  for (int32_t i = 0; i < count; ++i) {
    const std::wstring name = DvdGetChapterName(i, playlist);
    const int64_t at = BracketTime(name);
    // Names without a leading time are skipped, and so are marks the entry already has, so
    // repeated steps within one playlist add nothing twice.
    if (at < 0 || host_->EntryHasBookmark(name, at)) continue;
    host_->EntryAddBookmark(name, at);
    added = true;
  }
  // One repaint serves the whole batch, and none is made when no mark was new.
  if (added) host_->RepaintVideoPanel();
}

void CKQPlayerVideo::DvdGotoChapter(int32_t idx, int32_t titleIdx) {
  if (!GrBuilder) return;
  LogWrite(L"DvdGotoChapter(" + IntToWStr(idx) + L", " + IntToWStr(titleIdx) + L")");
  const bool disc = host_->EntryIsDVD() || host_->EntryIsBD();
  // Outside discs, a file with a current bookmark takes idx as a bookmark index and ignores
  // titleIdx. The host seeks and the library's chapters are not touched.
  if (!disc && host_->EntryCurrentBookmark() >= 0 && host_->EntryBookmarkCount() >= 1) {
    const int64_t at = host_->EntryBookmarkPosition(idx);
    if (at != -1) host_->SeekTo(at);
    return;
  }
  const int32_t count = ChapterCount();
  // A name the library cannot give leaves the step to go on without its text.
  try {
    ShowChapterText(idx, count, titleIdx);
  } catch (...) {
    LogWrite(L"CKQPlayerVideo.DvdGotoChapter: Failed at DvdGetChapterName");
  }
  if (GrBuilder->Playback_GoToPart) GrBuilder->Playback_GoToPart(kChapters, titleIdx, idx);
  if (host_->EntryIsBD()) {
    // Only chapter 0 of a named title or playlist counts as a playlist switch; a negative titleIdx
    // does not.
    if (titleIdx >= 0 && idx == 0) host_->OnPlaylistSwitched();
    // Must follow the step above, since it reads the selected playlist from the library.
    ChaptersToBookmarks();
  }
  host_->RefreshVolume();
  host_->UpdateDuration();
}

void CKQPlayerVideo::SwitchToChapter(int32_t idx, int32_t titleIdx) {
  DvdGotoChapter(idx, titleIdx);
  host_->ClearMouseGesture();
  LogWrite(L"__Disable4");
}

// Another Blu-ray playlist has other chapters: the old marks go first.
void CKQPlayerVideo::SwitchToBDPL(int32_t playlist) {
  // Deleting has to precede the step: DvdGotoChapter fills in the new playlist's marks, and a
  // later delete would remove those too.
  if (host_->EntryIsBD()) host_->EntryDeleteBookmarks();
  DvdGotoChapter(0, playlist);
  host_->ClearMouseGesture();
}

void CKQPlayerVideo::SwitchBDPL(int32_t value) {
  // Stored before the host reads the setting again, so that the new value can be picked up.
  if (prefs_) prefs_->WriteInteger(L"OnDone.SwitchToNextBDPL", value);
  host_->ReadSwitchToNextBDPL();
  host_->ClearMouseGesture();
  LogWrite(L"__DisableSwitchBDPL");
}

void CKQPlayerVideo::DvdNavNext() {
  if (!GrBuilder) return;
  if (host_->EntryIsDVD() || host_->EntryIsBD()) {
    // The last chapter of the title playing (of the playlist, on a Blu-ray).
    if (DvdSelectedChapter(kChapters) + 1 == ChapterCount()) {
      // With 12 chapters the last index is 11, and 11 + 1 equals the count, so the next file is
      // played instead of a chapter step.
      host_->PlayNext();
      return;
    }
    if (GrBuilder->Playback_NextChapter) GrBuilder->Playback_NextChapter();
    // The chapter is asked for anew after the step, so the text follows where the library went and
    // not a computed index.
    ShowChapterText(DvdSelectedChapter(kChapters), ChapterCount());
    host_->UpdateDuration();
    return;
  }
  const int32_t current = host_->EntryCurrentBookmark();
  if (current < 0 || host_->EntryBookmarkCount() < 1) {
    host_->PlayNext();
    return;
  }
  const int64_t at = host_->EntryBookmarkPosition(current + 1);
  // A position of -1 means there is no bookmark to go to, and playback stays where it is.
  if (at != -1) host_->SeekTo(at);
}

void CKQPlayerVideo::DvdNavPrev() {
  if (!GrBuilder) return;
  if (host_->EntryIsDVD() || host_->EntryIsBD()) {
    // Only index 0 leaves for the previous file. An unknown chapter, -1, still goes to the
    // library's own step.
    if (DvdSelectedChapter(kChapters) == 0) {
      host_->PlayPrevious();
      return;
    }
    if (GrBuilder->Playback_PrevChapter) GrBuilder->Playback_PrevChapter();
    ShowChapterText(DvdSelectedChapter(kChapters), ChapterCount());
    host_->UpdateDuration();
    return;
  }
  const int32_t current = host_->EntryCurrentBookmark();
  if (current < 0 || host_->EntryBookmarkCount() < 1) {
    host_->PlayPrevious();
    return;
  }
  const int64_t at = host_->EntryBookmarkPosition(current - 1);
  if (at != -1) host_->SeekTo(at);
}

void CKQPlayerVideo::DvdMenu(int32_t menuId) {
  if (!GrBuilder) return;
  if (GetPlayerState() == psPaused) host_->RunCommand(100);
  // A renderer without a menu-capable navigator refuses: say so rather than
  // leave the key without an answer.
  const int32_t hr = GrBuilder->DVD_SetMenu ? GrBuilder->DVD_SetMenu(menuId, 0) : int32_t(0x80004001);  // E_NOTIMPL
  // Negative HRESULTs are failures, so a refusal by the library and an unbound entry point lead to
  // the same message.
  if (hr < 0) host_->OsdInfo(LangStr(L"OSD.DVD.NoMenu"), 0);
}

bool CKQPlayerVideo::dvdIsMenuActive() {
  int32_t v = 0;
  if (GrBuilder && GrBuilder->DVD_IsDVDMenuActive) GrBuilder->DVD_IsDVDMenuActive(&v);
  // Exactly 1 counts as active; the initial 0 answers for an unbound entry point.
  return v == 1;
}

void CKQPlayerVideo::dvdMenuSelectButton(int32_t direction) {
  if (!GrBuilder) return;
  if (GrBuilder->DVD_MenuSelectButton) GrBuilder->DVD_MenuSelectButton(direction);
  // The repaint and the position update come after the selection, so that they work on the newly
  // selected button.
  host_->RepaintVideoPanel();
  if (GrBuilder->Video_UpdatePosition) GrBuilder->Video_UpdatePosition();
}

void CKQPlayerVideo::dvdMenuActivateSelectedButton() {
  if (GrBuilder && GrBuilder->DVD_MenuActivateSelectedButton) GrBuilder->DVD_MenuActivateSelectedButton();
}

void CKQPlayerVideo::dvdMenuReturnFromSubMenu() {
  if (GrBuilder && GrBuilder->DVD_ReturnFromSubMenu) GrBuilder->DVD_ReturnFromSubMenu();
}

int64_t CKQPlayerVideo::dvdGetDiscID() {
  if (!GrBuilder) return -1;
  // Preset to -1, so a missing entry point gives the same answer as a missing engine.
  int64_t id = -1;
  if (GrBuilder->DVD_GetDiscID) GrBuilder->DVD_GetDiscID(&id);
  return id;
}

void CKQPlayerVideo::dvdGetPosition(int32_t& hours, int32_t& minutes, int32_t& seconds) {
  hours = minutes = seconds = 0;
  if (GrBuilder && GrBuilder->DVD_GetCurPosition) GrBuilder->DVD_GetCurPosition(&hours, &minutes, &seconds);
}

void CKQPlayerVideo::dvdSetPosition(int32_t titleIdx, int32_t chapterIdx, int32_t hours, int32_t minutes,
                                    int32_t seconds) {
  // Logged ahead of the check, so a request made without a renderer still leaves a trace.
  LogWrite(L"dvdSetPosition (TitleIdx: " + IntToWStr(titleIdx) + L", ChapterIdx: " + IntToWStr(chapterIdx) +
           L", H: " + IntToWStr(hours) + L", M: " + IntToWStr(minutes) + L")");
  if (GrBuilder && GrBuilder->DVD_SetPosition)
    GrBuilder->DVD_SetPosition(titleIdx, chapterIdx, hours, minutes, seconds);
}

}  // namespace kq
