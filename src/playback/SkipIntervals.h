#pragma once
// The parts of the playing media that playback jumps over (or, inverted,
// the parts to watch), and their ".skip" files: INI sections OE1..OE100 with
// "E" (enabled), "X1" and "X2" as "HH:MM:SS".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TPlayEntry;

struct TSeek {
  int64_t X1 = 0;  // ms
  int64_t X2 = 0;  // ms
  bool fl = true;  // enabled
  bool operator==(const TSeek&) const = default;
};

// "HH:MM:SS" (each part at least two digits) to ms; anything else is 0.
int64_t StrToTime64(std::wstring_view text);
std::wstring Time64ToStr(int64_t ms);

// The playing media's intervals with the duration they were made for and
// the range the user marked (-1 each when none).
class TSkipIntervals {
 public:
  std::vector<TSeek> Items;
  int64_t Duration = 0;  // SkipIntervalsDuration
  int64_t MarkedA = -1, MarkedB = -1;

  void Sort();  // by X1, equal starts keep their order
  void Delete(size_t index);
  void Add(int64_t start, int64_t end);  // enabled, then sorted
  // Drops empty intervals and swaps reversed ones (all but the last), sorts,
  // and merges intervals that touch or overlap.
  void Normalize();
  // Inverted mode: the marked range becomes a part to watch, the list
  // holding the gaps around it.
  void ApplySeekBarIntervalEdit();

  // The first interval holding a or b (bounds included) widens to take in
  // [a, b] and becomes enabled; false when none holds either.
  bool Extend(int64_t a, int64_t b);
  // A pair of marks (either order) joined to the list: the inverted edit, or
  // widening the interval it touches, else a new interval appended at the
  // end. `normalizeAlways` also normalises after an append.
  void MergeRange(int64_t a, int64_t b, bool inversion, bool normalizeAlways);

  // What the seek timer does at a playback position: nothing, seek past the
  // first enabled interval holding it, or end the media when that interval
  // reaches into the last second.
  enum class TSkipAction { None, Seek, End };
  TSkipAction AutoSkip(int64_t position, int64_t mediaDuration, int64_t& target) const;

  // Intervals made for a media whose duration is more than 90 s away from
  // the loaded one's belong to another file; an unknown duration (0) decides
  // nothing.
  bool ForOtherMedia(int64_t mediaDuration) const;

 private:
  int64_t FindEnd(size_t lowest, int64_t b) const;
};

// The painted band of an interval (active, duration known) on a bar w
// wide holds x.
bool BandHolds(const TSeek& s, int x, int w, int64_t duration);

// The two marks the marking commands set (ms, -1 = unset) and the file they
// were set on.
struct TSkipMarks {
  int64_t Start = -1, End = -1;
  std::wstring File;
};
// Sets the marks a command gives (-1 leaves that mark as it is). A lone mark
// set on another file is dropped first. True when both marks are set.
bool SetSkipMarks(TSkipMarks& marks, int64_t start, int64_t end, const std::wstring& file);

// Reads the list from a skip file unless its FILTER Name is set and does not
// occur in mediaPath; false when the list was left as it was.
bool ReadSkipFile(const std::wstring& fileName, const std::wstring& mediaPath, TSkipIntervals& list);
// fn's ".skip" file: deleted for an empty list, else replaced by the list.
bool SaveOEmas(const std::wstring& fn, const TSkipIntervals& list);
// Mirrors the intervals as bookmarks of the playing entry (when enabled).
void AddSkipBookmarks(const TSkipIntervals& list, TPlayEntry* playing, bool addBookMarkOE);

}  // namespace kq
