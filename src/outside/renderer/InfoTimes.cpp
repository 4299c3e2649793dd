/*
 * Formats times as clock text and puts them into a template in one pass from left to right, so
 * text that was put in is not searched for tags again.
 */
#include "outside/renderer/InfoTimes.h"

#include <cwctype>

namespace kq {

namespace {

bool SameAt(std::wstring_view text, size_t at, std::wstring_view tag) {
  // at lies inside the text, so the subtraction cannot wrap; a tag cut short by the end does not
  // match.
  if (text.size() - at < tag.size()) return false;
  for (size_t i = 0; i < tag.size(); ++i)
    if (static_cast<wchar_t>(std::towupper(static_cast<wint_t>(text[at + i]))) != tag[i]) return false;
  return true;
}

}  // namespace

std::wstring ClockText(int64_t ms) {
  if (ms <= 0) return L"0:00:00";
  // Half a second is added before the cut: 65400 ms gives 65 s, 65500 ms gives 66 s.
  const int64_t s = (ms + 500) / 1000;
  const int64_t m = s / 60 % 60, sec = s % 60;
  return std::to_wstring(s / 3600) + (m < 10 ? L":0" : L":") + std::to_wstring(m) + (sec < 10 ? L":0" : L":") +
         std::to_wstring(sec);
}

std::wstring FillTimeTags(std::wstring_view text, int64_t positionMs, int64_t durationMs) {
  const struct {
    std::wstring_view tag;
    std::wstring value;
  } tags[] = {
      {L"{POSITION}", ClockText(positionMs)},
      {L"{DURATION}", ClockText(durationMs)},
      {L"{REMAINS}", ClockText(durationMs - positionMs)},
  };
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& t : tags) {
      if (text[i] == L'{' && SameAt(text, i, t.tag)) {
        out += t.value;
        i += t.tag.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace kq
