/*
 * Builds and runs the dialog for picture colour, shaders, aspect ratio, zoom, pan and rotation.
 * FormCreate makes the controls, and closing hides the window, so ShowInFront can refresh and show
 * the same one again. Control handlers write to the model, the preferences or the engine, and
 * UpdateControls reads the state back into the bars and boxes. UpdateLock serves both directions:
 * while it is set, the guarded handlers return at once, so code that moves a control does not
 * trigger another write. It must be cleared before UpdateControls or ApplyShaders is called, as
 * these return early too.
 */
#include "mainwindow/VideoPropsWindow_win.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/DialogPlacement_win.h"
#include "mainwindow/PictureDialogRules.h"
#include "playback/VideoPropsModel.h"
#include "platform/FileSystem.h"
#include "platform/gui/Canvas.h"
#include "settings/PageBinding.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

// These are the midpoints of the bars' ranges, -100 to 100, 0 to 200 and 0 to 300, so a reset
// centres all three thumbs.
constexpr int kNeutralB = 0, kNeutralC = 100, kNeutralS = 150;

// The hardware colour switch is a plain preference of the window.
const TFieldBinding kHardwareSwitch{L"cbEnableHardwarePreProcessor", TFieldKind::Check, L"Video.BCS.DXVA", 0};

CXMLPrefs* Prefs() { return Core ? Core->Prefs.get() : nullptr; }

// Cuts the program's own path after its last separator, so C:\App\x.exe gives C:\App\Shaders\. The
// trailing backslash is part of the result because callers append a file name or a mask directly.
std::wstring ShadersFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L"\\/") + 1) + L"Shaders\\";
}

// Splits the stored shader list, taking one pair of quotes off a piece and dropping empty pieces:
// "a.psh"|b.psh| gives a.psh and b.psh. The loop also runs with start equal to the size, which is
// how the empty piece after a trailing bar is met and the loop ends.
std::vector<std::wstring> SplitBars(const std::wstring& text) {
  std::vector<std::wstring> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t bar = text.find(L'|', start);
    std::wstring part = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
    if (part.size() >= 2 && part.front() == L'"' && part.back() == L'"') part = part.substr(1, part.size() - 2);
    if (!part.empty()) out.push_back(part);
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  return out;
}

std::vector<std::wstring> Items(const TListBox& lb) {
  std::vector<std::wstring> out;
  for (int i = 0; i < lb.Count(); ++i) out.push_back(lb.Item(i));
  return out;
}

void Fill(TListBox& lb, const std::vector<std::wstring>& items) {
  lb.Clear();
  for (const auto& s : items) lb.AddItem(s);
}

// A rectangle of the pan map turned by a multiple of 90 degrees about the
// box's centre (counter-clockwise as seen for positive angles).
TRect Turned(const TRect& r, int degrees, int w, int h) {
  // The remainder of a negative number is negative in C++, so 360 is added before the second
  // remainder: -90 becomes 270.
  const int d = ((degrees % 360) + 360) % 360;
  auto turn = [&](int x, int y) -> POINT {
    // Screen y grows downwards, which decides the signs below. In a 180x150 box the centre is (90,
    // 75), and at 90 degrees the point (100, 75) has dx 10 and dy 0 and lands on (90, 65), above
    // the centre.
    const double cx = w / 2.0, cy = h / 2.0, dx = x - cx, dy = y - cy;
    switch (d) {
      case 90: return {int(cx + dy), int(cy - dx)};
      case 180: return {int(cx - dx), int(cy - dy)};
      case 270: return {int(cx - dy), int(cy + dx)};
      default: return {x, y};
    }
  };
  // Turning two opposite corners is enough, but they may change places, so left, top, right and
  // bottom are sorted out again with min and max.
  const POINT a = turn(r.Left, r.Top), b = turn(r.Right, r.Bottom);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The three fixed marks under a colour bar.
void AddScaleLabels(TGroupBox& box, int left, int width) {
  const wchar_t* texts[] = {L"0", L"50", L"100"};
  const TLabel::TAlignment align[] = {TLabel::TAlignment::Left, TLabel::TAlignment::Center,
                                      TLabel::TAlignment::Right};
  for (int i = 0; i < 3; ++i) {
    auto* l = box.Own(new TLabel);
    TLabel::CreateArgs a;
    // The 40 pixel labels are spread so that the last ends with the bar: left 12 and width 236
    // give 12, 110 and 208, and 208 + 40 is 12 + 236.
    a.Bounds = Bounds(left + (width - 40) * i / 2, 42, 40, 15);
    a.Caption = texts[i];
    a.Alignment = align[i];
    l->Create(box, a);
  }
}

TTrackBar* ColourBar(TGroupBox& box, const wchar_t* name, int min, int max, int position) {
  auto* t = box.Own(new TTrackBar);
  TTrackBar::CreateArgs a;
  a.Bounds = Bounds(8, 17, 244, 26);
  a.Min = min;
  a.Max = max;
  a.Position = position;
  t->Create(box, a);
  t->Name = name;
  SendMessageW(t->Handle(), TBM_SETTICFREQ, (max - min) / 4, 0);
  SendMessageW(t->Handle(), TBM_SETPAGESIZE, 0, 10);
  return t;
}

}  // namespace

