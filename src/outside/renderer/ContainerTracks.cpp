/*
 * Parses Matroska and MP4 files through a callback that reads bytes at an offset, to list tracks,
 * chapters and text subtitles and to work out the video bit rate. Each public reader wraps the
 * callback in a bounds-checked source, tries Matroska first and turns to MP4 when that yields
 * nothing. Both formats are walked alike: an iterator reads one header at a time, checks it
 * against the parent's end and hands it to a lambda that descends, skips or stops. Nested walks
 * share a budget of elements, so damaged input ends early with what was gathered so far.
 */
#include "outside/renderer/ContainerTracks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kq {

namespace {

// Headers are small; these bounds keep damaged files from making us walk far.
constexpr int kMaxElements = 4096;
// Names, titles, languages and codec ids beyond this many bytes are cut, not refused.
constexpr size_t kMaxText = 256;

// A bounds-checked view of the file. Its other reads all go through Bytes, so an offset from a
// damaged header ends in a failed read and the callback is not asked for a range outside the file.
class Source {
 public:
  Source(const ReadAt& read, uint64_t size) : read_(read), size_(size) {}
  uint64_t Size() const { return size_; }
  // The length is compared with what is left after offset, because offset + n could wrap around.
  // In a file of 100 bytes, 8 bytes at 96 fail as only 4 remain. A short read fails too.
  bool Bytes(uint64_t offset, void* out, size_t n) const {
    return offset <= size_ && n <= size_ - offset && read_(offset, out, n) == n;
  }
  bool Byte(uint64_t offset, uint8_t& out) const { return Bytes(offset, &out, 1); }
  // Reads up to 8 bytes, highest first: 01 F4 gives 500. A failure returns 0 and clears ok, a
  // success sets ok again, so the flag speaks only for the latest call.
  uint64_t BigEndian(uint64_t offset, size_t n, bool& ok) const {
    std::array<uint8_t, 8> b{};
    ok = n <= b.size() && Bytes(offset, b.data(), n);
    uint64_t v = 0;
    for (size_t i = 0; ok && i < n; ++i) v = (v << 8) | b[i];
    return v;
  }
  // A failed read gives an empty string, which callers cannot tell from an empty text.
  std::string Text(uint64_t offset, uint64_t n) const {
    std::string text(size_t(n < kMaxText ? n : kMaxText), '\0');
    if (!Bytes(offset, text.data(), text.size())) return {};
    text.resize(std::strlen(text.c_str()));  // EBML strings may be padded with zeros
    return text;
  }

 private:
  // Held by reference, so the callback must outlive the Source.
  const ReadAt& read_;
  uint64_t size_;
};

// "und" is the code for an undetermined language; it becomes the empty string, the same as when no
// language is stated.
std::string Stated(std::string language) {
  return language == "und" ? std::string() : language;
}

// ---- Matroska (EBML) ----

constexpr uint32_t kEbmlHeader = 0x1A45DFA3, kSegment = 0x18538067, kTracks = 0x1654AE6B,
                   kCluster = 0x1F43B675, kTrackEntry = 0xAE, kTrackType = 0x83,
                   kLanguage = 0x22B59C, kLanguageBcp47 = 0x22B59D, kName = 0x536E, kCodecId = 0x86,
                   kDefaultDuration = 0x23E383, kAudio = 0xE1, kSamplingFrequency = 0xB5,
                   kChannels = 0x9F;


// A decoded element header: the id with its marker bit kept, and the range of the content. The
// next sibling starts at End().
struct Element {
  uint32_t id = 0;
  uint64_t data = 0;  // where its content starts
  uint64_t size = 0;
  bool sizeUnknown = false;
  uint64_t End() const { return data + size; }
};

// An EBML float: 4 or 8 bytes, big-endian IEEE.
double Float(const Source& src, const Element& e) {
  bool ok = true;
  // Other sizes ask for 0 bytes, which keeps the request within BigEndian's 8; the next line then
  // returns 0 for them.
  const uint64_t bits = src.BigEndian(e.data, e.size == 4 || e.size == 8 ? size_t(e.size) : 0, ok);
  if (!ok || (e.size != 4 && e.size != 8)) return 0;
  if (e.size == 4) {
    const uint32_t b = uint32_t(bits);
    float f = 0;
    // The bit pattern is copied, since a cast would convert the number: 0x473B8000 has to become
    // 48000.
    std::memcpy(&f, &b, sizeof f);
    return double(f);
  }
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A variable-length integer: its length is told by the leading zero bits of
// the first byte. IDs keep that marker bit, sizes do not.
bool ReadVint(const Source& src, uint64_t& pos, size_t maxLength, bool keepMarker, uint64_t& value,
              bool& allOnes) {
  // The bytes 40 7F have length 2: as a size the marker is masked off and the value is 127, as an
  // id it stays and the value is 0x407F. pos moves past the integer only on success.
  uint8_t first = 0;
  // A zero byte holds no marker, and the loop below needs a set bit to end.
  if (!src.Byte(pos, first) || first == 0) return false;
  size_t length = 1;
  while (!(first & (0x80 >> (length - 1)))) ++length;
  if (length > maxLength) return false;
  bool ok = true;
  const uint64_t rest = length > 1 ? src.BigEndian(pos + 1, length - 1, ok) : 0;
  if (!ok) return false;
  const uint64_t head = keepMarker ? first : first & (0xFFu >> length);
  value = (head << (8 * (length - 1))) | rest;
  // A size with all its value bits set means "unknown": FF in one byte, or 01 followed by seven
  // FF.
  allOnes = !keepMarker && value == (uint64_t{1} << (7 * length)) - 1;
  pos += length;
  return true;
}

// Reads the header at pos and checks that the content fits in the parent, which stops at end.
// False ends the walk, as the place of the next sibling is then not known.
bool ReadElement(const Source& src, uint64_t pos, uint64_t end, Element& e) {
  uint64_t id = 0, size = 0;
  bool unused = false, unknown = false;
  // Ids take at most 4 bytes, so the cast to 32 bits below loses nothing.
  if (!ReadVint(src, pos, 4, true, id, unused) || !ReadVint(src, pos, 8, false, size, unknown))
    return false;
  e.id = uint32_t(id);
  e.data = pos;
  e.sizeUnknown = unknown;
  // If the header itself ran past the parent, this difference wraps; the pos > end test that
  // follows then refuses the element.
  if (unknown) size = end - pos;  // runs to the end of its parent
  if (pos > end || size > end - pos) return false;
  e.size = size;
  return true;
}

// Calls visit for each child; stops when visit returns false.
template <class Visit>
void Children(const Source& src, uint64_t from, uint64_t end, int& budget, Visit visit) {
  Element e;
  // budget is a reference shared with the nested walks, so deep nesting cannot multiply the work.
  // Each step passes at least a two-byte header, so the loop moves on even over empty elements.
  for (uint64_t pos = from; pos < end && budget-- > 0 && ReadElement(src, pos, end, e); pos = e.End())
    if (!visit(e)) return;
}

// Takes the entry's children in whatever order they come. What depends on two of them is settled
// after the walk: the frame rate needs the kind, the language needs both of its forms.
ContainerTrack ReadTrackEntry(const Source& src, const Element& entry, int& budget) {
  ContainerTrack track;
  std::string language, bcp47;
  bool ok = true;
  Children(src, entry.data, entry.End(), budget, [&](const Element& e) {
    if (e.id == kTrackType) {
      // A size above 8 is read as 0 bytes and gives 0, which leaves the kind at its default, as
      // unlisted types do.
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
    } else if (e.id == kCodecId) {
      track.codecId = src.Text(e.data, e.size);
    } else if (e.id == kDefaultDuration && e.size <= 8) {
      const uint64_t ns = src.BigEndian(e.data, size_t(e.size), ok);
      // Nanoseconds per frame: 40000000 gives 25 frames a second.
      if (ok && ns > 0) track.frameRate = 1e9 / double(ns);
    } else if (e.id == kAudio) {
      // Rate and channels sit one level deeper; the rate is a float, the channel count an integer.
      Children(src, e.data, e.End(), budget, [&](const Element& a) {
        if (a.id == kSamplingFrequency) track.sampleRate = Float(src, a);
        else if (a.id == kChannels && a.size <= 8) track.channels = int(src.BigEndian(a.data, size_t(a.size), ok));
        return true;
      });
    }
    return true;
  });
  // Audio tracks may state a default duration too, which is no frame rate. The test waits until
  // here because the duration may stand before the type.
  if (track.kind != ContainerTrack::Kind::kVideo) track.frameRate = 0;
  // The newer form, when present, stands for the track.
  track.language = Stated(bcp47.empty() ? language : bcp47);
  return track;
}

// The file must start with an EBML header and the segment right after it; otherwise the list stays
// empty. Clusters met before the track list are stepped over by their size, without reading what
// they hold.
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
      // The first track list ends the walk, so nothing behind it is read.
      return false;
    }
    return !(e.id == kCluster && e.sizeUnknown);  // no way past it
  });
  return tracks;
}

