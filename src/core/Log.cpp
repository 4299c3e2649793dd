/*
 * Writes a log with time stamps and indents, and keeps a stopwatch whose result goes to the same
 * log. LogOpen first obeys the marker files that ask for deletions, then turns logging on only if
 * a log file already exists. Lines pass from LogWrite to WriteLocked, which serves the file and
 * the test capture under one lock. LogClose writes the last line and closes the file.
 */
#include "core/Log.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "core/LogFile.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

constexpr wchar_t kLogName[] = L"KQ.log";
constexpr wchar_t kLogDeleteMarker[] = L"KQ_log_del.txt";
constexpr wchar_t kPrefsDeleteMarker[] = L"KQ_xml_to_del.txt";
constexpr wchar_t kIndentStep[] = L"   ";

struct LogState {
  std::mutex lock;
  bool enabled = false;
  LogFile file;
  uint32_t processId = 0;
  std::wstring indent;
  std::function<void(const std::wstring&)> capture;
};

LogState& State() {
  static LogState* state = new LogState;  // lives to the very end of the process
  return *state;
}

struct Stopwatch {
  int64_t start = 0, stop = 0, frequency = 0;
  bool available = false, stopped = false;
};
Stopwatch g_watch;

int64_t CounterNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
constexpr int64_t CounterFrequency() {
  using P = std::chrono::steady_clock::period;
  // Ticks per second: a period of 1/1000000000 gives 1000000000. A period longer than a second
  // would give 0, which LogTimerStart treats as no timer.
  return static_cast<int64_t>(P::den / P::num);
}

// The caller must hold the lock. "-" shortens the indent before its line and "+" lengthens it
// after, so a pair stands in one column with the lines between them three blanks deeper.
void WriteLocked(LogState& s, std::wstring_view text) {
  int minute, second, ms;
  LocalClock(minute, second, ms);
  // The 3 must match the length of kIndentStep. With an empty indent the erase does nothing, so an
  // unmatched "-" does no harm.
  if (!text.empty() && text[0] == L'-') s.indent.erase(0, 3);
  std::wstring line = LogLinePrefix(s.processId, minute, second, ms);
  line.append(s.indent).append(text);
  if (s.file.IsOpen()) s.file.AppendAtEnd(EncodeCodePage(line + L"\r\n", kCodePageUtf16LE));
  if (s.capture) s.capture(line);
  if (!text.empty() && text[0] == L'+') s.indent.append(kIndentStep);
}

void DeleteIfPresent(const std::wstring& path) {
  if (FileExists(path)) DeleteFileAt(path);
}

}  // namespace

// Process 1234 at minute 5, second 7, millisecond 42 gives "1234 [05:07.042] ".
std::wstring LogLinePrefix(uint32_t processId, int minute, int second, int millisecond) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u [%.2d:%.2d.%.3d] ", static_cast<unsigned>(processId), minute, second,
                millisecond);
  return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

LogStartMarkers LogOpen(const std::wstring& programFolder, const std::wstring& localAppData) {
  LogStartMarkers result;
  const std::wstring& p = programFolder;
  const std::wstring a = localAppData.empty() ? std::wstring() : localAppData + L"\\Corvalyn\\";
  const bool portableMarker = FileExists(p + L"KQ.portable");

  // Must come before the log is opened: the file's existence is what switches logging on, so
  // deleting it here also leaves logging off for this run.
  for (const std::wstring* folder : {&a, &p}) {
    if (folder->empty() || !FileExists(*folder + kLogDeleteMarker)) continue;
    DeleteIfPresent(*folder + kLogName);
    DeleteIfPresent(*folder + kLogDeleteMarker);
    DeleteIfPresent(*folder + L"KQ_video.log");
  }
  if (!a.empty() && FileExists(a + kPrefsDeleteMarker)) {
    result.prefsDeleted = true;
    result.forceNotPortable = true;
    DeleteIfPresent(a + L"KQ.xml");
    DeleteIfPresent(a + kPrefsDeleteMarker);
  }
  // Looked at only when the marker in the other folder was absent; this case does not set the
  // result's flags.
  if (!result.prefsDeleted && FileExists(p + kPrefsDeleteMarker)) {
    DeleteIfPresent(p + L"KQ.xml");
    DeleteIfPresent(p + kPrefsDeleteMarker);
  }

  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // A second call still handles the markers but keeps the open log.
  if (s.enabled) return result;
  if (portableMarker) {
    // A portable program looks just in its own folder, any other just in the local data folder.
    // Neither creates the file.
    if (!FileExists(p + kLogName)) return result;
    s.file.OpenExisting(p + kLogName);
  } else if (!a.empty() && FileExists(a + kLogName)) {
    s.file.OpenExisting(a + kLogName);
  }
  if (!s.file.IsOpen()) return result;
  s.enabled = true;
  // Each session starts afresh: the old content goes, then the byte-order mark is written ahead of
  // the first line.
  s.file.Truncate();
  s.file.AppendAtEnd(EncodeText(L"", TextEncoding::Utf16LE));  // the mark alone
  s.processId = CurrentProcessId();
  s.indent.clear();
  WriteLocked(s, L"= Session Start =");
  return result;
}

void LogClose() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.enabled) return;
  // Written before the file is closed, since WriteLocked skips a closed file.
  if (s.file.IsOpen()) WriteLocked(s, L"= Session End =");
  s.enabled = false;
  s.file.Close();
}

bool LogEnabled() {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return (s.enabled && s.file.IsOpen()) || static_cast<bool>(s.capture);
}

void LogWrite(std::wstring_view text) {
  if (text.empty()) return;
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.enabled && !s.capture) return;
  WriteLocked(s, text);
}

// The sink runs while the lock is held, so it must not log itself: the mutex cannot be taken twice
// by one thread.
void LogCaptureForTests(std::function<void(const std::wstring&)> sink) {
  LogState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.capture = std::move(sink);
  if (s.capture && !s.enabled) s.processId = CurrentProcessId();
  // With a file log running the indent belongs to its open "+" lines and is kept.
  if (!s.enabled) s.indent.clear();
}

void LogTimerStart() {
  g_watch = Stopwatch{};
  g_watch.frequency = CounterFrequency();
  g_watch.available = g_watch.frequency > 0;
  if (g_watch.available) g_watch.start = CounterNow();
}

void LogTimerStop(std::wstring_view text, std::wstring_view suffix) {
  if (!g_watch.available) return;
  // If LogTimerGet has already stopped the watch, that moment is reported instead of now.
  if (!g_watch.stopped) g_watch.stop = CounterNow();
  const double seconds = static_cast<double>(g_watch.stop - g_watch.start) / static_cast<double>(g_watch.frequency);
  char buf[48];
  std::snprintf(buf, sizeof buf, ": %.2f sec", seconds);
  std::wstring line(text);
  line.append(buf, buf + std::char_traits<char>::length(buf)).append(suffix);
  LogWrite(line);
  // The start stays, so a further LogTimerStop measures from the same start to its own moment.
  g_watch.stopped = false;
}

void LogTimerGet(int64_t& start, int64_t& stop, int64_t& frequency, bool stopNow) {
  if (stopNow && g_watch.available) {
    g_watch.stop = CounterNow();
    g_watch.stopped = true;
  }
  start = g_watch.start;
  stop = g_watch.stop;
  frequency = g_watch.frequency;
}

}  // namespace kq
