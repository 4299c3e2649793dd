// Drives the gallery window with real input and checks each control's state.
#include <gtest/gtest.h>

#include "support/TestFolder.h"
#include "support/TestProcess.h"
#include "support/WindowDriver.h"

namespace kq::test {
namespace {

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    EnableTestHooks();
    app_ = std::make_unique<TestProcess>(BuildFolder() + L"KQGallery.exe");
    form_ = app_->WaitForWindow(L"KQGalleryForm");
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; }));
    ASSERT_TRUE(BringToFront(form_));
  }
  void TearDown() override {
    if (app_ && app_->Running()) {
      PostMessageW(form_, WM_CLOSE, 0, 0);
      EXPECT_TRUE(app_->WaitForExit(10000));
      EXPECT_EQ(app_->ExitCode(), 0u) << "forms left alive or a crash";
    }
  }
  FormState State() { return DescribeForm(form_); }
  HWND Control(const std::wstring& name) {
    const FormState s = State();
    const ControlInfo* c = s.Find(name);
    return c ? c->Handle : nullptr;
  }
  std::wstring Status() { return WindowText(Control(L"lblStatus")); }
  bool WaitStatus(const std::wstring& text) {
    return WaitUntil([&] { return Status() == text; }, 5000);
  }

  std::unique_ptr<TestProcess> app_;
  HWND form_ = nullptr;
};

TEST_F(Gallery, TypingIntoTheEditAndClickingTheButton) {
  HWND edit = Control(L"edtName");
  ASSERT_NE(edit, nullptr);
  ClickWindow(edit);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(edit) == edit; }));
  TypeText(L"h\u00E9llo");
  ASSERT_TRUE(WaitUntil([&] { return WindowText(edit) == L"h\u00E9llo"; })) << WindowText(edit);
  ClickWindow(Control(L"btnGo"));
  EXPECT_TRUE(WaitStatus(L"clicked: h\u00E9llo")) << Status();
}

TEST_F(Gallery, ChoosingMenuItemsRunsThemAndKeepsTheirCheckState) {
  // Main menu through the keyboard: Alt+O opens Options, B picks Bold.
  PressKey('O', false, true);
  PressKey('B');
  ASSERT_TRUE(WaitStatus(L"menu: Bold on")) << Status();
  EXPECT_TRUE(State().Find(L"mnuBold")->Has(L"checked"));
  PressKey('O', false, true);
  PressKey('B');
  EXPECT_TRUE(WaitStatus(L"menu: Bold off")) << Status();
  EXPECT_TRUE(State().Find(L"mnuBold")->Has(L"unchecked"));
  // Radio items: choosing one clears the others of the group.
  PressKey('O', false, true);
  PressKey('L');
  ASSERT_TRUE(WaitStatus(L"menu: Large")) << Status();
  const FormState s = State();
  EXPECT_TRUE(s.Find(L"mnuLarge")->Has(L"checked"));
  EXPECT_TRUE(s.Find(L"mnuSmall")->Has(L"unchecked"));

  // The owner-drawn popup of the paint box: right click, first item.
  HWND paint = Control(L"pbShapes");
  ClickWindow(paint, true);
  ASSERT_TRUE(WaitUntil([&] { return FindWindowW(L"#32768", nullptr) != nullptr; })) << "no popup menu";
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitStatus(L"popup: Play")) << Status();
}

TEST_F(Gallery, DraggingTheSplitterResizesTheLeftPanel) {
  const FormState before = State();
  const ControlInfo* left = before.Find(L"pnLeft");
  const ControlInfo* client = before.Find(L"pnClient");
  ASSERT_TRUE(left && client && before.Find(L"splLeft"));
  const int width = left->Bounds.right - left->Bounds.left;
  const POINT from = Center(before.Find(L"splLeft")->Handle);
  Drag(from, {from.x + 60, from.y});
  ASSERT_TRUE(WaitUntil([&] { return Status().rfind(L"splitter: ", 0) == 0; })) << Status();
  const FormState after = State();
  const int newWidth = after.Find(L"pnLeft")->Bounds.right - after.Find(L"pnLeft")->Bounds.left;
  EXPECT_NEAR(newWidth, width + 60, 2);
  EXPECT_EQ(Status(), L"splitter: " + std::to_wstring(newWidth));
  // The client panel gave the space: it starts where the splitter now ends.
  EXPECT_EQ(after.Find(L"pnClient")->Bounds.left, after.Find(L"splLeft")->Bounds.right);
  EXPECT_EQ(after.Find(L"splLeft")->Bounds.left, newWidth);
}

