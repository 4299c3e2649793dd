/*
 * Shows and edits key bindings on three tabs: command keys, alternative hot keys and global keys.
 * The fixed controls come from static tables handed to the base page, while both grids are
 * owner-data lists that fetch their text from rows_ and global_, so an edit to those lists is
 * followed by Invalidate. ReadPrefs fills the lists from the command center and the preferences'
 * XML; key presses, menus and buttons then change only the lists. ApplyChanges carries them back,
 * saves, and has the running keys set up again. Global hot keys are diverted to this page while it
 * is shown.
 */
#include "settings/KeyboardPage_win.h"

#include <cwchar>
#include <cwctype>
#include <deque>

#include "commands/CommandCenter.h"
#include "commands/GlobalKeys.h"
#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "platform/gui/Canvas.h"

namespace kq {

namespace {

// Neither pointer is checked, so Core and its Prefs must exist before anything here runs.
CXMLPrefs& Prefs() { return *Core->Prefs; }

using K = TFieldKind;
using P = TPlaceKind;

// Twenty language keys closed by nullptr. The choice fields that use them accept 0 to 19, so a
// mode added here needs that upper limit raised as well.
const wchar_t* const kModes[] = {
    L"ExtHotKey.0",  L"ExtHotKey.1",  L"ExtHotKey.2",  L"ExtHotKey.3",  L"ExtHotKey.4",  L"ExtHotKey.5",  L"ExtHotKey.6",
    L"ExtHotKey.7",  L"ExtHotKey.8",  L"ExtHotKey.9",  L"ExtHotKey.10", L"ExtHotKey.11", L"ExtHotKey.12", L"ExtHotKey.13",
    L"ExtHotKey.14", L"ExtHotKey.15", L"ExtHotKey.16", L"ExtHotKey.17", L"ExtHotKey.18", L"ExtHotKey.19", nullptr};

// The digit keys in the order they are shown: 1 ... 9, 0.
const wchar_t* const kDigits = L"1234567890";

// Names and keys made from the step table and the digit keys, kept for the
// life of the program so the tables can point at them.
struct TTables {
  // A deque because appending to it never moves the strings already in it. A vector would move
  // them when it grows, and pointers from Keep to short strings would dangle.
  std::deque<std::wstring> text;
  std::vector<TFieldBinding> fields;
  std::vector<TPlace> places;
  const wchar_t* Keep(std::wstring s) { return text.emplace_back(std::move(s)).c_str(); }
};

constexpr int kW = 540;

// A unit that is a language key rather than a literal.
bool KeyedUnit(const wchar_t* unit) { return wcsncmp(unit, L"ExtHotKey.", 10) == 0; }

// Built once, on the first call, and then left unchanged. The page's constructor passes both lists
// to its base class, so they have to be complete by then.
const TTables& Tables() {
  static const TTables tables = [] {
    TTables t;
    auto& f = t.fields;
    auto& p = t.places;
    p.push_back({L"tsMain", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Keyboard.tsMain"});
    p.push_back({L"tsExpert", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Keyboard.tsExpert"});
    p.push_back({L"tsGlobalKeys", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Keyboard.GlobalKeys"});
    // Alternative hot keys.
    f.push_back({L"cbExpertHotKey", K::Check, L"ExtHotKey.ExpertHotKey", 0, 0, 0, 1, L"Command.3156"});
    f.push_back({L"cbNotebook", K::Check, L"ExtHotKey.Notebook", 0, 0, 0, 1, L"ExtHotKey.Notebook", true});
    p.push_back({L"cbExpertHotKey", P::Check, Bounds(8, 6, 300, 20), L"tsExpert"});
    p.push_back({L"cbNotebook", P::Check, Bounds(8, 28, 300, 20), L"tsExpert"});
    p.push_back({L"lblReimHot", P::Label, Bounds(316, 8, 200, 20), L"tsExpert", L"ExtHotKey.lblReimHot"});
    // Control names carry the digit but the preference carries the position, so the last key is
    // cbExtHotKey0 stored under ExtHotKey.User10. Its default mode is i + 1 too. The keys fill two
    // columns row by row: i = 3 gives column 1, row 1, with the label at 270, 84 and the combo at
    // 296, 80.
    for (int i = 0; i < 10; ++i) {
      const std::wstring d(1, kDigits[i]);
      const wchar_t* name = t.Keep(L"cbExtHotKey" + d);
      f.push_back({name, K::Choice, t.Keep(L"ExtHotKey.User" + std::to_wstring(i + 1)), i + 1, 0, 19, 1, nullptr,
                   false, false, TReload::None, false, kModes});
      const int col = i % 2, row = i / 2;
      p.push_back({t.Keep(L"lblHot" + d), P::Label, Bounds(8 + col * 262, 56 + row * 28, 24, 20), L"tsExpert",
                   t.Keep(L"ExtHotKey.Hot" + d)});
      p.push_back({name, P::Combo, Bounds(34 + col * 262, 52 + row * 28, 222, 24), L"tsExpert"});
    }
    p.push_back({L"gbDelta", P::Group, Bounds(8, 196, 520, 276), L"tsExpert", L"ExtHotKey.gbDelta"});
    p.push_back({L"lblStep1", P::Label, Bounds(230, 16, 100, 18), L"gbDelta", L"ExtHotKey.lblStep1"});
    p.push_back({L"lblStep2", P::Label, Bounds(340, 16, 100, 18), L"gbDelta", L"ExtHotKey.lblStep2"});
    int y = 36;
    // Each step row takes 21 pixels from y = 36. Eleven rows put the last one at 246 and end it at
    // 266, inside the group's height of 276; a twelfth would run past the edge.
    for (const TStepRow& s : StepRows()) {
      const std::wstring base = s.Name;
      p.push_back({t.Keep(L"lbl" + base), P::Label, Bounds(12, y + 3, 212, 18), L"gbDelta", s.Label});
      for (int n = 1; n <= 2; ++n) {
        // The name ties the field, its edit and the exit handler in CreateControls together.
        // "HotKeyVolume" gives HotKeyVolume1 and HotKeyVolume2, stored under
        // ExtHotKey.HotKeyVolume.delta1 and .delta2.
        const wchar_t* name = t.Keep(base + std::to_wstring(n));
        f.push_back({name, K::Number, t.Keep(L"ExtHotKey." + base + L".delta" + std::to_wstring(n)),
                     n == 1 ? s.Default1 : s.Default2, s.Min, s.Max, s.Scale});
        p.push_back({name, P::Edit, Bounds(230 + (n - 1) * 110, y, 100, 20), L"gbDelta"});
      }
      // A literal unit gets no language key here; UpdateLang sets its text instead.
      const bool keyed = KeyedUnit(s.Unit);
      p.push_back({t.Keep(L"lblUnit" + base), P::Label, Bounds(450, y + 3, 60, 18), L"gbDelta",
                   keyed ? s.Unit : nullptr});
      y += 21;
    }
    // Global keys.
    // The keys are registered again at once when the page is applied.
    f.push_back({L"cbEnabled", K::Check, L"Modules.GlobalKeys.Enabled", 0, 0, 0, 1, L"Config.GlobalKeys.Enabled", true});
    f.push_back({L"cbMMKeys", K::Check, L"Modules.GlobalKeys.MMKeys", 0, 0, 0, 1, L"Config.GlobalKeys.MMKeys", true});
    p.push_back({L"cbEnabled", P::Check, Bounds(8, 6, 400, 20), L"tsGlobalKeys"});
    p.push_back({L"cbMMKeys", P::Check, Bounds(8, 28, 400, 20), L"tsGlobalKeys"});
    p.push_back({L"sbGlobalClear", P::Button, Bounds(424, 16, 100, 25), L"tsGlobalKeys", L"Config.Keyboard.Clear"});
    // The command keys' buttons.
    p.push_back({L"sbClear", P::Button, Bounds(316, 6, 100, 25), L"tsMain", L"Config.Keyboard.Clear"});
    p.push_back({L"sbDefaultKeys", P::Button, Bounds(424, 6, 100, 25), L"tsMain", L"Config.Keyboard.Default"});
    return t;
  }();
  return tables;
}

std::wstring Lang(int id) { return TCommandCenter::GetCommandName(id, [](const std::wstring& k) { return LangStr(k); }); }

// Compares without regard to case. The length test comes first, so indexing b by a's length stays
// in range.
bool SameTag(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

// Null when the preferences have no such section; both callers check for that.
TXMLNode* GlobalKeysNode() {
  return Prefs().NDoc.FindNodeQuiet(L"/" + Prefs().sHeadNode + L"/GlobalKeys");
}

unsigned ModsOf(TShiftState s) {
  return ((s & ssShift) ? kModShift : 0) | ((s & ssAlt) ? kModAlt : 0) | ((s & ssCtrl) ? kModCtrl : 0);
}

}  // namespace

// --- grid ---

bool TKeyGrid::HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lp);
    if (hdr->code == NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
      // Asking for item notifications at this stage is what makes the list send the per-row stage
      // handled below.
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW;
        return true;
      }
      if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && IsCaption && IsCaption(static_cast<int>(cd->nmcd.dwItemSpec))) {
        // The font is static, so it is created on the first caption drawn and reused, not created
        // anew on every repaint.
        static HFONT bold = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                                        L"Verdana");
        SelectObject(cd->nmcd.hdc, bold);
        cd->clrText = RGB(0, 0, 255);
        cd->clrTextBk = GetSysColor(COLOR_BTNFACE);
        // Tells the list that the font in the device context was changed, so it draws the row with
        // it.
        result = CDRF_NEWFONT;
        return true;
      }
    }
    // The column decides which cell a key or "clear" acts on, so it is taken from the mouse
    // position at each click. A click outside the items keeps the previous column, and the message
    // still goes on to the base class.
    if (hdr->code == NM_CLICK || hdr->code == NM_RCLICK) {
      LVHITTESTINFO hit{};
      GetCursorPos(&hit.pt);
      ::ScreenToClient(Handle(), &hit.pt);
      if (SendMessageW(Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) >= 0) Column = hit.iSubItem;
    }
  }
  return TListView::HandleNotify(msg, wp, lp, result);
}

void TKeyGrid::SetColumnCaption(int column, const std::wstring& text) {
  LVCOLUMNW col{};
  // Only the text is marked valid, so the column's width stays as AddColumn set it.
  col.mask = LVCF_TEXT;
  col.pszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col));
}

