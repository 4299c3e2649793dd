// The window layer in-process under Wine: notifications reach their control,
// placement follows the parent, keys are previewed, forms free themselves,
// modal loops nest, hints show and hide.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>

#include "platform/MessageStep.h"
#include "platform/gui/Application.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/HintWindow.h"
#include "platform/gui/Menus.h"
#include "platform/gui/MouseWheel.h"
#include "platform/gui/StdControls.h"

namespace kq {
namespace {

// Checks the condition before the clock, so one that is already true returns without pumping, and
// one that came true in the last round still counts after the deadline. The clock is read only
// between rounds: a handler that blocks inside ProcessMessages can hold the wait beyond `ms`.
bool PumpUntil(const std::function<bool()>& cond, DWORD ms = 3000) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (!cond()) {
    if (GetTickCount64() > end) return false;
    Application().ProcessMessages();
    // Gives timers and other threads a chance to run instead of spinning; it also means the
    // condition is looked at about every 5 ms at best.
    Sleep(5);
  }
  return true;
}

// Makes a form with a given client area that stays hidden until the test calls Show. A failed
// Create is reported but the form is still returned, so the test goes on and may fail again
// further down.
std::unique_ptr<TForm> MakeForm(int w = 400, int h = 300) {
  auto f = std::make_unique<TForm>();
  TForm::CreateArgs a;
  a.ClassName = L"KQTestForm";
  // The outer size of 10 by 10 only fills the field: the client size set below has to win, since
  // the layout tests count on exactly 400 by 300 inside the frame.
  a.Bounds = Bounds(50, 50, 10, 10);
  a.ClientWidth = w;
  a.ClientHeight = h;
  EXPECT_TRUE(f->Create(a));
  return f;
}

// A button sends WM_COMMAND to its direct parent, here the group box and not the form, so each
// parent on the way must reflect what its own children send. BM_CLICK makes the button do a real
// click, notification included.
TEST(Control, NotificationsReachTheControlThroughNestedParents) {
  auto form = MakeForm();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(0, 0, 200, 200), TAlign::None, L"", false, false});
  auto* group = panel->Own(new TGroupBox());
  group->Create(*panel, Bounds(10, 10, 180, 150), L"Group");
  auto* button = group->Own(new TButton());
  button->Create(*group, {Bounds(10, 20, 80, 24), L"Go", false, 0});
  auto* check = group->Own(new TCheckBox());
  check->Create(*group, {Bounds(10, 50, 80, 20), L"Check", false});
  int clicks = 0, checks = 0;
  button->OnClick = [&](TControl& sender) {
    EXPECT_EQ(&sender, button);
    ++clicks;
  };
  check->OnClick = [&](TControl&) { ++checks; };
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  SendMessageW(check->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(TControl::FromHandle(button->Handle()), button);
  // A window that is not ours must give null, not some foreign window data read as an object
  // pointer.
  EXPECT_EQ(TControl::FromHandle(GetDesktopWindow()), nullptr);
}

// Traces the layout by numbers. In 400 by 300 the top panel takes 40 rows of the full width, the
// right one takes 100 columns of what is left below it, and the client panel fills the remaining
// 300 by 260. The form is never shown, so placement must not depend on the parent being visible.
TEST(Control, AlignedAndAnchoredChildrenFollowTheParent) {
  auto form = MakeForm(400, 300);
  auto* top = form->Own(new TPanel());
  top->Create(*form, {Bounds(0, 0, 1, 40), TAlign::Top, L"", false, false});
  auto* right = form->Own(new TPanel());
  right->Create(*form, {Bounds(0, 0, 100, 1), TAlign::Right, L"", false, false});
  auto* client = form->Own(new TPanel());
  client->Create(*form, {Bounds(0, 0, 1, 1), TAlign::Client, L"", false, false});
  auto* ok = client->Own(new TButton());
  ok->Create(*client, {Bounds(200, 220, 80, 24), L"OK", false, 0});
  // Set while the client panel is 300 by 260, so the button's right edge at 280 is 20 from the
  // side and its bottom at 244 is 16 from the lower edge. When the panel grows to 400 by 360 the
  // same distances give 380 and 344, with the size of 80 by 24 unchanged.
  ok->SetAnchors(akRight | akBottom);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 400, 40}));
  EXPECT_EQ(right->BoundsRect(), (TRect{300, 40, 400, 300}));
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 300, 300}));

  form->SetClientSize(500, 400);
  EXPECT_EQ(right->BoundsRect(), (TRect{400, 40, 500, 400}));
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 400, 400}));
  EXPECT_EQ(ok->BoundsRect(), (TRect{300, 320, 380, 344}));  // kept its distance to the corner

  right->Hide();  // a hidden dock gives its space to the client
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 40, 500, 400}));
}

