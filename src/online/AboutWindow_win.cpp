/*
 * Shows the modal about box with version details, a tab control with three pages (description,
 * authors, feedback form) and buttons for help and the update check. InstallAboutWindow registers
 * ShowAbout as the way in and keeps the callback that supplies the decoder versions. The box lives
 * on ShowAbout's stack for as long as it is open. Feedback is sent on a worker thread: SendClick
 * starts it, the worker posts kFeedbackDone, and FeedbackDone joins it back on the window's thread
 * and evaluates the answer. While feedback_ is set a request is running and Send stays disabled.
 */
#include "online/AboutWindow_win.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "commands/AppActions.h"
#include "commands/CommandMessages_win.h"
#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperWin.h"
#include "core/UpdateCheck.h"
#include "core/VersionInfo.h"
#include "core/XMLPrefs.h"
#include "online/LogoPicture_win.h"
#include "online/UpdateWindow_win.h"
#include "online/VsLabText.h"
#include "platform/Resource.h"
#include "platform/Unicode.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StdControls.h"
#include "platform/net/HttpClient.h"

namespace kq {

namespace {

// Posted by the feedback worker to the box. The WM_APP range is reserved for applications, so the
// number cannot clash with a system message.
constexpr UINT kFeedbackDone = WM_APP + 0x57;
constexpr wchar_t kSite[] = L"https://www.corvalyn.com";
constexpr wchar_t kMail[] = L"support@corvalyn.com";

// Fills in the two decoder version strings. It may be empty, so the constructor tests it before
// the call and otherwise shows the row with blank versions.
TDecoderVersions DecoderVersions;

// Gives an empty text while the core or its version information does not exist, so the labels stay
// blank.
std::wstring Version(const wchar_t* format) {
  return Core && Core->VerInfo ? Core->VerInfo->FormatInfo(format) : std::wstring();
}

// The date and time of the program file, as the system writes short dates.
std::wstring BuildDate() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // If the file cannot be queried, the label is simply left empty.
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return {};
  FILETIME local;
  SYSTEMTIME st;
  // File times are kept in UTC, so the time is converted to local time before it is split into day
  // and hour.
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &st);
  wchar_t date[64] = {}, time[16] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
  swprintf(time, 16, L"%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
  std::wstring text = LangStr(L"About.VerBuild");
  // The first %s receives the date and the second the time, because the search finds the leftmost
  // one still present. Replacing by hand, not using the text as a printf format, means a
  // translation with too few or too many placeholders cannot read arguments that do not exist.
  for (const wchar_t* part : {date, time}) {
    const size_t at = text.find(L"%s");
    if (at == std::wstring::npos) break;
    text.replace(at, 2, part);
  }
  return text;
}

// The description label with its markup.
class TVsLab : public TPaintBox {
 public:
  // The pen colour of the horizontal rules; no frame is drawn with it.
  TColor ColorBorder = RGB(0x87, 0xCE, 0xEB);
  TColor GroundColor = GetSysColor(COLOR_BTNFACE);
  std::wstring FontName = L"MS Reference Sans Serif";
  void SetCaption(const std::wstring& c) {
    FCaption = c;
    Invalidate();
  }
  // Paints the caption in a single pass. VsLabWords splits it into tags and words; a tag changes
  // the font, the colour or the position, and the rest is drawn at x, y and moves x on. The
  // caption is split again on each paint, so SetCaption only has to store the text and invalidate.
  void Draw(HDC dc) {
    RECT rc;
    GetClientRect(Handle(), &rc);
    const int width = rc.right;
    HBRUSH ground = CreateSolidBrush(GroundColor);
    FillRect(dc, &rc, ground);
    DeleteObject(ground);
    const std::vector<std::wstring> words = VsLabWords(FCaption);
    bool bold = false, italic = false, under = false, strike = false;
    // The link and colour tags change this. Their closing tags go back to the system text colour,
    // not to the colour that was set before, so colours cannot be nested.
    COLORREF color = GetSysColor(COLOR_WINDOWTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, ColorBorder);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = nullptr;
    // Builds a font from all four style flags, so styles combine and closing one leaves the others
    // in force. The new font is selected before the old one is deleted, because a GDI object must
    // not be deleted while a device context uses it.
    auto useFont = [&] {
      HFONT f = CreateFontW(-12, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, under, strike, DEFAULT_CHARSET, 0, 0,
                            CLEARTYPE_QUALITY, 0, FontName.c_str());
      SelectObject(dc, f);
      if (font) DeleteObject(font);
      font = f;
    };
    useFont();
    // The line height of the plain font, used for a word that measures zero high.
    SIZE all{};
    GetTextExtentPoint32W(dc, L"Wg", 2, &all);
    // Longer than the control is wide, so a rule reaches the right edge.
    const int ruleLength = width + 10;
    int x = 4, y = 4;
    auto rule = [&](int at) {
      MoveToEx(dc, 0, at, nullptr);
      LineTo(dc, ruleLength, at);
    };
    for (const std::wstring& w : words) {
      SIZE sz{};
      GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &sz);
      const int h = sz.cy ? sz.cy : all.cy;
      unsigned rgb = 0;
      if (w == L"<b>" || w == L"<title>") bold = true, useFont();
      else if (w == L"</b>") bold = false, useFont();
      else if (w == L"<i>" || w == L"</i>") italic = w == L"<i>", useFont();
      else if (w == L"<u>" || w == L"</u>") under = w == L"<u>", useFont();
      else if (w == L"<s>" || w == L"</s>") strike = w == L"<s>", useFont();
      else if (w == L"</title>") {
        // The end of a title also ends its line. With y = 4 and a line height of 14, y becomes 18,
        // the rule is drawn at 23 and the next text starts at 26.
        bold = false;
        useFont();
        y += h;
        rule(y + 5);
        x = 4;
        y += 8;
      } else if (w == L"<hr>") {
        // Unlike a title's end, this does not add the line height. A line break must come before
        // it in the caption, or the rule runs through the text of the current line.
        rule(y + 3);
        x = 4;
        y += 6;
      } else if (w == L"<br>") {
        x = 4;
        y += h;
      } else if (w == L"<a>") color = RGB(0, 0, 255);
      else if (w == L"</a>" || w == L"</color>") color = GetSysColor(COLOR_WINDOWTEXT);
      else if (VsLabColor(w, rgb)) color = rgb;
      else {
        // A word that would touch the right edge moves to the next line: at width 440, a word 50
        // wide at x = 400 would end at 450 and wraps. Words are not split, so one wider than the
        // control is cut off at the edge.
        if (x >= width - 10 || x + sz.cx >= width) {
          x = 4;
          y += h;
        }
        // A blank at the start of a line is dropped, which keeps wrapped lines flush with the left
        // margin.
        if (x == 4 && w == L" ") continue;
        SetTextColor(dc, color);
        TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
        x += sz.cx;
      }
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (font) DeleteObject(font);
  }