constexpr uint32_t kChapters = 0x1043A770, kEditionEntry = 0x45B9, kChapterAtom = 0xB6,
                   kChapterTimeStart = 0x91, kChapterDisplay = 0x80, kChapString = 0x85;

// Reads the start and the first title that has text. Atoms nested in this one are not followed, so
// sub-chapters do not show up in the list.
ContainerChapter ReadChapterAtom(const Source& src, const Element& atom, int& budget) {
  ContainerChapter chapter;
  bool ok = true;
  Children(src, atom.data, atom.End(), budget, [&](const Element& e) {
    if (e.id == kChapterTimeStart && e.size <= 8) {
      // 5000000000 ns becomes 5000 ms; a remainder is cut, not rounded.
      chapter.startMs = int64_t(src.BigEndian(e.data, size_t(e.size), ok) / 1000000);  // ns
    } else if (e.id == kChapterDisplay && chapter.title.empty()) {
      Children(src, e.data, e.End(), budget, [&](const Element& d) {
        if (d.id == kChapString) chapter.title = src.Text(d.data, d.size);
        // Stops at the first title with text, and the test on the outer element keeps later
        // displays from replacing it.
        return chapter.title.empty();
      });
    }
    return true;
  });
  if (!ok) chapter.startMs = 0;
  return chapter;
}

// The same head check as for the tracks, then one level more: chapters, edition, atoms. The list
// comes in file order, and ReadContainerChapters sorts it.
std::vector<ContainerChapter> ReadMatroskaChapters(const Source& src) {
  std::vector<ContainerChapter> chapters;
  int budget = kMaxElements;
  Element header, segment;
  if (!ReadElement(src, 0, src.Size(), header) || header.id != kEbmlHeader ||
      !ReadElement(src, header.End(), src.Size(), segment) || segment.id != kSegment)
    return chapters;
  Children(src, segment.data, segment.End(), budget, [&](const Element& e) {
    if (e.id == kChapters) {
      // The first edition is the one a player shows by default.
      Children(src, e.data, e.End(), budget, [&](const Element& edition) {
        if (edition.id != kEditionEntry) return true;
        Children(src, edition.data, edition.End(), budget, [&](const Element& atom) {
          if (atom.id == kChapterAtom) chapters.push_back(ReadChapterAtom(src, atom, budget));
          return true;
        });
        // Further editions are left unread, else their chapters would mix with those of the first.
        return false;
      });
      return false;
    }
    return !(e.id == kCluster && e.sizeUnknown);
  });
  return chapters;
}

constexpr uint32_t kInfo = 0x1549A966, kTimecodeScale = 0x2AD7B1, kTrackNumber = 0xD7,
                   kClusterTimecode = 0xE7, kSimpleBlock = 0xA3, kBlockGroup = 0xA0, kBlock = 0xA1,
                   kBlockDuration = 0x9B;
// Clusters hold every frame of the file: a bound far above the headers'.
constexpr int kMaxBlockElements = 4 << 20;
// At most this much of a block or sample is copied. ReadMatroskaText also holds blocks of other
// tracks until its walk is over, so this bounds what a video frame costs there.
constexpr uint64_t kMaxLineBytes = 4096;

// A comma asks for SubRip's form, anything else for SubStation's: 3723456 ms gives 01:02:03,456 or
// 1:02:03.45. Negative times become 0.
std::string Clock(int64_t ms, char fraction) {
  if (ms < 0) ms = 0;
  const long long h = ms / 3600000, m = ms / 60000 % 60, sec = ms / 1000 % 60, milli = ms % 1000;
  char text[32];
  if (fraction == ',')
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", h, m, sec, milli);
  else  // SubStation's centiseconds
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld", h, m, sec, milli / 10);
  return text;
}