// The messages are sent straight to the panel with client coordinates, so the real mouse plays no
// part. The panel is 100 by 100: a release at (50, 50) is inside and makes a click, one at x = -20
// is not.
TEST(Control, PanelsCaptureTheMouseOnPressAndClickOnlyWhenReleasedInside) {
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(10, 10, 100, 100), TAlign::None, L"", false, false});
  int clicks = 0;
  std::vector<std::pair<int, int>> ups;
  panel->OnClick = [&](TControl&) { ++clicks; };
  panel->OnMouseUp = [&](TControl&, TMouseButton, TShiftState, int x, int y) { ups.emplace_back(x, y); };
  SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(GetCapture(), panel->Handle());
  SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  // The release must give the capture back, or the panel would go on receiving the mouse meant for
  // other windows.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(clicks, 1);
  // Released outside (the capture still reports it): no click.
  SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The cast packs -20 into the low word as 65516, the way the system reports a point left of a
  // window holding the capture. Reading it back without the sign would also land outside and make
  // no click, so only the check of the recorded coordinate below tells the two apart.
  SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-20), 50));
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_EQ(ups[1].first, -20);  // coordinates keep their sign
}

// What a skin change does to a part whose click still runs: its window goes
// and its owner frees it, yet the object lives until the handler returns.
TEST(Control, AChildFreedInItsOwnClickGoesOnceTheHandlerReturns) {
  // Counts are compared with this start value, since control objects from outside this test may be
  // alive already.
  const int before = TControl::LiveCount();
  {
    auto form = MakeForm();
    form->Show();
    auto* panel = form->Own(new TPanel());
    panel->Create(*form, {Bounds(10, 10, 100, 100), TAlign::None, L"", false, false});
    auto* part = panel->Own(new TPanel());
    part->Create(*panel, {Bounds(0, 0, 50, 50), TAlign::None, L"", false, false});
    part->Name = L"part";
    int liveInside = 0;
    bool stillUsable = false;
    part->OnClick = [&](TControl& sender) {
      // The window goes first, while the object is still inside its own mouse-up dispatch;
      // FreeOwned then has to put off the delete, because the handler and the window procedure
      // beneath it still use the object.
      DestroyWindow(sender.Handle());
      panel->FreeOwned(&sender);
      liveInside = TControl::LiveCount();
      // Reads the object after it was freed by its owner: the name must be intact, and the parent
      // link already cut so that nothing reaches the old parent through it.
      stillUsable = sender.Name == L"part" && sender.Parent() == nullptr;
    };
    const int live = TControl::LiveCount();
    SendMessageW(part->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(part->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(liveInside, live) << "freed under its own handler";
    EXPECT_TRUE(stillUsable);
    // No messages are pumped between the release and this check, so the delayed delete has to
    // happen as the dispatch unwinds, not in a later posted message.
    EXPECT_EQ(TControl::LiveCount(), live - 1) << "not freed after the handler";
    EXPECT_TRUE(panel->Controls().empty());
    EXPECT_EQ(panel->FindControl(L"part"), nullptr);
  }
  EXPECT_EQ(TControl::LiveCount(), before);
}

TEST(Control, ControlUnderAPointIsTheDeepestOfOurs) {
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(10, 10, 200, 200), TAlign::None, L"", false, false});
  auto* button = panel->Own(new TButton());
  button->Create(*panel, {Bounds(20, 20, 80, 24), L"B", false, 0});
  button->Name = L"btn";
  // The point (5, 5) of the button is (25, 25) in the panel, so form, panel and button all contain
  // it and the deepest has to win. The next point, (150, 150), is past the button's far corner at
  // (100, 44) and falls back to the panel.
  EXPECT_EQ(form->ControlAtPos(button->ClientToScreen({5, 5})), button);
  EXPECT_EQ(form->ControlAtPos(panel->ClientToScreen({150, 150})), panel);
  EXPECT_EQ(form->ControlAtPos({-500, -500}), nullptr);
  EXPECT_EQ(form->FindControl(L"btn"), button);
}

