/*
 * Turns stored sound settings into list positions and back by plain arithmetic and one table
 * lookup, keeping no state.
 */
#include "settings/SoundRules.h"

#include <cmath>

namespace kq {

namespace {
// Item n stands for entry n - 1, as item 0 has no layout; SpeakerItem and SpeakerLayout both
// hard-code the count of six.
const wchar_t* const kLayouts[] = {L"1.0", L"2.0", L"4.0", L"5.0", L"5.1", L"7.1"};
}

int32_t BoostShown(int32_t stored) {
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(stored) / 10.0));
}

int32_t DefaultStreamItem(int32_t stored) { return stored > 0 && stored <= 6 ? stored : 0; }

int32_t DefaultStreamStored(int32_t item) { return item > 0 ? item : -1; }

int32_t SpeakerItem(std::optional<uint32_t> mixer, std::wstring_view layout) {
  if (!mixer || *mixer == 0) return 0;
  for (int32_t i = 0; i < 6; ++i)
    if (layout == kLayouts[i]) return i + 1;
  return 0;
}

std::wstring SpeakerLayout(int32_t item) { return item >= 1 && item <= 6 ? kLayouts[item - 1] : L""; }

bool IsAudioFolderText(std::wstring_view text) {
  return text.size() >= 3 && (text[1] == L':' || text[0] == L'.');
}

}  // namespace kq