// A block that waits for its script to be written. The times stay in file units because the scale
// is applied after the walk; duration stays 0 where none is stated.
struct TextBlock {
  uint64_t track = 0;
  int64_t start = 0, duration = 0;  // in timecode units
  std::string data;
};

// A block's head: the track number, the time against its cluster's, flags.
bool ReadBlock(const Source& src, const Element& e, int64_t clusterTime, TextBlock& block) {
  uint64_t pos = e.data, track = 0;
  bool unused = false, ok = true;
  // The track number is coded like a size, without its marker. Three more bytes must fit: two for
  // the time, one for the flags.
  if (!ReadVint(src, pos, 8, false, track, unused) || pos + 3 > e.End()) return false;
  // The time is signed: FF 9C is -100, so the block starts 100 units before its cluster's time.
  const int16_t relative = int16_t(src.BigEndian(pos, 2, ok));
  uint8_t flags = 0;
  if (!ok || !src.Byte(pos + 2, flags) || (flags & 0x06)) return false;  // laced: not text
  pos += 3;
  block.track = track;
  block.start = clusterTime + relative;
  // pos is no greater than the block's end here, so the length cannot wrap. It may be 0, which
  // gives an empty text.
  const uint64_t n = std::min(e.End() - pos, kMaxLineBytes);
  block.data.assign(size_t(n), '\0');
  return src.Bytes(pos, block.data.data(), block.data.size());
}

// Gathers first and writes later: the track list fills texts and numbers, the clusters fill
// blocks, and the scripts are made once the time scale is settled. Blocks meet their tracks only
// at the end, so the track list may stand before or after the clusters. A cluster of unknown size
// ends the walk, but what was gathered is still written.
std::vector<ContainerTextTrack> ReadMatroskaText(const Source& src) {
  std::vector<ContainerTextTrack> texts;
  // numbers[i] is the track number of texts[i], so the two must grow together.
  std::vector<uint64_t> numbers;
  int budget = kMaxElements;
  Element header, segment;
  if (!ReadElement(src, 0, src.Size(), header) || header.id != kEbmlHeader ||
      !ReadElement(src, header.End(), src.Size(), segment) || segment.id != kSegment)
    return texts;
  // Nanoseconds per time unit. This default makes a unit one millisecond.
  uint64_t scaleNs = 1000000;
  std::vector<TextBlock> blocks;
  // What lies inside clusters draws on a larger budget of its own, so a long film's blocks do not
  // use up the one for headers.
  int blockBudget = kMaxBlockElements;
  bool ok = true;
  Children(src, segment.data, segment.End(), budget, [&](const Element& e) {
    ++budget;  // the segment's own children are bounded by the clusters' count
    if (e.id == kInfo) {
      Children(src, e.data, e.End(), budget, [&](const Element& i) {
        if (i.id == kTimecodeScale && i.size <= 8) scaleNs = src.BigEndian(i.data, size_t(i.size), ok);
        return true;
      });
    } else if (e.id == kTracks) {
      Children(src, e.data, e.End(), budget, [&](const Element& entry) {
        if (entry.id != kTrackEntry) return true;
        const ContainerTrack track = ReadTrackEntry(src, entry, budget);
        const bool ass = track.codecId == "S_TEXT/ASS" || track.codecId == "S_TEXT/SSA";
        // Only plain UTF-8 and SubStation text become scripts here; picture subtitles and WebVTT
        // tracks are passed over.
        if (track.kind != ContainerTrack::Kind::kSubtitle || (!ass && track.codecId != "S_TEXT/UTF8"))
          return true;
        uint64_t number = 0;
        // ReadTrackEntry does not report the track number, so the entry is walked a second time
        // until it turns up.
        Children(src, entry.data, entry.End(), budget, [&](const Element& t) {
          if (t.id == kTrackNumber && t.size <= 8) number = src.BigEndian(t.data, size_t(t.size), ok);
          return number == 0;
        });
        texts.push_back(ContainerTextTrack{track, ass, {}});
        numbers.push_back(number);
        return true;
      });
      return !texts.empty();  // no text tracks: no need to walk the clusters
    } else if (e.id == kCluster) {
      if (e.sizeUnknown) return false;  // its end is not known
      // Blocks count from this time, so within a cluster it has to come before them; until it is
      // read they count from 0.
      int64_t time = 0;
      Children(src, e.data, e.End(), blockBudget, [&](const Element& c) {
        TextBlock block;
        if (c.id == kClusterTimecode && c.size <= 8) {
          time = int64_t(src.BigEndian(c.data, size_t(c.size), ok));
        } else if (c.id == kSimpleBlock) {
          if (ReadBlock(src, c, time, block)) blocks.push_back(std::move(block));
        } else if (c.id == kBlockGroup) {
          // Block and duration are siblings in either order, so the block is stored only after the
          // whole group was read.
          bool read = false;
          Children(src, c.data, c.End(), blockBudget, [&](const Element& g) {
            if (g.id == kBlock) read = ReadBlock(src, g, time, block);
            else if (g.id == kBlockDuration && g.size <= 8) block.duration = int64_t(src.BigEndian(g.data, size_t(g.size), ok));
            return true;
          });
          if (read) blocks.push_back(std::move(block));
        }
        return true;
      });
    }
    return true;
  });
  // A scale of 0 would put every line at time 0, so the default steps in.
  if (!ok || scaleNs == 0) scaleNs = 1000000;
  // At a scale of 500000, 3000 units are 1500 ms. The product is taken in doubles, as it could
  // overflow 64-bit integers.
  auto ms = [&](int64_t units) { return int64_t(double(units) * double(scaleNs) / 1e6); };
  // One running number per track, since SubRip counts from 1 within each script.
  std::vector<int> counts(texts.size(), 0);
  for (const TextBlock& b : blocks) {
    const auto at = std::find(numbers.begin(), numbers.end(), b.track);
    // Blocks of tracks without a script, such as video and audio, drop out here.
    if (at == numbers.end()) continue;
    const size_t i = size_t(at - numbers.begin());
    ContainerTextTrack& t = texts[i];
    const int64_t start = ms(b.start), end = ms(b.start + b.duration);
    // The text ends at the first zero byte; with none, find gives npos and the whole block is
    // kept.
    std::string line = b.data.substr(0, b.data.find('\0'));
    if (t.ass) {
      // ReadOrder, Layer, Style, Name, MarginL, MarginR, MarginV, Effect, Text
      const size_t order = line.find(',');
      // Without a first comma npos is passed on, so the one test below covers both missing commas.
      const size_t layer = order == std::string::npos ? order : line.find(',', order + 1);
      if (layer == std::string::npos) continue;
      // The read order is dropped and the times go in behind the layer:
      // "5,0,Default,,0,0,0,,Hello" becomes "Dialogue: 0,start,end,Default,,0,0,0,,Hello". The
      // tail brings its own leading comma.
      t.script += "Dialogue: " + line.substr(order + 1, layer - order - 1) + "," + Clock(start, '.') + "," +
                  Clock(end, '.') + line.substr(layer) + "\n";
    } else {
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      // A blank line closes a SubRip entry. Line ends at the end of the text were taken off first,
      // so that just one blank line follows.
      t.script += std::to_string(++counts[i]) + "\n" + Clock(start, ',') + " --> " + Clock(end, ',') + "\n" +
                  line + "\n\n";
    }
  }
  // The Format line names the fields in the order in which the Dialogue lines were put together,
  // so the two must change together. A SubStation track without lines still gets this head.
  for (ContainerTextTrack& t : texts)
    if (t.ass)
      t.script = "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n" +
                 t.script;
  return texts;
}