// A wheel turn given to a window that is not ours climbs its parents; the
// form hears it once, from the first of our controls on the way, and may
// keep it from the rest.
TEST(Control, WheelReachesTheFormOnceFromTheFirstOfOurControls) {
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(10, 10, 200, 200), TAlign::None, L"", false, false});
  WNDCLASSW wc{};
  // DefWindowProc passes WM_MOUSEWHEEL on to the parent window, which is how the turn climbs from
  // this window to the panel.
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KQTestForeign";
  RegisterClassW(&wc);
  HWND foreign = CreateWindowExW(0, L"KQTestForeign", L"", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, panel->Handle(),
                                 nullptr, wc.hInstance, nullptr);
  ASSERT_NE(foreign, nullptr);
  SetFocus(foreign);
  std::vector<TControl*> senders;
  std::vector<int> deltas;
  bool keep = false;
  TShiftState shift = 0;
  SetOnMouseWheel(*form, [&](TControl& sender, TShiftState s, int delta, POINT at, bool& handled) {
    senders.push_back(&sender);
    deltas.push_back(delta);
    shift = s;
    EXPECT_EQ(at.x, -500);
    handled = keep;
  });
  int panelWheels = 0;
  SetOnMouseWheel(*panel, [&](TControl&, TShiftState, int, POINT, bool&) { ++panelWheels; });
  // A point far from the form, so the route can only come from the chain of parents and not from
  // what lies under the mouse. The casts keep the negative coordinates within their 16-bit halves.
  const LPARAM away = MAKELPARAM(static_cast<WORD>(-500), static_cast<WORD>(-500));
  SendMessageW(foreign, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), away);
  // `handled` was left false this time, so the message may go on climbing after the panel; a
  // single entry shows that the form's event is not asked again when the message gets there.
  EXPECT_EQ(senders, (std::vector<TControl*>{panel}));
  EXPECT_EQ(deltas, (std::vector<int>{-WHEEL_DELTA}));
  EXPECT_TRUE(shift & ssCtrl);
  keep = true;
  SendMessageW(foreign, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), away);
  // One more entry and not two: the same holds when the handler keeps the turn.
  EXPECT_EQ(senders.size(), 2u);
  EXPECT_EQ(deltas.back(), WHEEL_DELTA);
  EXPECT_EQ(panelWheels, 0) << "only the form's own event is asked";
  DestroyWindow(foreign);
}

TEST(Control, KeyPreviewLetsTheFormTakeKeysFirst) {
  auto form = MakeForm();
  form->Show();
  auto* edit = form->Own(new TEdit());
  edit->Create(*form, {Bounds(10, 10, 100, 24), L"", true, false, false, 0});
  std::vector<WORD> formKeys, editKeys;
  form->OnKeyDown = [&](TControl&, WORD& key, TShiftState) {
    formKeys.push_back(key);
    // Setting the key to 0 takes it, so F5 stops at the form while F6 goes on to the edit.
    if (key == VK_F5) key = 0;
  };
  edit->OnKeyDown = [&](TControl&, WORD& key, TShiftState) { editKeys.push_back(key); };
  form->KeyPreview = true;
  // Posted, not sent: a sent message would go straight to the edit's procedure and never pass
  // through ProcessMessages.
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_F5, 0);
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_F6, 0);
  Application().ProcessMessages();
  EXPECT_EQ(formKeys, (std::vector<WORD>{VK_F5, VK_F6}));
  EXPECT_EQ(editKeys, (std::vector<WORD>{VK_F6}));

  form->KeyPreview = false;
  formKeys.clear();
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_F5, 0);
  Application().ProcessMessages();
  EXPECT_TRUE(formKeys.empty());
  // The edit's list was not cleared and now holds F6 and F5; with the preview off the form hears
  // nothing and F5 arrives.
  EXPECT_EQ(editKeys.back(), VK_F5);
}

// A loop of the program's own (a wait that keeps the window alive) hands
// its messages to the same steps: the form sees its control's key-down and
// key-up once each, and the control still gets the key.
TEST(Control, KeysPumpedOutsideTheMainLoopArePreviewedOnce) {
  auto form = MakeForm();
  form->Show();
  auto* edit = form->Own(new TEdit());
  edit->Create(*form, {Bounds(10, 10, 100, 24), L"", true, false, false, 0});
  std::vector<WORD> downs, ups, editKeys;
  form->OnKeyDown = [&](TControl&, WORD& key, TShiftState) { downs.push_back(key); };
  form->OnKeyUp = [&](TControl&, WORD& key, TShiftState) { ups.push_back(key); };
  edit->OnKeyDown = [&](TControl&, WORD& key, TShiftState) { editKeys.push_back(key); };
  form->KeyPreview = true;
  PostMessageW(edit->Handle(), WM_KEYDOWN, VK_LEFT, 0);
  PostMessageW(edit->Handle(), WM_KEYUP, VK_LEFT, 0);
  // True means that the waiting messages were handled without meeting a quit request. One entry in
  // each list below shows that the preview does not run a second time when the key is dispatched
  // to the edit.
  EXPECT_TRUE(PumpWaitingMessages());
  EXPECT_EQ(downs, (std::vector<WORD>{VK_LEFT}));
  EXPECT_EQ(ups, (std::vector<WORD>{VK_LEFT}));
  EXPECT_EQ(editKeys, (std::vector<WORD>{VK_LEFT}));

  // A quit request ends that loop and stays for the loop beneath.
  PostQuitMessage(3);
  EXPECT_FALSE(PumpWaitingMessages());
  MSG m;
  // Finding WM_QUIT here proves it was put back with its exit code. Taking it out matters too:
  // left in the queue, it would end the loops of the tests that follow.
  ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
}

