/*
 * Turns a Blu-ray folder or one of its files into a list of playable titles. The name is first
 * resolved to the BDMV folder, then each playlist there is read and parsed, and becomes a title if
 * its stream files exist. The title to open first is picked at the end.
 */
#include "outside/renderer/BlurayFolder_win.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "outside/renderer/BlurayPlaylist.h"
#include "outside/renderer/LocalPaths_win.h"
#include "platform/Unicode.h"

namespace kq {

namespace {

constexpr int64_t kMaxPlaylistBytes = 1 << 20;

bool HasExtension(const std::wstring& name, const wchar_t* ext) {
  const size_t dot = name.find_last_of(L'.');
  return dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, ext) == 0;
}

// The BDMV folder, with its slash; empty when the name is none of the disc's.
std::wstring BdmvFolder(const std::wstring& name) {
  if (IsFolder(name)) {
    // A folder may be the disc's root or the BDMV folder itself; having PLAYLIST inside is what
    // tells them apart.
    const std::wstring inside = WithSlash(name) + L"BDMV";
    if (IsFolder(inside + L"\\PLAYLIST")) return inside + L"\\";
    return IsFolder(WithSlash(name) + L"PLAYLIST") ? WithSlash(name) : std::wstring();
  }
  if (HasExtension(name, L".bdmv")) return FolderOf(name);
  if (HasExtension(name, L".mpls")) {
    std::wstring playlists = FolderOf(name);
    if (playlists.size() < 2) return {};
    // Without its trailing slash the path names the PLAYLIST folder, so the second FolderOf climbs
    // to the folder above it.
    playlists.pop_back();
    return FolderOf(playlists);
  }
  return {};
}

std::vector<std::wstring> PlaylistFiles(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + L"*.mpls").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // The disc numbers its playlists: they are offered in that order.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

}  // namespace

bool ReadBlurayDisc(const std::wstring& name, DvdDisc& disc) {
  const std::wstring bdmv = BdmvFolder(name);
  if (bdmv.empty()) return false;
  const std::wstring playlists = bdmv + L"PLAYLIST\\", streams = bdmv + L"STREAM\\";
  // Just the file name is kept, to compare with the names found in the folder. It stays empty when
  // no playlist was asked for, and then matches none.
  const std::wstring asked = HasExtension(name, L".mpls") ? name.substr(FolderOf(name).size()) : std::wstring();
  // From here on the caller's disc is overwritten, even if the result is false.
  disc = DvdDisc();
  disc.bluray = true;
  int64_t askedAt = -1;
  for (const std::wstring& file : PlaylistFiles(playlists)) {
    std::string bytes;
    BlurayPlaylist list;
    // An unreadable or damaged playlist is passed over, so the others can still play.
    if (!ReadWholeFile(playlists + file, bytes, kMaxPlaylistBytes) || !ReadBlurayPlaylist(bytes, list)) continue;
    DvdPlayTitle play;
    for (const BlurayPlayItem& item : list.items) play.parts.push_back(streams + Utf8ToUtf16(item.clip) + L".m2ts");
    // A playlist whose clips are not all there plays nothing.
    if (!std::all_of(play.parts.begin(), play.parts.end(), [](const std::wstring& p) { return IsFile(p); })) continue;
    for (int64_t start : list.chapterStartsMs) play.chapters.push_back(ContainerChapter{start, {}});
    play.durationMs = list.DurationMs();
    play.name = file;
    // The index is taken before the push, so it is the place this title is about to get. A
    // requested playlist that was skipped above leaves askedAt at -1, and the longest title opens
    // instead.
    if (_wcsicmp(file.c_str(), asked.c_str()) == 0) askedAt = int64_t(disc.titles.size());
    disc.titles.push_back(std::move(play));
  }
  if (disc.titles.empty()) return false;
  for (size_t i = 1; i < disc.titles.size(); ++i)
    if (disc.titles[i].durationMs > disc.titles[disc.longest].durationMs) disc.longest = i;
  // The requested title replaces the longest one here, so disc.longest means the title to open
  // first and not always the one with the greatest duration.
  if (askedAt >= 0) disc.longest = size_t(askedAt);
  return true;
}

}  // namespace kq
