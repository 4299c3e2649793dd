// The text an entry is shown by, from the user's title template.
#include <cmath>
#include <cstdio>

#include "core/StringHelpers.h"
#include "platform/PathText.h"
#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

namespace kq {
namespace {

// Produces the text shown for a playlist entry by filling the user's template with tags, file name
// parts and player state. FormatTags does the work for both the list and the caption, and returns
// early where no template applies. GetPlayingTitle calls it for the current entry, and
// PlayingHintTitle builds on that but prefers the radio title. A rate of 1.5 is written as x1.5.
std::wstring RateText(double rate) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "x%1.1f", rate);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

}  // namespace

std::wstring TPlayList::FormatTags(bool forCaption, const std::wstring& suggestedArtist,
                                   const std::wstring& suggestedTitle, TPlayEntry* ent) {
  const std::wstring loaded = host_->LoadedFileName();
  if (!ent) return ExtractFileName(loaded);
  if (ent->IsBD) return ent->Info().BDDirName;
  if (!Settings.stPlaylistTags && !forCaption) return ent->IsURL && !ent->Title.empty() ? ent->Title : ent->FileName;
  if (forCaption && !Settings.stCaptionFromTags) return ent->FileName;

  const std::wstring& templ = forCaption ? Settings.stCaptionTagFmt : Settings.stPlaylistTagFmt;
  // For radio the station name stands in for the artist; a suggested artist overrides either.
  std::wstring artist = ent->HasRadioInfo ? ent->Info().icyName.str() : ent->Artist.str();
  if (!suggestedArtist.empty()) artist = suggestedArtist;
  std::wstring title = suggestedTitle.empty() ? ent->Title : suggestedTitle;
  if (ent->IsBD && title == L"index.bdmv") title = ent->Info().BDDirName;
  // Order matters: A and T must stay first, because they are replaced separately and the final
  // loop starts at index 2.
  const std::vector<TTagsPossibleValues> tags = {
      {L"A", artist},
      {L"T", title},
      {L"F", ChangeFileExt(ent->FileName, L"")},
      {L"P", ExtractFilePath(ent->PathFileName)},
      {L"E", ExtractFileExt(ent->FileName)},
      {L"R", RateText(host_->PlaybackRate())},
      {L"Z", host_->ZoomText()},
      {L"V", IntToWStr(host_->Volume()) + L"%"},
  };
  const int32_t bm = ent->GetBookmarkPlayingIndex(!loaded.empty(), host_->PlaybackPosition());
  // False just for audio without video or radio info that is playing inside a bookmark; the
  // bookmark's title then replaces the entry's.
  const bool normal = ent->Bookmarks.empty() || bm < 0 || ent->HasVideo || !ent->HasAudio || ent->HasRadioInfo;
  // Groups are expanded while an empty artist or title is still empty, before the placeholder
  // words go in.
  std::wstring s = ExpandIfGroup(templ, tags);
  if (normal && artist.empty() && title.empty()) return ent->FileName;
  // With the template "%A - %T", no artist and the title Song, the result is "Unknown Artist -
  // Song".
  s = ReplaceAllNoCaseAscii(s, L"%A", artist.empty() ? L"Unknown Artist" : artist);
  if (normal) {
    s = ReplaceAllNoCaseAscii(s, L"%T", title.empty() ? L"Untitled" : title);
  } else {
    s = ReplaceAllNoCaseAscii(s, L"%T", ent->Bookmarks[static_cast<size_t>(bm)].TitleWithoutTime);
  }
  for (size_t i = 2; i < tags.size(); ++i) s = ReplaceAllNoCaseAscii(s, L"%" + tags[i].Tag, tags[i].Value);
  return s;
}

std::wstring TPlayList::GetPlayingTitle() {
  const int32_t pp = GetPlayPos();
  // Covers both no current entry and a position past the end of the list; the result is then
  // empty.
  if (pp < 0 || pp >= Count()) return {};
  TPlayEntry* e = Entries.At(pp);
  return Settings.stPlaylistTags ? FormatTags(false, L"", L"", e) : e->FileName;
}

std::wstring TPlayList::PlayingHintTitle() {
  const int32_t pp = GetPlayPos();
  if (pp < 0 || pp >= Count()) return {};
  const TPlayEntry* e = Entries.At(pp);
  // Entries other than radio get the same text as GetPlayingTitle, which reads the position again.
  return e->IsRadio ? e->Info().RadioTitleURL.str() : GetPlayingTitle();
}

}  // namespace kq
