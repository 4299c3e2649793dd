/*
 * Decodes the button highlight from a DVD menu's NAV packs and turns a run of packs into timed
 * spans. IsNavPack is the gate: the readers call it before they touch a field, because Field
 * itself checks no bounds. DvdHighlightTrack::Feed takes a cell's sectors in play order, reads
 * times and buttons from each pack, and opens, replaces or amends the last span according to the
 * pack's status. HighlightAt and NeighbourButton then answer lookups on the finished data without
 * changing it.
 */
#include "outside/renderer/DvdNavPack.h"

#include <cstdint>

namespace kq {

namespace {

constexpr size_t kSector = 2048;
// The pack header (14 bytes) and the system header (24) come first; then the
// private stream 2 packet whose first data byte 0 marks the control info.
constexpr size_t kControlPacket = 0x26, kControlInfo = 0x2D;
// Within the control info: the highlight's general part, the colour table
// (three sets of 8 bytes: selected, then activated), then 18 bytes a button.
constexpr size_t kHighlight = 0x60, kColourTable = kHighlight + 0x16, kButtonTable = kHighlight + 0x2E;
constexpr size_t kButtonBytes = 18;
constexpr size_t kUnitStart = 0x0C;  // in the control info: the unit's start time
constexpr uint32_t kNoTime = 0xFFFFFFFF;
constexpr int kStatusNew = 1, kStatusNewCommands = 3;
// With 36 buttons of 18 bytes the table ends at byte 835, well inside the sector, so the count
// check also bounds the button reads.
constexpr int kMaxButtons = 36;

// The caller must make sure that at + n lies inside b; n is at most 4, or the high bytes are
// shifted out.
uint32_t Field(std::string_view b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

}  // namespace

// The patterns start with zero bytes, so their length is given as 4; taken as C strings they would
// be empty.
bool IsNavPack(std::string_view s) {
  static constexpr char kPack[] = {0, 0, 1, char(0xBA)};
  static constexpr char kSystem[] = {0, 0, 1, char(0xBB)};
  static constexpr char kPrivate2[] = {0, 0, 1, char(0xBF)};
  return s.size() >= kSector && s.substr(0, 4) == std::string_view(kPack, 4) &&
         s.substr(0x0E, 4) == std::string_view(kSystem, 4) &&
         s.substr(kControlPacket, 4) == std::string_view(kPrivate2, 4) && s[kControlInfo - 1] == 0;
}

DvdButtons ReadNavPackButtons(std::string_view s) {
  DvdButtons out;
  if (!IsNavPack(s)) return out;
  const size_t h = kControlInfo + kHighlight;
  // The status's low two bits: 0 says the unit has no highlight.
  if ((Field(s, h, 2) & 3) == 0) return out;
  const int count = int(Field(s, h + 17, 1));
  if (count > kMaxButtons) return out;
  out.forcedSelect = int(Field(s, h + 20, 1));
  out.forcedActivate = int(Field(s, h + 21, 1));
  for (size_t set = 0; set < 3; ++set) {
    out.selectColours[set] = Field(s, kControlInfo + kColourTable + set * 8, 4);
    out.actionColours[set] = Field(s, kControlInfo + kColourTable + set * 8 + 4, 4);
  }
  for (int i = 0; i < count; ++i) {
    const size_t at = kControlInfo + kButtonTable + size_t(i) * kButtonBytes;
    // Each three-byte word packs 2 bits, then two 10-bit coordinates with 2 spare bits between
    // them. For example 0x4640C8 gives colour set 1, left 0x64 = 100 and right 0xC8 = 200.
    const uint32_t x = Field(s, at, 3), y = Field(s, at + 3, 3);
    DvdButton b;
    b.colours = int(x >> 22);
    b.left = int((x >> 12) & 0x3FF);
    b.right = int(x & 0x3FF);
    b.autoAction = (y >> 22) == 1;
    b.top = int((y >> 12) & 0x3FF);
    b.bottom = int(y & 0x3FF);
    // Six bits allow up to 63, more than there may be buttons; NeighbourButton checks the range
    // when a move is made.
    b.upper = int(Field(s, at + 6, 1) & 0x3F);
    b.lower = int(Field(s, at + 7, 1) & 0x3F);
    b.leftOf = int(Field(s, at + 8, 1) & 0x3F);
    b.rightOf = int(Field(s, at + 9, 1) & 0x3F);
    for (size_t k = 0; k < 8; ++k) b.command[k] = uint8_t(s[at + 10 + k]);
    out.buttons.push_back(b);
  }
  // A forced button that is not in the list counts as none, so later code can index with it after
  // testing for 0.
  if (out.forcedSelect > count) out.forcedSelect = 0;
  if (out.forcedActivate > count) out.forcedActivate = 0;
  return out;
}

// The times are raw ticks and are filled in whatever the status says, so check the status before
// using them.
DvdHighlightInfo ReadNavPackHighlight(std::string_view s) {
  DvdHighlightInfo info;
  if (!IsNavPack(s)) return info;
  const size_t h = kControlInfo + kHighlight;
  info.status = int(Field(s, h, 2) & 3);
  info.start = Field(s, h + 2, 4);
  info.end = Field(s, h + 6, 4);
  info.selectEnd = Field(s, h + 10, 4);
  info.unitStart = Field(s, kControlInfo + kUnitStart, 4);
  return info;
}

void DvdHighlightTrack::Feed(std::string_view sector) {
  const DvdHighlightInfo info = ReadNavPackHighlight(sector);
  if (!IsNavPack(sector)) return;
  // The first NAV pack sets the zero point even when it has no highlight, so span times count from
  // the cell's start and not from its first highlight.
  if (base_ < 0) base_ = info.unitStart;
  // At 90 ticks a millisecond, a base of 90000 and t of 180000 give 1000 ms; signed 64-bit
  // arithmetic keeps a time before the base negative.
  const auto ms = [&](uint32_t t) { return (int64_t(t) - base_) / 90; };
  // An end not after the start, or all ones, states none.
  const auto until = [&](uint32_t t) { return t == kNoTime || t <= info.start ? int64_t(-1) : ms(t); };
  // Only the commands change; position, colours and times stay. If the button counts differ, the
  // pack is ignored, since commands are matched by index.
  if (info.status == kStatusNewCommands && !spans_.empty()) {
    DvdButtons now = ReadNavPackButtons(sector);
    auto& buttons = spans_.back().buttons.buttons;
    if (now.buttons.size() == buttons.size())
      for (size_t i = 0; i < buttons.size(); ++i) buttons[i].command = now.buttons[i].command;
    return;
  }
  // Status 2 ends here and leaves the last span running, as does status 3 when there is no span to
  // amend.
  if (info.status != kStatusNew) return;
  DvdHighlightSpan span;
  span.startMs = ms(info.start);
  span.endMs = until(info.end);
  span.selectEndMs = until(info.selectEnd);
  span.buttons = ReadNavPackButtons(sector);
  // Each unit may state the same highlight again: the latest words count.
  if (!spans_.empty() && info.start == lastStart_) {
    spans_.back() = std::move(span);
    return;
  }
  // An open span, or one that overlaps, is cut where the new one starts: 0 to -1 becomes 0 to 2000
  // for a start at 2000. One that ended at 1500 keeps its end, and nothing shows in between.
  if (!spans_.empty() && (spans_.back().endMs < 0 || spans_.back().endMs > span.startMs))
    spans_.back().endMs = span.startMs;
  lastStart_ = info.start;
  spans_.push_back(std::move(span));
}

// Searches from the back, so the latest span wins; a start belongs to its span, an end does not.
int HighlightAt(const std::vector<DvdHighlightSpan>& spans, int64_t ms) {
  for (size_t i = spans.size(); i-- > 0;)
    if (spans[i].startMs <= ms && (spans[i].endMs < 0 || ms < spans[i].endMs)) return int(i);
  return -1;
}

int NeighbourButton(const DvdButtons& b, int current, int direction) {
  if (current < 1 || current > int(b.buttons.size())) return current;
  const DvdButton& from = b.buttons[size_t(current - 1)];
  const int to = direction == 1 ? from.upper : direction == 2 ? from.lower : direction == 3 ? from.leftOf
               : direction == 4 ? from.rightOf : 0;
  // A neighbour of 0, an unknown direction or a number past the list leaves the selection where it
  // is.
  return to >= 1 && to <= int(b.buttons.size()) ? to : current;
}

}  // namespace kq
