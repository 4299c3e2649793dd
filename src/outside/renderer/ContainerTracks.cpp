#include "outside/renderer/ContainerTracks.h"

#include <array>
#include <cstring>

namespace kq {

namespace {

// Headers are small; these bounds keep damaged files from making us walk far.
constexpr int kMaxElements = 4096;
constexpr size_t kMaxText = 256;

class Source {
 public:
  Source(const ReadAt& read, uint64_t size) : read_(read), size_(size) {}
  uint64_t Size() const { return size_; }
  bool Bytes(uint64_t offset, void* out, size_t n) const {
    return offset <= size_ && n <= size_ - offset && read_(offset, out, n) == n;
  }
  bool Byte(uint64_t offset, uint8_t& out) const { return Bytes(offset, &out, 1); }
  uint64_t BigEndian(uint64_t offset, size_t n, bool& ok) const {
    std::array<uint8_t, 8> b{};
    ok = n <= b.size() && Bytes(offset, b.data(), n);
    uint64_t v = 0;
    for (size_t i = 0; ok && i < n; ++i) v = (v << 8) | b[i];
    return v;
  }
  std::string Text(uint64_t offset, uint64_t n) const {
    std::string text(size_t(n < kMaxText ? n : kMaxText), '\0');
    if (!Bytes(offset, text.data(), text.size())) return {};
    text.resize(std::strlen(text.c_str()));  // EBML strings may be padded with zeros
    return text;
  }

