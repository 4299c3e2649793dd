#pragma once
// External subtitle files in SubRip (.srt), SubStation (.ssa) and Advanced
// SubStation (.ass) form: cues with times and text.
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace kq {

struct SubtitleCue {
  int64_t startMs = 0;
  int64_t endMs = 0;
  std::wstring text;  // lines joined with "\n", formatting tags removed
  int alignment = 0;  // 1..9 as a numeric keypad when the cue sets its place, else 0
};

// Reads the bytes of a file: UTF-8 (with or without BOM) or UTF-16 LE with
// BOM; CR LF or LF. Malformed blocks are skipped. Cues come out sorted by start.
std::vector<SubtitleCue> ParseSrt(std::string_view bytes);
// Advanced SubStation (.ass) and SubStation (.ssa) scripts: the [Events]
// section's dialogues, placed by their Format line; styles are not read.
std::vector<SubtitleCue> ParseAss(std::string_view bytes);
// Either of the two, told apart by the script's section headers.
std::vector<SubtitleCue> ParseSubtitles(std::string_view bytes);

class SubtitleTrack {
 public:
  SubtitleTrack() = default;
  explicit SubtitleTrack(std::vector<SubtitleCue> cues) : cues_(std::move(cues)) {}

  bool Empty() const { return cues_.empty(); }
  // The text shown at a time (overlapping cues joined), empty when none.
  std::wstring TextAt(int64_t ms) const;
  // The place the first cue shown at ms asks for; 0 when none does.
  int AlignmentAt(int64_t ms) const;
  // Start of the first cue after ms, or -1; start of the last cue that began
  // at least a second before ms, or -1.
  int64_t NextStart(int64_t ms) const;
  int64_t PrevStart(int64_t ms) const;

 private:
  std::vector<SubtitleCue> cues_;
};

}  // namespace kq
