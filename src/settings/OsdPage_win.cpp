/*
 * Builds, fills and stores the settings page for on-screen text, with live previews of it. Two
 * tables describe the plain controls, which TBoundPage handles; the radio groups, the font and the
 * information template are created, read and written here by hand. User actions lead to
 * UpdateEnables, RepaintPreviews or RefreshInfoPreview, which work from the current controls and
 * font_, so a choice shows before it is applied. CreateControls must have run before the member
 * pointers are used, and ReadPrefs then fills the controls. AfterApply writes the hand-kept values
 * back and has the main window take them up.
 */
#include "settings/OsdPage_win.h"

#include <cmath>

#include "core/Core.h"
#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "platform/NumberText.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Dialogs.h"
#include "playback/InfoTemplate.h"
#include "playlist/PlayEntry.h"
#include "settings/ConfigWindow_win.h"
#include "settings/OsdPage.h"
#include "settings/TagMenu_win.h"
#include "settings/VideoPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
constexpr int kW = 540, kIn = 508;

// Bounds count from the parent named in the fourth column: edInfoDur at y 20 lies inside
// gbAddition, which itself starts at y 290 of its tab. Names shared with OsdFields() tie a control
// to its preference, so rename them in both tables.
const TPlace kPlaces[] = {
    {L"gbInfo", P::Tab, Bounds(8, 8, kW, 504), nullptr, nullptr},
    {L"gbOSDType", P::Group, Bounds(4, 6, 248, 94), L"gbInfo", L"Config.OSD.Type"},
    {L"gbInfoPos", P::Group, Bounds(260, 6, 248, 94), L"gbInfo", L"Config.OSD.Info.Position"},
    {L"cbUseSkinColor", P::Check, Bounds(12, 106, kIn - 24, 20), L"gbInfo"},
    {L"gbBG", P::Group, Bounds(4, 130, kIn, 74), L"gbInfo", L"Config.OSD.BG"},
    {L"bbBGColor", P::Color, Bounds(140, 44, 50, 18), L"gbBG"},
    {L"cbShadowColor", P::Check, Bounds(230, 20, 150, 18), L"gbBG"},
    {L"bgShadow", P::Color, Bounds(390, 20, 50, 18), L"gbBG"},
    {L"cbOutlineColor", P::Check, Bounds(230, 44, 150, 18), L"gbBG"},
    {L"bgOutline", P::Color, Bounds(390, 44, 50, 18), L"gbBG"},
    {L"bgOSDColor", P::Color, Bounds(440, 212, 60, 24), L"gbInfo"},
    {L"gbAddition", P::Group, Bounds(4, 290, kIn, 184), L"gbInfo", L"Config.OSD.Info.Addition", true},
    {L"edInfoDur", P::Edit, Bounds(12, 20, 220, 22), L"gbAddition", L"Config.OSD.Show", false, 170},
    {L"lblInfoDurUnit", P::Label, Bounds(238, 23, 110, 18), L"gbAddition", L"Config.OSD.TimeName"},
    {L"edtInfoLineDur", P::Edit, Bounds(12, 46, 220, 22), L"gbAddition", L"Config.OSD.ShowInfoLine", false, 170},
    {L"lblInfoLineUnit", P::Label, Bounds(238, 49, 110, 18), L"gbAddition", L"Config.OSD.TimeName"},
    {L"udMinDuration", P::Edit, Bounds(12, 72, 204, 22), L"gbAddition", nullptr, false, 170},
    {L"lblMinUnit", P::Label, Bounds(238, 75, 110, 18), L"gbAddition", L"Config.OSD.Minutes"},
    {L"cbAA", P::Check, Bounds(12, 100, 236, 18), L"gbAddition"},
    {L"cbShowSize", P::Check, Bounds(12, 122, 236, 18), L"gbAddition"},
    {L"cbShowChapterPos", P::Check, Bounds(12, 144, 236, 18), L"gbAddition"},
    {L"cbShowPauseTime", P::Check, Bounds(256, 100, 244, 18), L"gbAddition"},
    {L"cbShowNamePause", P::Check, Bounds(256, 122, 244, 18), L"gbAddition"},
    {L"cbShowTotalTime", P::Check, Bounds(256, 144, 244, 18), L"gbAddition"},
    {L"cbShowPosDurInfo", P::Check, Bounds(256, 162, 244, 18), L"gbAddition"},

    {L"lbInfoStr", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.OSD.Info.Text"},
    {L"cbInfoEnabled", P::Check, Bounds(12, 8, kIn - 24, 20), L"lbInfoStr"},
    {L"InfoFill", P::Button, Bounds(420, 34, 88, 26), L"lbInfoStr", L"Config.Info.btnFill"},
    {L"mmInfoDef", P::Button, Bounds(420, 66, 88, 26), L"lbInfoStr", L"Config.Info.btnDefault"},
    {L"mmInfoClear", P::Button, Bounds(420, 98, 88, 26), L"lbInfoStr", L"Config.Interface.btnCls"},
};

// PaintPreview measures this text with a fixed length of 8, so a new sample of another length
// needs that number changed too.
constexpr wchar_t kSample[] = L"OSD Text";

CXMLPrefs& Prefs() { return *Core->Prefs; }
// The cast is unchecked: the name looked up must belong to a check box, as it must to a colour
// swatch in Shape.
bool Checked(TControl* c) { return static_cast<TCheckBox*>(c)->Checked(); }
TColorShape* Shape(TControl* c) { return static_cast<TColorShape*>(c); }

// Backspace has to be let through by name, since it arrives as a character like the digits. This
// sees typed keys alone; DurationOr checks the whole text again when it is stored.
void DigitsOnly(TControl& c) {
  c.OnKeyPress = [](TControl&, wchar_t& key) {
    if (key != L'\b' && (key < L'0' || key > L'9')) key = 0;
  };
}

// The text drawn once, or eight times around its place for a shadow or an outline.
void DrawRing(HDC dc, int x, int y, int offset, const std::wstring& text) {
  // The loops below advance by offset, so zero would never end them. An offset of 2 visits -2, 0
  // and 2 both ways, nine places less the centre.
  if (offset == 0) {
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    return;
  }
  for (int dx = -offset; dx <= offset; dx += offset)
    for (int dy = -offset; dy <= offset; dy += offset)
      if (dx || dy) TextOutW(dc, x + dx, y + dy, text.c_str(), static_cast<int>(text.size()));
}

// PaintPreview fills this by position, so the order of the fields matters.
struct TPreviewColors {
  COLORREF Back, Text, Shadow, Outline;
};

}  // namespace