std::wstring TKeyGrid::DescribeState() const {
  // Always lists four cells. The command grid has two columns, and its OnData returns an empty
  // text for the rest.
  std::wstring s = TListView::DescribeState() + L" column=" + std::to_wstring(Column);
  const int row = ItemIndex();
  if (row >= 0 && OnData)
    for (int c = 0; c < 4; ++c) s += L" [" + OnData(row, c) + L"]";
  return s;
}

// --- page ---

TCPKeyboard::TCPKeyboard() : TBoundPage(Tables().places, Tables().fields) { Name = L"CPKeyboard"; }
// The capture callback holds `this`, so it must be dropped here, or the next global hot key would
// call into a destroyed page.
TCPKeyboard::~TCPKeyboard() {
  if (Core && Core->GlobalKeys) Core->GlobalKeys->KeyCapture = nullptr;
}

// While the page shows, a key registered as a global hot key is recorded in
// the global grid instead of running its command.
bool TCPKeyboard::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_SHOWWINDOW && Core && Core->GlobalKeys) {
    // wp is nonzero when the window is being shown and zero when it is being hidden. The callback
    // returns true whether or not WriteKeyData finds the global grid focused and writes a cell.
    if (wp) {
      Core->GlobalKeys->KeyCapture = [this](unsigned key) {
        WriteKeyData(static_cast<WORD>(key), KeyboardShiftState(), GKD_MMKeys);
        return true;
      };
    } else {
      Core->GlobalKeys->KeyCapture = nullptr;
    }
  }
  return TBoundPage::HandleMessage(msg, wp, lp, result);
}

