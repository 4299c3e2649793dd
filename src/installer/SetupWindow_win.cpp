/*
 * Shows the installer's wizard and returns the exit code of the run. RunSetupWindow registers the
 * window classes, creates the form and pumps messages. On WM_CREATE, FormCreate builds the
 * controls of all pages at once, and ShowPage afterwards only shows or hides them. One Window
 * object on RunSetupWindow's stack holds the controls and the page state; the SetupRun it points
 * to holds the texts, the ticks and the install itself. Install is called inside a button click on
 * the window's own thread, so its callbacks have to pump messages to keep the form alive.
 */
#include "installer/SetupWindow_win.h"

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Resource.h"
#include "platform/TextFile.h"
#include "platform/gui/ImageDecoder.h"

namespace kq::setup {
namespace {

constexpr int kWidth = 529, kHeight = 331;
constexpr COLORREF kBack = RGB(0xF2, 0xF2, 0xF2);
constexpr wchar_t kClass[] = L"KQSetupMainForm";
constexpr wchar_t kLinkClass[] = L"KQSetupHrefLabel";
constexpr wchar_t kQuitClass[] = L"KQSetupQuestion";

// WndProc tells the controls apart by these numbers. The language labels take a run of
// kLanguageCount from 100 and the generated boxes an open run from 200, so a new fixed id belongs
// between the two.
enum Id {
  kIdLang = 100,  // 100..108
  kIdOpenUrl = 120,
  kIdChange,
  kIdDesk,
  kIdStart,
  kIdSettings,
  kIdInstall,
  kIdCancel,
  kIdLicenceLine,
  kIdBox = 200,  // generated boxes: 200 + index
};

// The licence control is in none of the page lists, and ShowPage handles it by itself. The button
// row and the licence line are in no list either, so a page change leaves them alone.
enum class Page { Logo, Settings, Licence, Finish };

// Must outlive the form, because WndProc keeps a bare pointer to it. It must not be copied: logo
// points at a picture inside the same object.
struct Window {
  SetupRun* run = nullptr;
  HWND hwnd = nullptr;
  HFONT font = nullptr, bold = nullptr, big = nullptr, underline = nullptr, boldUnderline = nullptr;
  HBRUSH back = nullptr;
  struct Picture {
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
  };
  Picture defaultLogo, jpLogo, flags;
  const Picture* logo = &defaultLogo;  // the one shown, by the language
  HWND langs[kLanguageCount]{};
  HWND openUrl, verLabel, infLabel;
  HWND dirLabel, dirEdit, change, shortcutsLabel, desk, start, builtWith;
  HWND licence, finishLabel;
  HWND settingsBtn, installBtn, cancelBtn, progress, licenceLine;
  HWND tips = nullptr;
  HWND hovered = nullptr;  // the language label or site link under the mouse
  std::vector<HWND> settingsBoxes, finishBoxes;  // with run->boxes' indices in GWLP_USERDATA
  std::vector<HWND> logoPage, settingsPage, finishPage;
  int tag = 0;  // the page the Settings button has open: 0 none, 1 licence, 2 settings
  Page page = Page::Logo;
  bool running = false, finished = false;
  // Stays at this value until Install returns, so closing the wizard early reports a cancelled
  // run.
  int exitCode = kExitCancelled;
  uint64_t total = 0;
};

// Needs w.hwnd and w.font to be set already. Windows passes a child's id in the menu parameter,
// hence the cast.
HWND Make(Window& w, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int cx, int cy, int id,
          DWORD ex = 0) {
  HWND h = CreateWindowExW(ex, cls, text, WS_CHILD | style, x, y, cx, cy, w.hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
  return h;
}

void ShowAll(const std::vector<HWND>& v, bool show) {
  for (HWND h : v) ShowWindow(h, show ? SW_SHOW : SW_HIDE);
}

void ShowPage(Window& w, Page p) {
  w.page = p;
  ShowAll(w.logoPage, p == Page::Logo);
  ShowAll(w.settingsPage, p == Page::Settings);
  ShowAll(w.finishPage, p == Page::Finish);
  ShowWindow(w.licence, p == Page::Licence ? SW_SHOW : SW_HIDE);
  // Comes after ShowAll, which has just shown the whole settings page, including boxes that this
  // run must not offer.
  if (!w.run->showDesktopBox) ShowWindow(w.desk, SW_HIDE);
  if (!w.run->showStartBox) ShowWindow(w.start, SW_HIDE);
  // The logo, the flags and the finish line are painted on the form itself and are not controls,
  // so a page change needs a repaint with the background erased.
  InvalidateRect(w.hwnd, nullptr, TRUE);
}

// The licence file is rich text; the rich edit reads it from memory.
DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* read) {
  // The cookie is the view of what is left. Each call copies as much as fits and shortens the
  // view: with a 4096-byte buffer, 10000 bytes go out as 4096, 4096 and 1808, and the next call
  // reports 0, which ends the stream.
  auto* s = reinterpret_cast<std::string_view*>(cookie);
  const LONG n = static_cast<LONG>(std::min<size_t>(static_cast<size_t>(cb), s->size()));
  memcpy(buf, s->data(), static_cast<size_t>(n));
  s->remove_prefix(static_cast<size_t>(n));
  *read = n;
  return 0;
}

void LoadLicence(Window& w) {
  std::string bytes;
  if (!ReadFileBytes(w.run->LicenceFile(), bytes)) return;  // left as it was
  std::string_view view(bytes);
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&view), 0, StreamIn};
  // SendMessageW returns only after the whole text has been read, so the local buffer and view
  // live long enough.
  SendMessageW(w.licence, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
}

void SetText(HWND h, const std::wstring& t) { SetWindowTextW(h, t.c_str()); }
void FitFinishLabel(Window& w);

void UpdateBoxCaptions(Window& w) {
  for (auto* list : {&w.settingsBoxes, &w.finishBoxes}) {
    for (HWND h : *list) {
      // The stored number is an index into run->boxes, so that vector must not be reordered or
      // shortened while the window exists.
      const auto i = static_cast<size_t>(GetWindowLongPtrW(h, GWLP_USERDATA));
      SetText(h, w.run->Text(w.run->boxes[i].id));
    }
  }
}

constexpr int kJapaneseSection = 6;

// A label's font: bold for the chosen language, underlined under the mouse.
void StyleLabel(Window& w, HWND label) {
  // Reads the language from the run, so SetLanguage has to come before any call that should show
  // the new choice.
  const bool chosen = label != w.openUrl && label == w.langs[w.run->Language()];
  const bool under = label == w.hovered;
  HFONT f = chosen ? (under ? w.boldUnderline : w.bold) : (under ? w.underline : w.font);
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
}

void ResetLanguageLabelStyles(Window& w) {
  for (HWND label : w.langs) SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), TRUE);
}