TfrVideoProps::TfrVideoProps(IVideoPropsHost& host) : host_(host) {}

TfrVideoProps::~TfrVideoProps() {
  // The timer's handler uses the form and its preview box, so it is stopped before they go. The
  // check box belongs to the form, hence its state can be stored only if a form was made.
  Timer1.SetEnabled(false);
  if (form_ && Prefs()) {
    // The next opening writes the renderer's configuration again.
    host_.InvalidateRendererSetup();
    Prefs()->WriteBool(L"Video.BCS.DXVA", cbEnableHardwarePreProcessor->Checked());
  }
}

bool TfrVideoProps::Visible() const { return form_ && IsWindowVisible(form_->Handle()); }

// Centres the window when it is new or was hidden; one that is already open stays where the user
// put it. FormShow runs before Show so that the zoom bars hold the model's values when the window
// appears.
void TfrVideoProps::ShowInFront(HWND owner) {
  const bool fresh = !form_;
  if (fresh && !FormCreate(owner)) return;
  if (fresh || !Visible()) CentreOnHost(form_->Handle(), owner);
  FormShow();
  form_->Show();
  SetForegroundWindow(form_->Handle());
  FormActivate();
}

bool TfrVideoProps::FormCreate(HWND owner) {
  form_ = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"TfrVideoProps";
  a.Caption = LangStr(L"Command.300");
  a.ClientWidth = 560;
  a.ClientHeight = 476;
  a.Dialog = true;
  a.Sizeable = false;
  a.StayOnTop = true;
  a.Center = true;
  TForm& f = *form_;
  if (!f.Create(a)) return false;
  f.Name = L"frVideoProps";
  // For a top-level window this index sets the owner, which keeps the dialog above that window and
  // hides it when the owner is minimised.
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  f.KeyPreview = true;

  // Colours.
  gbColors = f.Own(new TGroupBox);
  gbColors->Create(f, Bounds(8, 6, 276, 262), L"");
  gbColors->Name = L"gbColors";
  TGroupBox** boxes[] = {&gbBr, &gbCo, &gbSa};
  const wchar_t* boxNames[] = {L"gbBr", L"gbCo", L"gbSa"};
  for (int i = 0; i < 3; ++i) {
    *boxes[i] = gbColors->Own(new TGroupBox);
    (*boxes[i])->Create(*gbColors, Bounds(8, 18 + 70 * i, 260, 64), L"");
    (*boxes[i])->Name = boxNames[i];
    AddScaleLabels(**boxes[i], 12, 236);
  }
  tbBr = ColourBar(*gbBr, L"tbBr", -100, 100, kNeutralB);
  tbCo = ColourBar(*gbCo, L"tbCo", 0, 200, kNeutralC);
  tbSa = ColourBar(*gbSa, L"tbSa", 0, 300, kNeutralS);
  // The handlers are attached after the bars have their starting positions, so building the window
  // does not send neutral colours to the engine.
  for (TTrackBar* t : {tbBr, tbCo, tbSa}) t->OnChange = [this](TControl& s) { ColourMoved(static_cast<TTrackBar&>(s)); };
  cbEnableHardwarePreProcessor = gbColors->Own(new TCheckBox);
  cbEnableHardwarePreProcessor->Create(*gbColors, {Bounds(12, 232, 256, 20), L"", false});
  cbEnableHardwarePreProcessor->Name = L"cbEnableHardwarePreProcessor";
  cbEnableHardwarePreProcessor->OnClick = [this](TControl&) { cbEnableHWPClick(); };

  btResetBCS = f.Own(new TButton);
  btResetBCS->Create(f, {Bounds(8, 274, 276, 26), L""});
  btResetBCS->Name = L"btResetBCS";
  btResetBCS->OnClick = [this](TControl&) { btResetBCSClick(); };

  // Shaders.
  gbShaders = f.Own(new TGroupBox);
  gbShaders->Create(f, Bounds(8, 306, 276, 162), L"");
  gbShaders->Name = L"gbShaders";
  lblAvailable = gbShaders->Own(new TLabel);
  lblAvailable->Create(*gbShaders, {Bounds(10, 18, 106, 15), L""});
  lblSelected = gbShaders->Own(new TLabel);
  lblSelected->Create(*gbShaders, {Bounds(160, 18, 106, 15), L""});
  lbAvailable = gbShaders->Own(new TListBox);
  lbAvailable->Create(*gbShaders, {Bounds(10, 34, 106, 96), {}, false, false, 16, false});
  lbAvailable->Name = L"lbAvailable";
  lbSelected = gbShaders->Own(new TListBox);
  lbSelected->Create(*gbShaders, {Bounds(160, 34, 106, 96), {}, false, false, 16, false});
  lbSelected->Name = L"lbSelected";
  struct {
    TButton** button;
    const wchar_t* name;
    const wchar_t* caption;
    int top;
  } moves[] = {{&btnFromAvaToSel, L"btnFromAvaToSel", L">", 34},
               {&btnFromSelToAva, L"btnFromSelToAva", L"<", 54},
               {&btnUp, L"btnUp", L"\x25B2", 74},
               {&btnDown, L"btnDown", L"\x25BC", 94},
               {&btnClear, L"btnClear", L"x", 114}};
  for (auto& m : moves) {
    *m.button = gbShaders->Own(new TButton);
    (*m.button)->Create(*gbShaders, {Bounds(122, m.top, 32, 19), m.caption});
    (*m.button)->Name = m.name;
  }
  btnClear->Hint = L"(F2)";
  btnFromAvaToSel->OnClick = [this](TControl&) { MoveToSelected(); };
  btnFromSelToAva->OnClick = [this](TControl&) { MoveToAvailable(); };
  btnUp->OnClick = [this](TControl&) { MoveSelected(-1); };
  btnDown->OnClick = [this](TControl&) { MoveSelected(1); };
  btnClear->OnClick = [this](TControl&) { ClearSelected(); };
  cbShaders = gbShaders->Own(new TCheckBox);
  cbShaders->Create(*gbShaders, {Bounds(10, 136, 256, 20), L"", false});
  cbShaders->Name = L"cbShaders";
  cbShaders->Hint = L"(F3)";
  cbShaders->OnClick = [this](TControl&) { ApplyShaders(); };
  lbAvailable->OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_RIGHT) {
      MoveToSelected();
      key = 0;
    }
  };
  lbSelected->OnKeyDown = [this](TControl&, WORD& key, TShiftState shift) {
    if (key == VK_LEFT || key == VK_DELETE) MoveToAvailable();
    else if ((shift & ssCtrl) && (key == VK_UP || key == VK_DOWN)) MoveSelected(key == VK_UP ? -1 : 1);
    else return;
    key = 0;
  };

  // Geometry.
  gbGeometry = f.Own(new TGroupBox);
  gbGeometry->Create(f, Bounds(292, 6, 260, 430), L"");
  gbGeometry->Name = L"gbGeometry";
  cbAR = gbGeometry->Own(new TCheckBox);
  cbAR->Create(*gbGeometry, {Bounds(12, 20, 236, 20), L"", true});
  cbAR->Name = L"cbAR";
  cbAR->OnClick = [this](TControl&) { cbARClick(); };
  gbAR = gbGeometry->Own(new TGroupBox);
  gbAR->Create(*gbGeometry, Bounds(8, 44, 244, 104), L"");
  gbAR->Name = L"gbAR";
  // The buttons fill two columns of three: i = 4 falls in column 1, row 1, at left 128 and top 46.
  // Starting the group at the first button makes the six exclude one another.
  for (int i = 0; i < 6; ++i) {
    rb[i] = gbAR->Own(new TRadioButton);
    TRadioButton::CreateArgs ra;
    ra.Bounds = Bounds(12 + (i / 3) * 116, 20 + (i % 3) * 26, 110, 22);
    ra.FirstInGroup = i == 0;
    ra.Checked = i == 0;
    ra.Caption = i == 1 ? L"4:3" : i == 2 ? L"16:9" : L"";
    rb[i]->Create(*gbAR, ra);
    rb[i]->Name = L"rb" + std::to_wstring(i + 1);
    rb[i]->OnClick = [this](TControl&) { cbARClick(); };
  }

  gbZoom = gbGeometry->Own(new TGroupBox);
  gbZoom->Create(*gbGeometry, Bounds(8, 154, 244, 268), L"");
  gbZoom->Name = L"gbZoom";
  imZoom = gbZoom->Own(new TPaintBox);
  imZoom->Create(*gbZoom, Bounds(12, 22, 180, 150));
  imZoom->Name = L"imZoom";
  imZoom->DoubleBuffered = true;
  imZoom->OnPaint = [this](TControl&, TCanvas& c) { DrawPanPreview(c); };
  imZoom->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int x, int y) {
    if (b == TMouseButton::Left) imZoomMouseDown(x, y);
  };
  imZoom->OnMouseMove = [this](TControl&, TShiftState, int x, int y) { imZoomMouseMove(x, y); };
  imZoom->OnMouseUp = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    if (b == TMouseButton::Left) isInArea = false;
  };
  tbZy = gbZoom->Own(new TTrackBar);
  // The vertical bar has its minimum at the top, so its position is not the zoom itself. Values go
  // in through ZoomYBarPosition and come back through ZoomYFromBar; tbZx holds the plain
  // percentage.
  tbZy->Create(*gbZoom, {Bounds(200, 16, 34, 162), 50, 300, ZoomYBarPosition(100), true});
  tbZy->Name = L"tbZy";
  tbZx = gbZoom->Own(new TTrackBar);
  tbZx->Create(*gbZoom, {Bounds(8, 178, 190, 30), 50, 300, 100, false});
  tbZx->Name = L"tbZx";
  for (TTrackBar* t : {tbZx, tbZy}) {
    SendMessageW(t->Handle(), TBM_SETTICFREQ, 50, 0);
    SendMessageW(t->Handle(), TBM_SETPAGESIZE, 0, 50);
  }
  tbZx->OnChange = [this](TControl&) { tbZxChange(); };
  tbZy->OnChange = [this](TControl&) { tbZyChange(); };
  btResetZoom = gbZoom->Own(new TButton);
  btResetZoom->Create(*gbZoom, {Bounds(176, 232, 58, 26), L"100%"});
  btResetZoom->Name = L"btResetZoom";
  btResetZoom->OnClick = [this](TControl&) { btResetZoomClick(); };
  btnRotateLeft = gbZoom->Own(new TButton);
  btnRotateLeft->Create(*gbZoom, {Bounds(12, 232, 76, 26), L"\x21BA 90\xB0"});
  btnRotateLeft->Name = L"btnRotateLeft";
  btnRotateLeft->OnClick = [this](TControl&) { Rotate(TurnLeft(FCurrentRotate)); };
  btnRotateRight = gbZoom->Own(new TButton);
  btnRotateRight->Create(*gbZoom, {Bounds(94, 232, 76, 26), L"90\xB0 \x21BB"});
  btnRotateRight->Name = L"btnRotateRight";
  btnRotateRight->OnClick = [this](TControl&) { Rotate(TurnRight(FCurrentRotate)); };

  btnOK = f.Own(new TButton);
  btnOK->Create(f, {Bounds(452, 442, 100, 26), L"", true});
  btnOK->Name = L"btnOK";
  btnOK->OnClick = [this](TControl&) {
    form_->Close();
    host_.RefreshCaption();
  };

  f.OnKeyUp = [this](TControl&, WORD& key, TShiftState) { FormKeyUp(key); };
  f.OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      form_->Close();
      key = 0;
    }
  };
  f.OnActivate = [this](TControl&) { FormActivate(); };
  // Hiding keeps the form, its controls and both shader lists for the next ShowInFront.
  f.OnClose = [this](TForm&, TCloseAction& action) {
    FormClose();
    action = TCloseAction::Hide;
  };
  UseDialogHintColors(f);

  // The preview draws the positions of other windows, which do not report their moves here, so it
  // is repainted ten times a second while the dialog is visible.
  Timer1.SetInterval(100);
  Timer1.OnTimer = [this](TTimer&) {
    if (Visible()) imZoom->Invalidate();
  };

  // While firstLoad_ is set, cbEnableHWPClick returns before its reload, so showing the stored
  // switch cannot restart the file being played.
  firstLoad_ = true;
  if (CXMLPrefs* p = Prefs()) cbEnableHardwarePreProcessor->SetChecked(ReadField(kHardwareSwitch, *p).Checked);
  firstLoad_ = false;
  const bool shadersOn = host_.RendererType() != 0;
  for (TControl* c : std::initializer_list<TControl*>{gbShaders, lbAvailable, lbSelected, btnFromAvaToSel,
                                                     btnFromSelToAva, btnUp, btnDown, btnClear, cbShaders})
    c->SetEnabled(shadersOn);
  FillAvailableShaders();
  if (CXMLPrefs* p = Prefs()) {
    std::vector<std::wstring> available = Items(*lbAvailable), selected;
    // The stored order is kept, repeated names are taken once and names without a file are
    // dropped. With both files present, b.psh|a.psh|b.psh selects b.psh, then a.psh. A selected
    // name also leaves the available list, so that it stands in one list at a time.
    for (const std::wstring& name : SplitBars(p->ReadString(L"Shaders.PreResize.Active"))) {
      if (std::find(selected.begin(), selected.end(), name) != selected.end()) continue;
      if (GetFileAttributesW((ShadersFolder() + name).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      selected.push_back(name);
      available.erase(std::remove(available.begin(), available.end(), name), available.end());
    }
    Fill(*lbAvailable, available);
    Fill(*lbSelected, selected);
  }
  UpdateLang();
  return true;
}

void TfrVideoProps::FormShow() {
  UpdateLock = true;
  const bool loaded = host_.FileLoaded() && host_.HasVideo();
  // Turning is offered only for a loaded file with video under renderer type 1. This is decided at
  // each showing, since file and renderer can differ from the last one.
  btnRotateLeft->SetEnabled(loaded && host_.RendererType() == 1);
  btnRotateRight->SetEnabled(loaded && host_.RendererType() == 1);
  if (TVideoPropsModel* m = host_.Model()) {
    tbZx->SetPosition(m->Zoom.X);
    tbZy->SetPosition(ZoomYBarPosition(m->Zoom.Y));
  }
  FCurrentRotate = host_.AngleZ();
  UpdateLock = false;
  firstZoomUpdate_ = true;
  UpdateZoomCaption(false);
  Timer1.SetEnabled(true);
}

void TfrVideoProps::FormActivate() {
  UpdateControls();
  UpdateZoomCaption(false);
  UpdateLang();
  if (CXMLPrefs* p = Prefs()) {
    const std::wstring custom = p->ReadString(L"Video.AspectRatioCustom");
    // This caption is also input: cbARClick passes the button's text to RadioRatio as the custom
    // ratio, so it must stay a ratio and not become a translated label.
    rb[3]->SetText(custom.empty() ? std::wstring(L"1:1") : custom);
    // Taking the switch from the settings is a click of the box: the list as
    // the window shows it (names without a file dropped) reaches the engine.
    const bool shaders = p->ReadBool(L"Shaders.PreResizeEnabled");
    // Comparing first keeps a mere activation of the window from storing and applying the shaders
    // again.
    if (cbShaders->Checked() != shaders) {
      cbShaders->SetChecked(shaders);
      ApplyShaders();
    }
  }
}

void TfrVideoProps::FormClose() {
  // This must come while the lists still hold the user's choice and the form exists; it stores the
  // list and the switch even if nothing was changed.
  ApplyShaders();
  Timer1.SetEnabled(false);
  isInArea = false;
}

// Acting on release makes a key that is held down count once. F2 goes through the button's own
// click, and F3 flips the box and then applies the list itself.
void TfrVideoProps::FormKeyUp(WORD key) {
  if (key == VK_F2) btnClear->Click();
  if (key == VK_F3) {
    cbShaders->SetChecked(!cbShaders->Checked());
    ApplyShaders();
  }
}

// Runs at every activation, so a changed language shows without rebuilding the window. The
// captions of rb[1] and rb[2] are fixed ratios and rb[3] gets its text in FormActivate, so these
// three are left out.
void TfrVideoProps::UpdateLang() {
  form_->SetText(LangStr(L"Command.300"));
  btnOK->SetText(LangStr(L"SubsProps.Close"));
  cbEnableHardwarePreProcessor->SetText(LangStr(L"Command.3380"));
  gbColors->SetText(LangStrPadded(L"Video.Color"));
  gbGeometry->SetText(LangStrPadded(L"Video.Geometry"));
  cbAR->SetText(LangStr(L"Video.FixedAspectRatio"));
  rb[0]->SetText(LangStr(L"Video.AsIs"));
  rb[4]->SetText(LangStr(L"Video.Heigth"));
  rb[5]->SetText(LangStr(L"Video.Width"));
  // The reset's own key names a monitor choice; the equaliser's "Reset" says what it does.
  btResetBCS->SetText(LangStr(L"AudioProps.Eq.Reset"));
  gbShaders->SetText(LangStrPadded(L"VideoProsp.gbShaders"));
  cbShaders->SetText(LangStr(L"VideoProsp.cbShaders"));
  lblAvailable->SetText(LangStr(L"VideoProsp.gbShaders.Available"));
  lblSelected->SetText(LangStr(L"VideoProsp.gbShaders.Selected"));
  btnRotateLeft->Hint = btnRotateRight->Hint = LangStr(L"ExtHotKey.17");
  UpdateBCSCaptions();
}

void TfrVideoProps::UpdateControls() {
  if (UpdateLock) return;
  gbColors->SetText(LangStrPadded(L"Video.Color"));
  // The neutral values stand for whatever DshGetBCS does not fill in, so the bars are set to
  // defined positions.
  int b = kNeutralB, c = kNeutralC, s = kNeutralS;
  DshGetBCS(b, c, s);
  UpdateLock = true;
  tbBr->SetPosition(b);
  tbCo->SetPosition(c);
  tbSa->SetPosition(s);
  UpdateBCSCaptions();
  TVideoPropsModel* m = host_.Model();
  if (m && host_.FileLoaded()) {
    cbAR->SetChecked(!m->IsFreeProps());
    for (TRadioButton* r : rb) r->SetEnabled(cbAR->Checked());
    // RatioRadio counts the buttons from 1, so a result of 3 checks rb[2], the 16:9 button. A
    // number outside 1 to 6 leaves all of them clear.
    const int checked = RatioRadio({m->Ratio.X, m->Ratio.Y});
    for (int i = 0; i < 6; ++i) rb[i]->SetChecked(checked == i + 1);
  }
  UpdateLock = false;
}

void TfrVideoProps::UpdateBCSCaptions() {
  gbBr->SetText(L" " + PercentCaption(LangStr(L"OSD.Brightness"), BrightnessPercent(tbBr->Position())) + L" ");
  gbCo->SetText(L" " + PercentCaption(LangStr(L"OSD.Contrast"), ContrastPercent(tbCo->Position())) + L" ");
  gbSa->SetText(L" " + PercentCaption(LangStr(L"OSD.Saturation"), SaturationPercent(tbSa->Position())) + L" ");
  tbBr->Hint = std::to_wstring(BrightnessPercent(tbBr->Position())) + L"%";
  tbCo->Hint = std::to_wstring(ContrastPercent(tbCo->Position())) + L"%";
  tbSa->Hint = std::to_wstring(SaturationPercent(tbSa->Position())) + L"%";
}

void TfrVideoProps::ColourMoved(TTrackBar&) {
  if (UpdateLock) return;
  // One bar has moved, but the three values travel together, so the other two are sent again from
  // their current positions.
  DshSetBCS(tbBr->Position(), tbCo->Position(), tbSa->Position());
  UpdateBCSCaptions();
}

// The order matters: the preference is written and the renderer's setup invalidated before the
// reload, so that the reopened file is set up with the new switch. Without a loaded file the
// change waits for the next opening.
void TfrVideoProps::cbEnableHWPClick() {
  if (CXMLPrefs* p = Prefs()) {
    TPageFlags flags;
    TFieldValue v;
    v.Checked = cbEnableHardwarePreProcessor->Checked();
    ApplyFields({&kHardwareSwitch, 1}, {&v, 1}, *p, flags);
  }
  // The engine keeps the renderer's configuration between openings: the
  // switch reaches the renderer only when it is written again.
  host_.InvalidateRendererSetup();
  if (firstLoad_ || !host_.FileLoaded()) return;
  host_.ReloadAtSamePosition();
  SetForegroundWindow(form_->Handle());
}

// Counts from 1 like RatioRadio, with 0 for no checked button; RadioRatio takes this number.
int TfrVideoProps::CheckedRadio() const {
  for (int i = 0; i < 6; ++i)
    if (rb[i]->Checked()) return i + 1;
  return 0;
}

void TfrVideoProps::GeometryChanged() {
  if (TVideoPropsModel* m = host_.Model()) m->GeometryChanged();
}

// Serves the check box and all six radio buttons. With the box checked, the chosen button gives
// the ratio and the vertical zoom is made equal to the horizontal one: 150 by 120 becomes 150 by
// 150. Unchecked, the pair -1, -1 is stored in place of a ratio. The controls are refreshed from
// the model before the engine is told, after the lock is released.
void TfrVideoProps::cbARClick() {
  if (UpdateLock) return;
  TVideoPropsModel* m = host_.Model();
  UpdateLock = true;
  if (m) {
    if (cbAR->Checked()) {
      const TRatioPair r = RadioRatio(CheckedRadio(), rb[3]->Text());
      m->Ratio = {r.first, r.second};
      m->Zoom.Y = m->Zoom.X;
      tbZy->SetPosition(ZoomYBarPosition(tbZx->Position()));
    } else {
      m->Ratio = {-1, -1};
    }
  }
  for (TRadioButton* r : rb) r->SetEnabled(cbAR->Checked());
  UpdateLock = false;
  UpdateControls();
  GeometryChanged();
}

void TfrVideoProps::tbZxChange() {
  if (UpdateLock) return;
  TVideoPropsModel* m = host_.Model();
  if (!m) return;
  m->Zoom.X = tbZx->Position();
  // A fixed ratio ties the two zooms together, so the other bar follows. The lock around
  // SetPosition keeps tbZyChange from answering and writing the zoom back.
  if (cbAR->Checked()) {
    m->Zoom.Y = m->Zoom.X;
    UpdateLock = true;
    tbZy->SetPosition(ZoomYBarPosition(m->Zoom.X));
    UpdateLock = false;
  }
  UpdateControls();
  GeometryChanged();
  UpdateZoomCaption(true);
}

void TfrVideoProps::tbZyChange() {
  if (UpdateLock) return;
  TVideoPropsModel* m = host_.Model();
  if (!m) return;
  // From here on the value is a percentage, so tbZx can take Zoom.Y without conversion, unlike the
  // opposite case in tbZxChange.
  m->Zoom.Y = ZoomYFromBar(tbZy->Position());
  if (cbAR->Checked()) {
    m->Zoom.X = m->Zoom.Y;
    UpdateLock = true;
    tbZx->SetPosition(m->Zoom.Y);
    UpdateLock = false;
  }
  UpdateControls();
  GeometryChanged();
  UpdateZoomCaption(true);
}

void TfrVideoProps::btResetZoomClick() {
  UpdateLock = true;
  tbZx->SetPosition(100);
  tbZy->SetPosition(ZoomYBarPosition(100));
  UpdateLock = false;
  if (TVideoPropsModel* m = host_.Model()) {
    m->Zoom = {100, 100};
    m->Ofs = {0, 0};
  }
  UpdateControls();
  GeometryChanged();
  UpdateZoomCaption(true);
  tbZyChange();
}

// Shows the model's zoom, or that of the bars when there is no model. The on-screen message is
// left out on the first call after FormShow, so opening the window shows none.
void TfrVideoProps::UpdateZoomCaption(bool osd) {
  imZoom->Invalidate();
  const TVideoPropsModel* m = host_.Model();
  const std::wstring zoom = m ? ZoomText(m->Zoom.X, m->Zoom.Y) : ZoomText(tbZx->Position(), ZoomYFromBar(tbZy->Position()));
  gbZoom->SetText(L" " + LangStr(L"Video.Zoom") + L": " + zoom + L" ");
  if (osd && !firstZoomUpdate_) host_.Osd(zoom);
  firstZoomUpdate_ = false;
}

// Rereading the folder brings every shader back to the available list, so the selected list can
// simply be cleared. The ratio controls are set under the lock and cbARClick then runs once for
// the final state. The shaders are applied after both the switch and the list are reset, which
// stores them as off and empty. UpdateControls comes last because DshSetBCS does not move the
// bars.
void TfrVideoProps::btResetBCSClick() {
  FillAvailableShaders();
  UpdateLock = true;
  for (int i = 0; i < 6; ++i) rb[i]->SetChecked(i == 0);
  cbAR->SetChecked(true);
  UpdateLock = false;
  cbARClick();
  btResetZoomClick();
  cbShaders->SetChecked(false);
  lbSelected->Clear();
  ApplyShaders();
  DshSetBCS(kNeutralB, kNeutralC, kNeutralS);
  UpdateControls();
}

void TfrVideoProps::Rotate(int degrees) {
  // The angle is remembered because the next turn starts from it and the preview is drawn with it.
  FCurrentRotate = degrees;
  host_.SetAngleZ(degrees);
  imZoom->Invalidate();
}

void TfrVideoProps::DrawPanPreview(TCanvas& c) {
  const TRect box = imZoom->ClientRect();
  c.Brush.Color = FaceColor();
  c.FillRect(box);
  HWND main = host_.MainWindow(), panel = host_.VideoPanel();
  if (!main || !panel) return;
  RECT window{}, panelRect{}, client{};
  GetWindowRect(main, &window);
  GetWindowRect(panel, &panelRect);
  GetClientRect(panel, &client);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &mi);
  RECT picture = host_.PictureRect(client);
  // PictureRect works in the panel's client coordinates, while the other rectangles are in screen
  // coordinates. With the panel at (300, 200), a picture from (0, 60) to (800, 540) becomes (300,
  // 260) to (1100, 740). An empty picture is not moved.
  if (picture.right > picture.left) OffsetRect(&picture, panelRect.left, panelRect.top);
  auto mr = [](const RECT& r) { return TMapRect{r.left, r.top, r.right, r.bottom}; };
  const TMapRect rects[] = {mr(mi.rcMonitor), mr(window), mr(panelRect), mr(picture)};
  const TPanMap map = MakePanMap(rects, 4, box.Width() - 1, box.Height() - 1);
  if (map.Factor <= 0) return;
  const TMapRect visible = Intersection(rects[3], rects[2]);
  auto draw = [&](const TMapRect& r, TColor fill, TColor pen, bool frameOnly) {
    if (r.Empty()) return;
    const TMapRect s = map.Scaled(r);
    // Turned goes counter-clockwise for positive angles, so the minus sign makes a positive
    // FCurrentRotate turn the map clockwise.
    const TRect t = Turned(TRect{s.Left, s.Top, s.Right, s.Bottom}, -FCurrentRotate, box.Width(), box.Height());
    c.Pen.Color = pen;
    c.Brush.Color = fill;
    c.Brush.Clear = frameOnly;
    c.Rectangle(t);
    c.Brush.Clear = false;
  };
  // Later shapes cover earlier ones, so the order carries the meaning. The picture is first drawn
  // whole in red and its part inside the panel last in green, which leaves red just where the
  // picture runs outside the panel.
  draw(rects[0], clGray, clGray, false);
  draw(rects[3], clRed, clRed, false);
  draw(rects[1], clBlue, clBlue, true);
  draw(rects[2], clBlack, clBlack, true);
  draw(visible, clLime, clBlack, false);
}