TCPOSD::TCPOSD() : TBoundPage(kPlaces, OsdFields()) { Name = L"CPOSD"; }

void TCPOSD::CreateControls() {
  // The base class goes first because the Control() lookups below need the controls it makes from
  // the tables.
  TBoundPage::CreateControls();
  TControl& type = *Control(L"gbOSDType");
  const wchar_t* typeNames[] = {L"rbOSDOff", L"rbOSDWith", L"rbOSDOver"};
  for (int i = 0; i < 3; ++i) {
    // The index equals the TOsdType value; ReadPrefs, UpdateEnables and AfterApply rely on that,
    // so typeNames must keep the order off, with, over.
    type_[i] = type.Own(new TRadioButton);
    type_[i]->Create(type, {Bounds(10, 20 + 22 * i, 228, 20), L"", false, i == 0});
    type_[i]->Name = typeNames[i];
    type_[i]->OnClick = [this](TControl&) { UpdateEnables(); };
  }
  TControl& pos = *Control(L"gbInfoPos");
  for (int i = 0; i < 6; ++i) {
    // The index is also the number stored in OSD.Info.Pos. For i = 4 the button lands at x = 20 +
    // 76 * 1 = 96, y = 62, the lower middle.
    pos_[i] = pos.Own(new TRadioButton);
    // Three along the top, three lower down.
    pos_[i]->Create(pos, {Bounds(20 + 76 * (i % 3), i < 3 ? 24 : 62, 60, 20), L"", false, i == 0});
    pos_[i]->Name = L"rbOSDPos" + std::to_wstring(i);
  }
  TControl& bg = *Control(L"gbBG");
  bg0_ = bg.Own(new TRadioButton);
  bg0_->Create(bg, {Bounds(10, 20, 200, 18), L"", false, true});
  bg0_->Name = L"rbBG0";
  bg1_ = bg.Own(new TRadioButton);
  bg1_->Create(bg, {Bounds(10, 44, 120, 18), L"", false, false});
  bg1_->Name = L"rbBG1";
  for (TRadioButton* r : {bg0_, bg1_}) r->OnClick = [this](TControl&) { UpdateEnables(); };

  TControl& info = *Control(L"gbInfo");
  // Both paint boxes take the same place. UpdateEnables brings one to the front, and the flag
  // passed on tells the painting and the font dialog which colours apply.
  skin_ = info.Own(new TPaintBox);
  skin_->Create(info, Bounds(4, 212, 428, 72));
  skin_->Name = L"pbSubs2Preview";
  skin_->OnPaint = [this](TControl&, TCanvas& c) { PaintPreview(c, true); };
  skin_->OnClick = [this](TControl&) { PickFont(true); };
  own_ = info.Own(new TPaintBox);
  own_->Create(info, Bounds(4, 212, 428, 72));
  own_->Name = L"pbSubs1Preview";
  own_->OnPaint = [this](TControl&, TCanvas& c) { PaintPreview(c, false); };
  own_->OnClick = [this](TControl&) { PickFont(false); };

  TControl& add = *Control(L"gbAddition");
  // Only the Name property changes here. Control() still finds the edit under its table name, as
  // the next lines show, while the up-down made below takes over that Name.
  Control(L"udMinDuration")->Name = L"edMinDuration";
  static_cast<TEdit*>(Control(L"udMinDuration"))->SetReadOnly(true);
  minDur_ = add.Own(new TUpDown);
  minDur_->Create(add, {Bounds(216, 72, 16, 22), Control(L"udMinDuration"), 1, 60, 5});
  minDur_->Name = L"udMinDuration";
  // The edit is read-only, so the arrows are the user's way to change the number; its text and the
  // hint that quotes it must follow the position.
  minDur_->OnChange = [this](TControl&) {
    Control(L"udMinDuration")->SetText(IntToStr(minDur_->Position()));
    Control(L"cbShowPosDurInfo")->Hint = PosDurHint(LangStr(L"Config.OSD.ShowPosDurInfo.Hint"), minDur_->Position());
  };
  for (const wchar_t* n : {L"edInfoDur", L"edtInfoLineDur"}) DigitsOnly(*Control(n));

  TControl& text = *Control(L"lbInfoStr");
  memo_ = text.Own(new TMemo);
  TEdit::CreateArgs ma;
  ma.Bounds = Bounds(12, 34, 400, 150);
  memo_->Create(text, ma);
  memo_->Name = L"mmInfoStr";
  memo_->OnChange = [this](TControl&) { RefreshInfoPreview(); };
  // A right click in the template offers the placeholders; the memo's own menu stays shut.
  memo_->OnContextPopup = [this](TControl&, POINT, bool& handled) {
    handled = true;
    const std::wstring tag = PickOsdInfoTag(Handle());
    if (!tag.empty()) OSD_mmInfoStr(tag);
    RefreshInfoPreview();
  };
  // "^" would start a tag the template does not know.
  memo_->OnKeyPress = [](TControl&, wchar_t& key) {
    if (key == L'^') key = 0;
  };
  // Shift+6 is the "^" key on most layouts: neither its press nor its release gets through.
  const auto keys = [this](TControl&, WORD& key, TShiftState shift) {
    if (key == '6' && (shift & ssShift)) {
      key = 0;
    } else if (key == 'A' && (shift & ssCtrl)) {
      memo_->SelectAll();
      key = 0;
    }
  };
  memo_->OnKeyDown = keys;
  memo_->OnKeyUp = [this, keys](TControl& c, WORD& key, TShiftState shift) {
    keys(c, key, shift);
    RefreshInfoPreview();
  };
  memo_->OnMouseDown = [this](TControl&, TMouseButton, TShiftState, int, int) { RefreshInfoPreview(); };
  preview_ = text.Own(new TMemo);
  // The same arguments serve the second memo. ReadOnly is set after the template memo was created,
  // which leaves that one editable.
  ma.Bounds = Bounds(12, 194, kIn - 12, 150);
  ma.ReadOnly = true;
  preview_->Create(text, ma);
  preview_->Name = L"mmInfoPreview";
  preview_->OnClick = [this](TControl&) { RefreshInfoPreview(); };
  // The tag menu opens on a right press as on a click.
  Control(L"InfoFill")->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    // Left clicks are left to ButtonClicked; handling them here too would open the menu twice.
    if (b != TMouseButton::Right) return;
    const std::wstring tag = PickOsdInfoTag(Handle());
    if (!tag.empty()) OSD_mmInfoStr(tag);
  };
  Control(L"InfoFill")->OnContextPopup = [](TControl&, POINT, bool& handled) { handled = true; };
  // The lambda copies the pointer s, since the loop variable is gone by the time a swatch changes.
  for (TColorShape* s : {Shape(Control(L"bbBGColor")), Shape(Control(L"bgOSDColor")), Shape(Control(L"bgShadow")),
                         Shape(Control(L"bgOutline"))})
    s->OnChange = [this, s](TControl&) {
      s->Value = static_cast<TColor>(PickedColor(s->Value));
      // PickFont hands font_ to the dialog, so its colour has to keep up with the text swatch.
      if (s == Shape(Control(L"bgOSDColor"))) font_.Color = s->Value;
      RepaintPreviews();
      RefreshInfoPreview();
    };
  if (Tabs()) {
    // The earlier handler is copied before it is replaced, and still runs first on a tab change.
    auto base = Tabs()->OnChange;
    Tabs()->OnChange = [this, base](TControl& t) {
      if (base) base(t);
      RefreshInfoPreview();
      if (IsWindowVisible(Tabs()->Handle())) Tabs()->SetFocus();
    };
    // Restores the tab saved by AfterApply; a value other than 1 leaves the first tab open. The
    // handler is called by hand and refreshes the preview from the memos, radio buttons and
    // swatches, so this block has to stay after their creation.
    if (Prefs().ReadInteger(L"Config.ActiveTabOSD") == 1) {
      Tabs()->SetTabIndex(1);
      Tabs()->OnChange(*Tabs());
    }
  }
}

