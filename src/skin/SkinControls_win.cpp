/*
 * Turns the layout in a skin pack into live windows and runs them. BuildSkinParts fills a
 * builder's resources from the cache, the pack or the built-in skin, takes the colours, then has
 * the builder walk the layout nodes; a wrapper per node makes its control, places it and hands it
 * its picture areas. The controls then paint themselves from those areas and pass mouse input on
 * to the models and the player. Layout numbers, colours, the marquee clock and the drag flags sit
 * in one shared SkinGlobals record, so loading must write them before the first paint reads them.
 * A separate border class paints the window's margin, and hover buttons post their command to a
 * target window.
 */
#include "skin/SkinControls_win.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "platform/NumberText.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"

namespace kq {

// One record for the whole process, made at the first call. It outlives a skin: what one load
// writes stays until something writes it again, so a value that must not leak into the next skin
// has to be reset on load, as BuildSkinParts does with the text settings.
TSkinGlobals& SkinGlobals() {
  static TSkinGlobals g;
  return g;
}

namespace {

// The window class has CS_DBLCLKS: a quick second press arrives as a
// double-click message, and it is a press all the same.
UINT AsPress(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDBLCLK: return WM_LBUTTONDOWN;
    case WM_RBUTTONDBLCLK: return WM_RBUTTONDOWN;
    case WM_MBUTTONDBLCLK: return WM_MBUTTONDOWN;
    default: return msg;
  }
}

}  // namespace

bool ScreenFontInstalled(const std::wstring& name) {
  // An empty face name would make the enumeration list the installed fonts and so report a match
  // for nothing. LOGFONTW holds LF_FACESIZE (32) characters with the terminator, so 31 is the
  // longest name that can be asked for without being cut to another one.
  if (name.empty() || name.size() >= LF_FACESIZE) return false;
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &lf, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) -> int {
        *reinterpret_cast<bool*>(lp) = true;
        // One match answers the question; returning 0 ends the enumeration there.
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

TCtlTextSettings FindCtlTextSettings(const std::wstring& templ) {
  // The compare is exact, case included, and the first entry in load order wins. When nothing
  // matches, the result has empty strings, which the text code reads as Tahoma, bold, size 8 and
  // no vertical shift.
  for (const TCtlTextSettings& t : SkinGlobals().CtlTextSettings)
    if (t.id == templ) return t;
  return {};
}

// --- drawing ---

const TBitmap* SkinBitmap(const TOptiImage* img) {
  // The GDI copy of a picture is made at its first use and kept in the image itself, which is why
  // the const is cast away. The image owns the bitmap, so callers must not keep the pointer longer
  // than the image. The copy is not renewed if the pixels in BMP change later.
  if (!img) return nullptr;
  auto* self = const_cast<TOptiImage*>(img);
  if (!self->Native) {
    auto bmp = std::make_shared<TBitmap>(img->BMP.Width, img->BMP.Height, 32);
    if (bmp->Empty()) return nullptr;
    // Four bytes a pixel: a picture 10 wide has rows of 40 bytes, so row 3 starts at byte 120. The
    // cast comes before the multiplication so that the offsets are worked out in size_t and not in
    // int. Rows are copied one by one because ScanLine decides where each lies in the bitmap.
    const size_t row = size_t(img->BMP.Width) * 4;
    for (int y = 0; y < img->BMP.Height; ++y) std::memcpy(bmp->ScanLine(y), &img->BMP.Bgra[y * row], row);
    self->Native = bmp;
  }
  return static_cast<const TBitmap*>(self->Native.get());
}

void DrawAreaRect(const TOptiArea& a, TCanvas& c, const TRect& src, const TRect& dst) {
  const TBitmap* bmp = SkinBitmap(a.Img);
  // StretchBlt mirrors the picture when an extent is negative, so rectangles that are empty or
  // turned over are dropped here for the callers.
  if (!bmp || src.Width() <= 0 || src.Height() <= 0 || dst.Width() <= 0 || dst.Height() <= 0) return;
  // This mode drops or repeats whole pixels instead of combining them, so a scaled skin picture
  // holds just the colours it was drawn with. The mode belongs to the device context, hence it is
  // set before each stretch.
  SetStretchBltMode(c.Handle(), COLORONCOLOR);
  StretchBlt(c.Handle(), dst.Left, dst.Top, dst.Width(), dst.Height(), bmp->DC(), src.Left, src.Top, src.Width(),
             src.Height(), SRCCOPY);
}

void DrawSkinAreaTransparent(const TOptiArea& a, TCanvas& c, int x, int y) {
  const TBitmap* bmp = SkinBitmap(a.Img);
  if (!bmp || a.Width() <= 0 || a.Height() <= 0) return;
  // Pure green (0, 255, 0) is the see-through colour. Source and target have the same size on
  // purpose of the call: nothing is scaled, so no pixel at an edge turns into a near-green that
  // would show.
  GdiTransparentBlt(c.Handle(), x, y, a.Width(), a.Height(), bmp->DC(), a.SR.Left, a.SR.Top, a.Width(), a.Height(),
                 RGB(0, 255, 0));
}

void DrawSkinAreaNineSlice(const TOptiArea& a, TCanvas& c, const TRect& r, TPoint split) {
  if (a.Empty()) return;
  // Cells that cross (a target smaller than the unscaled corners, or a split
  // outside the area) are left out rather than drawn mirrored.
  for (const TCellCopy& cell : NineSliceCells(a.SR, split, r)) DrawAreaRect(a, c, cell.Src, cell.Dst);
}

// A control made under a host that does not draw yet is painted whole when
// the host draws again; invalidating it now would only cost a server trip.
void InvalidateShown(TControl& c) {
  // IsWindowVisible looks at the parents too, and WM_SETREDRAW with FALSE takes the visible style
  // off a window. So while BuildSkinParts holds its hosts, the controls loading inside them skip
  // the invalidation here.
  if (c.Handle() && IsWindowVisible(c.Handle())) c.Invalidate();
}

// --- panel ---

TOptiPanel::TOptiPanel() {
  DoubleBuffered = true;
  Color = clRed;
}

void TOptiPanel::Paint(TCanvas& canvas) {
  // With a background of its own the panel does not go through the base Paint, so OnPaint is
  // called here, after the background and therefore on top of it.
  if (!arBG.Empty()) {
    DrawSkinAreaNineSlice(arBG, canvas, ClientRect(), BGSplit);
    if (OnPaint) OnPaint(*this, canvas);
  } else {
    TCustomControl::Paint(canvas);
  }
}

bool TOptiPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // HTTRANSPARENT sends the mouse on to the window underneath in the same thread, so a press on
  // the bare panel reaches its host. Child controls are hit before the panel and still get their
  // own messages.
  if (msg == WM_NCHITTEST) {
    result = HTTRANSPARENT;
    return true;
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

// --- hover base ---

TOptiControl::TOptiControl() {
  DoubleBuffered = true;
  Color = clRed;
}

void TOptiControl::SetHovered(bool v) {
  // Moves arrive in a stream, and each one calls this with true. The early return makes
  // HoverChanged run once per real change.
  if (v == hovered_) return;
  hovered_ = v;
  HoverChanged();
}

bool TOptiControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_MOUSEMOVE) {
    // The system sends WM_MOUSELEAVE once per request, so tracking is asked for again on each
    // move; a repeated request while one is pending does no harm. The 400 is a hover time, which a
    // request for TME_LEAVE alone does not use.
    TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, Handle(), 400};
    TrackMouseEvent(&t);
    SetHovered(true);
  } else if (msg == WM_MOUSELEAVE) {
    // The flag is cleared before DoMouseLeave, so an override already finds Hovered() false.
    SetHovered(false);
    DoMouseLeave();
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

// --- button ---

TOptiButton::TOptiButton(const TSkinContext& ctx) : ctx_(ctx) {}

TOptiButton::~TOptiButton() {
  // Undoes the two registrations that a linked button may have: Refresh on its model and BindModel
  // on the model registry. A handler is recognised by object and method, so the ones made here
  // must name the same pair as those attached; one left behind would call into a destroyed
  // control. Without a Cmd the button was never attached to either.
  if (!Cmd.empty()) {
    if (Mdl) Mdl->Detach(TBlindHandler::Of<&TOptiButton::Refresh>(this));
    if (ctx_.Models) ctx_.Models->Detach(Cmd, TBlindHandler::Of<&TOptiButton::BindModel>(this));
  }
}

void TOptiButton::BindModel() {
  // Runs once from the wrapper's Load and again whenever the registry calls the handler attached
  // for this link. A model that is not there yet leaves Mdl null and the next call tries again;
  // once it is set, later calls return here, so Refresh is attached a single time.
  if (Mdl || !ctx_.Models) return;
  Mdl = ctx_.Models->GetModel(Cmd);
  if (Mdl) Mdl->Attach(TBlindHandler::Of<&TOptiButton::Refresh>(this));
  InvalidateShown(*this);
}

void TOptiButton::Paint(TCanvas& canvas) {
  TCustomControl::Paint(canvas);
  if (arBG.Empty()) return;
  const TRect r = ClientRect();
  // The cast gives null both for a button without a model and for a model that holds no integer.
  // Such buttons count as off; the lit look needs an integer above 0.
  auto* intModel = dynamic_cast<TSInt32Model*>(Mdl);
  const bool on = intModel && intModel->GetSInt32() > 0;
  DrawAreaRect(arBG, canvas, ButtonSource(arBG.SR, r.Width(), r.Height(), Hovered(), Pressed, on), r);
}

bool TOptiButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Either button shows the pressed look, but the command is run by the left release alone.
  if (AsPress(msg) == WM_LBUTTONDOWN || AsPress(msg) == WM_RBUTTONDOWN) {
    Pressed = true;
    Invalidate();
  } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
    Pressed = false;
    Invalidate();
    // The release runs the command wherever the pointer is.
    if (msg == WM_LBUTTONUP && ctx_.Models) ctx_.Models->Execute(Cmd);
  }
  return TOptiControl::HandleMessage(msg, wp, lp, result);
}