// ULabelMouseEnter / ULabelMouseLeave, shared by the language labels and
// the site link: the one under the mouse is underlined.
void HoverLabel(Window& w, HWND h) {
  // The form reports whichever window is under the mouse; anything but a language label or the
  // site link counts as no label.
  const bool label = h == w.openUrl || std::find(std::begin(w.langs), std::end(w.langs), h) != std::end(w.langs);
  if (!label) h = nullptr;
  // WM_SETCURSOR comes with every mouse move; without this check the label would be redrawn each
  // time.
  if (h == w.hovered) return;
  HWND was = w.hovered;
  // Set before both StyleLabel calls, which compare with it: the old label loses its underline and
  // the new one gains it.
  w.hovered = h;
  if (was) StyleLabel(w, was);
  if (h) StyleLabel(w, h);
}

// The hint of the site link, for the tool-tip control.
TTTOOLINFOW SiteLinkTip(const Window& w, wchar_t* text) {
  TTTOOLINFOW t{};
  // The size without the structure's last member, which common controls before version 6 require;
  // they reject the full size.
  t.cbSize = TTTOOLINFOW_V2_SIZE;
  t.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  t.hwnd = w.hwnd;
  // The form and this handle together identify the tool, so adding it and updating its text must
  // both use this function.
  t.uId = reinterpret_cast<UINT_PTR>(w.openUrl);
  t.lpszText = text;
  return t;
}

void ApplyLanguage(Window& w, int section) {
  SetupRun& r = *w.run;
  r.SetLanguage(section);
  ResetLanguageLabelStyles(w);
  // Falls back to the default logo when the Japanese picture could not be loaded.
  w.logo = section == kJapaneseSection && w.jpLogo.bitmap ? &w.jpLogo : &w.defaultLogo;
  if (w.page == Page::Logo) InvalidateRect(w.hwnd, nullptr, TRUE);
  if (section >= 0 && section < kLanguageCount) StyleLabel(w, w.langs[section]);
  // The colour of these two labels depends on the language, so they are redrawn even where their
  // text stays the same.
  InvalidateRect(w.openUrl, nullptr, TRUE);
  InvalidateRect(w.verLabel, nullptr, TRUE);
  // Without a usable container there are no language texts, and Text would return the bare key
  // numbers. Returning here keeps the fixed English captions that FormCreate has set.
  if (!r.Prepared()) return;
  SetText(w.licenceLine, r.Text(1));
  SetText(w.change, r.Text(2));
  // The button reads Settings on the logo page and Back while another page is open, so its text
  // follows tag.
  SetText(w.settingsBtn, r.Text(w.tag == 0 ? 3 : 4));
  SetText(w.installBtn, r.Text(5));
  SetText(w.cancelBtn, r.Text(w.finished ? 20 : 6));
  SetText(w.dirLabel, r.Text(7));
  SetText(w.shortcutsLabel, r.Text(8));
  SetText(w.hwnd, r.Text(11));
  SetText(w.desk, r.Text(9));
  SetText(w.start, r.Text(10));
  SetText(w.finishLabel, r.Text(23));
  FitFinishLabel(w);
  SetText(w.openUrl, r.Text(26));
  std::wstring hint = r.Text(21);
  TTTOOLINFOW tip = SiteLinkTip(w, hint.data());
  SendMessageW(w.tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tip));
  LoadLicence(w);
  // LinkProc paints the line itself, and the default handling of a new window text does not
  // repaint the client area.
  InvalidateRect(w.licenceLine, nullptr, TRUE);
  UpdateBoxCaptions(w);
}

