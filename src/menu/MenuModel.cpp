/*
 * Builds the player's popup menus as trees of TMenuNode from the state in s_, and can print such a
 * tree as text. SetFullMenu is the way in: it empties the root, lets Decide choose a menu from the
 * popup flags and the control clicked, and calls the matching builder. Configured lists pass
 * through AddCustomItems, which turns numbers into separators, commands or, through AddPseudo,
 * whole blocks of rows. Rows made by AddItemAll carry the current PopupMenuKind, so that member
 * has to be set before they are added.
 */
#include "menu/MenuModel.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>

#include "commands/CommandTable.h"

namespace kq {
namespace {

// The enum value is the index into the table, so the order here must follow TMenuItemType. The
// empty last name lets DumpNode leave the type out.
const wchar_t* TypeName(TMenuItemType t) {
  static const wchar_t* const names[] = {L"cmd",      L"recent",   L"subs",   L"subs2",  L"audio",
                                         L"device",   L"renderer", L"filter", L"speed",  L"bdswitch",
                                         L"bdpl",     L"option",   L"ontop",  L"sort",   L"extprecise",
                                         L""};
  return names[static_cast<int>(t)];
}

// Writes one line for the node, indented two blanks per level, then its children one level deeper.
// A ticked command 50 with caption "Open", a tab and " O" at depth 1 gives "  [x] Open | O  #50
// cmd".
void DumpNode(const TMenuNode& n, int depth, std::wstring& out) {
  std::wstring line(static_cast<size_t>(depth) * 2, L' ');
  if (n.IsSeparator()) {
    line += L"-";
  } else {
    line += n.Checked ? L"[x] " : L"[ ] ";
    const size_t tab = n.Caption.find(L'\t');
    if (tab == std::wstring::npos) {
      line += n.Caption;
    } else {
      // The tab between caption and shortcut becomes a bar. A command without a shortcut leaves a
      // blank at the end, which is trimmed so that dumps hold no trailing blanks.
      line += n.Caption.substr(0, tab) + L" |" + n.Caption.substr(tab + 1);
      while (!line.empty() && line.back() == L' ') line.pop_back();
    }
    line += L"  #" + std::to_wstring(n.Id);
    if (*TypeName(n.Type)) line += std::wstring(L" ") + TypeName(n.Type);
    // From here on a property is printed only when it differs from the ordinary case, which keeps
    // the lines of plain commands short.
    if (n.Special) line += L" all:" + n.SpecialKind;
    if (!n.Enabled) line += L" disabled";
    if (n.Picture >= 0) line += L" pic" + std::to_wstring(n.Picture);
    if (n.RadioGroup) line += L" radio" + std::to_wstring(n.RadioGroup);
    if (n.Tag) line += L" tag" + std::to_wstring(n.Tag);
  }
  out += line + L"\n";
  for (const TMenuNode& c : n.Items) DumpNode(c, depth + 1, out);
}

// Works on its own copy, one character at a time under the current C locale.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towupper(c));
  return s;
}

// Leading blanks, an optional sign and digits, clamped; anything else gives 0.
int ListNumber(const std::wstring& token) {
  size_t i = 0;
  while (i < token.size() && token[i] == L' ') ++i;
  bool neg = false;
  // The index moves on only when there is a sign; a plus is skipped and leaves the number
  // positive.
  if (i < token.size() && (token[i] == L'-' || token[i] == L'+')) neg = token[i++] == L'-';
  // Nothing but blanks, or a sign alone, counts as no number.
  if (i == token.size()) return 0;
  long long v = 0;
  for (; i < token.size(); ++i) {
    if (token[i] == L' ') break;
    if (token[i] < L'0' || token[i] > L'9') return 0;
    // Clamping at every digit keeps the product from ever overflowing, however long the token is.
    // "99999999999" ends as 2147483646, and its negative fits an int as well.
    v = std::min<long long>(v * 10 + (token[i] - L'0'), 2147483646LL);
  }
  // After the first blank only blanks may follow: "12 " is 12, but "12 3" gives 0.
  for (; i < token.size(); ++i)
    if (token[i] != L' ') return 0;
  return static_cast<int>(neg ? -v : v);
}

// Radio groups of the generated lists.
enum : int { kRadioAudio = 1, kRadioSubs1, kRadioSubs2, kRadioDevice, kRadioSpeed, kRadioNorm };

}  // namespace

// The root itself gets no line; its children start at depth 0.
std::wstring DumpMenu(const TMenuNode& root) {
  std::wstring out;
  for (const TMenuNode& c : root.Items) DumpNode(c, 0, out);
  return out;
}

// Accepts 1, -1 and "true" in any letter case. Everything else is false, including an empty text,
// "2" or a number with blanks around it.
bool TMenuState::PrefBool(const std::wstring& key) const {
  const std::wstring v = Lower(PrefText(key));
  return v == L"1" || v == L"true" || v == L"-1";
}

// The whole text has to be a number: "12px" gives the fallback, as does an empty text.
int TMenuState::PrefInt(const std::wstring& key, int fallback) const {
  const std::wstring v = PrefText(key);
  if (v.empty()) return fallback;
  try {
    size_t used = 0;
    const int n = std::stoi(v, &used);
    return used == v.size() ? n : fallback;
  } catch (...) {
    // std::stoi throws both for text without digits and for a number too large for an int; either
    // way the fallback stands in.
    return fallback;
  }
}

// Tells whether a control's hint names the command. Letter case and each "hint." part are dropped
// first, so "Command.Hint.060" becomes "command.060", which is what id 60 looks for. The number is
// padded to three digits, and the match may stand anywhere in the text.
bool PopupHintHasCommand(const std::wstring& hint, int id) {
  std::wstring h = Lower(hint);
  for (size_t p; (p = h.find(L"hint.")) != std::wstring::npos;) h.erase(p, 5);
  wchar_t want[32];
  std::swprintf(want, 32, L"command.%03d", id);
  return h.find(want) != std::wstring::npos;
}

