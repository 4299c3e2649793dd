// The window's playback state without media: the cached position keeps its
// last value through the renderer's "unknown", the cursor's show count moves
// once per change of wish and never runs away, and stay-on-top and the
// enable rules land on the buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include "mainwindow/MainForm.h"

namespace kq {
namespace {

// The calling thread's show count, left as it was.
int CursorCount() {
  const int c = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return c - 1;
}

class MainFormPlayback : public ::testing::Test {
 protected:
  void SetUp() override { form_ = std::make_unique<TfrMain>(); }
  std::unique_ptr<TfrMain> form_;
};

TEST_F(MainFormPlayback, NegativePositionKeepsTheLastOne) {
  form_->UpdateMainGlobalPos(5000);
  EXPECT_EQ(form_->GlobalPos(), 5000);
  form_->UpdateMainGlobalPos(-1);
  EXPECT_EQ(form_->GlobalPos(), 5000) << "unknown is not stored";
  form_->UpdateMainGlobalPos(0);
  EXPECT_EQ(form_->GlobalPos(), 0);
  EXPECT_NE(form_->DescribeState().find(L"playstate=0 pos=0"), std::wstring::npos);
}

TEST_F(MainFormPlayback, CursorCountMovesOnlyOnAChangeOfWish) {
  const int start = CursorCount();
  ASSERT_GE(start, 0);
  form_->MouseVisibility(false);
  const int hidden = CursorCount();
  EXPECT_LT(hidden, 0);
  for (int i = 0; i < 20; ++i) form_->MouseVisibility(false);  // the tick repeats its wish
  EXPECT_EQ(CursorCount(), hidden);
  form_->MouseVisibility(true);
  EXPECT_GE(CursorCount(), 0);
  for (int i = 0; i < 20; ++i) form_->MouseVisibility(true);
  EXPECT_EQ(CursorCount(), start);
  // Someone else drove the count far down: showing stops after a bounded number of calls.
  for (int i = 0; i < 100; ++i) ShowCursor(FALSE);
  form_->MouseVisibility(false);
  form_->MouseVisibility(true);
  const int after = CursorCount();
  EXPECT_GT(after, start - 101);
  EXPECT_LT(after, 0);
  while (CursorCount() < start) ShowCursor(TRUE);
}

TEST_F(MainFormPlayback, StayOnTopAndEnableRulesLandOnTheButtons) {
  form_->SetStayOnTop(true);
  EXPECT_TRUE(form_->CommandDown(201));
  EXPECT_NE(GetWindowLongPtrW(form_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  form_->SetStayOnTop(false);
  EXPECT_FALSE(form_->CommandDown(201));
  EXPECT_EQ(GetWindowLongPtrW(form_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  form_->EnableControls(false);
  EXPECT_TRUE(form_->CommandEnabled(100));
  EXPECT_FALSE(form_->CommandEnabled(101));
  EXPECT_FALSE(form_->CommandEnabled(301)) << "no picture, no screenshot";
  form_->RefreshPlaylistButtons();
  EXPECT_TRUE(form_->CommandEnabled(255) && form_->CommandEnabled(254)) << "no list: both stay";
}

}  // namespace
}  // namespace kq
