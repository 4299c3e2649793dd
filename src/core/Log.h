#pragma once
// The program log "KQ.log": UTF-16LE lines with the process id, the local
// minutes, seconds and milliseconds, and an indentation that "+"/"-" lines
// open and close. Logging is on only when the user created the file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kq {

struct LogStartMarkers {
  bool prefsDeleted = false;     // "KQ_xml_to_del.txt" removed KQ.xml this start
  bool forceNotPortable = false; // preferences deleted in the product folder
};

// programFolder ends with a backslash; localAppData is the user's local
// application data folder (empty when the system has none).
LogStartMarkers LogOpen(const std::wstring& programFolder, const std::wstring& localAppData);
// The same for the running program: its own folder and the user's local
// application data folder (Windows build only).
LogStartMarkers LogOpenForProgram();
void LogClose();
bool LogEnabled();
void LogWrite(std::wstring_view text);

void LogTimerStart();
void LogTimerStop(std::wstring_view text, std::wstring_view suffix);
void LogTimerGet(int64_t& start, int64_t& stop, int64_t& frequency, bool stopNow);

// "%d [%.2d:%.2d.%.3d] " of the process id and the local time.
std::wstring LogLinePrefix(uint32_t processId, int minute, int second, int millisecond);

// Tests: while a sink is set, whole lines (prefix, indentation, text) go to
// it as well and logging counts as on. Pass nullptr to stop.
void LogCaptureForTests(std::function<void(const std::wstring& line)> sink);

}  // namespace kq