// Gives the rate with one decimal, so 1.5 becomes "x1.5" and 0.98 becomes "x1.0". The C locale may
// print a decimal comma; it is turned into a point because AddSpeedItems compares the result with
// fixed captions.
std::wstring SpeedCaption(float rate) {
  wchar_t buf[32];
  std::swprintf(buf, 32, L"x%1.1f", static_cast<double>(rate));
  std::wstring s = buf;
  std::replace(s.begin(), s.end(), L',', L'.');
  return s;
}

// Only the drive letters D to Z have a command, in either letter case. AddDrives relies on the
// empty root being refused here, since it then reads the first character.
bool HasAudioCdCommand(const std::wstring& root) {
  if (root.empty()) return false;
  const wchar_t letter = static_cast<wchar_t>(std::towupper(root[0]));
  return letter >= L'D' && letter <= L'Z';
}

// Kinds 1, 4, 5, 14 and 19 need only the expert option; the other valid kinds also need a loaded
// file. Kind 0, which AddPseudo passes for a slot without a mode, is never enabled.
bool ExpertHotKeyItemEnabled(int kind, bool expertHotKey, bool loaded) {
  if (kind > 19 || kind == 0) return false;
  if (kind == 1 || kind == 4 || kind == 5 || kind == 14 || kind == 19) return expertHotKey;
  return expertHotKey && loaded;
}

// --- item factories ----------------------------------------------------------

TMenuNode& TMenuBuilder::AddItem(TMenuNode& parent, const std::wstring& caption, int pic, int id, bool enabled,
                                 bool checked, TMenuItemType type, bool forceCommand) {
  TMenuNode n;
  n.Checked = checked;
  // A negative id normally means a row that is only a caption, such as the head of a submenu: it
  // keeps the node's default id, type and enabled state, and the `enabled` argument is ignored.
  // Where -1 is a real value, as in the row for no subtitles, the caller must pass forceCommand or
  // the click would lose its meaning.
  if (id < 0 && id != kMenuSubEntryId && id != kMenuTextId && !forceCommand) {
    n.Caption = caption;
  } else {
    if (id == kMenuSubEntryId || id == kMenuTextId || !caption.empty()) {
      n.Caption = caption;
    } else {
      // An empty caption asks for the command's own name, followed by a tab and its shortcut. The
      // shortcut stays blank when no lookup is installed or the command has none.
      const std::wstring name = s_.Text(CommandCaptionKey(id));
      const std::wstring key = s_.CommandKey ? s_.CommandKey(id) : std::wstring();
      n.Caption = name + L"\t " + key;
    }
    n.Id = id;
    n.Type = static_cast<int>(type) > 14 ? TMenuItemType::None : type;
    // The tick comes from the caller or from the live state of the command, so a builder need not
    // know which commands are switches.
    n.Checked = checked || (s_.CommandChecked && s_.CommandChecked(id));
    n.Enabled = enabled;
  }
  // A ticked row counts as having a bitmap even if the caller gave none. The number passed in is
  // used only for HasBitmap; Picture has to be set by the caller.
  if (n.Checked) pic = 803;
  n.HasBitmap = pic >= 0;
  parent.Items.push_back(std::move(n));
  // The reference is to the element just added. Fill the node before adding its next sibling, as
  // the builders here do, because a growing container may move its elements.
  return parent.Items.back();
}

// Adds a row whose click is told apart by its kind as well as its id, since ids start from 0 again
// in several kinds. The kind is copied from PopupMenuKind now, so setting that member later does
// not change rows already added. Unlike AddItem it takes caption, id and enabled state as they
// come, even for -1.
TMenuNode& TMenuBuilder::AddItemAll(TMenuNode& parent, const std::wstring& caption, int pic, int id, bool checked,
                                    bool enabled, int tag) {
  TMenuNode n;
  n.Caption = caption;
  n.Id = id;
  n.Special = true;
  n.SpecialKind = PopupMenuKind;
  // Only time line rows keep their tag; for other kinds the argument is dropped.
  if (PopupMenuKind == L"TimeLine") n.Tag = tag;
  n.Checked = checked;
  n.Enabled = enabled;
  n.HasBitmap = checked || pic >= 0;
  parent.Items.push_back(std::move(n));
  return parent.Items.back();
}

// --- the main window's menu ----------------------------------------------------

