/*
 * Holds the table that ties each named control of the mouse settings to a preference key, with its
 * starting value, range and caption, plus three small rules for values the table cannot express.
 * The item lists come first because the table's choice entries point at them. The page takes the
 * table through MouseFields and finds controls by the names in it, so a name must be spelled the
 * same in both places. The functions at the end keep no state and work only on their arguments.
 */
#include "settings/MousePage.h"

#include "core/StringHelpers.h"
#include "platform/NumberText.h"

namespace kq {

namespace {

using K = TFieldKind;
using R = TReload;

// The item lists hold language keys, not texts. An item's position is the value of the choice, so
// inserting or reordering items would change what existing settings mean. The closing nullptr
// marks the end, since the table entry has only a pointer and no count. The entry's upper limit
// must follow the list: five items here, so cbMouseLeft runs from 0 to 4 and starts at 3, the
// fourth item.
const wchar_t* const kLeft[] = {L"Config.Mouse.Left.0", L"Config.Mouse.Left.1", L"Config.Mouse.Left.2",
                                L"Config.Mouse.Left.3", L"Config.Mouse.LeftDbl.2", nullptr};
// The third item borrows its caption from the right button's list; its value is still 2, its place
// here. Values run from 0 to 3.
const wchar_t* const kLeftDbl[] = {L"Config.Mouse.LeftDbl.0", L"Config.Mouse.LeftDbl.1", L"Config.Mouse.Right.0",
                                   L"Config.Mouse.LeftDbl.2", nullptr};
// Eight items, values 0 to 7. The page compares this choice with 4, the fifth item, to decide
// whether the cbWheel0 to cbWheel14 boxes are enabled, so that item has to keep its place.
const wchar_t* const kMiddle[] = {L"Config.Mouse.Middle.0", L"Config.Mouse.Middle.1", L"Config.Mouse.Middle.2",
                                  L"Config.Mouse.Middle.3", L"Config.Mouse.Middle.4", L"Config.Mouse.Middle.5",
                                  L"Config.Mouse.Middle.6", L"Config.Mouse.LeftDbl.2", nullptr};
// A caption shared between lists does not mean a shared value: LeftDbl.0 is value 2 here but 0 in
// kLeftDbl. Code that compares such a value has to know which control it came from.
const wchar_t* const kRight[] = {L"Config.Mouse.Right.0", L"Config.Mouse.Right.1", L"Config.Mouse.LeftDbl.0",
                                 L"Config.Mouse.LeftDbl.2", nullptr};
// Seven items, values 0 to 6. The sixth takes its caption from a Wheel key and the last from a
// LeftDbl key, so the number in a key is not always the value.
const wchar_t* const kAdditional[] = {L"Config.Mouse.AdditionalKeys.0", L"Config.Mouse.AdditionalKeys.1",
                                      L"Config.Mouse.AdditionalKeys.2", L"Config.Mouse.AdditionalKeys.3",
                                      L"Config.Mouse.AdditionalKeys.4", L"Config.Mouse.Wheel.6",
                                      L"Config.Mouse.LeftDbl.2", nullptr};
// Shared by all eight wheel choices, one for the bare wheel and seven for combinations of Ctrl,
// Shift and Alt, so a change here reaches each of them. Position and key number agree from 0 to
// 15. The four choices with more than one modifier start at 15, the last item. The boxes cbWheel0
// to cbWheel14 reuse the first fifteen captions; item 15 has no box.
const wchar_t* const kWheelTypes[] = {
    L"Config.Mouse.WheelType.0",  L"Config.Mouse.WheelType.1",  L"Config.Mouse.WheelType.2",
    L"Config.Mouse.WheelType.3",  L"Config.Mouse.WheelType.4",  L"Config.Mouse.WheelType.5",
    L"Config.Mouse.WheelType.6",  L"Config.Mouse.WheelType.7",  L"Config.Mouse.WheelType.8",
    L"Config.Mouse.WheelType.9",  L"Config.Mouse.WheelType.10", L"Config.Mouse.WheelType.11",
    L"Config.Mouse.WheelType.12", L"Config.Mouse.WheelType.13", L"Config.Mouse.WheelType.14",
    L"Config.Mouse.WheelType.15", nullptr};
// For the two top corners, with values 0 to 9. The first seven follow their key numbers, but the
// last three use command captions: Command.353 is value 7, Command.401 is 8 and Command.355 is 9.
const wchar_t* const kClickAreas[] = {
    L"Config.Mouse.Area.Deystvie.0",  L"Config.Mouse.Area.DeystvieN.1", L"Config.Mouse.Area.DeystvieN.2",
    L"Config.Mouse.Area.DeystvieN.3", L"Config.Mouse.Area.DeystvieN.4", L"Config.Mouse.Area.DeystvieN.5",
    L"Config.Mouse.Area.DeystvieN.6", L"Command.353",                   L"Command.401",
    L"Command.355",                   nullptr};
// For the left, top and right areas, with values 0 to 7. It shares only its first item with the
// corner list, so the same number above 0 names different captions in the two. The bottom area has
// no list, because cbAreaBottom is a plain check box.
const wchar_t* const kDragAreas[] = {L"Config.Mouse.Area.Deystvie.0", L"Config.Mouse.Area.Deystvie.1",
                                     L"Config.Mouse.Area.Deystvie.2", L"Config.Mouse.Area.Deystvie.3",
                                     L"Config.Mouse.Area.Deystvie.4", L"Config.Mouse.Area.Deystvie.5",
                                     L"Config.Mouse.Area.Deystvie.6", L"Config.Mouse.Area.Deystvie.7", nullptr};
// Two items, values 0 and 1, shown as radio buttons on the page.
const wchar_t* const kSchemes[] = {L"Config.Mouse.Area.rgShema.0", L"Config.Mouse.Area.rgShema.1", nullptr};
// Used by both outline choices, cbStyleArea starting at 1 and cbStyleZonaArea at 0. The upper
// bound in OutlineStyleShown and the pens the page picks for 0, 1 and 2 both depend on there being
// three items in this order.
const wchar_t* const kStyles[] = {L"Config.Mouse.Area.cbStyleArea.0", L"Config.Mouse.Area.cbStyleArea.1",
                                  L"Config.Mouse.Area.cbStyleArea.2", nullptr};
// One list for the four edges, with values 0 to 7. The edges start on different items: left 0, top
// 4, right 5 and bottom 6.
const wchar_t* const kSliders[] = {L"Config.Mouse.Reg.Items0", L"Config.Mouse.Reg.Items1", L"Config.Mouse.Reg.Items2",
                                   L"Config.Mouse.Reg.Items3", L"Config.Mouse.Reg.Items4", L"Config.Mouse.Reg.Items5",
                                   L"Config.Mouse.Reg.Items6", L"Config.Mouse.Reg.Items7", nullptr};

// The bottom area's minutes-or-frames pair is read and written by the page.
const TFieldBinding kFields[] = {
    {L"cbMouseLeft", K::Choice, L"Mouse.Left", 3, 0, 4, 1, L"Config.Mouse.Left", false, false, R::None, false, kLeft},
    {L"cbMouseLeftDbl", K::Choice, L"Mouse.LeftDbl", 1, 0, 3, 1, L"Config.Mouse.LeftDbl", false, false, R::None, false, kLeftDbl},
    {L"cbMouseMiddle", K::Choice, L"Mouse.Middle", 0, 0, 7, 1, L"Config.Mouse.Middle", false, false, R::None, false, kMiddle},
    {L"cbMouseRight", K::Choice, L"Mouse.Right", 0, 0, 3, 1, L"Config.Mouse.Right", false, false, R::None, false, kRight},
    {L"cbAdditionalkeys", K::Choice, L"Mouse.Additional", 2, 0, 6, 1, L"Config.Mouse.AdditionalKeys", false, false, R::None, false, kAdditional},
    {L"edMouseTimeout", K::Number, L"Mouse.TimeOut", 1, 0, 30, 1, L"Config.Mouse.HideMouse", false, false},
    {L"cbHoverCPanel", K::Check, L"Mouse.HoverCPanel", 1, 0, 0, 1, L"Config.Mouse.HoverCPanel", true, true},
    {L"cbHoverCCaption", K::Check, L"Mouse.HoverCCaption", 1, 0, 0, 1, L"Config.Mouse.HoverCCaption", true, true},
    {L"cbShowMouseFSp", K::Check, L"Mouse.ShowMouseFSp", 0, 0, 0, 1, L"Config.Mouse.ShowMouseFSp", true, true},
    {L"cbShowOnMouse", K::Check, L"PlayList.ShowOnMouseEnter", 0, 0, 0, 1, L"Config.Playlist.ShowOnMouseEnter", true, true},
    {L"cbShowOnMouseRClick", K::Check, L"Playlist.ShowOnMouseRClick", 0, 0, 0, 1, L"Config.Playlist.ShowOnMouseRClick", true, true},
    {L"cbNotMoveVideo", K::Check, L"Nastr.NotMoveVideo", 0, 0, 0, 1, L"Config.Mouse.NotMoveVideo", true, true},
    {L"cbNotZoomRW", K::Check, L"Nastr.NotZoomRW", 0, 0, 0, 1, L"Config.Mouse.NotZoomRW", true, true},
    {L"cbPauseNotActive", K::Check, L"Mouse.PauseNotActive", 1, 0, 0, 1, L"Config.Mouse.PauseNotActive", false, true},
    {L"cbMouseWheel", K::Choice, L"Mouse.Wheel", 0, 0, 15, 1, L"Config.Mouse.Wheel", false, false, R::None, false, kWheelTypes},
    {L"cbWheelCtrl", K::Choice, L"Mouse.WheelCtrl", 8, 0, 15, 1, L"Config.Mouse.gbWheelCtrl", false, false, R::None, false, kWheelTypes},
    {L"cbWheelShift", K::Choice, L"Mouse.WheelShift", 4, 0, 15, 1, L"Config.Mouse.gbWheelShift", false, false, R::None, false, kWheelTypes},
    {L"cbWheelAlt", K::Choice, L"Mouse.WheelAlt", 1, 0, 15, 1, L"Config.Mouse.gbWheelAlt", false, false, R::None, false, kWheelTypes},
    {L"cbWheelAltCtrl", K::Choice, L"Mouse.WheelAltCtrl", 15, 0, 15, 1, L"Config.Mouse.gbWheelAltCtrl", false, true, R::None, false, kWheelTypes},
    {L"cbWheelAltShift", K::Choice, L"Mouse.WheelAltShift", 15, 0, 15, 1, L"Config.Mouse.gbWheelAltShift", false, true, R::None, false, kWheelTypes},
    {L"cbWheelCtrlShift", K::Choice, L"Mouse.WheelCtrlShift", 15, 0, 15, 1, L"Config.Mouse.gbWheelCtrlShift", false, true, R::None, false, kWheelTypes},
    {L"cbWheelAltCtrlShift", K::Choice, L"Mouse.WheelAltCtrlShift", 15, 0, 15, 1, L"Config.Mouse.gbWheelAltCtrlShift", false, true, R::None, false, kWheelTypes},
    {L"cbMouseWheelInvert", K::Check, L"Mouse.WheelInvert", 0, 0, 0, 1, L"Config.Mouse.Wheel.Invert", true, false},
    {L"cbAllowPointZoom", K::Check, L"Mouse.WheelChange.AllowPointZoom", 0, 0, 0, 1, L"Preferences.Mouse.AllowPointZoom", true, true},
    {L"cbRejimWheelSlider", K::Check, L"Mouse.Area.RejimWheelSlider", 0, 0, 0, 1, L"Config.Mouse.Area.cbRejimWheelSlider", true, false},
    {L"cbWheel0", K::Check, L"Mouse.WheelOpts.Wheel0", 0, 0, 0, 1, L"Config.Mouse.WheelType.0", false, false},
    {L"cbWheel1", K::Check, L"Mouse.WheelOpts.Wheel1", 0, 0, 0, 1, L"Config.Mouse.WheelType.1", false, false},
    {L"cbWheel2", K::Check, L"Mouse.WheelOpts.Wheel2", 0, 0, 0, 1, L"Config.Mouse.WheelType.2", false, false},
    {L"cbWheel3", K::Check, L"Mouse.WheelOpts.Wheel3", 0, 0, 0, 1, L"Config.Mouse.WheelType.3", false, false},
    {L"cbWheel4", K::Check, L"Mouse.WheelOpts.Wheel4", 1, 0, 0, 1, L"Config.Mouse.WheelType.4", false, false},
    {L"cbWheel5", K::Check, L"Mouse.WheelOpts.Wheel5", 1, 0, 0, 1, L"Config.Mouse.WheelType.5", false, false},
    {L"cbWheel6", K::Check, L"Mouse.WheelOpts.Wheel6", 1, 0, 0, 1, L"Config.Mouse.WheelType.6", false, false},
    {L"cbWheel7", K::Check, L"Mouse.WheelOpts.Wheel7", 0, 0, 0, 1, L"Config.Mouse.WheelType.7", false, false},
    {L"cbWheel8", K::Check, L"Mouse.WheelOpts.Wheel8", 0, 0, 0, 1, L"Config.Mouse.WheelType.8", false, false},
    {L"cbWheel9", K::Check, L"Mouse.WheelOpts.Wheel9", 0, 0, 0, 1, L"Config.Mouse.WheelType.9", false, false},
    {L"cbWheel10", K::Check, L"Mouse.WheelOpts.Wheel10", 0, 0, 0, 1, L"Config.Mouse.WheelType.10", false, false},
    {L"cbWheel11", K::Check, L"Mouse.WheelOpts.Wheel11", 0, 0, 0, 1, L"Config.Mouse.WheelType.11", false, false},
    {L"cbWheel12", K::Check, L"Mouse.WheelOpts.Wheel12", 0, 0, 0, 1, L"Config.Mouse.WheelType.12", false, false},
    {L"cbWheel13", K::Check, L"Mouse.WheelOpts.Wheel13", 0, 0, 0, 1, L"Config.Mouse.WheelType.13", false, false},
    {L"cbWheel14", K::Check, L"Mouse.WheelOpts.Wheel14", 0, 0, 0, 1, L"Config.Mouse.WheelType.14", false, false},
    {L"cbGlobal", K::Check, L"Mouse.Area.Global", 0, 0, 0, 1, L"Command.3222"},
    {L"cbAllRejim", K::Check, L"Mouse.Area.AllRejim", 0, 0, 0, 1, L"Config.Mouse.Area.AllRejim", false, false},
    {L"cbAreaLeftTopN", K::Choice, L"Mouse.Area.AreaLeftTopN", 1, 0, 9, 1, L"Config.Mouse.Area.gbAreaLeftTop", false, false, R::None, false, kClickAreas},
    {L"cbAreaRightTopN", K::Choice, L"Mouse.Area.AreaRightTopN", 2, 0, 9, 1, L"Config.Mouse.Area.gbAreaRightTop", false, false, R::None, false, kClickAreas},
    {L"cbAreaLeft", K::Choice, L"Mouse.Area.AreaLeft", 1, 0, 7, 1, L"Config.Mouse.Area.gbAreaLeft", false, false, R::None, false, kDragAreas},
    {L"cbAreaTop", K::Choice, L"Mouse.Area.AreaTop", 0, 0, 7, 1, L"Config.Mouse.Area.gbAreaTop", false, false, R::None, false, kDragAreas},
    {L"cbAreaRight", K::Choice, L"Mouse.Area.AreaRight", 0, 0, 7, 1, L"Config.Mouse.Area.gbAreaRight", false, false, R::None, false, kDragAreas},
    {L"cbAreaBottom", K::Check, L"Mouse.Area.AreaBottom", 1, 0, 0, 1, L"Config.Mouse.Area.cbAreaBottom", false, false},
    {L"rgShema", K::Choice, L"Mouse.AreaTL.Shema", 0, 0, 1, 1, L"Config.Mouse.Area.rgShema", false, true, R::None, false, kSchemes},
    {L"edDxL", K::Number, L"Mouse.AreaSize.DxL", 10, 5, 20, 1, L"Config.Mouse.Area.gbAreaLeft", false, true},
    {L"edDxR", K::Number, L"Mouse.AreaSize.DxR", 10, 5, 20, 1, L"Config.Mouse.Area.gbAreaRight", false, true},
    {L"edDyT", K::Number, L"Mouse.AreaSize.DyT", 15, 5, 20, 1, L"Config.Mouse.Area.gbAreaTop", false, true},
    {L"edDyB", K::Number, L"Mouse.AreaSize.DyB", 15, 5, 20, 1, L"Config.Mouse.Area.gbPeremotka", false, true},
    {L"cbFrame", K::Check, L"Mouse.Area.ShowFrame", 0, 0, 0, 1, L"Config.Mouse.Area.cbFrame", false, false},
    {L"edDeltaShow", K::Number, L"Mouse.Area.DeltaShow", 1, 1, 3, 1, nullptr, false, false},
    {L"cbHintLeftTop", K::Check, L"Mouse.AreaHint.HintLeftTop", 1, 0, 0, 1, L"Config.Mouse.Area.gbAreaLeftTop"},
    {L"cbHintTop", K::Check, L"Mouse.AreaHint.HintTop", 1, 0, 0, 1, L"Config.Mouse.Area.gbAreaTop"},
    {L"cbHintRightTop", K::Check, L"Mouse.AreaHint.HintRightTop", 1, 0, 0, 1, L"Config.Mouse.Area.gbAreaRightTop"},
    {L"cbHintLeft", K::Check, L"Mouse.AreaHint.HintLeft", 1, 0, 0, 1, L"Config.Mouse.Area.gbAreaLeft"},
    {L"cbHintRight", K::Check, L"Mouse.AreaHint.HintRight", 1, 0, 0, 1, L"Config.Mouse.Area.gbAreaRight"},
    {L"cbHintBottom", K::Check, L"Mouse.AreaHint.HintBottom", 1, 0, 0, 1, L"Config.Mouse.Area.gbPeremotka"},
    {L"sColorArea", K::Color, L"Mouse.AreaStyle.ColorArea", 65535},
    {L"cbStyleArea", K::Choice, L"Mouse.AreaStyle.StyleArea", 1, 0, 2, 1, nullptr, false, false, R::None, false, kStyles},
    {L"edWidthArea", K::Number, L"Mouse.AreaStyle.WidthArea", 1, 1, 3, 1, nullptr, false, false},
    {L"cbRamkaArea", K::Check, L"Mouse.AreaStyle.RamkaArea", 1, 0, 0, 1, L"Config.Mouse.Area.cbRamkaArea", true, false},
    {L"sColorZonaArea", K::Color, L"Mouse.AreaStyle.ColorZonaArea", 16776960},
    {L"cbStyleZonaArea", K::Choice, L"Mouse.AreaStyle.StyleZonaArea", 0, 0, 2, 1, nullptr, false, false, R::None, false, kStyles},
    {L"edWidthZonaArea", K::Number, L"Mouse.AreaStyle.WidthZonaArea", 1, 1, 3, 1, nullptr, false, false},
    {L"cbZonaArea", K::Check, L"Mouse.AreaStyle.ZonaArea", 1, 0, 0, 1, L"Config.Mouse.Area.cbZonaArea", false, false},
    {L"cbShowAreaRC", K::Check, L"Mouse.Area.ShowAreaRC", 0, 0, 0, 1, L"Config.Mouse.Area.cbShowAreaRC", true, false},
    {L"cbRejimWheel", K::Check, L"Mouse.Area.RejimWheel", 1, 0, 0, 1, L"Config.Mouse.Area.cbRejimWheel", true, false},
    {L"cbEnableReg", K::Check, L"Mouse.Reg.EnableReg", 0, 0, 0, 1, L"Config.Mouse.Reg.cbEnableReg", false, false},
    {L"cbEnLeft", K::Check, L"Mouse.Reg.En1", 1},
    {L"cbEnTop", K::Check, L"Mouse.Reg.En2", 1},
    {L"cbEnRight", K::Check, L"Mouse.Reg.En3", 1},
    {L"cbEnBottom", K::Check, L"Mouse.Reg.En4", 1},
    {L"cbLeft", K::Choice, L"Mouse.Reg.Mode1", 0, 0, 7, 1, nullptr, false, false, R::None, false, kSliders},
    {L"cbTop", K::Choice, L"Mouse.Reg.Mode2", 4, 0, 7, 1, nullptr, false, false, R::None, false, kSliders},
    {L"cbRight", K::Choice, L"Mouse.Reg.Mode3", 5, 0, 7, 1, nullptr, false, false, R::None, false, kSliders},
    {L"cbBottom", K::Choice, L"Mouse.Reg.Mode4", 6, 0, 7, 1, nullptr, false, false, R::None, false, kSliders},
    {L"edLeft1", K::Number, L"Mouse.Reg.Win1", 20, 0, 50, 1, nullptr, false, false},
    {L"edTop1", K::Number, L"Mouse.Reg.Win2", 20, 0, 50, 1, nullptr, false, false},
    {L"edRight1", K::Number, L"Mouse.Reg.Win3", 20, 0, 50, 1, nullptr, false, false},
    {L"edBottom1", K::Number, L"Mouse.Reg.Win4", 20, 0, 50, 1, nullptr, false, false},
    {L"edLeft2", K::Number, L"Mouse.Reg.Ful1", 5, 0, 50, 1, nullptr, false, false},
    {L"edTop2", K::Number, L"Mouse.Reg.Ful2", 5, 0, 50, 1, nullptr, false, false},
    {L"edRight2", K::Number, L"Mouse.Reg.Ful3", 5, 0, 50, 1, nullptr, false, false},
    {L"edBottom2", K::Number, L"Mouse.Reg.Ful4", 5, 0, 50, 1, nullptr, false, false},
    {L"sColorLeft", K::Color, L"Mouse.Reg.Color1", 16711680},
    {L"sColorTop", K::Color, L"Mouse.Reg.Color2", 255},
    {L"sColorRigth", K::Color, L"Mouse.Reg.Color3", 65535},
    {L"sColorBottom", K::Color, L"Mouse.Reg.Color4", 33023},
    {L"sFon", K::Color, L"Mouse.Reg.Background", 8421504},
    {L"cbEnable1", K::Check, L"Mouse.Reg.Enable1", 1, 0, 0, 1, L"Config.Mouse.Reg.cbEnable1", false, false},
    {L"cbEnable2", K::Check, L"Mouse.Reg.Enable2", 1, 0, 0, 1, L"Config.Mouse.Reg.cbEnable2", false, false},
    {L"cbWheelChange", K::Check, L"Mouse.Reg.WheelChange", 1, 0, 0, 1, L"Config.Mouse.Reg.cbWheelChange", false, false},
    {L"cbRegPopUp", K::Check, L"Mouse.Reg.PopUp", 1, 0, 0, 1, L"Config.Mouse.Right.1", false, false},
    {L"edDeltaTime", K::Number, L"Mouse.Reg.DeltaTime", 2, 1, 9, 1, L"Config.Mouse.Reg.lblDeltaTime", false, false},
};

}  // namespace

// Gives a view of the constant table and copies nothing. The table exists for the whole run of the
// program, so the view can be kept.
std::span<const TFieldBinding> MouseFields() { return kFields; }

// Works on text so that the page can put the result straight back into the edit field. For a range
// of 5 to 20 with fallback 10, "42" gives "20", "-3" gives "5", and both "abc" and an empty text
// give "10".
std::wstring ClampedNumberText(const std::wstring& text, int fallback, int lo, int hi) {
  int32_t v = 0;
  const std::wstring t = TrimBlanks(text);
  // The tests run from left to right, so TryStrToInt sees only text made of digits and signs.
  // Other notations such as "0x10", "$10" or "1.5" therefore end at the fallback whatever
  // TryStrToInt would make of them. Signs in odd places, as in "5-3", pass the character test and
  // are left for TryStrToInt to judge. A text it refuses becomes the fallback, not the nearest
  // limit.
  if (t.empty() || t.find_first_not_of(L"+-0123456789") != std::wstring::npos || !TryStrToInt(t, v)) v = fallback;
  // The fallback goes through the limits as well, so the result is in range whichever way v was
  // set. If lo were above hi, the later test would win and give hi.
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  // Writing the number anew also tidies the text: blanks around it are gone, and "007" comes back
  // as "7".
  return IntToStr(v);
}

// Not a clamp: 3 becomes 0, not 2, and -1 becomes 0 too. The page uses it both for the item it
// selects and for the pen it draws with, so the two agree for a bad stored value.
int OutlineStyleShown(int stored) { return stored < 0 || stored > 2 ? 0 : stored; }

// The values are passed on as they come, without limits or a change of unit, so the caller must
// supply them all in the same unit. Only one group of arguments counts on each call: the three big
// ones for scheme 1, the two key ones for the rest.
TSeekSteps BottomAreaSteps(int scheme, int big1, int big2, int big3, int keySeek, int keyJump) {
  if (scheme == 1) return {big1, big2, big3};
  // Reached for every scheme but 1, unknown numbers included. A key seek of 5 and a key jump of 60
  // give 5, 60 and 120.
  return {keySeek, keyJump, keyJump * 2};
}

}  // namespace kq
