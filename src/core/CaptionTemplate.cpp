/*
 * Fills caption templates from a snapshot of the player's state. SysText works on a copy and
 * replaces position, duration, title and clock in that order, so text put in by an earlier step is
 * searched by the later ones. AdvPlaylistPosText builds its position and duration text without a
 * template and has its own rules for hours and zeroes.
 */
#include "core/CaptionTemplate.h"

#include <algorithm>
#include <cstdio>

#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"

namespace kq {

namespace {

std::wstring Hms(int64_t ms) { return TSystemHelper::FormatHNS(L"{H}:{M}:{S}", true, ms); }

std::wstring TwoDigits(int64_t v) {
  std::wstring s = std::to_wstring(v);
  return s.size() < 2 ? L"0" + s : s;
}

}  // namespace

void SysText(const std::wstring& tmpl, std::wstring& result, const TCaptionState& st) {
  // The caller's result keeps its old text in this case.
  if (!st.panelOrCaptionVisible) return;
  std::wstring text = tmpl;

  if (text.find(L"{POS}") != std::wstring::npos) {
    std::wstring s = L"0:00:00";
    if (st.playerExists && st.fileLoaded) {
      // Keeps the remaining time below from going negative when the position runs past the end.
      const int64_t p = std::min(st.globalPosMs, st.durMs);
      if (st.radioStream) {
        const int64_t secs = std::max<int64_t>(st.radioElapsedMs, 0) / 1000;
        // Hours wrap after a day: 90061 seconds, or 25:01:01, become 01:01:01 and then lose the
        // leading zero.
        s = TwoDigits(secs / 3600 % 24) + L":" + TwoDigits(secs / 60 % 60) + L":" + TwoDigits(secs % 60);
        if (s[0] == L'0') s.erase(0, 1);
      } else if (st.reverseTime) {
        const size_t blank = text.find(L' ');
        // The first blank of the template makes room for the minus sign.
        if (blank != std::wstring::npos) text.erase(blank, 1);
        s = L"-" + Hms(st.durMs - p);
      } else {
        s = Hms(p);
        if (st.removeZeroes && s[0] == L'0') {
          s.erase(0, 2);
          s = st.audioSkin ? s + L" " : L" " + s + L" ";
        }
      }
    }
    text = ReplaceAllNoCaseAscii(text, L"{POS}", s);
  }

  if (text.find(L"{DUR}") != std::wstring::npos) {
    std::wstring s = L"0:00:00";
    if (st.playerExists) {
      s = Hms(st.fileLoaded ? st.durMs : 0);
      if (st.removeZeroes && s[0] == L'0' && !st.audioSkin) {
        if (st.curSkinName.find(L"Rurez") == std::wstring::npos) text.insert(0, L" ");
        s = L" " + s.substr(2);
      }
    }
    if (st.removeZeroes) s += std::wstring(16, L' ');
    text = ReplaceAllNoCaseAscii(text, L"{DUR}", s);
  }

  if (text.find(L"{TITLE}") != std::wstring::npos) text = ReplaceAll(text, L"{TITLE}", st.captionText);

  if (text.find(L"{TIME}") != std::wstring::npos) {
    wchar_t buf[16];
    // The colon blinks: at 9:05 an even second gives "09:05" and an odd one "09 05".
    std::swprintf(buf, 16, L"%.2d%ls%.2d", st.hour, st.second % 2 ? L" " : L":", st.minute);
    text = ReplaceAllNoCaseAscii(text, L"{TIME}", buf);
  }
  result = text;
}

std::wstring AdvPlaylistPosText(const TAdvPosState& st) {
  std::wstring pos;
  if (st.streamConnected) {
    const int64_t secs = std::max<int64_t>(st.connectedMs, 0) / 1000;
    // Hours do not wrap here, so 90061 seconds stay 25:01:01.
    pos = TwoDigits(secs / 3600) + L":" + TwoDigits(secs / 60 % 60) + L":" + TwoDigits(secs % 60);
    if (st.removeZeroes && pos.compare(0, 2, L"00") == 0) {
      // Drops the zero hours with their colon and adds a blank: "00:04:05" becomes "04:05 ".
      pos = pos.substr(3) + L" ";
      if (!st.audioSkinAtStart) pos.insert(0, L" ");
    }
  } else {
    pos = Hms(st.posMs);
  }
  return L"   " + pos + L"/" + Hms(st.durMs);
}

}  // namespace kq