std::wstring TOptiButton::DescribeState() const {
  std::wstring s = L"link=" + Cmd;
  if (Hovered()) s += L" hovered";
  if (Pressed) s += L" pressed";
  return s;
}

// --- text ---

TOptiText::TOptiText(const TSkinContext& ctx) : ctx_(ctx) {
  // The marquee clock is shared by the texts, so making a new one sets the scrolling back to its
  // start for them all.
  SkinGlobals().MarqueeStartTick = 0;
  SkinGlobals().MarqueePauseTick = 0;
  if (ctx_.Timer) ctx_.Timer->Attach(TBlindHandler::Of<&TOptiText::UpdateText>(this));
}

TOptiText::~TOptiText() {
  // The constructor attaches to the timer whether or not the text has a link, so this detach
  // stands outside the Cmd test, unlike the two below it.
  if (ctx_.Timer) ctx_.Timer->Detach(TBlindHandler::Of<&TOptiText::UpdateText>(this));
  if (!Cmd.empty()) {
    if (Mdl) Mdl->Detach(TBlindHandler::Of<&TOptiText::Refresh>(this));
    if (ctx_.Models) ctx_.Models->Detach(Cmd, TBlindHandler::Of<&TOptiText::BindModel>(this));
  }
}

void TOptiText::BindModel() {
  if (Mdl || !ctx_.Models) return;
  Mdl = ctx_.Models->GetModel(Cmd);
  if (Mdl) Mdl->Attach(TBlindHandler::Of<&TOptiText::Refresh>(this));
  InvalidateShown(*this);
}

void TOptiText::UpdateText() {
  // Called on each timer tick and once at the end of loading. The player turns the template in Txt
  // into the words in DispTxt; without a player DispTxt stays as it was. The template is
  // upper-cased for the search, so {title} counts as {TITLE}.
  if (ctx_.Player) DispTxt = ctx_.Player->SysText(Txt);
  if (TextAlign == TAlignText::Center && UpperCaseAscii(Txt).find(L"{TITLE}") != std::wstring::npos && Handle())
    PlaceTitle();
  InvalidateShown(*this);
}

// The centred window title: centred on the whole window, and squeezed
// between the caption's buttons when it would run into the right ones.
void TOptiText::PlaceTitle() {
  RECT wr;
  GetWindowRect(GetAncestor(Handle(), GA_ROOT), &wr);
  int width = 0;
  // The width is measured with the same face, weight and size that Paint picks for this template.
  // A change to the font choice has to be made in both places, or the text will be centred by a
  // width it is not drawn with.
  if (HDC dc = GetDC(Handle())) {
    TCanvas c(dc);
    const TCtlTextSettings set = FindCtlTextSettings(Txt);
    c.Font.Name = set.Font.empty() ? L"Tahoma" : set.Font;
    c.Font.Style = set.FontBold.empty() || set.FontBold == L"1" ? fsBold : 0;
    const TPoint sz = Str2Point(L"0," + (set.FontSize.empty() ? std::wstring(L"8") : set.FontSize));
    c.Font.Size = sz.y > 0 ? sz.y : 8;
    width = c.TextWidth(DispTxt);
    ReleaseDC(Handle(), dc);
  }
  // Half the window less half the text: a window of 800 and a text of 200 give 400 - 100 = 300. A
  // text of 900 would give -50 and is held at 0.
  int left = std::max(0, static_cast<int>(wr.right - wr.left) / 2 - width / 2);
  if (!ctx_.Builder) return;
  const TOptiWrapper* title = nullptr;
  // The list gets a wrapper only after its Load has returned, so on the first call, made during
  // loading, a title does not find itself and is merely centred. The fitting between the buttons
  // comes with a later timer tick.
  for (const auto& w : ctx_.Builder->Controls) {
    if (w->id.empty() && SameTextAscii(w->ParentID, L"Caption") && dynamic_cast<TOptiText*>(w->Ctl) &&
        UpperCaseAscii(w->text).find(L"{TITLE}") != std::wstring::npos) {
      title = w.get();
      break;
    }
  }
  if (title) {
    // Two sets of places are used below. The layout bounds tell which side of the title a button
    // was designed on and whether it shares its row; the current Left() and Width() tell where it
    // stands now that the window may have been resized.
    const TRect tb = static_cast<TOptiText*>(title->Ctl)->OriginalBoundaries;
    int sum = 0, rightLimit = 0, nbLeft = 0, nbWidth = 0;
    for (const auto& w : ctx_.Builder->Controls) {
      auto* b = dynamic_cast<TOptiButton*>(w->Ctl);
      if (!w->id.empty() || !SameTextAscii(w->ParentID, L"Caption") || !b) continue;
      sum += b->Width();
      const TRect ob = b->OriginalBoundaries;
      // Same row means that the tops differ by less than the button's height: a title at 5 and a
      // button at 3 that is 20 high are level, a button at 30 is not. The right limit is the first
      // such button in build order, the left neighbour the last one, so the order in the layout
      // matters.
      const bool level = std::abs(tb.Top - ob.Top) < ob.Height();
      if (rightLimit == 0 && ob.Left >= tb.Left && level) rightLimit = b->Left();
      if (ob.Left <= tb.Left && level) {
        nbLeft = b->Left();
        nbWidth = b->Width();
      }
    }
    // Example: left 300 and width 500 end at 800, past a right button at 700. With the left
    // neighbour at 40 and 20 wide, the title gets left 60 and width 700 - 40 - 20 = 640, which
    // ends exactly at 700.
    if (sum > 0 && rightLimit > 0 && left + width > rightLimit) {
      width = rightLimit - nbLeft - nbWidth;
      left = nbLeft + nbWidth;
    }
  }
  const TRect now = BoundsRect();
  // This runs on every tick, so the window is moved only when its place has really changed.
  if (now.Left != left || now.Width() != width) SetBounds(left, now.Top, width, now.Height());
}

void TOptiText::Paint(TCanvas& canvas) {
  const TRect r = ClientRect();
  if (!arBG.Empty()) DrawSkinAreaNineSlice(arBG, canvas, r, BGSplit);
  else TCustomControl::Paint(canvas);
  // A picture font is drawn glyph by glyph, each stretched to the control's height. It returns
  // before the settings are read, so colour, margins, alignment and scrolling have no effect on
  // it.
  if (OFnt) {
    for (const auto& p : OFnt->Layout(DispTxt, r.Left))
      DrawAreaRect(OFnt->arCh, canvas, p.Src, {p.X, r.Top, p.X + p.Width, r.Bottom});
    return;
  }
  // Texts share the settings of the first text loaded with the same template.
  const TCtlTextSettings set = FindCtlTextSettings(Txt);
  canvas.Font.Name = set.Font.empty() ? L"Tahoma" : set.Font;
  canvas.Font.Style = set.FontBold.empty() || set.FontBold == L"1" ? fsBold : 0;
  canvas.Font.Size = 8;
  if (!set.FontSize.empty()) {
    // Str2Point reads a pair "x,y" and here serves as a number parser: "0," is put in front and y
    // is the answer, so a size of "12" becomes "0,12" and gives 12.
    const TPoint sz = Str2Point(L"0," + set.FontSize);
    if (sz.y <= 0) return;  // a size that is not a number draws nothing
    canvas.Font.Size = sz.y;
  }
  TSkinGlobals& g = SkinGlobals();
  canvas.Font.Color = g.WindowActive ? g.SkinCaptionColor : g.SkinCaptionColorInactive;
  if (ctx_.Player) ctx_.Player->CaptionTextPainted(g.WindowActive);
  canvas.SetTransparentText(true);
  std::wstring s = DispTxt;
  // A template marked variable is expanded again at each paint, so its words are as new as the
  // paint itself and do not wait for the next timer tick.
  if (SameTextAscii(set.id, Txt) && set.FontPerm == L"1" && ctx_.Player) s = ctx_.Player->SysText(Txt);
  const int avail = r.Width() - marginL - marginR;
  // Width less both margins: 200 with margins of 10 and 15 leaves 175. Under 20 pixels just the
  // background is shown.
  if (avail < 20) return;
  int x = marginL;
  if (canvas.TextWidth(s) > avail) {
    // MarqueeText works on a local copy of the shared clock, which is stored back afterwards so
    // that the next paint goes on from there. The measuring is passed in as a function because the
    // widths depend on the font now set on this canvas.
    TMarqueeClock clock{g.MarqueeStartTick, g.MarqueePauseTick};
    const TMarqueeView v = MarqueeText(s, avail, marginL, Hovered(), hoveredReload_, GetTickCount(), clock,
                                       [&canvas](std::wstring_view t) { return canvas.TextWidth(std::wstring(t)); });
    g.MarqueeStartTick = clock.Start;
    g.MarqueePauseTick = clock.Pause;
    s = v.Text;
    x = v.X;
  } else {
    const int w = canvas.TextWidth(s);
    // A text that fits is placed within the whole control. Center and None share the last case: a
    // control 200 wide and a text of 80 give x = 60.
    x = TextAlign == TAlignText::Left ? 0 : TextAlign == TAlignText::Right ? r.Width() - w : (r.Width() - w) / 2;
  }
  const int y = Str2Point(L"0," + (set.TopDelta.empty() ? std::wstring(L"0") : set.TopDelta)).y;
  if (!s.empty()) canvas.TextOut(x, y, s);
}

