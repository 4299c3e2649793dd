#pragma once
// The downloaded updater archive: it is unpacked only when it matches the
// SHA-256 that the update answer carries, and only inside its own folder.
// Also the updater's command line and the logged texts of shell results.
#include <string>
#include <string_view>

namespace kq {

enum class UpdaterArchiveError { None, NoHash, Unreadable, HashMismatch, EscapingEntry, Damaged, NoUpdater, CannotWrite };

// Checks the archive's hash (64 hex digits, any case) and then unpacks every
// entry into `folder`; nothing is written unless the hash matches and every
// entry stays inside the folder. The updater program must be in it.
UpdaterArchiveError VerifyAndExtractUpdater(const std::wstring& zipFile, std::wstring_view expectedSha256,
                                            const std::wstring& folder, std::wstring_view updaterName);
const wchar_t* UpdaterArchiveErrorText(UpdaterArchiveError error);

// --appPath "<folder>" --appVersion "<version> <build>" [ --extension]
std::wstring UpdaterParams(std::wstring programFolder, std::wstring_view version, std::wstring_view build,
                           bool extension);
// "Core.RunUpdater:ShellExecute Result=(N)" followed by its meaning.
std::wstring ShellResultLine(int result);

}  // namespace kq