TPopupDecision TMenuBuilder::Decide(TPopupFlags& f, bool hasControl, const std::wstring& controlName,
                                    const std::wstring& controlHint, std::vector<std::wstring>* log) {
  auto say = [log](const wchar_t* line) {
    if (log) log->push_back(line);
  };
  // This flag works once: it suppresses one menu and is cleared, so the next click gets its menu
  // again.
  if (f.OffPopup) {
    f.OffPopup = false;
    say(L"TFullPopupMenu.SetFullMenu: Exit (OffPopup)");
    return {TPopupChoice::Empty};
  }
  say(L"flagMenu=0");
  if (f.ExitTimelinePop) {
    say(L"NotTimelineWheel=false");
    say(L"TFullPopupMenu.SetFullMenu: Exit (ExitTimelinePop)");
    return {TPopupChoice::Empty};
  }
  // The order of these tests is the precedence: the first flag set wins, and all of them outrank
  // the control under the mouse.
  if (f.RegPop) return {TPopupChoice::Reg};
  if (f.PosDurPop) return {TPopupChoice::PosDur};
  if (f.flFavoritePopup) return {TPopupChoice::Favorite};
  if (f.AdvPListPop) return {TPopupChoice::PlayListMenu};
  if (f.AdvDirPop) {
    // Cleared on use like OffPopup, whereas the flags above stay set for others to clear.
    f.AdvDirPop = false;
    return {TPopupChoice::AdvDir};
  }
  if (f.TimelinePop) {
    say(f.NotTimelineWheel ? L"NotTimelineWheel=true" : L"NotTimelineWheel=false");
    // While the wheel is in use on the time line the menu stays empty.
    return {f.NotTimelineWheel ? TPopupChoice::TimeLine : TPopupChoice::Empty};
  }
  if (hasControl) {
    say(L"TFullPopupMenu.SetFullMenu: Ctrl <> nil");
    if (Upper(controlName) == L"PNPLAYLISTBOTTOM") return {TPopupChoice::PlayListMenu};
    struct Rule {
      int hintId;
      TPopupChoice choice;
      int list;
    };
    // Read from top to bottom, and the first hint that matches decides. The third number becomes
    // the decision's Id, which SetFullMenu passes on as the list to show; 100 shares the list of
    // 102. Command 60 asks for a command to be run instead of a menu.
    static const Rule rules[] = {
        {60, TPopupChoice::RunCommand61, 0},   {268, TPopupChoice::QuickCustom, 268},
        {202, TPopupChoice::QuickCustom, 202}, {255, TPopupChoice::QuickCustom, 255},
        {267, TPopupChoice::QuickCustom, 267}, {270, TPopupChoice::QuickCustom, 270},
        {261, TPopupChoice::QuickCustom, 261}, {356, TPopupChoice::QuickCustom, 356},
        {352, TPopupChoice::QuickCustom, 352}, {353, TPopupChoice::QuickCustom, 353},
        {355, TPopupChoice::QuickCustom, 355}, {405, TPopupChoice::QuickCustom, 405},
        {401, TPopupChoice::QuickCustom, 401}, {402, TPopupChoice::QuickCustom, 402},
        {301, TPopupChoice::QuickCustom, 301}, {300, TPopupChoice::QuickCustom, 300},
        {329, TPopupChoice::QuickCustom, 329}, {105, TPopupChoice::QuickMenu, 0},
        {102, TPopupChoice::QuickCustom, 102}, {100, TPopupChoice::QuickCustom, 102},
        {206, TPopupChoice::QuickCustom, 206}, {254, TPopupChoice::QuickCustom, 254},
        {150, TPopupChoice::QuickCustom, 150}, {452, TPopupChoice::QuickSkin, 0},
        {201, TPopupChoice::QuickOnTop, 0},    {450, TPopupChoice::QuickCustom, 450},
        {256, TPopupChoice::QuickCustom, 256}, {258, TPopupChoice::QuickCustom, 258},
        {205, TPopupChoice::QuickCustom, 205}, {454, TPopupChoice::QuickCustom, 454},
        {253, TPopupChoice::PlayListMenu, 0},  {104, TPopupChoice::QuickCustom, 104},
    };
    for (const Rule& r : rules)
      if (PopupHintHasCommand(controlHint, r.hintId)) return {r.choice, r.list};
  }
  // Reached when no flag is set and there is either no control or one without a rule.
  return {TPopupChoice::Full};
}

// Rebuilds the root from nothing and returns what was chosen, so the caller can tell an empty menu
// from a request to run a command. Decide may clear one-shot flags, so a second call with the same
// flags can give a different menu.
TPopupDecision TMenuBuilder::SetFullMenu(TMenuNode& root, TPopupFlags& flags, bool hasControl,
                                         const std::wstring& controlName, const std::wstring& controlHint) {
  root.Items.clear();
  QuickVideoMenuShown = false;
  const TPopupDecision d = Decide(flags, hasControl, controlName, controlHint, &Log);
  switch (d.Choice) {
    case TPopupChoice::Reg: SetReg(root); Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (RegPop)"); break;
    case TPopupChoice::PosDur:
      SetPosDur(root, flags);
      Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (PosDurPop)");
      break;
    case TPopupChoice::Favorite:
      SetFavorite(root);
      Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (flFavoritePopup)");
      break;
    // Three ways lead here: the flag, the panel below the playlist and a control whose hint names
    // command 253. The last one writes no exit line.
    case TPopupChoice::PlayListMenu:
      SetPlayListMenu(root);
      if (flags.AdvPListPop) Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (AdvPListPop)");
      else if (!hasControl || Upper(controlName) == L"PNPLAYLISTBOTTOM")
        Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (pnPlayListBottom)");
      break;
    case TPopupChoice::AdvDir: SetAdvDir(root); Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (AdvDirPop)"); break;
    case TPopupChoice::TimeLine:
      SetTimeLine(root);
      Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (TimelinePop)");
      break;
    case TPopupChoice::Empty:
      // Decide logs its own exit line for the other reasons to stay empty, so only the time line
      // adds one here.
      if (flags.TimelinePop && !flags.ExitTimelinePop) Log.push_back(L"TFullPopupMenu.SetFullMenu: Exit (TimelinePop)");
      break;
    case TPopupChoice::RunCommand61: break;
    case TPopupChoice::QuickCustom: SetQuickCustom(root, d.Id); break;
    case TPopupChoice::QuickMenu: SetQuickMenu(root); break;
    case TPopupChoice::QuickSkin: SetQuickSkin(root); break;
    case TPopupChoice::QuickOnTop: SetQuickOnTop(root); break;
    case TPopupChoice::Full:
      // When the click was already handled and one of these three settings is on, the full menu is
      // held back. The result is changed to Empty to match the root, which was cleared above.
      if (flags.PopupClickHandled && (s_.St.stPL_EnableExt || s_.St.stEnableSkinDouble || s_.St.stAdvDir))
        return {TPopupChoice::Empty};
      BuildFullMenu(root);
      break;
  }
  return d;
}

void TMenuBuilder::AddDrives(TMenuNode& parent) {
  Log.push_back(L" Getting drives...");
  // Every drive an audio-CD command reaches (D to Z), wherever the system
  // lists it: a disc drive may well be the first or second one listed.
  for (const TMenuDrive& d : s_.Drives) {
    if (!HasAudioCdCommand(d.Root)) continue;
    Log.push_back(L" " + d.Root + L" (" + d.Volume + L")");
    // A volume name that is empty or only a comma is left out, and the root stands alone.
    const std::wstring caption = d.Volume.empty() || d.Volume == L"," ? d.Root : d.Root + L" (" + d.Volume + L")";
    // The command id is the capital letter's code plus 789: D is 68 and gives 857, Z is 90 and
    // gives 879.
    AddItem(parent, caption, -1, static_cast<int>(std::towupper(d.Root[0])) + 789, true, false, TMenuItemType::Command);
  }
}

