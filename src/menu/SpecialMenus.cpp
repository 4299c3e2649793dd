/*
 * Builds the menus that belong to single controls and, next to them, applies the clicks that
 * change settings. The row ids tie the two together: SetTimeLine pairs with ToggleTimeLineOption,
 * SetReg with OnRegItem and SetPosDur with OnPosDurItem, so a number changed in a builder must
 * change in its partner too. The same small ids return in several menus, and PopupMenuKind records
 * which menu they belong to. The click functions update the value in memory as well as the stored
 * preference.
 */
#include "menu/SpecialMenus.h"

#include <stdexcept>

#include "commands/CommandTable.h"
#include "core/XMLPrefs.h"
#include "mainwindow/SettingsCache.h"
#include "menu/MenuModel.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

// A separator for menus built with AddItemAll: the caption "-" with the text id, neither checked
// nor enabled.
void Sep(TMenuBuilder& b, TMenuNode& menu) { b.AddItemAll(menu, L"-", -1, kMenuTextId, false, false); }

// The command's name, a tab, a blank and its key text.
std::wstring CommandWithKey(const TMenuState& s, int id) {
  // CommandKey is an optional callback. Without it the caption still ends in the tab and the
  // blank, with no key after them.
  return s.Text(CommandCaptionKey(id)) + L"\t " + (s.CommandKey ? s.CommandKey(id) : std::wstring());
}
// The key part alone, for rows whose caption is not the command's own name.
std::wstring KeyText(const TMenuState& s, int id) {
  return L"\t " + (s.CommandKey ? s.CommandKey(id) : std::wstring());
}

}  // namespace

void TMenuBuilder::SetTimeLine(TMenuNode& root) {
  Log.push_back(L"+TFUllPopupMenu.SetTimeLine");
  root.Items.clear();
  PopupMenuKind = L"TimeLine";
  // What was added before a failure stays: the menu opens with it.
  try {
    AddTimeLineItems(root);
  } catch (const std::exception&) {
    Log.push_back(L"TFullPopupMenu.SetTimeLine: Failed");
  }
  // The catch does not return, so this closing line is logged after a failure too.
  Log.push_back(L"-TFUllPopupMenu.SetTimeLine");
}

// The fixed rows have ids from -300 downwards, which keeps them apart from the chapter and
// bookmark rows that count up from 0. Ids -303 and -304 are actions, enabled only with a loaded
// medium; the other four show the state of a setting as a check mark.
void TMenuBuilder::AddTimeLineItems(TMenuNode& root) {
  const TMenuState& st = State();
  const TMenuStateParts& p = st.Parts;
  AddItemAll(root, st.Text(L"Popup.Timeline.KeyFrameTL"), -1, -300, p.KeyFrameTL, true);
  AddItemAll(root, st.Text(L"Popup.Timeline.KeyFrameKeys"), -1, -301, p.KeyFrame, true);
  AddItemAll(root, st.Text(L"Popup.Timeline.MinTL"), -1, -305, p.MinTL, true);
  AddItemAll(root, CommandWithKey(st, 168), -1, -302, p.EnableOE, true);
  AddItemAll(root, CommandWithKey(st, 166), -1, -303, false, st.Loaded);
  Sep(*this, root);
  AddItemAll(root, CommandWithKey(st, 159), -1, -304, false, st.Loaded);
  Sep(*this, root);
  if (st.Loaded) {
    const TMenuNavigation& n = p.Nav;
    // The selected title's (Blu-ray: playlist's) chapters; a single title is title 0.
    const int parent = n.SelTitle;
    // With three titles and SelTitle 2 the chapters come from n.Chapters[2]; with one title they
    // come from entry 0, whatever SelTitle says. An index outside the list, such as -1, falls back
    // to the empty kNone.
    const int source = n.Titles > 1 ? parent : 0;
    static const std::vector<std::wstring> kNone;
    const auto& chapters =
        source >= 0 && source < static_cast<int>(n.Chapters.size()) ? n.Chapters[static_cast<size_t>(source)] : kNone;
    // Chapters win over bookmarks, which appear only when there are no chapters and the entry has
    // some. Chapter rows also carry the title number as their last argument, since a chapter index
    // alone does not say which title it belongs to.
    if (!chapters.empty()) {
      for (size_t c = 0; c < chapters.size(); ++c)
        AddItemAll(root, chapters[c], -1, static_cast<int>(c), static_cast<int>(c) == n.SelChapter, true, parent);
    } else if (!n.HasEntry || n.Bookmarks.empty()) {
      AddItemAll(root, st.Text(L"Nav.NoChaptersFound"), -1, kMenuTextId, false, false);
    } else {
      for (size_t b = 0; b < n.Bookmarks.size(); ++b)
        AddItemAll(root, n.Bookmarks[b], -1, static_cast<int>(b), static_cast<int>(b) == n.BookmarkIndex, true);
    }
  }
}