constexpr uint32_t kDuration = 0x4489;

// Adds up the block sizes of the first video track and divides by the stated duration. Only the
// heads of blocks are read, not the frames. The track list has to come before the clusters,
// because blocks met while video is still 0 are not counted.
int64_t MatroskaVideoBitRate(const Source& src) {
  int budget = kMaxElements, blockBudget = kMaxBlockElements;
  Element header, segment;
  if (!ReadElement(src, 0, src.Size(), header) || header.id != kEbmlHeader ||
      !ReadElement(src, header.End(), src.Size(), segment) || segment.id != kSegment)
    return 0;
  uint64_t scaleNs = 1000000, video = 0, bytes = 0;
  double duration = 0;  // in timecode units
  bool ok = true;
  Children(src, segment.data, segment.End(), budget, [&](const Element& e) {
    // Gives back the step that Children took for this child, since a long film can have more
    // clusters than the header budget allows.
    ++budget;
    if (e.id == kInfo) {
      Children(src, e.data, e.End(), budget, [&](const Element& i) {
        if (i.id == kTimecodeScale && i.size <= 8) scaleNs = src.BigEndian(i.data, size_t(i.size), ok);
        else if (i.id == kDuration) duration = Float(src, i);
        return true;
      });
    } else if (e.id == kTracks) {
      Children(src, e.data, e.End(), budget, [&](const Element& entry) {
        // video is 0 until a video track is found and so also serves as the sign to skip the later
        // entries.
        if (entry.id != kTrackEntry || video) return true;
        uint64_t number = 0, type = 0;
        Children(src, entry.data, entry.End(), budget, [&](const Element& t) {
          if (t.id == kTrackNumber && t.size <= 8) number = src.BigEndian(t.data, size_t(t.size), ok);
          else if (t.id == kTrackType && t.size <= 8) type = src.BigEndian(t.data, size_t(t.size), ok);
          return true;
        });
        // Number and type come in either order, so the choice waits for the end of the entry.
        if (type == 1) video = number;
        return true;
      });
    } else if (e.id == kCluster) {
      if (e.sizeUnknown) return false;
      auto count = [&](const Element& b) {
        // The track number and three bytes of time and flags are not part of the frame: a block of
        // 1004 bytes with a one-byte number adds 1000.
        uint64_t pos = b.data, track = 0;
        bool unused = false;
        if (ReadVint(src, pos, 8, false, track, unused) && track == video && video && pos + 3 <= b.End())
          bytes += b.End() - pos - 3;
      };
      Children(src, e.data, e.End(), blockBudget, [&](const Element& c) {
        if (c.id == kSimpleBlock) count(c);
        else if (c.id == kBlockGroup)
          Children(src, c.data, c.End(), blockBudget, [&](const Element& g) {
            if (g.id == kBlock) count(g);
            return true;
          });
        return true;
      });
    }
    return true;
  });
  // A duration of 60000 at a scale of 1000000 is 60 s; 30000000 bytes then give 4000000 bits a
  // second.
  const double seconds = duration * double(scaleNs) / 1e9;
  // 0 stands for "not known": no duration, or no video block counted.
  return ok && seconds > 0 && bytes > 0 ? int64_t(double(bytes) * 8 / seconds) : 0;
}

// ---- MP4 / QuickTime (boxes) ----

constexpr uint32_t Tag(const char (&t)[5]) {
  // Packs four letters in the order in which BigEndian reads a box type, so the two compare as
  // numbers: "moov" is 0x6D6F6F76. The fifth char is the literal's closing zero.
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
         uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

// The content lies from data up to end, which is also where the next sibling starts.
struct Box {
  uint32_t type = 0;
  uint64_t data = 0;
  uint64_t end = 0;
};

// Reads the box header at pos, which must not lie behind end. False means an unreadable header or
// a size that does not fit, and ends the walk.
bool ReadBox(const Source& src, uint64_t pos, uint64_t end, Box& box) {
  bool ok = true;
  uint64_t size = src.BigEndian(pos, 4, ok);
  box.type = uint32_t(src.BigEndian(pos + 4, 4, ok));
  if (!ok) return false;
  box.data = pos + 8;
  // A size of 1 says that the real one follows in 8 bytes, as boxes beyond 4 GB need it; the
  // header is then 16 bytes long.
  if (size == 1) {
    size = src.BigEndian(pos + 8, 8, ok);
    box.data += 8;
  } else if (size == 0) {
    size = end - pos;  // to the end of the file
  }
  // The size counts the header too, so it is at least 8, or 16 in the long form. A smaller one
  // would keep the walk in place or put the next box inside this header.
  if (!ok || size < box.data - pos || size > end - pos) return false;
  box.end = pos + size;
  return true;
}

// The MP4 counterpart of Children, with the same shared budget and the same stop on false.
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
    // Letters are stored as their distance from 0x60: 0x15C7 splits into 5, 14 and 7, which is
    // "eng". A value outside a to z refuses the whole code.
    const char c = char(((packed >> shift) & 0x1F) + 0x60);
    if (c < 'a' || c > 'z') return {};
    text += c;
  }
  return Stated(text);
}

