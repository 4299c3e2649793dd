/*
 * Turns the raw bytes of a DVD's information files into titles, stream descriptions and sector
 * runs. Numbers are read through one bounds-checked reader whose ok flag, once cleared, stays
 * cleared, so a parser can make a series of reads and test the flag afterwards. A title set file
 * yields its chains as titles; the disc's own file yields a table that can then set their angle
 * counts and their order, matched by set and title number. From a finished title come the sectors
 * to play for one angle, and from its control tables the numbers of the streams that carry its
 * sound and subpictures.
 */
#include "outside/renderer/DvdTitles.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cwctype>

#include "outside/renderer/DvdMenus.h"

namespace kq {

namespace {

constexpr size_t kSector = 2048;
// The field holds a sector number counted from the start of the file, so it is multiplied by
// kSector before use.
constexpr size_t kPgcitSector = 0xCC;  // in the title set's header
// Both fields hold two-byte offsets counted from the start of the chain, not of the file.
constexpr size_t kProgramMapOffset = 0xE6, kCellTableOffset = 0xE8;
constexpr size_t kCellEntryBytes = 24;
constexpr size_t kPaletteOffset = 0xA4;  // 16 entries of 0, Y, Cr, Cb
constexpr size_t kSubpictureControl = 0x1C;  // 32 entries of 4 bytes
constexpr size_t kAudioControl = 0x0C;       // 8 entries of 2 bytes
constexpr size_t kCellStill = 2, kCellCommand = 3, kCellFirstSector = 8, kCellLastSector = 20;  // in a cell's entry
constexpr size_t kStillOffset = 0xA2;  // the chain's still after its last cell
constexpr size_t kTitleTableSector = 0xC4;  // in the disc's header
constexpr size_t kTitleEntryBytes = 12;
constexpr uint32_t kMaxTitles = 99;

// Reads n bytes, at most 4, as one number. A read past the end gives 0 and clears ok; ok is not
// set back to true here, so the caller must start it as true.
uint32_t BigEndian(std::string_view b, size_t at, size_t n, bool& ok) {
  // Testing at first keeps the subtraction from wrapping below zero, and at + n is not formed, so
  // a huge offset from a damaged file cannot overflow the check.
  if (at > b.size() || n > b.size() - at) {
    ok = false;
    return 0;
  }
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

// Each half byte is one decimal digit: 0x59 gives 5 * 10 + 9 = 59. Halves above 9 are not refused,
// so 0x0F gives 15.
int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// Hours, minutes, seconds and frames in BCD; the frame byte's top two bits
// tell the rate (1: 25 per second, 3: 30 per second).
int64_t PlaybackTimeMs(std::string_view b, size_t at, bool& ok) {
  const uint32_t t = BigEndian(b, at, 4, ok);
  // Also returns 0 when an earlier read had already cleared ok.
  if (!ok) return 0;
  const uint8_t frameByte = uint8_t(t & 0xFF);
  // Every rate code other than 3 counts as 25 per second.
  const int rate = (frameByte >> 6) == 3 ? 30 : 25;
  const int frames = Bcd(frameByte & 0x3F);
  // For example 0x000130D5 is 0 h, 1 min, 30 s and frame byte 0xD5: rate code 3 and 15 frames, so
  // 90000 + 15 * 1000 / 30 = 90500 ms.
  return ((int64_t(Bcd(uint8_t(t >> 24))) * 60 + Bcd(uint8_t(t >> 16))) * 60 + Bcd(uint8_t(t >> 8))) * 1000 +
         frames * 1000 / rate;
}

void ReadAudioControl(std::string_view b, size_t pgc, DvdTitle& title, bool& ok) {
  for (size_t i = 0; i < title.audioControl.size(); ++i)
    title.audioControl[i] = uint16_t(BigEndian(b, pgc + kAudioControl + 2 * i, 2, ok));
}

// Fills title from the chain at pgc. On false the title may be half filled, so the caller must
// drop it.
bool ReadChain(std::string_view b, size_t pgc, int titleSet, DvdTitle& title) {
  bool ok = true;
  const uint32_t programs = BigEndian(b, pgc + 2, 1, ok);
  const uint32_t cells = BigEndian(b, pgc + 3, 1, ok);
  title.titleSet = titleSet;
  title.durationMs = PlaybackTimeMs(b, pgc + 4, ok);
  const size_t map = pgc + BigEndian(b, pgc + kProgramMapOffset, 2, ok);
  const size_t table = pgc + BigEndian(b, pgc + kCellTableOffset, 2, ok);
  // The offsets must be known good before the tables are followed, and a chain without programs or
  // cells has nothing to play.
  if (!ok || programs == 0 || cells == 0) return false;
  for (size_t i = 0; i < title.palette.size(); ++i)
    title.palette[i] = BigEndian(b, pgc + kPaletteOffset + 4 * i, 4, ok) & 0xFFFFFF;
  for (size_t i = 0; i < title.subpictureControl.size(); ++i)
    title.subpictureControl[i] = BigEndian(b, pgc + kSubpictureControl + 4 * i, 4, ok);
  ReadAudioControl(b, pgc, title, ok);
  // One entry more than there are cells: entry c is where cell c starts, and the last is where the
  // final cell ends.
  std::vector<int64_t> cellStarts(cells + 1, 0);
  int angle = 0;
  // The count comes from one byte, so damaged data costs at most 255 rounds; failed reads give
  // zeros and ok is tested after the loop.
  for (uint32_t c = 0; c < cells; ++c) {
    const size_t cell = table + c * kCellEntryBytes;
    // Block mode in the top two bits (1: first cell of a block), block type
    // below (1: angles): the other angles' cells run beside the first's.
    const uint32_t kind = BigEndian(b, cell, 1, ok);
    const bool angleBlock = ((kind >> 4) & 3) == 1 && (kind >> 6) != 0;
    // First bytes 0x00, 0x50, 0x90, 0xD0, 0x00 give angles 0, 1, 2, 3, 0. A block cell with no
    // first cell before it gives -1, and so do the block cells after it until a first cell or a
    // cell outside a block comes.
    angle = !angleBlock ? 0 : (kind >> 6) == 1 ? 1 : angle > 0 ? angle + 1 : -1;
    // Cells of later angles, or of a block without a start, add no time. With 1000 ms, then two
    // angles of 2000 ms each, the starts run 0, 1000, 3000, 3000.
    cellStarts[c + 1] = cellStarts[c] + (angle > 1 || angle < 0 ? 0 : PlaybackTimeMs(b, cell + 4, ok));
    title.cellStill.push_back(int(BigEndian(b, cell + kCellStill, 1, ok)));
    title.cellCommand.push_back(int(BigEndian(b, cell + kCellCommand, 1, ok)));
    title.cells.push_back(DvdCell{BigEndian(b, cell + kCellFirstSector, 4, ok),
                                  BigEndian(b, cell + kCellLastSector, 4, ok), angle});
  }
  title.cellEndsMs.assign(cellStarts.begin() + 1, cellStarts.end());
  title.stillSeconds = int(BigEndian(b, pgc + kStillOffset, 1, ok));
  // ok is tested first, so the commands are read only when all the reads above stayed inside the
  // file.
  if (!ok || !ReadChainCommands(b, pgc, title.pre, title.post, title.cellCommands)) return false;
  for (uint32_t p = 0; p < programs && ok; ++p) {
    const uint32_t entryCell = BigEndian(b, map + p, 1, ok);  // numbered from 1
    // Guards the index below: 0 would wrap around and a number past cells would name a cell that
    // is not there.
    if (entryCell < 1 || entryCell > cells) return false;
    title.chapterStartsMs.push_back(cellStarts[entryCell - 1]);
  }
  return ok;
}

// The title set's stream attributes, in its header.
constexpr size_t kVideoAttributes = 0x200, kAudioCount = 0x202, kAudioAttributes = 0x204;
constexpr size_t kAudioAttributeBytes = 8, kMaxAudio = 8;
constexpr size_t kSubpictureCount = 0x254, kSubpictureAttributes = 0x256;
constexpr size_t kSubpictureAttributeBytes = 6, kMaxSubpictures = 32;

// Two letters when the stream says it states a language and they are letters.
std::string StatedLanguage(std::string_view b, size_t at, bool stated) {
  // The language is optional, so a position past the end gives an empty text here instead of
  // clearing an ok flag.
  if (!stated || at + 2 > b.size()) return {};
  // The casts to uint8_t matter because std::tolower is undefined for negative values other than
  // EOF, which a plain char may hold.
  std::string code{char(std::tolower(uint8_t(b[at]))), char(std::tolower(uint8_t(b[at + 1])))};
  for (char c : code)
    if (c < 'a' || c > 'z') return {};
  return code;
}

// The set's chains that start a title (entries), or the others.
std::vector<DvdTitle> ReadSetChains(std::string_view b, int titleSet, bool entries) {
  std::vector<DvdTitle> titles;
  // The size test also guarantees that the header fields read below lie inside the bytes.
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VTS") return titles;
  bool ok = true;
  const size_t pgcit = size_t(BigEndian(b, kPgcitSector, 4, ok)) * kSector;
  const uint32_t chains = BigEndian(b, pgcit, 2, ok);
  // A table entry past the end of the file ends the loop, and the chains read so far are kept.
  // ReadChain has its own ok flag, so a damaged chain loses only itself.
  for (uint32_t i = 0; ok && i < chains; ++i) {
    // Bit 7: the chain a title starts with; below it the title's number.
    const uint32_t category = BigEndian(b, pgcit + 8 + i * 8, 1, ok);
    // Entries are 8 bytes each after 8 bytes of table header; the offset in an entry's last four
    // bytes counts from the table's start.
    const size_t pgc = pgcit + BigEndian(b, pgcit + 8 + i * 8 + 4, 4, ok);
    if (!ok || bool(category & 0x80) != entries) continue;
    DvdTitle title;
    title.setTitle = entries ? int(category & 0x7F) : 0;
    // Counts the place in the table, chains skipped or refused included, so the numbers of the
    // returned titles may have gaps.
    title.chain = int(i + 1);
    if (ReadChain(b, pgc, titleSet, title)) titles.push_back(std::move(title));
  }
  return titles;
}

}  // namespace

DvdStreams ReadTitleSetStreams(std::string_view b) {
  DvdStreams s;
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VTS") return s;
  bool ok = true;
  const uint32_t video = BigEndian(b, kVideoAttributes, 2, ok);
  const uint32_t audio = BigEndian(b, kAudioCount, 2, ok);
  const uint32_t subpictures = BigEndian(b, kSubpictureCount, 2, ok);
  // Refused before any field of s is set, so the caller gets the empty result. The limits also
  // keep every attribute read below inside the 2048-byte header: the last subpicture entry ends at
  // 0x256 + 32 * 6 = 0x316.
  if (!ok || audio > kMaxAudio || subpictures > kMaxSubpictures) return s;
  // For example 0x4C00 reads as MPEG-2, NTSC, 16:9 and resolution 0, which is 720x480.
  s.videoFormat = (video >> 14) == 0 ? "MPEG-1 Video" : "MPEG-2 Video";
  const bool pal = ((video >> 12) & 3) == 1;
  s.standard = pal ? "PAL" : "NTSC";
  s.frameRate = pal ? 25.0 : 30000.0 / 1001.0;
  const uint32_t aspect = (video >> 10) & 3;
  s.aspect = aspect == 0 ? 4.0 / 3.0 : aspect == 3 ? 16.0 / 9.0 : 0;
  static constexpr int kWidths[] = {720, 704, 352, 352};
  const uint32_t resolution = (video >> 3) & 7;
  // Codes 4 to 7 have no entry in kWidths and leave width and height 0. Code 3 halves the height:
  // 352x288 for PAL, 352x240 for NTSC.
  if (resolution < 4) {
    s.width = kWidths[resolution];
    s.height = (pal ? 576 : 480) / (resolution == 3 ? 2 : 1);
  }
  for (uint32_t i = 0; i < audio; ++i) {
    const size_t at = kAudioAttributes + i * kAudioAttributeBytes;
    const uint32_t coding = BigEndian(b, at, 1, ok), details = BigEndian(b, at + 1, 1, ok);
    DvdAudioStream a;
    switch (coding >> 5) {
      case 0: a.format = "AC-3"; break;
      case 2: case 3: a.format = "MPEG Audio"; break;
      case 4: a.format = "PCM"; break;
      case 6: a.format = "DTS"; break;
      // The stream is still added with an empty format, so positions in the list stay equal to the
      // header's stream numbers.
      default: break;
    }
    // Stored as one less than the count: 5 means six channels.
    a.channels = int(details & 7) + 1;
    a.sampleRate = ((details >> 4) & 3) == 1 ? 96000 : 48000;
    a.language = StatedLanguage(b, at + 2, ((coding >> 2) & 3) == 1);
    s.audio.push_back(std::move(a));
  }
  for (uint32_t i = 0; i < subpictures; ++i) {
    const size_t at = kSubpictureAttributes + i * kSubpictureAttributeBytes;
    s.subtitleLanguages.push_back(StatedLanguage(b, at + 2, (BigEndian(b, at, 1, ok) & 3) == 1));
  }
  return s;
}

int SubpictureSubstream(const std::array<uint32_t, 32>& control, int stream, bool wide) {
  if (stream < 0 || stream >= int(control.size())) return -1;
  // The top bit says the stream is there; the 4:3 substream below it, the
  // wide one in the next byte.
  if (std::none_of(control.begin(), control.end(), [](uint32_t c) { return c >> 31; })) return stream;
  const uint32_t c = control[size_t(stream)];
  if (!(c >> 31)) return -1;
  // An entry of 0x83050000 gives substream 3 for 4:3 and 5 for wide; the mask drops the presence
  // bit.
  return int((c >> (wide ? 16 : 24)) & 0x1F);
}

// Works in two passes: first gathers the distinct carriers, then ranks each one by counting the
// carriers that sort before it.
std::vector<int> AudioStreamPlaces(const std::array<uint16_t, 8>& control, const std::vector<DvdAudioStream>& audio) {
  std::vector<int> places(audio.size(), -1);
  // The top bit says the stream is there; the number that carries it is in
  // the low three bits of the upper byte.
  const auto there = [&](size_t i) { return i < control.size() && (control[i] >> 15); };
  // Only streams the header lists are looked at; a presence bit set further on in the table does
  // not count.
  bool any = false;
  for (size_t i = 0; i < audio.size(); ++i) any = any || there(i);
  if (!any) {
    for (size_t i = 0; i < places.size(); ++i) places[i] = int(i);
    return places;
  }
  // Each carrying stream once, by its number, then by where the header
  // lists its coding first.
  struct Carrier {
    int number;
    size_t first;
    std::string format;
  };
  std::vector<Carrier> carriers;
  // Holds indexes, not iterators, because carriers may move its elements as it grows.
  std::vector<size_t> carrierOf(audio.size(), 0);
  for (size_t i = 0; i < audio.size(); ++i) {
    if (!there(i)) continue;
    const int number = (control[i] >> 8) & 7;
    auto same = std::find_if(carriers.begin(), carriers.end(),
                             [&](const Carrier& c) { return c.number == number && c.format == audio[i].format; });
    // The iterator is taken anew from insert, since the old one may no longer be valid.
    if (same == carriers.end()) same = carriers.insert(carriers.end(), Carrier{number, i, audio[i].format});
    carrierOf[i] = size_t(same - carriers.begin());
  }
  for (size_t i = 0; i < audio.size(); ++i) {
    if (!there(i)) continue;
    const Carrier& mine = carriers[carrierOf[i]];
    // With entries 0x8100, 0x8000, 0x8100, all AC-3, the first and third share number 1 and the
    // places are 1, 0, 1. Were the third DTS, it would be a carrier of its own and the places 1,
    // 0, 2.
    places[i] = int(std::count_if(carriers.begin(), carriers.end(), [&](const Carrier& c) {
      return c.number < mine.number || (c.number == mine.number && c.first < mine.first);
    }));
  }
  return places;
}

std::span<const DiscLanguage> DiscLanguages() {
  // Hebrew is "iw" on discs authored before the code changed.
  static constexpr DiscLanguage kLanguages[] = {
      {L"Default", ""},   {L"English", "en"}, {L"German", "de"},    {L"French", "fr"},    {L"Spanish", "es"},
      {L"Italian", "it"}, {L"Portuguese", "pt"}, {L"Dutch", "nl"},  {L"Swedish", "sv"},   {L"Danish", "da"},
      {L"Norwegian", "no"}, {L"Finnish", "fi"}, {L"Polish", "pl"},  {L"Czech", "cs"},     {L"Hungarian", "hu"},
      {L"Greek", "el"},   {L"Turkish", "tr"}, {L"Russian", "ru"},   {L"Ukrainian", "uk"}, {L"Hebrew", "he"},
      {L"Arabic", "ar"},  {L"Hindi", "hi"},   {L"Thai", "th"},      {L"Japanese", "ja"},  {L"Korean", "ko"},
      {L"Chinese", "zh"}};
  // The span stays valid after the return because the array is static.
  return kLanguages;
}

int PreferredStream(const std::vector<std::string>& languages, std::wstring_view languageName) {
  auto same = [](std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
             return std::towlower(x) == std::towlower(y);
           });
  };
  std::string code;
  for (const DiscLanguage& l : DiscLanguages())
    if (same(l.name, languageName)) code = l.code;
  // An empty code would equal the text of a stream that states no language, and that stream would
  // be picked.
  if (code.empty()) return -1;
  for (size_t i = 0; i < languages.size(); ++i)
    if (languages[i] == code || (code == "he" && languages[i] == "iw")) return int(i);
  return -1;
}

