#pragma once
// The player's link resolver: video-site links asked of the resolver service
// over HTTPS, with the addresses and preferred quality of the settings.
#include <functional>
#include <memory>
#include <string>

#include "playback/Player.h"

namespace kq {

std::unique_ptr<ILinkResolver> MakeLinkResolver(std::function<void(const std::wstring&)> info);

}  // namespace kq
