// A test-only window that shows every control of the GUI layer, so a test
// can drive each through real input and read its state back.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Region.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

#include "platform/gui/testdata/ImageFixtures.inc"

// Hands a new T to parent.Own, so the callers keep only a plain pointer and never delete it. The
// control's window comes later from the caller's own Create, as each type takes different
// arguments. Name is the key by which the tests find the control, so a renamed control breaks its
// test.
template <class T>
T* Make(TControl& parent, const wchar_t* name) {
  T* c = parent.Own(new T());
  c->Name = name;
  return c;
}

// A small modal dialog; "Open nested" opens another one of its kind.
class TNestedDialog : public TForm {
 public:
  // The level feeds the caption, the position and the name: level 1 is "Dialog 1" at (240, 190),
  // level 2 "Dialog 2" at (280, 230). The tests wait for these captions, and the offset keeps
  // stacked dialogs apart.
  explicit TNestedDialog(int level) {
    CreateArgs a;
    a.ClassName = L"KQGalleryDialog";
    a.Caption = L"Dialog " + std::to_wstring(level);
    a.Bounds = Bounds(200 + level * 40, 150 + level * 40, 300, 140);
    a.Sizeable = false;
    Create(a);
    Name = L"dlg" + std::to_wstring(level);
    auto* nested = Make<TButton>(*this, L"btnNested");
    nested->Create(*this, {Bounds(10, 10, 120, 28), L"Open nested", false, 0});
    // level is captured by value because the constructor's parameter is gone by the time a click
    // runs this.
    nested->OnClick = [level](TControl&) {
      // On the heap and freed by Release once its loop has ended.
      auto* next = new TNestedDialog(level + 1);
      next->ShowModal();
      next->Release();
    };
    auto* ok = Make<TButton>(*this, L"btnOk");
    // OK needs no OnClick: its mrOk result ends the dialog's ShowModal, and the gallery then
    // reports "modal result 1".
    ok->Create(*this, {Bounds(150, 10, 120, 28), L"OK", true, mrOk});
  }
};

// A form that frees itself from its own button's click.
class TSelfFreeForm : public TForm {
 public:
  // Counts the instances now alive, up in the constructor and down in the destructor. wWinMain
  // reads it at the end to turn a leaked form into a failing exit code.
  static inline int Alive = 0;
  TSelfFreeForm() {
    ++Alive;
    CreateArgs a;
    a.ClassName = L"KQGallerySelfFree";
    a.Caption = L"Self-freeing";
    a.Bounds = Bounds(500, 120, 240, 100);
    Create(a);
    auto* b = Make<TButton>(*this, L"btnFreeMe");
    b->Create(*this, {Bounds(10, 10, 200, 30), L"Close and free", false, 0});
    // Release, not delete: this closure runs in a click of a button the form owns, so deleting the
    // form here would destroy both while they are still in use.
    b->OnClick = [this](TControl&) { Release(); };
    Show();
  }
  ~TSelfFreeForm() override { --Alive; }
};

class TGalleryForm : public TForm {
 public:
  TGalleryForm();

 private:
  void Status(const std::wstring& s) { lblStatus->SetText(s); }
  void BuildLeft();
  void BuildClient();
  void BuildMenus();

  // Plain pointers to controls handed to their parents through Own. Status uses lblStatus without
  // a null check, so the label must exist before any handler that reports can run.
  TLabel* lblStatus = nullptr;
  TEdit* edtName = nullptr;
  TPanel* pnLeft = nullptr;
  TMainMenu menu_;
  TPopupMenu popup_;
  TTimer timer_;
  int ticks_ = 0;
};