std::vector<DvdTitle> ReadTitleSetInfo(std::string_view b, int titleSet) { return ReadSetChains(b, titleSet, true); }

std::vector<DvdTitle> ReadLinkedChains(std::string_view b, int titleSet) { return ReadSetChains(b, titleSet, false); }

std::vector<DvdTitleEntry> ReadVideoManagerInfo(std::string_view b) {
  std::vector<DvdTitleEntry> entries;
  if (b.size() < kSector || b.substr(0, 12) != "DVDVIDEO-VMG") return entries;
  bool ok = true;
  // A sector number from the start of the file; 0 would point back at the header itself and is
  // refused below.
  const size_t table = size_t(BigEndian(b, kTitleTableSector, 4, ok)) * kSector;
  const uint32_t count = BigEndian(b, table, 2, ok);
  if (!ok || table == 0 || count > kMaxTitles) return entries;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = table + 8 + i * kTitleEntryBytes;
    DvdTitleEntry e;
    e.angles = int(BigEndian(b, at + 1, 1, ok));
    e.chapters = int(BigEndian(b, at + 2, 2, ok));
    e.titleSet = int(BigEndian(b, at + 6, 1, ok));
    e.setTitle = int(BigEndian(b, at + 7, 1, ok));
    // Unlike the chain reader, a table cut short gives nothing at all, not the entries before the
    // cut.
    if (!ok) return {};
    if (e.angles < 1 || e.angles > 9) e.angles = 1;  // 1 to 9 on a disc
    entries.push_back(e);
  }
  return entries;
}