bool TOptiText::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // The coordinates are signed 16-bit values packed into lp. Without the cast to short, a point 5
  // pixels left of the control would come out as 65531 instead of -5.
  const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
  const UINT press = AsPress(msg);
  if (press == WM_LBUTTONDOWN || press == WM_RBUTTONDOWN) {
    Pressed = true;
    // A text is a grip of its panel.
    if (ctx_.Player)
      ctx_.Player->PanelMouseDown(*this, press == WM_LBUTTONDOWN ? TMouseButton::Left : TMouseButton::Right,
                                  MouseShiftState(wp), x, y);
    Invalidate();
  } else if (msg == WM_MOUSEMOVE && Pressed) {
    if (ctx_.Player) ctx_.Player->PanelMouseMove(*this, MouseShiftState(wp), x, y);
  } else if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP) {
    Pressed = false;
    if (msg == WM_LBUTTONUP && ctx_.Models) ctx_.Models->Execute(Cmd);
    Invalidate();
  }
  // The first half of this method has already treated the double click as a press; the command
  // comes on top of that. 204 is the number that the hint table below pairs with
  // Window.Fullscreen.
  if (msg == WM_LBUTTONDBLCLK && ctx_.Player) ctx_.Player->RunCommand(204);
  return TOptiControl::HandleMessage(msg, wp, lp, result);
}

// --- slider ---

TOptiSlider::TOptiSlider(const TSkinContext& ctx) : ctx_(ctx) {
  if (ctx_.Timer) ctx_.Timer->Attach(TBlindHandler::Of<&TOptiSlider::OnCoreTimer>(this));
}

TOptiSlider::~TOptiSlider() {
  if (ctx_.Timer) ctx_.Timer->Detach(TBlindHandler::Of<&TOptiSlider::OnCoreTimer>(this));
}

int TOptiSlider::Ceiling() {
  const TSkinGlobals& g = SkinGlobals();
  // The top of the slider's scale. Pointer input and painting must both take it from here, or the
  // thumb would not stand where it was dropped.
  return g.BoostAllowed ? g.MaxVolume : 100;
}

void TOptiSlider::SetVolumeFromX(int x, bool apply) {
  const int m = Ceiling();
  const int v = VolumeFromX(x, ClientRect().Width(), m);
  // With apply false the control is redrawn but the volume is left alone. The drag code uses this
  // for move messages whose x has not changed, so a pointer at rest does not set the same volume
  // over and over.
  if (apply && ctx_.Player) ctx_.Player->SetVolume(v);
  Invalidate();
  // The hint on show tells the volume as it was.
  Application().CancelHint();
}

void TOptiSlider::Paint(TCanvas& canvas) {
  // The volume is the engine's: none to show before it exists.
  if (!ctx_.Player || !ctx_.Player->HasPlayer()) return;
  const TRect r = ClientRect();
  TSkinGlobals& g = SkinGlobals();
  g.VolumeSliderWidth = r.Width();
  g.VolumeSliderHeight = r.Height();
  DrawSkinAreaNineSlice(arBG, canvas, r, BGSplit);
  // The position is read back from the player at each paint and not remembered from the drag, so
  // the bar shows the volume in force even when something else has changed it.
  FPos = ctx_.Player->Volume();
  const int m = Ceiling();
  const int f = VolumeFillX(r.Width(), arThumb.Width(), FPos, m);
  // f is the thumb's left edge. The fill goes 5 pixels past it and the thumb is painted last, at
  // f, so a thumb wider than that covers the end of the fill.
  const TRect fill{r.Left, r.Top, f + 5, r.Bottom};
  DrawSkinAreaNineSlice(arBGF, canvas, fill, BGSplit);
  if (g.BoostAllowed) {
    if (FPos > 100) DrawSkinAreaNineSlice(g.BoostFill2, canvas, fill, BGSplit);
    // The second and third fills are laid over the plain one. With MaxVolume 200 and MaxBoost 20
    // the limit is 100 * 10 / 20 = 50, so the third fill starts above volume 150. The test on
    // MaxBoost comes first and also keeps a zero out of the division; the doubles keep the
    // fraction.
    if (g.MaxBoost > 10 && double(FPos - 100) > double(g.MaxVolume - 100) * 10 / g.MaxBoost)
      DrawSkinAreaNineSlice(g.BoostFill3, canvas, fill, BGSplit);
  }
  DrawSkinAreaTransparent(arThumb, canvas, f, 0);
}

bool TOptiSlider::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  const int x = static_cast<short>(LOWORD(lp));
  // A quick second press comes as a double click: it is a press all the same.
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    lastX_ = x;
    SetVolumeFromX(x, true);
    IsDrag = true;
  } else if (msg == WM_MOUSEMOVE) {
    if (ctx_.Player) ctx_.Player->ResetMouseTimeOut();
    if (IsDrag) {
      // lastX_ was set by the press, so a move report at the very spot of the press redraws but
      // does not apply the volume a second time.
      SetVolumeFromX(x, x != lastX_);
      lastX_ = x;
    }
  } else if (msg == WM_LBUTTONUP) {
    IsDrag = false;
  } else if ((msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK) && SkinGlobals().AudioSwEnabled) {
    // The release switches the boost; it opens no context menu.
    if (ctx_.Player) ctx_.Player->SliderRightPress();
  } else if (msg == WM_RBUTTONUP) {
    IsDrag = false;
    if (SkinGlobals().AudioSwEnabled && ctx_.Player) ctx_.Player->SliderRightClick();
    Invalidate();
  } else if (msg == WM_MBUTTONDOWN) {
    if (ctx_.Player) ctx_.Player->SliderMiddleClick();
  }
  return TOptiControl::HandleMessage(msg, wp, lp, result);
}

// --- seek bar ---

TOptiSeeker::TOptiSeeker(const TSkinContext& ctx) : ctx_(ctx) {
  if (ctx_.Timer) ctx_.Timer->Attach(TBlindHandler::Of<&TOptiSeeker::OnCoreTimer>(this));
}

TOptiSeeker::~TOptiSeeker() {
  if (ctx_.Timer) ctx_.Timer->Detach(TBlindHandler::Of<&TOptiSeeker::OnCoreTimer>(this));
}

void TOptiSeeker::OnCoreTimer() {
  if (!ctx_.Player || !ctx_.Player->HasPlayer()) return;
  // The player says how many ticks make up one refresh: with 5, the bar is renewed on each fifth
  // tick, with 1 or less on each one. Length, bookmarks and skip bands are fetched here together,
  // and painting and seeking work from these stored copies.
  if (++timesPaint >= ctx_.Player->SeekerSkipPaints()) {
    timesPaint = 0;
    FFileDur = ctx_.Player->DurationMs();
    Bookmarks = ctx_.Player->SeekBarBookmarks();
    SkipIntervals = ctx_.Player->SeekBarSkipBands();
    Invalidate();
  }
}

void TOptiSeeker::SeekToX(int x) {
  // With an engine but no file there is nothing to seek in, and not even a redraw is needed.
  if (ctx_.Player && ctx_.Player->HasPlayer() && !ctx_.Player->FileLoaded()) return;
  if (ctx_.Player && ctx_.Player->FileLoaded() && FFileDur > 0) {  // a live stream has no place to go to
    const std::int64_t pos = PositionFromX(x, ClientRect().Width(), FFileDur);
    // seekArmed_ allows one seek. A press, a move to another x and the release arm it; the seek
    // uses it up. Move reports that repeat the same x therefore do not make the player seek again
    // to the place it is already going to.
    if (seekArmed_) {
      ctx_.Player->SeekTo(pos);
      seekArmed_ = false;
    }
  }
  Invalidate();
}

