/*
 * Builds the playlist, navigation and subtitle menus as trees of nodes, reading the snapshot that
 * State() returns; no command is carried out here. An item carries either a command id or an index
 * into one of the snapshot's lists, and its type or SpecialKind tells the two apart. Those indexes
 * count from zero while numbered captions count from one, so the lists must keep their order
 * between building and clicking. AddPlaylistMenu nests the saved playlists through
 * AddPlaylistFiles, and both subtitle tracks share AddSubsList.
 */
#include "menu/PlaylistSubmenus.h"

#include <cwchar>

#include "commands/CommandTable.h"
#include "menu/MenuModel.h"
#include "menu/QuickPopups.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

// The trailing separator is kept so that the result can be compared with PrefsDir, which also ends
// in one. A bare file name gives an empty folder.
std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring NameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The language texts carry one number ("%d").
std::wstring WithNumber(const std::wstring& text, int n) {
  // Only the first mark found is replaced, with "%d" tried before "%s". For 3, "Title %d" becomes
  // "Title 3"; a text without a mark gets the number appended after a space.
  for (const wchar_t* mark : {L"%d", L"%s"}) {
    const size_t p = text.find(mark);
    if (p != std::wstring::npos) return std::wstring(text).replace(p, 2, std::to_wstring(n));
  }
  return text + L" " + std::to_wstring(n);
}

}  // namespace

void TMenuBuilder::SetPlayListMenu(TMenuNode& root) {
  // That press toggles the grid's hints; the menu is left as it was.
  if (State().PlaylistMenuSuppressed) return;
  // AddPlaylistMenu only appends, so without this a second call would show the items twice.
  root.Items.clear();
  AddPlaylistMenu(root);
}

void TMenuBuilder::AddPlaylistMenu(TMenuNode& parent) {
  Log.push_back(L"+TFullPopupMenu.AddPlaylistMenu");
  const TMenuState& s = State();
  // The user's own item list replaces the built-in menu completely.
  if (s.PrefBool(L"Popup.PlayList.Enabl")) {
    Log.push_back(L" Build custom menu");
    AddCustomItems(parent, s.PrefText(L"Popup.PlayList.Items"));
    Log.push_back(L"-TFullPopupMenu.AddPlaylistMenu");
    return;
  }
  const int count = s.EntryCount, sel = s.SelIndex;
  const bool any = count > 0, selected = any && sel >= 0;
  // Any one of these settings is enough to enable command 160, provided the list has entries.
  const bool history =
      s.St.stOnOpenSeekLastPos || s.St.stOnOpenApplySettings || s.St.stEnableHistory || s.St.stPlaylistReadHashOnAdd;
  auto cmd = [&](TMenuNode& p, int id, bool enabled) { AddItem(p, L"", -1, id, enabled, false, TMenuItemType::Command); };
  // Returns the new node so that its children can be added. Each submenu below is filled before
  // its parent gets another item, so the reference is not used after the parent's list has grown;
  // keep that order.
  auto sub = [&](TMenuNode& p, const std::wstring& caption) -> TMenuNode& {
    return AddItem(p, caption, -1, -1, true, false, TMenuItemType::None);
  };
  auto name = [&](int id) { return s.Text(CommandCaptionKey(id)); };
  cmd(parent, 253, any);
  cmd(parent, 160, any && history);
  AddSeparator(parent);
  cmd(parent, 62, any);
  AddSeparator(parent);
  cmd(parent, 274, true);
  Log.push_back(L" pr_PL_LIST");
  AddPlaylistFiles(sub(parent, name(3175)), false);
  AddSeparator(parent);
  for (int id : {256, 257, 51, 277}) cmd(parent, id, true);
  Log.push_back(L" Delete file submenu");
  TMenuNode& del = sub(parent, name(258));
  cmd(del, 258, selected);
  cmd(del, 260, any);
  AddItem(del, name(3170), -1, 3170, any, false, TMenuItemType::Option);
  AddSeparator(del);
  cmd(del, 259, selected);
  AddSeparator(parent);
  // With five entries, selection 0 disables 263 and selection 4 disables 264. An empty list with
  // selection -1 disables both.
  cmd(parent, 263, sel > 0);
  cmd(parent, 264, sel < count - 1);
  AddSeparator(parent);
  TMenuNode& sort = sub(parent, name(265));
  // The sort items carry the numbers 0 to 2, not command ids; the Sort type marks the difference.
  // 266 further down is an ordinary command.
  AddItem(sort, s.Text(L"AdvPL.Srt.FN"), -1, 0, any, false, TMenuItemType::Sort);
  AddItem(sort, s.Text(L"AdvPL.Srt.FP"), -1, 1, any, false, TMenuItemType::Sort);
  AddItem(sort, s.Text(L"AdvPL.Srt.T"), -1, 2, any, false, TMenuItemType::Sort);
  AddSeparator(sort);
  AddItem(sort, s.Text(L"AdvPL.Srt.VisShuf"), -1, 266, any, false, TMenuItemType::Command);
  cmd(parent, 262, any);
  AddSeparator(parent);
  cmd(parent, 159, any && s.Loaded);
  cmd(parent, 270, true);
  AddSeparator(parent);
  cmd(parent, 273, selected);
  Log.push_back(L" Misc submenu");
  TMenuNode& misc = sub(parent, s.Text(L"Config.Video.tsMisc"));
  for (int id : {267, 268, 269}) cmd(misc, id, true);
  cmd(misc, 261, any);
  cmd(misc, 275, any);
  AddItem(misc, name(3420), -1, 3420, true, s.St.stShowHintPL, TMenuItemType::Option);
  AddSeparator(parent);
  cmd(parent, 272, any);
  cmd(parent, 250, true);
  cmd(parent, 271, any);
  Log.push_back(L"-TFullPopupMenu.AddPlaylistMenu");
}

