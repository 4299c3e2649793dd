#pragma once
// What windows beside the main one may ask of the player: the playing
// stream's buffering figure, the volume and the mute switch. The main window fills it while
// it lives; unset, a window sees no buffering and no player.
#include <cstdint>
#include <functional>

namespace kq {

struct TPlayerLink {
  // The buffering figure while it lies in 1..99, else -1.
  std::function<int32_t()> bufferingPercent;
  // The volume and its maximum; false without a player.
  std::function<bool(int32_t& current, int32_t& maximum)> volume;
  std::function<void(int32_t volume)> setVolume;
  // The main window's mute switch.
  std::function<bool()> muted;
};

inline TPlayerLink& PlayerLink() {
  static TPlayerLink link;
  return link;
}

}  // namespace kq
