/*
 * Shows the player's tooltip at a place of its own choosing, in the colours of the skin or of the
 * system. ActivateHint turns the text into the shown words, CalcHintSize lays them out into
 * layout_, and HandleMessage forces that size and the chosen place on the window; Paint later
 * replays the steps of the same layout. Measuring has to come before placing, since PlaceHint
 * works from the measured size. One flag for the file picks the colours, and the handlers that
 * UseDialogHintColors puts on a form switch it.
 */
#include "skin/SkinHint_win.h"

#include "platform/gui/Application.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Screen.h"
#include "skin/SkinControls_win.h"

namespace kq {

namespace {
// A flag and not a count: however many dialogs have set it, a single restore brings the skin
// colours back.
bool hintInPrefs = false;

// Paint reads the flag, so a hint already on screen has to be invalidated to change colour; a call
// that changes nothing returns early and causes no repaint.
void SwitchHintColors(bool inPrefs) {
  if (hintInPrefs == inPrefs) return;
  hintInPrefs = inPrefs;
  if (THintWindow* hint = Application().HintWindow(); hint && hint->Showing()) hint->Invalidate();
}
}  // namespace

void SetPrefsHintColors() { SwitchHintColors(true); }
void RestoreHintColors() { SwitchHintColors(false); }
bool HintInPrefs() { return hintInPrefs; }

// Each new handler takes over the one the form had and calls it after the colour switch, so this
// has to run after the form's own handlers are set, or they would replace these.
void UseDialogHintColors(TForm& form) {
  form.OnActivate = [&form, then = std::move(form.OnActivate)](TControl& sender) {
    // A modal dialog being closed is activated once more on its way out.
    if (form.ModalResult == mrNone) SetPrefsHintColors();
    if (then) then(sender);
  };
  form.OnDeactivate = [then = std::move(form.OnDeactivate)](TControl& sender) {
    RestoreHintColors();
    if (then) then(sender);
  };
  // The close gives the colours back itself; the ModalResult test in OnActivate then keeps the
  // late activation from setting them again.
  form.OnClose = [then = std::move(form.OnClose)](TForm& sender, TCloseAction& action) {
    RestoreHintColors();
    if (then) then(sender, action);
  };
}

TKQHintWindow::TKQHintWindow() {
  // Until real sources are set a language key stands for itself, so Lang can be called from the
  // start.
  Sources.Lang = [](const std::wstring& key) { return key; };
  // The metric is nonzero when the user has swapped the mouse buttons, so this is false for an
  // ordinary mouse.
  LeftMouse = GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

TKQHintWindow::~TKQHintWindow() {
  for (HFONT f : fonts_)
    if (f) DeleteObject(f);
}

// The system's status font, as tooltips use it, in the styles the tags ask for.
HFONT TKQHintWindow::FontFor(std::uint8_t style) {
  // The mask keeps the index within the 16 slots of fonts_. A font is made at its first use and
  // kept until the destructor; a failed creation leaves the slot null, so the next call tries
  // again.
  style &= 15;
  if (fonts_[style]) return fonts_[style];
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof(m);
  LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) lf = m.lfStatusFont;
  else GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  // Without the bold bit the system font keeps its own weight, while the other three styles are
  // set or cleared outright.
  if (style & hsBold) lf.lfWeight = FW_BOLD;
  lf.lfItalic = (style & hsItalic) ? TRUE : FALSE;
  lf.lfUnderline = (style & hsUnderline) ? TRUE : FALSE;
  lf.lfStrikeOut = (style & hsStrikeOut) ? TRUE : FALSE;
  fonts_[style] = CreateFontIndirectW(&lf);
  return fonts_[style];
}

// The frame is painted in the skin's line colour, so the system's is left off.
void TKQHintWindow::CreateParams(TCreateParams& params) {
  params.Style = WS_POPUP;
  params.ClassStyle = CS_SAVEBITS;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

// Measures on the screen's DC and leaves the result in layout_ for HandleMessage and Paint. The
// returned size has 4 pixels more each way: a layout of 100 by 16 gives a window of 104 by 20.
SIZE TKQHintWindow::CalcHintSize(const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, FontFor(0));
  auto measure = [&](const std::wstring& s, std::uint8_t style) {
    SelectObject(dc, FontFor(style));
    SIZE sz{};
    GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
    // An empty string measures zero high, so the font's line height stands in and a blank piece
    // still takes up a line.
    if (sz.cy == 0) {
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      sz.cy = tm.tmHeight;
    }
    return THintSize{sz.cx, sz.cy};
  };
  THintOptions opt;
  opt.MaxHeight = MaxHeight;
  opt.LeftMouse = LeftMouse;
  // The mouse-button pictures of the skin, when it has both.
  const TSkinGlobals& g = SkinGlobals();
  opt.BigImages = g.HintLClick && g.HintRClick;
  opt.BigImageCount = opt.BigImages ? 2 : 0;
  layout_ = LayoutHint(text, measure, opt);
  // The old font goes back before the DC is released, so none of the cached fonts stays selected
  // in it.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {layout_.Width + 4, layout_.Height + 4};
}

// The place is decided before the window shows, so it never appears
// anywhere else first.
void TKQHintWindow::ActivateHint(POINT at, const std::wstring& text) {
  const std::wstring shown = HintShownText(text, Sources);
  CalcHintSize(shown);
  POINT cursor;
  GetCursorPos(&cursor);
  // The monitor is the one under the cursor; the point passed in goes to the base class, but
  // HandleMessage overrides it.
  const TRect mon = MonitorBounds(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST));
  place_ = PlaceHint({cursor.x, cursor.y}, mon, layout_.Width, layout_.Height);
  // Set only around the base call, so that later moves of the window are not pulled back to
  // place_.
  placing_ = true;
  THintWindow::ActivateHint(at, shown);
  placing_ = false;
}