// Drawn in two passes. With ticks true it paints tick marks, labels and bookmarks, which the thumb
// may then cover; with ticks false it paints just the labels, which Paint uses to bring them back
// on top of the thumb.
void TOptiSeeker::DrawScale(TCanvas& c, const TRect& r, bool ticks) {
  const TSkinGlobals& g = SkinGlobals();
  for (const TScaleMark& m : ScaleMarks(r.Left, r.Width(), FMax, g.DigitsX, g.DigitsXLong)) {
    if (ticks) DrawSkinAreaTransparent(m.Major ? arHi : arLo, c, m.X, g.TicksY);
    if (!m.Label.empty()) {
      TRect lr{m.LabelX, g.DigitsY, r.Right, 20};
      c.DrawText(m.Label, lr, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
  }
  if (!ticks || FMax <= 0) return;
  const int d = r.Width() - 28;
  for (std::int64_t bm : Bookmarks) {
    // The usable track starts 14 pixels in and ends 14 before the right edge. Both bm and FMax are
    // in milliseconds times 10000, so the factor cancels out. With a width of 528, d is 500, and a
    // bookmark at 60000 of 240000 ms lands at 14 + 125 = 139.
    const int x = static_cast<int>(r.Left + 14 + d * (bm * 10000) / FMax);
    if (!arBmkTick.Empty()) {
      DrawSkinAreaTransparent(arBmkTick, c, x + g.ChapterPos.x, g.ChapterPos.y);
    } else {
      // Without a chapter picture a bookmark is shown by two major ticks, one on either side of
      // its place.
      DrawSkinAreaTransparent(arHi, c, x - g.ChapterPos.x, g.ChapterPos.y);
      DrawSkinAreaTransparent(arHi, c, x + g.ChapterPos.x, g.ChapterPos.y);
    }
  }
}

void TOptiSeeker::Paint(TCanvas& canvas) {
  TSkinGlobals& g = SkinGlobals();
  const bool shown = ctx_.Player && ctx_.Player->FileLoaded() && ctx_.Player->ControlPanelVisible();
  FMax = 100;
  FPos = 0;
  if (shown) {
    FPos = ctx_.Player->PositionMs() * 10000;
    FMax = FFileDur * 10000;
    // The position is read live but the length is the copy from the last refresh, so the position
    // can be ahead of it. The clamp must come before the substitute scale below: with a length of
    // 0 it brings FPos down to 0, and the fill is then left out.
    if (FPos > FMax) FPos = FMax;
    // No duration (a live stream): an empty bar on a scale of its own.
    if (FMax == 0) FMax = 100;
  }
  const TRect r = ClientRect();
  const int w = r.Width();
  g.SeekBarWidth = w;
  g.SeekBarHeight = r.Height();
  tickFont.Color = g.SkinTickLabelColor;
  tickFont.Quality = NONANTIALIASED_QUALITY;
  canvas.Font = tickFont;
  canvas.SetTransparentText(true);
  DrawSkinAreaNineSlice(arBG, canvas, r, BGSplit);
  const int p = SeekFillX(w, FPos, FMax);
  if (FPos > 0) DrawSkinAreaNineSlice(arBGF, canvas, {r.Left, r.Top, p + 12, r.Bottom}, BGSplit);
  const TRect band{r.Left, r.Top + g.OpeningPos, r.Right, r.Top + g.OpeningPos + g.OpeningHeight};
  if (shown) {
    DrawScale(canvas, r, true);
    const std::int64_t dur = ctx_.Player->DurationMs();
    if (dur != 0 && !SkipIntervals.empty()) {
      canvas.Brush.Color = g.SkinTimelineColor;
      for (const Interval& iv : SkipIntervals) {
        if (!iv.Active) continue;
        const auto [l, rr] = SkipBandX(iv.StartMs, iv.EndMs, dur, w);
        canvas.FillRect({l, band.Top, rr, band.Bottom});
      }
    }
    // The thumb is centred on the end of the fill, p + 12: a thumb 20 wide starts at p + 2. It
    // stands on the bottom edge of the bar.
    DrawSkinAreaTransparent(arThumb, canvas, p + 12 - arThumb.Width() / 2, r.Height() - arThumb.Height());
    if (!IsSliderOverText) DrawScale(canvas, r, false);
  }
  // The range being marked lies over the thumb, so its ends stay in sight.
  if (g.SkipMarking) {
    canvas.Brush.Color = g.SkinTimelineMarkColor;
    // The drag may go either way, so the ends are sorted: pressed at 300 and now at 120, the band
    // runs from 120 to 300.
    canvas.FillRect({std::min(rightDrag_.PressX, markX_), band.Top, std::max(rightDrag_.PressX, markX_), band.Bottom});
  }
  if (g.BufferingLevel > 0) {
    canvas.Brush.Color = g.SkinTimelineMarkColor;
    canvas.FillRect({(w / 100) * g.BufferingLevel, band.Top, w + g.SeekThumbWidth - 26, band.Bottom});
  }
}

bool TOptiSeeker::HandleMessage(UINT raw, WPARAM wp, LPARAM lp, LRESULT& result) {
  // The branches below see a double click as a press. The base class is given the raw message at
  // the end, so it can still tell the two apart.
  const UINT msg = AsPress(raw);
  const int x = static_cast<short>(LOWORD(lp));
  TSkinGlobals& g = SkinGlobals();
  if (msg == WM_LBUTTONDOWN) {
    g.SkipMarking = false;
    lastX_ = x;
    // A left press does not seek by itself. It arms the seek and starts the drag; the move or
    // release that follows does the seeking.
    seekArmed_ = true;
    g.SeekDragging = true;
  } else if (msg == WM_MOUSEMOVE && g.SeekDragging) {
    if (x != lastX_) seekArmed_ = true;
    SeekToX(x);
    lastX_ = x;
  } else if (msg == WM_LBUTTONUP) {
    g.SeekDragging = false;
    seekArmed_ = true;
    SeekToX(x);
  } else if (msg == WM_MBUTTONUP && ctx_.Player) {
    ctx_.Player->SeekBarLeave();
  } else if (msg == WM_MBUTTONDOWN) {
    // Any press ends a marking in progress.
    if (g.SkipMarking) {
      g.SkipMarking = false;
      markEnded_ = true;
      markX_ = x;
      Invalidate();
    }
    if (ctx_.Player) ctx_.Player->SeekBarMiddlePress(x, ClientRect().Width(), (wp & MK_SHIFT) != 0);
  } else if (msg == WM_RBUTTONDOWN) {
    g.SkipMarking = false;
    g.SeekBarPressed = true;
    markEnded_ = false;
    rightDrag_.Press(x);
    // This branch comes after the one for the left drag, so while SeekDragging is set a move seeks
    // and does not mark.
    if (ctx_.Player) ctx_.Player->SeekBarRightPress();
  } else if (msg == WM_MOUSEMOVE && rightDrag_.Pressed && ctx_.Player && !(markEnded_ && x == markX_)) {
    // A move report where the pointer stays (the system sends them after
    // presses) is no move on: only a real one marks again.
    markEnded_ = false;
    const bool wasAway = rightDrag_.Moved;
    const bool loaded = ctx_.Player->FileLoaded() && FFileDur > 0;
    const bool show = rightDrag_.Move(x, (wp & MK_RBUTTON) != 0, loaded);
    // Moved is compared with its value before the move, so the player hears that the pointer has
    // left the press point once, at the change, and not on each move after it.
    if (rightDrag_.Moved && !wasAway) ctx_.Player->SeekBarMovedAway();
    g.SkipMarking = show;
    markX_ = x;
    ctx_.Player->SeekBarMarkHint(show, MarkPositionFromX(x, ClientRect().Width(), FFileDur));
    Invalidate();
  } else if (msg == WM_RBUTTONUP) {
    g.SkipMarking = false;
    const int w = ClientRect().Width();
    std::int64_t start = 0, end = 0;
    // Release tells what the right press turned out to be and fills start and end for a marking. A
    // marking is passed to the player with its range. A plain click first tries to delete what
    // lies at x, and the menu is held back if that succeeded; with Ctrl down the deletion is
    // skipped and the menu is asked for.
    const auto how = rightDrag_.Release(x, ctx_.Player && ctx_.Player->FileLoaded(), w, FFileDur, start, end);
    bool handled = false;
    if (ctx_.Player) {
      ctx_.Player->SeekBarMarkHint(false, 0);
      if (how == TSeekBarRightDrag::TRelease::Mark) {
        ctx_.Player->SeekBarMarked(start, end, FFileDur);
      } else if (how == TSeekBarRightDrag::TRelease::Click && (wp & MK_CONTROL) == 0) {
        handled = ctx_.Player->SeekBarDeleteAt(x, w);
      }
    }
    g.SeekBarPressed = false;
    g.SeekDragging = false;
    Invalidate();
    TOptiControl::HandleMessage(msg, wp, lp, result);
    // The menu opens here (or not at all), not from the system's context-menu message.
    if (ctx_.Player) ctx_.Player->SeekBarRightRelease(!handled);
    result = 0;
    return true;
  }
  if (msg == WM_MOUSEMOVE && ctx_.Player) ctx_.Player->ResetMouseTimeOut();
  if (msg == WM_MOUSEMOVE && ctx_.Player) {
    // The paint timer may not have seen the file's length yet: a hover right
    // after the start would ask for the frame at 0.
    if (ctx_.Player->HasPlayer()) FFileDur = ctx_.Player->DurationMs();
    ctx_.Player->SeekBarHover(x, ClientRect().Width(), (wp & MK_MBUTTON) != 0, FFileDur);
  }
  return TOptiControl::HandleMessage(raw, wp, lp, result);
}

void TOptiSeeker::DoMouseLeave() {
  if (ctx_.Player) ctx_.Player->SeekBarLeave();
}

std::wstring TOptiSeeker::DescribeState() const {
  size_t active = 0;
  for (const Interval& iv : SkipIntervals) active += iv.Active ? 1 : 0;
  // FPos and FMax carry the factor 10000 from Paint, so they are divided back to milliseconds.
  // They hold what the last paint worked out.
  return L"pos=" + std::to_wstring(FPos / 10000) + L" max=" + std::to_wstring(FMax / 10000) +
         L" skips=" + std::to_wstring(active) + L" bandy=" + std::to_wstring(SkinGlobals().OpeningPos) +
         L" bandh=" + std::to_wstring(SkinGlobals().OpeningHeight) +
         L" buffering=" + std::to_wstring(SkinGlobals().BufferingLevel) +
         L" marking=" + (SkinGlobals().SkipMarking ? L"1" : L"0") + L" font=" + (OFnt ? L"1" : L"0") +
         L" ticksize=" + std::to_wstring(tickFont.Size) + L" tickfont=" + tickFont.Name;
}

// --- hint table ---

namespace {

// Ties a link name from the layout to a command number. picture selects the hint that carries its
// words at once instead of a key to look them up by.
struct HintEntry {
  const wchar_t* link;
  int command;
  bool picture;
};
constexpr HintEntry kHints[] = {
    {L"App.About", 452, false},          {L"App.StayOnTop", 201, false},
    {L"App.Minimize", 202, false},       {L"App.Maximize", 203, false},
    {L"App.Exit", 453, false},           {L"App.Prefs", 450, false},
    {L"App.SuperPlay", 102, false},      {L"Player.FrameStep", 150, false},
    {L"Player.ScreenShot", 301, false},  {L"Player.RadioRecord", 67, false},
    {L"Player.SpeedPlay", 104, false},   {L"Playback.Play", 100, false},
    {L"Playback.Stop", 101, false},      {L"Playback.RealStop", 103, false},
    {L"Window.Fullscreen", 204, false},  {L"Window.Original", 205, false},
    {L"Window.PlayList", 206, false},    {L"Window.AudioProps", 402, false},
    {L"Window.VideoProps", 300, false},  {L"Window.SubProps", 356, false},
    {L"Window.Filters", 105, false},     {L"Window.FileInfo", 60, false},
    {L"PlayList.Prev", 255, false},      {L"PlayList.Next", 254, false},
    {L"PlayList.OpenFiles", 50, false},  {L"PList.Play", 253, false},
    {L"PList.AddFiles", 256, false},     {L"PList.Remove", 258, false},
    {L"PList.MoveUp", 263, false},       {L"PList.Shuffle", 267, false},
    {L"PList.ShowMarks", 270, false},    {L"PList.Repeat", 268, false},
    {L"PList.AddDir", 257, false},       {L"PList.Clear", 260, false},
    {L"PList.MoveDown", 264, false},     {L"PList.Report", 262, false},
    {L"PList.Save", 261, false},         {L"PList.Jump", 271, false},
    {L"PList.Search", 272, false},       {L"PList.Sort", 265, false},
    {L"PList.VisShuffle", 266, false},   {L"PList.Manager", 274, true},
    {L"File.OpenDVD", 54, false},        {L"File.PlayDVD", 52, false},
    {L"File.OSDInfo", 61, false},        {L"File.OpenFile_Fullscr", 55, false},
    {L"File.OpenIRE", 63, false},        {L"Seek.SetBookmark", 159, false},
    {L"Sound.Switch", 401, false},       {L"Audio.Mute", 405, false},
    {L"Video.RatioSwitch", 329, false},  {L"Video.ScreenshotCB", 302, false},
    {L"Video.SaveThumbs", 303, false},   {L"Video.SaveScreensPack", 304, false},
    {L"Subtitles.Open_Fullscr", 351, false}, {L"Subtitles.Switch", 353, false},
    {L"Subtitles.Show", 352, false},     {L"Subtitles.Switch2", 355, false},
    {L"Subtitles.SizeUp", 359, true},    {L"Subtitles.SizeDown", 360, true},
    {L"Application.OpenScrFolder", 305, false}, {L"Application.Scheduler", 454, false},
    {L"Playback.SpeedDown", 107, false}, {L"Playback.SpeedUp", 106, false},
    {L"Position.Switch", 108, false},
};
// The count is pinned, so an entry cannot be added or dropped by accident; a change to the table
// needs this number changed with it.
static_assert(std::size(kHints) == 65);

// Pads with zeros on the left: 67 becomes 067, which gives the key Hint.Command.067. The fixed
// length matters, since THoverButton::TestHint reads the command back from the last three
// characters of its key.
std::wstring ThreeDigits(int n) {
  std::wstring s = std::to_wstring(n);
  while (s.size() < 3) s.insert(0, 1, L'0');
  return s;
}

// A key hint is looked up by the hint window when it shows; a picture hint
// carries the command's words in the language of this moment.
std::vector<std::pair<std::wstring, std::wstring>> MakeSkinHintTable() {
  std::vector<std::pair<std::wstring, std::wstring>> table;
  table.reserve(std::size(kHints));
  for (const HintEntry& h : kHints) {
    const std::wstring number = ThreeDigits(h.command);
    table.emplace_back(h.link, h.picture ? L"<img>0</img>" + LangStr(L"Command." + number) : L"Hint.Command." + number);
  }
  return table;
}

}  // namespace

int SkinCommandForLink(const std::wstring& link) {
  for (const HintEntry& h : kHints)
    if (SameTextAscii(h.link, link)) return h.command;
  // No entry in the table has the number 0, so callers can take it as "no such link".
  return 0;
}

// --- wrappers ---

void TOptiWrapper::Load(const TSkinContext&) {
  // The base version stands in for an element with a missing or unknown type: a red panel
  // captioned with the id, which also gives the element's children a parent. The parent control
  // owns the panel; Ctl is a plain pointer to it.
  if (!ParCtl) return;
  auto* p = ParCtl->Own(new TPanel());
  TPanel::CreateArgs a;
  placement_ = Place();
  a.Bounds = placement_.Bounds;
  a.Caption = L"PNL:" + id;
  a.DoubleBuffered = true;
  p->Create(*ParCtl, a);
  p->Color = clRed;
  Ctl = p;
  ApplyPos();
}

TPlacement TOptiWrapper::Place() const {
  const int parentWidth = ParCtl ? ParCtl->ClientRect().Width() : 0;
  // The flags tell a missing attribute from an empty one. Alignment counts only when there is a
  // parent, since it is worked out from the parent's width. The last argument is the place given
  // as a default, 185 by 41 at the corner.
  return PlaceElement(Node->Attr(L"pos"), Node->Attr(L"size"), Node->Attr(L"align"), Node->IsAttrExists(L"pos"),
                      Node->IsAttrExists(L"size"), Node->IsAttrExists(L"align") && ParCtl, parentWidth,
                      Bounds(0, 0, 185, 41));
}

// The control is made at its laid-out place already (each move of a window
// costs), so only anchors and docking are left to set.
void TOptiWrapper::ApplyPos() {
  if (!Ctl) return;
  Ctl->SetAnchors(placement_.Anchors);
  if (placement_.Dock) Ctl->SetAlign(*placement_.Dock);
  // A docked control has been moved by SetAlign, so its real bounds are taken; otherwise the
  // planned ones are. The title placement later compares these layout bounds.
  Ctl_OriginalBound = placement_.Dock ? Ctl->BoundsRect() : placement_.Bounds;
}

namespace {

template <class T>
T* MakeControl(TOptiWrapper& w, T* c) {
  // The parent takes ownership first, then the window is created at its final place. ParCtl must
  // not be null, which each Load checks before coming here. Setting Ctl is what lets the builder
  // hang child elements under this control.
  w.ParCtl->Own(c);
  w.placement_ = w.Place();
  c->CreateCustom(*w.ParCtl, w.placement_.Bounds);
  w.Ctl = c;
  return c;
}

TOptiArea AreaAttr(const TOptiWrapper& w, const wchar_t* name) {
  return w.Node->IsAttrExists(name) ? w.ORes->GetArea(w.Node->Attr(name)) : TOptiArea{};
}

class TOptiPanelWrapper : public TOptiWrapper {
 public:
  void Load(const TSkinContext&) override {
    if (!ParCtl) return;  // a part without a parent (the border) is read, not shown
    auto* p = MakeControl(*this, new TOptiPanel());
    if (Node->IsAttrExists(L"bg")) p->arBG = AreaAttr(*this, L"bg");
    if (Node->IsAttrExists(L"bgsplit")) p->BGSplit = Str2Point(Node->Attr(L"bgsplit"));
    ApplyPos();
  }
};

class TOptiButtonWrapper : public TOptiWrapper {
 public:
  void Load(const TSkinContext& ctx) override {
    if (!ParCtl) return;
    auto* b = MakeControl(*this, new TOptiButton(ctx));
    if (Node->IsAttrExists(L"img")) b->arBG = AreaAttr(*this, L"img");
    ApplyPos();
    // Cmd has to be set before the handlers are attached: BindModel asks for its model by Cmd, and
    // the destructor detaches by it.
    b->Cmd = link;
    b->Name = L"skin." + (link.empty() ? id : link);
    if (!link.empty()) {
      // Attach first, then bind: the direct call picks up a model that exists already, and the
      // registration serves one that comes later.
      if (ctx.Models) ctx.Models->Attach(link, TBlindHandler::Of<&TOptiButton::BindModel>(b));
      b->BindModel();
      if (ctx.Builder) b->Hint = ctx.Builder->HintForLink(link);
    }
    b->OriginalBoundaries = Ctl_OriginalBound;
  }
};

class TOptiTextWrapper : public TOptiWrapper {
 public:
  void Load(const TSkinContext& ctx) override {
    if (!ParCtl) return;
    auto* t = MakeControl(*this, new TOptiText(ctx));
    TCtlTextSettings set;
    if (Node->IsAttrExists(L"font")) {
      // The font name is used both ways: Paint draws with the picture font when OFnt is set, and
      // otherwise takes the same name as a system face.
      t->OFnt = ORes->GetFont(Node->Attr(L"font"));
      set.Font = Node->Attr(L"font");
    }
    t->Txt = text;
    if (Node->IsAttrExists(L"margins_lr")) {
      // Held to window sizes: the paint subtracts both from the width.
      const TPoint m = Str2Point(Node->Attr(L"margins_lr"));
      t->marginL = std::clamp(m.x, -32767, 32767);
      t->marginR = std::clamp(m.y, -32767, 32767);
    }
    set.id = t->Txt;
    set.FontSize = Node->Attr(L"fontsz");
    set.FontBold = Node->Attr(L"bold");
    set.TopDelta = Node->Attr(L"top_delta");
    const std::wstring align = LowerCaseAscii(Node->Attr(L"align"));
    t->TextAlign = align == L"left"     ? TOptiText::TAlignText::Left
                   : align == L"right"  ? TOptiText::TAlignText::Right
                   : align == L"center" ? TOptiText::TAlignText::Center
                                        : TOptiText::TAlignText::None;
    if (Node->IsAttrExists(L"bg")) t->arBG = AreaAttr(*this, L"bg");
    if (Node->IsAttrExists(L"bgsplit")) t->BGSplit = Str2Point(Node->Attr(L"bgsplit"));
    set.FontPerm = Node->Attr(L"variable");
    // Pushed even when the template is already listed; the earlier entry keeps winning the lookup.
    // It has to be in the list before UpdateText below, which may measure the title with it.
    SkinGlobals().CtlTextSettings.push_back(set);
    TColor bg = MakeColor(0, 0, 128);
    if (!t->arBG.Empty()) {
      TOptiArea whole = t->arBG;
      // The control's own colour is taken from the pixel just inside the corner of its background,
      // with dark blue when there is no such pixel.
      if (!whole.PixelAt(1, 1, bg)) bg = MakeColor(0, 0, 128);
    }
    t->Color = bg;
    ApplyPos();
    t->OriginalBoundaries = Ctl_OriginalBound;
    t->Cmd = link;
    t->Name = L"skin.text." + (link.empty() ? text : link + L"." + text);
    if (!link.empty()) {
      if (ctx.Models) ctx.Models->Attach(link, TBlindHandler::Of<&TOptiText::BindModel>(t));
      t->BindModel();
      if (ctx.Builder) t->Hint = ctx.Builder->HintForLink(link);
    } else if (SameTextAscii(text, L"{TITLE}")) {
      t->Hint = L"!SYS_PLAYING_TITLE!";
    }
    // Fills in the words now, so the text does not stay blank until the first timer tick.
    t->UpdateText();
  }
};

class TOptiSliderWrapper : public TOptiWrapper {
 public:
  void Load(const TSkinContext& ctx) override {
    if (!ParCtl) return;
    auto* s = MakeControl(*this, new TOptiSlider(ctx));
    s->Name = L"skin.slider";
    TSkinGlobals& g = SkinGlobals();
    s->arBG = AreaAttr(*this, L"bg");
    s->arBGF = AreaAttr(*this, L"bgfill");
    // Both boost fills start out as the plain fill, so a skin that names neither looks the same
    // above 100 as below it.
    g.BoostFill2 = g.BoostFill3 = s->arBGF;
    if (Node->IsAttrExists(L"bgfill2")) g.BoostFill2 = AreaAttr(*this, L"bgfill2");
    if (Node->IsAttrExists(L"bgfill3")) g.BoostFill3 = AreaAttr(*this, L"bgfill3");
    if (Node->IsAttrExists(L"bgsplit")) s->BGSplit = Str2Point(Node->Attr(L"bgsplit"));
    s->arThumb = AreaAttr(*this, L"thumb");
    s->Hint = L"!SYS_SOUND_HINT!";
    ApplyPos();
  }
};

class TOptiSeekerWrapper : public TOptiWrapper {
 public:
  void Load(const TSkinContext& ctx) override {
    if (!ParCtl) return;
    auto* s = MakeControl(*this, new TOptiSeeker(ctx));
    s->Name = L"skin.seeker";
    TSkinGlobals& g = SkinGlobals();
    s->arBG = AreaAttr(*this, L"bg");
    s->arBGF = AreaAttr(*this, L"bgfill");
    s->arThumb = AreaAttr(*this, L"thumb");
    s->arLo = AreaAttr(*this, L"lotick");
    s->arHi = AreaAttr(*this, L"hitick");
    s->arBmkTick = AreaAttr(*this, L"chapter");
    if (Node->IsAttrExists(L"bgsplit")) s->BGSplit = Str2Point(Node->Attr(L"bgsplit"));
    if (Node->IsAttrExists(L"chapter_pos")) g.ChapterPos = Str2Point(Node->Attr(L"chapter_pos"));
    if (Node->IsAttrExists(L"digits_ypos")) g.DigitsY = Node->GetAttrByNameInt(L"digits_ypos") - 2;
    if (Node->IsAttrExists(L"ticks_ypos")) g.TicksY = Node->GetAttrByNameInt(L"ticks_ypos");
    // The shared record still holds the numbers of the skin before, so an absent attribute writes
    // a default here instead of leaving the old value in force.
    g.OpeningPos = Node->IsAttrExists(L"OpeningPos") ? Node->GetAttrByNameInt(L"OpeningPos") : 15;
    g.OpeningHeight = Node->IsAttrExists(L"OpeningHeight") ? Node->GetAttrByNameInt(L"OpeningHeight") : 1;
    s->IsSliderOverText = Node->Attr(L"sliderovertext") == L"1";
    g.DigitsX = Node->IsAttrExists(L"digits_xpos") ? Node->GetAttrByNameInt(L"digits_xpos") : -11;
    g.DigitsXLong = Node->IsAttrExists(L"digits_xpos_long") ? Node->GetAttrByNameInt(L"digits_xpos_long") : -14;
    if (Node->IsAttrExists(L"font")) s->OFnt = ORes->GetFont(Node->Attr(L"font"));
    ApplyPos();
    // Read after ApplyPos, because docking can move the control away from its planned place.
    g.SeekBarLeft = s->Left();
    g.SeekThumbWidth = s->arThumb.Width();
    s->tickFont.Name = L"Tahoma";
    s->tickFont.Size = 7;
    s->tickFont.Color = g.SkinTickLabelColor;
    // Tahoma stays unless the named font is installed. An absent attribute gives an empty name,
    // which ScreenFontInstalled turns down.
    if (const std::wstring name = Node->Attr(L"tickfont"); ScreenFontInstalled(name)) s->tickFont.Name = name;
    if (Node->IsAttrExists(L"tickfontsz")) {
      const TPoint sz = Str2Point(L"0," + Node->Attr(L"tickfontsz"));
      s->tickFont.Size = sz.y > 0 ? sz.y : 7;
    }
  }
};

}  // namespace

// --- builder ---

TOptiBuilder::TOptiBuilder(TSkinContext ctx) : ctx_(ctx) {
  LogWrite(L"TOptiBuilder.Create");
  hints_ = MakeSkinHintTable();
  ctx_.ORes = &ORes;
  // The context now points at this object and its resources and is handed to the controls, so a
  // builder must stay at its address. BuildSkinParts keeps it behind a unique_ptr, which lets the
  // parts be moved around it.
  ctx_.Builder = this;
  AddWrapper(L"GfxBtn", [] { return std::make_unique<TOptiButtonWrapper>(); });
  AddWrapper(L"Panel", [] { return std::make_unique<TOptiPanelWrapper>(); });
  AddWrapper(L"Seeker", [] { return std::make_unique<TOptiSeekerWrapper>(); });
  AddWrapper(L"Text", [] { return std::make_unique<TOptiTextWrapper>(); });
  AddWrapper(L"Slider", [] { return std::make_unique<TOptiSliderWrapper>(); });
}

void TOptiBuilder::AddWrapper(const std::wstring& id, TOptiWrapperClass make) {
  WrapTypes.emplace_back(id, std::move(make));
}

std::wstring TOptiBuilder::HintForLink(const std::wstring& link) const {
  for (const auto& [l, hint] : hints_)
    if (SameTextAscii(l, link)) return hint;
  return {};
}

void TOptiBuilder::Clear() {
  // The wrappers hold pointers to nodes of the loaded layout, so they go first. The windows are
  // not destroyed here, as their parents own them.
  Controls.clear();
  ORes.Clear();
}

TOptiWrapper* TOptiBuilder::BuildControl(const std::wstring& ctlType, TControl* parent) {
  if (!ORes.XML.Root) {
    LogWrite(L"WARNING - Ores.Xml.Root is null");
    return nullptr;
  }
  LogWrite(L"TOPtiBuilder.BuildControl: " + ctlType);
  const TXMLNode* def = ORes.PartNode(ctlType);
  if (!def) return nullptr;
  TOptiWrapper* first = nullptr;
  // The limit on the number of controls counts per part, so it starts again for each one.
  builtCount_ = 0;
  // The id of the part's root is passed down unchanged, so ParentID names the part and not the
  // direct parent. PlaceTitle depends on this when it looks for texts and buttons of Caption at
  // whatever depth.
  BuildElement(def, parent, def->Attr(L"id"), 0, &first);
  return first;
}

void TOptiBuilder::BuildElement(const TXMLNode* node, TControl* parent, const std::wstring& parentId, int depth,
                                TOptiWrapper** first) {
  // Packs are outside input: nesting and size of a part are bounded.
  if (depth > kSkinMaxDepth || builtCount_ >= kSkinMaxControls) return;
  ++builtCount_;
  const std::wstring type = node->Attr(L"type");
  std::unique_ptr<TOptiWrapper> w;
  if (!type.empty()) {
    for (const auto& [name, make] : WrapTypes) {
      if (!SameTextAscii(name, type)) continue;
      w = make();
      break;
    }
  }
  if (!w) w = std::make_unique<TOptiWrapper>();  // the placeholder
  w->id = node->Attr(L"id");
  w->Node = node;
  w->ORes = &ORes;
  w->ParCtl = parent;
  w->ParentID = parentId;
  w->typeTxt = LowerCaseAscii(type);
  w->text = node->Attr(L"text");
  w->link = node->Attr(L"link");
  // Load must run before the children are built, because they are created inside its control. A
  // part without a parent stays without windows all the way down: Load returns early, and the null
  // Ctl is handed on as the next parent.
  w->Load(ctx_);
  // The plain pointer is kept because w is empty after the move. It stays good while the recursion
  // makes the list grow, since the list moves the unique_ptrs and not the wrappers.
  TOptiWrapper* self = w.get();
  Controls.push_back(std::move(w));
  // The root is appended before its children, so the first wrapper stored is the one for the part
  // itself.
  if (!*first) *first = self;
  for (const auto& child : node->Nodes) {
    BuildElement(child.get(), self->Ctl, parentId, depth + 1, first);
  }
}

std::unique_ptr<TBitmap> TOptiBuilder::GetImage(const std::wstring& ref) const {
  const TOptiArea a = ORes.GetArea(ref);
  // A reference that leads to no area gives null. Otherwise the caller gets a bitmap of its own,
  // cut out at its original size.
  if (a.Empty() || a.Width() <= 0 || a.Height() <= 0) return nullptr;
  auto bmp = std::make_unique<TBitmap>(a.Width(), a.Height(), 32);
  TCanvas& c = bmp->Canvas();
  DrawAreaRect(a, c, a.SR, {0, 0, a.Width(), a.Height()});
  bmp->ReleaseHandles();
  return bmp;
}

TOptiWrapper* TOptiBuilder::GetControlById(const std::wstring& id) const {
  for (const auto& w : Controls)
    if (SameTextAscii(w->id, id)) return w.get();
  return nullptr;
}
TOptiWrapper* TOptiBuilder::GetControlByLink(const std::wstring& link) const {
  for (const auto& w : Controls)
    if (SameTextAscii(w->link, link)) return w.get();
  return nullptr;
}
TOptiWrapper* TOptiBuilder::GetControlByType(const std::wstring& type) const {
  // typeTxt was put in lower case when the element was built, so only the searched name needs
  // folding. As in the two lookups above, the first match in build order is returned.
  for (const auto& w : Controls)
    if (w->typeTxt == LowerCaseAscii(type)) return w.get();
  return nullptr;
}

// --- border ---

TBrandBorder::TBrandBorder(TForm& form) : form_(&form) {
  Holder = form.Own(new TPanel());
  TPanel::CreateArgs a;
  const TRect fr = form.ClientRect();
  a.Bounds = Bounds(5, 5, fr.Width() - 10, fr.Height() - 10);
  a.DoubleBuffered = true;
  Holder->Create(form, a);
  Holder->Name = L"BrandBorderHolder";
  Holder->SetAnchors(akLeft | akTop | akRight | akBottom);
  Holder->Color = clBlack;
  form.Color = MakeColor(51, 102, 153);
  // The form keeps a callback that holds this object's address. The object must therefore not move
  // while it is attached, and the destructor takes the callback off. The holder panel belongs to
  // the form and is left to it.
  form.OnPaint = [this](TControl&, TCanvas& c) { OnFormPaint(c); };
}

TBrandBorder::~TBrandBorder() {
  if (form_) form_->OnPaint = nullptr;
}

void TBrandBorder::SetImage(const TBitmap& a, const TRect& split, int h) {
  act_.reset();
  inact_.reset();
  // An empty picture paints no margin: the form's colour shows.
  if (!a.Empty() && a.Width() > 0 && a.Height() > 0) {
    act_ = std::make_unique<TBitmap>();
    inact_ = std::make_unique<TBitmap>();
    // The border keeps copies, so the caller may drop its bitmap. The active and inactive looks
    // both start from the same picture.
    act_->CopyFrom(a, 0, 0, a.Width(), a.Height());
    inact_->CopyFrom(a, 0, 0, a.Width(), a.Height());
  }
  Split = split;
  CapH = h;
  SetBorder(true);
}

void TBrandBorder::DrawBorderImages(TBitmap& bmpA, TBitmap& bmpI) const {
  const auto strip = [](const TBitmap* from, TBitmap& to) {
    const int w = from ? from->Width() : 0;
    // Cuts 5 pixels off each side when there is enough to cut: 300 becomes 290, while 8 stays 8,
    // and the limit of 11 leaves at least one pixel. Drawing at (-5, -5) drops the left and top 5;
    // the strip is 20 high.
    if (!to.SetSize(w < 11 ? w : w - 10, 20)) return;
    if (from) to.Canvas().Draw(-5, -5, *from);
  };
  strip(act_.get(), bmpA);
  strip(inact_.get(), bmpI);
}

void TBrandBorder::SetRectValues(TPoint lt, TPoint rb) {
  SP_2 = DP_2 = lt;
  SP_3 = DP_3 = rb;
}

void TBrandBorder::SetBorder(bool on) {
  if (!Holder) return;
  const TRect fr = form_->ClientRect();
  if (on) {
    // Leaves the margin free that OnFormPaint fills. The sizes are held at 0 for a small form: 100
    // wide with splits of 60 and 60 would give -20.
    Holder->SetBounds(Split.Left, Split.Top, std::max(fr.Width() - Split.Left - Split.Right, 0),
                      std::max(fr.Height() - Split.Top - Split.Bottom, 0));
  } else {
    // Covers the whole form. The left edge at 0 is also the sign by which OnFormPaint knows that
    // there is no margin to draw.
    Holder->SetBounds(0, 0, fr.Width(), fr.Height());
  }
  Holder->SetAnchors(akLeft | akTop | akRight | akBottom);
  form_->Invalidate();
}

LRESULT TBrandBorder::NCHitTest(LPARAM lp) const {
  RECT wr;
  GetWindowRect(form_->Handle(), &wr);
  // The message carries screen coordinates, which are negative on a monitor left of or above the
  // main one, hence the cast to short. A low word of 65436 is -100; with the window's left at -500
  // the point lies 400 inside.
  const int x = static_cast<short>(LOWORD(lp)) - wr.left, y = static_cast<short>(HIWORD(lp)) - wr.top;
  return BorderHitTest(x, y, wr.right - wr.left, wr.bottom - wr.top);
}

void TBrandBorder::OnFormPaint(TCanvas& canvas) {
  if (!Holder || Holder->Left() == 0) return;
  const TBitmap* bmp = Active ? act_.get() : inact_.get();
  if (!bmp || bmp->Empty()) return;
  const TRect fr = form_->ClientRect();
  SetStretchBltMode(canvas.Handle(), COLORONCOLOR);
  for (const TCellCopy& cell : BorderCells(bmp->Width(), bmp->Height(), fr.Width(), fr.Height(), SP_2, SP_3)) {
    if (cell.Src.Width() <= 0 || cell.Src.Height() <= 0 || cell.Dst.Width() <= 0 || cell.Dst.Height() <= 0) continue;
    if (!StretchBlt(canvas.Handle(), cell.Dst.Left, cell.Dst.Top, cell.Dst.Width(), cell.Dst.Height(), bmp->DC(),
                    cell.Src.Left, cell.Src.Top, cell.Src.Width(), cell.Src.Height(), SRCCOPY))
      LogWrite(L"BrandBrd.OnFormPaint: exception");
  }
}

// --- fallback buttons ---

THoverButton::THoverButton(int command, int orgX, HWND target) : OrgX(orgX), Command(command), target_(target) {
  DoubleBuffered = true;
  autoCapture_ = false;  // the capture is given back at once on a press
}

void THoverButton::SetHovered(bool v) {
  // As with the other setters here, setting the same value again costs no repaint; the mouse
  // handler calls these on each move.
  if (v == hovered_) return;
  hovered_ = v;
  Invalidate();
}
void THoverButton::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}
void THoverButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  Invalidate();
}
void THoverButton::SetPressed(bool v) {
  if (v == pressed_) return;
  pressed_ = v;
  Invalidate();
}

