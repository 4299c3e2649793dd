#pragma once
// The viewing history: "History.ini" (one record per media id) and
// "HistoryDet.ini" (one numbered group of keys per play), and the
// once-a-second feed that decides when watching time is written.
#include <cstdint>
#include <string>

#include "platform/DateTimeText.h"
#include "platform/IniFile.h"

namespace kq {

class CXMLPrefs;

// One history file for the length of a change. A file that exists but
// cannot be read is never written over: the records in it would be lost.
class THistoryIni {
 public:
  THistoryIni(const std::wstring& path, TextEncoding enc);
  bool Save() const;
  IniFile ini;

 private:
  std::wstring path_;
  bool writable_ = true;
};

// The settings the feed reads from the main window's cache.
struct THistorySettings {
  bool stEnableHistory = false;
  int32_t stPlayTimeHistory = 30;  // seconds, 10..3600
  bool stHistoryVideoOnly = false;
  bool stRazdelAudio = true;
  bool stRazdelShort = false;
  int64_t stShortDur = 30 * 60000;  // ms
  std::wstring stHistoryPath;       // ends with a backslash
  // Zero-based section indices; the stored section is one more.
  int32_t DefaultInPLComent = 1, DefaultAudioComent = 3, DefaultShortComent = 4;

  // Reads the preferences; clamped and malformed values are written back.
  // prefsDir ends with a backslash.
  void Load(CXMLPrefs& prefs, const std::wstring& prefsDir);
};

// "MM:SS" as milliseconds; -1 when the text is not five characters with ":"
// third and digits around it.
int64_t ParseShortTime(const std::wstring& text);

// What the feed asks of the main window, the playlist and the player.
class THistoryHost {
 public:
  virtual ~THistoryHost() = default;
  virtual std::wstring LoadedFileName() { return {}; }
  // The playing playlist entry's media id and video flag; false when none.
  virtual bool PlayingEntry(std::wstring& /*hash64k*/, bool& /*hasVideo*/) { return false; }
  virtual int32_t PlayerState() { return 0; }  // 1 playing, 3 paused, 4 speed play
  virtual int64_t PlayerDuration() { return 0; }
  virtual int64_t PlayerPosition() { return 0; }
  virtual int64_t FileSize(const std::wstring& path);
  virtual DateTime Now() { return NowLocal(); }
};

class THistoryFeed {
 public:
  explicit THistoryFeed(THistoryHost& host) : host_(host) {}

  THistorySettings Settings;

  std::wstring PredFN, PredHash;
  bool PredIsAudio = false;
  int32_t HistorySeconds = 0;
  bool HistoryFirstSaveDone = false;
  bool HistoryFirstSave = false;
  bool HistoryFeedStarted = false;
  bool MediaOpening = false;

  std::wstring HistoryFile() const { return Settings.stHistoryPath + L"History.ini"; }
  std::wstring HistoryDetFile() const { return Settings.stHistoryPath + L"HistoryDet.ini"; }

  void SaveInfo(const std::wstring& fileName, int32_t seconds, const std::wstring& mediaId);
  // Once a second, from the main window's timer.
  void HistoryFeedTick();
  // The save made when playback stops, the program exits or the history
  // window opens: the rest of the current play, when enough gathered.
  void SaveIfDue();
  // The same at program exit, only while playing, paused or in speed play.
  void SaveOnExit(int32_t playerState);
  // The player controller, once the opened entry's media id is known.
  void MediaIdKnown(const std::wstring& loadedName, const std::wstring& hash64k, bool hasVideo);

 private:
  void SaveInfoAt(const std::wstring& fileName, int32_t seconds, const std::wstring& mediaId, int64_t position);

  THistoryHost& host_;
  int64_t predPos_ = 0;  // the counted file's position at the last tick
};

}  // namespace kq
