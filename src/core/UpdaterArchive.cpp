/*
 * Checks a downloaded archive against an expected hash, unpacks it, and builds the texts around
 * starting the updater. The checks run before the first write, in this order: hash length, file,
 * digest, zip structure, every entry name, and the updater's presence. A failure at any of them
 * returns an error code, which UpdaterArchiveErrorText turns into words.
 */
#include "core/UpdaterArchive.h"

#include "platform/Crypto.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/ZipReader.h"

namespace kq {

UpdaterArchiveError VerifyAndExtractUpdater(const std::wstring& zipFile, std::wstring_view expectedSha256,
                                            const std::wstring& folder, std::wstring_view updaterName) {
  // Only the length is checked here; 64 characters that are not hex digits fail below as a
  // mismatch.
  if (expectedSha256.size() != 64) return UpdaterArchiveError::NoHash;
  std::string bytes;
  if (!ReadFileBytes(zipFile, bytes)) return UpdaterArchiveError::Unreadable;
  const std::wstring actual = Sha256Hex(bytes);
  if (actual.empty()) return UpdaterArchiveError::Unreadable;
  if (!SameTextAscii(actual, expectedSha256)) return UpdaterArchiveError::HashMismatch;
  ZipReader zip;
  // The bytes that were hashed are the ones opened, so a change of the file on disk after the read
  // has no effect.
  if (!zip.Open(std::move(bytes))) return UpdaterArchiveError::Damaged;
  // All names are checked before anything is unpacked; otherwise a bad last entry would be found
  // after the earlier ones were written.
  for (const auto& m : zip.Members()) {
    if (ZipReader::SafeTargetPath(folder, m.name).empty()) return UpdaterArchiveError::EscapingEntry;
  }
  if (zip.Find(updaterName) < 0) return UpdaterArchiveError::NoUpdater;
  if (!zip.ExtractAll(folder)) {
    switch (zip.LastError()) {
      case ZipError::BadName: return UpdaterArchiveError::EscapingEntry;
      case ZipError::CannotWrite: return UpdaterArchiveError::CannotWrite;
      default: return UpdaterArchiveError::Damaged;
    }
  }
  return UpdaterArchiveError::None;
}

const wchar_t* UpdaterArchiveErrorText(UpdaterArchiveError error) {
  switch (error) {
    case UpdaterArchiveError::None: return L"OK";
    case UpdaterArchiveError::NoHash: return L"the update answer carries no archive hash";
    case UpdaterArchiveError::Unreadable: return L"the archive cannot be read";
    case UpdaterArchiveError::HashMismatch: return L"the archive does not match the hash of the update answer";
    case UpdaterArchiveError::EscapingEntry: return L"an archive entry would leave the download folder";
    case UpdaterArchiveError::Damaged: return L"the archive is damaged";
    case UpdaterArchiveError::NoUpdater: return L"the archive holds no updater";
    case UpdaterArchiveError::CannotWrite: return L"the archive cannot be unpacked";
  }
  return L"";
}

std::wstring UpdaterParams(std::wstring programFolder, std::wstring_view version, std::wstring_view build,
                           bool extension) {
  while (!programFolder.empty() && programFolder.back() == L'\\') programFolder.pop_back();
  // The folder has lost its trailing backslashes by now: under the usual Windows argument rules a
  // backslash right before the closing quote would escape it.
  std::wstring p = L"--appPath \"" + programFolder + L"\" --appVersion \"" + std::wstring(version) + L" " +
                   std::wstring(build) + L"\" ";
  // The text already ends in a space, so two spaces stand before this switch.
  if (extension) p += L" --extension";
  return p;
}

std::wstring ShellResultLine(int result) {
  struct Meaning {
    int code;
    const wchar_t* text;
  };
  static constexpr Meaning kMeanings[] = {
      {2, L"Файл не найден"},
      {3, L"Путь не найден"},
      {5, L"Доступ к файлу запрещен"},
      {8, L"He хватает памяти"},
      {26, L"Файл занят другим пользователем"},
      {27, L"Не полная информация о связанном с файлом приложении"},
      {28, L"Истекло время на выполнение операции DDE"},
      {29, L"Ошибочная операция DDE"},
      {30, L"Операция DDE занята"},
      {31, L"Нет приложения, связанного с файлом"},
      {32, L"Не найдена необходимая DLL"},
  };
  // ShellExecute reports success with values above 32, so a code without an entry, such as 42,
  // keeps this text.
  const wchar_t* text = L"OK";
  for (const auto& m : kMeanings) {
    if (m.code == result) text = m.text;
  }
  return L"Core.RunUpdater:ShellExecute Result=(" + std::to_wstring(result) + L")" + text;
}

}  // namespace kq
