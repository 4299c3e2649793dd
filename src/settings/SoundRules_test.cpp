#include "settings/SoundRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(SoundRules, BoostShowsWholeStepsHalvesToEven) {
  const struct {
    int32_t stored, shown;
  } cases[] = {{0, 0}, {10, 1}, {14, 1}, {15, 2}, {25, 2}, {26, 3}, {35, 4}, {50, 5}};
  for (const auto& c : cases) EXPECT_EQ(BoostShown(c.stored), c.shown) << c.stored;
}

TEST(SoundRules, StreamAndSpeakerChoices) {
  for (auto [stored, item] : {std::pair{-1, 0}, {0, 0}, {1, 1}, {6, 6}, {7, 0}}) EXPECT_EQ(DefaultStreamItem(stored), item);
  EXPECT_EQ(DefaultStreamStored(0), -1);
  EXPECT_EQ(DefaultStreamStored(3), 3);

  EXPECT_EQ(SpeakerItem(std::nullopt, L"5.1"), 0);
  EXPECT_EQ(SpeakerItem(0u, L"5.1"), 0) << "mixer off is as is";
  EXPECT_EQ(SpeakerItem(1u, L"5.1"), 5);
  EXPECT_EQ(SpeakerItem(1u, L"9.9"), 0);
  EXPECT_EQ(SpeakerLayout(1), L"1.0");
  EXPECT_EQ(SpeakerLayout(6), L"7.1");
  EXPECT_EQ(SpeakerLayout(0), L"") << "as is writes no layout";
}

TEST(SoundRules, AudioFolderTexts) {
  for (const wchar_t* ok : {L"C:\\Audio", L".\\Audio", L"C:\\"}) EXPECT_TRUE(IsAudioFolderText(ok)) << ok;
  for (const wchar_t* bad : {L"Audio", L"C:", L"\\\\server\\share", L""}) EXPECT_FALSE(IsAudioFolderText(bad)) << bad;
}

}  // namespace
}  // namespace kq
