// The container readers over a file on disk, opened for shared reading.
#pragma once

#include <string>
#include <vector>

#include "outside/renderer/ContainerTracks.h"

namespace kq {

// Empty when the file cannot be opened or read.
std::vector<ContainerTrack> ReadTracksOfFile(const std::wstring& file);
std::vector<ContainerChapter> ReadChaptersOfFile(const std::wstring& file);
std::vector<ContainerTextTrack> ReadTextTracksOfFile(const std::wstring& file);
// 0 when not known.
int64_t ReadVideoBitRateOfFile(const std::wstring& file);

}  // namespace kq