void TCPKeyboard::CreateControls() {
  // Has to come first: the tabs looked up next, and the step edits further down, are made from the
  // tables.
  TBoundPage::CreateControls();
  TControl* main = Control(L"tsMain");
  TControl* global = Control(L"tsGlobalKeys");

  search_ = main->Own(new TEdit);
  search_->Create(*main, {Bounds(8, 8, 300, 22), L"", true, false, false, 0});
  search_->Name = L"edtSearch";
  search_->OnChange = [this](TControl&) {
    // An empty or unmatched text gives -1, and the selection then stays where it was.
    const int row = FindKeyRow(rows_, search_->Text());
    if (row >= 0) commands_->SetItemIndex(row);
  };
  search_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    // Up and Down step through the matches while the focus stays in the search box. Zeroing the
    // key keeps the edit from using it as well.
    if (key == VK_UP || key == VK_DOWN) {
      Search(key == VK_UP ? -1 : 1);
      key = 0;
    }
  };

  commands_ = main->Own(new TKeyGrid);
  TListView::CreateArgs la;
  la.Bounds = Bounds(8, 38, 516, 426);
  la.OwnerData = true;
  commands_->Create(*main, la);
  commands_->Name = L"sgCommands";
  commands_->AddColumn(L"", 370);
  commands_->AddColumn(L"", 125);
  commands_->IsCaption = [this](int row) { return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].IsCategory(); };
  commands_->OnData = [this](int row, int col) -> std::wstring {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const TKeyRow& r = rows_[static_cast<size_t>(row)];
    if (col == 0) return r.IsCategory() ? L"  * " + r.Caption : r.Caption;
    return col == 1 ? r.Key : std::wstring();
  };
  // Key capture: the modifiers are sampled on key-down, the key is taken on
  // its release. Keys never move the selection while the grid captures.
  commands_->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
    // Remembered for KeyReleased: pressing P with Ctrl held stores kModCtrl here, and releasing P
    // then records "Ctrl+P".
    mods_ = ModsOf(shift);
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU) key = 0;
  };
  commands_->OnKeyUp = [this](TControl&, WORD& key, TShiftState) {
    KeyReleased(key);
    key = 0;
  };
  commands_->OnMouseMove = [this](TControl&, TShiftState, int, int) {
    // Pointing at the grid is enough to start capturing keys, except while the search box has the
    // focus, so that typing a query isn't cut off.
    if (commands_->Visible() && !commands_->Focused() && !search_->Focused()) commands_->SetFocus();
  };

  globals_ = global->Own(new TKeyGrid);
  // The same arguments are reused with new bounds, so this grid is owner-data too.
  la.Bounds = Bounds(8, 56, 516, 408);
  globals_->Create(*global, la);
  globals_->Name = L"sgGlobalCommands";
  // Starts on the Keys column so that a key works before the first click has set a column.
  globals_->Column = kGlobalKeysColumn;
  globals_->AddColumn(L"ID", 40);
  globals_->AddColumn(L"", 210);
  globals_->AddColumn(L"", 135);
  globals_->AddColumn(L"", 125);
  globals_->OnData = [this](int row, int col) -> std::wstring {
    if (row < 0 || row >= static_cast<int>(global_.size())) return {};
    const TGlobalRow& r = global_[static_cast<size_t>(row)];
    switch (col) {
      case 0: return r.Id;
      case 1: return r.Caption;
      case 2: return r.Key;
      default: return r.MMKey;
    }
  };
  // Unlike the command grid, this one writes on key-down and doesn't look for other rows holding
  // the same key. Only rows read from a Keys element take one, and the key is swallowed in every
  // case.
  globals_->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
    const int row = globals_->ItemIndex();
    if (row >= 0 && globals_->Column == kGlobalKeysColumn && global_[static_cast<size_t>(row)].Keys) {
      global_[static_cast<size_t>(row)].Key = GlobalKeyText(key, ModsOf(shift));
      NeedReloadApp = true;
      globals_->Invalidate();
    }
    key = 0;
  };

  keyCode_ = Control(L"tsExpert")->Own(new TEdit);
  keyCode_->Create(*Control(L"tsExpert"), {Bounds(316, 28, 100, 20), L"", true, true, false, 0});
  keyCode_->Name = L"edtKey";
  keyCode_->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    keyCode_->SetText(std::to_wstring(key));
    keyCode_->Hint = keyCode_->Text();
    // Stored at once, not held back until ApplyChanges.
    Prefs().WriteInteger(L"ExtHotKey.HotKeyEnableExpert", key);
    key = 0;
  };
  for (const TStepRow& s : StepRows())
    for (int n = 1; n <= 2; ++n) {
      TControl* e = Control(s.Name + std::to_wstring(n));
      // The handler keeps a pointer into the vector that StepRows returns by reference, so that
      // vector must live as long as the edits do.
      const TStepRow* row = &s;
      e->OnExit = [e, row](TControl&) { e->SetText(NormaliseStep(*row, e->Text())); };
    }

  // Shared by the Clear button's menu and the grid's context menu. It captures nothing but the
  // page, so the copies held by the menu items stay valid after this method returns. Caption rows
  // are skipped.
  auto clearCurrent = [this] {
    const int row = CurrentRow();
    if (row >= 0 && !rows_[static_cast<size_t>(row)].IsCategory()) rows_[static_cast<size_t>(row)].Key.clear();
    commands_->Invalidate();
  };
  clearMenu_.Items.Add(L"", [clearCurrent](TMenuItem&) { clearCurrent(); });
  gridMenu_.Items.Add(L"", [clearCurrent](TMenuItem&) { clearCurrent(); });
  commands_->PopupMenu = &gridMenu_;
  // The separator takes index 1, which makes "Clear all" item 2 in UpdateLang. The global menu has
  // no separator, so its second entry is item 1.
  clearMenu_.Items.Add(L"-");
  clearMenu_.Items.Add(L"", [this](TMenuItem&) {
    ClearAllKeys(rows_);
    commands_->Invalidate();
  });
  globalClearMenu_.Items.Add(L"", [this](TMenuItem&) {
    // With nothing selected the first row is meant. The selected column picks the cell: the media
    // key in its own column, the plain key in any other.
    const int row = globals_->ItemIndex() < 0 ? 0 : globals_->ItemIndex();
    if (row >= static_cast<int>(global_.size())) return;
    (globals_->Column == kMediaKeysColumn ? global_[static_cast<size_t>(row)].MMKey : global_[static_cast<size_t>(row)].Key)
        .clear();
    globals_->Invalidate();
  });
  globalClearMenu_.Items.Add(L"", [this](TMenuItem&) {
    for (TGlobalRow& r : global_) r.Key.clear(), r.MMKey.clear();
    globals_->Invalidate();
  });

  if (Tabs()) {
    // A missing attribute opens the first tab; a stored number outside 0 to 2 opens the last one.
    const int tab = Prefs().ExistAttr(L"Config.ActiveTabKeyboard") ? Prefs().ReadInteger(L"Config.ActiveTabKeyboard") : 0;
    Tabs()->SetTabIndex(tab >= 0 && tab <= 2 ? tab : 2);
    // Called directly so that the change handler runs for the restored tab too.
    Tabs()->OnChange(*Tabs());
  }
}