 private:
  std::wstring FCaption;
};

// The feedback request on a thread of its own, so the box keeps painting
// and taking keys while a slow service answers; closing the box cancels it.
struct TFeedbackRequest {
  HttpClient http;
  std::thread thread;
  // Written by the worker and read by the window's thread after joining it, so it needs no lock.
  HttpResponse response;
  // Cancelling first keeps the join from waiting until a timeout runs out. The join itself is
  // required: destroying a std::thread that is still joinable ends the program.
  ~TFeedbackRequest() {
    http.Cancel();
    if (thread.joinable()) thread.join();
  }
};

class TfrAbout : public TForm {
 public:
  static constexpr const wchar_t* kClassName = L"KQAbout";
  TfrAbout() {
    std::wstring caption = LangStr(L"Command.452");
    // Removes the name wherever a translation places it, so that it can be appended at the end in
    // every language. The 8 is the length of the word searched for, and the two must change
    // together.
    for (size_t at; (at = caption.find(L"Corvalyn")) != std::wstring::npos;) caption.erase(at, 8);
    CreateArgs args;
    args.ClassName = kClassName;
    args.Caption = TrimBlanks(caption) + L" Corvalyn";
    args.ClientWidth = 480;
    args.ClientHeight = 400;
    args.Dialog = true;
    args.Center = true;
    // The controls below need the form's window as their parent, so nothing more is built when it
    // could not be created.
    if (!Create(args)) return;
    Name = L"frAbout";
    KeyPreview = true;

    imLogo.Create(*this, Bounds(12, 12, 80, 80));
    imLogo.Name = L"imLogo";
    LoadLogoPicture(imLogo.Picture, L"LOGO_KQ", Color);
    Label(mName, L"mName", Bounds(104, 12, 190, 24), Version(L"{P} v{MAJ}.{MIN}{RI}"));
    // TitleFont derives its font from the one mName has now, so this has to come after Label has
    // created the control.
    mName.SetFont(TitleFont());
    Label(buName, L"buName", Bounds(104, 38, 190, 16), Version(L"build {b}"));
    Label(Label4, L"Label4", Bounds(104, 56, 190, 16), BuildDate());
    Label4.FontColor = RGB(0x55, 0xBB, 0x44);
    std::wstring ffmpeg, avc;
    if (DecoderVersions) DecoderVersions(ffmpeg, avc);
    TLabel::CreateArgs versions;
    versions.Bounds = Bounds(104, 74, 364, 30);
    versions.Caption = L"FFMpeg: " + ffmpeg + L", LibAVCodec: v" + avc;
    versions.WordWrap = true;
    lblFFAVC.Create(*this, versions);
    lblFFAVC.Name = L"lblFFAVC";
    lblFFAVC.SetFont(tahoma_.Handle());
    lblFFAVC.FontColor = RGB(0xDD, 0x44, 0x44);
    Label(CopyrightLabel, L"CopyrightLabel", Bounds(300, 12, 164, 16), L"Copyright Corvalyn");
    CopyrightLabel.FontColor = RGB(0x55, 0xBB, 0x44);
    Label(UrlLab, L"UrlLab", Bounds(300, 30, 164, 16), kSite);
    UrlLab.FontColor = RGB(0x00, 0x88, 0xDD);
    // The label's own text is what gets opened, so the address shown and the address used cannot
    // differ. The mail label below works the same way with a prefix.
    UrlLab.OnClick = [](TControl& c) { ShellExecuteW(nullptr, L"open", c.Text().c_str(), nullptr, nullptr, SW_SHOWNORMAL); };
    Label(mailLab, L"mailLab", Bounds(300, 48, 164, 16), kMail);
    mailLab.FontColor = RGB(0x00, 0x88, 0xDD);
    mailLab.OnClick = [](TControl& c) {
      ShellExecuteW(nullptr, L"open", (L"mailto:" + c.Text()).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    };
    // The caption stays empty here and is filled in each time the menu opens, in the language then
    // in use.
    Copy1 = PopupMenu1.Items.Add(L"", [this](TMenuItem&) { TSystemHelper::PutStringIntoClipBoard(mailLab.Text()); });
    Copy1->Name = L"Copy1";
    mailLab.OnMouseDown = [this](TControl& c, TMouseButton button, TShiftState, int x, int y) {
      if (button != TMouseButton::Right) return;
      Copy1->Caption = LangStr(L"Forms.Info.CopySel");
      // The mouse position is relative to the label, while a popup menu is placed in screen
      // coordinates.
      const POINT at = c.ClientToScreen({x, y});
      PopupMenu1.Popup(at.x + 15, at.y + 6, this);
    };

    TabSetEx1.Create(*this, Bounds(12, 108, 456, 246),
                     {L" " + LangStr(L"AboutBox.About"), L" " + LangStr(L"AboutBox.Authors"), L" " + LangStr(L"AboutBox.Cmt")});
    TabSetEx1.Name = L"TabSetEx1";
    verdana_.Name = L"Verdana";
    TabSetEx1.SetFont(verdana_.Handle());
    // The pages are siblings lying over the tab control, not its children. Without this style the
    // tab control would paint over them whenever it redraws itself.
    SetWindowLongPtrW(TabSetEx1.Handle(), GWL_STYLE, GetWindowLongPtrW(TabSetEx1.Handle(), GWL_STYLE) | WS_CLIPSIBLINGS);
    TabSetEx1.OnChange = [this](TControl&) { ShowPage(TabSetEx1.TabIndex()); };
    const TRect page = TabSetEx1.DisplayRect();
    // DisplayRect is relative to the tab control, so its position 12, 108 is added to get form
    // coordinates. These numbers must follow the Bounds in the Create call above.
    const TRect area = Bounds(12 + page.Left, 108 + page.Top, page.Width(), page.Height());

    VsLab2.Create(*this, area);
    VsLab2.Name = L"VsLab2";
    // Draw creates its own fonts from this name, so the typeface is chosen here and not through
    // SetFont.
    VsLab2.FontName = L"Tahoma";
    VsLab2.OnPaint = [this](TControl&, TCanvas& c) { VsLab2.Draw(c.Handle()); };
    VsLab2.SetCaption(LangStr(L"AboutBox.AboutDesc"));

    TRichEdit::CreateArgs m;
    m.Bounds = area;
    m.ReadOnly = true;
    auMemo.Create(*this, m);
    auMemo.Name = L"auMemo";
    for (const std::wstring& line : Authors()) AddRichLine(auMemo, line, !line.empty() && line[0] == L'*');
    // Puts the caret back at the start, with nothing selected, after the lines were added.
    SendMessageW(auMemo.Handle(), EM_SETSEL, 0, 0);

    const int fx = area.Left + 8, fy = area.Top + 8, fw = area.Width() - 16;
    Label(Ymail, L"Ymail", Bounds(fx, fy, fw, 16), LangStr(L"AboutBox.Cmt.YourEmail"));
    TEdit::CreateArgs e;
    e.Bounds = Bounds(fx, fy + 18, fw, 22);
    msgMail.Create(*this, e);
    msgMail.Name = L"msgMail";
    Label(Ybod, L"Ybod", Bounds(fx, fy + 48, fw, 16), LangStr(L"AboutBox.Cmt.Body"));
    TEdit::CreateArgs b;
    // Fills the space between its label and the row of links. With an area 220 high, the field
    // starts at 74, is 110 high and ends at 184, which leaves a gap of 8 above the links at 192.
    b.Bounds = Bounds(fx, fy + 66, fw, area.Height() - 66 - 8 - 8 - 28);
    msgMemo.Create(*this, b);
    msgMemo.Name = L"msgMemo";
    const int by = area.Bottom - 28;
    Label(SendLab, L"SendLab", Bounds(fx, by + 4, 80, 18), LangStr(L"AboutBox.Cmt.Send2"));
    SendLab.FontColor = RGB(0, 0, 255);
    SendLab.OnClick = [this](TControl&) { SendClick(); };
    Label(ClrLab, L"ClrLab", Bounds(fx + 90, by + 4, 80, 18), LangStr(L"AboutBox.Cmt.Clear"));
    ClrLab.FontColor = RGB(0, 0, 255);
    ClrLab.OnClick = [this](TControl&) { ClearFeedbackForm(true); };
    Label(AnsLab, L"AnsLab", Bounds(fx + 180, by + 4, fw - 180, 18), L"");
    // The feedback page's labels stand on the page's own ground.
    for (TLabel* l : {&Ymail, &Ybod, &SendLab, &ClrLab, &AnsLab}) l->Color = GetSysColor(COLOR_WINDOW);
    // Both fields run the same check after a change, so Send follows what is typed.
    msgMail.OnChange = [this](TControl&) { CodeChange(); };
    msgMemo.OnChange = [this](TControl&) { CodeChange(); };

    TButton::CreateArgs help;
    help.Bounds = Bounds(12, 364, 100, 27);
    help.Caption = LangStr(L"About.Help");
    bbHelp.Create(*this, help);
    bbHelp.Name = L"bbHelp";
    bbHelp.OnClick = [this](TControl&) {
      PostCommand(451);
      ModalResult = mrOk;
    };
    TButton::CreateArgs check;
    check.Bounds = Bounds(120, 364, 160, 27);
    check.Caption = LangStr(L"About.CheckForUpdates");
    btnCheckUpdates.Create(*this, check);
    btnCheckUpdates.Name = L"btnCheckUpdates";
    btnCheckUpdates.OnClick = [this](TControl&) {
      // The flag is set before the check starts, so it already holds while the check runs. The box
      // closes even when there is no core to ask.
      ManualUpdateCheck = true;
      if (Core) Core->CheckUpdate(true);
      ModalResult = mrOk;
    };
    TButton::CreateArgs ok;
    ok.Bounds = Bounds(388, 364, 80, 27);
    ok.Caption = L"OK";
    ok.Default = true;
    ok.ModalResult = mrOk;
    btnOK.Create(*this, ok);
    btnOK.Name = L"btnOK";

    // Escape closes the box from whichever control has the focus, since KeyPreview is set. Setting
    // key to 0 marks the key as handled.
    OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
      if (key != VK_ESCAPE) return;
      key = 0;
      ModalResult = mrCancel;
    };
    // Clearing the form also runs CodeChange, so the box opens with Send disabled.
    OnShow = [this](TControl&) {
      ClearFeedbackForm(true);
      btnOK.SetFocus();
    };
    // The pages were created on top of each other in the same area; this hides the ones that are
    // not the first.
    ShowPage(0);
  }
  // Resetting feedback_ cancels and joins a running request before the window goes, so no worker
  // outlives the box. titleFont_ is a bare GDI handle and has to be deleted by hand.
  ~TfrAbout() override {
    feedback_.reset();
    if (titleFont_) DeleteObject(titleFont_);
  }