// The quit question: the language's question with its Yes and No.
bool FormCloseQuery(Window& w) {
  SetupRun& r = *w.run;
  HWND dlg = CreateWindowExW(WS_EX_DLGMODALFRAME, kQuitClass, r.Info(L"AppName", L"Corvalyn").c_str(),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 340, 140, w.hwnd, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  RECT pr, dr;
  GetWindowRect(w.hwnd, &pr);
  GetWindowRect(dlg, &dr);
  SetWindowPos(dlg, nullptr, pr.left + ((pr.right - pr.left) - (dr.right - dr.left)) / 2,
               pr.top + ((pr.bottom - pr.top) - (dr.bottom - dr.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int cx, int cy, int id) {
    HWND h = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, dlg,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(w.font), FALSE);
    return h;
  };
  child(L"STATIC", r.Text(12), SS_LEFT, 60, 20, 260, 40, 0);
  HWND icon = child(L"STATIC", L"", SS_ICON, 16, 18, 32, 32, 0);
  SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_QUESTION)), 0);
  HWND yes = child(L"BUTTON", r.Text(24), BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 70, 80, 25, IDOK);
  child(L"BUTTON", r.Text(25), BS_PUSHBUTTON | WS_TABSTOP, 170, 70, 80, 25, IDCANCEL);
  // Zero means no answer yet; IDOK and IDCANCEL are both non-zero, so either one ends the loop
  // below. QuitProc writes through the pointer stored next.
  int result = 0;
  SetWindowLongPtrW(dlg, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&result));
  EnableWindow(w.hwnd, FALSE);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(yes);
  MSG msg;
  while (!result && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      result = IDCANCEL;
      break;
    }
    if (!IsDialogMessageW(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The form is enabled before the question is destroyed. In the other order Windows would find
  // the owner disabled and could activate another program's window.
  EnableWindow(w.hwnd, TRUE);
  DestroyWindow(dlg);
  return result == IDOK;
}

LRESULT CALLBACK QuitProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* result = reinterpret_cast<int*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  // Messages sent while the window is being created arrive before the pointer is stored, so result
  // is checked for null.
  if (m == WM_COMMAND && result && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
    *result = LOWORD(wp);
    return 0;
  }
  if (m == WM_CLOSE && result) {
    *result = IDCANCEL;
    return 0;
  }
  if (m == WM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(h, m, wp, lp);
}

// The licence line: its text with the part between "<a>" and "</a>" drawn as
// a link; a click on that part opens or closes the licence.
struct LinkState {
  RECT link{};
  bool over = false;
};

LRESULT CALLBACK LinkProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* st = reinterpret_cast<LinkState*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  switch (m) {
    case WM_NCCREATE:
      // Each line owns its state from here to WM_NCDESTROY. The case breaks to DefWindowProcW,
      // which has to accept the creation and store the window text.
      SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new LinkState));
      break;
    case WM_NCDESTROY:
      delete st;
      break;
    case WM_SETFONT:
      // The line only remembers the font; its owner must keep it alive until the window is gone.
      SetPropW(h, L"font", reinterpret_cast<HANDLE>(wp));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH b = CreateSolidBrush(kBack);
      FillRect(dc, &rc, b);
      DeleteObject(b);
      const int len = GetWindowTextLengthW(h);
      std::wstring text(static_cast<size_t>(len) + 1, L'\0');
      GetWindowTextW(h, text.data(), len + 1);
      text.resize(static_cast<size_t>(len));
      auto* font = reinterpret_cast<HFONT>(GetPropW(h, L"font"));
      LOGFONTW lf{};
      GetObjectW(font, sizeof lf, &lf);
      lf.lfUnderline = TRUE;
      HFONT under = CreateFontIndirectW(&lf);
      SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      int x = 4;
      bool inLink = false;
      size_t i = 0;
      // Splits the text into tags and runs. "See the <a>terms</a> first" draws "See the " in the
      // text colour, "terms" in blue and " first" in the text colour again, each run starting
      // where the one before ended. Other tags are dropped without effect, and a "<" with no ">"
      // after it drops the rest of the text.
      while (i < text.size()) {
        size_t j = text.find(L'<', i);
        if (j == i) {
          const size_t k = text.find(L'>', i);
          const std::wstring tagText = text.substr(i, k == std::wstring::npos ? std::wstring::npos : k - i + 1);
          if (tagText == L"<a>") inLink = true;
          if (tagText == L"</a>") inLink = false;
          i = k == std::wstring::npos ? text.size() : k + 1;
          continue;
        }
        const std::wstring part = text.substr(i, j == std::wstring::npos ? std::wstring::npos : j - i);
        i = j == std::wstring::npos ? text.size() : j;
        SelectObject(dc, inLink && st->over ? under : font);
        SetTextColor(dc, inLink ? RGB(0, 0, 255) : GetSysColor(COLOR_WINDOWTEXT));
        SIZE sz;
        GetTextExtentPoint32W(dc, part.c_str(), static_cast<int>(part.size()), &sz);
        TextOutW(dc, x, 4, part.c_str(), static_cast<int>(part.size()));
        // Remembered for the mouse handlers, so the link reacts only once it has been painted.
        // With several linked runs the last one counts.
        if (inLink) st->link = RECT{x, 4, x + sz.cx, 4 + sz.cy};
        x += sz.cx;
      }
      // A font must not be deleted while it is selected into a device context.
      SelectObject(dc, font);
      DeleteObject(under);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_MOUSEMOVE: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const bool over = PtInRect(&st->link, p) != 0;
      // Set on every move, because the class cursor, an arrow, is put back by the WM_SETCURSOR
      // that comes before each move.
      SetCursor(LoadCursorW(nullptr, over ? IDC_HAND : IDC_ARROW));
      if (over != st->over) {
        st->over = over;
        InvalidateRect(h, nullptr, FALSE);
      }
      // A leave request works once, so it is renewed with each move; without it the underline
      // would stay after the mouse has left.
      TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, h, 0};
      TrackMouseEvent(&t);
      return 0;
    }
    case WM_MOUSELEAVE:
      st->over = false;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (PtInRect(&st->link, p))
        SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
      return 0;
    }
  }
  return DefWindowProcW(h, m, wp, lp);
}