// Adds the top rows, then one submenu per category, and ends with command 453. Whether a row is
// enabled is worked out from the state at this moment, so the tree must be built anew for each
// opening. The section lines in the log follow the order of building.
void TMenuBuilder::BuildFullMenu(TMenuNode& root) {
  Log.push_back(L"SetFullMenu START");
  const TMenuState& s = s_;
  const bool loaded = s.Loaded, video = s.HasVideo, hidden = s.Hidden, entries = s.EntryCount > 0;
  // The empty caption makes AddItem look up the name, the shortcut and the live tick of the
  // command.
  auto cmd = [this](TMenuNode& p, int id, bool enabled = true, bool checked = false) -> TMenuNode& {
    return AddItem(p, L"", -1, id, enabled, checked, TMenuItemType::Command);
  };
  auto sep = [this](TMenuNode& p) { AddSeparator(p); };
  auto sub = [this](TMenuNode& p, const std::wstring& caption, int pic) -> TMenuNode& {
    TMenuNode& n = AddItem(p, caption, pic, -1, true, false, TMenuItemType::None);
    // AddItem does not keep the picture number, so it is stored here.
    n.Picture = pic;
    return n;
  };
  // The number is cast to TCommandCategory to find the caption, so it has to agree with the order
  // of that enum.
  auto category = [&](int c, int pic, const wchar_t* log) -> TMenuNode& {
    Log.push_back(log);
    return sub(root, s.Text(CategoryCaptionKey(static_cast<TCommandCategory>(c))), pic);
  };

  if (hidden) {
    AddItem(root, s.Text(L"Tray.Normalize"), -1, 202, true, false, TMenuItemType::Command);
    sep(root);
  }
  cmd(root, 50);
  cmd(root, 51);
  {
    TMenuNode& cd = AddItem(root, s.Text(L"Popup.PlayCD"), -1, 109, true, false, TMenuItemType::Command);
    AddDrives(cd);
    // Known only after the drives have been added: without a usable drive the row stays visible
    // but disabled.
    cd.Enabled = !cd.Items.empty();
  }
  cmd(root, 55);
  sep(root);

  TMenuNode& file = category(0, 0, L" File menu");
  for (int id : {63, 257, 277, 55}) cmd(file, id);
  sep(file);
  for (int id : {52, 54, 53}) cmd(file, id);
  sep(file);
  // With the playlist panel showing, the command needs entries; otherwise a loaded file is enough.
  cmd(file, 60, s.PlayListPanelVisible ? entries : entries || loaded);

  TMenuNode& play = category(1, 1, L" Playback menu");
  cmd(play, 103, loaded);
  cmd(play, 102);
  cmd(play, 104, loaded);
  sep(play);
  cmd(play, 105, loaded);
  {
    TMenuNode& filters = sub(play, s.Text(L"Video.Filters"), -1);
    if (loaded) SetQuickVideo(filters);
    else AddText(filters, s.Text(L"NoFiltersFound"));
  }

  TMenuNode& seek = category(2, 2, L" Seek menu");
  cmd(seek, 150, video);
  cmd(seek, 151, video);
  for (int id : {152, 153, 154, 155}) cmd(seek, id, loaded);
  sep(seek);
  cmd(seek, 158, loaded);
  // Needs entries and at least one of the four settings that follow; with all of them off the row
  // is disabled.
  cmd(seek, 160, entries && (s.St.stOnOpenSeekLastPos || s.St.stOnOpenApplySettings || s.St.stEnableHistory ||
                             s.St.stPlaylistReadHashOnAdd));
  cmd(seek, 159, loaded);

  TMenuNode& win = category(3, 3, L" Window menu");
  cmd(win, 200, !hidden);
  cmd(win, 206, s.PrefBool(L"PlayList.External") ? false : !hidden);
  cmd(win, 207);
  sep(win);
  cmd(win, 204);
  cmd(win, 205);
  sep(win);
  cmd(win, 201);
  cmd(win, 202, !hidden);
  cmd(win, 203);

  TMenuNode& pl = category(4, 4, L" Playlist menu");
  AddPlaylistMenu(pl);

  TMenuNode& vid = category(5, 5, L" Video menu");
  {
    // V is for switches that apply only to renderer type 1 with video; L is for the rest, which
    // need a loaded file with video.
    const bool V = video && s.St.stRendererType == 1, L = loaded && video;
    TMenuNode& vsync = sub(vid, s.Text(L"PopupMenu.Video.VSync"), -1);
    cmd(vsync, 334, V, s.St.stRendVidVSync);
    cmd(vsync, 335, V, s.St.stRendVidAccurVsync);
    cmd(vsync, 336, V, s.St.stRendVidAlterVSync);
    TMenuNode& gpu = sub(vid, s.Text(L"PopupMenu.Video.GPU"), -1);
    cmd(gpu, 337, V, s.St.stRendVidFlushGPUBeforeVSync);
    cmd(gpu, 338, V, s.St.stRendVidFlushGPUAfterPresent);
    cmd(gpu, 339, V, s.St.stRendVidFlushGPUWait);
    TMenuNode& misc = sub(vid, s.Text(L"PopupMenu.Video.Misc"), -1);
    cmd(misc, 340, V, s.St.stRendVidFrameTimeCor);
    cmd(misc, 341, V, s.St.stRendVidUse16235OR);
    sep(vid);
    TMenuNode& scale = sub(vid, s.Text(L"PopupMenu.Video.Scale"), -1);
    for (int id : {306, 307, 308, 309}) cmd(scale, id, L);
    cmd(vid, 328, L);
    sep(vid);
    TMenuNode& ar = sub(vid, s.Text(L"PopupMenu.Video.AspectRatio"), -1);
    for (int id : {310, 311, 312, 313, 314, 318, 315, 316}) cmd(ar, id, L);
    cmd(vid, 317, L);
    sep(vid);
    for (int id : {321, 322, 323, 324, 325, 326}) cmd(vid, id, L);
    sep(vid);
    cmd(vid, 330, L, s.DebugOverlay);
    cmd(vid, 300, L);
    sep(vid);
    for (int id : {301, 302, 303}) cmd(vid, id, L);
    AddItem(vid, s.Text(L"SaveScreenshots"), -1, 304, L, false, TMenuItemType::Command);
  }

  TMenuNode& subs = category(6, 6, L" Subtitles menu");
  AddSubtitlesMenu(subs);

  TMenuNode& sound = category(7, 7, L" Sound menu");
  AddSoundMenu(sound);

  // Navigation is left out altogether while the window is hidden, not merely disabled.
  if (!hidden) {
    Log.push_back(L" Navigation menu");
    TMenuNode& nav = sub(root, s.Text(L"Nav.Navigation"), 8);
    AddNavigationMenu(nav);
  }

  Log.push_back(L" Application menu");
  // The caption comes from category 8 but the picture is number 9, because Navigation uses picture
  // 8.
  TMenuNode& app = sub(root, s.Text(L"Command.Category.8"), 9);
  for (int id : {450, 451, 452}) cmd(app, id);
  sep(app);
  cmd(app, 4001);
  sep(app);
  cmd(app, 454);
  sep(app);

  sep(root);
  cmd(root, 453);
  Log.push_back(L"SetFullMenu DONE");
}

