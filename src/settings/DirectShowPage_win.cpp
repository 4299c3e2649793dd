/*
 * Shows the decoder and splitter rows as two owner-drawn check lists, with the DXVA options and
 * two further switches below them. The check states live in decoders_ and splitters_; the lists
 * merely draw them, and clicks, the space key and the menu change the vectors and then repaint.
 * Row switches are kept in the preferences, while the DXVA options are kept in the registry.
 * ReadPrefs and AfterApply each store a digest of all switches, so that the state at reading can
 * be compared with the state applied.
 */
#include "settings/DirectShowPage_win.h"

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "platform/gui/Canvas.h"
#include "settings/ConfigWindow_win.h"

namespace kq {

namespace {

constexpr wchar_t kDecoderKey[] = L"SOFTWARE\\KQ-Codecs\\INT Video Decoder";

using K = TFieldKind;

// The two DXVA controls are absent here because their values live in the registry; ReadPrefs and
// AfterApply handle them by hand.
const TFieldBinding kFields[] = {
    {L"cbUseFastOpen", K::Check, L"Codecs.UseFastOpen", 0, 0, 0, 1, L"Config.Directshow.UseFastOpen", true},
    {L"cbAllowTobrinRender", K::Check, L"Codecs.UseTobrinRender", 0, 0, 0, 1, L"Config.Codecs.AllowTobrinRend"},
};

using P = TPlaceKind;
// The lists start at 66 and end at 66 + 298 = 364, just above the DXVA combo at 371. The second
// list starts at 16 + 300 = 316 and ends at 528, level with the right edge of the wide controls.
constexpr int kW = 540, kListH = 298, kLeftW = 300;

const TPlace kPlaces[] = {
    {L"tsInternalCodecs", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"tsInternalCodecs"},
    {L"lblIntCodecsDesc_1", P::Label, Bounds(8, 6, 520, 18), L"tsInternalCodecs", L"lblIntCodecsDesc_1"},
    {L"lblIntCodecsDesc_2", P::Label, Bounds(8, 24, 520, 18), L"tsInternalCodecs", L"lblIntCodecsDesc_2"},
    {L"lIntDecoders", P::Label, Bounds(8, 46, kLeftW, 18), L"tsInternalCodecs", L"lIntDecoders"},
    {L"lIntSplitters", P::Label, Bounds(16 + kLeftW, 46, 212, 18), L"tsInternalCodecs", L"lIntSplitters"},
    {L"lblDXVACompat", P::Label, Bounds(8, 374, 200, 18), L"tsInternalCodecs", L"Config.Codecs.DXVACompat"},
    {L"cbDXVACompatCheck", P::Combo, Bounds(212, 371, 316, 24), L"tsInternalCodecs"},
    {L"cbDisDxvaSD", P::Check, Bounds(8, 400, 520, 20), L"tsInternalCodecs", L"Config.Codecs.DisableDXVASD"},
    {L"cbUseFastOpen", P::Check, Bounds(8, 422, 520, 20), L"tsInternalCodecs"},
    {L"cbAllowTobrinRender", P::Check, Bounds(8, 444, 520, 20), L"tsInternalCodecs"},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// Any stored value other than "0", an empty one included, counts as on. Headers have no key and
// start as On; the caller has to settle them afterwards.
std::vector<TRowCheck> ReadRows(std::span<const TCodecRow> rows) {
  std::vector<TRowCheck> out;
  for (const TCodecRow& r : rows)
    out.push_back(!r.Key || Prefs().ReadString(r.Key) != L"0" ? TRowCheck::On : TRowCheck::Off);
  return out;
}

void WriteRows(std::span<const TCodecRow> rows, const std::vector<TRowCheck>& checks) {
  // Headers are skipped, as their state is worked out from the members on the next read.
  for (size_t i = 0; i < rows.size() && i < checks.size(); ++i)
    if (rows[i].Key) Prefs().WriteBool(rows[i].Key, checks[i] == TRowCheck::On);
}

// Gives nothing when the value is missing, longer than four bytes or not a REG_DWORD. The type is
// checked because a short value of another type would also fit into v.
std::optional<DWORD> RegDword(HKEY key, const wchar_t* name) {
  DWORD v = 0, size = sizeof v, type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return v;
}

}  // namespace

TfrDirectShow::TfrDirectShow() : TBoundPage(kPlaces, kFields) { Name = L"frDirectShow"; }

// The drawing handler keeps a reference to rows, so the vector has to outlive the list; both
// callers pass a member of the page. Refilling that vector is fine, since the reference is to the
// vector and not to its elements.
TListBox* TfrDirectShow::MakeList(TControl& parent, const TRect& r, const wchar_t* name,
                                  std::vector<TRowCheck>& rows, std::span<const TCodecRow> texts, bool decoders) {
  auto* list = parent.Own(new TListBox);
  TListBox::CreateArgs a;
  a.Bounds = r;
  a.OwnerDraw = true;
  a.ItemHeight = 18;
  list->Create(parent, a);
  list->Name = name;
  for (const TCodecRow& t : texts) list->AddItem(t.Text);
  // The box at the row's left edge turns with a click; Space turns the selected row.
  list->OnMouseDown = [this, list, decoders](TControl&, TMouseButton b, TShiftState, int x, int y) {
    if (b == TMouseButton::Right) return SetAllFromMenu(decoders);
    // The box is drawn from 3 to 17 and the text starts at 21, so a click on the text selects the
    // row without turning it.
    if (b != TMouseButton::Left || x > 20) return;
    const LRESULT hit = SendMessageW(list->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
    // The low word is the row index; a high word other than zero means the point hit no row.
    if (HIWORD(hit) == 0) Toggle(decoders, LOWORD(hit));
  };
  list->OnKeyDown = [this, list, decoders](TControl&, WORD& key, TShiftState) {
    if (key == VK_SPACE && list->ItemIndex() >= 0) Toggle(decoders, list->ItemIndex());
  };
  list->OnDrawItem = [&rows, texts](TControl&, TCanvas& c, int i, const TRect& rc, std::uint8_t state) {
    if (i < 0 || i >= static_cast<int>(texts.size())) return;
    const bool header = !texts[static_cast<size_t>(i)].Key;
    const bool selected = (state & odSelected) != 0;
    c.Brush.Color = header ? TColor(RGB(192, 192, 192)) : GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    c.FillRect(rc);
    RECT box{rc.Left + 3, rc.Top + 2, rc.Left + 17, rc.Top + 16};
    UINT st = DFCS_BUTTONCHECK | DFCS_FLAT;
    const TRowCheck v = rows[static_cast<size_t>(i)];
    if (v == TRowCheck::On) st |= DFCS_CHECKED;
    // Checked and inactive together draw a greyed tick, which sets a partly chosen group apart
    // from both On and Off.
    if (v == TRowCheck::Grayed) st |= DFCS_CHECKED | DFCS_INACTIVE;
    DrawFrameControl(c.Handle(), &box, DFC_BUTTON, st);
    c.SetTransparentText(true);
    if (header) {
      c.Font.Name = L"Courier New";
      c.Font.Size = 10;
      c.Font.Style = fsBold;
      c.Font.Color = clBlue;
    } else {
      c.Font.Name = L"Tahoma";
      c.Font.Size = 8;
      c.Font.Style = 0;
      c.Font.Color = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    c.TextOut(rc.Left + 21, rc.Top + 2, texts[static_cast<size_t>(i)].Text);
  };
  return list;
}

void TfrDirectShow::CreateControls() {
  // The base class goes first: it creates the tab that becomes the parent of both lists.
  TBoundPage::CreateControls();
  TControl& tab = *Control(L"tsInternalCodecs");
  chbIntDecoders_ = MakeList(tab, Bounds(8, 66, kLeftW, kListH), L"chbIntDecoders", decoders_, DecoderRows(), true);
  chbIntSplitters_ =
      MakeList(tab, Bounds(16 + kLeftW, 66, 212, kListH), L"chbIntSplitters", splitters_, SplitterRows(), false);
}

void TfrDirectShow::UpdateLang() {
  TBoundPage::UpdateLang();
  auto* dxva = static_cast<TComboBox*>(Control(L"cbDXVACompatCheck"));
  // Clearing the combo drops its selection, so the index is kept and set again once the texts are
  // replaced. The item order must stay 0 to 3, because the index itself is the value stored in the
  // registry.
  const int index = dxva->ItemIndex();
  dxva->Clear();
  for (int i = 0; i < 4; ++i) dxva->AddItem(LangStr(L"Config.Codecs.DXVACompat." + std::to_wstring(i)));
  dxva->SetItemIndex(index);
  Control(L"cbDisDxvaSD")->Hint = LangStr(L"Config.Codecs.DisableDXVASD.Hint");
}

void TfrDirectShow::Toggle(bool decoders, int row) {
  std::vector<TRowCheck>& rows = decoders ? decoders_ : splitters_;
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  TRowCheck& v = rows[static_cast<size_t>(row)];
  // A Grayed header turns On, so the first click on a partly chosen group checks all of it, and
  // the click function never receives a Grayed header.
  v = v == TRowCheck::On ? TRowCheck::Off : TRowCheck::On;
  if (decoders) {
    ClickDecoderRow(rows, row);
    // Rows below the audio header are the video header and the video decoders; audio rows cannot
    // change whether a hardware decoder is on.
    if (row != kAudioHeaderRow && row < kAudioHeaderRow) DXVAChecked();
    // The whole list is repainted, since one click can change a header and its entire group.
    chbIntDecoders_->Invalidate();
  } else {
    ClickSplitterRow(rows, row);
    chbIntSplitters_->Invalidate();
  }
}

// The list's menu: every row, headers included, checked or unchecked.
void TfrDirectShow::SetAllFromMenu(bool decoders) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, LangStr(L"CheckAll").c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 2, LangStr(L"UncheckAll").c_str());
  POINT pt{};
  GetCursorPos(&pt);
  // TPM_RETURNCMD hands back the chosen id directly instead of sending a command message; 0 means
  // the menu was closed without a choice.
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen != 1 && chosen != 2) return;
  std::vector<TRowCheck>& rows = decoders ? decoders_ : splitters_;
  // Headers get the same value as their members, so they agree without being settled.
  for (TRowCheck& r : rows) r = chosen == 1 ? TRowCheck::On : TRowCheck::Off;
  if (decoders) DXVAChecked();
  (decoders ? chbIntDecoders_ : chbIntSplitters_)->Invalidate();
}

void TfrDirectShow::DXVAChecked() {
  const bool on = AnyHardwareDecoder(decoders_);
  for (const wchar_t* n : {L"cbDXVACompatCheck", L"cbDisDxvaSD", L"lblDXVACompat"}) Control(n)->SetEnabled(on);
}

// Gathers the state from three places: the row vectors, the two DXVA controls and the bound check
// boxes. It therefore reflects what the page shows, not what is stored.
TCodecSwitches TfrDirectShow::Switches() const {
  TCodecSwitches s{decoders_, splitters_};
  s.DxvaCheck = static_cast<TComboBox*>(Control(L"cbDXVACompatCheck"))->ItemIndex();
  s.DisableDxvaSD = static_cast<TCheckBox*>(Control(L"cbDisDxvaSD"))->Checked();
  s.FastOpen = Value(L"cbUseFastOpen").Checked;
  s.TobrinRender = Value(L"cbAllowTobrinRender").Checked;
  return s;
}

void TfrDirectShow::ReadPrefs() {
  LogWrite(L"+TfrDirectShow.ReadPrefs");
  TBoundPage::ReadPrefs();
  decoders_ = ReadRows(DecoderRows());
  splitters_ = ReadRows(SplitterRows());
  SettleDecoderHeaders(decoders_);
  SettleSplitterHeaders(splitters_);
  DXVAChecked();
  // These defaults stand when the registry key or a value is missing or unusable.
  int dxva = 1;
  bool disableSD = false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDecoderKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // The combo has four entries, so a larger number is ignored: a stored 7 leaves the default 1.
    // The comparison is made on the unsigned value, before the cast to int.
    if (auto v = RegDword(key, L"DXVACheckCompatibility"); v && *v <= 3) dxva = static_cast<int>(*v);
    if (auto v = RegDword(key, L"DisableDXVA_SD")) disableSD = *v != 0;
    RegCloseKey(key);
  }
  static_cast<TComboBox*>(Control(L"cbDXVACompatCheck"))->SetItemIndex(dxva);
  static_cast<TCheckBox*>(Control(L"cbDisDxvaSD"))->SetChecked(disableSD);
  // Has to follow the two setters above, because Switches reads the controls; taken earlier, the
  // digest would hold their previous values.
  CodecStateAtRead = CodecDigest(Switches());
  chbIntDecoders_->Invalidate();
  chbIntSplitters_->Invalidate();
  LogWrite(L"-TfrDirectShow.ReadPrefs");
}

void TfrDirectShow::AfterApply() {
  LogWrite(L"+TfrDirectShow.ApplyChanges");
  WriteRows(SplitterRows(), splitters_);
  WriteRows(DecoderRows(), decoders_);
  // Built from the page's current state, so it does not depend on whether the registry write below
  // succeeds.
  CodecStateAtApply = CodecDigest(Switches());
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDecoderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    const TCodecSwitches s = Switches();
    // A combo without a selection has a negative index; it is stored as 1, the same default
    // ReadPrefs uses.
    const DWORD dxva = static_cast<DWORD>(s.DxvaCheck < 0 ? 1 : s.DxvaCheck), sd = s.DisableDxvaSD ? 1 : 0;
    RegSetValueExW(key, L"DXVACheckCompatibility", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dxva), sizeof dxva);
    RegSetValueExW(key, L"DisableDXVA_SD", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&sd), sizeof sd);
    RegCloseKey(key);
  }
  LogWrite(L"-TfrDirectShow.ApplyChanges");
}

}  // namespace kq