TGalleryForm::TGalleryForm() {
  CreateArgs a;
  a.ClassName = L"KQGalleryForm";
  a.Caption = L"KQ gallery";
  a.Bounds = Bounds(0, 0, 980, 700);
  // The form's window must exist before the children below are created in it, and the arguments
  // must be filled in before this call.
  Create(a);
  Name = L"frGallery";
  KeyPreview = true;
  OnKeyDown = [this](TControl&, WORD& key, TShiftState) {
    if (key == VK_F5) {  // taken by the form before any control sees it
      Status(L"key: F5");
      // key is a reference, so zeroing it marks the key as handled and the focused control does
      // not act on it.
      key = 0;
    }
  };

  auto* top = Make<TPanel>(*this, L"pnTop");
  // Only the height of 40 matters here, since TAlign::Top sets the width from the form. The other
  // aligned panels likewise pass 10 for a size the layout decides.
  top->Create(*this, {Bounds(0, 0, 10, 40), TAlign::Top, L"", false, false});
  auto* title = Make<TLabel>(*top, L"lblTitle");
  title->Create(*top, {Bounds(8, 12, 60, 18), L"Name:"});
  edtName = Make<TEdit>(*top, L"edtName");
  edtName->Create(*top, {Bounds(70, 8, 200, 24), L"", true, false, false, 0});
  edtName->Hint = L"Type a name here";
  auto* go = Make<TButton>(*top, L"btnGo");
  go->Create(*top, {Bounds(280, 6, 90, 28), L"Go", false, 0});
  go->OnClick = [this](TControl&) { Status(L"clicked: " + edtName->Text()); };
  auto* check = Make<TCheckBox>(*top, L"chkLoop");
  check->Create(*top, {Bounds(385, 10, 90, 20), L"Loop", false});
  check->OnClick = [this, check](TControl&) { Status(check->Checked() ? L"loop on" : L"loop off"); };
  auto* selfFree = Make<TButton>(*top, L"btnSelfFree");
  selfFree->Create(*top, {Bounds(480, 6, 110, 28), L"Self-freeing", false, 0});
  // The pointer is not kept: the form shows itself in its constructor and goes away through
  // Release in its own button.
  selfFree->OnClick = [](TControl&) { new TSelfFreeForm(); };
  auto* modal = Make<TButton>(*top, L"btnModal");
  modal->Create(*top, {Bounds(600, 6, 110, 28), L"Modal...", false, 0});
  modal->OnClick = [this](TControl&) {
    TNestedDialog dlg(1);  // on the stack: gone when ShowModal has returned
    const int r = dlg.ShowModal();
    Status(L"modal result " + std::to_wstring(r));
  };
  auto* open = Make<TButton>(*top, L"btnOpen");
  open->Create(*top, {Bounds(716, 6, 70, 28), L"Open...", false, 0});
  open->OnClick = [this](TControl&) {
    TOpenDialog dlg;
    dlg.Title = L"Open media";
    dlg.Filter = L"Video|*.mkv;*.mp4|All files|*.*";
    // Filters count from 1 and each is a pair of label and pattern, so 2 selects "All files".
    // After Execute the field holds the user's choice.
    dlg.FilterIndex = 2;
    dlg.AllowMultiSelect = true;
    if (!dlg.Execute(this)) return Status(L"open: cancelled");
    std::wstring files;
    // The separator goes before every name but the first: a.mkv and b.mkv give "a.mkv;b.mkv".
    for (const auto& f : dlg.Files) files += (files.empty() ? L"" : L";") + f;
    Status(L"open: " + files + L" filter " + std::to_wstring(dlg.FilterIndex));
  };
  auto* save = Make<TButton>(*top, L"btnSave");
  save->Create(*top, {Bounds(790, 6, 70, 28), L"Save...", false, 0});
  save->OnClick = [this](TControl&) {
    TSaveDialog dlg;
    dlg.Title = L"Save list";
    dlg.Filter = L"Playlist|*.kqp";
    // Written without a dot. Typing "old" gives "old.kqp", and the question about overwriting is
    // asked for that full name.
    dlg.DefaultExt = L"kqp";
    Status(dlg.Execute(this) ? L"save: " + dlg.FileName : L"save: cancelled");
  };
  auto* stayTop = Make<TButton>(*top, L"btnRight");
  stayTop->Create(*top, {Bounds(870, 6, 90, 28), L"Anchored", false, 0});
  // Anchored right but not left, the button moves with the panel's right edge and keeps its width.
  stayTop->SetAnchors(akTop | akRight);

  auto* bottom = Make<TPanel>(*this, L"pnStatus");
  bottom->Create(*this, {Bounds(0, 0, 10, 26), TAlign::Bottom, L"", true, false});
  lblStatus = Make<TLabel>(*bottom, L"lblStatus");
  lblStatus->Create(*bottom, {Bounds(6, 5, 600, 16), L"ready"});
  auto* progress = Make<TProgressBar>(*bottom, L"pbTicks");
  progress->Create(*bottom, Bounds(760, 5, 200, 16), 0, 10);
  progress->SetAnchors(akTop | akRight);
  timer_.SetInterval(200);
  // The increment comes before the remainder, so the bar shows 1 to 10, then 0, and starts over
  // every 11 ticks, or 2.2 seconds at this interval.
  timer_.OnTimer = [this, progress](TTimer&) { progress->SetPosition(++ticks_ % 11); };
  timer_.SetEnabled(true);

  // The order matters: the left panel and its splitter take their space before the client panel
  // fills the rest, and handlers set up in these calls report through lblStatus, made above.
  BuildLeft();
  BuildClient();
  BuildMenus();
}