// Changes the stored preference and the cached field together. flip writes the opposite of the
// cached value and reads it back, so the cache holds what the preferences really return; the -305
// row changes the cache first and stores that value.
bool ToggleTimeLineOption(CXMLPrefs& prefs, TSettingsCache& cache, int id) {
  auto flip = [&](bool& field, const wchar_t* key) {
    prefs.Write(key, !field, false);
    field = prefs.ReadBool(key);
  };
  switch (id) {
    case -300: flip(cache.stKeyFrameTL, L"Seek.KeyFrameTimeLine"); return true;
    case -301: flip(cache.stKeyFrame, L"Seek.KeyFrame"); return true;
    case -302: flip(cache.stEnableOE, L"OnOpen.EnableOE"); return true;
    case -305:
      cache.stMinTL = !cache.stMinTL;
      prefs.Write(L"Mouse.Area.MinTL", cache.stMinTL, false);
      return true;
    default: return false;
  }
}

void TMenuBuilder::SetReg(TMenuNode& root) {
  root.Items.clear();
  PopupMenuKind = L"Reg";
  const TMenuState& st = State();
  const TMenuReg& s = st.Parts.Reg;
  // Zones are numbered 1 to 4, and any other index counts as zone 1. OnRegItem applies the same
  // rule, so a click changes the zone whose mode the menu displayed.
  const int zone = s.ZoneIndex >= 1 && s.ZoneIndex <= 4 ? s.ZoneIndex : 1;
  const int mode = s.Zones[zone].Mode;
  // The range rows appear only for the mode that uses them: mode 4 gets ids 30 to 32 and mode 7
  // gets 40 to 45. Subtracting 30 or 40 gives back the scale.
  if (mode == 4) {
    static const wchar_t* const kRanges[] = {L": 1x .. 2x ", L": 1x .. 4x ", L": 1x .. 100x "};
    for (int i = 0; i < 3; ++i)
      AddItemAll(root, st.Text(L"Config.Mouse.Reg.Items4") + kRanges[i], -1, 30 + i, s.SpeedScale == i, true);
    Sep(*this, root);
  }
  if (mode == 7) {
    static const wchar_t* const kRanges[] = {L":    0 .. 30 (", L":    0 .. 60 (", L":    0 .. 300 (",
                                             L":  -30 .. 30 (", L":  -60 .. 60 (", L": -300 .. 300 ("};
    for (int i = 0; i < 6; ++i)
      AddItemAll(root, st.Text(L"Config.Mouse.Reg.Items7") + kRanges[i] + st.Text(L"Info.Sec") + L")", -1, 40 + i,
                 s.JumpScale == i, true);
    Sep(*this, root);
  }
  // A foldable section: "[-]" marks it open and "[+]" closed. Its id 20 flips GroupMode, as 21
  // does GroupPos for the section below.
  AddItemAll(root, std::wstring(s.GroupMode ? L"[-]  " : L"[+]  ") + st.Text(L"Config.Mouse.Reg.lblAction") + L":", -1,
             20, false, true);
  // Here the id is the mode number itself, and it also completes the key of the caption.
  if (s.GroupMode)
    for (int i = 0; i < 8; ++i)
      AddItemAll(root, st.Text(L"Config.Mouse.Reg.Items" + std::to_wstring(i)), -1, i, mode == i, true);
  Sep(*this, root);
  AddItemAll(root, std::wstring(s.GroupPos ? L"[-]  " : L"[+]  ") + st.Text(L"Config.Mouse.tsReg") + L":", -1, 21,
             false, true);
  if (s.GroupPos) {
    static const wchar_t* const kZones[] = {L"Config.Mouse.Area.gbAreaLeft", L"Config.Mouse.Area.gbAreaTop",
                                            L"Config.Mouse.Area.gbAreaRight", L"Config.Mouse.Area.gbPeremotka"};
    // Zone rows use the ids 11 to 14. The check mark shows whether the zone is enabled, and the
    // caption adds the name of the mode it has now.
    for (int n = 1; n <= 4; ++n)
      AddItemAll(root,
                 st.Text(kZones[n - 1]) + L": " + st.Text(L"Config.Mouse.Reg.Items" + std::to_wstring(s.Zones[n].Mode)),
                 -1, 10 + n, s.Zones[n].En, true);
  }
}

