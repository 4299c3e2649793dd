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
  // The codec as the container names it: Matroska's id ("V_MPEG4/ISO/AVC",
  // "A_AAC"), MP4's sample entry ("avc1", "mp4a"); empty when not stated.
  std::string codecId;
  int channels = 0;               // audio; 0 when not stated
  double sampleRate = 0;          // audio, Hz
  double frameRate = 0;           // video, frames per second; 0 when not stated
};

// A text subtitle track stored in the file, as a script of its own: SubRip
// text for plain UTF-8 tracks, an [Events] section for ASS/SSA tracks.
struct ContainerTextTrack {
  ContainerTrack track;
  bool ass = false;
  std::string script;  // UTF-8
};

// Reads up to `size` bytes at `offset` into `out`; returns how many it read.
using ReadAt = std::function<size_t(uint64_t offset, void* out, size_t size)>;

// The tracks in file order; empty for other formats or damaged headers.
std::vector<ContainerTrack> ReadContainerTracks(const ReadAt& read, uint64_t fileSize);

// The format's common name for a container's codec id ("A_AAC", "mp4a":
// "AAC"); the id itself when unknown.
std::string CodecFormatName(const std::string& codecId);

struct ContainerChapter {
  int64_t startMs = 0;
  std::string title;  // UTF-8, as stored
};

// The chapters of a Matroska file's first edition or of an MP4 file's
// chapter list ("chpl"), in the order of their start; empty when none.
std::vector<ContainerChapter> ReadContainerChapters(const ReadAt& read, uint64_t fileSize);

// The text subtitle tracks of a Matroska file (S_TEXT/UTF8, S_TEXT/ASS,
// S_TEXT/SSA) or an MP4 file (tx3g) with every line they hold, in file
// order; empty for other files.
std::vector<ContainerTextTrack> ReadContainerTextTracks(const ReadAt& read, uint64_t fileSize);

// The first video track's own bit rate in bits per second, from the bytes
// its frames take over the file's length; 0 when not known. Walks every
// frame's header: for the information window, not for each opening.
int64_t ReadVideoBitRate(const ReadAt& read, uint64_t fileSize);

// The tracks of one kind, in file order.
std::vector<ContainerTrack> TracksOfKind(const std::vector<ContainerTrack>& tracks,
                                         ContainerTrack::Kind kind);

}  // namespace kq
