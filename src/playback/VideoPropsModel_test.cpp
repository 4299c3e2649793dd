// The picture geometry model: zoom clamps, the published zoom models and
// what reaches the engine.
#include "playback/VideoPropsModel.h"

#include "commands/ModelManager.h"
#include "playback/PlayerVideoFixture_test.h"

namespace kq::test {
namespace {

// Opens a media first, since the zoom methods do nothing without one. The model is dropped in
// TearDown, while the manager its destructor calls is still there.
class VideoPropsTest : public EngineTest {
 protected:
  void SetUp() override {
    prefs.WriteInteger(L"Mouse.WheelChange.MaxZoom", 300);
    Open();
    model = std::make_unique<TVideoPropsModel>(models, prefs, host, &Engine());
  }
  void TearDown() override { model.reset(); }

  TModelManager models;
  std::unique_ptr<TVideoPropsModel> model;
};

TEST_F(VideoPropsTest, DeltaZoomStaysBetweenFiftyAndTheBound) {
  // Set directly, so the published models lag until DeltaZoom writes them: 290 + 25 = 315 is cut
  // to 300.
  model->Zoom = {290, 290};
  model->DeltaZoom(25, 25);
  EXPECT_EQ(model->Zoom.X, 300);
  EXPECT_EQ(models.GetSInt32(L"App.VideoProps.ZoomY"), 300);
  model->Zoom = {60, 60};
  model->DeltaZoom(-25, -25);
  EXPECT_EQ(model->Zoom.Y, 50);
  // Free proportions keep the axes apart; otherwise the zoom models follow each other.
  model->Ratio = {-1, -1};
  // From 50 the steps are -20 and +450, giving 30 and 500, which clamp to 50 and 300.
  model->SetZoom({30, 500});
  EXPECT_EQ(model->Zoom.X, 50);
  EXPECT_EQ(model->Zoom.Y, 300);
  EXPECT_EQ(host.osd.back(), L"<Misc.Zoom>: 50% x 300%");
}

TEST_F(VideoPropsTest, ZoomModelsFollowEachOtherUnlessFree) {
  models.SetSInt32(L"App.VideoProps.ZoomX", 150);
  EXPECT_EQ(model->Zoom.Y, 150);
  // The engine gets the zoom as a factor: 150 percent arrives as 1.5.
  EXPECT_EQ(fake.calls.back(), "Video_SetParams({0,0,1.5,1.5,0,0})");
  model->Ratio = {-1, -1};
  models.SetSInt32(L"App.VideoProps.ZoomX", 200);
  EXPECT_EQ(model->Zoom.Y, 150);
  // The first number is now kind 3, and the factors differ because Y kept its 150.
  EXPECT_EQ(fake.calls.back(), "Video_SetParams({3,1,2,1.5,0,0})");
  // Starts from 200 and 150 with free axes, so it passes only if both are reset.
  models.Execute(L"App.VideoProps.ZoomReset");
  EXPECT_EQ(model->Zoom.X, 100);
  EXPECT_EQ(model->Zoom.Y, 100);
}

TEST_F(VideoPropsTest, RatioPairsBecomeKinds) {
  const std::pair<TPoint32, int32_t> cases[] = {{{0, 0}, 0},   {{1, 0}, 1},   {{0, 1}, 2},      {{-1, -1}, 3},
                                                {{16, 9}, 4},  {{-10, -10}, 5}, {{2, 0}, 0}};
  for (const auto& [ratio, kind] : cases) EXPECT_EQ(TVideoPropsModel::RatioKind(ratio), kind) << ratio.X;
  // A pair without a kind must reach the engine like the unchanged ratio.
  model->Ratio = {2, 0};
  model->GeometryChanged();
  EXPECT_EQ(fake.calls.back(), "Video_SetParams({0,0,1,1,0,0})");
}

TEST_F(VideoPropsTest, WheelZoomMovesThePictureOnlyForAPointAndCentresItAtFullSize) {
  // The steps build on each other: the second expects the offset the first one set, not its own
  // {7, 7}.
  struct Step {
    int32_t zoom;
    bool point;
    TPoint32 ofs;
    const char* call;
  } steps[] = {
      {150, true, {-40, 25}, "Video_SetParams({0,0,1.5,1.5,-40,25})"},
      {160, false, {7, 7}, "Video_SetParams({0,0,1.6,1.6,-40,25})"},  // no point: the offset stays
      {100, true, {-40, 25}, "Video_SetParams({0,0,1,1,0,0})"},       // full size: centred
  };
  for (const Step& s : steps) {
    // Cleared for each step, so the count below covers this step's pushes alone.
    fake.Clear();
    model->WheelZoom(s.zoom, s.point, s.ofs);
    ASSERT_EQ(fake.calls.size(), 1u) << s.zoom;  // one push, not one per axis
    EXPECT_EQ(fake.calls.back(), s.call);
    EXPECT_EQ(models.GetSInt32(L"App.VideoProps.ZoomX"), s.zoom);
    EXPECT_EQ(models.GetSInt32(L"App.VideoProps.ZoomY"), s.zoom);
  }
}

TEST_F(VideoPropsTest, NothingLoadedChangesNothing) {
  // Makes the host report no media, though the engine from SetUp is still there.
  host.loaded.clear();
  fake.Clear();
  model->DeltaZoom(10, 10);
  model->SetZoom({200, 200});
  model->WheelZoom(150, true, {5, 5});
  // Has no early return: it skips the engine but still refreshes the caption, so only the engine
  // calls are checked.
  model->GeometryChanged();
  EXPECT_EQ(model->Zoom.X, 100);
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_TRUE(host.osd.empty());
}

}  // namespace
}  // namespace kq::test