// Lists both subtitle selections in one submenu, each as its own radio group, so that a choice in
// one leaves the other's mark alone. The commands below are added in any case and only enabled to
// suit the streams.
void TMenuBuilder::AddSubtitlesMenu(TMenuNode& parent) {
  const TMenuState& s = s_;
  const int count1 = static_cast<int>(s.Subs1.size()), count2 = static_cast<int>(s.Subs2.size());
  // External streams are always marked as such, embedded ones only when the setting asks for it;
  // other types get no mark.
  auto suffix = [&](int type) -> std::wstring {
    if (type == 0 && s.St.stShowCommentEmbedded) return L" [" + Lower(s.Text(L"Config.Subs.Embedded")) + L"]";
    if (type == 1) return L" [" + Lower(s.Text(L"Config.Subs.External")) + L"]";
    return {};
  };
  if (!s.Loaded || count1 < 1) {
    AddItem(parent, s.Text(L"Subs.ChooiceStream"), -1, kMenuSubEntryId, false, false, TMenuItemType::None);
  } else {
    TMenuNode& list = AddItem(parent, s.Text(L"Subs.ChooiceStream"), -1, -1, true, false, TMenuItemType::None);
    const std::wstring cat = s.Text(L"Command.Category.6");
    AddText(list, L"- " + cat + L" #1 -");
    // -1 is the true id for no subtitles, so the row is forced to be a command. It is disabled
    // while an external VobSub is in use.
    AddItem(list, s.Text(L"Popup.NoSubs"), -1, -1, !s.ExternalVobSub, s.Sel1 == -1, TMenuItemType::SubsStream, true)
        .RadioGroup = kRadioSubs1;
    for (int i = 0; i < count1; ++i)
      AddItem(list, s.Subs1[static_cast<size_t>(i)].Name + suffix(s.Subs1[static_cast<size_t>(i)].Type), -1, i, true,
              i == s.Sel1, TMenuItemType::SubsStream)
          .RadioGroup = kRadioSubs1;
    // An external VobSub also takes away the second list, even if second streams exist.
    if (!s.ExternalVobSub && count2 > 0) {
      AddText(list, L"- " + cat + L" #2 -");
      AddItem(list, s.Text(L"Popup.NoSubs"), -1, -1, true, s.Sel2 == -1, TMenuItemType::Subs2Stream, true)
          .RadioGroup = kRadioSubs2;
      for (int i = 0; i < count2; ++i)
        AddItem(list, s.Subs2[static_cast<size_t>(i)].Name + suffix(s.Subs2[static_cast<size_t>(i)].Type), -1, i,
                true, i == s.Sel2, TMenuItemType::Subs2Stream)
            .RadioGroup = kRadioSubs2;
    }
  }
  auto cmd = [this, &parent](int id, bool enabled, bool checked = false) {
    AddItem(parent, L"", -1, id, enabled, checked, TMenuItemType::Command);
  };
  AddSeparator(parent);
  cmd(352, s.Loaded && count1 > 0);
  cmd(353, s.Loaded && count1 > 0);
  // Having second streams is not enough: one of them must be selected before its commands make
  // sense.
  const bool second = s.Loaded && count2 > 0 && s.Sel2 >= 0;
  cmd(354, second, s.Sel2 >= 0 && !s.Subs2Hidden);
  cmd(355, second);
  AddSeparator(parent);
  cmd(356, s.Loaded);
  AddSeparator(parent);
  cmd(350, s.Loaded);
  cmd(351, s.Loaded);
}

// Shows the audio streams as a radio group when a file is loaded, or a plain text row otherwise.
// The output devices are offered either way, since they do not depend on the file.
void TMenuBuilder::AddSoundMenu(TMenuNode& parent) {
  const TMenuState& s = s_;
  const int count = static_cast<int>(s.Audio.size());
  if (!s.Loaded) {
    AddText(parent, s.Text(L"Audio.ChooiceStream"));
  } else {
    TMenuNode& list = AddItem(parent, s.Text(L"Audio.ChooiceStream"), -1, -1, true, false, TMenuItemType::None);
    for (int i = 0; i < count; ++i)
      AddItem(list, s.Audio[static_cast<size_t>(i)], -1, i, true, i == s.AudioSel, TMenuItemType::AudioStream)
          .RadioGroup = kRadioAudio;
  }
  auto cmd = [this, &parent](int id, bool enabled) {
    AddItem(parent, L"", -1, id, enabled, false, TMenuItemType::Command);
  };
  cmd(401, s.Loaded && count > 0);
  cmd(400, s.Loaded);
  AddSeparator(parent);
  TMenuNode& dev = AddItem(parent, s.BareText(L"Command.3010"), -1, -1, true, false, TMenuItemType::None);
  // Uses the same path as a configured list: 3010 is not a plain command, so it reaches AddPseudo,
  // which adds a header and the devices.
  AddCustomItems(dev, L"3010");
  AddSeparator(parent);
  for (int id : {403, 404, 405}) cmd(id, true);
  AddSeparator(parent);
  cmd(402, true);
}

// --- user lists ------------------------------------------------------------------

bool TMenuBuilder::ShowCustomPopupList(TMenuNode& root, const std::wstring& name) {
  const std::wstring items = s_.PrefText(L"Popup." + name + L".Items");
  // Returns before anything is added, so on false the root is unchanged.
  if (items.empty() || !s_.PrefBool(L"Popup." + name + L".Enabl")) return false;
  AddCustomItems(root, items);
  return true;
}