void TCPKeyboard::UpdateLang() {
  // The base class goes first, so the literal units and digit labels set below are what remains.
  TBoundPage::UpdateLang();
  commands_->SetColumnCaption(1, LangStr(L"Config.4"));
  globals_->SetColumnCaption(1, LangStr(L"Config.GlobalKeys.Description"));
  globals_->SetColumnCaption(2, LangStr(L"Config.GlobalKeys.Keys"));
  globals_->SetColumnCaption(3, LangStr(L"Config.GlobalKeys.MMKeysCol"));
  search_->Hint = LangStr(L"Forms.AddRadio.edtSearch");
  SendMessageW(search_->Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(search_->Hint.c_str()));
  clearMenu_.Items.Items(0)->Caption = LangStr(L"Config.Keyboard.ClearCur");
  gridMenu_.Items.Items(0)->Caption = LangStr(L"Config.Keyboard.ClearCur");
  clearMenu_.Items.Items(2)->Caption = LangStr(L"Config.Keyboard.ClearAll");
  globalClearMenu_.Items.Items(0)->Caption = LangStr(L"Config.Keyboard.ClearCur");
  globalClearMenu_.Items.Items(1)->Caption = LangStr(L"Config.Keyboard.ClearAll");
  for (const TStepRow& s : StepRows())
    if (!KeyedUnit(s.Unit))
      if (TControl* c = FindControl(L"lblUnit" + std::wstring(s.Name))) c->SetText(s.Unit);
  // Character 6 of the name is the digit, so "lblHot1" shows "1:" and "lblHot0" shows "0:".
  for (const wchar_t* n : {L"lblHot1", L"lblHot2", L"lblHot3", L"lblHot4", L"lblHot5", L"lblHot6", L"lblHot7",
                           L"lblHot8", L"lblHot9", L"lblHot0"})
    if (TControl* c = FindControl(n)) c->SetText(std::wstring(1, n[6]) + L":");
}

