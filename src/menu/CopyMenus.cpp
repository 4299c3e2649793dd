/*
 * Fills menu trees for the settings templates and the file information window, and turns a chosen
 * placeholder into the text to insert. The Set functions clear the given node and rebuild it,
 * taking their captions from the menu state. Placeholder items carry their text in Name and their
 * menu's kind in SpecialKind; PlaceholderInsert uses that same kind to decide whether the text may
 * go in. Copy items are told apart by Id instead.
 */
#include "menu/CopyMenus.h"

#include "menu/MenuModel.h"

namespace kq {

namespace {

// Appends an item and returns the stored one, not the local, so callers can set further fields or
// add children. They finish with it before adding a sibling. An empty special makes an ordinary
// item, as used for the group headings.
TMenuNode& Named(TMenuNode& parent, const std::wstring& special, const std::wstring& caption, const std::wstring& name) {
  TMenuNode item;
  item.Caption = caption;
  item.Name = name;
  item.SpecialKind = special;
  item.Special = !special.empty();
  // Keeps TFullPopupMenu::AddNodes from attaching its own drawing handler to the item.
  item.PlainLook = true;
  parent.Items.push_back(std::move(item));
  return parent.Items.back();
}

// Group is both the submenu the row belongs to and a part of its caption key, so it must match a
// name in the loop of Placeholders or the row never appears.
struct TPlaceholder {
  const wchar_t* Group;
  const wchar_t* Caption;  // key suffix, or the literal caption when it starts with "{"
  const wchar_t* Name;
};

// Rows appear in this order within their group. Caption and Name can differ, as with PlaybackRate
// and PLAYBACKSPEED, so changing one does not call for changing the other.
constexpr TPlaceholder kPlaceholders[] = {
    {L"General", L"IFHASVIDEO", L"IFHASVIDEO"}, {L"General", L"IFHASAUDIO", L"IFHASAUDIO"},
    {L"General", L"Artist", L"ARTIST"}, {L"General", L"Title", L"TITLE"}, {L"General", L"Format", L"FORMAT"},
    {L"General", L"Filename", L"FILENAME"}, {L"General", L"{PATHFILENAME}", L"PATHFILENAME"},
    {L"General", L"Codecs", L"CODECS"}, {L"General", L"Duration", L"DURATION"}, {L"General", L"Remains", L"REMAINS"},
    {L"General", L"Position", L"POSITION"}, {L"General", L"Time", L"TIME"}, {L"General", L"Size", L"SIZE"},
    {L"General", L"Count", L"COUNT"}, {L"General", L"Current", L"CURRENT"},
    {L"General", L"PlaybackRate", L"PLAYBACKSPEED"}, {L"General", L"Zoom", L"ZOOM"},
    {L"General", L"Volume", L"VOLUME"},
    {L"Video", L"VideoCodec", L"VIDEOFORMAT"}, {L"Video", L"VideoCodecId", L"VIDEOCODECID"},
    {L"Video", L"VideoCodecDesc", L"VIDEOFORMATINFO"}, {L"Video", L"VideoCodecProfile", L"VIDEOFORMATPROFILE"},
    {L"Video", L"VideoDuration", L"VIDEODURATION"}, {L"Video", L"VideoWidth", L"VIDEOWIDTH"},
    {L"Video", L"VideoHeight", L"VIDEOHEIGHT"}, {L"Video", L"VideoAspectRatio", L"VIDEOASPECTRATIO"},
    {L"Video", L"VideoFPS", L"VIDEOFPS"}, {L"Video", L"VideoBitrate", L"VIDEOBITRATE"},
    {L"Video", L"VideoBitrateMode", L"VIDEOBITRATEMODE"},
    {L"Audio", L"AudioCodec", L"AUDIOFORMAT"}, {L"Audio", L"AudioCodecDesc", L"AUDIOFORMATINFO"},
    {L"Audio", L"AudioCodecProfile", L"AUDIOFORMATPROFILE"}, {L"Audio", L"AudioDuration", L"AUDIODURATION"},
    {L"Audio", L"AudioBitrate", L"AUDIOBITRATE"}, {L"Audio", L"AudioBitrateMode", L"AUDIOBITRATEMODE"},
    {L"Audio", L"AudioSampleRate", L"AUDIOSAMPLERATE"}, {L"Audio", L"AudioChannels", L"AUDIOCHANNELS"},
    {L"Audio", L"AudioChannelsPos", L"AUDIOCHANNELSPOS"}, {L"Audio", L"AudioLang", L"AUDIOLANGUAGE"},
    {L"Audio", L"AudioStream", L"AUDIOSTREAM"}, {L"Audio", L"AudioStreamsCount", L"AUDIOSTREAMSCOUNT"},
    {L"Audio", L"AudioMuxingMode", L"AUDIOMUXINGMODE"},
};

void Placeholders(TMenuNode& menu, const TMenuState& t, const wchar_t* special, bool withPlayback) {
  menu.Items.clear();
  for (const wchar_t* group : {L"General", L"Video", L"Audio"}) {
    const std::wstring groupKey = std::wstring(L"Config.OSD.PopUp.") + group;
    TMenuNode& g = Named(menu, L"", t.Text(groupKey), L"");
    for (const TPlaceholder& p : kPlaceholders) {
      // The string_view makes this compare characters; two bare pointers would compare addresses.
      if (std::wstring_view(p.Group) != group) continue;
      const std::wstring_view name = p.Name;
      if (!withPlayback && (name == L"PLAYBACKSPEED" || name == L"ZOOM")) continue;
      // Artist looks up "Config.OSD.PopUp.General.Artist". {PATHFILENAME} is shown as it stands,
      // braces included, while its Name without braces is what gets inserted.
      const std::wstring caption = p.Caption[0] == L'{' ? std::wstring(p.Caption) : t.Text(groupKey + L"." + p.Caption);
      Named(g, special, caption, p.Name);
    }
  }
}

}  // namespace

void SetTagsMenu(TMenuNode& menu, const TMenuState& t) {
  menu.Items.clear();
  // The number is only the end of the caption key, not a position: "3" comes last and belongs to
  // IF.
  static const std::pair<const wchar_t*, const wchar_t*> kTags[] = {
      {L"0", L"F"}, {L"1", L"A"}, {L"2", L"T"}, {L"4", L"E"}, {L"5", L"P"},
      {L"6", L"R"}, {L"7", L"Z"}, {L"8", L"V"}, {L"3", L"IF"}};
  for (const auto& [n, letter] : kTags)
    Named(menu, kOnTag, t.Text(std::wstring(L"Config.Interface.Tags.Popup.") + n), letter);
}

// The kind differs from the playlist hint's so that PlaceholderInsert checks the right pages for
// each menu.
void SetOsdInfoMenu(TMenuNode& menu, const TMenuState& t) { Placeholders(menu, t, kOnOsdInfo, true); }

void SetCustomPLHintMenu(TMenuNode& menu, const TMenuState& t) { Placeholders(menu, t, kOnPLHint, false); }

void SetFileInfoCopyMenu(TMenuNode& menu, const TMenuState& t, bool coverSelected) {
  menu.Items.clear();
  Named(menu, kOnCopy, t.Text(L"Forms.Info.CopySel") + L" (Ctrl+C)", L"").Id = 3200;
  Named(menu, kOnCopy, t.Text(L"btnCopyCB"), L"").Id = 3201;
  TMenuNode& save = Named(menu, kOnCopy, t.Text(L"FileInfo.SaveCover"), L"");
  save.Id = 3202;
  // The item stays in the menu without a cover, only disabled.
  save.Enabled = coverSelected;
}

std::wstring PlaceholderInsert(const std::wstring& menuKind, const std::wstring& placeholder, int shownPage,
                               bool targetIsEdit) {
  // Tags depend on the target being an edit field and ignore the page: IF becomes "%IF". The other
  // two kinds do the reverse and insert the placeholder without a prefix.
  if (menuKind == kOnTag) return targetIsEdit ? L"%" + placeholder : std::wstring();
  if (menuKind == kOnOsdInfo) return shownPage == 6 || shownPage == 9 ? placeholder : std::wstring();
  if (menuKind == kOnPLHint) return shownPage == 0 ? placeholder : std::wstring();
  // Any other kind, kOnCopy among them, inserts nothing.
  return {};
}

}  // namespace kq
