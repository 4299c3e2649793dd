#include "outside/renderer/SrtSubtitles.h"

#include <algorithm>

#include "platform/TextTrim.h"
#include "platform/Unicode.h"

namespace kq {

namespace {

constexpr int64_t kPrevTolerance = 1000;

std::wstring Decode(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    std::wstring out;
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
      if (++digits > 9) return -1;
    } else if ((c == L':' && index < 2) || ((c == L',' || c == L'.') && index == 2)) {
      if (digits == 0) return -1;
      ++index;
      digits = 0;
    } else {
      return -1;
    }
  }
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
  return start >= 0 && end >= start;
}

// Drops <i>, </b>, <font ...> and {\an8}-style tags.
std::wstring StripTags(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t close = s[i] == L'<' ? L'>' : s[i] == L'{' ? L'}' : 0;
    if (close) {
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

}  // namespace

std::vector<SubtitleCue> ParseSrt(std::string_view bytes) {
  std::vector<SubtitleCue> cues;
  const std::vector<std::wstring> lines = Lines(Decode(bytes));
  for (size_t i = 0; i < lines.size(); ++i) {
    SubtitleCue cue;
    if (!ParseTiming(lines[i], cue.startMs, cue.endMs)) continue;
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
    if (cue.startMs > ms) break;
    if (ms < cue.endMs) {
      if (!text.empty()) text += L'\n';
      text += cue.text;
    }
  }
  return text;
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
