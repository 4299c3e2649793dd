#pragma once
// Media information of one playlist entry, read from the engine's
// media-information service.
#include <string>

namespace kq {

class TPlayEntry;

// The engine's media-information calls (each takes the engine's lock).
class TMediaInfoSource {
 public:
  virtual ~TMediaInfoSource() = default;
  virtual bool MIOpen(const std::wstring& path) = 0;
  // kind: 0 general, 1 video, 2 audio, 3 text. Empty when unknown.
  virtual std::wstring MIGet(int kind, int stream, const std::wstring& parameter) = 0;
  virtual bool MIClose() = 0;
  // The Blu-ray playlist now playing, when the loaded file is the grid's
  // selected entry; empty otherwise.
  virtual std::wstring PlayingBDPlaylistName(const TPlayEntry&) { return {}; }
};

// False when the entry is absent, notInfo ("Nastr.NotInfo") is on, the
// service cannot open the path or closing it failed.
bool RetrieveInfo(TPlayEntry* entry, TMediaInfoSource& source, bool notInfo);

// The fields RetrieveInfo fills, copied from one entry to another.
void CopyMediaInfo(const TPlayEntry& from, TPlayEntry& to);

}  // namespace kq