void TCPKeyboard::FillCommandGrid() {
  const TLangLookup lang = [](const std::wstring& k) { return LangStr(k); };
  // Rebuilds the rows from the keys now in force, so edits that were not applied are lost. Without
  // a command center every key is empty.
  rows_ = BuildKeyRows([&](int c) { return TCommandCenter::GetCategoryName(c, lang); }, Lang,
                       [](int id) { return CommandCenter ? CommandCenter->GetCommandKey(id) : std::wstring(); });
  commands_->SetItemCount(static_cast<int>(rows_.size()));
  commands_->Invalidate();
}

void TCPKeyboard::FillGlobalGrid() {
  global_.clear();
  TXMLNode* node = GlobalKeysNode();
  hasGlobalKeys_ = node != nullptr;
  if (node)
    for (const auto& child : node->Nodes) {
      // A child that isn't a Keys element still gets a row, left blank. Row i therefore stays
      // paired with child i, which SaveGlobalKeys relies on.
      TGlobalRow r;
      r.Keys = SameTag(std::wstring(child->Tag), L"Keys");
      if (r.Keys) {
        r.Id = child->Attr(L"Name");
        int id = 0;
        // Gathers the digits and skips anything else, so "a12b3" would give 123 and a name without
        // digits gives 0.
        for (wchar_t ch : r.Id) id = ch >= L'0' && ch <= L'9' ? id * 10 + (ch - L'0') : id;
        r.Caption = Lang(id);
        r.Key = child->Attr(L"Key");
        r.MMKey = child->Attr(L"MMKey");
      }
      global_.push_back(r);
    }
  globals_->SetItemCount(static_cast<int>(global_.size()));
  globals_->Invalidate();
}

