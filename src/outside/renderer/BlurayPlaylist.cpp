/*
 * Parses a playlist's bytes into clips and chapter starts. The header gives the addresses of two
 * sections; ReadItems fills the clips from the first, and ReadMarks then uses them to place the
 * chapters. Both move one bounds-checked Reader, and any failed read rejects the whole file.
 */
#include "outside/renderer/BlurayPlaylist.h"

namespace kq {

namespace {

constexpr int64_t kTicksPerMs = 45;
constexpr uint8_t kEntryMark = 1;  // a chapter; the other kind marks a link point

// Big-endian fields; false once a read would leave the bytes.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  bool At(size_t pos) {
    pos_ = pos;
    return pos_ <= b_.size();
  }
  bool Skip(size_t n) { return At(pos_ + n); }
  size_t Pos() const { return pos_; }
  bool U8(uint8_t& v) { return Take(1, v); }
  bool U16(uint16_t& v) { return Take(2, v); }
  bool U32(uint32_t& v) { return Take(4, v); }
  bool Text(size_t n, std::string& v) {
    // The position is tested first because At stores it even when it lies past the end, and the
    // unsigned subtraction would then wrap to a huge number.
    if (pos_ > b_.size() || b_.size() - pos_ < n) return false;
    v.assign(b_.substr(pos_, n));
    pos_ += n;
    return true;
  }

 private:
  template <class T>
  bool Take(size_t n, T& v) {
    if (pos_ > b_.size() || b_.size() - pos_ < n) return false;
    uint64_t x = 0;
    // The first byte ends up highest: 01 02 becomes 0x0102, or 258.
    for (size_t i = 0; i < n; ++i) x = x << 8 | uint8_t(b_[pos_ + i]);
    v = T(x);
    pos_ += n;
    return true;
  }
  std::string_view b_;
  size_t pos_ = 0;
};

bool ReadItems(Reader& r, uint32_t start, BlurayPlaylist& out) {
  uint16_t count = 0;
  // length (4), reserved (2), then the number of play items.
  if (!r.At(start) || !r.Skip(6) || !r.U16(count) || !r.Skip(2)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    if (!r.U16(length)) return false;
    // The length counts from just after its own field, so next is where the following item starts,
    // whatever this one holds beyond the fields read here.
    const size_t next = r.Pos() + length;
    BlurayPlayItem item;
    std::string codec;
    uint32_t in = 0, outTime = 0;
    // Clip name (5), codec (4), flags (2), STC id (1), in and out times.
    if (!r.Text(5, item.clip) || !r.Text(4, codec) || !r.Skip(3) || !r.U32(in) || !r.U32(outTime)) return false;
    // An item may not end before it begins, nor be shorter than the fields just read, or the jump
    // to next would go backwards.
    if (outTime < in || next < r.Pos()) return false;
    item.inMs = in / kTicksPerMs;
    item.outMs = outTime / kTicksPerMs;
    out.items.push_back(std::move(item));
    if (!r.At(next)) return false;
  }
  return true;
}

bool ReadMarks(Reader& r, uint32_t start, BlurayPlaylist& out) {
  uint16_t count = 0;
  if (!r.At(start) || !r.Skip(4) || !r.U16(count)) return false;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t kind = 0;
    uint16_t item = 0;
    uint32_t at = 0;
    // reserved (1), kind (1), play item (2), time (4), stream id (2), duration (4).
    if (!r.Skip(1) || !r.U8(kind) || !r.U16(item) || !r.U32(at) || !r.Skip(6)) return false;
    // The mark has been read in full by now, so skipping it leaves the reader at the next one. The
    // index check guards the lookups below.
    if (kind != kEntryMark || item >= out.items.size()) continue;
    int64_t before = 0;
    for (uint16_t k = 0; k < item; ++k) before += out.items[k].outMs - out.items[k].inMs;
    // Marks count in the clip's own time. If item 0 plays 60000 ms and item 1 starts at 5000, a
    // mark in item 1 at 8000 gives 60000 + 3000 = 63000. A mark before the item's start counts as
    // its start.
    const int64_t into = int64_t(at / kTicksPerMs) - out.items[item].inMs;
    out.chapterStartsMs.push_back(before + (into > 0 ? into : 0));
  }
  return true;
}

}  // namespace

int64_t BlurayPlaylist::DurationMs() const {
  int64_t ms = 0;
  for (const BlurayPlayItem& i : items) ms += i.outMs - i.inMs;
  return ms;
}

bool ReadBlurayPlaylist(std::string_view bytes, BlurayPlaylist& out) {
  out = BlurayPlaylist();
  Reader r(bytes);
  std::string magic, version;
  uint32_t items = 0, marks = 0;
  if (!r.Text(4, magic) || magic != "MPLS" || !r.Text(4, version) || !r.U32(items) || !r.U32(marks)) return false;
  // Items must be read before marks, which look up their times. A playlist without items is
  // refused, and out is emptied so that no half-read list reaches the caller.
  if (!ReadItems(r, items, out) || out.items.empty() || !ReadMarks(r, marks, out)) {
    out = BlurayPlaylist();
    return false;
  }
  return true;
}

}  // namespace kq