void THoverButton::TestHint(const std::wstring& s1, const std::wstring& s2, const THintSources& src) {
  if (!SameTextAscii(s1, std::to_wstring(Command))) return;
  // The last three characters of the key are the command: Hint.Command.067 gives 67. A key that is
  // shorter or does not end in a number gives -1, and the hint then has the words alone, without a
  // shortcut in brackets.
  const int command = s2.size() >= 3 ? StrToIntDef(std::wstring_view(s2).substr(s2.size() - 3), -1) : -1;
  const std::wstring words = src.Lang ? src.Lang(s2) : s2;
  const std::wstring key = command >= 0 && src.CommandKey ? src.CommandKey(command) : std::wstring();
  Hint = key.empty() ? words : words + L" (" + key + L")";
}

void THoverButton::Paint(TCanvas& canvas) {
  if (!bmpBG) return;
  canvas.Draw(0, -1, *bmpBG);
  canvas.Draw(1, -1, *bmpBG);
}

bool THoverButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (msg == WM_LBUTTONDOWN && enabled_) {
    SetPressed(true);
    // Without the capture the button is told when the pointer leaves, and that clears the pressed
    // state. So a release counts only if the pointer has stayed on the button since the press.
    ReleaseCapture();
  } else if (msg == WM_LBUTTONUP && enabled_ && pressed_) {
    SetPressed(false);
    // Posted, not sent: the command runs after this handler has returned, so it may even lead to
    // the button being destroyed.
    PostMessageW(target_, kKQCommandMessage, static_cast<WPARAM>(Command), 0);
  } else if (msg == WM_MOUSEMOVE) {
    TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, Handle(), 400};
    TrackMouseEvent(&t);
    SetHovered(true);
  } else if (msg == WM_MOUSELEAVE) {
    SetHovered(false);
    SetPressed(false);
  }
  return TCustomControl::HandleMessage(msg, wp, lp, result);
}