// A PNG as a bitmap with its alpha blended over the window colour once.
Window::Picture MakePicture(std::string_view png) {
  Window::Picture pic;
  TDecodedImage img;
  if (!DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(), img)) return pic;
  for (size_t i = 0; i + 3 < img.Bgra.size(); i += 4) {
    const int a = img.Bgra[i + 3];
    const int bg[3] = {GetBValue(kBack), GetGValue(kBack), GetRValue(kBack)};
    // Weights the picture by its alpha and the window colour by the rest: a black pixel with alpha
    // 128 over 0xF2 gives 242 * 127 / 255 = 120. After this the picture is opaque and a plain
    // BitBlt draws it.
    for (int c = 0; c < 3; ++c) img.Bgra[i + c] = static_cast<uint8_t>((img.Bgra[i + c] * a + bg[c] * (255 - a)) / 255);
  }
  BITMAPINFO bi{};
  // The negative height makes the rows run from top to bottom, as in the decoded image. At 32 bits
  // a pixel the rows need no padding, so one memcpy fills the bitmap.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), img.Width, -img.Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  pic.bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!pic.bitmap) return pic;
  memcpy(bits, img.Bgra.data(), img.Bgra.size());
  pic.width = img.Width;
  pic.height = img.Height;
  return pic;
}

Window::Picture BuiltInPicture(const wchar_t* name) {
  std::string_view png;
  return FindRcData(name, png) ? MakePicture(png) : Window::Picture{};
}

// The logo of the container, when it has one, is the default logo.
void SetLogoPicture(Window& w) {
  std::string bytes;
  if (ReadFileBytes(w.run->GetWorkDir() + L"logo.png", bytes)) w.defaultLogo = MakePicture(bytes);
}

void Blit(HDC dc, const Window::Picture& pic, int x, int y, int srcX, int cx, int cy) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ was = SelectObject(mem, pic.bitmap);
  BitBlt(dc, x, y, cx, cy, mem, srcX, 0, SRCCOPY);
  // The old bitmap goes back first: a bitmap can be selected into only one device context at a
  // time, and this one is needed for the next paint.
  SelectObject(mem, was);
  DeleteDC(mem);
}

constexpr int kFlagWidth = 20;  // the flags lie side by side in one strip

void PaintLogo(Window& w, HDC dc) {
  if (w.page != Page::Logo) return;
  if (w.logo->bitmap) Blit(dc, *w.logo, (kWidth - w.logo->width) / 2, 8, 0, w.logo->width, w.logo->height);
  // Draws no flags at all when the strip is too short to hold one for each language.
  if (!w.flags.bitmap || w.flags.width < kFlagWidth * kLanguageCount) return;
  for (int i = 0; i < kLanguageCount; ++i) {
    RECT r;
    GetWindowRect(w.langs[i], &r);
    // The label's screen rectangle is converted to the form's coordinates, so the flags follow the
    // labels if their layout changes. Flag i starts at i * 20 in the strip; flag 6, for Japanese,
    // at 120.
    MapWindowPoints(nullptr, w.hwnd, reinterpret_cast<POINT*>(&r), 2);
    Blit(dc, w.flags, r.left - kFlagWidth - 4, (r.top + r.bottom - w.flags.height) / 2, i * kFlagWidth, kFlagWidth,
         w.flags.height);
  }
}