TEST(Application, HookSeesMessagesFirstAndHandlerExceptionsStopAtTheThunk) {
  auto form = MakeForm();
  auto* button = form->Own(new TButton());
  button->Create(*form, {Bounds(10, 10, 80, 24), L"Go", false, 0});
  const UINT probe = WM_APP + 7;
  int seen = 0;
  Application().OnMessage = [&](MSG& m, bool& handled) {
    if (m.message == probe) {
      ++seen;
      // Marks only the probe as handled; everything else keeps its normal way through the loop.
      handled = true;
    }
  };
  PostMessageW(form->Handle(), probe, 0, 0);
  Application().ProcessMessages();
  EXPECT_EQ(seen, 1);
  // The application object outlives the test, and the handler refers to locals of this one, so it
  // must be taken off before they go.
  Application().OnMessage = nullptr;

  std::string caught;
  Application().OnException = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      caught = ex.what();
    }
  };
  // A C++ exception must not travel through the system frames between the window procedure and
  // SendMessage. The thunk catches it and gives it to OnException, so the call below returns
  // normally.
  button->OnClick = [](TControl&) { throw std::runtime_error("handler failed"); };
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(caught, "handler failed");
  Application().OnException = nullptr;
}

TEST(Form, ReleaseFromItsOwnClickFreesTheFormAfterTheHandler) {
  const int before = TControl::LiveCount();
  // The smart pointer lets go because the form will delete itself through Release; keeping it
  // would free the form twice.
  auto* form = MakeForm().release();
  form->Show();
  auto* button = form->Own(new TButton());
  button->Create(*form, {Bounds(10, 10, 80, 24), L"Close", false, 0});
  // Copied now, since `form` dangles once the release has taken effect and the waiting condition
  // may only use the handle.
  const HWND hwnd = form->Handle();
  bool stillThere = false;
  button->OnClick = [&](TControl& sender) {
    form->Release();
    Application().ProcessMessages();  // nested pumping must not free it under us
    stillThere = sender.Handle() != nullptr && IsWindow(hwnd);
  };
  // Posted so that the click runs inside PumpUntil, as in a real message loop, which leaves a loop
  // beneath the handler in which the form can be freed.
  PostMessageW(button->Handle(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(hwnd); }));
  EXPECT_TRUE(stillThere);
  EXPECT_EQ(TControl::LiveCount(), before);
}

// The two timers drive the loops: openB fires in a's loop and opens b, then closeB fires in b's
// loop and closes it. Only then does ShowModal return inside openB's handler, which sets a's
// result and so ends the outer loop.
TEST(Form, ModalLoopsNestAndDisableTheWindowsBeneath) {
  auto a = MakeForm();
  auto b = MakeForm();
  auto c = MakeForm();  // an unrelated window, disabled while modal forms run
  c->Show();
  bool aDisabledDuringB = false, cDisabledDuringA = false;
  int resultB = -1;
  TTimer openB, closeB;
  openB.SetInterval(20);
  openB.OnTimer = [&](TTimer& t) {
    // Turned off first: the nested loop delivers timer messages as well, and another tick would
    // open b again while it is already modal.
    t.SetEnabled(false);
    cDisabledDuringA = !c->Enabled();
    // Has to come before ShowModal, which does not return until something closes b.
    closeB.SetEnabled(true);
    resultB = b->ShowModal();  // nested inside a's loop
    a->ModalResult = mrYes;
  };
  closeB.SetInterval(20);
  closeB.OnTimer = [&](TTimer& t) {
    t.SetEnabled(false);
    // Looked at while both loops run; after b has closed, a is enabled again and the check would
    // say nothing.
    aDisabledDuringB = !a->Enabled();
    b->Close();  // closing a modal form ends its loop with Cancel
  };
  openB.SetEnabled(true);
  EXPECT_EQ(a->ShowModal(), mrYes);
  EXPECT_EQ(resultB, mrCancel);
  EXPECT_TRUE(aDisabledDuringB);
  EXPECT_TRUE(cDisabledDuringA);
  EXPECT_TRUE(c->Enabled());
  EXPECT_FALSE(a->Visible());
  EXPECT_FALSE(b->Visible());
}