// --- the entry point ---

std::string BuiltinSkinBytes() {
  std::string_view bytes;
  if (!FindRcData(L"DEFNEWSKIN", bytes)) return {};
  return std::string(bytes);
}

// The built-in pack and the two last packs (an audio and video pair).
TSkinPackCache& SkinPackCache() {
  static TSkinPackCache cache(3);
  return cache;
}

void TakeSkinColors(const TOptiResource& res) {
  for (const wchar_t* map : {L"Color.PL", L"Color.KQCaption", L"Color.Hint", L"Color.Timeline"})
    LogWrite(std::wstring(L" - Image: ") + map + (res.GetArea(map).Empty() ? L" NOT found" : L" found"));
  // Each colour is looked up by its index in a map picture, with a fallback if the pack has none.
  // This has to run before the parts are built, since the seek bar's Load copies the tick label
  // colour.
  TSkinGlobals& g = SkinGlobals();
  g.SkinCaptionColor = res.MapColor(L"Color.KQCaption", 0, clWhite);
  g.SkinCaptionColorInactive = res.MapColor(L"Color.KQCaption", 1, MakeColor(192, 192, 192));
  g.SkinTickLabelColor = res.MapColor(L"Color.PL", 10, clWhite);
  g.SkinTimelineColor = res.MapColor(L"Color.Timeline", 0, clGray);
  g.SkinTimelineMarkColor = res.MapColor(L"Color.Timeline", 1, clRed);
  g.stHintBg = res.MapColor(L"Color.Hint", 0, MakeColor(54, 69, 77));
  g.stHintLine = res.MapColor(L"Color.Hint", 1, MakeColor(87, 98, 102));
  g.stHintFontClr = res.MapColor(L"Color.Hint", 2, clWhite);
}

