/*
 * Fills a menu node with the rows of one small popup, taking captions, check marks and enabled
 * states from the menu state. The number on a row means nothing alone: it is read together with
 * the item type or special kind set beside it, so a renderer, a filter and an audio stream can
 * share the id 0. The whole-menu builders empty the node first, while the two halves of the video
 * popup append to it. An empty node after SetQuickCustom means there is no list to show, and
 * RunAtOnce may then name a command to run in its place.
 */
#include "menu/QuickPopups.h"

#include <exception>

#include "menu/MenuModel.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

// Section titles are added with kMenuTextId and disabled, so they can be read but not chosen.
std::wstring Header(const TMenuState& s, const std::wstring& key) { return L"- " + s.Text(key) + L" -"; }

// "1: Name" -> "Name" when the marker sits within the first characters.
std::wstring ShortStreamName(const std::wstring& name) {
  // The marker counts when its colon stands at index 2 or lower, which leaves room for two
  // characters: "12: Main" has p = 2 and gives "Main", while "Film: Main" has p = 4 and stays
  // whole.
  const size_t p = name.find(L": ");
  return p != std::wstring::npos && p <= 2 ? name.substr(p + 2) : name;
}

}  // namespace

// Clears once and then lets both halves append, renderers above filters. Neither half clears the
// node, so calling one alone adds to what is already there.
void TMenuBuilder::SetQuickVideo(TMenuNode& parent) {
  parent.Items.clear();
  SetQuickVideo_Rend(parent);
  SetQuickVideo_Filter(parent);
}