// A program whose own loop is a plain GetMessage loop must still see the quit
// message that arrived while modal forms were open.
TEST(Form, QuitInANestedModalLoopEndsEveryLoopAndReachesTheOuterOne) {
  auto a = MakeForm();
  auto b = MakeForm();
  int resultB = -1;
  TTimer openB, quit;
  openB.SetInterval(20);
  openB.OnTimer = [&](TTimer& t) {
    t.SetEnabled(false);
    quit.SetEnabled(true);
    resultB = b->ShowModal();
  };
  quit.SetInterval(20);
  quit.OnTimer = [&](TTimer& t) {
    t.SetEnabled(false);
    PostQuitMessage(7);
  };
  openB.SetEnabled(true);
  EXPECT_EQ(a->ShowModal(), mrCancel);
  EXPECT_EQ(resultB, mrCancel);
  // A quit that arrives in a modal loop belongs to the loop beneath, so it must not mark the
  // application itself as terminated.
  EXPECT_FALSE(Application().Terminated());
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 7u);
  // Two nested loops saw the quit, yet just one message may remain. A second one would end a later
  // loop that nobody asked to quit.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // Later modal forms still run.
  TTimer close;
  close.SetInterval(20);
  close.OnTimer = [&](TTimer& t) {
    t.SetEnabled(false);
    a->ModalResult = mrOk;
  };
  close.SetEnabled(true);
  EXPECT_EQ(a->ShowModal(), mrOk);
}

TEST(Form, MenusOutliveTheirWindowAndStayOnTopSwitches) {
  // Declared outside the form's scope so that the form goes first. Windows destroys a menu that is
  // still attached together with its window, so the menu has to come off the form before that for
  // its handles to survive.
  auto menu = std::make_unique<TMainMenu>();
  TMenuItem* file = menu->Items.Add(L"&File");
  int opened = 0;
  file->Add(L"&Open", [&](TMenuItem&) { ++opened; });
  {
    auto form = MakeForm();
    menu->AttachTo(*form);
    ASSERT_NE(GetMenu(form->Handle()), nullptr);
    // A menu command reaches its item through the form.
    SendMessageW(form->Handle(), WM_COMMAND, file->Items(0)->CommandId(), 0);
    // A zero high word and a zero lParam mark WM_COMMAND as coming from a menu; the low word is
    // the item's id.
    EXPECT_EQ(opened, 1);
    form->Show();
    form->SetStayOnTop(true);
    EXPECT_TRUE(form->StayOnTop());
    form->SetStayOnTop(false);
    EXPECT_FALSE(form->StayOnTop());
    // Switching topmost on and off must not lose the owner: a form without a taskbar button stays
    // owned by the application's window.
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application().Handle());
    TForm free;  // with a taskbar button: no owner
    TForm::CreateArgs fa;
    fa.TaskbarButton = true;
    free.Create(fa);
    free.Show();
    free.SetStayOnTop(true);
    EXPECT_TRUE(free.StayOnTop());
    free.SetStayOnTop(false);
    EXPECT_FALSE(free.StayOnTop()) << "unowned";
  }
  // The window went first; the menu objects and their handles are still sound.
  EXPECT_TRUE(IsMenu(file->BuildSubmenu(true)));
  menu.reset();
}

TEST(Form, CloseQueryCanRefuseAndCanResizeCanChangeTheSize) {
  auto form = MakeForm();
  bool allow = false;
  int closes = 0;
  // The answer goes back through the reference. While `allow` is false, Close leaves the form
  // visible and does not reach OnClose, which is why two calls of Close count one close in the
  // end.
  form->OnCloseQuery = [&](TForm&, bool& canClose) { canClose = allow; };
  form->OnClose = [&](TForm&, TCloseAction&) { ++closes; };
  form->Show();
  form->Close();
  EXPECT_TRUE(form->Visible());
  allow = true;
  form->Close();
  // The default close action hides the form and does not free it, so it can still be resized
  // below.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(closes, 1);

  form->OnCanResize = [](TForm&, int& w, int& h, bool&) {
    w = std::max(w, 300);
    h = std::min(h, 250);
  };
  // The handler gets 100 by 400 and returns max(100, 300) = 300 and min(400, 250) = 250. It leaves
  // its last argument alone, so the changed size is applied.
  form->SetBounds(0, 0, 100, 400);
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 250);
}