TEST_F(Gallery, ControlsAnswerKeysAndClicksWithTheirOwnState) {
  // Key preview: the form takes F5 before the focused edit sees it.
  ClickWindow(Control(L"edtName"));
  PressKey(VK_F5);
  EXPECT_TRUE(WaitStatus(L"key: F5")) << Status();

  // Track bar: keys move it, its label follows.
  HWND track = Control(L"tbVolume");
  ClickWindow(Control(L"lblVolume"));
  SetForegroundWindow(form_);
  Click(Center(track));
  PressKey(VK_HOME);
  PressKey(VK_RIGHT);
  PressKey(VK_RIGHT);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(Control(L"lblVolume")) == L"2"; }))
      << WindowText(Control(L"lblVolume"));

  // Check box and radio button in a group box.
  ClickWindow(Control(L"chkLoop"));
  EXPECT_TRUE(WaitStatus(L"loop on"));
  EXPECT_TRUE(State().Find(L"chkLoop")->Has(L"checked"));
  ClickWindow(Control(L"rbFast"));
  EXPECT_TRUE(WaitStatus(L"speed fast"));
  const FormState s = State();
  EXPECT_TRUE(s.Find(L"rbFast")->Has(L"checked"));
  EXPECT_TRUE(s.Find(L"rbSlow")->Has(L"unchecked"));

  // Tabs switch pages; the virtual list box selects a drawn row.
  HWND tabs = Control(L"tcPages");
  const RECT tr = WindowRect(tabs);
  Click({tr.left + 110, tr.top + 10});  // the second tab
  EXPECT_TRUE(WaitStatus(L"tab 1")) << Status();
  EXPECT_TRUE(WaitUntil([&] { return !State().Find(L"reLog")->Has(L"hidden"); }));
  const RECT lr = WindowRect(Control(L"lbVirtual"));
  Click({lr.left + 30, lr.top + 18 * 3 + 9});
  EXPECT_TRUE(WaitStatus(L"row 3")) << Status();
  EXPECT_EQ(State().Find(L"lbVirtual")->Number(L"index"), 3);

  // Combo box and tree view answer the keyboard.
  ClickWindow(Control(L"cbKind"));
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitStatus(L"kind: Audio")) << Status();
  EXPECT_EQ(State().Find(L"cbKind")->Number(L"index"), 1);
  ClickWindow(Control(L"tvFolders"));
  PressKey(VK_HOME);
  PressKey(VK_DOWN);
  EXPECT_TRUE(WaitStatus(L"tree: Jazz")) << Status();

  // The up-down steps the number in its edit.
  HWND count = Control(L"edtCount");
  ClickWindow(count);
  PressKey(VK_UP);
  EXPECT_TRUE(WaitUntil([&] { return WindowText(count) == L"6"; })) << WindowText(count);
  EXPECT_EQ(State().Find(L"udCount")->Number(L"pos"), 6);
}

TEST_F(Gallery, NestedModalDialogsAndSelfFreeingFormsLeaveNothingBehind) {
  const FormState start = State();
  ASSERT_TRUE(start.Ok());
  for (int round = 0; round < 3; ++round) {
    ClickWindow(Control(L"btnModal"));
    HWND dlg1 = WaitForTitledWindow(app_->Id(), L"Dialog 1");
    ASSERT_NE(dlg1, nullptr);
    EXPECT_FALSE(IsWindowEnabled(form_));  // the main form waits for the dialog
    const FormState d1 = DescribeForm(dlg1);
    ClickWindow(d1.Find(L"btnNested")->Handle);
    HWND dlg2 = WaitForTitledWindow(app_->Id(), L"Dialog 2");
    ASSERT_NE(dlg2, nullptr);
    EXPECT_FALSE(IsWindowEnabled(dlg1));
    ClickWindow(DescribeForm(dlg2).Find(L"btnOk")->Handle);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg2); })) << "the nested dialog was not freed";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(dlg1) != FALSE; }));
    ClickWindow(d1.Find(L"btnOk")->Handle);
    ASSERT_TRUE(WaitStatus(L"modal result 1")) << Status();
    EXPECT_TRUE(IsWindowEnabled(form_));
    EXPECT_FALSE(IsWindow(dlg1));

    ClickWindow(Control(L"btnSelfFree"));
    HWND self = WaitForTitledWindow(app_->Id(), L"Self-freeing");
    ASSERT_NE(self, nullptr);
    ClickWindow(DescribeForm(self).Find(L"btnFreeMe")->Handle);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(self); })) << "the form did not free itself";
    SetWindowTextW(Control(L"lblStatus"), L"");
  }
  ASSERT_TRUE(app_->Running());
  const FormState end = State();
  EXPECT_EQ(end.LiveControls, start.LiveControls);
  EXPECT_EQ(end.UserObjects, start.UserObjects);
  EXPECT_LE(end.GdiObjects, start.GdiObjects + 5);  // cached fonts and brushes only
}