std::vector<std::wstring> PlaylistFileList(const std::wstring& latest, const std::wstring& prefsDir,
                                           const std::vector<std::wstring>& folderFiles) {
  std::vector<std::wstring> out;
  // The latest playlist goes first, but only from outside the settings folder: one inside it is
  // expected among the folder files and would appear twice.
  if (!latest.empty() && !SameText(FolderOf(latest), prefsDir)) out.push_back(latest);
  for (const std::wstring& f : folderFiles) {
    const std::wstring n = NameOf(f);
    // The path is rebuilt from the bare name, so folderFiles may hold names or full paths. The
    // length check drops a file called just ".kqp", and the upper-casing accepts any letter case.
    if (n.size() > 4 && UpperCase(n.substr(n.size() - 4)) == L".KQP") out.push_back(prefsDir + n);
  }
  return out;
}

void TMenuBuilder::AddPlaylistFiles(TMenuNode& parent, bool withHeader) {
  PopupMenuKind = L"PL_LIST";
  const TMenuState& s = State();
  const TMenuStateParts& p = s.Parts;
  if (withHeader) AddItemAll(parent, s.Text(L"PlManager.lblList"), -1, -1, false, false);
  for (size_t i = 0; i < p.PlaylistFiles.size(); ++i) {
    const std::wstring& f = p.PlaylistFiles[i];
    // A leading backslash marks a playlist from outside the settings folder, as in "1. \list.kqp".
    const bool outside = !SameText(FolderOf(f), p.PrefsDir);
    const std::wstring caption = std::to_wstring(i + 1) + L". " + (outside ? L"\\" : L"") + NameOf(f);
    AddItemAll(parent, caption, -1, static_cast<int>(i), f == p.LatestPlaylist, true);
  }
}

