#pragma once
// TfrmAutoSeek: the parts of the playing file that playback jumps over,
// edited as a grid of start and end times and kept in ".skip" files.
#include <windows.h>

#include <cstdint>
#include <string>

namespace kq {

class TSkipIntervals;
class TPlayEntry;

class IAutoSeekHost {
 public:
  virtual ~IAutoSeekHost() = default;
  virtual bool FileLoaded() = 0;
  virtual int64_t PositionMs() = 0;
  virtual int64_t DurationMs() = 0;
  virtual void SeekTo(int64_t ms) = 0;
  virtual TPlayEntry* PlayingEntry() = 0;  // null when none
  virtual TSkipIntervals& List() = 0;      // the playing file's intervals
};

// Modal over `owner`.
void ShowAutoSeek(HWND owner, IAutoSeekHost& host);

}  // namespace kq