// Mode rows act on the selected zone, while the rows 11 to 14 name their own: id 13 switches zone
// 3 on or off, whatever ZoneIndex is. The two section headers change only s, so their open state
// is not written to the preferences. An id outside the known ranges changes nothing and returns
// false.
bool OnRegItem(CXMLPrefs& prefs, TMenuReg& s, int id) {
  const int zone = s.ZoneIndex >= 1 && s.ZoneIndex <= 4 ? s.ZoneIndex : 1;
  if (id >= 0 && id <= 7) {
    s.Zones[zone].Mode = id;
    prefs.Write(L"Mouse.Reg.Mode" + std::to_wstring(zone), id, false);
  } else if (id >= 11 && id <= 14) {
    TMenuRegZone& z = s.Zones[id - 10];
    z.En = !z.En;
    prefs.Write(L"Mouse.Reg.En" + std::to_wstring(id - 10), z.En, false);
  } else if (id == 20) {
    s.GroupMode = !s.GroupMode;
    return true;
  } else if (id == 21) {
    s.GroupPos = !s.GroupPos;
    return true;
  } else if (id >= 30 && id <= 32) {
    s.SpeedScale = id - 30;
    prefs.Write(L"Mouse.Reg.SpeedScale", s.SpeedScale, false);
  } else if (id >= 40 && id <= 45) {
    s.JumpScale = id - 40;
    prefs.Write(L"Mouse.Reg.JumpScale", s.JumpScale, false);
  }
  return false;
}

namespace {

// Value is ten times the distance of the top speed from 1x: 3x gives (3 - 1) * 10 = 20 and 200x
// gives 1990. This is the number kept in the MaxSpeedMiddle setting.
struct TSpeedRange {
  const wchar_t* Caption;
  int Value;
};
constexpr TSpeedRange kSpeedRanges[] = {{L"1x..3x", 20},   {L"1x..8x", 70},    {L"1x..16x", 150},
                                        {L"1x..32x", 310}, {L"1x..100x", 990}, {L"1x..200x", 1990}};

}  // namespace

// Works once per request: PosDurPop must be set beforehand and is cleared after building, so a
// second call gives an empty menu. If the stored speed is none of the six values, no row is
// checked.
void TMenuBuilder::SetPosDur(TMenuNode& root, TPopupFlags& flags) {
  root.Items.clear();
  if (!flags.PosDurPop) return;
  PopupMenuKind = L"PosDur";
  for (int i = 0; i < 6; ++i)
    AddItemAll(root, kSpeedRanges[i].Caption, -1, i + 1, State().Parts.MaxSpeedMiddle == kSpeedRanges[i].Value, true);
  flags.PosDurPop = false;
}

void OnPosDurItem(CXMLPrefs& prefs, int& maxSpeedMiddle, int id) {
  // Row ids start at 1, so id 4 reads kSpeedRanges[3] and sets 310.
  if (id >= 1 && id <= 6) maxSpeedMiddle = kSpeedRanges[id - 1].Value;
  prefs.Write(L"Nastr.MaxSpeedMiddle", maxSpeedMiddle, false);
}