void TCPOSD::UpdateLang() {
  TBoundPage::UpdateLang();
  // Without the memo the page's own controls do not exist yet, and the radio buttons below would
  // be null.
  if (!memo_) return;
  if (Tabs()) {
    // The first tab's caption carries blanks on both sides.
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The tab item takes a writable pointer, hence a local string, which outlives the synchronous
    // message.
    std::wstring caption = LangStrPadded(L"Config.OSD.Info");
    item.pszText = caption.data();
    SendMessageW(Tabs()->Handle(), TCM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  const wchar_t* typeKeys[] = {L"Config.OSD.Type.OSDOff", L"Config.OSD.Type.With", L"Config.OSD.Type.Over"};
  for (int i = 0; i < 3; ++i) type_[i]->SetText(LangStr(typeKeys[i]));
  type_[1]->Hint = LangStr(L"Config.OSD.Type.With.Hint");
  for (TRadioButton* p : pos_) p->Hint = LangStr(L"Config.OSD.Pos.Hint");
  // Arrows in index order: up-left, up, up-right, then down-left, down, down-right, matching the
  // layout made in CreateControls.
  const wchar_t* posTexts[] = {L"\x2196", L"\x2191", L"\x2197", L"\x2199", L"\x2193", L"\x2198"};
  for (int i = 0; i < 6; ++i) pos_[i]->SetText(posTexts[i]);
  bg0_->SetText(LangStr(L"Config.OSD.BG.Transparent"));
  bg0_->Hint = LangStr(L"Config.OSD.BG.Transparent.Hint");
  bg1_->SetText(LangStr(L"Config.OSD.BG.Color"));
  bg1_->Hint = LangStr(L"Config.OSD.BG.Color.Hint");
  Control(L"bbBGColor")->Hint = LangStr(L"Config.OSD.BGShape.Hint");
  Control(L"bgShadow")->Hint = LangStr(L"Config.OSD.ShadowShape.Hint");
  Control(L"bgOutline")->Hint = LangStr(L"Config.OSD.OutlineShape.Hint");
  Control(L"edInfoDur")->Hint = LangStr(L"Config.OSD.Time.Hint");
  Control(L"InfoFill")->Hint = LangStr(L"Config.Info.btnFill");
  Control(L"mmInfoDef")->Hint = LangStr(L"Config.Info.btnDefault");
  Control(L"cbShowPosDurInfo")->Hint =
      PosDurHint(LangStr(L"Config.OSD.ShowPosDurInfo.Hint"), minDur_ ? minDur_->Position() : 5);
}

void TCPOSD::ReadPrefs() {
  LogWrite(L"+TCPOSD.ReadPrefs");
  // The bound controls are filled first; the minimum duration and the text colour are picked up
  // from them further down.
  TBoundPage::ReadPrefs();
  // Enabled false with WithVideo true still selects the off button.
  const TOsdType t = OsdTypeOf(Prefs().ReadBool(L"OSD.Enabled"), Prefs().ReadBool(L"OSD.WithVideo"));
  for (int i = 0; i < 3; ++i) type_[i]->SetChecked(i == t);
  const bool transparent = !Prefs().ReadBool(L"OSD.BG.IsColor");
  bg0_->SetChecked(transparent);
  bg1_->SetChecked(!transparent);
  // A missing key means 1, the top middle, while a stored number outside 0 to 5 falls back to 0,
  // the top left.
  const int32_t pos = Prefs().ExistAttr(L"OSD.Info.Pos") ? Prefs().ReadInteger(L"OSD.Info.Pos") : 1;
  for (int i = 0; i < 6; ++i) pos_[i]->SetChecked(i == (pos >= 0 && pos <= 5 ? pos : 0));
  // The defaults 3 here and 5 below are the same ones AfterApply stores when an edit holds no
  // number.
  Control(L"edInfoDur")->SetText(
      IntToStr(Prefs().ExistAttr(L"OSD.Info.Duration") ? Prefs().ReadInteger(L"OSD.Info.Duration") : 3));
  Control(L"edtInfoLineDur")
      ->SetText(IntToStr(Prefs().ExistAttr(L"OSD.Info.InfoLineDuration") ? Prefs().ReadInteger(L"OSD.Info.InfoLineDuration")
                                                                         : 5));
  // The number comes from the edit the base class has filled, held to the 1 to 60 of the up-down:
  // 75 becomes 60. Position, text and hint are all set from the one clamped value.
  int32_t minutes = 5;
  TryStrToInt(Control(L"udMinDuration")->Text(), minutes);
  minutes = minutes < 1 ? 1 : (minutes > 60 ? 60 : minutes);
  minDur_->SetPosition(minutes);
  Control(L"udMinDuration")->SetText(IntToStr(minutes));
  Control(L"cbShowPosDurInfo")->Hint = PosDurHint(LangStr(L"Config.OSD.ShowPosDurInfo.Hint"), minutes);

  font_.Name = Prefs().ExistAttr(L"OSD.Info.Font.Family") ? Prefs().ReadString(L"OSD.Info.Font.Family") : L"Arial";
  font_.Size = Prefs().ExistAttr(L"OSD.Info.Font.Size") ? Prefs().ReadInteger(L"OSD.Info.Font.Size") : 20;
  const bool bold = Prefs().ExistAttr(L"OSD.Info.Font.Bold") ? Prefs().ReadBool(L"OSD.Info.Font.Bold") : true;
  font_.Style = bold ? fsBold : 0;
  const int32_t charset = Prefs().ExistAttr(L"OSD.Info.Font.Charset") ? Prefs().ReadInteger(L"OSD.Info.Font.Charset") : 1;
  // Charset is a single byte, so a number outside 0 to 255 would be cut to an unrelated one; 1 is
  // the Windows default charset.
  font_.Charset = static_cast<BYTE>(charset < 0 || charset > 255 ? 1 : charset);
  font_.Color = Shape(Control(L"bgOSDColor"))->Value;
  // Stored with literal line breaks, shown with real ones.
  memo_->SetText(ExpandTemplateLineBreaks(Prefs().ReadString(L"OSD.InfoStr")));
  // These two read the radio buttons, check boxes, font and memo, so they come after everything is
  // filled.
  UpdateEnables();
  RefreshInfoPreview();
  LogWrite(L"-TCPOSD.ReadPrefs");
}

void TCPOSD::RefreshPageOptions() { TBoundPage::RefreshPageOptions(); }

// Works out from the current ticks which controls answer. Skin colours switch off the page's own
// ones, and antialiasing can be chosen just with the over type.
void TCPOSD::UpdateEnables() {
  const bool skin = Checked(Control(L"cbUseSkinColor"));
  const bool colour = bg1_->Checked();
  // A common start for the four swatches; the lines below narrow three of them further, so this
  // loop must stay ahead of them.
  for (const wchar_t* n : {L"bbBGColor", L"bgOSDColor", L"bgShadow", L"bgOutline"}) Control(n)->SetEnabled(!skin);
  Control(L"bgOSDColor")->SetVisible(!skin);
  // The swatches answer only while their effect is on.
  Control(L"bbBGColor")->SetEnabled(!skin && colour);
  Control(L"bgShadow")->SetEnabled(!skin && colour);
  Control(L"bgOutline")->SetEnabled(!skin && Checked(Control(L"cbOutlineColor")));
  Control(L"cbOutlineColor")->SetEnabled(!skin);
  Control(L"cbShadowColor")->SetEnabled(colour && !skin);
  Control(L"cbAA")->SetEnabled(type_[otOver]->Checked() && !skin);
  if (skin) skin_->BringToFront();
  else own_->BringToFront();
  RepaintPreviews();
}

void TCPOSD::RepaintPreviews() {
  // This merely marks the boxes for painting; PaintPreview runs later and reads the controls as
  // they are then.
  if (own_) own_->Invalidate();
  if (skin_) skin_->Invalidate();
}

// "OSD Text" centred, with its shadow and outline, each pass smoothed.
void TCPOSD::PaintPreview(TCanvas& canvas, bool skin) {
  const TRect r = (skin ? skin_ : own_)->ClientRect();
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  const bool transparent = bg0_->Checked();
  TPreviewColors col{};
  if (skin && frMain && frMain->OSD()) {
    // The skin's colours as the display would take them now.
    const bool stored = Prefs().ReadBool(L"OSD.UseSkinColor");
    Prefs().WriteBool(L"OSD.UseSkinColor", Checked(Control(L"cbUseSkinColor")));
    frMain->OSD()->UpdateSettings();
    Prefs().WriteBool(L"OSD.UseSkinColor", stored);
    const TOsdSettings& s = frMain->OSD()->Settings;
    col = {transparent ? RGB(0, 0, 0) : s.BgColor, s.FontColor, s.ShadowColor, s.OutlineColor};
  } else {
    col = {transparent ? RGB(0, 0, 0) : static_cast<COLORREF>(Shape(Control(L"bbBGColor"))->Value),
           static_cast<COLORREF>(Shape(Control(L"bgOSDColor"))->Value),
           static_cast<COLORREF>(Shape(Control(L"bgShadow"))->Value),
           static_cast<COLORREF>(Shape(Control(L"bgOutline"))->Value)};
  }
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height makes the rows run from the top down. The 24 bits a pixel match the three
  // bytes SmoothPixels steps by.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(canvas.Handle());
  HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) {
    DeleteDC(dc);
    return;
  }
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  // DIB rows are padded to four bytes: a width of 10 needs 30 bytes and takes 32.
  const int stride = (w * 3 + 3) & ~3;
  HBRUSH brush = CreateSolidBrush(col.Back);
  const RECT all{0, 0, w, h};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // This copy has to live until the old font is selected back, since the device context uses its
  // handle meanwhile.
  TFont f = font_;
  HGDIOBJ oldFont = SelectObject(dc, f.Handle());
  SIZE ext{};
  GetTextExtentPoint32W(dc, kSample, 8, &ext);
  // Centres the text: in a width of 428, a text 100 wide starts at 164.
  const int x = (w - ext.cx) / 2, y = (h - ext.cy) / 2;
  // Otherwise every TextOutW would fill its background box and wipe out the passes drawn before
  // it.
  SetBkMode(dc, TRANSPARENT);
  const int size = font_.Size;
  auto pass = [&](COLORREF c, int offset, int strength) {
    SetTextColor(dc, c);
    DrawRing(dc, x, y, offset, kSample);
    // GDI may hold drawing calls back in a batch; they must reach the bitmap before SmoothPixels
    // touches its memory directly.
    GdiFlush();
    if (strength > 0) SmoothPixels(static_cast<uint8_t*>(bits), w, h, stride, strength);
  };
  // Shadow, outline, text: later passes cover earlier ones, and each smoothing works on the whole
  // bitmap, so the shadow may be softened up to three times. At font size 20 the strengths are 50,
  // 10 and 20, which keep 0.5, 0.83 and 0.71 of a neighbour's difference. With cbAA unticked the
  // text pass gets 0 and skips smoothing.
  if (Checked(Control(L"cbShadowColor"))) pass(col.Shadow, 2, static_cast<int>(std::lround(size * 2.5)));
  if (Checked(Control(L"cbOutlineColor"))) pass(col.Outline, 1, static_cast<int>(std::lround(size * 0.5)));
  pass(col.Text, 0, Checked(Control(L"cbAA")) ? size : 0);
  BitBlt(canvas.Handle(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
  // The bitmap and the font must leave the device context before they are deleted.
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

void TCPOSD::PickFont(bool skin) {
  TFontDialog d;
  d.Font = font_;
  // With skin colours the dialog's colour is dropped below, so it starts from plain black.
  if (skin) d.Font.Color = clBlack;
  if (frConfig) frConfig->SwitchCfgTopPos(nullptr, true);
  const bool picked = d.Execute(this);
  // Cleared before the early return, so that a cancelled dialog resets it as well.
  TopTimerPaused = false;
  if (!picked) return;
  const TColor keep = Shape(Control(L"bgOSDColor"))->Value;
  font_.Name = d.Font.Name;
  font_.Size = d.Font.Size;
  font_.Charset = d.Font.Charset;
  // Bold is the one style that ReadPrefs and AfterApply keep; italic or underline would be lost on
  // the next load, so they are masked out here.
  font_.Style = d.Font.Style & fsBold;
  font_.Color = skin ? keep : d.Font.Color;
  Shape(Control(L"bgOSDColor"))->Value = font_.Color;
  Control(L"bgOSDColor")->Invalidate();
  RepaintPreviews();
  RefreshInfoPreview();
}

void TCPOSD::RefreshInfoPreview() {
  // The template memo's change handler is set before the preview memo exists, so a call can come
  // too early.
  if (!preview_) return;
  // Built on the first call and shared by later ones, as this runs on every change of the
  // template.
  static const std::unique_ptr<TPlayEntry> sample = FillSampleInfo();
  TInfoLiveState live;
  preview_->SetText(ExpandInfoTemplate(memo_->Text(), sample.get(), true, true, live));
  const bool skin = Checked(Control(L"cbUseSkinColor"));
  COLORREF text = static_cast<COLORREF>(Shape(Control(L"bgOSDColor"))->Value);
  COLORREF back = bg1_->Checked() ? static_cast<COLORREF>(Shape(Control(L"bbBGColor"))->Value) : RGB(0, 0, 0);
  if (skin && frMain && frMain->OSD()) {
    text = frMain->OSD()->Settings.FontColor;
    back = bg1_->Checked() ? frMain->OSD()->Settings.BgColor : RGB(0, 0, 0);
  }
  // The preview speaks in the font the messages will use.
  previewFont_ = font_;
  preview_->SetFont(previewFont_.Handle());
  preview_->FontColor = static_cast<TColor>(text);
  preview_->Color = static_cast<TColor>(back);
  preview_->Invalidate();
}

void TCPOSD::ButtonClicked(const std::wstring& name) {
  if (name == L"InfoFill") {
    const std::wstring tag = PickOsdInfoTag(Handle());
    // An empty tag means there is nothing to insert, and the template stays untouched.
    if (!tag.empty()) OSD_mmInfoStr(tag);
  } else if (name == L"mmInfoDef") {
    memo_->SetText(DefaultInfoTemplate());
  } else if (name == L"mmInfoClear") {
    memo_->SetText(L"");
  }
  RefreshInfoPreview();
}

void TCPOSD::OSD_mmInfoStr(const std::wstring& data) {
  const std::wstring text = TagText(data);
  // Replaces the selection, or inserts at the caret when nothing is selected. TRUE lets the user
  // undo it.
  SendMessageW(memo_->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  RefreshInfoPreview();
}

void TCPOSD::ApplyChanges() {
  LogWrite(L"+TCPOSD.ApplyChanges");
  // The hook is optional, and it runs before the base class applies the page.
  if (CoreHooks.invalidateRendererSetup) CoreHooks.invalidateRendererSetup();
  TBoundPage::ApplyChanges();
  LogWrite(L"-TCPOSD.ApplyChanges");
}

void TCPOSD::AfterApply() {
  // With no button checked the overlay counts as off. For otWith the two keys become true and
  // true.
  TOsdType t = otOff;
  for (int i = 0; i < 3; ++i)
    if (type_[i]->Checked()) t = static_cast<TOsdType>(i);
  const auto [enabled, withVideo] = OsdTypeKeys(t);
  Prefs().WriteBool(L"OSD.Enabled", enabled);
  Prefs().WriteBool(L"OSD.WithVideo", withVideo);
  const bool colour = bg1_->Checked();
  Prefs().WriteBool(L"OSD.BG.IsColor", colour);
  // A transparent ground stores no colour.
  Prefs().WriteInteger(L"OSD.BG.Color", colour ? static_cast<int32_t>(Shape(Control(L"bbBGColor"))->Value) : 0);
  Prefs().WriteInteger(L"OSD.Info.Duration", DurationOr(Control(L"edInfoDur")->Text(), 3));
  Prefs().WriteInteger(L"OSD.Info.InfoLineDuration", DurationOr(Control(L"edtInfoLineDur")->Text(), 5));
  // Starts at 0, so the loop can skip the first button: that one checked, or none at all, stores
  // 0.
  int pos = 0;
  for (int i = 1; i < 6; ++i)
    if (pos_[i]->Checked()) pos = i;
  Prefs().WriteInteger(L"OSD.Info.Pos", pos);
  Prefs().WriteString(L"OSD.Info.Font.Family", font_.Name);
  Prefs().WriteInteger(L"OSD.Info.Font.Size", font_.Size);
  Prefs().WriteBool(L"OSD.Info.Font.Bold", (font_.Style & fsBold) != 0);
  Prefs().WriteInteger(L"OSD.Info.Font.Charset", font_.Charset);
  Prefs().WriteString(L"OSD.InfoStr", memo_->Text());
  // The main window and the overlay take up the preferences here, so the writes above have to come
  // first. Without a main window the values are just stored.
  if (frMain) {
    if (Value(L"cbShowPosDurInfo").Checked) frMain->StartPosDurInfoTimer();
    else frMain->StopPosDurInfoTimer();
    LogWrite(L"OSD - UpdateSettings");
    if (COSDManager* osd = frMain->OSD()) osd->UpdateSettings();
    LogWrite(L"Main - UpdateSettings");
    frMain->UpdateSettings();
  }
  // CreateControls reads this to reopen the same tab; a page without tabs stores 0.
  Prefs().WriteInteger(L"Config.ActiveTabOSD", Tabs() && Tabs()->TabIndex() == 1 ? 1 : 0);
}

}  // namespace kq