void TCPKeyboard::ReadPrefs() {
  LogWrite(L"+TCPKeyboard.ReadPrefs");
  FillCommandGrid();
  TBoundPage::ReadPrefs();
  keyCode_->SetVisible(Prefs().ReadBool(L"ExtHotKey.ShowKeyKod"));
  keyCode_->SetText(std::to_wstring(Prefs().ReadInteger(L"ExtHotKey.HotKeyEnableExpert")));
  keyCode_->Hint = keyCode_->Text();
  FillGlobalGrid();
  LogWrite(L"-TCPKeyboard.ReadPrefs");
}

void TCPKeyboard::UpdateEnables() {
  const bool on = Value(L"cbExpertHotKey").Checked;
  for (const TFieldBinding& f : Tables().fields) {
    const std::wstring n = f.Control;
    // The expert switch must stay enabled or it could not be turned on again, and the two
    // global-key boxes don't depend on it.
    if (n == L"cbExpertHotKey" || n == L"cbEnabled" || n == L"cbMMKeys") continue;
    if (TControl* c = Control(n)) c->SetEnabled(on);
  }
}

int TCPKeyboard::CurrentRow() const { return commands_->ItemIndex(); }

void TCPKeyboard::KeyReleased(WORD key) {
  const int row = CurrentRow();
  const TCapture c = CaptureKey(rows_, row, key, mods_);
  // Reset once used, before any question is asked, so the next release doesn't inherit these
  // modifiers.
  mods_ = 0;
  bool yes = false;
  if (c.Action == TCaptureAction::AskMove) {
    std::wstring text = LangStr(L"Config.Keyboard.AlreadySet");
    // A translation without "%s" is shown as it stands, just without the other command's caption.
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, rows_[static_cast<size_t>(c.OtherRow)].Caption);
    const std::wstring caption = LangStr(L"Config.Keyboard.AlreadySetCap");
    yes = MessageBoxW(Handle(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    commands_->SetFocus();  // capture goes on in the grid
  }
  // Called for every outcome; the answer counts only for AskMove, so false is right for the
  // others.
  ApplyCapture(rows_, row, c, yes);
  commands_->Invalidate();
}

void TCPKeyboard::Search(int step) {
  const int row = FindNextRow(rows_, search_->Text(), CurrentRow(), step);
  if (row >= 0) commands_->SetItemIndex(row);
}

// The two Clear buttons only open a menu at the mouse position; the clearing is done by its items.
void TCPKeyboard::ButtonClicked(const std::wstring& name) {
  POINT p{};
  GetCursorPos(&p);
  if (name == L"sbClear") clearMenu_.Popup(p.x, p.y, this);
  else if (name == L"sbGlobalClear") globalClearMenu_.Popup(p.x, p.y, this);
  else if (name == L"sbDefaultKeys") {
    SetDefaultKeys(rows_);
    commands_->Invalidate();
  }
}

void TCPKeyboard::ESCMessage() {
  const int row = CurrentRow();
  if (row >= 0 && !rows_[static_cast<size_t>(row)].IsCategory()) {
    // Escape is written straight to the row, without the CaptureKey step and its question about
    // another row.
    rows_[static_cast<size_t>(row)].Key = CapturedKeyText(VK_ESCAPE, 0);
    commands_->Invalidate();
  }
}

void TCPKeyboard::TabMessage(WORD& key, TShiftState) {
  const int row = CurrentRow();
  // With no row selected, or on a caption, the key is left untouched for the caller. Otherwise it
  // is recorded like any other and zeroed.
  if (row < 0 || rows_[static_cast<size_t>(row)].IsCategory()) return;
  KeyReleased(key);
  key = 0;
}

void TCPKeyboard::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  Invalidate();
}

