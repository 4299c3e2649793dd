#pragma once
// The skinned window parts: the builder that turns a loaded pack into
// controls, the picture button, the text, the volume slider and the seek
// bar, the window border, and the 36 fallback command buttons.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/ModelManager.h"
#include "commands/Models.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "skin/HintLayout.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinPack.h"

namespace kq {

// A skip interval as the seek bar paints it.
struct TSeekBarBand {
  std::int64_t StartMs, EndMs;
  bool Active;
};

// What the skinned controls ask of the player; the main window supplies it.
class ISkinPlayer {
 public:
  virtual ~ISkinPlayer() = default;
  virtual bool HasPlayer() const = 0;
  virtual bool FileLoaded() const = 0;
  virtual std::int64_t PositionMs() const = 0;
  virtual std::int64_t DurationMs() const = 0;
  virtual void SeekTo(std::int64_t ms) = 0;
  virtual int Volume() const = 0;
  virtual void SetVolume(int percent) = 0;
  // A text template ("{POS}", "{TITLE}"...) expanded now.
  virtual std::wstring SysText(const std::wstring& templ) const = 0;
  virtual bool ControlPanelVisible() const { return true; }
  virtual int SeekerSkipPaints() const { return 1; }
  virtual void RunCommand(int /*command*/) {}
  // The pointer over the seek bar (client x of a bar `width` wide) and off it
  // again: the seek preview follows them (over a media `durationMs` long).
  virtual void SeekBarHover(int /*x*/, int /*width*/, bool /*middleHeld*/, std::int64_t /*durationMs*/) {}
  virtual void SeekBarLeave() {}
  // The bookmarks (ms) the seek bar marks: the playing entry's, while shown.
  virtual std::vector<std::int64_t> SeekBarBookmarks() const { return {}; }
  // The loaded file's skip intervals.
  virtual std::vector<TSeekBarBand> SeekBarSkipBands() const { return {}; }
  // The seek bar's right button: the press, the pointer moving away from it
  // (more than 10 pixels), the time tooltip of a marking (shown at the
  // cursor, or closed), the marked range, a click on a band (true when a
  // band was there) and the release, which opens the time-line menu unless
  // a deletion took the click.
  virtual void SeekBarRightPress() {}
  virtual void SeekBarMovedAway() {}
  virtual void SeekBarMarkHint(bool /*show*/, std::int64_t /*ms*/) {}
  virtual void SeekBarMarked(std::int64_t /*startMs*/, std::int64_t /*endMs*/, std::int64_t /*durationMs*/) {}
  virtual bool SeekBarDeleteAt(int /*x*/, int /*width*/) { return false; }
  virtual void SeekBarRightRelease(bool /*popup*/) {}
  // The middle button on the seek bar: the preview's hold or switch.
  virtual void SeekBarMiddlePress(int /*x*/, int /*width*/, bool /*shift*/) {}
  // The volume slider's right button (the boost switch) and middle button.
  virtual void SliderRightClick() {}
  // The right press before it: the context menu of its release opens empty.
  virtual void SliderRightPress() {}
  virtual void SliderMiddleClick() {}
  // A skin text is a grip of its panel: its press and its moves while
  // pressed go where the control panel's own go (x, y in the text).
  virtual void PanelMouseDown(TControl& /*sender*/, TMouseButton, TShiftState, int /*x*/, int /*y*/) {}
  virtual void PanelMouseMove(TControl& /*sender*/, TShiftState, int /*x*/, int /*y*/) {}
  // A text was painted in the active or the inactive caption colour: the
  // window counts it to tell an activating click from a real one.
  virtual void CaptionTextPainted(bool /*active*/) {}
  // The pointer moved over a bar: the cursor's hide countdown starts again.
  virtual void ResetMouseTimeOut() {}
};

// The font settings of one text control as loaded (`id` is its template).
struct TCtlTextSettings {
  std::wstring id, Font, FontSize, TopDelta, FontBold, FontPerm;
};

// Program-wide skin state (one control panel, one seek bar, one slider).
struct TSkinGlobals {
  TColor SkinCaptionColor = clWhite, SkinCaptionColorInactive = MakeColor(192, 192, 192);
  TColor SkinTickLabelColor = clWhite, SkinTimelineColor = clGray, SkinTimelineMarkColor = clRed;
  // The hint window's ground, frame line and text.
  TColor stHintBg = MakeColor(54, 69, 77), stHintLine = MakeColor(87, 98, 102), stHintFontClr = clWhite;
  bool WindowActive = true;
  int MaxVolume = 100, MaxBoost = 10;
  bool BoostAllowed = false;
  bool AudioSwEnabled = true;  // the audio switch: the slider's right button switches the boost
  int SeekBarLeft = 0, SeekThumbWidth = 0, SeekBarWidth = 0, SeekBarHeight = 0;
  int VolumeSliderWidth = 0, VolumeSliderHeight = 0;
  bool SeekDragging = false, SkipMarking = false, SeekBarPressed = false;
  int BufferingLevel = 0;
  int OpeningPos = 15, OpeningHeight = 1, TicksY = 7, DigitsY = -2, DigitsX = -11, DigitsXLong = -14;
  TPoint ChapterPos{1, 18};
  TOptiArea BoostFill2, BoostFill3;
  std::uint32_t MarqueeStartTick = 0, MarqueePauseTick = 0;
  // One entry per text control loaded, emptied at every skin load.
  std::vector<TCtlTextSettings> CtlTextSettings;
  // The pack's places as written, for the wheel and the position text.
  TSkinPlaces Places;
  // The pack's pictures kept for the context menu and the hint window; null
  // when the pack has none.
  std::shared_ptr<TBitmap> MenuBG, MenuPics, MenuBookmark, HintLClick, HintRClick;
  // The window border's picture, inset and split points, for the seek
  // preview's frame too (no picture: no frame drawn).
  std::shared_ptr<TBitmap> BorderPicture;
  TRect BorderInset{4, 4, 4, 4};
  TPoint BorderLT, BorderRB;
  // Set while the double-skin switch reloads: the panels keep their sizes.
  bool SkinDoubleSwitching = false;
};
// The first entry whose template equals `templ` exactly; an empty one when none.
TCtlTextSettings FindCtlTextSettings(const std::wstring& templ);
TSkinGlobals& SkinGlobals();
// A font of this name is installed for the screen.
bool ScreenFontInstalled(const std::wstring& name);

// The windows side's bitmap of a pack picture (made on first use, kept with
// the picture).
const TBitmap* SkinBitmap(const TOptiImage* img);
// Copies `src` of the area's picture onto `dst` (stretching); empty cells skipped.
void DrawAreaRect(const TOptiArea& a, TCanvas& c, const TRect& src, const TRect& dst);
void DrawSkinAreaTransparent(const TOptiArea& a, TCanvas& c, int x, int y);
void DrawSkinAreaNineSlice(const TOptiArea& a, TCanvas& c, const TRect& r, TPoint split);

class TOptiBuilder;

// What every skinned control shares: the pack, the player, the models.
struct TSkinContext {
  TOptiResource* ORes = nullptr;
  ISkinPlayer* Player = nullptr;
  TModelManager* Models = nullptr;
  TBlindNotifier* Timer = nullptr;  // the core's 100 ms tick
  TOptiBuilder* Builder = nullptr;
};

// A skin panel: nine-slice background, transparent to the mouse.
class TOptiPanel : public TCustomControl {
 public:
  TOptiPanel();
  TOptiArea arBG;
  TPoint BGSplit;

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

// Hover tracking of every interactive skin control.
class TOptiControl : public TCustomControl {
 public:
  TOptiControl();
  bool Hovered() const { return hovered_; }
  void SetHovered(bool v);