void TGalleryForm::BuildLeft() {
  pnLeft = Make<TPanel>(*this, L"pnLeft");
  pnLeft->Create(*this, {Bounds(0, 0, 200, 10), TAlign::Left, L"", false, false});
  auto* split = Make<TSplitter>(*this, L"splLeft");
  // Created after pnLeft with the same alignment, so it docks against that panel's right edge and
  // dragging it resizes the panel.
  split->Create(*this, TAlign::Left, 6);
  split->Color = MakeColor(0x90, 0x90, 0xA0);
  split->OnMoved = [this](TControl&) { Status(L"splitter: " + std::to_wstring(pnLeft->Width())); };

  auto* combo = Make<TComboBox>(*pnLeft, L"cbKind");
  combo->Create(*pnLeft, {Bounds(6, 6, 186, 200), false, {L"Video", L"Audio", L"Pictures"}});
  // Selected before OnChange is set, so the initial choice cannot overwrite the "ready" status.
  combo->SetItemIndex(0);
  combo->SetAnchors(akLeft | akTop | akRight);
  combo->OnChange = [this, combo](TControl&) { Status(L"kind: " + combo->Item(combo->ItemIndex())); };

  auto* list = Make<TListBox>(*pnLeft, L"lbVirtual");
  TListBox::CreateArgs la;
  la.Bounds = Bounds(6, 36, 186, 200);
  // The list holds only a row count; the text of each row is made in OnDrawItem. The tests work
  // out where to click from the 18-pixel row height: y = 63 falls in row 3.
  la.Virtual = true;
  la.ItemHeight = 18;
  list->Create(*pnLeft, la);
  list->SetAnchors(akLeft | akTop | akRight);
  list->SetCount(1000);
  list->OnDrawItem = [](TControl&, TCanvas& c, int index, const TRect& r, std::uint8_t state) {
    c.Brush.Color = (state & odSelected) ? MakeColor(0x30, 0x60, 0xC0) : (index % 2 ? clWhite : MakeColor(0xEE, 0xF2, 0xFF));
    // The fill covers the whole row, so it must come before the text.
    c.FillRect(r);
    c.Font.Color = (state & odSelected) ? clWhite : clBlack;
    c.TextOut(r.Left + 4, r.Top + 2, L"Row " + std::to_wstring(index));
  };
  list->OnChange = [this, list](TControl&) { Status(L"row " + std::to_wstring(list->ItemIndex())); };

  auto* tree = Make<TTreeView>(*pnLeft, L"tvFolders");
  tree->Create(*pnLeft, Bounds(6, 242, 186, 200));
  tree->SetAnchors(akLeft | akTop | akRight | akBottom);
  HTREEITEM music = tree->AddChild(nullptr, L"Music");
  tree->AddChild(music, L"Jazz");
  tree->AddChild(music, L"Rock");
  HTREEITEM films = tree->AddChild(nullptr, L"Films");
  tree->AddChild(films, L"Drama");
  // Only Music is opened, so Home and then Down lands on Jazz; the tree test depends on this.
  tree->Expand(music);
  tree->OnChange = [this, tree](TControl&) { Status(L"tree: " + tree->ItemText(tree->Selected())); };
}

