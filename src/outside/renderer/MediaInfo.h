#pragma once
// Media information read from a DirectShow graph: container, video and audio
// facts, asked for by stream kind (0 general, 1 video, 2 audio, 3 text),
// stream number and parameter name. Unknown values are empty texts.
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace kq {

class PlaybackGraph;

struct MediaFacts {
  // key: kind, stream number, parameter in lower case
  std::map<std::tuple<int, int, std::wstring>, std::wstring> values;
  std::wstring Get(int kind, int stream, const std::wstring& parameter) const;
};

// The picture inside the file's tags (its encoded bytes); empty when none.
std::string EmbeddedCover(const std::wstring& file);

// Facts of a built graph playing the file.
MediaFacts ReadFacts(const PlaybackGraph& graph, const std::wstring& file);

// The one information file the player has open at a time. Open builds a
// graph, reads everything and lets the graph go, so Get needs no COM and may
// be called from any thread.
class MediaInfoFile {
 public:
  bool Open(const std::wstring& file);
  std::wstring Get(int kind, int stream, const std::wstring& parameter) const;
  bool Close();

 private:
  mutable std::mutex lock_;
  bool open_ = false;
  MediaFacts facts_;
};

}  // namespace kq