 protected:
  virtual void HoverChanged() {}
  virtual void DoMouseLeave() {}
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool hovered_ = false;
};

class TOptiButton : public TOptiControl {
 public:
  explicit TOptiButton(const TSkinContext& ctx);
  ~TOptiButton() override;
  TOptiArea arBG;
  bool Pressed = false;
  TModel* Mdl = nullptr;
  std::wstring Cmd;
  TRect OriginalBoundaries;
  void BindModel();
  void Refresh() { Invalidate(); }

 protected:
  void Paint(TCanvas& canvas) override;
  void HoverChanged() override { Invalidate(); }
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  TSkinContext ctx_;
};

class TOptiText : public TOptiControl {
 public:
  explicit TOptiText(const TSkinContext& ctx);
  ~TOptiText() override;
  bool Pressed = false;
  TModel* Mdl = nullptr;
  std::wstring Cmd, Txt, DispTxt;
  std::unique_ptr<TOptiFont> OFnt;
  TOptiArea arBG;
  TPoint BGSplit;
  enum class TAlignText { None, Left, Right, Center } TextAlign = TAlignText::None;
  int marginL = 10, marginR = 10;
  TRect OriginalBoundaries;
  void BindModel();
  void Refresh() { Invalidate(); }
  void UpdateText();

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override { return L"text=" + DispTxt; }
  void PlaceTitle();

