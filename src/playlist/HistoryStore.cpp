/*
 * Adds up watching seconds and writes them per media id into two INI files. A one-second tick
 * counts while the player runs; the count is written once at the threshold, which numbers the
 * play, and the remainder when the file changes or a caller asks for it. Both routes end in
 * SaveInfoAt, which reopens the files, adds to the stored totals and resets the count.
 * MediaIdKnown must have started the feed before the ticks do anything.
 */
#include "playlist/HistoryStore.h"

#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/PathText.h"

namespace kq {

namespace {

std::wstring CollapseBackslashes(std::wstring s) {
  for (size_t p = s.find(L"\\\\"); p != std::wstring::npos; p = s.find(L"\\\\", p + 1)) s.erase(p, 1);
  return s;
}

std::wstring Num(int64_t v) { return std::to_wstring(v); }

}  // namespace

THistoryIni::THistoryIni(const std::wstring& path, TextEncoding enc) : path_(path) {
  std::error_code ec;
  // A file that does not exist also fails to load but stays writable, so the first save can create
  // it.
  if (!ini.LoadFromFile(HostPath(path)) && std::filesystem::exists(FsPath(path), ec)) {
    LogWrite(L"SaveInfo: ERROR - cannot read " + path + L", left as it is");
    writable_ = false;
  }
  ini.SetEncoding(enc);
}

// A skipped write reports success, so callers do not log a write error on top of the read error
// already logged.
bool THistoryIni::Save() const { return !writable_ || ini.SaveToFile(HostPath(path_)); }

int64_t ParseShortTime(const std::wstring& text) {
  if (text.size() != 5 || text[2] != L':') return -1;
  for (size_t i : {0u, 1u, 3u, 4u})
    if (text[i] < L'0' || text[i] > L'9') return -1;
  // "12:34" gives 12 * 60000 + 34 * 1000 = 754000. Seconds above 59 are accepted: "00:90" gives
  // 90000.
  const int64_t m = (text[0] - L'0') * 10 + (text[1] - L'0');
  const int64_t s = (text[3] - L'0') * 10 + (text[4] - L'0');
  return m * 60000 + s * 1000;
}

void THistorySettings::Load(CXMLPrefs& prefs, const std::wstring& prefsDir) {
  stEnableHistory = prefs.ReadBool(L"MediaHistory.Enabled");
  const int32_t t = prefs.ReadInteger(L"History.PlayTimeHistory");
  stPlayTimeHistory = t < 10 ? 10 : t > 3600 ? 3600 : t;
  if (stPlayTimeHistory != t) prefs.WriteInteger(L"History.PlayTimeHistory", stPlayTimeHistory);
  stHistoryVideoOnly = prefs.ReadBool(L"History.VideoOnly");
  stRazdelAudio = prefs.ReadBool(L"History.Razdel.RazdelAudio");
  stRazdelShort = prefs.ReadBool(L"History.Razdel.RazdelShort");
  int64_t shortDur = ParseShortTime(prefs.ReadString(L"History.Razdel.MaxShortTime"));
  if (shortDur < 0) {
    prefs.WriteString(L"History.Razdel.MaxShortTime", L"30:00");
    shortDur = ParseShortTime(L"30:00");
  }
  stShortDur = shortDur;
  stHistoryPath = TrimBlanks(prefs.ReadString(L"History.HistoryPath"));
  if (stHistoryPath.empty()) {
    stHistoryPath = prefsDir;
  } else if (stHistoryPath.back() != L'\\') {
    stHistoryPath += L'\\';
  }
  DefaultInPLComent = prefs.ReadInteger(L"History.Razdel.DefaultInPLComent");
  DefaultAudioComent = prefs.ReadInteger(L"History.Razdel.DefaultAudioComent");
  DefaultShortComent = prefs.ReadInteger(L"History.Razdel.DefaultShortComent");
}

int64_t THistoryHost::FileSize(const std::wstring& path) {
  std::error_code ec;
  const auto n = std::filesystem::file_size(FsPath(path), ec);
  return ec ? 0 : static_cast<int64_t>(n);
}

void THistoryFeed::SaveInfo(const std::wstring& fileName, int32_t seconds, const std::wstring& mediaId) {
  SaveInfoAt(fileName, seconds, mediaId, host_.PlayerPosition());
}

void THistoryFeed::SaveInfoAt(const std::wstring& fileName, int32_t seconds, const std::wstring& mediaId,
                              int64_t position) {
  LogWrite(L"SaveInfo " + mediaId);
  if (!mediaId.empty() && !(PredIsAudio && Settings.stHistoryVideoOnly)) {
    LogWrite(L"SaveInfo 2");
    THistoryIni main(HistoryFile(), TextEncoding::Utf8Bom);
    THistoryIni det(HistoryDetFile(), TextEncoding::Ansi);
    IniFile& m = main.ini;
    IniFile& d = det.ini;
    const int64_t p = StrToInt64Def(m.ReadString(mediaId, L"prosm", L"0"), 0);
    int32_t c = m.ReadInteger(mediaId, L"Count", 0);
    LogWrite(L"kolvo  " + Num(seconds) + L" prosm= " + Num(p));
    m.WriteString(mediaId, L"prosm", Num(p + seconds));
    // Set by the tick just for the threshold save. The save raises Count in this branch only, so
    // later saves of the same play find the same number and add to the same detail keys: 30 s and
    // then 40 s end as prosm1=70.
    if (HistoryFirstSave) {
      HistoryFirstSave = false;
      const std::wstring when = DateTimeText(host_.Now());
      const int64_t dur = host_.PlayerDuration();
      m.WriteString(mediaId, L"fpatch", CollapseBackslashes(fileName));
      m.WriteString(mediaId, L"EndPlay", when);
      m.WriteString(mediaId, L"Size", Num(host_.FileSize(fileName)));
      m.WriteString(mediaId, L"Dur", Num(dur));
      ++c;
      m.WriteInteger(mediaId, L"Count", c);
      d.WriteString(mediaId, L"EndPlay" + Num(c), when);
      // A section already stored is kept, so a record moved by hand stays where it is. Audio is
      // tested before the short limit, and the limit itself is not short: with 1800000 ms set,
      // 1799999 is short and 1800000 is not.
      if (m.ReadInteger(mediaId, L"Razdel", 0) == 0) {
        int32_t section = Settings.DefaultInPLComent;
        if (Settings.stRazdelAudio && PredIsAudio) {
          section = Settings.DefaultAudioComent;
        } else if (Settings.stRazdelShort && dur < Settings.stShortDur) {
          section = Settings.DefaultShortComent;
        }
        m.WriteInteger(mediaId, L"Razdel", section + 1);
      }
    }
    const std::wstring n = Num(c);
    d.WriteString(mediaId, L"prosm" + n, Num(StrToInt64Def(d.ReadString(mediaId, L"prosm" + n, L"0"), 0) + seconds));
    const int64_t q = position;
    d.WriteString(mediaId, L"PlayPos" + n, Num(q));
    m.WriteString(mediaId, L"PlayPos", Num(q));
    LogWrite(L"SaveInfo 3");
    LogWrite(L"SaveInfo 4");
    HistorySeconds = 0;
    if (!main.Save()) LogWrite(L"SaveInfo: ERROR - cannot write iniM file (guest account?)");
    if (!det.Save()) LogWrite(L"SaveInfo: ERROR - cannot write detiniM file (guest account?)");
    return;
  }
  LogWrite(L"SaveInfo 4");
  // Seconds that may not be recorded are dropped, not carried into a later save.
  HistorySeconds = 0;
}

void THistoryFeed::HistoryFeedTick() {
  if (!HistoryFeedStarted || !Settings.stEnableHistory) return;
  const std::wstring loaded = host_.LoadedFileName();
  if (loaded.empty()) return;
  if (loaded != PredFN) {
    if (HistorySeconds > Settings.stPlayTimeHistory + 3) {
      LogWrite(L"History N: PredFN<>LoadedFileName " + PredFN + L"<>" + loaded + L" [" + PredHash + L"]" +
               Num(HistorySeconds));
      // The player already holds the new file: the previous one's position
      // is the last one the feed saw.
      SaveInfoAt(PredFN, HistorySeconds, PredHash, predPos_);
    }
    // This tick already counts as the first second of the new file. As long as PredFN is not
    // updated below, the next tick comes here again; the count of 1 is under the threshold, which
    // Load keeps at 10 or more, so the old file is not saved twice.
    HistorySeconds = 1;
    HistoryFirstSaveDone = false;
    if (MediaOpening) return;
    std::wstring hash;
    bool hasVideo = false;
    if (host_.PlayingEntry(hash, hasVideo)) {
      PredFN = loaded;
      PredHash = hash;
      LogWrite(L"PredHash 1=" + PredHash);
      PredIsAudio = !hasVideo;
    }
    return;
  }
  predPos_ = host_.PlayerPosition();
  const int32_t state = host_.PlayerState();
  if (state == 1 || state == 4) ++HistorySeconds;
  if (HistorySeconds >= Settings.stPlayTimeHistory && !HistoryFirstSaveDone) {
    HistoryFirstSaveDone = true;
    LogWrite(L"History 1: PredFN=LoadedFileName " + PredFN + L" [" + PredHash + L"]");
    HistoryFirstSave = true;
    SaveInfo(PredFN, HistorySeconds, PredHash);
    // SaveInfoAt clears the flag only when it writes; after an empty id or skipped audio it would
    // stay set and mark a later save as a new play.
    HistoryFirstSave = false;
    HistorySeconds = 0;
  }
}

void THistoryFeed::SaveIfDue() {
  // With a threshold of 30, a rest of 33 seconds is left out and one of 34 is saved.
  if (Settings.stEnableHistory && HistorySeconds > Settings.stPlayTimeHistory + 3)
    SaveInfo(PredFN, HistorySeconds, PredHash);
}

void THistoryFeed::SaveOnExit(int32_t playerState) {
  if ((playerState == 1 || playerState == 3 || playerState == 4) && !PredFN.empty() && !PredHash.empty()) SaveIfDue();
}

void THistoryFeed::MediaIdKnown(const std::wstring& loadedName, const std::wstring& hash64k, bool hasVideo) {
  MediaOpening = false;
  // Later files are left to the tick: replacing PredFN here would hide the change from it, and the
  // previous file's remaining seconds would be credited to the new one.
  if (HistoryFeedStarted) return;
  PredFN = loadedName;
  PredHash = hash64k;
  PredIsAudio = !hasVideo;
  HistoryFeedStarted = true;
}

}  // namespace kq