// Says whether a number may stand in a configured list as a plain command, and whether it is
// enabled now. `enabled` is written only on a match; on false it keeps the caller's value.
bool TMenuBuilder::CustomCommandKnown(int id, bool& enabled) const {
  const TMenuState& s = s_;
  const bool loaded = s.Loaded, entries = s.EntryCount > 0;
  struct Group {
    std::initializer_list<int> ids;
    bool on;
  };
  // The first group holding the id decides, so an id should stand in one group only. With five
  // entries, index 0 disables 263 and index 4 disables 264.
  const Group groups[] = {
      {{51, 56, 57, 58, 59, 63, 64, 166, 203, 204, 205, 208, 209, 210, 211, 212, 250, 251, 252, 253, 256, 257, 267,
        268, 269, 270, 274, 277, 300, 305, 327, 328, 356, 402, 454},
       true},
      {{61, 65, 66, 103, 105, 150, 151, 158, 162, 163, 164, 165, 318, 329, 330, 331, 332, 333, 350, 352, 400}, loaded},
      {{301, 302, 303, 304, 310, 311, 312, 313, 314, 315, 316, 317}, loaded && s.HasVideo},
      {{60, 62, 160, 260, 261, 262, 265, 266, 271, 272, 275}, entries},
      {{159}, entries && loaded},
      {{258, 259, 273}, entries && s.SelIndex >= 0},
      {{263}, s.SelIndex > 0},
      {{264}, s.SelIndex < s.EntryCount - 1},
      {{4000}, !s.Recent.empty()},
  };
  for (const Group& g : groups)
    if (std::find(g.ids.begin(), g.ids.end(), id) != g.ids.end()) {
      enabled = g.on;
      return true;
    }
  return false;
}

// Splits the list at semicolons and adds rows in order: "51;-1;3010" gives command 51, a separator
// and the block of audio devices.
void TMenuBuilder::AddCustomItems(TMenuNode& parent, const std::wstring& list) {
  size_t start = 0;
  // The comparison includes the end, so the last token is read without a closing semicolon. An
  // empty list or a trailing semicolon yields one empty token, which reads as 0 and adds nothing.
  while (start <= list.size()) {
    size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring token = list.substr(start, end - start);
    // Takes off one pair of quotes around the token; the length test keeps a lone quote from
    // counting as both.
    if (token.size() >= 2 && token.front() == L'"' && token.back() == L'"') token = token.substr(1, token.size() - 2);
    const int v = ListNumber(token);
    bool enabled = true;
    // Known commands are tried before blocks, so 4000 is a command although it lies above 3000.
    // Unknown numbers below 3000 are dropped without a row.
    if (v == -1) AddSeparator(parent);
    else if (CustomCommandKnown(v, enabled)) AddItem(parent, L"", -1, v, enabled, false, TMenuItemType::Command);
    else if (v >= 3000) AddPseudo(parent, v);
    start = end + 1;
  }
}

void TMenuBuilder::AddHeader(TMenuNode& parent, int pseudoId) {
  AddText(parent, L"- " + s_.BareText(L"Command." + std::to_wstring(pseudoId)) + L" -");
}

// The number serves twice, as the caption's key and as the id that the click reports.
void TMenuBuilder::AddOptionItem(TMenuNode& parent, int id, bool checked, bool enabled) {
  AddItem(parent, s_.Text(L"Command." + std::to_wstring(id)), -1, id, enabled, checked, TMenuItemType::Option);
}

// The ids are ten times the rate, so x1.5 is 15. The tick compares captions rather than floats: a
// rate of 1.04 reads "x1.0" and marks that row, while a rate with no row of its own marks none.
void TMenuBuilder::AddSpeedItems(TMenuNode& parent, const std::vector<std::pair<const wchar_t*, int>>& speeds) {
  const std::wstring current = SpeedCaption(s_.PlaybackRate);
  for (const auto& [caption, id] : speeds)
    AddItem(parent, caption, -1, id, s_.Loaded, current == caption, TMenuItemType::Speed).RadioGroup = kRadioSpeed;
}

// Shows a text row instead of files when the history is switched off or empty. The empty test
// looks at the list held in the state, before any reload.
void TMenuBuilder::AddRecentFiles(TMenuNode& parent, int pseudoId) {
  AddHeader(parent, pseudoId);
  if (!s_.PrefBool(L"MediaHistory.Enabled")) {
    AddText(parent, s_.Text(L"Popup.MediaHistory.Disabled"));
    return;
  }
  if (s_.Recent.empty()) {
    AddText(parent, s_.Text(L"Popup.MediaHistory.Empty"));
    AddSeparator(parent);
    return;
  }
  const std::vector<std::wstring> recent = s_.ReloadRecent ? s_.ReloadRecent() : s_.Recent;
  const bool check = s_.PrefBool(L"MediaHistory.CheckExistens");
  for (size_t i = 0; i < recent.size(); ++i) {
    std::wstring name = recent[i];
    for (size_t p; (p = name.find(L"\\\\")) != std::wstring::npos;) name.erase(p, 1);
    // Missing files are skipped but the numbers are not closed up: if the second of three is gone,
    // the rows have ids 0 and 2, still the positions in the list.
    if (check && s_.FileExists && !s_.FileExists(name)) continue;
    AddItem(parent, name, -1, static_cast<int>(i), true, false, TMenuItemType::RecentFile);
  }
  AddSeparator(parent);
}