TEST(Application, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(20, 20, 150, 100), TAlign::None, L"", false, false});
  panel->Hint = L"Panel hint";
  Application().HintPause = 50;
  Application().HintHidePause = 300;
  const POINT at = panel->ClientToScreen({30, 30});
  // The real cursor is moved along with the posted message, so that the control named by the
  // message is also the one under the mouse.
  SetCursorPos(at.x, at.y);
  PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  // The hint window may not exist before the first hint, hence the null check; the later waits can
  // do without it.
  ASSERT_TRUE(PumpUntil([] { return Application().HintWindow() && Application().HintWindow()->Showing(); }));
  EXPECT_EQ(Application().HintWindow()->Text(), L"Panel hint");
  EXPECT_EQ(Application().Hint, L"Panel hint");
  EXPECT_TRUE(PumpUntil([] { return !Application().HintWindow()->Showing(); }));
  Application().CancelHint();
  // No hide pause: the hint stays while the mouse rests on the control.
  Application().HintHidePause = 0;
  PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(31, 30));
  ASSERT_TRUE(PumpUntil([] { return Application().HintWindow()->Showing(); }));
  // A wait that is expected to time out: 800 ms is well beyond the 300 ms hide pause used before,
  // so a leftover timer would show.
  EXPECT_FALSE(PumpUntil([] { return !Application().HintWindow()->Showing(); }, 800)) << "the hint went by itself";
  // The mouse gone to a window not ours sends no move: the hint still goes.
  const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2};
  // The check below makes sense only if no other window covers this corner; otherwise the mouse
  // would not be over the desktop.
  ASSERT_EQ(WindowFromPoint(corner), GetDesktopWindow()) << "the corner is not free";
  SetCursorPos(corner.x, corner.y);
  EXPECT_TRUE(PumpUntil([] { return !Application().HintWindow()->Showing(); }, 2000))
      << "the hint stayed after the mouse left";
  Application().CancelHint();
}

// The handler sees the control before the hint shows and may change its
// text or keep it from showing.
TEST(Application, OnShowHintMayChangeOrCancelTheHint) {
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(20, 20, 150, 100), TAlign::None, L"", false, false});
  panel->Hint = L"Panel hint";
  Application().HintPause = 20;
  Application().HintHidePause = 5000;
  TControl* seen = nullptr;
  bool cancel = true;
  int calls = 0;
  Application().OnShowHint = [&](std::wstring& text, bool& canShow, THintInfo& info) {
    ++calls;
    seen = info.HintControl;
    text = L"Changed";
    canShow = !cancel;
  };
  auto hover = [&](int x) {
    Application().CancelHint();
    const POINT at = panel->ClientToScreen({x, 30});
    SetCursorPos(at.x, at.y);
    PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, 30));
  };
  hover(30);
  // Waits for the call, since a cancelled hint shows nothing to wait for. The handler changes the
  // text this time too, but a false `canShow` wins.
  ASSERT_TRUE(PumpUntil([&] { return calls == 1; }));
  EXPECT_EQ(seen, panel);
  EXPECT_FALSE(Application().HintWindow() && Application().HintWindow()->Showing()) << "cancelled";
  cancel = false;
  hover(40);
  ASSERT_TRUE(PumpUntil([] { return Application().HintWindow() && Application().HintWindow()->Showing(); }));
  EXPECT_EQ(Application().HintWindow()->Text(), L"Changed");
  // The handler refers to locals of this test and must not stay in the shared application object.
  Application().OnShowHint = nullptr;
  Application().CancelHint();
}

// A replacement hint window with window parameters and painting of its own.
class TPlainHint : public THintWindow {
 public:
  // Static because the application makes the object through the factory, and the test holds no
  // pointer of this type.
  static inline int Painted = 0;

 protected:
  void CreateParams(TCreateParams& p) override {
    p.ClassName = L"KQTestHint";
    p.Style = WS_POPUP;
    p.ExStyle = WS_EX_TOOLWINDOW;
  }
  void Paint(TCanvas& canvas) override {
    ++Painted;
    canvas.Brush.Color = clRed;
    canvas.FillRect(ClientRect());
  }
};

