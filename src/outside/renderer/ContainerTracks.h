#pragma once
// The tracks a Matroska/WebM or MP4/MOV file lists in its headers, with the
// language each states. The graph's splitter names its pins "stream 01" and
// tells no language, so the stream names take it from here.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kq {

struct ContainerTrack {
  enum class Kind { kOther, kVideo, kAudio, kSubtitle };
  Kind kind = Kind::kOther;
  std::string language;  // as stated ("eng", "ger", "pt-BR"); empty when not stated or "und"
  std::string name;      // the track's own title, when the container has one
};

// Reads up to `size` bytes at `offset` into `out`; returns how many it read.
using ReadAt = std::function<size_t(uint64_t offset, void* out, size_t size)>;

// The tracks in file order; empty for other formats or damaged headers.
std::vector<ContainerTrack> ReadContainerTracks(const ReadAt& read, uint64_t fileSize);

// The tracks of one kind, in file order.
std::vector<ContainerTrack> TracksOfKind(const std::vector<ContainerTrack>& tracks,
                                         ContainerTrack::Kind kind);

}  // namespace kq
