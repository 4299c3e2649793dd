#include "outside/renderer/DvdSubpictures.h"

#include <algorithm>

namespace kq {

namespace {

constexpr uint8_t kPackStart = 0xBA, kPrivateStream1 = 0xBD, kPrivateStream2 = 0xBF;
constexpr size_t kNavStartTime = 13;  // in the navigation packet's body: substream byte, then 12 bytes of header
constexpr int kMaxCommandSequences = 64;
constexpr int64_t kMaxPixels = 1 << 21;  // far more than a DVD frame holds
constexpr uint32_t kColourChangeEnd = 0x0FFFFFFF;
constexpr size_t kMaxChangePoints = 8;  // a line range's, as a disc may hold them

uint32_t Be(std::string_view b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

bool StartCode(std::string_view b, size_t at) {
  return at + 4 <= b.size() && b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1;
}

// Five bytes: 33 bits with marker bits between.
int64_t Pts(std::string_view b, size_t at) {
  const auto u = [&](size_t i) { return int64_t(uint8_t(b[at + i])); };
  return ((u(0) >> 1) & 7) << 30 | u(1) << 22 | (u(2) >> 1) << 15 | u(3) << 7 | u(4) >> 1;
}

// The unit's pixel data: 2-bit values, run-length coded in nibbles.
class NibbleReader {
 public:
  NibbleReader(std::string_view b, size_t at, size_t end) : b_(b), pos_(at * 2), end_(end * 2) {}
  bool Next(uint32_t& v) {
    if (pos_ >= end_) return false;
    const uint8_t byte = uint8_t(b_[pos_ / 2]);
    v = pos_ % 2 ? byte & 0x0F : byte >> 4;
    ++pos_;
    return true;
  }
  void Align() { pos_ += pos_ % 2; }

 private:
  std::string_view b_;
  size_t pos_, end_;
};

// A run: 1-3 pixels in one nibble, 4-15 in two, 16-63 in three, 64-255
// in four; a count of 0 runs to the end of the line.
bool ReadRun(NibbleReader& r, uint32_t& count, uint32_t& value) {
  uint32_t code = 0, n = 0;
  for (uint32_t limit : {0x4u, 0x10u, 0x40u, 0x100u}) {
    if (!r.Next(n)) return false;
    code = (code << 4) | n;
    if (code >= limit) break;
  }
  count = code >> 2;
  value = code & 3;
  return true;
}

// One range of lines of a colour change command, its points left to right:
// from each point's column on, the values take that point's colours and
// contrasts instead of the unit's.
struct ColourChange {
  int firstLine = 0, lastLine = 0;
  struct Point {
    int column = 0;
    uint32_t colours = 0, alphas = 0;
  };
  std::vector<Point> points;
};

// The ranges up to the end code, top to bottom. False for one that runs
// past its bytes, has no end code, lines upside down or out of order,
// columns not left to right, or more points than a range may hold.
bool ReadColourChanges(std::string_view b, std::vector<ColourChange>& out) {
  out.clear();
  for (size_t at = 0;;) {
    if (at + 4 > b.size()) return false;
    const uint32_t line = Be(b, at, 4);
    at += 4;
    if (line == kColourChangeEnd) return true;
    ColourChange range;
    range.firstLine = int((line >> 16) & 0xFFF);
    range.lastLine = int(line & 0xFFF);
    const size_t points = (line >> 12) & 0xF;
    if (points == 0 || points > kMaxChangePoints || range.lastLine < range.firstLine) return false;
    if (!out.empty() && range.firstLine <= out.back().lastLine) return false;
    for (size_t i = 0; i < points; ++i, at += 6) {
      if (at + 6 > b.size()) return false;
      const int column = int(Be(b, at, 2) & 0xFFF);
      if (!range.points.empty() && column <= range.points.back().column) return false;
      range.points.push_back({column, Be(b, at + 2, 2), Be(b, at + 4, 2)});
    }
    out.push_back(std::move(range));
  }
}

uint32_t Look(const std::array<uint32_t, 16>& palette, uint32_t colours, uint32_t alphas, uint32_t value) {
  const uint32_t colour = palette[(colours >> (4 * value)) & 0xF] & 0xFFFFFF;
  return (((alphas >> (4 * value)) & 0xF) * 17) << 24 | colour;
}

// The changed ranges' pixels recoloured; lines and columns count in the
// frame, as the unit's area does.
void ApplyColourChanges(SubpictureImage& image, const std::vector<ColourChange>& changes,
                        const std::array<uint32_t, 16>& palette) {
  size_t r = 0;
  for (int y = 0; y < image.height; ++y) {
    const int line = image.y + y;
    while (r < changes.size() && changes[r].lastLine < line) ++r;
    if (r == changes.size()) return;
    if (changes[r].firstLine > line) continue;
    const auto& points = changes[r].points;
    for (size_t p = 0; p < points.size(); ++p) {
      uint32_t look[4];
      for (uint32_t v = 0; v < 4; ++v) look[v] = Look(palette, points[p].colours, points[p].alphas, v);
      const int from = std::max(points[p].column - image.x, 0);
      const int to = p + 1 < points.size() ? std::min(points[p + 1].column - image.x, image.width) : image.width;
      for (int x = from; x < to; ++x) {
        const size_t i = size_t(y) * size_t(image.width) + size_t(x);
        image.pixels[i] = look[image.values[i] & 3];
      }
    }
  }
}

}  // namespace

void SubpictureGatherer::Feed(std::string_view s, std::vector<SubpictureUnit>& done) {
  if (s.size() < 14 || !StartCode(s, 0) || uint8_t(s[3]) != kPackStart) return;
  size_t at = 0;
  if ((uint8_t(s[4]) & 0xC0) == 0x40)
    at = 14 + (uint8_t(s[13]) & 7);  // MPEG-2, with its stuffing
  else if ((uint8_t(s[4]) & 0xF0) == 0x20)
    at = 12;  // MPEG-1
  else
    return;
  while (at + 6 <= s.size() && StartCode(s, at)) {
    const uint8_t id = uint8_t(s[at + 3]);
    if (id < 0xBB) return;  // the end code, or no packet
    const size_t body = at + 6, end = body + Be(s, at + 4, 2);
    if (end > s.size()) return;  // a packet never leaves its pack
    at = end;
    if (id == kPrivateStream2) {
      if (firstNavPts_ < 0 && end - body >= kNavStartTime + 4 && s[body] == 0)
        firstNavPts_ = Be(s, body + kNavStartTime, 4);
      continue;
    }
    const bool media = id == kPrivateStream1 || (id >= 0xC0 && id <= 0xEF);
    if (!media || end - body < 3 || (uint8_t(s[body]) & 0xC0) != 0x80) continue;
    const uint8_t flags = uint8_t(s[body + 1]), header = uint8_t(s[body + 2]);
    const size_t payload = body + 3 + header;
    if (payload > end) continue;
    const int64_t pts = (flags & 0x80) && header >= 5 ? Pts(s, body + 3) : -1;
    if (pts >= 0) latestPts_ = std::max(latestPts_, pts);
    if (id != kPrivateStream1 || payload >= end) continue;
    const uint8_t sub = uint8_t(s[payload]);
    if ((sub & 0xE0) == 0x20) TakePayload(sub & 0x1F, pts, s.substr(payload + 1, end - payload - 1), done);
  }
}

void SubpictureGatherer::TakePayload(int stream, int64_t pts, std::string_view data, std::vector<SubpictureUnit>& done) {
  Pending& p = pending_[size_t(stream)];
  // A unit's first packet carries its time; one without is the rest of it.
  if (pts >= 0) {
    p.pts = pts;
    p.bytes.assign(data);
  } else if (p.pts >= 0) {
    p.bytes.append(data);
  } else {
    return;
  }
  if (p.bytes.size() < 2) return;
  const size_t size = Be(p.bytes, 0, 2);
  if (size < 4) {
    p = Pending();
    return;
  }
  if (p.bytes.size() < size) return;
  p.bytes.resize(size);
  done.push_back(SubpictureUnit{stream, p.pts, std::move(p.bytes)});
  p = Pending();
}

void SubpictureGatherer::Restart() { pending_ = {}; }

uint32_t YCrCbToRgb(uint32_t v) {
  // ITU-R BT.601, studio range, in fixed point.
  const int y = int((v >> 16) & 0xFF) - 16, cr = int((v >> 8) & 0xFF) - 128, cb = int(v & 0xFF) - 128;
  const auto clamp = [](int c) { return uint32_t(std::clamp((c + 128) >> 8, 0, 255)); };
  const int ly = 298 * y;
  return clamp(ly + 409 * cr) << 16 | clamp(ly - 208 * cr - 100 * cb) << 8 | clamp(ly + 516 * cb);
}

bool DecodeSubpicture(std::string_view b, const std::array<uint32_t, 16>& palette, SubpictureImage& image) {
  image = SubpictureImage();
  if (b.size() < 4) return false;
  const size_t size = Be(b, 0, 2), table = Be(b, 2, 2);
  if (size > b.size() || table < 4 || table + 4 > size) return false;
  uint32_t colours = 0, alphas = 0;
  int x1 = -1, x2 = -1, y1 = -1, y2 = -1;
  size_t field[2] = {0, 0};
  bool started = false, stopped = false, areaSet = false, fieldsSet = false;
  std::vector<ColourChange> changes;  // the last command's
  size_t at = table;
  for (int n = 0; n < kMaxCommandSequences; ++n) {
    if (at + 4 > size) return false;
    const int64_t delayMs = int64_t(Be(b, at, 2)) * 1024 / 90;  // in units of 1,024 ticks of 90 kHz
    const size_t next = Be(b, at + 2, 2);
    size_t c = at + 4;
    for (bool more = true; more;) {
      if (c >= size) return false;
      const uint8_t command = uint8_t(b[c++]);
      // Bytes of the command's arguments, all inside the unit.
      const auto args = [&](size_t bytes) { return c + bytes <= size; };
      switch (command) {
        case 0x00:  // forced start
          image.forced = true;
          [[fallthrough]];
        case 0x01:
          if (!started) image.startMs = delayMs;
          started = true;
          break;
        case 0x02:
          if (!stopped) image.stopMs = delayMs;
          stopped = true;
          break;
        case 0x03:
        case 0x04:
          if (!args(2)) return false;
          (command == 0x03 ? colours : alphas) = Be(b, c, 2);
          c += 2;
          break;
        case 0x05: {
          if (!args(6)) return false;
          const uint32_t xs = Be(b, c, 3), ys = Be(b, c + 3, 3);
          x1 = int(xs >> 12), x2 = int(xs & 0xFFF), y1 = int(ys >> 12), y2 = int(ys & 0xFFF);
          areaSet = true;
          c += 6;
          break;
        }
        case 0x06:
          if (!args(4)) return false;
          field[0] = Be(b, c, 2), field[1] = Be(b, c + 2, 2);
          fieldsSet = true;
          c += 4;
          break;
        case 0x07: {  // colour changes within the area; the size counts its own two bytes
          if (!args(2)) return false;
          const size_t bytes = Be(b, c, 2);
          if (bytes < 2 || !args(bytes) || !ReadColourChanges(b.substr(c + 2, bytes - 2), changes)) return false;
          c += bytes;
          break;
        }
        case 0xFF:
          more = false;
          break;
        default:
          return false;
      }
    }
    if (next == at) break;  // the last sequence points at itself
    if (next < at) return false;
    at = next;
  }
  if (!started || !areaSet || !fieldsSet || x2 < x1 || y2 < y1) return false;
  if (stopped && image.stopMs <= image.startMs) return false;
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  if (int64_t(width) * height > kMaxPixels) return false;
  if (field[0] < 4 || field[1] < 4 || field[0] >= size || field[1] >= size) return false;
  uint32_t look[4];
  for (uint32_t v = 0; v < 4; ++v) look[v] = Look(palette, colours, alphas, v);
  image.pixels.assign(size_t(width) * size_t(height), 0);
  image.values.assign(image.pixels.size(), 0);
  // The top field holds the even lines, the bottom field the odd ones.
  for (int f = 0; f < 2; ++f) {
    NibbleReader r(b, field[f], table);
    for (int y = f; y < height; y += 2) {
      uint32_t* row = &image.pixels[size_t(y) * size_t(width)];
      for (int x = 0; x < width;) {
        uint32_t count = 0, value = 0;
        if (!ReadRun(r, count, value)) {
          image = SubpictureImage();
          return false;
        }
        const int n = count == 0 ? width - x : std::min(int(count), width - x);
        std::fill(row + x, row + x + n, look[value]);
        std::fill_n(image.values.begin() + (row - image.pixels.data()) + x, n, uint8_t(value));
        x += n;
      }
      r.Align();
    }
  }
  image.x = x1;
  image.y = y1;
  image.width = width;
  image.height = height;
  ApplyColourChanges(image, changes, palette);
  return true;
}

void ColourArea(SubpictureImage& image, int left, int top, int right, int bottom, uint32_t colourAndContrast,
                const std::array<uint32_t, 16>& palette) {
  if (image.values.size() != image.pixels.size()) return;
  uint32_t look[4];
  for (uint32_t v = 0; v < 4; ++v) {
    const uint32_t colour = palette[(colourAndContrast >> (16 + 4 * v)) & 0xF] & 0xFFFFFF;
    look[v] = (((colourAndContrast >> (4 * v)) & 0xF) * 17) << 24 | colour;
  }
  const int x1 = std::max(left - image.x, 0), x2 = std::min(right - image.x, image.width - 1);
  const int y1 = std::max(top - image.y, 0), y2 = std::min(bottom - image.y, image.height - 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const size_t i = size_t(y) * size_t(image.width) + size_t(x);
      image.pixels[i] = look[image.values[i] & 3];
    }
}

uint32_t BlendPixel(uint32_t over, uint32_t under) {
  const uint32_t a = over >> 24;
  const auto mix = [a](uint32_t o, uint32_t u) { return (o * a + u * (255 - a) + 127) / 255; };
  return mix(over >> 16 & 0xFF, under >> 16 & 0xFF) << 16 | mix(over >> 8 & 0xFF, under >> 8 & 0xFF) << 8 |
         mix(over & 0xFF, under & 0xFF);
}

void BlendSubpicture(uint8_t* bgr, int width, int height, int stride, bool bottomUp, const SubpictureImage& image,
                     int x, int y, int w, int h) {
  if (!bgr || w <= 0 || h <= 0 || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < size_t(image.width) * size_t(image.height))
    return;
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row) {
    const uint32_t* src = &image.pixels[size_t(int64_t(row - y) * image.height / h) * size_t(image.width)];
    uint8_t* line = bgr + size_t(bottomUp ? height - 1 - row : row) * size_t(stride);
    for (int col = std::max(x, 0); col < std::min(x + w, width); ++col) {
      const uint32_t p = src[int64_t(col - x) * image.width / w];
      if ((p >> 24) == 0) continue;
      uint8_t* d = line + size_t(col) * 3;
      const uint32_t out = BlendPixel(p, uint32_t(d[2]) << 16 | uint32_t(d[1]) << 8 | d[0]);
      d[0] = uint8_t(out), d[1] = uint8_t(out >> 8), d[2] = uint8_t(out >> 16);
    }
  }
}

}  // namespace kq