// Most rows have small ids of this menu's own, even where the caption or key text is borrowed from
// a command. The rows 3420 and 273 are the exceptions: they carry the command number itself and a
// matching item type.
void TMenuBuilder::SetAdvDir(TMenuNode& root) {
  root.Items.clear();
  PopupMenuKind = L"AdvDir";
  const TMenuState& st = State();
  const TMenuAdvDir& s = st.Parts.AdvDir;
  auto name = [&](int id) { return st.Text(CommandCaptionKey(id)); };
  AddItemAll(root, st.Text(L"Forms.OpenDialog.btnFavorites") + KeyText(st, 251), -1, 0, false, true);
  AddItemAll(root, st.Text(L"PLDir.MyPath.Popup") + KeyText(st, 252), -1, 11, false, true);
  AddItemAll(root, st.Text(L"PLDir.SetPopap"), -1, 1, false, true);
  Sep(*this, root);
  AddItemAll(root, st.Text(L"PLDir.RepeatDir"), -1, 2, s.RepeatDir, true);
  AddItemAll(root, name(269), -1, 3, s.RepeatOneFile, true);
  AddItemAll(root, name(267), -1, 4, s.Shuffle, true);
  // The number of marked folders is added to the caption, as in " (3)", and left out at zero; the
  // check mark follows the same test.
  AddItemAll(root,
             st.Text(L"PLDir.DirShuffle") +
                 (s.MarkedFolders > 0 ? L" (" + std::to_wstring(s.MarkedFolders) + L")" : std::wstring()),
             -1, 12, s.MarkedFolders > 0, true);
  AddItem(root, name(3420), -1, 3420, true, st.St.stShowHintPL, TMenuItemType::Option);
  AddSeparator(root);
  AddItemAll(root, st.Text(L"uAutoSeek.btnAddInt") + L"   *.kqu" + KeyText(st, 51), -1, 9, false, true);
  // For a selected .kqu entry the row has its own id 10 and borrows the key text of command 273.
  // Otherwise command 273 itself is offered, enabled when the folder has files.
  if (s.SelectedIsKqu)
    AddItemAll(root, st.Text(L"Forms.AddRadio.btnEditSel") + L"   *.kqu" + KeyText(st, 273), -1, 10, false, true);
  else
    AddItem(root, L"", -1, 273, s.FolderHasFiles, false, TMenuItemType::Command);
  AddItemAll(root, st.Text(L"PLDir.DelFile") + KeyText(st, 259), -1, 5, false, true);
  AddSeparator(root);
  AddItemAll(root, name(257), -1, 7, false, true);
  AddItemAll(root, st.Text(L"PLDir.AddFile"), -1, 8, false, true);
}

std::vector<std::wstring> FavoriteList(const std::wstring& prefsDir, const std::wstring& historyName,
                                       bool historyExists, const std::wstring& userFolder,
                                       const std::vector<std::wstring>& userFiles) {
  // Folder and file name are joined as they are, so prefsDir and userFolder must already end in a
  // path separator.
  std::vector<std::wstring> out{prefsDir + L"Favorite.ini"};
  if (!historyName.empty() && historyExists) out.push_back(prefsDir + historyName);
  const std::wstring folder = userFolder.empty() ? prefsDir : userFolder;
  for (const std::wstring& f : userFiles) {
    // The length test comes first because size() - 4 would wrap around for shorter names; it also
    // drops a file called just ".fav". The extension is compared in upper case, so "Films.Fav"
    // passes. The history file is skipped here because it has its own place above.
    if (f.size() <= 4 || UpperCase(f.substr(f.size() - 4)) != L".FAV" || SameText(f, historyName)) continue;
    out.push_back(folder + f);
  }
  return out;
}

// The id is the index into FavoriteNames, and the check mark goes to the row whose name equals the
// set in use.
void TMenuBuilder::SetFavorite(TMenuNode& root) {
  root.Items.clear();
  PopupMenuKind = L"Favorite";
  const TMenuStateParts& p = State().Parts;
  for (size_t i = 0; i < p.FavoriteNames.size(); ++i)
    AddItemAll(root, p.FavoriteNames[i], -1, static_cast<int>(i), SameText(p.FavoriteNames[i], p.FavoriteName), true);
}

}  // namespace kq