TEST(Application, TheHintWindowCanBeReplaced) {
  Application().CancelHint();
  auto saved = std::move(Application().HintWindowClass);
  Application().HintWindowClass = [] { return std::make_unique<TPlainHint>(); };
  // Drops a hint window made by the former class, so that the next hint asks the new factory for
  // one.
  Application().ResetHintWindow();
  auto form = MakeForm();
  form->Show();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(20, 20, 150, 100), TAlign::None, L"", false, false});
  panel->Hint = L"Other hint";
  Application().HintPause = 20;
  const POINT at = panel->ClientToScreen({40, 40});
  SetCursorPos(at.x, at.y);
  PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
  ASSERT_TRUE(PumpUntil([] { return Application().HintWindow() && Application().HintWindow()->Showing(); }));
  HWND h = Application().HintWindow()->Handle();
  // Masks two bits and expects only WS_POPUP, so the style given in CreateParams is used as it
  // stands, with no border added.
  EXPECT_EQ(GetWindowLongW(h, GWL_STYLE) & (WS_BORDER | WS_POPUP), WS_POPUP);
  wchar_t cls[64] = L"";
  GetClassNameW(h, cls, 64);
  EXPECT_EQ(std::wstring(cls), L"KQTestHint");
  // Painting comes with a later WM_PAINT, so a window that is already showing may still need more
  // pumping.
  EXPECT_TRUE(PumpUntil([] { return TPlainHint::Painted > 0; }));
  Application().CancelHint();
  Application().HintWindowClass = std::move(saved);
  // Follows the restored class for the same reason as above: the plain window would otherwise
  // serve the hints of later tests.
  Application().ResetHintWindow();
}

TEST(Control, DroppedFilesArriveAsTheirPaths) {
  auto form = MakeForm();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(0, 0, 100, 100), TAlign::None, L"", false, false});
  panel->AcceptFiles(true);
  std::vector<std::wstring> got;
  POINT where{};
  panel->OnDropFiles = [&](TControl&, const std::vector<std::wstring>& files, POINT at) {
    got = files;
    where = at;
  };
  // A drop as the shell hands it over: DROPFILES, then the names, double-null ended.
  const std::wstring names = std::wstring(L"C:\a b.mkv") + L'\0' + L"C:\\u00E9.mp3" + L'\0' + L'\0';
  // size() counts the null characters inside the string, while a length taken up to the first null
  // would cut the list after one name.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
  // The offset from the start of the structure to the first name; the names follow the header
  // directly.
  df->pFiles = sizeof(DROPFILES);
  df->pt = {12, 34};
  df->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
  GlobalUnlock(mem);
  // The receiver of WM_DROPFILES owns the handle and ends it with DragFinish, so the memory is not
  // freed here.
  SendMessageW(panel->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
  EXPECT_EQ(got, (std::vector<std::wstring>{L"C:\a b.mkv", L"C:\\u00E9.mp3"}));
  EXPECT_EQ(where.x, 12);
  EXPECT_EQ(where.y, 34);
}