// The reverse of Tag: 0x61766331 becomes "avc1".
std::string FourCC(uint32_t type) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char((type >> shift) & 0xFF);
  return text;
}

// The sample table's first description (codec, channels, rate) and the
// first frame duration.
void ReadSampleTable(const Source& src, const Box& stbl, ContainerTrack& track, uint64_t timescale,
                     int& budget) {
  // The caller must have set the track's kind by now; without it only the codec id is filled in.
  Boxes(src, stbl.data, stbl.end, budget, [&](const Box& b) {
    bool ok = true;
    if (b.type == Tag("stsd")) {
      Box entry;
      // Version, flags and the entry count take the first 8 bytes. The first entry behind them is
      // itself a box, and its type names the codec.
      if (b.data + 8 < b.end && ReadBox(src, b.data + 8, b.end, entry)) {
        track.codecId = FourCC(entry.type);
        if (track.kind == ContainerTrack::Kind::kAudio && entry.data + 28 <= entry.end) {
          track.channels = int(src.BigEndian(entry.data + 16, 2, ok));
          // The rate is 16.16 fixed point: 0xBB800000 shifted down is 48000.
          track.sampleRate = double(src.BigEndian(entry.data + 24, 4, ok) >> 16);
          if (!ok) {
            track.channels = 0;
            track.sampleRate = 0;
          }
        }
      }
    } else if (b.type == Tag("stts") && track.kind == ContainerTrack::Kind::kVideo) {
      // Only the first run is looked at: its frame count lies at 8 and the duration of each frame
      // at 12. A timescale of 24000 and a duration of 1001 give about 23.976 frames a second.
      const uint64_t entries = b.data + 16 <= b.end ? src.BigEndian(b.data + 4, 4, ok) : 0;
      const uint64_t delta = entries > 0 ? src.BigEndian(b.data + 12, 4, ok) : 0;
      if (ok && delta > 0 && timescale > 0) track.frameRate = double(timescale) / double(delta);
    }
    return true;
  });
}

// Reads the first mdia of the trak. One walk notes the kind, timescale, language and the place of
// minf; the sample table is read after it, because it depends on the first two.
ContainerTrack ReadTrak(const Source& src, const Box& trak, int& budget) {
  ContainerTrack track;
  Boxes(src, trak.data, trak.end, budget, [&](const Box& mdia) {
    if (mdia.type != Tag("mdia")) return true;
    uint64_t timescale = 0;
    Box minf{};
    Boxes(src, mdia.data, mdia.end, budget, [&](const Box& b) {
      bool ok = true;
      if (b.type == Tag("minf")) {
        minf = b;
      } else if (b.type == Tag("mdhd")) {
        const uint64_t version = src.BigEndian(b.data, 1, ok);
        // Version 1 has 8-byte dates and an 8-byte duration, which moves the timescale from 12 to
        // 20 and the language from 20 to 32. A field that lies past the box counts as 0.
        const uint64_t scaleAt = b.data + (version == 1 ? 20 : 12);
        timescale = scaleAt + 4 <= b.end ? src.BigEndian(scaleAt, 4, ok) : 0;
        const uint64_t at = b.data + (version == 1 ? 32 : 20);
        const uint64_t packed = at + 2 <= b.end ? src.BigEndian(at, 2, ok) : 0;
        if (ok) track.language = PackedLanguage(packed);
      } else if (b.type == Tag("hdlr")) {
        // The handler type follows version, flags and one more 4-byte field. Other handlers leave
        // the kind at its default.
        const uint64_t handler = b.data + 12 <= b.end ? src.BigEndian(b.data + 8, 4, ok) : 0;
        if (handler == Tag("vide")) track.kind = ContainerTrack::Kind::kVideo;
        else if (handler == Tag("soun")) track.kind = ContainerTrack::Kind::kAudio;
        else if (handler == Tag("sbtl") || handler == Tag("text") || handler == Tag("subt"))
          track.kind = ContainerTrack::Kind::kSubtitle;
      }
      return true;
    });
    // The kind is known once hdlr is read, wherever minf stands.
    if (minf.type)
      Boxes(src, minf.data, minf.end, budget, [&](const Box& stbl) {
        if (stbl.type == Tag("stbl")) ReadSampleTable(src, stbl, track, timescale, budget);
        return stbl.type != Tag("stbl");
      });
    return false;
  });
  return track;
}

