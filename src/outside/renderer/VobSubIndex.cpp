/*
 * Reads the text index of VobSub subtitles and then fetches the pictures it points to.
 * ParseVobSubIndex collects the frame size, the palette and, for each language, times with file
 * positions; ReadVobSubUnits takes one of those languages and gathers its units through the
 * caller's read function. The order of lines matters, because delay and timestamp lines belong to
 * the id line before them. A malformed line is passed over and does not end the parse.
 */
#include "outside/renderer/VobSubIndex.h"

#include <cctype>
#include <cstdlib>

#include "outside/renderer/DvdSubpictures.h"

namespace kq {

namespace {

constexpr size_t kSector = 2048;
// A unit is at most 64 KB: its packs, with their headers, fit in this many.
constexpr size_t kMaxUnitSectors = 40;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(uint8_t(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(uint8_t(s.back()))) s.remove_suffix(1);
  return s;
}

// The value of "key: value", or false.
bool Field(std::string_view line, std::string_view key, std::string_view& value) {
  // The key must be shorter than the line, or there would be no character to test for the colon.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') return false;
  value = Trim(line.substr(key.size() + 1));
  return true;
}

bool Number(std::string_view s, int64_t& out, int base = 10) {
  s = Trim(s);
  if (s.empty() || s.size() > 16) return false;
  // strtoll needs a terminated string, which a view does not promise. The end check then refuses
  // trailing characters, as in "12x".
  const std::string text(s);
  char* end = nullptr;
  out = std::strtoll(text.c_str(), &end, base);
  return end == text.c_str() + text.size();
}

// "[-]hh:mm:ss:mmm" in ms.
bool Time(std::string_view s, int64_t& ms) {
  s = Trim(s);
  const bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  int64_t parts[4];
  for (int i = 0; i < 4; ++i) {
    // The last part takes all that is left. "01:02:03:004" gives 3723 seconds and 4 ms, so
    // 3723004.
    const size_t colon = i < 3 ? s.find(':') : s.size();
    if (colon == std::string_view::npos || !Number(s.substr(0, colon), parts[i]) || parts[i] < 0) return false;
    s = i < 3 ? s.substr(colon + 1) : std::string_view();
  }
  ms = ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000 + parts[3];
  if (negative) ms = -ms;
  return true;
}

}  // namespace

bool ParseVobSubIndex(std::string_view text, VobSubIndex& index) {
  index = VobSubIndex();
  bool havePalette = false;
  VobSubLanguage* language = nullptr;
  int64_t delay = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Trim also removes the carriage return of a Windows line end.
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string_view value;
    if (Field(line, "size", value)) {
      const size_t x = value.find('x');
      int64_t w = 0, h = 0;
      if (x != std::string_view::npos && Number(value.substr(0, x), w) && Number(value.substr(x + 1), h) && w > 0 &&
          h > 0 && w <= 4096 && h <= 4096) {
        index.width = int(w);
        index.height = int(h);
      }
    } else if (Field(line, "palette", value)) {
      std::array<uint32_t, 16> colours{};
      size_t n = 0;
      while (n < 16 && !value.empty()) {
        const size_t comma = value.find(',');
        int64_t c = 0;
        if (!Number(value.substr(0, comma), c, 16) || c < 0 || c > 0xFFFFFF) break;
        colours[n++] = uint32_t(c);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      }
      // The palette is taken whole or not at all: fewer than 16 good colours leave an earlier one
      // in place.
      if (n == 16) {
        index.palette = colours;
        havePalette = true;
      }
    } else if (Field(line, "id", value)) {
      // "id: en, index: 0"
      const size_t comma = value.find(',');
      std::string_view number;
      int64_t stream = 0;
      // Reset before the checks, so that timestamps after a bad id line are dropped and not added
      // to the language before.
      language = nullptr;
      delay = 0;
      if (comma == std::string_view::npos || !Field(Trim(value.substr(comma + 1)), "index", number) ||
          !Number(number, stream) || stream < 0 || stream > 31)
        continue;
      index.languages.push_back(VobSubLanguage{std::string(Trim(value.substr(0, comma))), int(stream), {}});
      // Taken anew after each push_back, which may move the elements and leave an older pointer
      // dangling.
      language = &index.languages.back();
    } else if (Field(line, "delay", value)) {
      int64_t ms = 0;
      // Delays add up and apply to the timestamps that follow: 500 and then -200 shift them by 300
      // ms.
      if (Time(value, ms)) delay += ms;
    } else if (Field(line, "timestamp", value) && language) {
      // "timestamp: 00:00:01:000, filepos: 000000000"
      const size_t comma = value.find(',');
      std::string_view pos;
      int64_t ms = 0, filePos = 0;
      if (comma == std::string_view::npos || !Time(value.substr(0, comma), ms) ||
          !Field(Trim(value.substr(comma + 1)), "filepos", pos) || !Number(pos, filePos, 16) || filePos < 0)
        continue;
      // An entry the delay moves before the start is dropped.
      if (ms + delay >= 0) language->entries.push_back(VobSubEntry{ms + delay, filePos});
    }
  }
  // This moves elements, so the language pointer must not be used from here on.
  std::erase_if(index.languages, [](const VobSubLanguage& l) { return l.entries.empty(); });
  return havePalette && !index.languages.empty();
}

std::map<int64_t, std::string> ReadVobSubUnits(const VobSubLanguage& language, const VobSubRead& read) {
  std::map<int64_t, std::string> units;
  std::vector<SubpictureUnit> done;
  for (const VobSubEntry& entry : language.entries) {
    // A new gatherer for each entry keeps half a unit from one position out of the next.
    SubpictureGatherer gatherer;
    const std::string bytes = read(entry.filePos, kMaxUnitSectors * kSector);
    bool found = false;
    // Goes on only over whole sectors, so a short or empty read simply ends the search, and the
    // entry gets no unit.
    for (size_t at = 0; at + kSector <= bytes.size() && !found; at += kSector) {
      done.clear();
      gatherer.Feed(std::string_view(bytes).substr(at, kSector), done);
      for (SubpictureUnit& u : done)
        if (u.stream == language.stream) {
          // Of two entries with the same time, the later one replaces the earlier.
          units[entry.ms] = std::move(u.bytes);
          found = true;
          break;
        }
    }
  }
  return units;
}

}  // namespace kq