// The finish title is sized to its text; a line runs from it to the edge.
void FitFinishLabel(Window& w) {
  HDC dc = GetDC(w.finishLabel);
  // A device context from GetDC does not carry the control's font, so the title's font is selected
  // for measuring.
  SelectObject(dc, w.big);
  SIZE sz;
  wchar_t t[256];
  const int n = GetWindowTextW(w.finishLabel, t, 256);
  GetTextExtentPoint32W(dc, t, n, &sz);
  ReleaseDC(w.finishLabel, dc);
  SetWindowPos(w.finishLabel, nullptr, 40, 30, sz.cx + 2, sz.cy + 2, SWP_NOZORDER);
}

void PaintFinishLine(Window& w, HDC dc) {
  if (w.page != Page::Finish) return;
  RECT r;
  GetWindowRect(w.finishLabel, &r);
  MapWindowPoints(nullptr, w.hwnd, reinterpret_cast<POINT*>(&r), 2);
  // Starts 10 pixels after the title's right edge, so FitFinishLabel must have sized the title to
  // its current text.
  RECT line{r.right + 10, (r.top + r.bottom) / 2, kWidth - 20, (r.top + r.bottom) / 2 + 2};
  DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
}

// Empties the message queue and returns, so a long install can call it between steps. Clicks and
// close requests reach WndProc from here while InsButtonClick is still on the stack.
void Pump(Window& w) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again for the outer loop, which
      // would otherwise never end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!IsDialogMessageW(w.hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

void btnSetupParamsClick(Window& w) {
  SetupRun& r = *w.run;
  if (w.tag == 0) {
    w.tag = 2;
    ShowPage(w, Page::Settings);
    SetText(w.settingsBtn, r.Text(4));
  } else {
    w.tag = 0;
    ShowPage(w, Page::Logo);
    SetText(w.settingsBtn, r.Text(3));
  }
}

void OsnLabelGotoLink(Window& w) {
  // Closing the licence leads to the logo page even when it was opened from the settings page.
  if (w.page == Page::Licence) {
    w.tag = 0;
    ShowPage(w, Page::Logo);
    SetText(w.settingsBtn, w.run->Text(3));
  } else {
    w.tag = 1;
    ShowPage(w, Page::Licence);
    SetText(w.settingsBtn, w.run->Text(4));
  }
}