// The first video track's bytes (its sample sizes) over its length.
int64_t Mp4VideoBitRate(const Source& src) {
  // No media data is read, only the tables that describe it. The result stays 0, not known, when
  // one of the needed values is missing.
  int budget = kMaxElements;
  int64_t rate = 0;
  Boxes(src, 0, src.Size(), budget, [&](const Box& moov) {
    if (moov.type != Tag("moov")) return true;
    Boxes(src, moov.data, moov.end, budget, [&](const Box& trak) {
      if (trak.type != Tag("trak")) return true;
      uint64_t timescale = 0, duration = 0, bytes = 0;
      bool video = false, ok = true;
      Boxes(src, trak.data, trak.end, budget, [&](const Box& mdia) {
        if (mdia.type != Tag("mdia")) return true;
        Boxes(src, mdia.data, mdia.end, budget, [&](const Box& b) {
          if (b.type == Tag("mdhd")) {
            const bool v1 = src.BigEndian(b.data, 1, ok) == 1;
            // The duration comes right after the timescale and is 8 bytes wide in version 1, else
            // 4.
            timescale = src.BigEndian(b.data + (v1 ? 20 : 12), 4, ok);
            duration = src.BigEndian(b.data + (v1 ? 24 : 16), v1 ? 8 : 4, ok);
          } else if (b.type == Tag("hdlr")) {
            video = src.BigEndian(b.data + 8, 4, ok) == Tag("vide");
          } else if (b.type == Tag("minf")) {
            // The sizes are summed whatever the kind of the track, as hdlr may come after minf;
            // the test for video follows below.
            Boxes(src, b.data, b.end, budget, [&](const Box& stbl) {
              if (stbl.type != Tag("stbl")) return true;
              Boxes(src, stbl.data, stbl.end, budget, [&](const Box& stsz) {
                if (stsz.type != Tag("stsz")) return true;
                const uint64_t fixed = src.BigEndian(stsz.data + 4, 4, ok);
                const uint64_t count = src.BigEndian(stsz.data + 8, 4, ok);
                // A size other than 0 holds for all samples. With 0, a table of one 4-byte size
                // per sample starts at 12.
                if (fixed) {
                  bytes = fixed * count;
                  return false;
                }
                // The sizes in chunks: one read per sample would be slow.
                std::vector<uint8_t> chunk(4096 * 4);
                // 10000 samples are read as 4096, 4096 and 1808 sizes. A count that runs past the
                // file ends the loop at the first failed read.
                for (uint64_t done = 0; ok && done < count;) {
                  const uint64_t n = std::min<uint64_t>(4096, count - done);
                  ok = src.Bytes(stsz.data + 12 + done * 4, chunk.data(), size_t(n * 4));
                  for (uint64_t i = 0; ok && i < n; ++i)
                    bytes += uint64_t(chunk[i * 4]) << 24 | uint64_t(chunk[i * 4 + 1]) << 16 |
                             uint64_t(chunk[i * 4 + 2]) << 8 | chunk[i * 4 + 3];
                  done += n;
                }
                return false;
              });
              return false;
            });
          }
          return true;
        });
        return false;
      });
      // 5000000 bytes with a timescale of 1000 and a duration of 10000, which is 10 s, give
      // 4000000 bits a second.
      if (ok && video && timescale && duration && bytes)
        rate = int64_t(double(bytes) * 8 * double(timescale) / double(duration));
      // The first video track ends the search, even when its rate could not be worked out.
      return !video;
    });
    return false;
  });
  return rate;
}

// The type of the first box decides. Files commonly open with ftyp; older QuickTime files may
// start right away with the movie, the media data or free space.
bool LooksLikeMp4(const Source& src) {
  Box first;
  if (!ReadBox(src, 0, src.Size(), first)) return false;
  for (uint32_t t : {Tag("ftyp"), Tag("moov"), Tag("mdat"), Tag("free"), Tag("skip"), Tag("wide")})
    if (first.type == t) return true;
  return false;
}

// Each trak gives an entry in file order, also when its kind or codec could not be told. Only the
// first movie box is used.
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

// Nero's chapter list in moov/udta/chpl: version, flags, four reserved
// bytes (version 1), a count, then per chapter a start in 100 ns units and
// a title with a one-byte length.
std::vector<ContainerChapter> ReadMp4Chapters(const Source& src) {
  std::vector<ContainerChapter> chapters;
  if (!LooksLikeMp4(src)) return chapters;
  int budget = kMaxElements;
  // Visits the first child of the given type and stops there, so each nested call goes one level
  // down the path.
  auto inside = [&](const Box& parent, uint32_t type, auto visit) {
    Boxes(src, parent.data, parent.end, budget, [&](const Box& b) {
      if (b.type != type) return true;
      visit(b);
      return false;
    });
  };
  // The whole file is dressed up as a box, so that the top level can be searched by the same
  // helper.
  Box file{0, 0, src.Size()};
  inside(file, Tag("moov"), [&](const Box& moov) {
    inside(moov, Tag("udta"), [&](const Box& udta) {
      inside(udta, Tag("chpl"), [&](const Box& chpl) {
        bool ok = true;
        const uint64_t version = src.BigEndian(chpl.data, 1, ok);
        uint64_t pos = chpl.data + 4 + (version >= 1 ? 4 : 0);
        const uint64_t count = src.BigEndian(pos, 1, ok);
        ++pos;
        // 9 bytes hold the start and the title's length; the loop ends when they no longer fit,
        // whatever the count says.
        for (uint64_t i = 0; ok && i < count && pos + 9 <= chpl.end; ++i) {
          ContainerChapter c;
          // 50000000 units of 100 ns become 5000 ms.
          c.startMs = int64_t(src.BigEndian(pos, 8, ok) / 10000);
          const uint64_t length = src.BigEndian(pos + 8, 1, ok);
          pos += 9;
          // A title that would run past the box ends the list, and the chapters before it are
          // kept.
          if (!ok || length > chpl.end - pos) break;
          c.title = src.Text(pos, length);
          pos += length;
          chapters.push_back(std::move(c));
        }
      });
    });
  });
  return chapters;
}

// ---- MP4 timed text (tx3g) ----

// Subtitle tracks hold a line or a gap per sample: a bound well above any
// film's count keeps a damaged table from running long.
constexpr uint64_t kMaxTextSamples = 1 << 16;

// The tables that tell where each text sample lies and when it shows. times and chunks stay
// run-length coded as in the file; TextTrackScript and SampleOffsets spread them out.
struct SampleTable {
  uint32_t entry = 0;                                 // the first description's type
  std::vector<std::pair<uint64_t, uint64_t>> times;   // stts: count, duration
  std::vector<std::pair<uint64_t, uint64_t>> chunks;  // stsc: first chunk (1-based), samples each
  std::vector<uint64_t> sizes;                        // stsz
  std::vector<uint64_t> offsets;                      // stco / co64
};

// A table box's entries: a count after version and flags, then `fields`
// big-endian values of `width` bytes each.
std::vector<std::vector<uint64_t>> TableEntries(const Source& src, const Box& b, size_t fields, size_t width,
                                                uint64_t skip = 0) {
  std::vector<std::vector<uint64_t>> rows;
  bool ok = true;
  // skip steps over a fixed field ahead of the count, such as the common size in stsz.
  const uint64_t count = src.BigEndian(b.data + 4 + skip, 4, ok);
  uint64_t pos = b.data + 8 + skip;
  // Rows end at the count, the end of the box or the sample limit, whichever comes first, so a
  // damaged count cannot make the list grow without bound.
  for (uint64_t i = 0; ok && i < count && i < kMaxTextSamples && pos + fields * width <= b.end; ++i) {
    std::vector<uint64_t> row;
    for (size_t f = 0; f < fields; ++f, pos += width) row.push_back(src.BigEndian(pos, width, ok));
    if (ok) rows.push_back(std::move(row));
  }
  return rows;
}