// Offers jump targets in a fixed order of preference: titles with their chapters, then the
// chapters of a file without titles, then bookmarks, and a plain text line if there are none of
// these.
void TMenuBuilder::AddNavigationMenu(TMenuNode& parent) {
  const TMenuState& st = State();
  const TMenuNavigation& s = st.Parts.Nav;
  if (!s.HasPlayPos) {
    AddText(parent, st.Text(L"Nav.LoadAny"));
    return;
  }
  const bool title0Chapters = !s.Chapters.empty() && !s.Chapters[0].empty();
  const int bookmarks = static_cast<int>(s.Bookmarks.size());
  const bool chapters = s.Titles > 0 || title0Chapters;
  // With titles or chapters both step commands stay enabled. With bookmarks alone there must be
  // one on that side: of three marks, index -1 enables only 507 and index 2 only 506. With no
  // marks and index -1 both are off.
  AddItem(parent, L"", -1, 506, s.HasEntry && (chapters || s.BookmarkIndex > 0), false, TMenuItemType::Command);
  AddItem(parent, L"", -1, 507, s.HasEntry && (chapters || s.BookmarkIndex < bookmarks - 1), false,
          TMenuItemType::Command);
  if (!s.HasEntry) {
    AddItem(parent, st.Text(L"Nav.JumpTo"), -1, kMenuSubEntryId, false, false, TMenuItemType::None);
  } else {
    TMenuNode& jump = AddItem(parent, st.Text(L"Nav.JumpTo"), -1, -1, true, false, TMenuItemType::None);
    auto chapter = [&](TMenuNode& p, const std::wstring& caption, int c, int title, bool checked,
                       const wchar_t* kind = kOnChapter) {
      // The id passed here is replaced at once: Id becomes the chapter or bookmark index and Tag
      // the title index, and SpecialKind says how to read them.
      TMenuNode& item = AddItem(p, caption, -1, kMenuSubEntryId, true, checked, TMenuItemType::None);
      item.Id = c;
      item.Tag = title;
      item.Special = true;
      item.SpecialKind = kind;
    };
    Log.push_back(L"AddNavigationMenu: Titles = " + std::to_wstring(s.Titles));
    if (s.Titles > 0) {
      // A lone title counts as selected whatever SelTitle holds.
      const int sel = s.Titles == 1 ? 0 : s.SelTitle;
      Log.push_back(L"AddNavigationMenu: SelTitle = " + std::to_wstring(sel));
      Log.push_back(L"AddNavigationMenu: SelChapter = " + std::to_wstring(s.SelChapter));
      // Static because names below is a reference that has to bind to a real list when a title has
      // no chapter list.
      static const std::vector<std::wstring> kNone;
      for (int ti = 0; ti < s.Titles; ++ti) {
        const std::wstring caption = s.IsBD && ti < static_cast<int>(s.TitleNames.size())
                                         ? s.TitleNames[static_cast<size_t>(ti)]
                                         : WithNumber(st.Text(L"Nav.Title"), ti + 1);
        const auto& names = ti < static_cast<int>(s.Chapters.size()) ? s.Chapters[static_cast<size_t>(ti)] : kNone;
        Log.push_back(L"AddNavigationMenu: Chapters in Title(" + std::to_wstring(ti) + L") = " +
                      std::to_wstring(names.size()));
        // Only a title with several chapters gets a submenu. With one chapter or none, the title
        // item itself is the target and leads to chapter 0.
        if (names.size() > 1) {
          Log.push_back(L"chapcnt > 1");
          TMenuNode& title = AddItem(jump, caption, -1, kMenuTextId, true, ti == sel, TMenuItemType::None);
          // SelChapter counts within the selected title, so both must match. With title 1 and
          // chapter 2 selected, only the third chapter of the second title is checked.
          for (size_t c = 0; c < names.size(); ++c)
            chapter(title, names[c], static_cast<int>(c), ti, static_cast<int>(c) == s.SelChapter && ti == sel);
        } else {
          Log.push_back(names.size() == 1 ? L"chapcnt = 1" : L"chapcnt else");
          chapter(jump, caption, 0, ti, ti == sel);
        }
      }
    } else if (title0Chapters) {
      for (size_t c = 0; c < s.Chapters[0].size(); ++c)
        chapter(jump, s.Chapters[0][c], static_cast<int>(c), 0, static_cast<int>(c) == s.SelChapter);
    } else if (bookmarks > 0) {
      // A file without chapters seeks to its marks, also from before the first one.
      for (int b = 0; b < bookmarks; ++b)
        chapter(jump, s.Bookmarks[static_cast<size_t>(b)], b, 0, b == s.BookmarkIndex, kOnBookmark);
    } else {
      AddText(jump, st.Text(L"Nav.NoChaptersFound"));
    }
  }
  AddSeparator(parent);
  if (st.Loaded && !s.Angles.empty()) {
    TMenuNode& angles = AddItem(parent, st.Text(L"Nav.Angle.1"), -1, -1, true, false, TMenuItemType::None);
    for (size_t a = 0; a < s.Angles.size(); ++a) {
      // A name containing "Angle" is replaced by the translated text, numbered by position and not
      // by any number in the name. Other names are shown as they are.
      const std::wstring caption = s.Angles[a].find(L"Angle") != std::wstring::npos
                                       ? WithNumber(st.Text(L"Nav.Angle.2"), static_cast<int>(a) + 1)
                                       : s.Angles[a];
      // CurrentAngle counts from one and Id from zero: current angle 2 checks the item whose Id is
      // 1.
      TMenuNode& item = AddItem(angles, caption, -1, kMenuTextId, true, s.CurrentAngle == static_cast<int>(a) + 1,
                                TMenuItemType::None);
      item.Id = static_cast<int>(a);
      item.Special = true;
      item.SpecialKind = kOnAngle;
    }
  }
  AddSeparator(parent);
  const bool disc = s.HasEntry && st.Loaded && s.IsDisc;
  for (int id : {500, 501, 502, 503, 504, 505}) AddItem(parent, L"", -1, id, disc, false, TMenuItemType::Command);
}

