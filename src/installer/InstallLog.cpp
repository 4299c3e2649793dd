/*
 * Collects log text in memory until a file is set, then appends to that file by reading it whole
 * and writing it back. Write formats each line and hands it to Append as UTF-8.
 */
#include "installer/InstallLog.h"

#include "installer/SetupRules.h"
#include "platform/DateTimeText.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"

namespace kq::setup {

void InstallLog::SetFile(const std::wstring& path) {
  file_ = path;
  if (!pending_.empty()) {
    std::string p;
    // Emptied first, because Append puts the text back into pending_ when `path` is empty.
    p.swap(pending_);
    Append(p);
  }
}

void InstallLog::MoveTo(const std::wstring& path) {
  if (path == file_) return;
  std::string mine;
  if (!file_.empty()) ReadFileBytes(file_, mine);
  file_ = path;
  // Added after whatever the new file already holds; the old file stays.
  if (!mine.empty()) Append(mine);
}

void InstallLog::Write(std::wstring_view text, bool withTime) {
  Append(Utf16ToUtf8(LogLine(text, withTime, NowLocal(), UserDateTimeFormat().timeSeparator)) + "\r\n");
}

void InstallLog::Header(std::wstring_view version) {
  Write(L"------------ KQ Installer LOG File --------------", false);
  Write(L"Installer version - " + std::wstring(version), false);
  Write(L" ", false);
}

void InstallLog::Append(const std::string& utf8) {
  if (file_.empty()) {
    pending_ += utf8;
    return;
  }
  std::string bytes;
  ReadFileBytes(file_, bytes);
  WriteFileBytes(file_, bytes + utf8);
}

}  // namespace kq::setup
