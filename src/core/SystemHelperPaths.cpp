/*
 * Works out file names, folders, disc start files and drive texts without calling the Windows API
 * directly. Some functions only transform text or bytes they are given, such as a table of
 * contents or a drive mask; others probe the file system through FileExists, DirectoryExists or a
 * directory iterator. Roots and folders are joined to names by plain concatenation, so a root
 * passed in must already end in a backslash.
 */
#include "core/SystemHelperPaths.h"

#include <filesystem>
#include <system_error>

#include "core/StringHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"

namespace kq::TSystemHelper {
namespace {

std::wstring NameOf(const std::filesystem::path& p) {
  // With a two-byte wchar_t the name is taken as it is; elsewhere the narrow name is read as UTF-8
  // and converted to UTF-16 units, the form used for text here.
  if constexpr (sizeof(wchar_t) == 2) {
    return p.filename().wstring();
  } else {
    return Utf8ToUtf16(p.filename().string());
  }
}

}  // namespace

std::wstring CheckAndFixEmptyFilename(const std::wstring& name, const std::wstring& suggestion) {
  // A leading dot counts as empty too: ".mkv" is an extension without a name.
  return name.empty() || name.front() == L'.' ? suggestion : name;
}

std::wstring GetValidFileName(std::wstring_view name, bool replaceDots) {
  static constexpr std::wstring_view kBad = L"\\/:*\"<>|?";
  std::wstring out(name);
  for (auto& c : out) {
    // Replaces one character by one, so the length stays the same; dots survive unless replaceDots
    // is set.
    if (kBad.find(c) != std::wstring_view::npos || (replaceDots && c == L'.')) c = L'_';
  }
  return out;
}

bool IsURL(std::wstring_view text) { return text.find(L"://") != std::wstring_view::npos; }

std::wstring ReturnFirstAvailablePath(const std::wstring& path) {
  if (kq::FileExists(path)) return path;
  // The working copy shrinks from the end; each backslash reached is tried
  // as the end of a folder, trailing backslash kept.
  std::wstring work = path;
  // For "C:\a\b.mkv" the folder "C:\a\" is tried first, then "C:\". The backslash is tested before
  // it is blanked, so it is still part of the candidate.
  for (size_t i = work.size(); i-- > 0;) {
    if (work[i] == L'\\') {
      const std::wstring candidate = TrimBlanks(work);
      if (kq::DirectoryExists(candidate)) return candidate;
    }
    work[i] = L' ';
  }
  // No part of the path exists, so the caller gets its own text back.
  return path;
}

std::vector<std::wstring> SearchAudioExternalFile(std::wstring folder, const std::wstring& videoFile,
                                                  const std::function<bool(const std::wstring&)>& isAudio) {
  std::vector<std::wstring> found;
  if (folder.empty() || folder.back() != L'\\') folder += L'\\';
  const std::wstring video = LowerCase(ExtractFileNameNoExt(videoFile));
  std::error_code ec;
  // The error-code forms keep a missing or unreadable folder from throwing. The loop simply ends,
  // and files found until then are returned.
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring name = NameOf(it->path());
    // The video's name may stand anywhere in the other name, ignoring case: "film.eng.mp3" belongs
    // to "Film.mkv".
    if (LowerCase(ExtractFileNameNoExt(name)).find(video) == std::wstring::npos) continue;
    const std::wstring full = folder + name;
    // Without a callback nothing is accepted. It is asked last, for files whose names already
    // match.
    if (isAudio && isAudio(full)) found.push_back(full);
  }
  return found;
}