 private:
  const ReadAt& read_;
  uint64_t size_;
};

std::string Stated(std::string language) {
  return language == "und" ? std::string() : language;
}

// ---- Matroska (EBML) ----

constexpr uint32_t kEbmlHeader = 0x1A45DFA3, kSegment = 0x18538067, kTracks = 0x1654AE6B,
                   kCluster = 0x1F43B675, kTrackEntry = 0xAE, kTrackType = 0x83,
                   kLanguage = 0x22B59C, kLanguageBcp47 = 0x22B59D, kName = 0x536E;

struct Element {
  uint32_t id = 0;
  uint64_t data = 0;  // where its content starts
  uint64_t size = 0;
  bool sizeUnknown = false;
  uint64_t End() const { return data + size; }
};

// A variable-length integer: its length is told by the leading zero bits of
// the first byte. IDs keep that marker bit, sizes do not.
bool ReadVint(const Source& src, uint64_t& pos, size_t maxLength, bool keepMarker, uint64_t& value,
              bool& allOnes) {
  uint8_t first = 0;
  if (!src.Byte(pos, first) || first == 0) return false;
  size_t length = 1;
  while (!(first & (0x80 >> (length - 1)))) ++length;
  if (length > maxLength) return false;
  bool ok = true;
  const uint64_t rest = length > 1 ? src.BigEndian(pos + 1, length - 1, ok) : 0;
  if (!ok) return false;
  const uint64_t head = keepMarker ? first : first & (0xFFu >> length);
  value = (head << (8 * (length - 1))) | rest;
  allOnes = !keepMarker && value == (uint64_t{1} << (7 * length)) - 1;
  pos += length;
  return true;
}

bool ReadElement(const Source& src, uint64_t pos, uint64_t end, Element& e) {
  uint64_t id = 0, size = 0;
  bool unused = false, unknown = false;
  if (!ReadVint(src, pos, 4, true, id, unused) || !ReadVint(src, pos, 8, false, size, unknown))
    return false;
  e.id = uint32_t(id);
  e.data = pos;
  e.sizeUnknown = unknown;
  if (unknown) size = end - pos;  // runs to the end of its parent
  if (pos > end || size > end - pos) return false;
  e.size = size;
  return true;
}

// Calls visit for each child; stops when visit returns false.
template <class Visit>
void Children(const Source& src, uint64_t from, uint64_t end, int& budget, Visit visit) {
  Element e;
  for (uint64_t pos = from; pos < end && budget-- > 0 && ReadElement(src, pos, end, e); pos = e.End())
    if (!visit(e)) return;
}

ContainerTrack ReadTrackEntry(const Source& src, const Element& entry, int& budget) {
  ContainerTrack track;
  std::string language, bcp47;
  bool ok = true;
  Children(src, entry.data, entry.End(), budget, [&](const Element& e) {
    if (e.id == kTrackType) {
      switch (src.BigEndian(e.data, e.size <= 8 ? size_t(e.size) : 0, ok)) {
        case 1: track.kind = ContainerTrack::Kind::kVideo; break;
        case 2: track.kind = ContainerTrack::Kind::kAudio; break;
        case 0x11: track.kind = ContainerTrack::Kind::kSubtitle; break;
        default: break;
      }
    } else if (e.id == kLanguage) {
      language = src.Text(e.data, e.size);
    } else if (e.id == kLanguageBcp47) {
      bcp47 = src.Text(e.data, e.size);
    } else if (e.id == kName) {
      track.name = src.Text(e.data, e.size);
    }
    return true;
  });
  // The newer form, when present, stands for the track.
  track.language = Stated(bcp47.empty() ? language : bcp47);
  return track;
}

std::vector<ContainerTrack> ReadMatroska(const Source& src) {
  std::vector<ContainerTrack> tracks;
  int budget = kMaxElements;
  Element header, segment;
  if (!ReadElement(src, 0, src.Size(), header) || header.id != kEbmlHeader ||
      !ReadElement(src, header.End(), src.Size(), segment) || segment.id != kSegment)
    return tracks;
  Children(src, segment.data, segment.End(), budget, [&](const Element& e) {
    if (e.id == kTracks) {
      Children(src, e.data, e.End(), budget, [&](const Element& entry) {
        if (entry.id == kTrackEntry) tracks.push_back(ReadTrackEntry(src, entry, budget));
        return true;
      });
      return false;
    }
    return !(e.id == kCluster && e.sizeUnknown);  // no way past it
  });
  return tracks;
}

// ---- MP4 / QuickTime (boxes) ----

constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
         uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

struct Box {
  uint32_t type = 0;
  uint64_t data = 0;
  uint64_t end = 0;
};

bool ReadBox(const Source& src, uint64_t pos, uint64_t end, Box& box) {
  bool ok = true;
  uint64_t size = src.BigEndian(pos, 4, ok);
  box.type = uint32_t(src.BigEndian(pos + 4, 4, ok));
  if (!ok) return false;
  box.data = pos + 8;
  if (size == 1) {
    size = src.BigEndian(pos + 8, 8, ok);
    box.data += 8;
  } else if (size == 0) {
    size = end - pos;  // to the end of the file
  }
  if (!ok || size < box.data - pos || size > end - pos) return false;
  box.end = pos + size;
  return true;
}

template <class Visit>
void Boxes(const Source& src, uint64_t from, uint64_t end, int& budget, Visit visit) {
  Box box;
  for (uint64_t pos = from; pos < end && budget-- > 0 && ReadBox(src, pos, end, box); pos = box.end)
    if (!visit(box)) return;
}

// ISO 639-2/T packed into three 5-bit letters; values below 0x400 are old
// Macintosh language codes, which we do not map.
std::string PackedLanguage(uint64_t packed) {
  if (packed < 0x400) return {};
  std::string text;
  for (int shift = 10; shift >= 0; shift -= 5) {
    const char c = char(((packed >> shift) & 0x1F) + 0x60);
    if (c < 'a' || c > 'z') return {};
    text += c;
  }
  return Stated(text);
}

ContainerTrack ReadTrak(const Source& src, const Box& trak, int& budget) {
  ContainerTrack track;
  Boxes(src, trak.data, trak.end, budget, [&](const Box& mdia) {
    if (mdia.type != Tag("mdia")) return true;
    Boxes(src, mdia.data, mdia.end, budget, [&](const Box& b) {
      bool ok = true;
      if (b.type == Tag("mdhd")) {
        const uint64_t version = src.BigEndian(b.data, 1, ok);
        const uint64_t at = b.data + (version == 1 ? 32 : 20);
        const uint64_t packed = at + 2 <= b.end ? src.BigEndian(at, 2, ok) : 0;
        if (ok) track.language = PackedLanguage(packed);
      } else if (b.type == Tag("hdlr")) {
        const uint64_t handler = b.data + 12 <= b.end ? src.BigEndian(b.data + 8, 4, ok) : 0;
        if (handler == Tag("vide")) track.kind = ContainerTrack::Kind::kVideo;
        else if (handler == Tag("soun")) track.kind = ContainerTrack::Kind::kAudio;
        else if (handler == Tag("sbtl") || handler == Tag("text") || handler == Tag("subt"))
          track.kind = ContainerTrack::Kind::kSubtitle;
      }
      return true;
    });
    return false;
  });
  return track;
}

bool LooksLikeMp4(const Source& src) {
  Box first;
  if (!ReadBox(src, 0, src.Size(), first)) return false;
  for (uint32_t t : {Tag("ftyp"), Tag("moov"), Tag("mdat"), Tag("free"), Tag("skip"), Tag("wide")})
    if (first.type == t) return true;
  return false;
}

std::vector<ContainerTrack> ReadMp4(const Source& src) {
  std::vector<ContainerTrack> tracks;
  if (!LooksLikeMp4(src)) return tracks;
  int budget = kMaxElements;
  // The movie box may come after the media data: walk the top level.
  Boxes(src, 0, src.Size(), budget, [&](const Box& moov) {
    if (moov.type != Tag("moov")) return true;
    Boxes(src, moov.data, moov.end, budget, [&](const Box& trak) {
      if (trak.type == Tag("trak")) tracks.push_back(ReadTrak(src, trak, budget));
      return true;
    });
    return false;
  });
  return tracks;
}

}  // namespace

std::vector<ContainerTrack> ReadContainerTracks(const ReadAt& read, uint64_t fileSize) {
  const Source src(read, fileSize);
  std::vector<ContainerTrack> tracks = ReadMatroska(src);
  return tracks.empty() ? ReadMp4(src) : tracks;
}

std::vector<ContainerTrack> TracksOfKind(const std::vector<ContainerTrack>& tracks,
                                         ContainerTrack::Kind kind) {
  std::vector<ContainerTrack> out;
  for (const auto& t : tracks)
    if (t.kind == kind) out.push_back(t);
  return out;
}

}  // namespace kq