void TMenuBuilder::SetQuickVideo_Rend(TMenuNode& parent) {
  PopupMenuKind = L"VIDEO";
  const TMenuState& s = State();
  AddItem(parent, Header(s, L"Config.Video.RendType"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  // The position in this array is both the row's id and the value compared with stRendererType, so
  // the order must follow that setting's numbering. Index 2, madVR, is greyed out when it is not
  // installed, but can still carry the check mark.
  static const wchar_t* const kNames[] = {L"EVR", L"EVR CA", L"madVR", L"<No Video>"};
  for (int i = 0; i < 4; ++i)
    AddItem(parent, kNames[i], -1, i, i != 2 || s.Parts.MadVRInstalled, s.St.stRendererType == i,
            TMenuItemType::Renderer);
}

void TMenuBuilder::SetQuickVideo_Filter(TMenuNode& parent) {
  // Both marks are set before the early return below, so they hold even when the preference hides
  // the filter list.
  QuickVideoMenuShown = true;
  PopupMenuKind = L"VIDEO";
  const TMenuState& s = State();
  if (s.PrefBool(L"Nastr.HideVideoFilter")) return;
  const bool shortNames = s.PrefBool(L"Nastr.MiniOSDBD");
  AddItem(parent, Header(s, L"Video.Filters"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  const auto& filters = s.Parts.Filters;
  if (filters.empty()) {
    AddText(parent, s.Text(L"NoFiltersFound"));
    return;
  }
  int group = 0;
  for (size_t i = 0; i < filters.size(); ++i) {
    const TMenuFilter& f = filters[i];
    const int index = static_cast<int>(i);
    // Without a property page or without sub-streams there is nothing to unfold, so the filter
    // becomes one plain row, greyed out when it has no page.
    if (!f.HasPropertyPage || f.Subs.empty()) {
      AddItem(parent, f.Name, -1, index, f.HasPropertyPage, false, TMenuItemType::FilterProps);
      continue;
    }
    TMenuNode& sub = AddItem(parent, f.Name, -1, kMenuSubEntryId, true, false, TMenuItemType::None);
    TMenuNode& props =
        AddItem(sub, s.Text(L"Filters.PropertiesDialog"), -1, kMenuSubEntryId, true, false, TMenuItemType::None);
    // The row starts with the general submenu id and gets the filter's index here. Special and
    // SpecialKind tell the click handler to read that index as a filter whose property page is
    // wanted.
    props.Id = index;
    props.Special = true;
    props.SpecialKind = kOnFilterProps;
    AddItem(sub, L"-", -1, kMenuSubEntryId, true, false, TMenuItemType::None);
    for (size_t k = 0; k < f.Subs.size(); ++k) {
      const TMenuFilter::TSubStream& st = f.Subs[k];
      // Drops unnamed streams, and streams of group -1 unless the name contains "Program".
      if (st.Name.empty() || (st.Name.find(L"Program") == std::wstring::npos && st.Group == -1)) continue;
      // A line separates neighbouring groups: streams of groups 0, 0, 1, 1 get one line, in front
      // of the third.
      if (st.Group != group) {
        AddItem(sub, L"-", -1, kMenuSubEntryId, true, false, TMenuItemType::None);
        group = st.Group;
      }
      // A negative State greys the stream out, 0 leaves it selectable and 1 also checks it.
      TMenuNode& item = AddItem(sub, shortNames ? ShortStreamName(st.Name) : st.Name, -1, kMenuSubEntryId,
                                st.State >= 0, st.State == 1, TMenuItemType::None);
      // A stream needs two numbers to be found again: Tag is its place in Subs and Id is the
      // filter. k also counts the skipped streams, so Tag stays a valid index into the unfiltered
      // Subs.
      item.Tag = static_cast<int>(k);
      item.Id = index;
      item.Special = true;
      item.SpecialKind = kOnSubProps;
    }
  }
}

// Lists filters, subtitles and audio streams one below the other, and stays empty while nothing is
// loaded. Ids restart at 0 in each section, so the item type is what tells the first filter from
// the first subtitle.
void TMenuBuilder::SetQuickMenu(TMenuNode& root) {
  root.Items.clear();
  const TMenuState& s = State();
  if (!s.Loaded) return;
  AddItem(root, Header(s, L"Video.Filters"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  if (s.Parts.Filters.empty()) {
    AddText(root, s.Text(L"NoFiltersFound"));
  } else {
    for (size_t i = 0; i < s.Parts.Filters.size(); ++i)
      AddItem(root, s.Parts.Filters[i].Name, -1, static_cast<int>(i), s.Parts.Filters[i].HasPropertyPage, false,
              TMenuItemType::FilterProps);
    AddSeparator(root);
  }
  AddItem(root, Header(s, L"Command.Category.6"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  if (s.Subs1.empty()) {
    AddText(root, s.Text(L"NoSubsFound"));
  } else {
    // Id -1 is the row for no subtitles and matches Sel1 == -1. It cannot be chosen while an
    // external VobSub is in use.
    AddItem(root, s.Text(L"Popup.NoSubs"), -1, -1, !s.ExternalVobSub, s.Sel1 == -1, TMenuItemType::SubsStream, true);
    for (size_t i = 0; i < s.Subs1.size(); ++i)
      AddItem(root, s.Subs1[i].Name, -1, static_cast<int>(i), true, s.Sel1 == static_cast<int>(i),
              TMenuItemType::SubsStream);
  }
  AddSeparator(root);
  AddItem(root, Header(s, L"Command.Category.7"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  if (s.Audio.empty()) {
    AddText(root, s.Text(L"NoAudioFound"));
  } else {
    for (size_t i = 0; i < s.Audio.size(); ++i)
      AddItem(root, s.Audio[i], -1, static_cast<int>(i), true, s.AudioSel == static_cast<int>(i),
              TMenuItemType::AudioStream);
  }
}

// Looks for each name inside the setting, not the other way round, so the setting may be longer
// than the name. A later match replaces an earlier one: with "Blue" and "Blue Dark", a setting
// containing "blue dark" matches both and gives 1. No match gives 0, and so does an empty list, so
// check the size before using the result as an index.
int CurrentSkinIndex(const std::vector<std::wstring>& names, const std::wstring& frontEndSkin) {
  const std::wstring want = LowerCase(frontEndSkin);
  int current = 0;
  for (size_t i = 0; i < names.size(); ++i)
    if (want.find(LowerCase(names[i])) != std::wstring::npos) current = static_cast<int>(i);
  return current;
}

// Whether the skin menu offers the entry; an archive that cannot be read is
// logged and left out, and the rest of the list is still shown.
bool TMenuBuilder::OffersSkin(const std::wstring& name) {
  const TMenuStateParts& p = State().Parts;
  if (p.MinAudioList && SameText(name, p.SkinA)) return false;
  // Names with this marker, and all names when no check function is set, are offered without
  // looking into a file.
  if (name.find(L"<KQRurez>") != std::wstring::npos || !p.CheckSkin) return true;
  // Starting from Unreadable lets a thrown exception and a returned Unreadable share the same log
  // line and the same result. An AudioOnly skin is left out without a log entry.
  TSkinFileCheck check = TSkinFileCheck::Unreadable;
  try {
    check = p.CheckSkin(name);
  } catch (const std::exception&) {
  }
  if (check == TSkinFileCheck::Unreadable) Log.push_back(L"TFullPopupMenu.SetQuickSkin: exception");
  return check != TSkinFileCheck::Unreadable && check != TSkinFileCheck::AudioOnly;
}

void TMenuBuilder::SetQuickSkin(TMenuNode& root) {
  root.Items.clear();
  PopupMenuKind = L"Skin";
  const TMenuStateParts& p = State().Parts;
  // OffersSkin already handles exceptions from the check itself. A failure caught here ends the
  // list, but the rows added so far stay.
  try {
    // Ids are indexes into the whole list, so the click finds its name
    // even where entries were left out.
    for (size_t i = 0; i < p.SkinNames.size(); ++i) {
      if (!OffersSkin(p.SkinNames[i])) continue;
      const int index = static_cast<int>(i);
      // AddItemAll takes the check mark before the enabled flag, the reverse of AddItem, so flags
      // cannot be copied from one call to the other.
      AddItemAll(root, p.SkinNames[i], -1, index, index == p.CurrentSkinIndex, true);
    }
  } catch (const std::exception&) {
    Log.push_back(L"TFullPopupMenu.SetQuickSkin: Failed");
  }
}

void TMenuBuilder::SetQuickOnTop(TMenuNode& root) {
  root.Items.clear();
  const TMenuState& s = State();
  AddItem(root, Header(s, L"Config.Video.gbOnTop"), -1, kMenuTextId, false, false, TMenuItemType::Command);
  static const wchar_t* const kKeys[] = {L"Config.Video.cbOnTop.0", L"Config.Video.cbOnTop.1",
                                         L"Config.Video.cbOnTop.2", L"Config.Video.cbKeepOnTop"};
  // The fourth choice has a text key of another form, but it is still index 3 and is compared with
  // OnTopIdx like the others.
  for (int i = 0; i < 4; ++i)
    AddItem(root, s.Text(kKeys[i]), -1, i, true, s.Parts.OnTopIdx == i, TMenuItemType::OnTop);
}

// The names are part of preference keys, as "Popup.KQC_SEEK_FRAME_STEP.Items" below shows, so
// renaming one would lose the list a user has stored under it.
std::wstring QuickCustomListName(int command) {
  switch (command) {
    case 102: return L"KQC_PLAYBACK_STOP_PLAY";
    case 104: return L"KQC_PLAYBACK_SPEED_PLAY";
    case 150: return L"KQC_SEEK_FRAME_STEP";
    case 202: return L"KQC_WINDOW_MINIMIZE";
    case 205: return L"KQC_WINDOW_ORIGINAL";
    case 206: return L"KQC_WINDOW_PLAYLIST";
    case 254: return L"KQC_PLAYLIST_NEXT";
    case 255: return L"KQC_PLAYLIST_PREV";
    case 256: return L"KQC_PLAYLIST_ADD_FILES";
    case 258: return L"KQC_PLAYLIST_DELETE";
    case 261: return L"KQC_PLAYLIST_SAVE";
    case 267: return L"KQC_PLAYLIST_SHUFFLE";
    case 268: return L"KQC_PLAYLIST_REPEAT";
    case 270: return L"KQC_PLAYLIST_BOOKMARKS";
    case 300: return L"KQC_VIDEO_PROPERTIES";
    case 301: return L"KQC_VIDEO_SCREENSHOT";
    case 329: return L"KQC_VIDEO_RATIO_SWITCH";
    case 352: return L"KQC_SUBTITLES_SHOW";
    case 353: return L"KQC_SUBTITLES_SWITCH";
    case 355: return L"KQC_SUBTITLES_SWITCH2";
    case 356: return L"KQC_SUBTITLES_PROPERTIES";
    case 401: return L"KQC_SOUND_SWITCH_STREAM";
    case 402: return L"KQC_SOUND_PROPERTIES";
    case 405: return L"KQC_SOUND_MUTE";
    case 450: return L"KQC_APPLICATION_PREFERENCES";
    case 454: return L"KQC_APPLICATION_SCHEDULER";
    default: return {};
  }
}

void TMenuBuilder::SetQuickCustom(TMenuNode& root, int id) {
  root.Items.clear();
  const std::wstring name = QuickCustomListName(id);
  if (name.empty()) return;
  const TMenuState& s = State();
  // Both an empty list and a switched-off one lead to the fallback; the node stays empty then.
  if (id == 150 && (s.PrefText(L"Popup.KQC_SEEK_FRAME_STEP.Items").empty() ||
                    !s.PrefBool(L"Popup.KQC_SEEK_FRAME_STEP.Enabl"))) {
    // Without its list the frame-step control steps back instead.
    RunAtOnce = 151;
    return;
  }
  ShowCustomPopupList(root, name);
  // The preferences control gets two fixed rows below the user's own list. PopupMenuKind is set
  // after the list is built, so "Mouse" is the kind that remains for the ids 22 and 24.
  if (id == 450) {
    PopupMenuKind = L"Mouse";
    AddItemAll(root, s.Text(L"Config.Directshow.UseFastOpen"), -1, 22, s.PrefBool(L"Codecs.UseFastOpen"), true);
    AddItemAll(root, s.Text(L"Config.btnExpert"), -1, 24, false, true);
  }
}

}  // namespace kq
