/*
 * Lays out and runs the mouse settings as four tabs. Places gives the position of each control and
 * MouseFields its preference, and TBoundPage is built from the two, matched by control name. The
 * class adds what the tables do not cover: number fields corrected on leaving, the minutes or
 * frames radio pair, the remembered tab, and controls that depend on others. CreateControls must
 * run first, since UpdateLang, ReadPrefs and AfterApply use the radio buttons it makes.
 * UpdateEnables works only from the current state of the controls, so it can be repeated at will.
 */
#include "settings/MousePage_win.h"

#include <utility>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "settings/MousePage.h"

namespace kq {

namespace {

using P = TPlaceKind;
// kIn is the width used inside a tab, 24 less than kW, and kHalf is half of kIn for rows with two
// controls.
constexpr int kW = 540, kIn = 516, kHalf = 258;

// Each tab or group is listed ahead of the places that name it as their parent. Positions count
// from the parent's corner, so moving a group takes its contents along.
std::vector<TPlace> MakePlaces() {
  std::vector<TPlace> p;
  const TRect tab = Bounds(8, 8, kW, 504);
  p.push_back({L"tsMain", P::Tab, tab, nullptr, L"Config.Mouse.tsMain"});
  p.push_back({L"tsWheel", P::Tab, tab, nullptr, L"Config.Mouse.Wheel"});
  p.push_back({L"tsArea", P::Tab, tab, nullptr, L"Config.Mouse.tsArea"});
  p.push_back({L"tsReg", P::Tab, tab, nullptr, L"Config.Mouse.tsReg"});
  // Buttons and hiding.
  int y = 10;
  // Five rows of 28 bring y from 10 to 150, and the timeout field below starts at 154.
  for (const wchar_t* n : {L"cbMouseLeft", L"cbMouseLeftDbl", L"cbMouseMiddle", L"cbMouseRight", L"cbAdditionalkeys"}) {
    p.push_back({n, P::Combo, Bounds(8, y, kIn - 8, 24), L"tsMain", nullptr, false, 200});
    y += 28;
  }
  p.push_back({L"edMouseTimeout", P::Edit, Bounds(8, y + 4, 250, 22), L"tsMain", L"Config.Mouse.HideMouse", false, 200});
  p.push_back({L"lblInactivity", P::Label, Bounds(264, y + 7, 240, 18), L"tsMain", L"Config.Mouse.Inactivity"});
  y += 38;
  for (const wchar_t* n : {L"cbHoverCPanel", L"cbHoverCCaption", L"cbShowMouseFSp", L"cbShowOnMouse",
                           L"cbShowOnMouseRClick", L"cbNotMoveVideo", L"cbNotZoomRW", L"cbPauseNotActive"}) {
    p.push_back({n, P::Check, Bounds(8, y, kIn - 8, 20), L"tsMain"});
    y += 24;
  }
  // Wheel.
  y = 10;
  for (const wchar_t* n : {L"cbMouseWheel", L"cbWheelCtrl", L"cbWheelShift", L"cbWheelAlt", L"cbWheelAltCtrl",
                           L"cbWheelAltShift", L"cbWheelCtrlShift", L"cbWheelAltCtrlShift"}) {
    p.push_back({n, P::Combo, Bounds(8, y, kIn - 8, 24), L"tsWheel", nullptr, false, 200});
    y += 28;
  }
  for (const wchar_t* n : {L"cbMouseWheelInvert", L"cbAllowPointZoom", L"cbRejimWheelSlider"}) {
    p.push_back({n, P::Check, Bounds(8, y, kIn - 8, 20), L"tsWheel"});
    y += 22;
  }
  // y is 10 + 8 * 28 + 3 * 22 = 300 by now, so the group covers 302 to 450.
  p.push_back({L"gbFuncSwitch", P::Group, Bounds(4, y + 2, kIn - 4, 148), L"tsWheel", L"Config.Mouse.gbFuncSwitch"});
  p.push_back({L"lblFuncSwitch", P::Label, Bounds(10, 18, kIn - 24, 18), L"gbFuncSwitch", L"Config.Mouse.lblFuncSwitch"});
  static const wchar_t* const kWheels[] = {L"cbWheel0", L"cbWheel1", L"cbWheel2", L"cbWheel3", L"cbWheel4",
                                           L"cbWheel5", L"cbWheel6", L"cbWheel7", L"cbWheel8", L"cbWheel9",
                                           L"cbWheel10", L"cbWheel11", L"cbWheel12", L"cbWheel13", L"cbWheel14"};
  // The middle column holds the longest names.
  constexpr int kColX[] = {10, 168, 352}, kColW[] = {156, 182, 156};
  // Fills row by row, three to a row: box 7 is in column 7 % 3 = 1 and row 7 / 3 = 2, at x 168 and
  // y 80. The last row ends at 140, inside the group's 148.
  for (int i = 0; i < 15; ++i)
    p.push_back({kWheels[i], P::Check, Bounds(kColX[i % 3], 40 + (i / 3) * 20, kColW[i % 3], 20), L"gbFuncSwitch"});
  // Active areas.
  p.push_back({L"cbGlobal", P::Check, Bounds(8, 6, kHalf - 8, 20), L"tsArea"});
  p.push_back({L"cbAllRejim", P::Check, Bounds(kHalf + 4, 6, kHalf - 8, 20), L"tsArea"});
  y = 30;
  for (const wchar_t* n : {L"cbAreaLeftTopN", L"cbAreaRightTopN", L"cbAreaLeft", L"cbAreaTop", L"cbAreaRight"}) {
    p.push_back({n, P::Combo, Bounds(8, y, kIn - 8, 24), L"tsArea", nullptr, false, 200});
    y += 27;
  }
  // From this row on the tab uses fixed positions. The combos above end at 162, so a sixth combo
  // or a larger step would run into this box. The space from 190 to 234 is left for the two radio
  // buttons that CreateControls adds.
  p.push_back({L"cbAreaBottom", P::Check, Bounds(8, 168, kHalf - 8, 20), L"tsArea"});
  p.push_back({L"rgShema", P::Radios, Bounds(330, 164, kIn - 330, 68), L"tsArea"});
  p.push_back({L"gbSizeArea", P::Group, Bounds(4, 236, kHalf - 6, 78), L"tsArea", L"Config.Mouse.Area.gbSizeArea", true});
  p.push_back({L"edDxL", P::Edit, Bounds(8, 20, 118, 22), L"gbSizeArea", L"Config.Mouse.Area.gbAreaLeft", false, 74});
  p.push_back({L"edDxR", P::Edit, Bounds(130, 20, 114, 22), L"gbSizeArea", L"Config.Mouse.Area.gbAreaRight", false, 74});
  p.push_back({L"edDyT", P::Edit, Bounds(8, 48, 118, 22), L"gbSizeArea", L"Config.Mouse.Area.gbAreaTop", false, 74});
  p.push_back({L"edDyB", P::Edit, Bounds(130, 48, 114, 22), L"gbSizeArea", L"Config.Mouse.Area.gbPeremotka", false, 74});
  p.push_back({L"gbMouseVideoFrame", P::Group, Bounds(kHalf + 2, 236, kHalf - 6, 78), L"tsArea",
               L"Config.Mouse.Area.cbFrame", true});
  p.push_back({L"cbFrame", P::Check, Bounds(8, 20, kHalf - 24, 20), L"gbMouseVideoFrame"});
  p.push_back({L"edDeltaShow", P::Edit, Bounds(8, 48, 50, 22), L"gbMouseVideoFrame"});
  p.push_back({L"lblShowSelect", P::Label, Bounds(8, 320, kIn - 8, 18), L"tsArea", L"Config.Mouse.Area.lblShowSelect"});
  static const wchar_t* const kHints[] = {L"cbHintLeftTop", L"cbHintTop",   L"cbHintRightTop",
                                          L"cbHintLeft",    L"cbHintRight", L"cbHintBottom"};
  static const wchar_t* const kHintCaptions[] = {L"Config.Mouse.Area.gbAreaLeftTop", L"Config.Mouse.Area.gbAreaTop",
                                                 L"Config.Mouse.Area.gbAreaRightTop", L"Config.Mouse.Area.gbAreaLeft",
                                                 L"Config.Mouse.Area.gbAreaRight", L"Config.Mouse.Area.gbPeremotka"};
  // kHints and kHintCaptions are read with the same index and must keep the same order. Box 4
  // lands in the second column of the second row, at 178, 360.
  for (int i = 0; i < 6; ++i)
    p.push_back({kHints[i], P::Check, Bounds(8 + (i % 3) * 170, 340 + (i / 3) * 20, 166, 20), L"tsArea",
                 kHintCaptions[i]});
  p.push_back({L"sColorArea", P::Color, Bounds(8, 388, 40, 20), L"tsArea"});
  p.push_back({L"cbStyleArea", P::Combo, Bounds(56, 386, 120, 24), L"tsArea"});
  p.push_back({L"edWidthArea", P::Edit, Bounds(184, 387, 40, 22), L"tsArea"});
  p.push_back({L"cbRamkaArea", P::Check, Bounds(234, 388, kIn - 234, 20), L"tsArea"});
  p.push_back({L"sColorZonaArea", P::Color, Bounds(8, 416, 40, 20), L"tsArea"});
  p.push_back({L"cbStyleZonaArea", P::Combo, Bounds(56, 414, 120, 24), L"tsArea"});
  p.push_back({L"edWidthZonaArea", P::Edit, Bounds(184, 415, 40, 22), L"tsArea"});
  p.push_back({L"cbZonaArea", P::Check, Bounds(234, 416, kIn - 234, 20), L"tsArea"});
  p.push_back({L"cbShowAreaRC", P::Check, Bounds(8, 444, 300, 20), L"tsArea"});
  p.push_back({L"cbRejimWheel", P::Check, Bounds(314, 444, kIn - 314, 20), L"tsArea"});
  // Edge sliders.
  p.push_back({L"cbEnableReg", P::Check, Bounds(8, 6, kIn - 8, 20), L"tsReg"});
  p.push_back({L"lblAction", P::Label, Bounds(140, 32, 150, 18), L"tsReg", L"Config.Mouse.Reg.lblAction"});
  p.push_back({L"lblRegWidth1", P::Label, Bounds(296, 26, 76, 32), L"tsReg", L"Config.Mouse.Reg.lblRegWidth1"});
  p.push_back({L"lblRegWidth2", P::Label, Bounds(378, 26, 84, 32), L"tsReg", L"Config.Mouse.Reg.lblRegWidth2"});
  p.push_back({L"lblColor", P::Label, Bounds(466, 32, 50, 18), L"tsReg", L"Config.Color"});
  // One row for each edge; the loop below picks the columns by number, so their order is fixed.
  // The names have to match the field table letter for letter, sColorRigth included.
  static const wchar_t* const kSides[][6] = {
      {L"cbEnLeft", L"lblLeft", L"cbLeft", L"edLeft1", L"edLeft2", L"sColorLeft"},
      {L"cbEnTop", L"lblTop", L"cbTop", L"edTop1", L"edTop2", L"sColorTop"},
      {L"cbEnRight", L"lblRight", L"cbRight", L"edRight1", L"edRight2", L"sColorRigth"},
      {L"cbEnBottom", L"lblBottom", L"cbBottom", L"edBottom1", L"edBottom2", L"sColorBottom"}};
  static const wchar_t* const kSideCaptions[] = {L"Config.Mouse.Area.gbAreaLeft", L"Config.Mouse.Area.gbAreaTop",
                                                 L"Config.Mouse.Area.gbAreaRight", L"Config.Mouse.Area.gbPeremotka"};
  y = 62;
  // The small offsets centre controls of different heights on the 24 high combo: 20 high ones sit
  // 2 lower and 22 high ones 1 lower. The rows start at 62, 92, 122 and 152.
  for (int i = 0; i < 4; ++i) {
    p.push_back({kSides[i][0], P::Check, Bounds(8, y + 2, 18, 20), L"tsReg"});
    p.push_back({kSides[i][1], P::Label, Bounds(28, y + 5, 108, 18), L"tsReg", kSideCaptions[i]});
    p.push_back({kSides[i][2], P::Combo, Bounds(140, y, 150, 24), L"tsReg"});
    p.push_back({kSides[i][3], P::Edit, Bounds(296, y + 1, 50, 22), L"tsReg"});
    p.push_back({kSides[i][4], P::Edit, Bounds(378, y + 1, 50, 22), L"tsReg"});
    p.push_back({kSides[i][5], P::Color, Bounds(466, y + 2, 40, 20), L"tsReg"});
    y += 30;
  }
  p.push_back({L"lblFon", P::Label, Bounds(296, y + 8, 160, 18), L"tsReg", L"Config.Mouse.Reg.lblFon"});
  p.push_back({L"sFon", P::Color, Bounds(466, y + 6, 40, 20), L"tsReg"});
  y += 40;
  for (const wchar_t* n : {L"cbEnable1", L"cbEnable2", L"cbWheelChange", L"cbRegPopUp"}) {
    p.push_back({n, P::Check, Bounds(8, y, kIn - 8, 20), L"tsReg"});
    y += 24;
  }
  p.push_back({L"edDeltaTime", P::Edit, Bounds(8, y + 4, 260, 22), L"tsReg", L"Config.Mouse.Reg.lblDeltaTime", false,
               200});
  return p;
}

// Built on the first call and kept until the program ends, so the reference stays valid for the
// page.
const std::vector<TPlace>& Places() {
  static const std::vector<TPlace> places = MakePlaces();
  return places;
}

// What a number field becomes when it is left: the fallback for text that
// is no number, and its range.
struct TClamp {
  const wchar_t* Edit;
  int Fallback, Lo, Hi;
};
// Lo and Hi repeat the limits in the field table, so a changed range has to be changed in both. A
// name here must also be in Places, because CreateControls looks each one up.
const TClamp kClamps[] = {
    {L"edMouseTimeout", 1, 0, 30}, {L"edDxL", 10, 5, 20},    {L"edDxR", 10, 5, 20},          {L"edDyT", 10, 5, 20},
    {L"edDyB", 10, 5, 20},         {L"edDeltaShow", 1, 1, 3}, {L"edWidthArea", 1, 1, 3},     {L"edWidthZonaArea", 1, 1, 3},
    {L"edLeft1", 20, 0, 50},       {L"edTop1", 20, 0, 50},   {L"edRight1", 20, 0, 50},       {L"edBottom1", 20, 0, 50},
    {L"edLeft2", 5, 0, 50},        {L"edTop2", 5, 0, 50},    {L"edRight2", 5, 0, 50},        {L"edBottom2", 5, 0, 50},
    {L"edDeltaTime", 2, 1, 9},
};

// Tab order on the page against the order the stored tab counts in.
constexpr int kStoredTab[] = {0, 2, 1, 3};

CXMLPrefs& Prefs() { return *Core->Prefs; }

bool Checked(TControl* c) { return static_cast<TCheckBox*>(c)->Checked(); }

// Goes through OutlineStyleShown, so a style such as -1 or 9 is drawn as 0, a dashed line.
TPenStyle OutlinePen(int style) {
  switch (OutlineStyleShown(style)) {
    case 1: return TPenStyle::Dot;
    case 2: return TPenStyle::Solid;
    default: return TPenStyle::Dash;
  }
}

// Walks the whole tree under parent but leaves parent itself alone. The except control is skipped
// together with its children; it is the box that turns the rest on and off, and disabling it would
// leave no way back. Each control reached gets the same state, so a finer rule for one of them has
// to be applied after this call.
void EnableBelow(TControl& parent, const TControl* except, bool on) {
  for (TControl* c : parent.Controls()) {
    if (c == except) continue;
    c->SetEnabled(on);
    EnableBelow(*c, except, on);
  }
}

}  // namespace

TCPMouse::TCPMouse() : TBoundPage(Places(), MouseFields()) { Name = L"CPMouse"; }

void TCPMouse::CreateControls() {
  // The base call comes first: the lookups by name below need the controls to exist.
  TBoundPage::CreateControls();
  for (const TClamp& c : kClamps) {
    TControl* edit = Control(c.Edit);
    // Captures the clamp by value, so the handler has its own copy and does not depend on the loop
    // variable.
    edit->OnExit = [edit, c](TControl&) {
      const std::wstring left = ClampedNumberText(edit->Text(), c.Fallback, c.Lo, c.Hi);
      // A text that is already right is left untouched.
      if (left != edit->Text()) edit->SetText(left);
    };
  }
  TControl& sheet = *Control(L"tsArea");
  // The pair has no entries in the tables and is made by hand on the area tab. Only the first
  // button starts a group, so the second joins it and the two exclude each other. As children of
  // tsArea both follow cbGlobal in OblEnable.
  auto radio = [&](const wchar_t* name, int top, bool first) {
    auto* rb = sheet.Own(new TRadioButton);
    TRadioButton::CreateArgs ra;
    ra.Bounds = Bounds(24, top, 300, 20);
    ra.FirstInGroup = first;
    rb->Create(sheet, ra);
    rb->Name = name;
    return rb;
  };
  minutes_ = radio(L"rbAreaBottomMin", 190, true);
  frames_ = radio(L"rbAreaBottomFrame", 212, false);
  const int stored = Prefs().ReadInteger(L"Config.ActiveTabMouse");
  // A stored 0 or a number outside 1 to 3 leaves the tab as it is. The bounds also protect the
  // kStoredTab lookup.
  if (stored >= 1 && stored <= 3 && Tabs()) {
    // The same table serves both directions because it only swaps 1 and 2: a stored 1 opens tab 2,
    // the areas, and a stored 2 opens tab 1, the wheel.
    Tabs()->SetTabIndex(kStoredTab[stored]);
    Tabs()->OnChange(*Tabs());
  }
}

void TCPMouse::UpdateLang() {
  TBoundPage::UpdateLang();
  minutes_->SetText(LangStr(L"Config.Mouse.Area.rbAreaBottomMin"));
  frames_->SetText(LangStr(L"Config.Mouse.Area.rbAreaBottomFrame"));
  Control(L"rgShema")->SetText(LangStrPadded(L"Config.Mouse.Area.rgShema"));
  // The cbFrame box inside this group uses the same caption key, so the group's own caption is
  // emptied to avoid showing the text twice.
  Control(L"gbMouseVideoFrame")->SetText(L"");
  // Hints whose keys are not the caption's own.
  static const std::pair<const wchar_t*, const wchar_t*> kHintKeys[] = {
      {L"cbGlobal", L"Config.Mouse.MouseVideoFrame.Hint"},
      {L"cbAllRejim", L"Config.Mouse.Area.cbAllRejim.Hint"},
      {L"cbHintLeftTop", L"Config.Mouse.Area.cbHintLeftTop.Hint"},
      {L"cbHintTop", L"Config.Mouse.Area.cbHintTop.Hint"},
      {L"cbHintRightTop", L"Config.Mouse.Area.cbHintRightTop.Hint"},
      {L"cbHintLeft", L"Config.Mouse.Area.cbHintLeft.Hint"},
      {L"cbHintRight", L"Config.Mouse.Area.cbHintRight.Hint"},
      {L"cbHintBottom", L"Config.Mouse.Area.cbHintBottom.Hint"},
      {L"cbZonaArea", L"Config.Mouse.Area.cbZonaArea.hint"}};
  for (const auto& [control, key] : kHintKeys) Control(control)->Hint = LangStr(key);
}

void TCPMouse::ReadPrefs() {
  TBoundPage::ReadPrefs();
  // Without a stored value the steps count in minutes.
  const bool min = Prefs().ExistAttr(L"Mouse.AreaTL.MoveMin") ? Prefs().ReadBool(L"Mouse.AreaTL.MoveMin") : true;
  minutes_->SetChecked(min);
  frames_->SetChecked(!min);
  // An unknown outline style shows the first one.
  for (auto [combo, key] : {std::pair{L"cbStyleArea", L"Mouse.AreaStyle.StyleArea"},
                             std::pair{L"cbStyleZonaArea", L"Mouse.AreaStyle.StyleZonaArea"}})
    if (Prefs().ExistAttr(key))
      static_cast<TComboBox*>(Control(combo))->SetItemIndex(OutlineStyleShown(Prefs().ReadInteger(key)));
  // Comes last because it reads the boxes and combos that were just filled.
  UpdateEnables();
}


void TCPMouse::OblEnable(bool on) { EnableBelow(*Control(L"tsArea"), Control(L"cbGlobal"), on); }

void TCPMouse::RegEnable(bool on) { EnableBelow(*Control(L"tsReg"), Control(L"cbEnableReg"), on); }

// The two whole-tab switches run before the finer rules, since they overwrite the state of
// everything under their tab.
void TCPMouse::UpdateEnables() {
  Control(L"cbHoverCCaption")->SetEnabled(Checked(Control(L"cbHoverCPanel")));
  OblEnable(Checked(Control(L"cbGlobal")));
  RegEnable(Checked(Control(L"cbEnableReg")));
  // The switch boxes count only while the middle button switches the wheel.
  const bool switching = Value(L"cbMouseMiddle").Index == 4;
  // The fifteen boxes are found by number, so their names must stay an unbroken run from cbWheel0
  // to cbWheel14.
  for (int i = 0; i < 15; ++i) Control(L"cbWheel" + std::to_wstring(i))->SetEnabled(switching);
  Control(L"lblFuncSwitch")->SetEnabled(switching);
  // The outline swatches draw their line in the chosen style.
  for (auto [shape, combo] :
       {std::pair{L"sColorArea", L"cbStyleArea"}, std::pair{L"sColorZonaArea", L"cbStyleZonaArea"}}) {
    auto* swatch = static_cast<TColorShape*>(Control(shape));
    const TPenStyle style = OutlinePen(Value(combo).Index);
    // Repaints only when the style has really changed, as this method may run often with nothing
    // new.
    if (swatch->Outline != style) {
      swatch->Outline = style;
      swatch->Invalidate();
    }
  }
}

void TCPMouse::AfterApply() {
  LogWrite(L"TCPMouse.ApplyChanges");
  // One flag is enough for the pair, since ReadPrefs sets the frames button to its opposite.
  Prefs().WriteBool(L"Mouse.AreaTL.MoveMin", minutes_->Checked());
  const int tab = Tabs() ? Tabs()->TabIndex() : 0;
  // Turned back into the stored order: with the wheel tab open, tab 1 is saved as 2, which
  // CreateControls maps back to 1. Without tabs, or with none selected, 0 is saved.
  Prefs().WriteInteger(L"Config.ActiveTabMouse", tab >= 0 && tab <= 3 ? kStoredTab[tab] : 0);
}

}  // namespace kq