 private:
  TSkinContext ctx_;
  bool hoveredReload_ = false;
};

class TOptiSlider : public TOptiControl {
 public:
  explicit TOptiSlider(const TSkinContext& ctx);
  ~TOptiSlider() override;
  bool IsDrag = false;
  std::int64_t FPos = 0;
  TOptiArea arBG, arBGF, arThumb;
  TPoint BGSplit;
  void SetVolumeFromX(int x, bool apply);
  void OnCoreTimer() { Invalidate(); }
  // The slider's ceiling: the boosted maximum while the boost is allowed.
  static int Ceiling();

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override {
    return L"pos=" + std::to_wstring(FPos) + L" max=" + std::to_wstring(Ceiling());
  }

 private:
  TSkinContext ctx_;
  int lastX_ = -1;
};

class TOptiSeeker : public TOptiControl {
 public:
  explicit TOptiSeeker(const TSkinContext& ctx);
  ~TOptiSeeker() override;
  std::int64_t FPos = 0, FMax = 100, FFileDur = 0;
  int timesPaint = 0;
  TOptiArea arBG, arBGF, arThumb, arLo, arHi, arBmkTick;
  TPoint BGSplit;
  bool IsSliderOverText = false;
  TFont tickFont;
  // The pack's bitmap font of the bar ("font"); kept for the skin, the
  // labels are drawn with tickFont.
  std::unique_ptr<TOptiFont> OFnt;
  std::vector<std::int64_t> Bookmarks;  // ms, of the playing entry
  using Interval = TSeekBarBand;
  std::vector<Interval> SkipIntervals;
  void SeekToX(int x);
  void OnCoreTimer();

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  void DrawScale(TCanvas& c, const TRect& r, bool ticks);
  void DoMouseLeave() override;
  TSkinContext ctx_;
  bool seekArmed_ = false;
  int lastX_ = -1;
  TSeekBarRightDrag rightDrag_;
  int markX_ = 0;
  bool markEnded_ = false;  // a middle press ended the marking at markX_
};

// One built element: its control and the attributes read from it.
class TOptiWrapper {
 public:
  virtual ~TOptiWrapper() = default;
  TRect Ctl_OriginalBound;
  std::wstring id, ParentID, typeTxt, text, link;
  const TXMLNode* Node = nullptr;
  TOptiResource* ORes = nullptr;
  TControl* Ctl = nullptr;
  TControl* ParCtl = nullptr;
  virtual void Load(const TSkinContext& ctx);
  // Where the element goes in its parent (pos, size, align).
  TPlacement Place() const;
  void ApplyPos();
  TPlacement placement_;
};

// The command number a link stands for; 0 when the table has none.
int SkinCommandForLink(const std::wstring& link);

// Makes the wrapper of one element type.
using TOptiWrapperClass = std::function<std::unique_ptr<TOptiWrapper>()>;

class TOptiBuilder {
 public:
  explicit TOptiBuilder(TSkinContext ctx);
  TOptiResource ORes;
  // Registers an element type name (matched without regard to case); the
  // first registration of a name is the one used.
  void AddWrapper(const std::wstring& id, TOptiWrapperClass make);
  std::vector<std::unique_ptr<TOptiWrapper>> Controls;
  // Builds the part (CTLDEF id) under `parent`; null when the pack lacks it.
  TOptiWrapper* BuildControl(const std::wstring& ctlType, TControl* parent);
  void Clear();
  // A copy of an area as a bitmap of its own size; null when undefined.
  std::unique_ptr<TBitmap> GetImage(const std::wstring& ref) const;
  TOptiWrapper* GetControlById(const std::wstring& id) const;
  TOptiWrapper* GetControlByLink(const std::wstring& link) const;
  TOptiWrapper* GetControlByType(const std::wstring& type) const;
  // The hint of a linked control (link without regard to case); empty for
  // a link the table lacks.
  std::wstring HintForLink(const std::wstring& link) const;