 protected:
  bool HandleMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    // This runs on the window's thread, so unlike the worker FeedbackDone may touch the controls.
    if (msg == kFeedbackDone) {
      FeedbackDone();
      return true;
    }
    return TForm::HandleMessage(msg, wp, lp, result);
  }

 private:
  // Creates the label and gives it the common font, so a different font has to be set after this
  // call.
  void Label(TLabel& l, const wchar_t* name, const TRect& bounds, const std::wstring& text) {
    TLabel::CreateArgs a;
    a.Bounds = bounds;
    a.Caption = text;
    l.Create(*this, a);
    l.Name = name;
    l.SetFont(tahoma_.Handle());
  }
  // Copies the label's current font and changes it to bold with a character height of 18 pixels,
  // which is what the negative value means. Call it once per box: a second call would overwrite
  // titleFont_ and lose the first handle.
  HFONT TitleFont() {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(mName.Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfHeight = -18;
    lf.lfWeight = FW_BOLD;
    titleFont_ = CreateFontIndirectW(&lf);
    return titleFont_;
  }
  static std::vector<std::wstring> Authors() {
    std::vector<std::wstring> lines;
    std::string_view text;
    // Without the resource the authors page stays empty.
    if (!FindRcData(L"AUTHORS", text)) return lines;
    const std::wstring all = Utf8ToUtf16(std::string(text));
    size_t from = 0;
    // Splits at line feeds and removes a carriage return before them. Empty lines are kept, but a
    // final line break adds none: "a\r\n\nb\n" gives "a", an empty line and "b".
    while (from < all.size()) {
      size_t end = all.find(L'\n', from);
      if (end == std::wstring::npos) end = all.size();
      std::wstring line = all.substr(from, end - from);
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      lines.push_back(line);
      from = end + 1;
    }
    return lines;
  }

  // The pages lie over the tab control's page area, in front of it.
  void ShowPage(int index) {
    VsLab2.SetVisible(index == 0);
    auMemo.SetVisible(index == 1);
    for (TControl* c : std::initializer_list<TControl*>{&Ymail, &msgMail, &Ybod, &msgMemo, &SendLab, &ClrLab, &AnsLab})
      c->SetVisible(index == 2);
    // The visible controls are raised again on each change, so that they lie in front of the tab
    // control.
    for (TControl* c : std::initializer_list<TControl*>{&VsLab2, &auMemo, &Ymail, &msgMail, &Ybod, &msgMemo, &SendLab,
                                                        &ClrLab, &AnsLab})
      if (c->Visible()) c->BringToFront();
    // A status text belongs to the moment it was set, so changing the page removes it.
    AnsLab.SetText(L"");
  }

  void ClearFeedbackForm(bool clearStatus) {
    msgMail.SetText(L"");
    msgMemo.SetText(L"");
    if (clearStatus) AnsLab.SetText(L"");
    // Called directly, so Send is updated whether or not SetText raises OnChange.
    CodeChange();
  }

  // Allows sending when both fields have text and the address contains an "@"; nothing else about
  // the address is checked. A running request keeps Send off even if the fields are valid.
  void CodeChange() {
    const std::wstring mail = msgMail.Text();
    const bool ok = !mail.empty() && !msgMemo.Text().empty() && mail.find(L'@') != std::wstring::npos;
    if (ok && !SendLab.Enabled()) AnsLab.SetText(L"");
    SendLab.SetEnabled(ok && !feedback_);
  }

  // The service takes the message as a form in a POST body: a long message
  // does not have to fit into an address.
  void SendClick() {
    // One request at a time: assigning feedback_ again would cancel the one that is running.
    if (feedback_ || !SendLab.Enabled()) return;
    AnsLab.SetText(LangStr(L"AboutBox.Wait"));
    std::wstring site = Core && Core->Prefs ? Core->Prefs->ReadString(L"Core.SiteURL") : L"";
    while (!site.empty() && site.back() == L'/') site.pop_back();
    // Trailing slashes of the setting were removed above, so exactly one stands before the script
    // name.
    const std::wstring url = site + L"/sendmail.php";
    // The form carries the user's mail address and message, so a site setting that does not begin
    // with HTTPS is refused before a request is made. An empty setting ends here too.
    if (FindNoCaseAscii(url, L"https://") != 0) {
      LogWrite(L"TfrAbout.SendLabClick: refused, the site address is not HTTPS: " + site);
      AnsLab.SetText(LangStr(L"AboutBox.Cmt.Status.Error"));
      return;
    }
    std::wstring body = msgMemo.Text();
    // Each carriage return becomes a break tag, while the line feed after it stays. Searching from
    // the start again comes to an end because the replacement contains no carriage return.
    for (size_t at; (at = body.find(L'\r')) != std::wstring::npos;) body.replace(at, 1, L"<br>");
    const std::vector<std::pair<std::string, std::string>> fields{
        {"umail", Utf16ToUtf8(msgMail.Text())},
        {"usubject", "Corvalyn FEEDBACK"},
        {"ubody", Utf16ToUtf8(body)},
        {"ver", Utf16ToUtf8(Version(L"{maj}.{min}{ri}.{b}"))}};
    feedback_ = std::make_unique<TFeedbackRequest>();
    feedback_->http.options.followRedirects = true;
    feedback_->http.options.connectTimeoutMs = 10000;
    feedback_->http.options.readTimeoutMs = 15000;
    feedback_->http.options.caBundle = ProgramCaBundle();
    SendLab.SetEnabled(false);
    // The worker gets this pointer, copies of the address and fields, and the window handle, but
    // not the box itself. The pointer stays valid because the request's destructor joins the
    // thread before its members go.
    TFeedbackRequest* request = feedback_.get();
    const HWND self = Handle();
    request->thread = std::thread([request, url, fields, self] {
      request->response = request->http.PostForm(url, fields);
      // The response is stored before the message is posted, so it is complete when FeedbackDone
      // runs. Posting leaves the controls to the thread that owns them.
      PostMessageW(self, kFeedbackDone, 0, 0);
    });
  }

  void FeedbackDone() {
    if (!feedback_) return;
    // Posting the message is the worker's last step, so this join is short; after it the response
    // can be read.
    feedback_->thread.join();
    const HttpResponse r = std::move(feedback_->response);
    // Must come before CodeChange, which keeps Send disabled for as long as feedback_ is set.
    feedback_.reset();
    const std::string answer = r.Ok() ? r.body : std::string();
    // The service answers with the key of a language text, not with the text itself, so blanks and
    // line ends around it are trimmed before the lookup.
    std::wstring key = TrimBlanks(Utf8ToUtf16(answer));
    if (r.error != HttpError::None)
      LogWrite(L"TfrAbout.SendLabClick: " + std::wstring(HttpErrorName(r.error)) + L" with message " + r.message);
    // A failed request and an empty answer are treated alike. The fields keep their text, so the
    // user can try again without typing it anew.
    if (!r.Ok() || key.empty()) {
      AnsLab.SetText(LangStr(L"AboutBox.Cmt.Status.Error"));
      CodeChange();
      return;
    }
    msgMail.SetText(L"");
    msgMemo.SetText(L"");
    CodeChange();
    AnsLab.SetText(LangStr(key));
  }

  TFont tahoma_, verdana_;  // made before the controls that use them
  TImage imLogo;
  TLabel mName, buName, Label4, lblFFAVC, CopyrightLabel, UrlLab, mailLab;
  TTabControl TabSetEx1;
  TVsLab VsLab2;
  TRichEdit auMemo;
  TLabel Ymail, Ybod, SendLab, ClrLab, AnsLab;
  TEdit msgMail;
  TMemo msgMemo;
  TButton btnOK, bbHelp, btnCheckUpdates;
  TPopupMenu PopupMenu1;
  TMenuItem* Copy1 = nullptr;
  HFONT titleFont_ = nullptr;
  // Set from SendClick until FeedbackDone, so it doubles as the busy flag. The pointer itself is
  // used by the window's thread only.
  std::unique_ptr<TFeedbackRequest> feedback_;
};

// The open box, or null. It points to a local variable of ShowAbout and is valid only while
// ShowModal runs.
TfrAbout* ShownAbout = nullptr;

// A modal box still processes messages, so this can be called again while it is open; the second
// call brings the existing box to the front.
void ShowAbout() {
  if (ShownAbout) {
    SetForegroundWindow(ShownAbout->Handle());
    return;
  }
  TfrAbout box;
  ShownAbout = &box;
  box.ShowModal();
  ShownAbout = nullptr;
}

}  // namespace

// Takes over the version callback first, so it is in place before the box can be opened.
void InstallAboutWindow(TDecoderVersions versions) {
  DecoderVersions = std::move(versions);
  SetAboutWindow(&ShowAbout);
}

// Removes the way in first, so no new box is opened through it once the callback is gone.
void UninstallAboutWindow() {
  SetAboutWindow(nullptr);
  DecoderVersions = nullptr;
}

}  // namespace kq