bool CheckDVDPathIn(const std::wstring& root, std::wstring& fileName, int32_t kind) {
  struct StartFile {
    const wchar_t* name;
    bool (*admits)(int32_t kind);
  };
  // Tried from top to bottom, and the first existing file wins. Kind 0 admits all six rows, 1 the
  // VIDEO_TS rows, 2 the BDMV rows and 3 the AUDIO_TS rows.
  static constexpr StartFile kStartFiles[] = {
      {L"VIDEO_TS\\VIDEO_TS.IFO", [](int32_t k) { return k <= 1; }},
      {L"VIDEO_TS.IFO", [](int32_t k) { return k <= 1; }},
      {L"AUDIO_TS\\AUDIO_TS.IFO", [](int32_t k) { return k == 0 || k == 3; }},
      {L"AUDIO_TS.IFO", [](int32_t k) { return k == 0 || k == 3; }},
      {L"BDMV\\index.bdmv", [](int32_t k) { return k == 0 || k == 2; }},
      {L"index.bdmv", [](int32_t k) { return k == 0 || k == 2; }},
  };
  for (const auto& s : kStartFiles) {
    if (!s.admits(kind)) continue;
    const std::wstring candidate = root + s.name;
    if (kq::FileExists(candidate)) {
      fileName = candidate;
      return true;
    }
  }
  // On failure the output is emptied, so no earlier file name remains in it.
  fileName.clear();
  return false;
}

bool CheckDVDPath(wchar_t letter, std::wstring& fileName, int32_t kind) {
  return CheckDVDPathIn(std::wstring(1, letter) + L":\\", fileName, kind);
}

std::wstring DiscStartFile(const std::wstring& root) {
  for (const wchar_t* name : {L"VIDEO_TS\\video_ts.ifo", L"AUDIO_TS\\audio_ts.ifo", L"BDMV\\index.bdmv"}) {
    if (kq::FileExists(root + name)) return root + name;
  }
  return {};
}

std::wstring CdTrackName(const std::wstring& root, int track) {
  std::wstring digits = std::to_wstring(track);
  // Pads to two digits: track 7 on "D:\" becomes "D:\track07.cda".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), L'0');
  return root + L"track" + digits + L".cda";
}

std::vector<std::wstring> AudioTracksFromToc(std::string_view toc, const std::wstring& root) {
  std::vector<std::wstring> tracks;
  // The header takes four bytes, with the first and last track numbers in bytes 2 and 3. Anything
  // shorter has no tracks to read.
  if (toc.size() < 4) return tracks;
  const int first = static_cast<uint8_t>(toc[2]);
  const int last = static_cast<uint8_t>(toc[3]);
  for (int t = first; t <= last; ++t) {
    // Entry of track t: reserved, then ADR (high nibble) and control (low).
    const size_t at = 4 + static_cast<size_t>(t - first) * 8;
    // A table cut short ends the list here, whatever last track the header claims. With first = 1,
    // track 3 starts at 4 + 2 * 8 = 20 and needs 28 bytes.
    if (at + 8 > toc.size()) break;
    const auto control = static_cast<uint8_t>(toc[at + 1]) & 0x0F;
    // Bit 2 of the control field marks a data track, so tracks with it set are left out while the
    // others keep their real numbers.
    if ((control & 0x04) == 0) tracks.push_back(CdTrackName(root, t));
  }
  return tracks;
}

std::wstring DriveVolumeText(wchar_t letter, std::wstring_view label) {
  const std::wstring text = L"[" + std::wstring(label) + L"]";
  // The second test sends characters without case to the upper-case branch, since both conversions
  // leave them unchanged.
  return LowerCase(letter) == letter && UpperCase(letter) != letter ? LowerCase(text) : UpperCase(text);
}

wchar_t DriveMaskToLetter(uint32_t mask) {
  int bit = 0;
  // Searches from the top, so the highest set bit wins: mask 0x0C has bits 2 and 3 and gives "D".
  // With no bit set, bit stays 0 and the result is "A".
  for (int i = 31; i >= 0; --i) {
    if (mask & (1u << i)) {
      bit = i;
      break;
    }
  }
  return bit > 25 ? L'?' : static_cast<wchar_t>(L'A' + bit);
}

int32_t BatteryLevel(uint8_t acLineStatus, uint8_t lifePercent) {
  // Line status 1 means mains power and 255 percent means unknown; both give -1. Other values
  // above 100 are capped.
  if (acLineStatus == 1 || lifePercent == 255) return -1;
  return lifePercent > 100 ? 100 : lifePercent;
}

}  // namespace kq::TSystemHelper