// Turns one number into a row or a whole block, reading ticks from the settings; a number without
// a case adds nothing. Blocks that use `all` set PopupMenuKind first, because the row ids mean
// something only together with that kind.
void TMenuBuilder::AddPseudo(TMenuNode& parent, int id) {
  const TMenuState& s = s_;
  const TMenuSettings& st = s.St;
  auto text = [&s](int n) { return s.Text(L"Command." + std::to_wstring(n)); };
  auto all = [&](const std::wstring& caption, int itemId, bool checked, bool enabled) -> TMenuNode& {
    return AddItemAll(parent, caption, -1, itemId, checked, enabled);
  };
  switch (id) {
    case 3000: AddOptionItem(parent, id, s.PrefBool(L"AudioSw.Enabled")); break;
    case 3001: case 3002: case 3003: case 3004: case 3005:
      // The numbers 3001 to 3005 stand for values 0 to 4, so 3003 is ticked when the setting is 2.
      // The rows are disabled while the audio switcher is off.
      AddOptionItem(parent, id, s.PrefInt(L"AudioSw.Norm") == id - 3001, s.PrefBool(L"AudioSw.Enabled"));
      parent.Items.back().RadioGroup = kRadioNorm;
      break;
    case 3010: {
      AddHeader(parent, id);
      std::vector<std::wstring> devices = s.SoundDevices;
      // Added to a copy of the list, after the system's devices, so its id equals the number of
      // those devices.
      devices.push_back(L"WASAPI Audio Renderer");
      const std::wstring current = Lower(s.PrefText(L"Sound.OutDevice"));
      for (size_t n = 0; n < devices.size(); ++n)
        AddItem(parent, devices[n], -1, static_cast<int>(n), true, Lower(devices[n]) == current,
                TMenuItemType::SoundDevice)
            .RadioGroup = kRadioDevice;
      break;
    }
    case 3050:
      AddHeader(parent, id);
      if (s.Audio.empty()) AddText(parent, s.Text(L"NoAudioFound"));
      for (size_t n = 0; n < s.Audio.size(); ++n)
        AddItem(parent, s.Audio[n], -1, static_cast<int>(n), true, static_cast<int>(n) == s.AudioSel,
                TMenuItemType::AudioStream)
            .RadioGroup = kRadioAudio;
      break;
    case 3099: AddHeader(parent, id); break;
    case 3100:
      AddSpeedItems(parent, {{L"x0.1", 1}, {L"x0.2", 2}, {L"x0.3", 3}, {L"x0.4", 4}, {L"x0.5", 5}, {L"x0.6", 6},
                             {L"x0.7", 7}, {L"x0.8", 8}, {L"x0.9", 9}});
      break;
    case 3110:
      AddSpeedItems(parent, {{L"x1.0", 10}, {L"x1.1", 11}, {L"x1.2", 12}, {L"x1.3", 13}, {L"x1.4", 14}, {L"x1.5", 15},
                             {L"x1.6", 16}});
      break;
    case 3120: AddSpeedItems(parent, {{L"x1.7", 17}, {L"x1.8", 18}, {L"x1.9", 19}}); break;
    case 3125:
      AddSpeedItems(parent, {{L"x2.0", 20}, {L"x2.2", 22}, {L"x2.4", 24}, {L"x2.6", 26}, {L"x2.8", 28}, {L"x3.0", 30},
                             {L"x4.0", 40}, {L"x8.0", 80}, {L"x16.0", 160}, {L"x32.0", 320}});
      break;
    case 3150: AddOptionItem(parent, id, st.stAlterSpeedPause); break;
    case 3151: AddOptionItem(parent, id, st.stAdvSpeedVolume); break;
    case 3155:
      // The wheel options appear only when the middle button is set to 4; otherwise not even the
      // header is added.
      if (s.PrefInt(L"Mouse.Middle") != 4) break;
      AddHeader(parent, id);
      PopupMenuKind = L"Mouse";
      // The row's id is also the number in its setting's key, so row 4 shows Wheel4.
      for (int n = 0; n <= 14; ++n)
        all(s.Text(L"Config.Mouse.WheelType." + std::to_wstring(n)), n,
            s.PrefBool(L"Mouse.WheelOpts.Wheel" + std::to_wstring(n)), true);
      break;
    case 3156: AddOptionItem(parent, id, st.stExpertHotKey); break;
    case 3157:
      PopupMenuKind = L"RejimNumKey";
      for (int k = 1; k <= 19; ++k) {
        // A slot beyond the end of the list counts as mode 0, and a mode without a name leaves the
        // text after the number blank. The tick compares modes, not slots, so two slots with the
        // same mode are both ticked.
        const int mode = k < static_cast<int>(s.UserRejims.size()) ? s.UserRejims[static_cast<size_t>(k)] : 0;
        const std::wstring name =
            mode >= 0 && mode < static_cast<int>(s.RejimNames.size()) ? s.RejimNames[static_cast<size_t>(mode)] : L"";
        all(std::to_wstring(k) + L". " + name, k, mode == s.RejimNumKey,
            ExpertHotKeyItemEnabled(mode, st.stExpertHotKey, s.Loaded));
      }
      break;
    case 3160: {
      PopupMenuKind = L"Add";
      AddItem(parent, s.Text(L"Config.Playlist.ExtPrecise"), -1, 0, true, st.stExtPrecise, TMenuItemType::ExtPrecise);
      AddHeader(parent, id);
      const int mode = s.PrefInt(L"Nastr.GlobalOpenWinNew");
      // The table puts the captions in the order of the stored values: value 0 shows PopupAdd.4
      // and value 1 shows PopupAdd.1. Reordering it would pair captions with the wrong values.
      const wchar_t* keys[] = {L"PopupAdd.4", L"PopupAdd.1", L"PopupAdd.2", L"PopupAdd.3", L"PopupAdd.5"};
      for (int n = 0; n < 5; ++n)
        AddItem(parent, s.Text(keys[n]), -1, 3161 + n, true, mode == n, TMenuItemType::Option);
      break;
    }
    case 3170: AddOptionItem(parent, id, false, s.EntryCount > 0); break;
    case 3175: AddPlaylistFiles(parent, true); break;
    case 3179:
      PopupMenuKind = L"SCHEDULER";
      all(text(id), 2, s.PrefBool(L"OnStart.OpenPlay"), true);
      break;
    case 3180: case 3181:
      PopupMenuKind = L"SCHEDULER";
      // Row 3181 has id 1 and is ticked only if power-off is enabled, the condition is 1 and the
      // action is 1 as well.
      all(text(id), id - 3180,
          st.stSchedulerPowerOffEnabled && s.PrefInt(L"Scheduler.PowerOff.Cond") == 1 &&
              s.PrefInt(L"Scheduler.PowerOff.Action") == id - 3180,
          true);
      break;
    case 3205:
      // The id is the opposite of the present setting: 0 while it is on, 1 while it is off.
      AddItem(parent, text(id), -1, st.stOnDoneSwitchTonextBDPL ? 0 : 1, true, st.stOnDoneSwitchTonextBDPL,
              TMenuItemType::SwitchBDPL, true);
      break;
    case 3206: {
      const int n = static_cast<int>(s.BDPlaylists.size());
      if (!s.PlayingBD || n < 1) {
        AddText(parent, s.Text(L"NoBDPLFound"));
        break;
      }
      // A single playlist is ticked whatever the stored selection says.
      const int sel = n == 1 ? 0 : s.BDSelected;
      for (int i = 0; i < n; ++i)
        AddItem(parent, s.BDPlaylists[static_cast<size_t>(i)], -1, i, true, i == sel, TMenuItemType::ToBDPL);
      break;
    }
    case 3210: {
      PopupMenuKind = L"Original";
      all(L"--" + s.BareText(L"Command.3210") + L"--", -1, false, false);
      const int center = s.PrefInt(L"OnOpen.Center");
      // Placements 0 to 5 become ids 5 to 10, because the lower ids of this kind belong to the
      // rows of 3220 to 3222.
      for (int n = 0; n <= 5; ++n)
        all(s.Text(L"Config.OnLoad.MoveWindow." + std::to_wstring(n)), n + 5, center == n, true);
      break;
    }
    case 3220: PopupMenuKind = L"Original"; all(text(id), 0, st.stSessionZoom, true); break;
    case 3221:
      PopupMenuKind = L"Original";
      all(text(id), 1, st.stARVF, true);
      all(L"     " + s.Text(L"Config.Window.AspectRatioVF_PList"), 2, st.stARVF_PList, true);
      break;
    case 3222: PopupMenuKind = L"Original"; all(text(id), 3, st.stGlobal, true); break;
    case 3230: {
      PopupMenuKind = L"Search";
      all(s.BareText(L"Command.3230") + L": ", -1, false, false);
      const int search = s.PrefInt(L"OnOpen.SearchForNewFiles");
      int checkedId = -1;
      // A search for new files takes precedence: 1 ticks row 1, 2 ticks row 2, and a larger value
      // ticks none. Otherwise the search for similar files decides between row 0 and row 3, the
      // choice of no search.
      if (search > 0) checkedId = search == 1 ? 1 : search == 2 ? 2 : -1;
      else checkedId = s.PrefInt(L"OnOpen.SearchForSimilarFiles") == 1 ? 0 : 3;
      const wchar_t* keys[] = {L"Config.OnLoad.OpenMethod.1", L"Config.OnLoad.SearchForNewFiles.AnyPlace",
                               L"Config.OnLoad.SearchForNewFiles.OnPlaylistEnd", L"Config.OnLoad.OpenMethod.0"};
      for (int n = 0; n < 4; ++n) all(s.Text(keys[n]), n, checkedId == n, true);
      break;
    }
    case 3235: {
      PopupMenuKind = L"Search";
      all(s.BareText(L"Command.3235") + L": ", -1, false, false);
      // The kind of search can be chosen only while one of the two searches is on. Types 0 to 2
      // use ids 4 to 6, after the rows of 3230.
      const bool on = s.PrefInt(L"OnOpen.SearchForNewFiles") != 0 || s.PrefInt(L"OnOpen.SearchForSimilarFiles") == 1;
      const int typ = s.PrefInt(L"OnOpen.TypSearch");
      for (int n = 4; n <= 6; ++n)
        all(s.Text(L"Config.OnLoad.TypSearch." + std::to_wstring(n - 4)), n, typ == n - 4, on);
      break;
    }
    case 3240: all(s.BareText(L"Command.3240"), -1, false, false); break;
    case 3241:
      PopupMenuKind = L"Search";
      // Cannot be changed while several instances are allowed, but the tick still shows the stored
      // value.
      all(text(id), 7, s.PrefBool(L"Nastr.Skin.MinAudioList"), !s.PrefBool(L"FrontEnd.MultiInstance"));
      break;
    case 3242: PopupMenuKind = L"Search"; all(text(id), 9, st.stSyncPL, true); break;
    case 3250:
      PopupMenuKind = L"Frame";
      for (int n = 0; n <= 1; ++n)
        all(s.Text(L"PopupFrame." + std::to_wstring(n)), n, s.PrefInt(L"Seek.KeyFrame") == n, s.Loaded);
      break;
    case 3255: {
      PopupMenuKind = L"Frame";
      int sel = s.PrefInt(L"Seek.KeySeekItemIndex", 7);
      // Only 2 to 7 and 10 have a row; any other stored value shows as 7, so one row is always
      // ticked. Row 10 is listed between 3 and 4, which is why the ids are spelled out below.
      if (!((sel >= 2 && sel <= 7) || sel == 10)) sel = 7;
      for (int n : {2, 3, 10, 4, 5, 6, 7}) all(s.Text(L"PopupFrame." + std::to_wstring(n)), n, n == sel, s.Loaded);
      break;
    }
    case 3270: case 3275: {
      PopupMenuKind = L"Frame";
      // Values out of range are pulled to 0 or 1, so one of the two rows of 3275 is always ticked.
      // Series seeking in 3270 can be used only with type 0.
      const int t = std::clamp(s.PrefInt(L"Seek.KeySeekTyp"), 0, 1);
      if (id == 3270) {
        all(s.Text(L"PopupFrame.11"), 11, st.stSeriesSeek, s.Loaded && t == 0);
      } else {
        all(s.Text(L"PopupFrame.8"), 8, t == 0, s.Loaded);
        all(s.Text(L"PopupFrame.9"), 9, t == 1, s.Loaded);
      }
      break;
    }
    case 3280: AddRecentFiles(parent, id); break;
    case 3380: PopupMenuKind = L"VIDEO"; all(text(id), 99, s.PrefBool(L"Video.BCS.DXVA"), true); break;
    case 3381: SetQuickVideo_Rend(parent); break;
    case 3382: SetQuickVideo_Filter(parent); break;
    case 3390: AddOptionItem(parent, id, st.stShowCover); break;
    case 3405: AddSubtitleList1(parent); break;
    case 3410: AddSubtitleList2(parent); break;
    case 3415: AddOptionItem(parent, id, st.stShowExternalSubOnly); break;
    case 3420: AddOptionItem(parent, id, st.stShowHintPL); break;
    default: break;
  }
}

}  // namespace kq