void TfrVideoProps::imZoomMouseDown(int, int) {
  isInArea = true;
  GetCursorPos(&prevPos);
}

void TfrVideoProps::imZoomMouseMove(int, int) {
  TVideoPropsModel* m = host_.Model();
  if (!isInArea || !m) return;
  POINT now{};
  GetCursorPos(&now);
  // A pixel of mouse travel moves the picture by 5 units: going from 400 to 403 adds 15 to Ofs.X.
  // Since prevPos is renewed at the end of each move, a distance is counted once.
  m->Ofs.X += 5 * (now.x - prevPos.x);
  m->Ofs.Y += 5 * (now.y - prevPos.y);
  GeometryChanged();
  UpdateZoomCaption(false);
  host_.Osd(L"X: " + std::to_wstring(m->Ofs.X) + L", Y: " + std::to_wstring(m->Ofs.Y));
  prevPos = now;
}

// Lists the .psh files and skips folders that match the mask. If nothing is found the list box is
// still cleared. The sort compares character codes, so B.psh comes before a.psh.
void TfrVideoProps::FillAvailableShaders() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd{};
  HANDLE h = FindFirstFileW((ShadersFolder() + L"*.psh").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  std::sort(names.begin(), names.end());
  Fill(*lbAvailable, names);
}

