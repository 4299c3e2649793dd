/*
 * Builds the Video settings page from a table of controls, fills it from the preferences and
 * writes the edited values back. The base page handles the bound fields, while the code here adds
 * what the binding does not cover: radio buttons, the template memo, arrows, filled lists and
 * values stored in a form other than the one shown. CreateControls must run first, since the rest
 * looks controls up by name and uses the pointers it sets. ReadPrefs then loads values and
 * refreshes the dependent labels, colours and enabled states, which the change handlers keep
 * current afterwards. On storing, Validate checks the number fields, ApplyChanges repairs texts
 * before the base takes them, and AfterApply writes the special values and has the main window
 * update its settings.
 */
#include "settings/VideoPage_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <utility>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/OsdWindow_win.h"
#include "mainwindow/SettingsCache.h"
#include "platform/NumberText.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "settings/ConfigWindow_win.h"
#include "settings/TagMenu_win.h"
#include "settings/VideoPage.h"

namespace kq {

namespace {

using P = TPlaceKind;
// The outer width of a tab and the width of a group on it. A check box of kIn - 24 placed at 12
// keeps the same margin on both sides of its group.
constexpr int kW = 540, kIn = 508;

// The fourth value names the parent, and each parent stands above its children. Positions are
// relative to that parent. The code below finds controls by these names and casts them by their
// kind without a check, so a renamed row or a changed kind must be followed there too;
// cbDeltaZoom, for one, is an edit and not a combo. Names ending in "Label", such as
// edAspectRatioLabel, are not rows here and are looked up through FindControl with a null test.
const TPlace kPlaces[] = {
    {L"tsMisc", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Video.tsMain"},
    {L"gbAspectRatio", P::Group, Bounds(4, 6, kIn, 102), L"tsMisc", L"Config.Video.AspectRatio"},
    {L"cbAspectRatioForced", P::Check, Bounds(12, 20, kIn - 24, 20), L"gbAspectRatio"},
    {L"cbAspectRatio", P::Combo, Bounds(12, 44, 300, 24), L"gbAspectRatio"},
    {L"edAspectRatio", P::Edit, Bounds(12, 72, 280, 22), L"gbAspectRatio", L"Config.AspectRatioCustom", false, 200},
    {L"gbOnTop", P::Group, Bounds(4, 114, kIn, 54), L"tsMisc", L"Config.Video.gbOnTop"},
    {L"cbOnTop", P::Combo, Bounds(12, 20, 300, 24), L"gbOnTop"},
    {L"gbSeek", P::Group, Bounds(4, 174, kIn, 80), L"tsMisc", L"Config.Seek"},
    {L"edKeySeek", P::Edit, Bounds(12, 20, 200, 22), L"gbSeek", nullptr, false, 140},
    {L"edKeyJump", P::Edit, Bounds(12, 48, 200, 22), L"gbSeek", nullptr, false, 140},
    {L"cbKeyFrame", P::Check, Bounds(240, 21, kIn - 252, 20), L"gbSeek"},
    {L"cbDeltaZoom", P::Edit, Bounds(16, 266, 200, 22), L"tsMisc", nullptr, false, 140},
    {L"tbSpeed", P::Track, Bounds(16, 294, 400, 30), L"tsMisc", nullptr, false, 140},
    {L"lbSpeed", P::Label, Bounds(424, 300, 60, 18), L"tsMisc", nullptr, true},
    {L"cbSaveBCS", P::Check, Bounds(16, 330, kIn - 24, 20), L"tsMisc"},
    {L"cbEnableHardwarePreProcessor", P::Check, Bounds(16, 354, kIn - 24, 20), L"tsMisc"},
    {L"gbTubes", P::Group, Bounds(4, 384, kIn, 54), L"tsMisc", L"Config.Video.Tubes"},
    {L"cbYoutubeVQ", P::Combo, Bounds(12, 20, 360, 24), L"gbTubes"},

    {L"tsPreview", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Mouse.Preview"},
    {L"gbPreview", P::Group, Bounds(4, 6, kIn, 104), L"tsPreview", L"Config.Mouse.gbPreview"},
    {L"cbPreview", P::Combo, Bounds(12, 20, kIn - 24, 24), L"gbPreview"},
    {L"edtPreview_W", P::Edit, Bounds(12, 50, 50, 22), L"gbPreview"},
    {L"lblX", P::Label, Bounds(68, 53, 12, 18), L"gbPreview"},
    {L"edtPreview_H", P::Edit, Bounds(82, 50, 50, 22), L"gbPreview"},
    {L"lblPix", P::Label, Bounds(138, 53, 120, 18), L"gbPreview", L"Config.Mouse.Preview.Pix"},
    {L"cbAlgoritm", P::Check, Bounds(12, 78, kIn - 24, 20), L"gbPreview"},
    {L"gbPreviewTime", P::Group, Bounds(4, 116, kIn, 138), L"tsPreview", L"Config.Mouse.Preview.Time"},
    {L"cbTimerEnable", P::Check, Bounds(12, 20, 230, 20), L"gbPreviewTime"},
    {L"cbTimeFontBold", P::Check, Bounds(250, 20, 240, 20), L"gbPreviewTime"},
    {L"spTimeClr", P::Color, Bounds(12, 46, 150, 20), L"gbPreviewTime", nullptr, false, 100},
    {L"edtFntSz", P::Edit, Bounds(250, 45, 160, 22), L"gbPreviewTime", nullptr, false, 110},
    {L"gbBackground", P::Group, Bounds(8, 72, kIn - 16, 60), L"gbPreviewTime", L"Config.OSD.BG", true},
    {L"bbBGColor", P::Color, Bounds(250, 18, 50, 18), L"gbBackground"},
    {L"cbOutlineColor", P::Check, Bounds(10, 38, 150, 18), L"gbBackground"},
    {L"bgOutline", P::Color, Bounds(250, 38, 50, 18), L"gbBackground"},
    {L"gbDetectFPM", P::Group, Bounds(4, 260, kIn, 52), L"tsPreview", L"Config.Mouse.Preview.DetectFPM", true},
    {L"cbDetectFPM", P::Check, Bounds(12, 22, 200, 20), L"gbDetectFPM"},
    {L"edtStep", P::Edit, Bounds(240, 20, 170, 22), L"gbDetectFPM", nullptr, false, 110},
    {L"gbPVSeek", P::Group, Bounds(4, 318, kIn, 80), L"tsPreview", L"Config.Mouse.Preview.gbPVSeek", true},
    {L"cbPVSeek", P::Check, Bounds(12, 20, kIn - 24, 20), L"gbPVSeek"},
    {L"edtSeekS", P::Edit, Bounds(12, 48, 156, 22), L"gbPVSeek", L"Config.Mouse.Preview.edtPVSeekS", false, 86},
    {L"edtSeekC", P::Edit, Bounds(176, 48, 156, 22), L"gbPVSeek", L"Config.Mouse.Preview.edtPVSeekC", false, 86},
    {L"edtSeekA", P::Edit, Bounds(340, 48, 156, 22), L"gbPVSeek", L"Config.Mouse.Preview.edtPVSeekA", false, 86},
    {L"cbKeyFramePreview", P::Check, Bounds(16, 406, kIn - 24, 20), L"tsPreview"},

    {L"tsScrs", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Video.tsScreens"},
    {L"gbSSDir", P::Group, Bounds(4, 6, kIn, 80), L"tsScrs", L"Config.ScreenShotDir"},
    {L"edScrShDir", P::Edit, Bounds(12, 22, 392, 22), L"gbSSDir"},
    {L"btScrShDir", P::Button, Bounds(412, 20, 84, 26), L"gbSSDir", L"Config.Video.Browse"},
    {L"cbCreateRelatedDirectoryName", P::Check, Bounds(12, 52, kIn - 24, 20), L"gbSSDir"},
    {L"cbVidScr_UseTags", P::Check, Bounds(16, 94, kIn - 24, 20), L"tsScrs"},
    {L"cbShowSubs", P::Check, Bounds(16, 118, kIn - 24, 20), L"tsScrs"},
    {L"cbDontshowThumbsDialog", P::Check, Bounds(16, 142, kIn - 24, 20), L"tsScrs"},
    {L"cbScrInfoEn", P::Check, Bounds(16, 166, kIn - 24, 20), L"tsScrs"},
    {L"btnTags", P::Button, Bounds(420, 192, 88, 26), L"tsScrs", L"Config.Info.btnFill"},
    {L"btnDef", P::Button, Bounds(420, 224, 88, 26), L"tsScrs", L"Config.Info.btnDefault"},
    {L"TntGroupBox1", P::Group, Bounds(4, 292, kIn, 64), L"tsScrs", L"Config.Video.ScrType"},
    {L"cbScrFormat", P::Combo, Bounds(12, 24, 100, 24), L"TntGroupBox1"},
    {L"tbQual", P::Track, Bounds(124, 20, 300, 30), L"TntGroupBox1"},
    {L"lblQual", P::Label, Bounds(432, 26, 60, 18), L"TntGroupBox1"},

    {L"tsRO", P::Tab, Bounds(8, 8, kW, 504), nullptr, L"Config.Video.tsRO"},
    {L"cbRendType", P::Combo, Bounds(12, 12, 400, 24), L"tsRO", nullptr, false, 200},
    {L"cbResizer", P::Combo, Bounds(12, 44, 400, 24), L"tsRO", nullptr, false, 200},
    {L"cbEVRBufs", P::Combo, Bounds(12, 76, 300, 24), L"tsRO", L"Config.Video.EVRBufs", true, 200},
    {L"cbOptsQoS", P::Check, Bounds(12, 108, kIn - 24, 20), L"tsRO"},
    {L"cbMonitorForFullScr", P::Combo, Bounds(12, 140, 480, 24), L"tsRO", L"Config.Video.MonitorForFullScr", false,
     200},
};

// Pairs of edit and preference key. The row order must match kStepDefaults, which ReadPrefs reads
// with the same index.
const wchar_t* const kSteps[][2] = {{L"edtSeekS", L"Mouse.Preview.ShiftDeltaPreview"},
                                    {L"edtSeekC", L"Mouse.Preview.CtrlDeltaPreview"},
                                    {L"edtSeekA", L"Mouse.Preview.AltDeltaPreview"}};
// Milliseconds, so 1, 10 and 60 seconds. They are used only where the preference is missing; a
// stored value goes through ClampPreviewStep instead.
const int32_t kStepDefaults[] = {1000, 10000, 60000};
// Black has a special stored form under these keys: AfterApply writes it as 1 and ReadPrefs turns
// 1 back into black. A stored colour of exactly 1 therefore shows as black.
const wchar_t* const kColors[][2] = {{L"spTimeClr", L"Mouse.Preview.Time.TextClr"},
                                     {L"bbBGColor", L"Mouse.Preview.Time.BgClr"},
                                     {L"bgOutline", L"Mouse.Preview.Time.TextBrdClr"}};
// The \r\n here is a real line break, so the Default button can put this text into the memo as it
// is. ExpandLineBreaks is for stored text that spells the sequence out in characters.
constexpr wchar_t kTemplateDefault[] = L"{TITLE}{FORMAT} \r\nPosition: {POSITION} / {DURATION}";

// Both Core and its Prefs must exist before the page is used, as neither pointer is tested.
CXMLPrefs& Prefs() { return *Core->Prefs; }
// The cast is unchecked: pass only controls whose row in kPlaces is a Check.
bool Checked(TControl* c) { return static_cast<TCheckBox*>(c)->Checked(); }

// Lines stand in the order of enumeration. Since the combo puts its automatic item first, Lines[0]
// becomes item 1.
struct TMonitors {
  std::vector<std::wstring> Lines;
};

// Called by EnumDisplayMonitors once per monitor, with data carrying the TMonitors to fill. It
// returns TRUE in either case so that the enumeration goes on. A monitor whose details cannot be
// had is skipped without using up a number, because the number comes from the lines gathered so
// far.
BOOL CALLBACK AddMonitor(HMONITOR m, HDC, LPRECT, LPARAM data) {
  auto* out = reinterpret_cast<TMonitors*>(data);
  MONITORINFOEXW mi{};
  // GetMonitorInfoW needs the size filled in beforehand; it tells the plain structure from the
  // extended one by it.
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(m, &mi)) return TRUE;
  const int n = static_cast<int>(out->Lines.size()) + 1;
  // The rectangle is in virtual desktop coordinates, so the size is a difference: left 1920 and
  // right 3840 give a width of 1920. A second monitor of 1920 by 1080 reads "#2: 1920x1080 ", with
  // the primary mark added after the space if it applies.
  std::wstring line = L"#" + std::to_wstring(n) + L": " + std::to_wstring(mi.rcMonitor.right - mi.rcMonitor.left) +
                      L"x" + std::to_wstring(mi.rcMonitor.bottom - mi.rcMonitor.top) + L" ";
  if (mi.dwFlags & MONITORINFOF_PRIMARY) line += L"[" + LangStr(L"Primary") + L"]";
  out->Lines.push_back(line);
  return TRUE;
}

// Setting key to 0 swallows the keystroke. Backspace has to be let through by name, as it arrives
// as a character like the rest. Only the key handler filters, so text set by code is not checked
// here.
void DigitsOnly(TControl& c, bool colon) {
  c.OnKeyPress = [colon](TControl&, wchar_t& key) {
    if (key == L'\b' || (key >= L'0' && key <= L'9') || (colon && key == L':')) return;
    key = 0;
  };
}

bool IsWebAddress(const std::wstring& url) {
  std::wstring head = url.substr(0, 8);
  for (wchar_t& c : head) c = static_cast<wchar_t>(towlower(c));
  return head.starts_with(L"http://") || head.starts_with(L"https://");
}

// INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit included, so it must be ruled
// out before that bit is tested. A file of the given name yields false, as does an empty path.
bool FolderExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return !path.empty() && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TCPVideo::TCPVideo() : TBoundPage(kPlaces, VideoFields()) { Name = L"CPVideo"; }

// The base call comes first because it creates the controls from the table that the rest of the
// method looks up. The radio buttons, the memo and the arrows have no row there and are made by
// hand, each with a Name set like the others.
void TCPVideo::CreateControls() {
  TBoundPage::CreateControls();
  TControl& bg = *Control(L"gbBackground");
  bg0_ = bg.Own(new TRadioButton);
  bg0_->Create(bg, {Bounds(10, 18, 110, 18), L"", false, true});
  bg0_->Name = L"rbBG0";
  bg1_ = bg.Own(new TRadioButton);
  bg1_->Create(bg, {Bounds(126, 18, 110, 18), L"", false, false});
  bg1_->Name = L"rbBG1";
  // Both buttons share the handler, since choosing either one decides whether the background
  // colour can be picked.
  for (TRadioButton* r : {bg0_, bg1_}) r->OnClick = [this](TControl&) { UpdateEnables(); };

  TControl& scrs = *Control(L"tsScrs");
  memo_ = scrs.Own(new TMemo);
  TEdit::CreateArgs ma;
  ma.Bounds = Bounds(16, 192, 396, 92);
  memo_->Create(scrs, ma);
  memo_->Name = L"Memo1";
  // A right click in the template offers the placeholders; the memo's own menu stays shut.
  memo_->OnContextPopup = [this](TControl&, POINT, bool& handled) {
    handled = true;
    const std::wstring tag = PickOsdInfoTag(Handle());
    // An empty tag means nothing was picked; without the test an empty "{}" would be inserted.
    if (!tag.empty()) OSD_mmInfoStr(tag);
  };

  for (const wchar_t* n : {L"edKeySeek", L"edKeyJump", L"edtPreview_W", L"edtPreview_H"}) DigitsOnly(*Control(n), false);
  DigitsOnly(*Control(L"edAspectRatio"), true);
  // Three characters allow sizes up to 999. The limit holds for what the user enters, not for text
  // set by code.
  for (const wchar_t* n : {L"edtPreview_W", L"edtPreview_H"}) SendMessageW(Control(n)->Handle(), EM_LIMITTEXT, 3, 0);
  // The text is corrected on leaving the field rather than at each key, so a half-typed number is
  // left alone.
  Control(L"cbDeltaZoom")->OnExit = [](TControl& c) { c.SetText(DeltaZoomShown(c.Text())); };
  static_cast<TTrackBar*>(Control(L"tbSpeed"))->OnChange = [this](TControl&) { SpeedChanged(); };
  static_cast<TTrackBar*>(Control(L"tbQual"))->OnChange = [this](TControl&) { QualityChanged(); };
  Combo(L"cbRendType")->OnChange = [this](TControl&) { RendererChanged(); };
  // A change made while preferences are being read does not count as the user's, so it leaves the
  // stored quality as it is.
  Combo(L"cbScrFormat")->OnChange = [this](TControl&) { FormatChanged(!Reading()); };
  static_cast<TEdit*>(Control(L"edScrShDir"))->OnChange = [this](TControl&) { FolderChanged(); };
  for (const auto& [name, key] : kColors) {
    auto* shape = static_cast<TColorShape*>(Control(name));
    // The handler captures a copy of the pointer, because the variable shape ends with each turn
    // of the loop.
    shape->OnChange = [shape](TControl&) { shape->Value = static_cast<TColor>(PickedColor(shape->Value)); };
  }
  // Numbers stepped by arrows as well as typed.
  struct TArrows {
    const wchar_t *Edit, *Name;
    int Min, Max;
  };
  // Each row gives the edit, the name for its arrows and their range. The 0 to 100 for edtStep is
  // the same range ReadPrefs clamps the stored step to, so change both together.
  for (const TArrows& u : {TArrows{L"cbDeltaZoom", L"UpDownDeltaZoom", 1, 50}, TArrows{L"edtFntSz", L"udFntSz", 6, 30},
                           TArrows{L"edtStep", L"udStep", 0, 100}}) {
    TControl* edit = Control(u.Edit);
    TControl* parent = edit->Parent();
    auto* arrows = parent->Own(new TUpDown);
    TUpDown::CreateArgs ua;
    // The arrows sit against the right edge of their edit. The edit's position is relative to its
    // parent, which is why the arrows are created in that same parent.
    ua.Bounds = Bounds(edit->Left() + edit->Width(), edit->Top(), 16, edit->Height());
    ua.Associate = edit;
    ua.Min = u.Min;
    ua.Max = u.Max;
    arrows->Create(*parent, ua);
    arrows->Name = u.Name;
    // Kept so that ReadPrefs can set the arrows' position and UpdateEnables can switch them along
    // with the edit.
    arrows_.emplace_back(edit, arrows);
  }
  // The tag menu opens on a right press as on a click.
  Control(L"btnTags")->OnMouseDown = [this](TControl&, TMouseButton b, TShiftState, int, int) {
    // A left click on this button is served by ButtonClicked; taking other buttons here too would
    // open the menu twice.
    if (b != TMouseButton::Right) return;
    const std::wstring tag = PickOsdInfoTag(Handle());
    if (!tag.empty()) OSD_mmInfoStr(tag);
  };
  // Marks the context menu request as handled, so the right press brings up the tag menu alone.
  Control(L"btnTags")->OnContextPopup = [](TControl&, POINT, bool& handled) { handled = true; };
  if (Tabs()) {
    // The base may have put its own handler here, so it is kept and called first; simply replacing
    // it would lose what it does on a tab change.
    auto base = Tabs()->OnChange;
    Tabs()->OnChange = [this, base](TControl& t) {
      if (base) base(t);
      // IsWindowVisible also looks at the parent windows, so a tab change on a page not yet shown,
      // such as the one made below, does not take the focus.
      if (IsWindowVisible(Tabs()->Handle())) Tabs()->SetFocus();
    };
  }
  const std::pair<const wchar_t*, const wchar_t*> hints[] = {{L"btnTags", L"Config.Info.btnFill"},
                                                              {L"btnDef", L"Config.Info.btnDefault"}};
  for (const auto& [control, hint] : hints)
    if (TControl* c = Control(control)) c->Hint = LangStr(hint);
  // Tabs count from 0 in the order of the table: 1 is the preview, 2 the screenshots, 3 the
  // renderer. A stored 0 needs no switch, and a value outside 1 to 3 is passed over.
  const int tab = Prefs().ReadInteger(L"Config.ActiveTabVideo");
  if (Tabs() && tab >= 1 && tab <= 3) {
    Tabs()->SetTabIndex(tab);
    // The handler is called outright so that its work is done for the restored tab without relying
    // on SetTabIndex to raise it. It is certain to be set, as it was assigned above.
    Tabs()->OnChange(*Tabs());
  }
}

void TCPVideo::UpdateLang() {
  TBoundPage::UpdateLang();
  // memo_ stays null until CreateControls has run, and the controls addressed below do not exist
  // before that either.
  if (!memo_) return;
  Control(L"lblX")->SetText(L"x");
  for (TRadioButton* r : {bg0_, bg1_}) r->SetText(LangStr(r == bg0_ ? L"Config.OSD.BG.Transparent" : L"Config.OSD.BG.Color"));
  Control(L"gbSeek")->SetText(LangStrPadded(L"Config.Seek"));
  // Fixed texts of their own.
  auto refill = [](TComboBox* c, const std::vector<std::wstring>& items) {
    // Clearing the list loses the selection, so the index is taken before and set again after.
    // This works because the items keep their order whatever their texts.
    const int i = c->ItemIndex();
    c->Clear();
    for (const std::wstring& s : items) c->AddItem(s);
    c->SetItemIndex(i);
  };
  // The order carries meaning: FormatChanged takes item 0, BMP, as the format without a quality
  // setting.
  refill(Combo(L"cbScrFormat"), {L"BMP", L"JPG", L"PNG"});
  // The item index is the renderer code handed to RendererEnables, and RendererChanged tests for
  // 2, madVR. Reordering these items would change what a choice means.
  refill(Combo(L"cbRendType"), {L"EVR", L"EVR CA", L"madVR", L"<No Video>"});
  std::vector<std::wstring> quality;
  for (const wchar_t* q : YoutubeQualityItems()) quality.push_back(q);
  refill(Combo(L"cbYoutubeVQ"), quality);
  refill(Combo(L"cbEVRBufs"), EvrBufferItems());
  Control(L"cbEnableHardwarePreProcessor")->SetText(LangStr(L"Command.3380"));
  Control(L"tbSpeed")->Hint = LangStr(L"Config.Speed.Tb.Hint");
  Control(L"tbQual")->Hint = LangStr(L"Config.Video.ScrQuality");
  Control(L"edScrShDir")->Hint = LangStr(L"Config.Video.ScrEdt.Hint");
  Control(L"btScrShDir")->Hint = LangStr(L"Config.Video.Browse");
  Control(L"cbAspectRatio")->Hint = LangStr(L"Config.Video.AspectRatioCb.Hint");
  Control(L"cbOnTop")->Hint = LangStr(L"Config.Video.OnTop.Hint");
  Control(L"cbScrInfoEn")->Hint = LangStr(L"Config.Video.ScrOSD.Hint");
  Control(L"cbCreateRelatedDirectoryName")->Hint = LangStr(L"Config.Video.Dir.Hint");
  for (const auto& [edit, key] : kSteps) {
    Control(edit)->Hint = LangStr(L"Config.Mouse.Preview.edtPVSeek.Hint");
    if (TControl* l = FindControl(std::wstring(edit) + L"Label")) l->Hint = Control(edit)->Hint;
  }
  const std::pair<const wchar_t*, const wchar_t*> hints[] = {
      {L"cbRendTypeLabel", L"Config.Video.RendType.Hint"},
      {L"cbMonitorForFullScr", L"Config.Video.MonitorForFullScr.Hint"},
      {L"cbMonitorForFullScrLabel", L"Config.Video.MonitorForFullScr.Hint"},
      {L"lbSpeed", L"Config.Video.lbSpeed"},
      {L"edtStep", L"Config.Mouse.Preview.DetectFPM.Step.Hint"},
      {L"edtStepLabel", L"Config.Mouse.Preview.DetectFPM.Step.Hint"}};
  for (const auto& [name, key] : hints)
    if (TControl* c = FindControl(name)) c->Hint = LangStr(key);
}

// The base loads the bound fields first; then come the values that need a list, a default or a
// conversion. The display handlers run near the end, and UpdateEnables comes last because it looks
// at the state of the controls filled before it.
void TCPVideo::ReadPrefs() {
  LogWrite(L"+TCPVideo.ReadPrefs");
  TBoundPage::ReadPrefs();
  // The monitors, the first item choosing by itself.
  TMonitors monitors;
  // The list is built anew on each read, so monitors added or removed since then are taken into
  // account.
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  auto* mon = Combo(L"cbMonitorForFullScr");
  mon->Clear();
  mon->AddItem(LangStr(L"Forms.Video.AutoDetect"));
  for (const std::wstring& l : monitors.Lines) mon->AddItem(l);
  const int32_t m = Prefs().ReadInteger(L"Video.MonitorForFullScr");
  // The stored number is the item index: 0 is automatic and 2 is monitor #2. With a single monitor
  // the list has two items, so a stored 2 falls back to 0.
  mon->SetItemIndex(m >= 0 && m < mon->Count() ? m : 0);

  // A missing preference shows item 1, EVR CA, whereas one that is present but not a number shows
  // 0, EVR.
  const int renderer =
      Prefs().ExistAttr(L"Video.Renderer.Type") ? RendererTypeShown(Prefs().ReadString(L"Video.Renderer.Type")) : 1;
  Combo(L"cbRendType")->SetItemIndex(renderer);
  Combo(L"cbYoutubeVQ")->SetItemIndex(YoutubeQualityIndex(Prefs().ReadString(L"Codecs.Tubes.Youtube.PreferQuality")));
  const std::wstring bufs = Prefs().ReadString(L"Video.Renderer.EVR.Bufs");
  auto* bufList = Combo(L"cbEVRBufs");
  // The selection is cleared first, so a stored text that is not in the list, such as "22", shows
  // no choice. AfterApply then leaves that preference as it stands.
  bufList->SetItemIndex(-1);
  for (int i = 0; i < bufList->Count(); ++i)
    if (bufList->Item(i) == bufs) bufList->SetItemIndex(i);

  // Detection as the main window holds it.
  static_cast<TCheckBox*>(Control(L"cbDetectFPM"))->SetChecked(MainSettings().stPreview_DFPM);
  Control(L"edtStep")->SetText(IntToStr(std::clamp(MainSettings().stPreview_DFPM_Step, 0, 100)));
  for (size_t i = 0; i < 3; ++i) {
    const wchar_t* key = kSteps[i][1];
    // The value is clamped for display as well: a stored 5 appears as 10.
    const int32_t v = Prefs().ExistAttr(key) ? Prefs().ReadInteger(key) : kStepDefaults[i];
    Control(kSteps[i][0])->SetText(IntToStr(ClampPreviewStep(v)));
  }
  for (const auto& [name, key] : kColors) {
    auto* shape = static_cast<TColorShape*>(Control(name));
    // Undoes the special form in which AfterApply stores black.
    if (shape->Value == 1) shape->Value = clBlack;
  }
  const bool transparent = Prefs().ReadBool(L"Mouse.Preview.Time.BgClr_Trans");
  bg0_->SetChecked(transparent);
  bg1_->SetChecked(!transparent);
  initialStr_ = Prefs().ExistAttr(L"App.ScreenShotTimestampInfo") ? Prefs().ReadString(L"App.ScreenShotTimestampInfo")
                                                                   : std::wstring(kTemplateDefault);
  memo_->SetText(ExpandLineBreaks(initialStr_));
  // The arrows step from the number shown.
  for (const auto& [edit, arrows] : arrows_) {
    int32_t v = 0;
    // If the field holds no number, the arrows keep their position.
    if (TryStrToInt(edit->Text(), v)) arrows->SetPosition(v);
  }
  // Gives the first change by the user a format to be compared with.
  lastFormat_ = Value(L"cbScrFormat").Index;
  // These handlers are run outright so that labels, visibility and colours match the values just
  // read, whether or not setting them raised a change.
  SpeedChanged();
  FormatChanged(false);
  QualityChanged();
  FolderChanged();
  UpdateEnables();
  LogWrite(L"-TCPVideo.ReadPrefs");
}

// The labels are controls apart from their fields, so they are shown or hidden here by ExMd;
// FindControl may return null for them.
void TCPVideo::RefreshPageOptions() {
  TBoundPage::RefreshPageOptions();
  for (const wchar_t* n : {L"cbEVRBufsLabel", L"cbResizerLabel", L"tbSpeedLabel"})
    if (TControl* c = FindControl(n)) c->SetVisible(ExMd);
}

// Moves the track bar to an allowed stop and labels it. Setting the position may raise this
// handler again; the comparison ends that, because the bar then already rests on the snapped
// value. SnapSpeed must therefore return a stop unchanged.
void TCPVideo::SpeedChanged() {
  auto* t = static_cast<TTrackBar*>(Control(L"tbSpeed"));
  const int snapped = SnapSpeed(t->Position());
  if (snapped != t->Position()) t->SetPosition(snapped);
  Control(L"lbSpeed")->SetText(SpeedLabel(snapped));
}

void TCPVideo::RendererChanged() {
  int type = Combo(L"cbRendType")->ItemIndex();
  // The check is made only for a choice by the user. While preferences are read, a stored madVR is
  // shown as it is and no web page opens.
  if (type == 2 && !Reading() && !TSystemHelper::IsMadVRInstalled()) {
    // Without the renderer the choice goes back to the one in use.
    LogWrite(L"TCPVideo: madVR is not installed");
    type = std::clamp(MainSettings().stRendererType, 0, 3);
    Combo(L"cbRendType")->SetItemIndex(type);
    // Where to get it: an address of the settings, and only a web one.
    const std::wstring page = Prefs().ReadString(L"Video.Renderer.MadVRPage");
    // The shell's "open" would start a local file or program just as readily, hence the test of
    // the address. An empty preference fails it, and nothing is opened.
    if (IsWebAddress(page)) {
      LogWrite(L"TCPVideo: opening " + page);
      ShellExecuteW(Handle(), L"open", page.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
  }
  // Comes after the possible step back, so that the enabled states follow the renderer that is
  // finally selected.
  UpdateEnables();
}

// Shows the quality controls for any index but 0 and, on a real change by the user, resets the
// quality to 80. Going from JPG to PNG resets it, and so does going from JPG to BMP and back,
// since lastFormat_ is 0 in between. Choosing the same format again keeps the quality.
void TCPVideo::FormatChanged(bool byUser) {
  const int f = Combo(L"cbScrFormat")->ItemIndex();
  const bool quality = f != 0;
  Control(L"tbQual")->SetVisible(quality);
  Control(L"lblQual")->SetVisible(quality);
  if (byUser && quality && f != lastFormat_) {
    auto* t = static_cast<TTrackBar*>(Control(L"tbQual"));
    // The range is set before the position, because a track bar holds its position within the
    // range in force.
    t->SetRange(10, 99);
    t->SetPosition(80);
    QualityChanged();
  }
  lastFormat_ = f;
}

void TCPVideo::QualityChanged() {
  auto* t = static_cast<TTrackBar*>(Control(L"tbQual"));
  auto* l = static_cast<TLabel*>(Control(L"lblQual"));
  l->SetText(IntToStr(t->Position()) + L"%");
  // With no colour given, the label keeps the one it had.
  if (auto c = QualityColor(t->Position())) l->FontColor = static_cast<TColor>(*c);
  l->Invalidate();
}

// Shows the path in green while the folder exists and in another colour otherwise. It runs on each
// change of the text, so it asks the file system at every keystroke.
void TCPVideo::FolderChanged() {
  auto* e = static_cast<TEdit*>(Control(L"edScrShDir"));
  e->FontColor = FolderExists(e->Text()) ? TColor(0x008000) : TColor(0x0000FF);
  e->Invalidate();
}

// Works out each state afresh from the controls as they stand, so it can be called at any time
// once they exist and after any change.
void TCPVideo::UpdateEnables() {
  const bool forced = Checked(Control(L"cbAspectRatioForced"));
  Control(L"cbAspectRatio")->SetEnabled(forced);
  // Item 5 is the one that goes with the custom ratio field; a change to the order of that list
  // must be followed here.
  const bool custom = Value(L"cbAspectRatio").Index == 5;
  Control(L"edAspectRatio")->SetEnabled(custom);
  if (TControl* l = FindControl(L"edAspectRatioLabel")) l->SetEnabled(custom);

  const TRendererEnables r = RendererEnables(Combo(L"cbRendType")->ItemIndex());
  Control(L"cbOptsQoS")->SetEnabled(r.QoS);
  Control(L"cbResizer")->SetEnabled(r.Resizer);
  Control(L"cbEVRBufs")->SetEnabled(r.Buffers);

  // The preview mode enables its controls; the time stamp, frame seeking
  // and the detection step then follow their own boxes alone.
  const bool preview = Value(L"cbPreview").Index > 0;
  const bool timer = Checked(Control(L"cbTimerEnable"));
  const bool frames = Checked(Control(L"cbAlgoritm"));
  const bool step = Checked(Control(L"cbDetectFPM"));
  // With preview off and cbTimerEnable still ticked, the box itself is disabled while the font
  // size field stays enabled, as it follows the tick.
  for (const wchar_t* n : {L"edtPreview_W", L"edtPreview_H", L"cbAlgoritm", L"gbDetectFPM", L"cbDetectFPM",
                           L"cbTimerEnable"})
    Control(n)->SetEnabled(preview);
  for (const wchar_t* n : {L"cbTimeFontBold", L"spTimeClr", L"gbBackground", L"cbOutlineColor", L"edtFntSz"})
    Control(n)->SetEnabled(timer);
  for (const wchar_t* n : {L"spTimeClrLabel", L"edtFntSzLabel"})
    if (TControl* c = FindControl(n)) c->SetEnabled(timer);
  bg0_->SetEnabled(timer);
  bg1_->SetEnabled(timer);
  // The colour needs both the time stamp and the choice of a coloured background; with a
  // transparent one there is nothing to pick.
  Control(L"bbBGColor")->SetEnabled(timer && bg1_->Checked());
  Control(L"bgOutline")->SetEnabled(timer && Checked(Control(L"cbOutlineColor")));
  for (const wchar_t* n : {L"gbPVSeek", L"cbPVSeek", L"edtSeekS", L"edtSeekC", L"edtSeekA"}) Control(n)->SetEnabled(frames);
  for (const wchar_t* n : {L"edtSeekSLabel", L"edtSeekCLabel", L"edtSeekALabel"})
    if (TControl* c = FindControl(n)) c->SetEnabled(frames);
  Control(L"edtStep")->SetEnabled(step);
  // The arrows go with their fields.
  for (const auto& [edit, arrows] : arrows_) arrows->SetEnabled(edit->Enabled());
  if (TControl* c = FindControl(L"edtStepLabel")) c->SetEnabled(step);
}

void TCPVideo::ButtonClicked(const std::wstring& name) {
  if (name == L"btScrShDir") {
    if (frConfig) frConfig->SwitchCfgTopPos(nullptr, true);
    // An empty result means no folder was chosen, and the field keeps its text.
    const std::wstring chosen = TSystemHelper::SelectFolder(Control(L"edScrShDir")->Text(), Handle());
    TopTimerPaused = false;
    if (!chosen.empty()) Control(L"edScrShDir")->SetText(chosen);
  } else if (name == L"btnDef") {
    // Replaces the whole template in the memo only; the preference is written in AfterApply.
    memo_->SetText(kTemplateDefault);
  } else if (name == L"btnTags") {
    const std::wstring tag = PickOsdInfoTag(Handle());
    if (!tag.empty()) OSD_mmInfoStr(tag);
  }
}

// Takes the tag without braces, so "POSITION" goes in as "{POSITION}". It replaces the memo's
// selection, or is inserted at the caret if nothing is selected, and the TRUE lets the user undo
// it.
void TCPVideo::OSD_mmInfoStr(const std::wstring& data) {
  const std::wstring tag = L"{" + data + L"}";
  SendMessageW(memo_->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(tag.c_str()));
}

// Returns nullopt if all is well, otherwise the name of the first field at fault, with the focus
// moved there for the steps. Only the form is checked, not the range: "5" passes here and is
// stored as 10 by AfterApply.
std::optional<std::wstring> TCPVideo::Validate() {
  if (auto bad = TBoundPage::Validate()) return bad;
  for (const auto& [edit, key] : kSteps) {
    int32_t v = 0;
    if (!TryStrToInt(Control(edit)->Text(), v)) {
      Control(edit)->SetFocus();
      return std::wstring(edit);
    }
  }
  return std::nullopt;
}

// The texts are repaired in the controls before the base call, so that it works with the repaired
// ones and the user sees what was taken.
void TCPVideo::ApplyChanges() {
  LogWrite(L"+TCPVideo.ApplyChanges");
  for (const wchar_t* n : {L"edKeySeek", L"edKeyJump"})
    if (Control(n)->Text().empty()) Control(n)->SetText(L"10");
  if (Control(L"edAspectRatio")->Text().empty()) Control(L"edAspectRatio")->SetText(L"47:20");
  // A folder that cannot be used gives way to the Pictures folder's own.
  const std::wstring folder = Control(L"edScrShDir")->Text();
  const std::wstring stored =
      ScreenshotFolderToStore(folder, FolderExists(folder), TSystemHelper::GetMyPicturesFolder());
  // For a folder kept as typed this test is already true; it matters when the replacement folder
  // has yet to be made.
  if (!FolderExists(stored)) CreateDirectoryW(stored.c_str(), nullptr);  // one level; a failure is passed over
  if (stored != folder) Control(L"edScrShDir")->SetText(stored);
  TBoundPage::ApplyChanges();
  LogWrite(L"-TCPVideo.ApplyChanges");
}

// Stores the values whose saved form differs from what the control holds, then passes the news on
// to the main window.
void TCPVideo::AfterApply() {
  Prefs().WriteString(L"Codecs.Tubes.Youtube.PreferQuality", YoutubeQualityCode(Combo(L"cbYoutubeVQ")->ItemIndex()));
  auto* bufs = Combo(L"cbEVRBufs");
  // Without a selection the stored text is left alone, so a value the list does not offer
  // survives.
  if (bufs->ItemIndex() >= 0) Prefs().WriteString(L"Video.Renderer.EVR.Bufs", bufs->Item(bufs->ItemIndex()));
  const int mon = Combo(L"cbMonitorForFullScr")->ItemIndex();
  Prefs().WriteInteger(L"Video.MonitorForFullScr", mon < 0 ? 0 : mon);
  Prefs().WriteBool(L"Mouse.Preview.Time.BgClr_Trans", bg0_->Checked());
  // Only black is rewritten here, as 1; the other colours are left to the bound fields.
  for (const auto& [name, key] : kColors)
    if (static_cast<TColorShape*>(Control(name))->Value == clBlack) Prefs().WriteInteger(key, 1);
  // Written back with real line breaks.
  Prefs().WriteString(L"App.ScreenShotTimestampInfo", memo_->Text());
  for (const auto& [edit, key] : kSteps) {
    int32_t v = 0;
    TryStrToInt(Control(edit)->Text(), v);
    // A typed 400000 becomes 300000, and the field is updated to show the number actually stored.
    const int32_t clamped = ClampPreviewStep(v);
    Control(edit)->SetText(IntToStr(clamped));
    Prefs().WriteInteger(key, clamped);
  }
  // A page without tabs, or an index outside 0 to 3, is saved as 0, the first tab.
  int tab = Tabs() ? Tabs()->TabIndex() : 0;
  Prefs().WriteInteger(L"Config.ActiveTabVideo", tab >= 0 && tab <= 3 ? tab : 0);
  LogWrite(L"Main - UpdateSettings");
  // Follows all the writes above, so that the main window finds the new preferences in place. The
  // window, its player and its OSD may each be absent, and each is tested.
  if (frMain) {
    frMain->UpdateSettings();
    if (TPlayer* player = frMain->AttachedPlayer()) player->ApplyStoredAspectRatio();
    if (COSDManager* osd = frMain->OSD()) osd->EraseOSD();
  }
}

}  // namespace kq