void TGalleryForm::BuildClient() {
  auto* client = Make<TPanel>(*this, L"pnClient");
  client->Create(*this, {Bounds(0, 0, 10, 10), TAlign::Client, L"", false, false});

  auto* tabs = Make<TTabControl>(*client, L"tcPages");
  tabs->Create(*client, Bounds(6, 6, 370, 200), {L"List", L"Rich text", L"Memo"});
  auto* lv = Make<TListView>(*tabs, L"lvFiles");
  // The area inside the tabs can be asked for only once the control exists. All three pages share
  // this rectangle, so switching tabs means showing one and hiding the others.
  const TRect page = tabs->DisplayRect();
  lv->Create(*tabs, {page, true, false});
  lv->AddColumn(L"File", 200);
  lv->AddColumn(L"Size", 80);
  // Called for the text of a cell instead of storing it: row 3 gives "clip3.mkv" and "21 MB".
  lv->OnData = [](int row, int col) {
    return col == 0 ? L"clip" + std::to_wstring(row) + L".mkv" : std::to_wstring(row * 7) + L" MB";
  };
  lv->SetItemCount(500);
  auto* rich = Make<TRichEdit>(*tabs, L"reLog");
  rich->Create(*tabs, {page, L"", true, true});
  rich->AppendText(L"Red line\r\n", clRed, true);
  rich->AppendText(L"Blue line", clBlue, false);
  rich->Hide();
  auto* memo = Make<TMemo>(*tabs, L"mmNotes");
  memo->Create(*tabs, {page, L"", true, false, false, 0});
  memo->SetLines({L"first line", L"second line"});
  memo->Hide();
  tabs->OnChange = [this, tabs, lv, rich, memo](TControl&) {
    const int i = tabs->TabIndex();
    lv->SetVisible(i == 0);
    rich->SetVisible(i == 1);
    memo->SetVisible(i == 2);
    Status(L"tab " + std::to_wstring(i));
  };

  auto* track = Make<TTrackBar>(*client, L"tbVolume");
  track->Create(*client, {Bounds(390, 6, 200, 30), 0, 10, 3, false});
  auto* lblTrack = Make<TLabel>(*client, L"lblVolume");
  // The starting text repeats the track bar's initial position by hand; OnChange updates it only
  // after a move.
  lblTrack->Create(*client, {Bounds(600, 12, 80, 18), L"3"});
  track->OnChange = [track, lblTrack](TControl&) { lblTrack->SetText(std::to_wstring(track->Position())); };

  auto* edtCount = Make<TEdit>(*client, L"edtCount");
  edtCount->Create(*client, {Bounds(390, 44, 60, 24), L"", true, false, false, 0});
  auto* ud = Make<TUpDown>(*client, L"udCount");
  // Tied to edtCount and placed at its right edge (390 + 60 = 450). It counts from 0 to 99 and
  // starts at 5, so one step up shows 6.
  ud->Create(*client, {Bounds(450, 44, 18, 24), edtCount, 0, 99, 5});

  auto* group = Make<TGroupBox>(*client, L"gbSpeed");
  group->Create(*client, Bounds(390, 76, 200, 100), L"Speed");
  auto* r1 = Make<TRadioButton>(*group, L"rbSlow");
  r1->Create(*group, {Bounds(10, 20, 150, 20), L"Slow", true, true});
  auto* r2 = Make<TRadioButton>(*group, L"rbFast");
  r2->Create(*group, {Bounds(10, 44, 150, 20), L"Fast", false, false});
  r2->OnClick = [this](TControl&) { Status(L"speed fast"); };

  auto* paint = Make<TPaintBox>(*client, L"pbShapes");
  paint->Create(*client, Bounds(6, 214, 370, 150));
  // The gradient fills the whole box, so it must be drawn first and the shapes after it. The
  // screenshot test reads the pixel 300 to the right in the top row and expects the dark end
  // colour, so nothing may be drawn there.
  paint->OnPaint = [](TControl& self, TCanvas& c) {
    const TRect r = self.ClientRect();
    c.GradientFill(r, MakeColor(0x20, 0x30, 0x60), MakeColor(0xA0, 0xC0, 0xF0), true);
    c.Pen.Color = clWhite;
    c.Pen.Width = 2;
    c.Brush.Color = MakeColor(0xF0, 0x90, 0x30);
    c.RoundRect(Bounds(10, 10, 100, 50), 12, 12);
    c.Brush.Color = clLime;
    c.Polygon({{150, 60}, {190, 10}, {230, 60}});
    c.Pen.Style = TPenStyle::Dash;
    // Back to width 1 because a simple GDI pen draws dashes only at that width; a wider one comes
    // out solid.
    c.Pen.Width = 1;
    c.MoveTo(10, 80);
    c.LineTo(350, 80);
    c.Font.Name = L"Tahoma";
    c.Font.Size = 12;
    c.Font.Style = fsBold;
    c.Font.Color = clWhite;
    c.TextOut(10, 95, L"Paint box \u00E9\u00E8 \u0416");
    TRect tr = Bounds(240, 10, 120, 60);
    c.Font.Size = 8;
    c.Font.Style = 0;
    c.DrawText(L"Several words wrapped into lines", tr, DT_WORDBREAK);
  };
  popup_.OwnerDraw = true;
  popup_.OnPopup = [this](TMenuItem& items) {
    // The items are rebuilt at each opening; without Clear they would pile up.
    items.Clear();
    items.Add(L"Play\tSpace", [this](TMenuItem&) { Status(L"popup: Play"); });
    items.Add(L"-");
    auto* checked = items.Add(L"Loop", [this](TMenuItem&) { Status(L"popup: Loop"); });
    checked->Checked = true;
    items.Add(L"Disabled")->Enabled = false;
  };
  paint->OnMouseUp = [this, paint](TControl&, TMouseButton b, TShiftState, int x, int y) {
    if (b != TMouseButton::Right) return;
    // Mouse positions are relative to the paint box, while the popup needs screen coordinates.
    const POINT p = paint->ClientToScreen({x, y});
    popup_.Popup(p.x, p.y, paint);
  };

  auto* image = Make<TImage>(*client, L"imgPicture");
  image->Create(*client, Bounds(390, 184, 96, 64));
  // sizeof gives the byte count only because kPalettePng is an array; through a pointer it would
  // give the pointer's size.
  image->Picture.LoadFromMemory(kPalettePng, sizeof kPalettePng);
  image->Stretch = true;

  auto* shaped = Make<TPanel>(*client, L"pnRound");
  shaped->Create(*client, {Bounds(500, 184, 90, 64), TAlign::None, L"Region", false, false});
  shaped->Color = MakeColor(0xC0, 0x40, 0x40);
  shaped->FontColor = clWhite;
  // The region does not follow the panel, so 90 by 64 must match the Bounds above. It needs the
  // handle, hence after Create.
  RoundRectRegion(90, 64, 30, 30).ApplyTo(shaped->Handle());

  auto* scroll = Make<TScrollBox>(*client, L"sbButtons");
  scroll->Create(*client, {Bounds(6, 372, 370, 120), TAlign::None, L"", true, false});
  for (int i = 0; i < 8; ++i) {
    auto* b = Make<TButton>(*scroll, (L"btnScroll" + std::to_wstring(i)).c_str());
    b->Create(*scroll, {Bounds(8, 8 + i * 34, 150, 28), L"Button " + std::to_wstring(i), false, 0});
  }
  // Must follow the loop, as the range depends on the buttons: the last one ends at 8 + 7 * 34 +
  // 28 = 274, well below the 120-pixel box.
  scroll->UpdateScrollRange();
  scroll->SetAnchors(akLeft | akTop | akBottom);
}