TSkinParts BuildSkinParts(const std::wstring& path, const TSkinContext& ctx, TControl* caption,
                          TControl* controlPanel, TControl* playlistBottom) {
  TSkinParts parts;
  // Lookups take the first entry with a matching template, so entries left from the skin before
  // would override the new ones.
  SkinGlobals().CtlTextSettings.clear();
  parts.Builder = std::make_unique<TOptiBuilder>(ctx);
  TOptiBuilder& b = *parts.Builder;
  const std::wstring key = SkinPackCacheKey(path);
  // A decoded pack from the cache saves unpacking it again. An empty key means that the path
  // cannot be cached, and then the pack is loaded. The path "-" stands for the built-in skin, so
  // FromPack is false for it although the cache delivered it.
  if (!key.empty() && SkinPackCache().Take(key, b.ORes)) {
    LogWrite(L"Skin pack taken decoded");
    parts.FromPack = path != L"-";
  } else {
    parts.FromPack = LoadSkinOrBuiltin(b.ORes, path, BuiltinSkinBytes(), &SkinPackCache());
  }
  parts.CacheKey = parts.FromPack ? key : L"-";
  TakeSkinColors(b.ORes);
  // A pack missing a part is dropped before anything is built from it.
  const std::pair<const wchar_t*, bool> wanted[] = {
      {L"WndBorder", true}, {L"Caption", caption != nullptr}, {L"CtlPanel", controlPanel != nullptr},
      {L"PListPanel", playlistBottom != nullptr}};
  bool failed = false;
  for (const auto& [name, asked] : wanted) {
    if (!asked || b.ORes.PartNode(name)) continue;
    LogWrite(std::wstring(L"Failed on loading skin (cannot build ") + name + L" control), using DEFNEWSKIN");
    failed = true;
  }
  // The built-in skin replaces the pack as a whole, its colours included, because those of the
  // rejected pack have already been written to the shared record. FromPack and CacheKey are set to
  // match what was really used.
  if (failed) {
    b.Clear();
    if (!SkinPackCache().Take(L"-", b.ORes)) b.ORes.LoadFromArchiveBytes(BuiltinSkinBytes());
    parts.FromPack = false;
    parts.CacheKey = L"-";
    TakeSkinColors(b.ORes);
  }
  // No drawing while the parts are put together: each window would be
  // painted and moved several times on the way.
  const TControl* hosts[] = {caption, controlPanel, playlistBottom};
  for (const TControl* h : hosts)
    if (h && h->Handle()) SendMessageW(h->Handle(), WM_SETREDRAW, FALSE, 0);
  // The border is built without a parent, so it yields wrappers to read from but no windows. The
  // pointers in parts lead into the builder's list and are good as long as parts.Builder lives.
  parts.BrdOW = b.BuildControl(L"WndBorder", nullptr);
  parts.CapOW = caption ? b.BuildControl(L"Caption", caption) : nullptr;
  parts.CPOW = controlPanel ? b.BuildControl(L"CtlPanel", controlPanel) : nullptr;
  parts.PlOW = playlistBottom ? b.BuildControl(L"PListPanel", playlistBottom) : nullptr;
  // The parts fill the panels they are built into.
  for (TOptiWrapper* w : {parts.CapOW, parts.CPOW, parts.PlOW})
    if (w && w->Ctl) w->Ctl->SetAlign(TAlign::Client);
  for (const TControl* h : hosts) {
    if (!h || !h->Handle()) continue;
    // Turning drawing on again paints nothing by itself, and the controls skipped their own
    // invalidation while the host was held. The one redraw after it covers the host, its frame and
    // all children together.
    SendMessageW(h->Handle(), WM_SETREDRAW, TRUE, 0);
    RedrawWindow(h->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
  }
  return parts;
}

}  // namespace kq
