#include "mainwindow/PanelMouse.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

using B = TPanelButton;
using P = TControlPress;

TEST(PanelMouse, ControlPanelPressByButtonSenderAndSkinPair) {
  struct Case {
    B button;
    bool isControl, skinDouble, minAudio, audioSkin, plExt;
    P want;
  } cases[] = {
      {B::Left, true, true, false, false, false, P::MoveWindow},
      {B::Left, false, false, false, false, false, P::MoveWindow},
      // A second skin switches from the halves, never from pnControl itself.
      {B::Right, false, true, false, false, false, P::SwitchDoubleSkin},
      {B::Right, true, true, false, false, false, P::None},
      {B::Right, true, true, false, false, true, P::OpenMenu},
      // The compact audio layout keeps its skin: the extra column instead.
      {B::Right, false, true, true, true, true, P::ToggleExtColumn},
      {B::Right, false, true, true, false, false, P::SwitchDoubleSkin},
      {B::Right, false, false, false, false, false, P::None},
      {B::Middle, true, false, false, false, false, P::FullScreen},
      {B::Middle, false, false, false, false, false, P::TogglePlaylist},
  };
  for (const Case& c : cases) {
    TControlPressInput in;
    in.Button = c.button;
    in.SenderIsControl = c.isControl;
    in.EnableSkinDouble = c.skinDouble;
    in.MinAudioList = c.minAudio;
    in.AudioSkinInUse = c.audioSkin;
    in.PlEnableExt = c.plExt;
    EXPECT_EQ(ControlPanelPress(in), c.want) << int(c.button) << c.isControl << c.skinDouble << c.minAudio
                                             << c.audioSkin << c.plExt;
  }
  TControlPressInput text;  // a skinned text passes a middle press on: no panel, no command
  text.Button = B::Middle;
  text.SenderIsPanel = false;
  EXPECT_EQ(ControlPanelPress(text), P::None);
}

// The mark a press leaves for the menu, through the release that comes
// between: only a right press that switched something keeps the menu empty.
TEST(PanelMouse, APressThatDidItsJobKeepsTheMarkPastItsRightRelease) {
  struct Case {
    P press;
    B release;
    bool forMenu;
  } cases[] = {
      {P::SwitchDoubleSkin, B::Right, true},
      {P::ToggleExtColumn, B::Right, true},
      {P::OpenMenu, B::Right, false},
      {P::None, B::Right, false},
      {P::MoveWindow, B::Left, false},
      // A release of another button between press and menu drops it.
      {P::ToggleExtColumn, B::Left, false},
      {P::SwitchDoubleSkin, B::Middle, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReleaseKeepsPopupClick(c.release, PressHandlesPopupClick(c.press)), c.forMenu)
        << int(c.press) << " " << int(c.release);
}

TEST(PanelMouse, DoubleSkinAlternatesBetweenThePair) {
  const TDoubleSkin second = NextDoubleSkin(1, L"<KQRurez>", L"Other.kqs");
  EXPECT_EQ(second.NumActive, 2);
  EXPECT_EQ(second.Skin, L"Other.kqs");
  const TDoubleSkin first = NextDoubleSkin(2, L"<KQRurez>", L"Other.kqs");
  EXPECT_EQ(first.NumActive, 1);
  EXPECT_EQ(first.Skin, L"<KQRurez>");
}

TEST(PanelMouse, PlaylistReleases) {
  // Right released while the left is held: hints only, the playlist stays, the press stays pending.
  TPlaylistRelease r = PlayGridRelease(B::Right, true, true, true);
  EXPECT_TRUE(r.ToggleHints);
  EXPECT_FALSE(r.HidePlaylist);
  EXPECT_FALSE(r.ClearPressed);
  r = PlayGridRelease(B::Right, false, true, true);
  EXPECT_TRUE(r.HidePlaylist);
  EXPECT_TRUE(r.ClearPressed);
  EXPECT_FALSE(PlayGridRelease(B::Right, false, true, false).HidePlaylist);
  // A middle release widens only after a press on the grid or the panel.
  EXPECT_TRUE(PlayGridRelease(B::Middle, false, true, false).ToggleWidth);
  EXPECT_FALSE(PlayGridRelease(B::Middle, false, false, false).ToggleWidth);
  EXPECT_TRUE(PlayListPanelRelease(B::Middle, true, false).ToggleWidth);
  EXPECT_FALSE(PlayListPanelRelease(B::Middle, false, false).ToggleWidth);
  EXPECT_TRUE(PlayListPanelRelease(B::Right, false, true).HidePlaylist);
  EXPECT_FALSE(PlayListPanelRelease(B::Left, true, true).HidePlaylist);
}

TEST(PanelMouse, DropMenuChecksThePositionItemOrNone) {
  const int values[] = {0, 1, 2, 3, -1, 7};
  for (int v : values) {
    const auto checks = DragToPLChecks(v);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(checks[static_cast<size_t>(i)], i == v) << v << " item " << i;
  }
}

}  // namespace
}  // namespace kq