// Joins the selected names with bars in list order, for example a.psh|b.psh, the form SplitBars
// reads back. List and switch are stored with or without a file; the engine's active shaders are
// updated only when one is loaded. An empty list counts as off there, while the stored switch
// keeps the state of the box.
void TfrVideoProps::ApplyShaders() {
  if (UpdateLock) return;
  HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  std::wstring list;
  for (const std::wstring& s : Items(*lbSelected)) list += (list.empty() ? L"" : L"|") + s;
  if (CXMLPrefs* p = Prefs()) {
    p->WriteString(L"Shaders.PreResize.Active", list);
    p->WriteBool(L"Shaders.PreResizeEnabled", cbShaders->Checked());
  }
  host_.ShadersStored(list, cbShaders->Checked());
  if (host_.FileLoaded()) host_.UpdateActiveShaders(list, cbShaders->Checked() && !list.empty());
  SetCursor(old);
}

void TfrVideoProps::MoveToSelected() {
  const int i = lbAvailable->ItemIndex();
  if (i >= 0) {
    const std::wstring name = lbAvailable->Item(i);
    std::vector<std::wstring> selected = Items(*lbSelected), available = Items(*lbAvailable);
    if (std::find(selected.begin(), selected.end(), name) == selected.end()) {
      selected.push_back(name);
      available.erase(available.begin() + i);
      Fill(*lbSelected, selected);
      Fill(*lbAvailable, available);
      // The entry that moved up becomes current, so repeated moves walk down the list. After
      // removing index 2 of three entries, min(2, 1) selects the new last one; an emptied list
      // gives -1, no selection.
      lbAvailable->SetItemIndex(std::min(i, int(available.size()) - 1));
    }
  }
  ApplyShaders();
}