// The ticks live only in the controls until this copies them into the run. It is called before
// Install and again when the finish page is left, because the boxes there can be changed after the
// install.
void ReadBoxes(Window& w) {
  for (auto* list : {&w.settingsBoxes, &w.finishBoxes}) {
    for (HWND h : *list) {
      const auto i = static_cast<size_t>(GetWindowLongPtrW(h, GWLP_USERDATA));
      w.run->boxes[i].checked = SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
  }
  w.run->desktopLink = SendMessageW(w.desk, BM_GETCHECK, 0, 0) == BST_CHECKED;
  w.run->startMenuLink = SendMessageW(w.start, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void InsButtonClick(Window& w) {
  SetupRun& r = *w.run;
  ReadBoxes(w);
  wchar_t dir[MAX_PATH * 2];
  GetWindowTextW(w.dirEdit, dir, MAX_PATH * 2);
  // An empty, relative or system folder is refused; the window stays.
  if (const std::wstring why = r.InstallFolderError(dir); !why.empty()) {
    MessageBoxW(w.hwnd, why.c_str(), r.Text(11).c_str(), MB_OK | MB_ICONWARNING);
    SetFocus(w.dirEdit);
    return;
  }
  r.installDir = dir;
  // The run expects a trailing backslash on installDir: "C:\Apps" becomes "C:\Apps\".
  if (!r.installDir.empty() && r.installDir.back() != L'\\') r.installDir += L'\\';
  for (HWND h : w.langs) EnableWindow(h, FALSE);
  ShowWindow(w.verLabel, SW_HIDE);
  ShowWindow(w.builtWith, SW_HIDE);
  EnableWindow(w.installBtn, FALSE);
  EnableWindow(w.settingsBtn, FALSE);
  ShowWindow(w.licenceLine, SW_HIDE);
  ShowWindow(w.progress, SW_SHOW);
  // The install is shown on the logo page; an open settings or licence page is closed first.
  if (w.tag != 0) {
    w.tag = 0;
    ShowPage(w, Page::Logo);
  }
  // Until Install returns, Pump can deliver clicks and WM_CLOSE into this same window. The flag
  // stops a second Install and stops WM_CLOSE from destroying the form under the running one.
  w.running = true;
  r.onTotal = [&](uint64_t total) {
    w.total = total;
    SendMessageW(w.progress, PBM_SETRANGE32, 0, 1000);
  };
  r.onProgress = [&](uint64_t done) {
    // The bar counts thousandths, which fits its 32-bit range whatever the payload's size: 3 MB of
    // 12 MB gives 250. A total of zero leaves it at 0 instead of dividing by it.
    SendMessageW(w.progress, PBM_SETPOS, w.total ? static_cast<WPARAM>(done * 1000 / w.total) : 0, 0);
    Pump(w);
  };
  r.onIdle = [&] { Pump(w); };
  w.exitCode = r.Install();
  w.running = false;
  if (w.exitCode != kExitOk) {
    // A cancelled run ends without a box, since the user asked for it; other failures show the
    // run's error text.
    if (w.exitCode != kExitCancelled)
      MessageBoxW(w.hwnd, r.error.c_str(), r.Text(11).c_str(), MB_OK | MB_ICONERROR);
    r.canClose = true;
    DestroyWindow(w.hwnd);
    return;
  }
  // With a finish page the modules and the player wait until the user presses the Cancel button,
  // which now carries the finish caption. Otherwise Finish starts them at once.
  if (r.finishPage) {
    w.finished = true;
    ShowPage(w, Page::Finish);
    ShowWindow(w.progress, SW_HIDE);
    ShowWindow(w.installBtn, SW_HIDE);
    ShowWindow(w.settingsBtn, SW_HIDE);
    SetText(w.cancelBtn, r.Text(20));
    return;
  }
  r.Finish();
  DestroyWindow(w.hwnd);
}

void FormCreate(Window& w) {
  SetupRun& r = *w.run;
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  w.font = CreateFontIndirectW(&ncm.lfMessageFont);
  LOGFONTW lf = ncm.lfMessageFont;
  lf.lfWeight = FW_BOLD;
  w.bold = CreateFontIndirectW(&lf);
  // The height scales by half again and keeps its sign: -12 becomes -18. The weight is still bold
  // from the line before.
  lf.lfHeight = lf.lfHeight * 3 / 2;
  w.big = CreateFontIndirectW(&lf);
  // Starts again from the message font, so the underlined font is neither bold nor enlarged; bold
  // is then added for the last one.
  lf = ncm.lfMessageFont;
  lf.lfUnderline = TRUE;
  w.underline = CreateFontIndirectW(&lf);
  lf.lfWeight = FW_BOLD;
  w.boldUnderline = CreateFontIndirectW(&lf);
  SetLogoPicture(w);
  w.jpLogo = BuiltInPicture(L"JPLOGO");
  w.flags = BuiltInPicture(L"FLAGS");

  // Logo page: language labels, the site link, the version and error lines.
  for (int i = 0; i < kLanguageCount; ++i) {
    // Five labels to a row, 100 pixels apart, with rows 20 apart: label 6 stands at x = 136, y =
    // 204.
    const int x = 36 + (i % 5) * 100, y = 184 + (i / 5) * 20;  // the flag to the left
    w.langs[i] = Make(w, L"STATIC", LanguageLabel(i), SS_NOTIFY | WS_VISIBLE, x, y, 72, 18, kIdLang + i);
    w.logoPage.push_back(w.langs[i]);
  }
  w.openUrl = Make(w, L"STATIC", L"", SS_NOTIFY | WS_VISIBLE, 12, 228, 300, 18, kIdOpenUrl);
  w.verLabel = Make(w, L"STATIC", r.VersionLabel().c_str(), SS_RIGHT | WS_VISIBLE, 330, 228, 185, 18, 0);
  w.infLabel = Make(w, L"STATIC", L"", WS_VISIBLE, 12, 248, 505, 18, 0);
  w.logoPage.insert(w.logoPage.end(), {w.openUrl, w.verLabel, w.infLabel});
  // The site link's hint.
  w.tips = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, w.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
  wchar_t none[] = L"";
  TTTOOLINFOW tip = SiteLinkTip(w, none);
  // Added with a placeholder text; ApplyLanguage at the end of this function puts in the real
  // hint.
  SendMessageW(w.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tip));

  // Settings page.
  w.dirLabel = Make(w, L"STATIC", L"", 0, 20, 20, 480, 18, 0);
  w.dirEdit = Make(w, L"EDIT", r.installDir.c_str(), ES_AUTOHSCROLL | WS_TABSTOP, 20, 42, 390, 23, 0,
                   WS_EX_CLIENTEDGE);
  w.change = Make(w, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP, 418, 41, 90, 25, kIdChange);
  w.shortcutsLabel = Make(w, L"STATIC", L"", 0, 20, 76, 480, 18, 0);
  w.desk = Make(w, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 40, 94, 220, 20, kIdDesk);
  w.start = Make(w, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, 270, 94, 240, 20, kIdStart);
  SendMessageW(w.desk, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(w.start, BM_SETCHECK, BST_CHECKED, 0);
  wchar_t built[200];
  swprintf(built, 200, L"Built with %ls v%ls", r.Info(L"SetupGeneratorName", L"Corvalyn Install System").c_str(),
           r.Info(L"SysVersion", kInstallerVersion).c_str());
  w.builtWith = Make(w, L"STATIC", built, SS_RIGHT, 200, 248, 315, 18, 0);
  w.settingsPage = {w.dirLabel, w.dirEdit, w.change, w.shortcutsLabel, w.desk, w.start, w.builtWith};

  // Finish page title.
  w.finishLabel = Make(w, L"STATIC", L"", 0, 40, 30, 460, 30, 0);
  SendMessageW(w.finishLabel, WM_SETFONT, reinterpret_cast<WPARAM>(w.big), FALSE);
  w.finishPage = {w.finishLabel};

  // Generated boxes: settings page from (119, 117), finish page from (86, 80).
  int settingsTop = 117, finishTop = 80;
  for (size_t i = 0; i < r.boxes.size(); ++i) {
    const GeneratedBox& b = r.boxes[i];
    const int x = b.onFinishPage ? 86 : 119;
    // A reference, so each page has its own running position: the second box on the settings page
    // stands at 140 and the second on the finish page at 103.
    int& top = b.onFinishPage ? finishTop : settingsTop;
    HWND h = Make(w, L"BUTTON", L"", BS_AUTOCHECKBOX | WS_TABSTOP, x, top, 400, 20, kIdBox + static_cast<int>(i));
    top += 23;
    SendMessageW(h, BM_SETCHECK, b.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    // UpdateBoxCaptions and ReadBoxes use this index to get from the control back to its entry in
    // run->boxes.
    SetWindowLongPtrW(h, GWLP_USERDATA, static_cast<LONG_PTR>(i));
    (b.onFinishPage ? w.finishBoxes : w.settingsBoxes).push_back(h);
    (b.onFinishPage ? w.finishPage : w.settingsPage).push_back(h);
  }

  // Licence: read-only rich text over the pages.
  LoadLibraryExW(L"msftedit.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  w.licence = Make(w, MSFTEDIT_CLASS, L"", ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL, 10, 10, 509,
                   252, 0, WS_EX_CLIENTEDGE);

  // The button row.
  w.licenceLine = Make(w, kLinkClass, L"", WS_VISIBLE, 8, 268, 510, 24, kIdLicenceLine);
  w.progress = Make(w, PROGRESS_CLASSW, L"", 0, 12, 300, 228, 16, 0);
  w.settingsBtn = Make(w, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 252, 296, 85, 25, kIdSettings);
  w.installBtn = Make(w, L"BUTTON", L"", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 342, 296, 85, 25, kIdInstall);
  w.cancelBtn = Make(w, L"BUTTON", L"", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 432, 296, 85, 25, kIdCancel);
  if (!r.Prepared()) {
    SendMessageW(w.infLabel, WM_SETFONT, reinterpret_cast<WPARAM>(w.bold), FALSE);
    SetText(w.infLabel, L"Invalid archive, press \"Cancel\" to exit");
    SetText(w.installBtn, L"Install");
    SetText(w.settingsBtn, L"Settings");
    SetText(w.cancelBtn, L"Cancel");
    EnableWindow(w.installBtn, FALSE);
    EnableWindow(w.settingsBtn, FALSE);
  }
  // Comes after all controls exist, because it sets their texts, which are empty until now, and
  // measures the finish title.
  ApplyLanguage(w, r.Language());
  ShowPage(w, Page::Logo);
}

LRESULT CALLBACK WndProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto* w = reinterpret_cast<Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (m == WM_NCCREATE) {
    // The pointer given to CreateWindowExW arrives here, before WM_CREATE, so FormCreate can
    // already use it. Messages that come even earlier find no pointer and go to the default
    // handling.
    w = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    w->hwnd = h;
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
  }
  if (!w) return DefWindowProcW(h, m, wp, lp);
  switch (m) {
    case WM_CREATE:
      FormCreate(*w);
      return 0;
    case WM_SETCURSOR:
      // Sent here for every child under the mouse first: the hover of the
      // labels follows it, and leaving them for the form clears it.
      HoverLabel(*w, reinterpret_cast<HWND>(wp));
      // Tracked only for the form itself, so that leaving the window straight from its background
      // also clears the hover.
      if (reinterpret_cast<HWND>(wp) == h) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, h, 0};
        TrackMouseEvent(&t);
      }
      // Goes on to DefWindowProcW, which still has to set the cursor.
      break;
    case WM_MOUSELEAVE:
      HoverLabel(*w, nullptr);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      PaintLogo(*w, dc);
      PaintFinishLine(*w, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      auto ctl = reinterpret_cast<HWND>(lp);
      SetBkColor(dc, kBack);
      // Japanese has colours of its own (Windows colour values 0x6D3AC7, 0x5B239A).
      const bool jp = w->run->Language() == kJapaneseSection;
      // Windows colour values list blue first, so 0x6D3AC7 is red C7, green 3A, blue 6D.
      if (ctl == w->openUrl) SetTextColor(dc, jp ? RGB(0xC7, 0x3A, 0x6D) : RGB(0x18, 0x85, 0xC4));
      if (ctl == w->verLabel) SetTextColor(dc, jp ? RGB(0x9A, 0x23, 0x5B) : RGB(0, 0x80, 0x80));
      if (ctl == w->infLabel) SetTextColor(dc, RGB(0xC0, 0, 0));
      // The returned brush fills the control's background. It belongs to the Window object and is
      // deleted only after the message loop.
      return reinterpret_cast<LRESULT>(w->back);
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      // The notification code matters: a label with SS_NOTIFY also reports being disabled, which
      // InsButtonClick does to each of them, and that must not change the language.
      if (id >= kIdLang && id < kIdLang + kLanguageCount && HIWORD(wp) == STN_CLICKED) {
        ApplyLanguage(*w, id - kIdLang);
      } else if (id == kIdOpenUrl && HIWORD(wp) == STN_CLICKED) {
        wchar_t url[512];
        // The label's text is itself the address that is opened, so text 26 of each language has
        // to be one.
        GetWindowTextW(w->openUrl, url, 512);
        ShellExecuteW(h, L"open", url, nullptr, nullptr, SW_SHOWNORMAL);
      } else if (id == kIdSettings) {
        if (w->page == Page::Licence) {
          OsnLabelGotoLink(*w);
        } else {
          btnSetupParamsClick(*w);
        }
      } else if (id == kIdLicenceLine) {
        OsnLabelGotoLink(*w);
      } else if (id == kIdInstall && !w->running) {
        InsButtonClick(*w);
      } else if (id == kIdChange) {
        BROWSEINFOW bi{};
        bi.hwndOwner = h;
        bi.lpszTitle = L"Please Select Directory";
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
        if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
          wchar_t path[MAX_PATH];
          if (SHGetPathFromIDListW(pidl, path)) {
            std::wstring d = path;
            // A drive root already ends with a backslash, other folders do not. With the fallback
            // name, "D:\" becomes "D:\Corvalyn\" and "D:\Apps" becomes "D:\Apps\Corvalyn\".
            if (d.back() != L'\\') d += L'\\';
            d += w->run->Info(L"DefDir", L"Corvalyn") + L"\\";
            SetText(w->dirEdit, d);
          }
          CoTaskMemFree(pidl);
        }
      } else if (id == kIdCancel) {
        // During an install this flag is all that Cancel sets, with no question asked; Install
        // notices it and returns, and InsButtonClick then closes the form.
        w->run->cancel = true;
        if (w->finished) {
          // Finish: the player and the address first, then the ticked modules.
          ReadBoxes(*w);
          w->run->StartAppAndUrl();
          w->run->RunModules();
          w->run->Log().Write(L"Установка программы прервана пользователем.");
          w->exitCode = kExitOk;
          DestroyWindow(h);
        } else if (!w->running) {
          w->run->Log().Write(L"Установка программы прервана пользователем.");
          SendMessageW(h, WM_CLOSE, 0, 0);
        }
      }
      return 0;
    }
    case WM_CLOSE:
      if (w->running) {
        // Asked while unpacking: the run's progress check stops it.
        if (FormCloseQuery(*w)) w->run->cancel = true;
        return 0;
      }
      // After a finished install the form closes without a question, and the ticked modules are
      // not run: only the button on the finish page starts them.
      if (w->run->canClose || w->finished || FormCloseQuery(*w)) DestroyWindow(h);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(h, m, wp, lp);
}

}  // namespace

