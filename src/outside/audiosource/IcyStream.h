#pragma once
// SHOUTcast/Icecast streams without the platform: the "icy-*" answer headers,
// the metadata blocks interleaved with the audio every "icy-metaint" bytes,
// the stream titles inside them, and the bounded window of audio bytes the
// graph reads from.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpMessage.h"

namespace kq {

struct IcyInfo {
  bool shoutcast = false;  // the server speaks ICY: metadata or "icy-*" headers
  int metaInt = 0;         // audio bytes between metadata blocks; 0: none
  std::string name, description, genre, bitrate, url, audioInfo, contentType, server;
  std::string streamKind;  // "MP3", "AAC", "AAC+", "OGG" or empty
};

IcyInfo ParseIcyHeaders(const HttpHeaders& headers);

// The kind of audio a content type names ("audio/mpeg" gives "MP3"); empty
// when it is no audio stream the player names.
std::string StreamKindOf(std::string_view contentType);

// The header list of the stream-header event: name, description, genre,
// bitrate, url, audio info, content type, server and stream kind, joined
// by "|" (a "|" inside a value becomes "/").
std::string IcyHeaderList(const IcyInfo& info);

// Splits a body into audio bytes and metadata blocks, in pieces of any size.
class IcyDemuxer {
 public:
  using AudioSink = std::function<void(std::string_view audio)>;
  using MetaSink = std::function<void(std::string_view metadata)>;

  // metaInt 0: everything is audio.
  IcyDemuxer(int metaInt, AudioSink audio, MetaSink meta)
      : metaInt_(metaInt), audio_(std::move(audio)), meta_(std::move(meta)) {}

  void Feed(std::string_view data);

 private:
  enum class Part { Audio, Length, Meta };
  int metaInt_;
  AudioSink audio_;
  MetaSink meta_;
  Part part_ = Part::Audio;
  int64_t audioLeft_ = 0;
  size_t metaLeft_ = 0;
  std::string block_;
  bool started_ = false;
};

// The StreamTitle of a metadata block, as UTF-8 (Latin-1 when the bytes are
// not UTF-8); none when the block has no StreamTitle.
std::optional<std::string> StreamTitleOf(std::string_view metadata);

// "Artist - Title" split at the first " - "; without one the whole text is
// the title and the artist is empty.
struct TitleArtist {
  std::string title, artist;
};
TitleArtist SplitStreamTitle(std::string_view streamTitle);

// UTF-8 as it stands, else the bytes read as Latin-1.
std::string TextAsUtf8(std::string_view bytes);

// The last capacity bytes of a stream, addressed by their offset from the
// stream's start. Its memory starts at `initial` bytes and grows with the
// bytes that come, so a length a server only claims costs nothing. Not
// thread-safe; the caller locks.
class ByteWindow {
 public:
  explicit ByteWindow(size_t capacity, size_t initial = 64 << 10)
      : capacity_(capacity ? capacity : 1), data_(std::clamp<size_t>(initial, 1, capacity_)) {}

  void Append(std::string_view bytes);
  // Copies [offset, offset + size) when all of it is held.
  bool Read(int64_t offset, size_t size, char* out) const;

  int64_t Start() const { return end_ - static_cast<int64_t>(held_); }
  int64_t End() const { return end_; }
  size_t Capacity() const { return capacity_; }
  size_t Allocated() const { return data_.size(); }

 private:
  size_t capacity_;
  std::vector<char> data_;
  int64_t end_ = 0;  // offset just past the newest byte
  size_t held_ = 0;
};

}  // namespace kq