SampleTable ReadTextSampleTable(const Source& src, const Box& stbl, int& budget) {
  SampleTable t;
  Boxes(src, stbl.data, stbl.end, budget, [&](const Box& b) {
    bool ok = true;
    if (b.type == Tag("stsd")) {
      Box entry;
      if (b.data + 8 < b.end && ReadBox(src, b.data + 8, b.end, entry)) t.entry = entry.type;
    } else if (b.type == Tag("stts")) {
      for (const auto& r : TableEntries(src, b, 2, 4)) t.times.emplace_back(r[0], r[1]);
    } else if (b.type == Tag("stsc")) {
      // The third value picks a sample description and is not kept.
      for (const auto& r : TableEntries(src, b, 3, 4)) t.chunks.emplace_back(r[0], r[1]);
    } else if (b.type == Tag("stsz")) {
      const uint64_t fixed = src.BigEndian(b.data + 4, 4, ok);
      const uint64_t count = src.BigEndian(b.data + 8, 4, ok);
      // A common size is written out once per sample, so the later steps deal with one form only.
      if (ok && fixed) t.sizes.assign(size_t(std::min(count, kMaxTextSamples)), fixed);
      else if (ok)
        for (const auto& r : TableEntries(src, b, 1, 4, 4)) t.sizes.push_back(r[0]);
    } else if (b.type == Tag("stco") || b.type == Tag("co64")) {
      // The two boxes differ only in the width of an offset.
      for (const auto& r : TableEntries(src, b, 1, b.type == Tag("co64") ? 8 : 4)) t.offsets.push_back(r[0]);
    }
    return true;
  });
  return t;
}

// Where each sample lies: chunk by chunk, the samples one after another.
std::vector<uint64_t> SampleOffsets(const SampleTable& t) {
  std::vector<uint64_t> at;
  for (size_t chunk = 0; chunk < t.offsets.size() && at.size() < t.sizes.size(); ++chunk) {
    // The last row whose first chunk is not beyond this one holds, which relies on rows in rising
    // order; chunk counts from 0, the rows from 1. Rows (1, 3) and (3, 1) give chunks 1 and 2
    // three samples each and chunk 3 one.
    uint64_t perChunk = 0;
    for (const auto& [first, samples] : t.chunks)
      if (first <= chunk + 1) perChunk = samples;
    uint64_t pos = t.offsets[chunk];
    for (uint64_t i = 0; i < perChunk && at.size() < t.sizes.size(); ++i) {
      at.push_back(pos);
      // The last entry of at is the sample just placed, so its size leads to the next: sizes 10,
      // 20, 30 in a chunk at 1000 start at 1000, 1010 and 1030.
      pos += t.sizes[at.size() - 1];
    }
  }
  // Shorter than sizes when the chunks run out, which is why TextTrackScript goes by the length of
  // this list.
  return at;
}

// A sample's text is UTF-8, or UTF-16 when it starts with the byte order mark.
std::string SampleText(const std::string& raw) {
  if (raw.size() < 2 || uint8_t(raw[0]) != 0xFE || uint8_t(raw[1]) != 0xFF) return raw;
  std::string out;
  // Starts behind the mark and takes two bytes at a time; an odd last byte is dropped.
  for (size_t i = 2; i + 1 < raw.size(); i += 2) {
    uint32_t c = uint32_t(uint8_t(raw[i])) << 8 | uint8_t(raw[i + 1]);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < raw.size()) {
      const uint32_t low = uint32_t(uint8_t(raw[i + 2])) << 8 | uint8_t(raw[i + 3]);
      if (low >= 0xDC00 && low < 0xE000) {
        // A surrogate pair joins into one character, D83D DE00 into 0x1F600, and its second half
        // is skipped.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    // The value decides the length in UTF-8, from one to four bytes: 0xE9 becomes C3 A9, and
    // 0x20AC becomes E2 82 AC.
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | c >> 12);
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | c >> 18);
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A tx3g track's lines as SubRip text; the gaps (empty samples) are left out.
std::string TextTrackScript(const Source& src, const SampleTable& t, uint64_t timescale) {
  std::string script;
  const std::vector<uint64_t> at = SampleOffsets(t);
  uint64_t time = 0;
  size_t sample = 0;
  int number = 0;
  // timescale must not be 0, which ReadMp4Text checks before the call. At 600 units a second, 1500
  // units are 2500 ms.
  auto ms = [&](uint64_t units) { return int64_t(double(units) * 1000.0 / double(timescale)); };
  for (const auto& [count, duration] : t.times) {
    // The step in the loop head also runs on continue, so a gap or an unreadable sample still
    // moves the time on. Otherwise the lines after it would come too early.
    for (uint64_t i = 0; i < count && sample < at.size(); ++i, ++sample, time += duration) {
      bool ok = true;
      // A sample opens with the text's length in two bytes; what follows the text, such as
      // styling, is not read. A sample under 2 bytes counts as a gap.
      const uint64_t length = t.sizes[sample] >= 2 ? src.BigEndian(at[sample], 2, ok) : 0;
      // The size is at least 2 when the last test is reached, as a smaller one gave length 0, so
      // the subtraction cannot wrap.
      if (!ok || length == 0 || length > t.sizes[sample] - 2) continue;
      std::string raw(size_t(std::min(length, kMaxLineBytes)), '\0');
      if (!src.Bytes(at[sample] + 2, raw.data(), raw.size())) continue;
      std::string line = SampleText(raw);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == '\0')) line.pop_back();
      if (line.empty()) continue;
      script += std::to_string(++number) + "\n" + Clock(ms(time), ',') + " --> " + Clock(ms(time + duration), ',') +
                "\n" + line + "\n\n";
    }
    if (sample >= at.size()) break;
  }
  return script;
}