TEST(Application, MainFormMinimizeAndRestoreAreReported) {
  auto form = MakeForm();
  form->Show();
  Application().MainForm = form.get();
  std::vector<std::string> events;
  Application().OnMinimize = [&] { events.push_back("min"); };
  Application().OnRestore = [&] { events.push_back("restore"); };
  Application().Minimize();
  EXPECT_TRUE(PumpUntil([&] { return form->Minimized(); }));
  const TRect stored = form->StoredBounds();
  EXPECT_EQ(stored.Width(), form->StoredBounds().Width());
  EXPECT_GT(stored.Width(), 100);  // the normal place is kept while minimized
  Application().Restore();
  EXPECT_TRUE(PumpUntil([&] { return !form->Minimized(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"min", "restore"}));
  // The pointer and both handlers refer to objects of this test, so they are cleared before the
  // form goes.
  Application().MainForm = nullptr;
  Application().OnMinimize = nullptr;
  Application().OnRestore = nullptr;
}

TEST(Menus, RadioItemsCheckOneOfTheirGroupAndIdsComeBack) {
  TPopupMenu menu;
  TMenuItem* a = menu.Items.Add(L"A");
  TMenuItem* b = menu.Items.Add(L"B");
  a->RadioItem = b->RadioItem = true;
  a->Checked = true;
  int clicked = 0;
  b->OnClick = [&](TMenuItem&) { ++clicked; };
  // Click on a radio item checks it and clears the others of its group before the test looks,
  // without a menu being open.
  b->Click();
  EXPECT_TRUE(b->Checked);
  EXPECT_FALSE(a->Checked);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(TMenuItem::FromCommand(b->CommandId()), b);
  // Copied because Delete frees the item; afterwards the id must lead to null and not to the freed
  // object.
  const UINT id = a->CommandId();
  menu.Items.Delete(0);
  EXPECT_EQ(TMenuItem::FromCommand(id), nullptr);
  auto fresh = std::make_unique<TMenuItem>(L"C");
  EXPECT_EQ(fresh->CommandId(), id);  // ids are reused, they must fit in a word

  // A menu whose OnPopup leaves it empty shows nothing and returns at once.
  TPopupMenu empty;
  int popups = 0;
  empty.OnPopup = [&](TMenuItem& items) {
    ++popups;
    items.Clear();
  };
  // Opening a real menu would run its own loop until somebody closed it, and the test would hang
  // here.
  empty.Popup(10, 10);
  EXPECT_EQ(popups, 1);
}

TEST(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEvents) {
  // The tab parts the caption from the key text, and the default width must have room for both.
  TMenuItem item(L"Play\tSpace");
  int seenW = 0;
  item.OnMeasureItem = [&](TMenuItem&, TCanvas&, int& w, int& h) {
    seenW = w;
    h = 33;
  };
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  // The structure carries the item's address, which is how the handler finds the object whose
  // events to call.
  mis.itemData = reinterpret_cast<ULONG_PTR>(&item);
  ASSERT_TRUE(HandleMenuMeasure(mis));
  EXPECT_GT(seenW, 40);  // the default width counts caption and key text
  EXPECT_EQ(mis.itemHeight, 33u);

  TBitmap target(120, 40, 32);
  std::uint8_t seenState = 0;
  item.OnDrawItem = [&](TMenuItem&, TCanvas& c, const TRect& r, std::uint8_t state) {
    seenState = state;
    c.Brush.Color = clRed;
    c.FillRect(r);
  };
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_MENU;
  dis.itemData = reinterpret_cast<ULONG_PTR>(&item);
  // The system's state bits are translated into the od flags that the draw event receives.
  dis.itemState = ODS_SELECTED | ODS_CHECKED;
  dis.hDC = target.DC();
  // The item covers the upper 20 of 40 rows, so row 5 must be red while row 30 keeps the black of
  // the new bitmap.
  dis.rcItem = {0, 0, 120, 20};
  ASSERT_TRUE(HandleMenuDraw(dis));
  EXPECT_EQ(seenState, odSelected | odChecked);
  EXPECT_EQ(target.Pixel(5, 5), clRed);
  EXPECT_EQ(target.Pixel(5, 30), clBlack);
}

// An enabled timer with nothing to run keeps no system timer (no WM_TIMER
// wakes the thread); a handler given later runs once it is enabled again.
TEST(Timer, WithoutAHandlerItOnlyRecordsItsStateUntilOneComes) {
  TTimer timer;
  timer.SetInterval(10);
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.Enabled());
  // Six intervals of 10 ms: a system timer, had one been started, would have a WM_TIMER ready for
  // the peek below.
  Sleep(60);
  MSG msg{};
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  int ticks = 0;
  timer.OnTimer = [&](TTimer&) { ++ticks; };
  // Sets the state it already has. This must not be skipped as no change, because it is the moment
  // when the timer, now with a handler, starts the system timer.
  timer.SetEnabled(timer.Enabled());
  // Two ticks, as a single one would not show that the timer repeats.
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 2; }));
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  timer.SetInterval(0);
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.Enabled()) << "no interval, no timer";
}

// A windowless part: found by name and described under its parent with its
// bounds, never placed by the parent's layout, and gone with its owner.
TEST(Control, WindowlessPartsAreDescribedAndFoundButHaveNoWindow) {
  struct TPart : TCustomControl {
    // AttachPart is protected, so a derived type has to call it. The bounds lie far outside the
    // 200 by 40 panel, which makes any placing by the layout easy to see.
    void Attach(TControl& parent) { AttachPart(parent, Bounds(3000, 3000, 21, 21)); }
  };
  auto form = MakeForm();
  auto* panel = form->Own(new TPanel());
  panel->Create(*form, {Bounds(0, 0, 200, 40), TAlign::Top, L"", false, false});
  auto* part = panel->Own(new TPart());
  part->Attach(*panel);
  part->Name = L"Part1";
  EXPECT_EQ(part->Handle(), nullptr);
  EXPECT_EQ(form->FindControl(L"Part1"), part);
  // Parts are kept in a list apart from the children that have windows, so layout code that walks
  // Controls never meets a null handle.
  EXPECT_TRUE(panel->Controls().empty());
  form->SetBounds(0, 0, 500, 300);
  EXPECT_EQ(part->BoundsRect(), Bounds(3000, 3000, 21, 21));
  std::wstring tree;
  form->DescribeTree(tree);
  // The bounds are written as left, top, width and height, so the last two numbers are 21 and not
  // the right and bottom edge of 3021.
  EXPECT_NE(tree.find(L"Part1 [] hwnd=0 bounds=3000,3000,21,21 part"), std::wstring::npos);
  const int live = TControl::LiveCount();
  panel->FreeOwned(part);
  // No handler of the part is running, so it is freed at once. It must also leave the panel's list
  // of parts, or the search below would read a freed object.
  EXPECT_EQ(TControl::LiveCount(), live - 1);
  EXPECT_EQ(form->FindControl(L"Part1"), nullptr);
}

}  // namespace
}  // namespace kq
