/*
 * Turns the bytes of a subtitle file into cues sorted by start, and looks up which of them show at
 * a given time. Both parsers go through Decode and then Lines, so encoding and line ends are
 * settled before any syntax is read. An entry whose times do not parse is dropped and reading goes
 * on behind it. The track's lookups walk the cues from the front and stop at the first that starts
 * too late, so they need that sorted order; the track does not sort what it is given.
 */
#include "outside/renderer/SrtSubtitles.h"

#include <algorithm>

#include "platform/TextTrim.h"
#include "platform/Unicode.h"

namespace kq {

namespace {

constexpr int64_t kPrevTolerance = 1000;

// UTF-16 is recognised by its byte order mark alone; bytes without one are taken as UTF-8.
std::wstring Decode(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    std::wstring out;
    // Starts behind the mark and takes the low byte first: E9 00 becomes 0x00E9. An odd byte at
    // the end is left out. The uint8_t casts keep bytes from 0x80 up from turning negative.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(wchar_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
    return out;
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return Utf8ToUtf16(bytes);
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  // With <= the piece behind the last break counts too: "a\\n" gives "a" and an empty line, and an
  // empty text gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// "HH:MM:SS,mmm" (a point is accepted for the comma); -1 when malformed.
int64_t ParseTime(std::wstring_view s) {
  int64_t parts[4] = {0, 0, 0, 0};
  int index = 0, digits = 0;
  for (wchar_t c : s) {
    if (c >= L'0' && c <= L'9') {
      parts[index] = parts[index] * 10 + (c - L'0');
      // Nine digits a field at most, so the sums below stay far inside int64_t.
      if (++digits > 9) return -1;
    } else if ((c == L':' && index < 2) || ((c == L',' || c == L'.') && index == 2)) {
      if (digits == 0) return -1;
      ++index;
      digits = 0;
    } else {
      return -1;
    }
  }
  // Hours have no upper limit here. 1:02:03,004 gives ((1 * 60 + 2) * 60 + 3) * 1000 + 4 =
  // 3723004.
  if (index != 3 || digits == 0 || parts[1] > 59 || parts[2] > 59 || parts[3] > 999) return -1;
  return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000 + parts[3];
}

bool ParseTiming(std::wstring_view line, int64_t& start, int64_t& end) {
  const size_t arrow = line.find(L"-->");
  if (arrow == std::wstring_view::npos) return false;
  start = ParseTime(TrimView(line.substr(0, arrow)));
  std::wstring_view rest = TrimView(line.substr(arrow + 3));
  const size_t space = rest.find(L' ');  // position hints may follow
  end = ParseTime(rest.substr(0, space));
  // A malformed end is -1 and so fails the second test once start is 0 or more. Both outputs have
  // been written even when the answer is false.
  return start >= 0 && end >= start;
}

// Drops <i>, </b>, <font ...> and {\an8}-style tags.
std::wstring StripTags(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t close = s[i] == L'<' ? L'>' : s[i] == L'{' ? L'}' : 0;
    if (close) {
      // An opening bracket that finds no partner stays as text: "a < b" is kept whole, while "a <
      // b > c" loses "< b >".
      const size_t end = s.find(close, i);
      if (end != std::wstring::npos) {
        i = end;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// "H:MM:SS.cc" of ASS and SSA; -1 when malformed.
int64_t ParseAssTime(std::wstring_view s) {
  int64_t parts[4] = {0, 0, 0, 0};
  int index = 0, digits = 0, fraction = 0;
  for (wchar_t c : s) {
    if (c >= L'0' && c <= L'9') {
      if (++digits > 9) return -1;
      parts[index] = parts[index] * 10 + (c - L'0');
      if (index == 3) ++fraction;
    } else if ((c == L':' && index < 2) || (c == L'.' && index == 2)) {
      if (digits == 0) return -1;
      ++index;
      digits = 0;
    } else {
      return -1;
    }
  }
  if (index != 3 || digits == 0 || parts[1] > 59 || parts[2] > 59) return -1;
  int64_t ms = parts[3];
  // The fraction's weight depends on how many digits it had: "1.25" holds 25 in two digits and
  // becomes 250 ms, "3.5" holds 5 in one digit and becomes 500 ms.
  for (; fraction < 3; ++fraction) ms *= 10;  // centiseconds, or tenths
  for (; fraction > 3; --fraction) ms /= 10;
  return ((parts[0] * 60 + parts[1]) * 60 + parts[2]) * 1000 + ms;
}

// The place an override block sets: {\anN} as a keypad, the older {\aN}
// as 1..3 plus 4 for the top and 8 for the middle row.
int BlockAlignment(std::wstring_view block, int alignment) {
  // Indexed by the number in {\\aN}: 2 stays 2, 6 becomes 8 and 10 becomes 5. A zero marks a
  // number without a place, which leaves the alignment as it was.
  static constexpr int kLegacy[] = {0, 1, 2, 3, 0, 7, 8, 9, 0, 4, 5, 6};
  for (size_t at = block.find(L'\\'); at != std::wstring_view::npos; at = block.find(L'\\', at + 1)) {
    const std::wstring_view tag = block.substr(at + 1);
    size_t digits = 0;
    if (tag.size() > 2 && tag[0] == L'a' && tag[1] == L'n') digits = 2;
    else if (tag.size() > 1 && tag[0] == L'a') digits = 1;
    else continue;
    int n = 0, count = 0;
    for (size_t k = digits; k < tag.size() && tag[k] >= L'0' && tag[k] <= L'9' && count < 3; ++k, ++count)
      n = n * 10 + (tag[k] - L'0');
    // Other tags that begin with "a", such as \\alpha, have no digit here and are passed over.
    // When a block sets several places the last valid one wins.
    if (count == 0) continue;
    if (digits == 2 && n >= 1 && n <= 9) alignment = n;
    if (digits == 1 && n >= 1 && n <= 11 && kLegacy[n]) alignment = kLegacy[n];
  }
  return alignment;
}

// The text of a dialogue: "\N" and "\n" break the line, "\h" is a space,
// override blocks go; an {\anN} or {\aN} block sets the cue's place.
std::wstring AssText(std::wstring_view s, int& alignment) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'{') {
      const size_t end = s.find(L'}', i);
      // A block that is never closed takes the rest of the text with it, unlike in StripTags.
      if (end == std::wstring_view::npos) break;
      const std::wstring_view block = s.substr(i + 1, end - i - 1);
      alignment = BlockAlignment(block, alignment);
      i = end;
    } else if (s[i] == L'\\' && i + 1 < s.size() && (s[i + 1] == L'N' || s[i + 1] == L'n')) {
      out += L'\n';
      ++i;
    } else if (s[i] == L'\\' && i + 1 < s.size() && s[i + 1] == L'h') {
      out += L' ';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Folds A to Z only, which is enough for the section, key and field names it is compared with and
// does not depend on the locale.
std::wstring Lower(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out)
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
  return out;
}

}  // namespace

std::vector<SubtitleCue> ParseAss(std::string_view bytes) {
  std::vector<SubtitleCue> cues;
  // The field order of the [Events] section's "Format:" line; the usual one until it is read.
  int startField = 1, endField = 2, textField = 9;
  bool events = false;
  for (const std::wstring& raw : Lines(Decode(bytes))) {
    const std::wstring_view line = TrimView(raw);
    if (!line.empty() && line.front() == L'[') {
      // Another section's header switches reading off again, so a "Dialogue:" line elsewhere is
      // ignored. A later [Events] section may bring a new Format line.
      events = Lower(line) == L"[events]";
      continue;
    }
    if (!events) continue;
    const size_t colon = line.find(L':');
    if (colon == std::wstring_view::npos) continue;
    const std::wstring key = Lower(TrimView(line.substr(0, colon)));
    const std::wstring_view rest = line.substr(colon + 1);
    if (key == L"format") {
      int field = 0;
      size_t from = 0;
      while (from <= rest.size()) {
        size_t comma = rest.find(L',', from);
        if (comma == std::wstring_view::npos) comma = rest.size();
        const std::wstring name = Lower(TrimView(rest.substr(from, comma - from)));
        if (name == L"start") startField = field;
        else if (name == L"end") endField = field;
        else if (name == L"text") textField = field;
        ++field;
        from = comma + 1;
      }
      continue;
    }
    if (key != L"dialogue") continue;
    // The text is the last field and may hold commas of its own.
    std::vector<std::wstring_view> fields;
    size_t from = 0;
    // Splits at the first textField commas only; from then stands at the start of the text. With
    // Text as field 2, "0:00:03.5, 0:00:04.0, three fields, one comma" is cut twice and the last
    // comma stays.
    while (int(fields.size()) < textField) {
      const size_t comma = rest.find(L',', from);
      if (comma == std::wstring_view::npos) break;
      fields.push_back(rest.substr(from, comma - from));
      from = comma + 1;
    }
    // Too few commas mean that there is no text field. Start and End must come before Text, or the
    // indexing below would run past fields.
    if (int(fields.size()) != textField || startField >= textField || endField >= textField) continue;
    SubtitleCue cue;
    cue.startMs = ParseAssTime(TrimView(fields[size_t(startField)]));
    cue.endMs = ParseAssTime(TrimView(fields[size_t(endField)]));
    if (cue.startMs < 0 || cue.endMs < cue.startMs) continue;
    // TrimView looks into the string AssText returns, which lives only to the end of this
    // statement, so the copy has to be made here.
    cue.text = std::wstring(TrimView(AssText(rest.substr(from), cue.alignment)));
    if (cue.text.empty()) continue;
    cues.push_back(std::move(cue));
  }
  // Stable, so cues with the same start keep the file's order, which is also the order TextAt
  // joins them in.
  std::stable_sort(cues.begin(), cues.end(),
                   [](const SubtitleCue& a, const SubtitleCue& b) { return a.startMs < b.startMs; });
  return cues;
}

std::vector<SubtitleCue> ParseSubtitles(std::string_view bytes) {
  // Only the first 4096 bytes are searched, so a script has to show one of the two headers there
  // to be taken as one.
  const std::wstring head = Lower(Decode(bytes.substr(0, 4096)));
  if (head.find(L"[script info]") != std::wstring::npos || head.find(L"[events]") != std::wstring::npos)
    return ParseAss(bytes);
  return ParseSrt(bytes);
}

std::vector<SubtitleCue> ParseSrt(std::string_view bytes) {
  std::vector<SubtitleCue> cues;
  const std::vector<std::wstring> lines = Lines(Decode(bytes));
  for (size_t i = 0; i < lines.size(); ++i) {
    SubtitleCue cue;
    if (!ParseTiming(lines[i], cue.startMs, cue.endMs)) continue;
    // Takes the lines up to a blank one or the end of the file; the outer loop then steps over the
    // blank. Cue numbers, and the text below a malformed timing line, are skipped because they do
    // not parse as timings.
    for (++i; i < lines.size() && !TrimView(lines[i]).empty(); ++i) {
      if (!cue.text.empty()) cue.text += L'\n';
      cue.text += StripTags(lines[i]);
    }
    cues.push_back(std::move(cue));
  }
  std::stable_sort(cues.begin(), cues.end(),
                   [](const SubtitleCue& a, const SubtitleCue& b) { return a.startMs < b.startMs; });
  return cues;
}

std::wstring SubtitleTrack::TextAt(int64_t ms) const {
  std::wstring text;
  for (const SubtitleCue& cue : cues_) {
    // Later cues start later still. A cue that has ended does not stop the loop, as one behind it
    // may be showing.
    if (cue.startMs > ms) break;
    if (ms < cue.endMs) {
      if (!text.empty()) text += L'\n';
      text += cue.text;
    }
  }
  return text;
}

int SubtitleTrack::AlignmentAt(int64_t ms) const {
  for (const SubtitleCue& cue : cues_) {
    if (cue.startMs > ms) break;
    // A showing cue without a place of its own is passed over in favour of a later one that has
    // it.
    if (ms < cue.endMs && cue.alignment) return cue.alignment;
  }
  return 0;
}

int64_t SubtitleTrack::NextStart(int64_t ms) const {
  for (const SubtitleCue& cue : cues_)
    if (cue.startMs > ms) return cue.startMs;
  return -1;
}

int64_t SubtitleTrack::PrevStart(int64_t ms) const {
  // A line that began less than a second ago is the one just jumped to:
  // stepping back again must pass it.
  int64_t found = -1;
  for (const SubtitleCue& cue : cues_) {
    if (cue.startMs >= ms - kPrevTolerance) break;
    found = cue.startMs;
  }
  return found;
}

}  // namespace kq