// The file name field of the system's file dialog.
HWND FileNameField(HWND dialog) {
  for (int id : {0x480, 0x47c}) {  // edt1, or cmb13 with an edit inside
    HWND h = GetDlgItem(dialog, id);
    if (!h || !IsWindowVisible(h)) continue;
    if (WindowClass(h) == L"Edit") return h;
    if (HWND inner = FindWindowExW(h, nullptr, L"Edit", nullptr)) return inner;
    if (HWND combo = FindWindowExW(h, nullptr, L"ComboBox", nullptr))
      if (HWND e = FindWindowExW(combo, nullptr, L"Edit", nullptr)) return e;
  }
  return nullptr;
}

TEST_F(Gallery, FileDialogsReturnTheChoiceFilterAndDefaultExtension) {
  TestFolder folder;
  folder.WriteFile(L"clip.mkv", "x");
  folder.WriteFile(L"old.kqp", "x");

  ClickWindow(Control(L"btnOpen"));
  HWND open = WaitForTitledWindow(app_->Id(), L"Open media");
  ASSERT_NE(open, nullptr);
  HWND field = FileNameField(open);
  ASSERT_NE(field, nullptr);
  ClickWindow(field);
  TypeText(folder.File(L"clip.mkv"));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitStatus(L"open: " + folder.File(L"clip.mkv") + L" filter 2")) << Status();

  // Save: the default extension is added; an existing file asks first.
  ClickWindow(Control(L"btnSave"));
  HWND save = WaitForTitledWindow(app_->Id(), L"Save list");
  ASSERT_NE(save, nullptr);
  ClickWindow(FileNameField(save));
  TypeText(folder.File(L"old"));
  PressKey(VK_RETURN);
  HWND ask = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND h : ProcessWindows(app_->Id(), L"#32770"))
      if (h != save) ask = h;
    return ask != nullptr;
  })) << "no overwrite question";
  PressKey('Y');
  EXPECT_TRUE(WaitStatus(L"save: " + folder.File(L"old.kqp"))) << Status();
}

TEST_F(Gallery, ScreenshotShowsTheWindow) {
  // Settle the paint, then keep a picture of the whole window beside the tests.
  ASSERT_TRUE(WaitUntil([&] { return State().Find(L"pbShapes").has_value(); }));
  const RECT pr = WindowRect(Control(L"pbShapes"));
  const RECT rr = WindowRect(Control(L"pnRound"));
  const POINT gradientTop{pr.left + 300, pr.top}, roundInside{rr.left + 6, (rr.top + rr.bottom) / 2};
  // Painted once both show (late on a loaded machine).
  WaitUntil([&] {
    return ScreenPixel(gradientTop) == RGB(0x20, 0x30, 0x60) && ScreenPixel(roundInside) == RGB(0xC0, 0x40, 0x40);
  });
  const std::wstring path = BuildFolder() + L"gallery.png";
  ASSERT_TRUE(SaveWindowPng(form_, path));
  // The paint box's gradient is there: its top row is the dark end.
  const COLORREF top = ScreenPixel(gradientTop);
  EXPECT_EQ(top, RGB(0x20, 0x30, 0x60));
  // The round panel: its colour inside, the parent's beyond the rounded corner.
  EXPECT_EQ(ScreenPixel(roundInside), RGB(0xC0, 0x40, 0x40));
  EXPECT_NE(ScreenPixel({rr.left + 1, rr.top + 1}), RGB(0xC0, 0x40, 0x40));
}

}  // namespace
}  // namespace kq::test