// Should the table list a title twice, the later entry wins.
void TakeAngles(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table) {
  for (DvdTitle& t : titles)
    for (const DvdTitleEntry& e : table)
      if (e.titleSet == t.titleSet && e.setTitle == t.setTitle) t.angles = e.angles;
}

// Each table entry takes at most one title, the first match not yet taken.
void OrderByTable(std::vector<DvdTitle>& titles, const std::vector<DvdTitleEntry>& table) {
  std::vector<DvdTitle> ordered;
  std::vector<bool> taken(titles.size(), false);
  for (const DvdTitleEntry& e : table)
    for (size_t i = 0; i < titles.size(); ++i)
      if (!taken[i] && titles[i].titleSet == e.titleSet && titles[i].setTitle == e.setTitle) {
        // A moved-from title keeps its set and title numbers, so without this mark a repeated
        // table entry would match the emptied title again.
        taken[i] = true;
        ordered.push_back(std::move(titles[i]));
        break;
      }
  for (size_t i = 0; i < titles.size(); ++i)
    if (!taken[i]) ordered.push_back(std::move(titles[i]));
  titles = std::move(ordered);
}

// For cells 0-99, angles at 100-149 and 150-199, then 200-299, angle 0 gives 0-149 and 200-299,
// while angle 1 gives 0-99 and 150-299.
std::vector<DvdSectors> AngleSectors(const DvdTitle& title, int angle) {
  std::vector<DvdSectors> runs;
  const std::vector<DvdCell>& cells = title.cells;
  // An authoring tool that leaves the sectors out writes zeros.
  if (std::none_of(cells.begin(), cells.end(), [](const DvdCell& c) { return c.lastSector > 0; })) return runs;
  for (size_t i = 0; i < cells.size(); ++i) {
    const DvdCell* pick = &cells[i];
    if (cells[i].angle == 1) {
      // The block runs while the angles count up; pick the wanted one.
      pick = nullptr;
      size_t end = i;
      // Ends at the first cell that does not continue the count, so a block directly after this
      // one, starting again at 1, is handled on its own. The angle parameter counts from 0 and the
      // cells' from 1, hence the + 1.
      for (; end < cells.size() && cells[end].angle == int(end - i) + 1; ++end)
        if (cells[end].angle == angle + 1) pick = &cells[end];
      // Steps to the block's last cell; the loop's own ++i then moves past it.
      i = end - 1;
    } else if (cells[i].angle != 0) {
      return {};  // a block that does not start with its first angle
    }
    // pick is null when the block has no cell of the wanted angle. One bad cell refuses the whole
    // title, not just its own run.
    if (!pick || pick->lastSector < pick->firstSector) return {};
    // Keeps the runs strictly ascending and free of overlap, which the joining below relies on.
    if (!runs.empty() && pick->firstSector <= runs.back().last) return {};
    if (!runs.empty() && pick->firstSector == runs.back().last + 1)
      runs.back().last = pick->lastSector;
    else
      runs.push_back(DvdSectors{pick->firstSector, pick->lastSector});
  }
  return runs;
}

// Points into titles, so it is valid only while that vector is neither changed nor destroyed.
const DvdTitle* LongestTitle(const std::vector<DvdTitle>& titles) {
  const DvdTitle* longest = nullptr;
  for (const DvdTitle& t : titles)
    if (!longest || t.durationMs > longest->durationMs) longest = &t;
  return longest;
}

int64_t DiscId(const std::vector<std::string_view>& informationFiles) {
  // 64-bit FNV-1a over each file's length and bytes.
  uint64_t h = 0xCBF29CE484222325ull;
  auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 0x100000001B3ull;
  };
  for (std::string_view f : informationFiles) {
    // Mixing in the length makes file boundaries count: "ab", "c" and "a", "bc" hash differently
    // fed. It goes in as eight bytes, lowest first, whatever the width of size_t, so the id does
    // not depend on the build.
    for (int shift = 0; shift < 64; shift += 8) add(uint8_t(uint64_t(f.size()) >> shift));
    for (char c : f) add(uint8_t(c));
  }
  // Clears the top bit, so the signed result is not negative.
  return int64_t(h & 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace kq
