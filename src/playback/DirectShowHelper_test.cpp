/*
 * Tests the helper in two settings. The first fixture uses the helper alone, with real COM and
 * DirectShow objects, and collects its log lines. The second attaches it to an engine over a fake
 * renderer and a recording host, so volume changes, OSD texts and renderer calls can be compared
 * exactly.
 */
#include "playback/DirectShowHelper.h"

#include <gtest/gtest.h>

#include <wrl/client.h>

#include <vector>

#include "playback/PlayerVideoFixture_test.h"
#include "support/TestFolder.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

class DirectShowHelperTest : public ::testing::Test {
 protected:
  DirectShowHelperTest()
      : helper_({[](std::wstring_view key) { return L"<" + std::wstring(key) + L">"; },
                 [this](const std::wstring& line) { log_.push_back(line); }}) {}
  // Must be declared before helper_: the helper logs from its constructor and its destructor, and
  // both lines go into this vector.
  std::vector<std::wstring> log_;
  TDirectShowHelper helper_;
};

TEST_F(DirectShowHelperTest, ErrorTextsFromLanguageOrDirectShow) {
  EXPECT_EQ(helper_.GetErrorText(HRESULT(0x80040216)),
            L"<DS.Error>: 0x80040216 ( <DS.Err80040216> )");
  const std::wstring other = helper_.GetErrorText(E_FAIL);
  EXPECT_EQ(other.rfind(L"<DS.Error>: 0x80004005 ( ", 0), 0u) << other;
  EXPECT_EQ(other.substr(other.size() - 2), L" )");
  EXPECT_EQ(log_.front(), L"TDirectShowHelper.Create");
}

// S_FALSE is included because it is a success code other than S_OK.
TEST_F(DirectShowHelperTest, CheckRaisesOnlyForFailures) {
  EXPECT_NO_THROW(helper_.E(S_OK, L"x"));
  EXPECT_NO_THROW(helper_.E(S_FALSE, L"x"));
  try {
    helper_.E(E_FAIL, L"Graph.Run");
    FAIL() << "no exception";
  } catch (const DirectShowError& e) {
    EXPECT_EQ(e.Code(), E_FAIL);
    const std::wstring tail = L"\r\nScope:[Graph.Run]";
    ASSERT_GT(e.Text().size(), tail.size());
    EXPECT_EQ(e.Text().substr(e.Text().size() - tail.size()), tail);
    EXPECT_EQ(log_.back(), e.Text());
  }
}

TEST_F(DirectShowHelperTest, FilterNamesAndPages) {
  test::TestFolder folder;
  folder.WriteFile(L"a.wav", "RIFF");
  ComPtr<IGraphBuilder> graph;
  // Relies on the COM apartment that the fixture's helper started. The ComPtr locals are released
  // at the end of the test body, before that helper is destroyed.
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)),
            S_OK);
  ComPtr<IBaseFilter> source;
  const std::wstring file = folder.File(L"a.wav");
  // The second argument names the filter, which makes its graph name an existing file's path, the
  // case that precise handles. The path has to fit the 128 characters of FILTER_INFO, terminator
  // included.
  ASSERT_EQ(graph->AddSourceFilter(file.c_str(), file.c_str(), &source), S_OK);
  EXPECT_EQ(helper_.GetCLSID(source.Get()), CLSID_AsyncReader);
  EXPECT_EQ(helper_.GetFilterName(source.Get(), false), file) << "named after its file";
  const std::wstring precise = helper_.GetFilterName(source.Get(), true);
  EXPECT_NE(precise, file);
  EXPECT_FALSE(precise.empty());
  EXPECT_FALSE(helper_.HasProperties(nullptr));
  EXPECT_EQ(helper_.GetCLSID(nullptr), GUID{});
}

// The helper over an engine that drives the recording renderer.
class HelperOverEngine : public test::EngineTest {
 protected:
  // Answers PlayingEntryFlags from plain fields, so a test can switch the playing entry off or
  // change its streams.
  struct Host : test::RecordingHost {
    bool PlayingEntryFlags(bool& v, bool& a) override {
      v = entryVideo, a = entryAudio;
      return playing;
    }
    bool playing = true, entryVideo = true, entryAudio = false;
  };
  void SetUp() override {
    Engine();
    helper.Attach(&Engine(), &entryHost);
    // SetRate returns early while the host reports no loaded file.
    entryHost.loaded = L"C:\\clip.mp4";
  }
  Host entryHost;
  // The language service returns the bare key, so OSD texts are compared by key. The log service
  // is left null, which the helper accepts.
  TDirectShowHelper helper{{[](std::wstring_view key) { return std::wstring(key); }, nullptr}};
};

TEST_F(HelperOverEngine, CheckForAVTakesTheEntryFlagsAndFixesBadSizes) {
  KQ_FAKE_ON(fake, Video_GetFormat, [](TVideoFormat* f) {
    f->width = 20000;
    f->height = 1080;
    return 0;
  });
  helper.CheckForAV();
  EXPECT_TRUE(helper.HasVideo);
  EXPECT_FALSE(helper.HasAudio);
  // The height of 1080 was acceptable but is replaced along with the width. The expected numbers
  // are those of the primary display.
  EXPECT_EQ(helper.VideoWidth, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(helper.VideoHeight, GetSystemMetrics(SM_CYSCREEN));
  entryHost.playing = false;
  helper.CheckForAV();
  EXPECT_FALSE(helper.HasVideo);
}

TEST_F(HelperOverEngine, FastRatesLowerTheVolumeOnce) {
  Engine().Settings.stAdvSpeedVolume = true;
  Engine().Settings.stProcVolSpeed = 50;
  entryHost.normalVolume = entryHost.volume = 80;
  helper.SetRate(4.0, true);
  EXPECT_EQ(entryHost.volume, 40);
  EXPECT_EQ(entryHost.osd, (std::vector<std::wstring>{L"Command.104: x4.0"}));
  // The volume is already 40, so this call adds neither a volume event nor an OSD text, though the
  // rate still reaches the renderer. At 2.0 the volume step is skipped.
  helper.SetRate(4.0, true);
  helper.SetRate(2.0, true);
  EXPECT_EQ(entryHost.events, (std::vector<std::wstring>{L"volume 40"}));
  EXPECT_EQ(fake.CallsTo("Playback_SetRate"),
            (std::vector<std::string>{"Playback_SetRate(4)", "Playback_SetRate(4)", "Playback_SetRate(2)"}));
}

TEST_F(HelperOverEngine, ColourChangesAreClampedAndShownWhenTheyChange) {
  helper.SetBCS(150, 100, 150);
  EXPECT_EQ(entryHost.osd, (std::vector<std::wstring>{L"OSD.Brightness 100%"}));
  helper.SetBCS(150, 100, 150);
  EXPECT_EQ(entryHost.osd.size(), 1u);
  // Saturation goes from 150 to 147, and 147 / 3 shows as 49 %.
  helper.AdjustBCS(0, 0, -3);
  EXPECT_EQ(entryHost.osd.back(), L"OSD.Saturation 49%");
  EXPECT_EQ(fake.calls.back(), "Video_ColorControl(100, 100, 0, 147)");
}

}  // namespace
}  // namespace kq
