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

}  // namespace
}  // namespace kq::test