namespace {

// What differs between the two subtitle tracks. Streams points into the menu state and is not
// owned, so a value must not outlive that state. Current is a stream index, or -1 for no
// subtitles.
struct TSubsTrack {
  const wchar_t* Suffix;
  int ShowCommand;
  bool Shown;
  const std::vector<TMenuStream>* Streams;
  int Current;
  bool NoneEnabled;
  TMenuItemType Type;
};

void AddSubsList(TMenuBuilder& b, TMenuNode& parent, const TSubsTrack& tr) {
  const TMenuState& s = b.State();
  b.AddText(parent, L"- " + s.Text(L"Command.Category.6") + tr.Suffix);
  // The key lookup may be unset; the caption then ends without a key.
  const std::wstring key = s.CommandKey ? s.CommandKey(tr.ShowCommand) : std::wstring();
  b.AddItem(parent, s.Text(CommandCaptionKey(tr.ShowCommand)) + L"\t " + key, -1, tr.ShowCommand, true, tr.Shown,
            TMenuItemType::Command);
  if (tr.Streams->empty()) {
    b.AddText(parent, s.Text(L"NoSubsFound"));
    return;
  }
  // Id -1 matches the value Current has when no stream is chosen.
  b.AddItem(parent, s.Text(L"Popup.NoSubs"), -1, -1, tr.NoneEnabled, tr.Current == -1, tr.Type, true);
  for (size_t i = 0; i < tr.Streams->size(); ++i) {
    const TMenuStream& st = (*tr.Streams)[i];
    // Skipped streams still count, so the id remains the index in the full list. With an embedded
    // stream before an external one, the external one keeps id 1.
    if (s.St.stShowExternalSubOnly && st.Type != 1) continue;
    std::wstring caption = st.Name;
    // The embedded label is optional, the external one is not; a stream of another type gets no
    // label.
    if (st.Type == 0 && s.St.stShowCommentEmbedded)
      caption += L" [" + LowerCase(s.Text(L"Config.Subs.Embedded")) + L"]";
    if (st.Type == 1) caption += L" [" + LowerCase(s.Text(L"Config.Subs.External")) + L"]";
    b.AddItem(parent, caption, -1, static_cast<int>(i), true, tr.Current == static_cast<int>(i), tr.Type);
  }
}

}  // namespace

// With an external VobSub the "no subtitles" item is disabled for this track.
void TMenuBuilder::AddSubtitleList1(TMenuNode& parent) {
  const TMenuState& s = State();
  AddSubsList(*this, parent,
              {L" #1 -", 352, !s.Parts.SubsHidden, &s.Subs1, s.Sel1, !s.ExternalVobSub, TMenuItemType::SubsStream});
}

void TMenuBuilder::AddSubtitleList2(TMenuNode& parent) {
  const TMenuState& s = State();
  // Checked before the separator is added, so no stray line is left when the second track is
  // omitted.
  if (s.Parts.Nav.IsDVD || s.ExternalVobSub) return;
  AddSeparator(parent);
  AddSubsList(*this, parent, {L" #2 -", 354, !s.Subs2Hidden, &s.Subs2, s.Sel2, true, TMenuItemType::Subs2Stream});
}

}  // namespace kq