void TfrVideoProps::MoveToAvailable() {
  const int i = lbSelected->ItemIndex();
  if (i >= 0) {
    std::vector<std::wstring> selected = Items(*lbSelected), available = Items(*lbAvailable);
    available.push_back(selected[size_t(i)]);
    // The available list is kept in the order FillAvailableShaders gives it, so a returned name
    // goes back to its sorted place.
    std::sort(available.begin(), available.end());
    selected.erase(selected.begin() + i);
    Fill(*lbSelected, selected);
    Fill(*lbAvailable, available);
    lbSelected->SetItemIndex(std::min(i, int(selected.size()) - 1));
  }
  ApplyShaders();
}

void TfrVideoProps::MoveSelected(int by) {
  const int i = lbSelected->ItemIndex(), j = i + by;
  std::vector<std::wstring> selected = Items(*lbSelected);
  // Without a selection, or at either end of the list, nothing is swapped and the shaders are not
  // applied again.
  if (i < 0 || j < 0 || j >= int(selected.size())) return;
  std::swap(selected[size_t(i)], selected[size_t(j)]);
  Fill(*lbSelected, selected);
  lbSelected->SetItemIndex(j);
  // A click on the up or down button takes the focus away; returning it lets Ctrl with the arrow
  // keys continue the move.
  lbSelected->SetFocus();
  ApplyShaders();
}

// Moves the names across from the list itself and does not read the folder again, unlike the full
// reset.
void TfrVideoProps::ClearSelected() {
  std::vector<std::wstring> available = Items(*lbAvailable);
  for (const std::wstring& s : Items(*lbSelected)) available.push_back(s);
  std::sort(available.begin(), available.end());
  Fill(*lbAvailable, available);
  lbSelected->Clear();
  ApplyShaders();
}

}  // namespace kq