// Every size change takes the measured size; the activation also the place.
bool TKQHintWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Windows sends this message before it applies a change, so editing the WINDOWPOS here replaces
  // whatever size or place was asked for.
  if (msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
    if (!(pos->flags & SWP_NOSIZE)) {
      pos->cx = layout_.Width + 4;
      pos->cy = layout_.Height + 4;
    }
    if (placing_ && !(pos->flags & SWP_NOMOVE)) {
      pos->x = place_.x;
      pos->y = place_.y;
    }
  }
  return THintWindow::HandleMessage(msg, wp, lp, result);
}

// The colours are read at paint time, so a hint shown after a skin switch
// already wears the new skin's.
void TKQHintWindow::Paint(TCanvas& canvas) {
  const TSkinGlobals& g = SkinGlobals();
  const bool dialog = hintInPrefs;
  const TColor ground = dialog ? static_cast<TColor>(GetSysColor(COLOR_INFOBK)) : g.stHintBg;
  const TColor frame = dialog ? clBlack : g.stHintLine;
  const TColor ink = dialog ? static_cast<TColor>(GetSysColor(COLOR_INFOTEXT)) : g.stHintFontClr;
  const TRect r = ClientRect();
  canvas.Brush.Color = ground;
  canvas.FillRect(r);
  canvas.Pen.Color = frame;
  canvas.FrameRect(r);
  canvas.Font.Color = ink;
  canvas.SetTransparentText(true);
  HDC dc = canvas.Handle();
  const HGDIOBJ oldFont = SelectObject(dc, FontFor(0));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, static_cast<COLORREF>(ink));
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(frame));
  const HGDIOBJ oldPen = SelectObject(dc, pen);
  for (const THintStep& s : layout_.Steps) {
    if (s.Kind == THintStep::Text) {
      SelectObject(dc, FontFor(s.Style));
      ExtTextOutW(dc, s.X, s.Y, 0, nullptr, s.Str.c_str(), static_cast<UINT>(s.Str.size()), nullptr);
    } else if (s.Kind == THintStep::Rule) {
      MoveToEx(dc, s.X, s.Y, nullptr);
      LineTo(dc, s.X2, s.Y);
    } else if (s.Kind == THintStep::Icon) {
      // Index 0 is the left-click picture, any other the right-click one. Pure green in the
      // picture is left out of the copy, so the ground shows through.
      const TBitmap* pic = (s.Index == 0 ? g.HintLClick : g.HintRClick).get();
      if (pic && !pic->Empty())
        GdiTransparentBlt(dc, s.X, s.Y, pic->Width(), pic->Height(), pic->DC(), 0, 0, pic->Width(), pic->Height(),
                          RGB(0, 255, 0));
    }
  }
  // A pen can't be deleted properly while it is selected, so the old one goes back first. The
  // fonts stay, as fonts_ owns them.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, oldFont);
}

}  // namespace kq