int RunSetupWindow(SetupRun& run, int show) {
  // Registers the progress bar and tool-tip classes, which FormCreate needs while the form is
  // being created.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  Window w;
  w.run = &run;
  w.back = CreateSolidBrush(kBack);
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = w.back;
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.lpszClassName = kClass;
  RegisterClassExW(&wc);
  WNDCLASSEXW lc{};
  lc.cbSize = sizeof lc;
  lc.lpfnWndProc = LinkProc;
  lc.hInstance = inst;
  lc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  lc.lpszClassName = kLinkClass;
  RegisterClassExW(&lc);
  WNDCLASSEXW qc{};
  qc.cbSize = sizeof qc;
  qc.lpfnWndProc = QuitProc;
  qc.hInstance = inst;
  qc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  qc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  qc.lpszClassName = kQuitClass;
  RegisterClassExW(&qc);

  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT rc{0, 0, kWidth, kHeight};
  // Grows the rectangle by the frame and caption, so that the client area keeps exactly the size
  // the control positions are laid out for.
  AdjustWindowRectEx(&rc, style, FALSE, 0);
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  HWND h = CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"qnInstaller 2.0", style,
                           (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2, cx,
                           cy, nullptr, nullptr, inst, &w);
  if (!h) return kExitCancelled;
  ShowWindow(h, show);
  UpdateWindow(h);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // Caught before IsDialogMessageW, which would turn Escape into a command with the id IDCANCEL,
    // and WndProc has no branch for that id.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && IsWindow(w.hwnd)) {
      SendMessageW(w.hwnd, WM_CLOSE, 0, 0);
      continue;
    }
    // Gives the form the keyboard handling of a dialog, such as Tab between the controls; messages
    // it does not use are dispatched as usual.
    if (!IsWindow(w.hwnd) || !IsDialogMessageW(w.hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // The controls used these fonts until they were destroyed, so they are deleted only after the
  // loop has ended.
  for (HFONT f : {w.font, w.bold, w.big, w.underline, w.boldUnderline}) DeleteObject(f);
  for (auto* pic : {&w.defaultLogo, &w.jpLogo, &w.flags})
    if (pic->bitmap) DeleteObject(pic->bitmap);
  DeleteObject(w.back);
  return w.exitCode;
}

}  // namespace kq::setup