void TCPKeyboard::WriteKeyData(WORD key, TShiftState shift, TGlobalKeysDestination dest) {
  // The hot key callback can fire while any control on the page is in use, so a cell is written
  // only when the global grid has the focus.
  if (!globals_->Focused()) return;
  const int row = globals_->ItemIndex();
  if (row < 0 || row >= static_cast<int>(global_.size())) return;
  const TKeyTarget target = dest == GKD_Both ? TKeyTarget::Both : dest == GKD_Keyboard ? TKeyTarget::Keyboard
                                                                                       : TKeyTarget::MMKeys;
  if (auto cell = MediaKeyCell(key, ModsOf(shift), target, globals_->Column)) {
    global_[static_cast<size_t>(row)].MMKey = *cell;
    globals_->Invalidate();
  }
}

void TCPKeyboard::SaveGlobalKeys() {
  TXMLNode* node = GlobalKeysNode();
  if (!node) return;
  size_t i = 0;
  // Rows and children are matched by position alone, so the counter also advances past children
  // that aren't Keys elements. The section must keep the order it had when FillGlobalGrid read it.
  for (const auto& child : node->Nodes) {
    if (i < global_.size() && SameTag(std::wstring(child->Tag), L"Keys")) {
      child->SetAttr(L"Key", global_[i].Key);
      child->SetAttr(L"MMkey", global_[i].MMKey);  // an existing "MMKey" keeps its spelling
    }
    ++i;
  }
  Prefs().WriteBool(L"Modules.GlobalKeys.Enabled", Value(L"cbEnabled").Checked);
  Prefs().WriteBool(L"Modules.GlobalKeys.MMKeys", Value(L"cbMMKeys").Checked);
  // Comes last, once the bindings and both switches have been written to the preferences.
  if (Core->GlobalKeys) Core->GlobalKeys->InitHotKeys();
}

void TCPKeyboard::ApplyChanges() {
  LogWrite(L"+TCPKeyboard.ApplyChanges");
  // Empty keys are passed on as well, so a binding cleared in the grid is cleared in the command
  // center too.
  if (CommandCenter)
    for (const TKeyRow& r : rows_)
      if (!r.IsCategory()) CommandCenter->SetKey(r.Id, r.Key);
  TBoundPage::ApplyChanges();  // the check boxes, modes and steps
  SaveGlobalKeys();
  if (CommandCenter) CommandCenter->Save();
  Prefs().WriteInteger(L"Config.ActiveTabKeyboard", Tabs() ? Tabs()->TabIndex() : 0);
  // Must stay after Save: loading earlier could bring back the stored keys before the new ones are
  // written.
  if (CommandCenter) CommandCenter->Load();
  // The main window's keys follow at once, also when a view switch applied
  // the page and the window is then cancelled.
  if (CoreHooks.updateSettings) CoreHooks.updateSettings();
  LogWrite(L"-TCPKeyboard.ApplyChanges");
}

}  // namespace kq