void TGalleryForm::BuildMenus() {
  TMenuItem* file = menu_.Items.Add(L"&File");
  file->Add(L"&Modal dialog...", [this](TMenuItem&) {
    TNestedDialog dlg(1);
    Status(L"modal result " + std::to_wstring(dlg.ShowModal()));
  });
  file->Add(L"-");
  file->Add(L"E&xit", [this](TMenuItem&) { Close(); });
  TMenuItem* options = menu_.Items.Add(L"&Options");
  TMenuItem* bold = options->Add(L"&Bold");
  bold->Name = L"mnuBold";
  bold->OnClick = [this](TMenuItem& item) {
    // The handler flips the check mark itself. The radio items below do not need this: choosing
    // Large checks it and clears Small, though its handler only reports.
    item.Checked = !item.Checked;
    Status(item.Checked ? L"menu: Bold on" : L"menu: Bold off");
  };
  options->Add(L"-");
  TMenuItem* small = options->Add(L"&Small");
  small->RadioItem = true;
  small->Checked = true;
  TMenuItem* large = options->Add(L"&Large");
  large->Name = L"mnuLarge";
  small->Name = L"mnuSmall";
  large->RadioItem = true;
  large->OnClick = [this](TMenuItem&) { Status(L"menu: Large"); };
  menu_.AttachTo(*this);
}

}  // namespace
}  // namespace kq

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace kq;
  Application().SetTitle(L"KQ gallery");
  Application().HintPause = 300;
  auto form = std::make_unique<TGalleryForm>();
  // Application gets a plain pointer; the unique_ptr keeps ownership, so the form must outlive
  // Run.
  Application().MainForm = form.get();
  const int code = Application().Run();
  // Destroys the form before the count is read. Left to the end of the scope, its destructor would
  // run only after the return value had been worked out.
  form.reset();
  // Any self-freeing form still alive replaces the normal exit code with 3, and the tests accept
  // only 0.
  return TSelfFreeForm::Alive == 0 ? code : 3;
}
