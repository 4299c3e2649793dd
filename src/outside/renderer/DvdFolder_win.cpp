/*
 * Turns a DVD-Video folder into a DvdDisc. ReadDvdDisc finds the folder, reads the disc's own
 * information file and then those of sets 1 to 99, and gathers titles, linked chains, streams and
 * menus. The title table then settles angles and order before each title is joined to its VOB
 * files. The raw bytes of the information files are kept until the end, because the disc's
 * identity is computed from them.
 */
#include "outside/renderer/DvdFolder_win.h"

#include <windows.h>

#include <strsafe.h>

#include <string_view>

#include "outside/renderer/DvdTitles.h"
#include "outside/renderer/LocalPaths_win.h"

namespace kq {

namespace {

constexpr int64_t kMaxInformationBytes = 32 << 20;

// Each angle's cells as bytes of the parts; empty unless every angle's
// cells tell their sectors and lie inside the parts.
std::vector<std::vector<SpanRun>> AngleRuns(const DvdTitle& title, const std::vector<std::wstring>& parts) {
  int64_t span = 0;
  for (const std::wstring& part : parts) span += FileSize(part);
  std::vector<std::vector<SpanRun>> angles;
  for (int a = 0; a < title.angles; ++a) {
    std::vector<SpanRun> runs;
    // Sector ranges include both ends: first 10 and last 19 give an offset of 10 sectors and a
    // length of 10, hence the + 1.
    for (const DvdSectors& s : AngleSectors(title, a))
      runs.push_back(SpanRun{s.first * kDvdSectorBytes, (s.last - s.first + 1) * kDvdSectorBytes});
    // One angle that fails empties the whole result, so a caller finds runs for all the angles or
    // for none.
    if (runs.empty() || runs.back().offset + runs.back().bytes > span) return {};
    angles.push_back(std::move(runs));
  }
  return angles;
}

// A set's stream is cut into files of at most 1 GB, numbered from 1 to 9.
std::vector<std::wstring> SetParts(const std::wstring& folder, int titleSet) {
  std::vector<std::wstring> parts;
  // Counting starts at 1 because part 0 is the set's menu VOB. The first missing number ends the
  // list: with parts 1, 2 and 4 present, 4 is left out.
  for (int part = 1; part <= 9; ++part) {
    wchar_t vob[16];
    StringCchPrintfW(vob, 16, L"VTS_%02d_%d.VOB", titleSet, part);
    if (!IsFile(folder + vob)) break;
    parts.push_back(folder + vob);
  }
  return parts;
}

}  // namespace

bool ReadDvdDisc(const std::wstring& name, DvdDisc& disc, std::string_view menuLanguage) {
  std::wstring folder;
  const size_t dot = name.find_last_of(L'.');
  if (IsFolder(name))
    folder = IsFolder(WithSlash(name) + L"VIDEO_TS") ? WithSlash(name) + L"VIDEO_TS\\" : WithSlash(name);
  else if (dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, L".ifo") == 0)
    folder = FolderOf(name);
  else
    return false;
  std::vector<DvdTitle> titles, linked;
  // A hundred entries let a set number from 1 to 99 serve as the index; entry 0 stays empty.
  std::vector<DvdStreams> setStreams(100);
  // Entry 0 is held for VIDEO_TS.IFO and keeps its place even if that file cannot be read, so the
  // sets' bytes follow from entry 1.
  std::vector<std::string> information(1);
  ReadWholeFile(folder + L"VIDEO_TS.IFO", information[0], kMaxInformationBytes);
  std::vector<DvdMenuSpace> setMenus(100);
  for (int set = 1; set <= 99; ++set) {
    wchar_t ifo[16];
    StringCchPrintfW(ifo, 16, L"VTS_%02d_0.IFO", set);
    std::string bytes;
    // A missing set is skipped and does not end the search, as set numbers may have gaps.
    if (!ReadWholeFile(folder + ifo, bytes, kMaxInformationBytes)) continue;
    for (DvdTitle& t : ReadTitleSetInfo(bytes, set)) titles.push_back(std::move(t));
    for (DvdTitle& t : ReadLinkedChains(bytes, set)) linked.push_back(std::move(t));
    setStreams[size_t(set)] = ReadTitleSetStreams(bytes);
    StringCchPrintfW(ifo, 16, L"VTS_%02d_0.VOB", set);
    setMenus[size_t(set)] = DvdMenuSpace{folder + ifo, ReadMenuChains(bytes, menuLanguage)};
    // Moved last, since the readers above still need the bytes.
    information.push_back(std::move(bytes));
  }
  const std::vector<DvdTitleEntry> table = ReadVideoManagerInfo(information[0]);
  TakeAngles(titles, table);
  OrderByTable(titles, table);
  // The linked chains play as titles do, after them.
  const size_t entries = titles.size();
  for (DvdTitle& t : linked) titles.push_back(std::move(t));
  // The caller's disc is untouched when the name is refused above, but from here on it is
  // overwritten, even if the result is false.
  disc = DvdDisc();
  for (size_t i = 0; i < titles.size(); ++i) {
    const DvdTitle& t = titles[i];
    DvdPlayTitle play;
    play.parts = SetParts(folder, t.titleSet);
    if (play.parts.empty()) continue;  // a set without its stream plays nothing
    for (int64_t start : t.chapterStartsMs) play.chapters.push_back(ContainerChapter{start, {}});
    play.angles = t.angles;
    play.durationMs = t.durationMs;
    play.angleRuns = AngleRuns(t, play.parts);
    play.streams = setStreams[size_t(t.titleSet)];
    play.titleSet = t.titleSet;
    play.setTitle = t.setTitle;
    play.palette = t.palette;
    play.subpictureControl = t.subpictureControl;
    play.audioControl = t.audioControl;
    play.chain = t.chain;
    play.pre = t.pre;
    play.post = t.post;
    play.cellEndsMs = t.cellEndsMs;
    play.cellStill = t.cellStill;
    play.stillSeconds = t.stillSeconds;
    play.cellCommands = t.cellCommands;
    play.cellCommand = t.cellCommand;
    (i < entries ? disc.titles : disc.linkedChains).push_back(std::move(play));
  }
  if (disc.titles.empty()) return false;
  // The strict comparison lets the earlier of two equally long titles win.
  for (size_t i = 1; i < disc.titles.size(); ++i)
    if (disc.titles[i].durationMs > disc.titles[disc.longest].durationMs) disc.longest = i;
  disc.table = table;
  disc.managerMenus = DvdMenuSpace{folder + L"VIDEO_TS.VOB", ReadMenuChains(information[0], menuLanguage)};
  disc.setMenus = std::move(setMenus);
  // The first-play chain plays from the title menu's space: its cells lie
  // in the same VOB. It enters no menu, so no menu call reaches it.
  if (DvdChain first; ReadFirstPlayChain(information[0], first)) {
    first.entry = 0;
    disc.managerMenus.chains.push_back(std::move(first));
    // Taken after the push, so it counts from 1: behind four menu chains the first-play chain is
    // number 5, and the others keep their numbers.
    disc.firstPlay = int(disc.managerMenus.chains.size());
  }
  disc.discId = DiscId(std::vector<std::string_view>(information.begin(), information.end()));
  return true;
}

}  // namespace kq
