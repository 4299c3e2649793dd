/*
 * Runs the renderer listing against the system's own registrations, so the list cases need at
 * least one audio renderer and COM on the test thread.
 */
#include "playback/SoundOut.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include "playback/FilterCommander.h"

namespace kq {
namespace {

class SoundOutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

std::wstring Upper(std::wstring s) {
  for (wchar_t& c : s) c = wchar_t(towupper(c));
  return s;
}

TEST_F(SoundOutTest, ListsRenderersAndEndsWithWasapi) {
  TSoundOut out;
  // The old entry must go: if it stayed, the size check against Devices would fail.
  std::vector<std::wstring> names{L"left over"};
  out.EnumSoundDevices(names, L"");
  ASSERT_FALSE(names.empty()) << "no audio renderer registered";
  ASSERT_EQ(out.Devices.size(), names.size() + 1);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(out.Devices[i].Name, names[i]);
  EXPECT_EQ(out.Devices.back().Name, L"WASAPI Audio Renderer");
  EXPECT_EQ(GuidText(out.GetDeviceGUID(L"wasapi audio renderer")),
            L"{601D2A2B-9CDE-40BD-8650-0485E3522727}");
  // An empty preference matches no device, because nameless ones are listed as "Noname".
  EXPECT_EQ(out.SelG, GUID{});
}

TEST_F(SoundOutTest, PreferredDeviceIsFoundInAnyCase) {
  TSoundOut out;
  std::vector<std::wstring> names;
  out.EnumSoundDevices(names, L"");
  ASSERT_FALSE(names.empty());
  const GUID first = out.Devices[0].Guid;
  // Without a real id here, the comparisons below would also hold for a lookup that found nothing.
  EXPECT_NE(first, GUID{});
  out.EnumSoundDevices(names, Upper(names[0]));
  EXPECT_EQ(out.SelG, first);
  EXPECT_EQ(out.GetDeviceGUID(Upper(names[0])), first);
  EXPECT_EQ(out.GetDeviceGUID(L"no such device"), GUID{});
}

// Needs no COM, as the lookup only scans the still empty Devices.
TEST(SoundOut, NothingListedMeansNoGuid) {
  TSoundOut out;
  EXPECT_EQ(out.GetDeviceGUID(L"WASAPI Audio Renderer"), GUID{});
}

}  // namespace
}  // namespace kq
