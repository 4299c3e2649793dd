/*
 * Keeps the list of time intervals that playback jumps over, edits it from marked ranges, and
 * stores it as INI text. Marks gathered by SetSkipMarks form a range for MergeRange, which either
 * widens or appends an interval, or in inverted mode cuts the range out through
 * ApplySeekBarIntervalEdit. Normalize restores the sorted, non-overlapping order that those
 * index-based edits depend on. During playback AutoSkip only reads the list, so it may be asked at
 * any position. Positions are milliseconds in memory but whole seconds in the file.
 */
#include "playback/SkipIntervals.h"

#include <algorithm>
#include <cmath>

#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PathText.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayListText.h"

namespace kq {

namespace {

std::wstring Pad2(int64_t v) {
  std::wstring s = std::to_wstring(v);
  return s.size() < 2 ? std::wstring(2 - s.size(), L'0') + s : s;
}

// A dot before the last slash belongs to a folder name, so "a.b\film" gains ".skip" at its end,
// while "ep.one.mkv" becomes "ep.one.skip".
std::wstring WithSkipExt(const std::wstring& fn) {
  const size_t slash = fn.find_last_of(L"\\/");
  const size_t dot = fn.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return fn + L".skip";
  return fn.substr(0, dot) + L".skip";
}

}  // namespace

int64_t StrToTime64(std::wstring_view text) {
  // The separators sit at fixed places, so the length is checked first; that also keeps the
  // indexing in range.
  if (text.size() != 8 || text[2] != L':' || text[5] != L':') return 0;
  int32_t h, m, s;
  if (!TryStrToInt(text.substr(0, 2), h) || !TryStrToInt(text.substr(3, 2), m) || !TryStrToInt(text.substr(6, 2), s))
    return 0;
  return int64_t{h} * 3600000 + int64_t{m} * 60000 + int64_t{s} * 1000;
}

// Fractions of a second are cut, not rounded: 3723999 gives "01:02:03". Hours may grow beyond two
// digits.
std::wstring Time64ToStr(int64_t ms) {
  if (ms <= 0) return L"00:00:00";
  const int64_t h = ms / 3600000, m = (ms % 3600000) / 60000;
  const int64_t s = ms / 1000 - h * 3600 - m * 60;
  return Pad2(h) + L":" + Pad2(m) + L":" + Pad2(s);
}

void TSkipIntervals::Sort() {
  std::stable_sort(Items.begin(), Items.end(), [](const TSeek& a, const TSeek& b) { return a.X1 < b.X1; });
}

void TSkipIntervals::Delete(size_t index) {
  if (index < Items.size()) Items.erase(Items.begin() + static_cast<ptrdiff_t>(index));
}

void TSkipIntervals::Add(int64_t start, int64_t end) {
  Items.push_back({start, end, true});
  Sort();
}

// A list of fewer than two intervals is left untouched, even when its one interval is empty or
// reversed.
void TSkipIntervals::Normalize() {
  if (Items.size() < 2) return;
  for (size_t i = 0; i + 1 < Items.size();) {
    if (Items[i].X1 == Items[i].X2) {
      // i stays put, because the next interval has moved into this slot.
      Delete(i);
      continue;
    }
    if (Items[i].X2 < Items[i].X1) std::swap(Items[i].X1, Items[i].X2);
    ++i;
  }
  // Swapping bounds changes starts, so the sort must come after it; the merge below compares
  // neighbours only.
  Sort();
  for (size_t i = 0; i + 1 < Items.size();) {
    if (Items[i].X2 >= Items[i + 1].X1) {
      // The larger end is kept because the second interval may lie wholly inside the first. The
      // merged interval keeps the first one's fl. i does not advance, so a long interval can
      // absorb several followers.
      Items[i].X2 = std::max(Items[i].X2, Items[i + 1].X2);
      Delete(i + 1);
    } else {
      ++i;
    }
  }
}

// From the last interval back to `lowest`: the first that holds b strictly,
// or that starts after b while its predecessor ends before b; -1 when none.
int64_t TSkipIntervals::FindEnd(size_t lowest, int64_t b) const {
  for (size_t k = Items.size(); k-- > lowest;) {
    const TSeek& j = Items[k];
    if (j.X1 < b && b < j.X2) return static_cast<int64_t>(k);
    if (k > 0 && j.X1 > b && Items[k - 1].X2 < b) return static_cast<int64_t>(k);
  }
  return -1;
}

// Cuts [MarkedA, MarkedB] out of the list by the first rule that fits. Needs MarkedA <= MarkedB
// and Duration set, since a part after the range ends at Duration. The order of the rules matters:
// later ones rely on earlier ones having returned.
void TSkipIntervals::ApplySeekBarIntervalEdit() {
  const int64_t a = MarkedA, b = MarkedB, d = Duration;
  auto& L = Items;
  auto erase = [&](size_t from, size_t to) {  // [from, to)
    if (from < to) L.erase(L.begin() + static_cast<ptrdiff_t>(from), L.begin() + static_cast<ptrdiff_t>(to));
  };
  Normalize();
  // With nothing listed, all but the range is skipped: 5 to 35 of 40 gives {0, 5} and {35, 40}.
  if (L.empty()) {
    if (a > 0) Add(0, a);
    if (b < d) Add(b, d);
    return;
  }
  // The range ends before the first interval, which grows back to b; a new one covers the time
  // before a.
  if (b <= L.front().X1) {
    L.front().X1 = b;
    if (a > 0) Add(0, a);
    return;
  }
  if (a >= L.back().X2) {
    L.back().X2 = a;
    if (b < d) Add(b, d);
    return;
  }
  // The last interval is split here because the loop below never takes it as cur. Its end is saved
  // first, as X2 is overwritten.
  if (L.back().X1 < a && L.back().X2 > b) {
    const int64_t end = L.back().X2;
    L.back().X2 = a;
    Add(b, end);
    Normalize();
    return;
  }
  for (size_t i = 0; i + 1 < L.size(); ++i) {
    if (L[i].X1 == a && L[i].X2 == b) {
      Delete(i);
      return;
    }
    // The range covers this interval entirely. The interval found for b starts at b from now on,
    // and those from i up to it go: {10, 12}, {15, 18}, {25, 35} with 8 to 30 leave {30, 35}.
    if (a < L[i].X1 && L[i].X2 < b) {
      const int64_t j = FindEnd(i + 1, b);
      if (j >= 0) {
        L[static_cast<size_t>(j)].X1 = b;
        erase(i, static_cast<size_t>(j));
        return;
      }
      Delete(i);
      // The deletion moved the following interval into slot i, so slot i + 1 must be checked again
      // before next refers to it.
      if (i + 1 >= L.size()) break;
    }
    TSeek& cur = L[i];
    TSeek& next = L[i + 1];
    if (cur.X1 < a && b < cur.X2) {
      // Add can reallocate the vector and invalidate cur and next, so the end is copied and cur
      // changed before the call.
      const int64_t end = cur.X2;
      cur.X2 = a;
      Add(b, end);
      Normalize();
      return;
    }
    // The range lies inside a gap, so both neighbours grow to its edges: {10, 20}, {30, 40} with
    // 22 to 25 become {10, 22}, {25, 40}.
    if (cur.X2 < a && b < next.X1) {
      cur.X2 = a;
      next.X1 = b;
      return;
    }
    if (cur.X2 < a && a < next.X1 && next.X1 < b && b < next.X2) {
      next.X1 = b;
      Normalize();
      return;
    }
    if (a < L.front().X1 && L.front().X1 < b) {
      Add(0, a);
      // Add sorted the new {0, a} to the front, which puts the former first interval at index 1. A
      // copy is taken because the list changes below.
      const TSeek second = L[1];
      if (b < second.X2) {
        L[1].X1 = b;
      } else if (b == second.X2) {
        Delete(1);
      } else if (b > L.back().X2) {
        erase(1, L.size());
        if (b < d) Add(b, d);
      } else if (const int64_t j = FindEnd(1, b); j >= 0) {
        L[static_cast<size_t>(j)].X1 = b;
        erase(1, static_cast<size_t>(j));
      }
      return;
    }
    if (cur.X1 < a && a < cur.X2 && b < next.X1) {
      cur.X2 = a;
      Normalize();
      return;
    }
    // The range starts in cur and reaches into next or beyond. cur ends at a; what follows is
    // trimmed to start at b, or replaced by {b, d} when b is past the last end.
    if (a < cur.X2 && next.X1 < b) {
      cur.X2 = a;
      if (b < next.X2) {
        next.X1 = b;
      } else if (b > L.back().X2) {
        erase(i + 1, L.size());
        if (b < d) Add(b, d);
      } else if (const int64_t j = FindEnd(i + 1, b); j >= 0) {
        L[static_cast<size_t>(j)].X1 = b;
        erase(i + 1, static_cast<size_t>(j));
      }
      return;
    }
  }
  // The loop stops one short of the end, so an exact match with the last interval is handled here.
  if (!L.empty() && L.back().X1 == a && L.back().X2 == b) L.pop_back();
}

// a is tested before b, and fl is set only when a bound really moves; a range already inside a
// disabled interval leaves it disabled.
bool TSkipIntervals::Extend(int64_t a, int64_t b) {
  for (TSeek& s : Items) {
    if (s.X1 <= a && a <= s.X2) {
      if (s.X2 < b) {
        s.X2 = b;
        s.fl = true;
      }
      return true;
    }
    if (s.X1 <= b && b <= s.X2) {
      if (s.X1 > a) {
        s.X1 = a;
        s.fl = true;
      }
      return true;
    }
  }
  return false;
}

void TSkipIntervals::MergeRange(int64_t a, int64_t b, bool inversion, bool normalizeAlways) {
  if (b < a) std::swap(a, b);
  if (inversion) {
    MarkedA = a;
    MarkedB = b;
    ApplySeekBarIntervalEdit();
    Normalize();
    // The marks served only as arguments for the edit; -1 shows that no range is marked any more.
    MarkedA = MarkedB = -1;
    return;
  }
  const bool found = Extend(a, b);
  if (!found) Items.push_back({a, b, true});
  // A widened interval may now overlap its neighbours, so it is always normalised. A plain append
  // can stay out of order.
  if (found || normalizeAlways) Normalize();
}

bool BandHolds(const TSeek& s, int x, int w, int64_t duration) {
  if (!s.fl || duration <= 0) return false;
  // Pixels per millisecond, with 14 pixels left free at each end. For w 228 and 100 s, an interval
  // from 25 s to 50 s spans x 64 to 114.
  const double k = double(w - 28) / double(duration);
  const int64_t l = static_cast<int64_t>(std::nearbyint(double(s.X1) * k)) + 14;
  const int64_t r = static_cast<int64_t>(std::nearbyint(double(s.X2) * k)) + 14;
  return l <= x && x <= r;
}

bool SetSkipMarks(TSkipMarks& marks, int64_t start, int64_t end, const std::wstring& file) {
  if (marks.File != file) {
    marks.Start = marks.End = -1;
    // The new file is remembered even if the command sets no mark.
    marks.File = file;
  }
  if (start >= 0) marks.Start = start;
  if (end >= 0) marks.End = end;
  return marks.Start >= 0 && marks.End >= 0;
}

TSkipIntervals::TSkipAction TSkipIntervals::AutoSkip(int64_t position, int64_t mediaDuration,
                                                     int64_t& target) const {
  for (const TSeek& s : Items) {
    // Both bounds count as inside. Disabled intervals are passed over, so a later enabled one can
    // still apply.
    if (!s.fl || s.X1 > position || position > s.X2) continue;
    if (s.X2 < mediaDuration - 1000) {
      // Landing 100 ms past the end keeps the new position out of this same interval, whose end
      // bound is included.
      target = s.X2 + 100;
      return TSkipAction::Seek;
    }
    return TSkipAction::End;
  }
  return TSkipAction::None;
}

bool ReadSkipFile(const std::wstring& fileName, const std::wstring& mediaPath, TSkipIntervals& list) {
  IniFile ini;
  if (!ini.LoadFromFile(HostPath(fileName))) return false;
  const std::wstring filter = ini.ReadString(L"FILTER", L"Name");
  // Tested before the list is cleared, so a mismatch leaves the caller's intervals intact. The
  // name may occur anywhere in the path, folders included.
  if (!filter.empty() && mediaPath.find(filter) == std::wstring::npos) return false;
  list.Items.clear();
  for (int n = 1; n <= 100; ++n) {
    const std::wstring sec = L"OE" + std::to_wstring(n);
    // Numbers may have gaps. Intervals are taken in section number order, neither sorted nor
    // merged.
    if (!ini.SectionExists(sec)) continue;
    TSeek s;
    s.fl = ini.ReadBool(sec, L"E", false);
    s.X1 = StrToTime64(ini.ReadString(sec, L"X1", L"0"));
    s.X2 = StrToTime64(ini.ReadString(sec, L"X2", L"0"));
    list.Items.push_back(s);
  }
  return true;
}

bool SaveOEmas(const std::wstring& fn, const TSkipIntervals& list) {
  const std::wstring target = WithSkipExt(fn);
  if (list.Items.empty()) {
    // The result of the deletion is not looked at; an empty list reports success.
    DeleteFileAt(target);
    return true;
  }
  IniFile ini;
  ini.SetEncoding(TextEncoding::Ansi);
  for (size_t i = 0; i < list.Items.size(); ++i) {
    const std::wstring sec = L"OE" + std::to_wstring(i + 1);
    ini.WriteString(sec, L"E", list.Items[i].fl ? L"1" : L"0");
    ini.WriteString(sec, L"X1", Time64ToStr(list.Items[i].X1));
    ini.WriteString(sec, L"X2", Time64ToStr(list.Items[i].X2));
  }
  return ini.SaveToFile(HostPath(target));
}

void AddSkipBookmarks(const TSkipIntervals& list, TPlayEntry* playing, bool addBookMarkOE) {
  if (list.Items.empty() || !addBookMarkOE || !playing) return;
  // Walking backwards keeps the indexes still to visit valid after a deletion.
  for (int32_t i = static_cast<int32_t>(playing->Bookmarks.size()); i-- > 0;) {
    const std::wstring& t = playing->Bookmarks[static_cast<size_t>(i)].Title;
    // Character 13 follows "[ HH:MM:SS ] ", the place where the titles built below carry their '<'
    // or '*'. Bookmarks with other titles stay.
    if (t.size() >= 14 && (t[13] == L'<' || t[13] == L'*')) playing->DeleteBookMark(i);
  }
  for (const TSeek& s : list.Items) {
    if (s.X1 == s.X2) continue;
    const std::wstring t1 = L"[ " + PosToStr(s.X1).substr(0, 8) + L" ] <";
    const std::wstring t2 = L"[ " + PosToStr(s.X2).substr(0, 8) + L" ] *";
    playing->AddTitledBookMark(s.X1, t1, t1, false);
    playing->AddTitledBookMark(s.X2, t2, t2, false);
  }
}

bool TSkipIntervals::ForOtherMedia(int64_t mediaDuration) const {
  // The absolute difference: exactly 90000 ms still counts as the same media.
  const int64_t apart = Duration > mediaDuration ? Duration - mediaDuration : mediaDuration - Duration;
  // A list read from its file has no length of its own: it is this file's.
  return !Items.empty() && mediaDuration > 0 && Duration > 0 && apart > 90000;
}

}  // namespace kq