// ReadTrak tells kind and codec first, so other tracks are left before their sample lists are
// read. A tx3g track is then walked again for its title, timescale and samples, and is listed even
// if its script stays empty.
std::vector<ContainerTextTrack> ReadMp4Text(const Source& src) {
  std::vector<ContainerTextTrack> texts;
  if (!LooksLikeMp4(src)) return texts;
  int budget = kMaxElements;
  Boxes(src, 0, src.Size(), budget, [&](const Box& moov) {
    if (moov.type != Tag("moov")) return true;
    Boxes(src, moov.data, moov.end, budget, [&](const Box& trak) {
      if (trak.type != Tag("trak")) return true;
      ContainerTextTrack text{ReadTrak(src, trak, budget), false, {}};
      if (text.track.kind != ContainerTrack::Kind::kSubtitle || text.track.codecId != "tx3g") return true;
      uint64_t timescale = 0;
      Boxes(src, trak.data, trak.end, budget, [&](const Box& b) {
        bool ok = true;
        if (b.type == Tag("udta")) {
          // The track's title, stored as bare text.
          Boxes(src, b.data, b.end, budget, [&](const Box& name) {
            if (name.type == Tag("name")) text.track.name = src.Text(name.data, name.end - name.data);
            return name.type != Tag("name");
          });
        } else if (b.type == Tag("mdia")) {
          // mdhd has to come before minf here: while the timescale is 0 the samples are skipped
          // and the script stays empty.
          Boxes(src, b.data, b.end, budget, [&](const Box& m) {
            if (m.type == Tag("mdhd")) {
              const bool v1 = src.BigEndian(m.data, 1, ok) == 1;
              timescale = src.BigEndian(m.data + (v1 ? 20 : 12), 4, ok);
              if (!ok) timescale = 0;
            } else if (m.type == Tag("minf") && timescale) {
              Boxes(src, m.data, m.end, budget, [&](const Box& stbl) {
                if (stbl.type == Tag("stbl")) text.script = TextTrackScript(src, ReadTextSampleTable(src, stbl, budget), timescale);
                return stbl.type != Tag("stbl");
              });
            }
            return true;
          });
        }
        return true;
      });
      texts.push_back(std::move(text));
      return true;
    });
    return false;
  });
  return texts;
}

}  // namespace

// Goes through the table in order and takes the first prefix that fits, so a longer id must stand
// before a shorter one that begins it: V_MPEG4/ISO/AVC comes before V_MPEG4/ISO/. An id that fits
// no row is returned as it is.
std::string CodecFormatName(const std::string& codecId) {
  static const struct {
    const char* prefix;  // ids that begin so, Matroska's ids with their variants
    const char* name;
  } kNames[] = {
      {"V_MPEG4/ISO/AVC", "AVC"},  {"avc1", "AVC"},           {"avc3", "AVC"},
      {"V_MPEGH/ISO/HEVC", "HEVC"}, {"hvc1", "HEVC"},         {"hev1", "HEVC"},
      {"V_MPEG4/ISO/", "MPEG-4 Visual"}, {"mp4v", "MPEG-4 Visual"}, {"V_VP8", "VP8"},
      {"V_VP9", "VP9"},             {"vp09", "VP9"},          {"V_AV1", "AV1"},
      {"av01", "AV1"},              {"V_MPEG1", "MPEG Video"}, {"V_MPEG2", "MPEG Video"},
      {"V_THEORA", "Theora"},       {"A_AAC", "AAC"},         {"mp4a", "AAC"},
      {"A_MPEG/L3", "MPEG Audio"},  {"A_MPEG/L2", "MPEG Audio"}, {"A_MPEG/L1", "MPEG Audio"},
      {"A_AC3", "AC-3"},            {"ac-3", "AC-3"},         {"A_EAC3", "E-AC-3"},
      {"ec-3", "E-AC-3"},           {"A_DTS", "DTS"},         {"A_VORBIS", "Vorbis"},
      {"A_OPUS", "Opus"},           {"Opus", "Opus"},         {"A_FLAC", "FLAC"},
      {"fLaC", "FLAC"},             {"A_PCM/", "PCM"},        {"sowt", "PCM"},
      {"twos", "PCM"},              {"lpcm", "PCM"},          {"S_TEXT/UTF8", "UTF-8"},
      {"S_TEXT/ASS", "ASS"},        {"S_TEXT/SSA", "SSA"},    {"S_TEXT/WEBVTT", "WebVTT"},
      {"S_VOBSUB", "VobSub"},       {"S_HDMV/PGS", "PGS"},    {"tx3g", "Timed Text"},
  };
  // rfind from position 0 can only match at the start, which makes it a prefix test.
  for (const auto& n : kNames)
    if (codecId.rfind(n.prefix, 0) == 0) return n.name;
  return codecId;
}

std::vector<ContainerChapter> ReadContainerChapters(const ReadAt& read, uint64_t fileSize) {
  const Source src(read, fileSize);
  std::vector<ContainerChapter> chapters = ReadMatroskaChapters(src);
  if (chapters.empty()) chapters = ReadMp4Chapters(src);
  // The stable sort keeps chapters with the same start in file order.
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const ContainerChapter& a, const ContainerChapter& b) { return a.startMs < b.startMs; });
  return chapters;
}

// The formats are not told apart beforehand: ReadMatroska gives up at the file's head when it is
// no Matroska, so trying it first costs little.
std::vector<ContainerTrack> ReadContainerTracks(const ReadAt& read, uint64_t fileSize) {
  const Source src(read, fileSize);
  std::vector<ContainerTrack> tracks = ReadMatroska(src);
  return tracks.empty() ? ReadMp4(src) : tracks;
}

// Tracks come with their finished scripts. The list is empty when neither format has a text track
// that can be written out.
std::vector<ContainerTextTrack> ReadContainerTextTracks(const ReadAt& read, uint64_t fileSize) {
  const Source src(read, fileSize);
  std::vector<ContainerTextTrack> texts = ReadMatroskaText(src);
  return texts.empty() ? ReadMp4Text(src) : texts;
}

int64_t ReadVideoBitRate(const ReadAt& read, uint64_t fileSize) {
  const Source src(read, fileSize);
  const int64_t rate = MatroskaVideoBitRate(src);
  // Mp4VideoBitRate does not check the format itself, unlike the other MP4 readers, so the check
  // is made here. It also keeps a Matroska file of unknown rate from being walked as boxes.
  return rate || !LooksLikeMp4(src) ? rate : Mp4VideoBitRate(src);
}

// Returns copies in their old order, so a position in the result counts only tracks of that kind.
std::vector<ContainerTrack> TracksOfKind(const std::vector<ContainerTrack>& tracks,
                                         ContainerTrack::Kind kind) {
  std::vector<ContainerTrack> out;
  for (const auto& t : tracks)
    if (t.kind == kind) out.push_back(t);
  return out;
}

}  // namespace kq