 private:
  void BuildElement(const TXMLNode* node, TControl* parent, const std::wstring& parentId, int depth,
                    TOptiWrapper** first);
  TSkinContext ctx_;
  std::vector<std::pair<std::wstring, TOptiWrapperClass>> WrapTypes;  // in registration order
  int builtCount_ = 0;
  std::vector<std::pair<std::wstring, std::wstring>> hints_;  // link, hint
};

// The bitmap frame of a borderless form: the form's content moves into an
// inset holder; the margin is painted from a 4x4-cut picture.
class TBrandBorder {
 public:
  explicit TBrandBorder(TForm& form);
  ~TBrandBorder();
  TPanel* Holder = nullptr;
  bool Active = true;
  std::wstring Caption;
  TRect Split;
  int CapH = 0;
  TPoint SP_2, SP_3, DP_2, DP_3;
  void SetImage(const TBitmap& a, const TRect& split, int h);
  void SetRectValues(TPoint lt, TPoint rb);
  void SetBorder(bool on);
  // The hit test of the form's WM_NCHITTEST (screen point in lParam).
  LRESULT NCHitTest(LPARAM lp) const;
  void OnFormPaint(TCanvas& canvas);
  // Caption strips of the active and the inactive picture: 20 high, 10
  // narrower than the picture (whole below 11), its 5-pixel rim cut away.
  void DrawBorderImages(TBitmap& bmpA, TBitmap& bmpI) const;

 private:
  TForm* form_;
  std::unique_ptr<TBitmap> act_, inact_;
};

// A command carrier out of sight that keeps its command's on/off state.
class THoverButton : public TCustomControl {
 public:
  THoverButton(int command, int orgX, HWND target);
  // Out of sight, a button needs no window: a part of `parent` that keeps the state.
  void CreatePart(TControl& parent, const TRect& bounds) { AttachPart(parent, bounds); }
  int OrgX;
  int Command;
  bool Hovered() const { return hovered_; }
  bool Enabled() const { return enabled_; }
  bool Down() const { return down_; }
  bool Pressed() const { return pressed_; }
  void SetHovered(bool v);
  void SetEnabled(bool v);
  void SetDown(bool v);
  void SetPressed(bool v);
  // When `s1` is this button's command number, the hint becomes the words of
  // the language key `s2` (ending in a three-digit command number), with
  // that command's key in brackets when it has one.
  void TestHint(const std::wstring& s1, const std::wstring& s2, const THintSources& src);
  std::unique_ptr<TBitmap> bmpBG;
  std::wstring DescribeState() const override {
    return L"command=" + std::to_wstring(Command) + (down_ ? L" down" : L"") + (enabled_ ? L"" : L" disabled");
  }

 protected:
  void Paint(TCanvas& canvas) override;
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  HWND target_;
  bool hovered_ = false, enabled_ = true, down_ = false, pressed_ = false;
};

// The command message the fallback buttons post to the main window.
constexpr UINT kKQCommandMessage = WM_APP + 2504;

// The one entry point of the main window: loads the pack at `path` ("-" or
// a missing or damaged pack: the built-in one) and builds the caption, the
// control panel and the playlist footer into the given parents. The built
// controls live as long as their parents.
struct TSkinParts {
  std::unique_ptr<TOptiBuilder> Builder;
  TOptiWrapper *BrdOW = nullptr, *CapOW = nullptr, *CPOW = nullptr, *PlOW = nullptr;
  bool FromPack = false;  // false: the built-in pack was used
  std::wstring CacheKey;  // where the pack goes in SkinPackCache when taken off
};
// The packs last taken off, kept decoded for the next switch.
TSkinPackCache& SkinPackCache();
// The built-in pack's bytes (the raw-data resource "DEFNEWSKIN").
std::string BuiltinSkinBytes();
TSkinParts BuildSkinParts(const std::wstring& path, const TSkinContext& ctx, TControl* caption,
                          TControl* controlPanel, TControl* playlistBottom);
// Reads the skin's colours into the globals (caption, ticks, time line, hints).
void TakeSkinColors(const TOptiResource& res);

}  // namespace kq
