/*
 * Exercises the name, path, disc and drive helpers without needing an optical drive or battery.
 * Touch lays out small files below a scratch folder; the helper then gets that folder's path, and
 * its answer is compared with a path built from the same folder. Toc plays the same part for audio
 * discs, as a raw buffer in memory. The remaining helpers are fed plain values, often from a table
 * whose loop prints the input when a row fails.
 */
#include "core/SystemHelperPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

using namespace TSystemHelper;
using test::ScratchFolder;

// The parent folders are made first because an ofstream does not create them. Each file holds one
// byte, since the helpers under test look at names and existence.
void Touch(const std::wstring& path) {
  std::filesystem::create_directories(FsPath(path).parent_path());
  std::ofstream(FsPath(path)) << "x";
}

TEST(SystemHelperNames, Table) {
  EXPECT_EQ(GetValidFileName(L"a:b*c?.txt", false), L"a_b_c_.txt");
  EXPECT_EQ(GetValidFileName(L"a:b*c?.txt", true), L"a_b_c__txt");
  // Nine forbidden characters give nine underscores: replacement is one for one, and runs are not
  // merged.
  EXPECT_EQ(GetValidFileName(L"\\/:*\"<>|?ok", false), L"_________ok");
  EXPECT_EQ(GetValidFileName(L"Фильм 1.avi", false), L"Фильм 1.avi");

  EXPECT_EQ(CheckAndFixEmptyFilename(L"", L"Playlist.kqp"), L"Playlist.kqp");
  EXPECT_EQ(CheckAndFixEmptyFilename(L".kqp", L"Playlist.kqp"), L"Playlist.kqp");
  EXPECT_EQ(CheckAndFixEmptyFilename(L"list.kqp", L"Playlist.kqp"), L"list.kqp");

  EXPECT_FALSE(IsURL(L"C:\\a"));
  EXPECT_TRUE(IsURL(L"mms://host/x"));
  // One slash after the colon is not enough to make a URL.
  EXPECT_FALSE(IsURL(L"http:/x"));
}

TEST(SystemHelperPaths, ReturnFirstAvailablePath) {
  ScratchFolder dir;
  Touch(dir / L"Existing\\there.avi");
  // The second row has to climb two levels, because Missing does not exist either. The fourth
  // climbs to the scratch folder itself, whose path already ends with a backslash. A bare name has
  // no folder to fall back on and comes back as it was.
  const struct {
    std::wstring in, out;
  } cases[] = {
      {dir / L"Existing\\there.avi", dir / L"Existing\\there.avi"},
      {dir / L"Existing\\Missing\\file.avi", dir / L"Existing\\"},
      {dir / L"Existing\\file.avi", dir / L"Existing\\"},
      {dir / L"Missing\\Deeper\\x.avi", dir.Path()},
      {L"nothing-here.avi", L"nothing-here.avi"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReturnFirstAvailablePath(c.in), c.out) << c.in;
}

TEST(SystemHelperPaths, SearchAudioExternalFileKeepsAudioContainingTheName) {
  ScratchFolder dir;
  // Movie.avi has the right name but is not audio, and other.mp3 is audio with the wrong name, so
  // each of the two conditions rejects one file.
  for (const wchar_t* n : {L"movie.commentary.mp3", L"Movie.avi", L"other.mp3", L"MOVIE-en.AC3"}) Touch(dir / n);
  const auto isAudio = [](const std::wstring& name) {
    // The last dot counts, so "movie.commentary.mp3" gives ".mp3". A name without a dot would make
    // substr throw, so files added to this folder need an extension.
    const std::wstring ext = LowerCase(name.substr(name.rfind(L'.')));
    return ext == L".mp3" || ext == L".ac3";
  };
  std::wstring folder = dir.Path();
  folder.pop_back();  // the backslash is added when missing
  auto found = SearchAudioExternalFile(folder, L"D:\\Films\\Movie.mkv", isAudio);
  // Sorting makes the comparison independent of the order in which the folder is listed. Capitals
  // sort before small letters, so MOVIE-en.AC3 comes first.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::wstring>{dir / L"MOVIE-en.AC3", dir / L"movie.commentary.mp3"}));
  EXPECT_TRUE(SearchAudioExternalFile(dir / L"absent", L"Movie.mkv", isAudio).empty());
}

TEST(SystemHelperDrives, CheckDVDPathByKind) {
  ScratchFolder both, audioOnly, rootFiles;
  Touch(both / L"VIDEO_TS\\VIDEO_TS.IFO");
  Touch(both / L"AUDIO_TS\\AUDIO_TS.IFO");
  Touch(both / L"BDMV\\index.bdmv");
  Touch(audioOnly / L"AUDIO_TS.IFO");
  Touch(rootFiles / L"index.bdmv");
  // Kind -1 acts like 0, while 4 finds nothing even though a start file is there. The last two
  // folders hold their files directly in the root, which is accepted as well as the usual
  // subfolder.
  const struct {
    const ScratchFolder* root;
    int kind;
    const wchar_t* file;  // nullptr: false
  } cases[] = {
      {&both, 0, L"VIDEO_TS\\VIDEO_TS.IFO"}, {&both, 1, L"VIDEO_TS\\VIDEO_TS.IFO"},
      {&both, -1, L"VIDEO_TS\\VIDEO_TS.IFO"}, {&both, 2, L"BDMV\\index.bdmv"},
      {&both, 3, L"AUDIO_TS\\AUDIO_TS.IFO"},   {&audioOnly, 1, nullptr},
      {&audioOnly, 2, nullptr},                {&audioOnly, 3, L"AUDIO_TS.IFO"},
      {&audioOnly, 0, L"AUDIO_TS.IFO"},        {&rootFiles, 2, L"index.bdmv"},
      {&rootFiles, 1, nullptr},                {&rootFiles, 4, nullptr},
  };
  for (const auto& c : cases) {
    // The old text must be gone after a failed search, not just after a successful one.
    std::wstring file = L"stale";
    EXPECT_EQ(CheckDVDPathIn(c.root->Path(), file, c.kind), c.file != nullptr) << c.kind;
    EXPECT_EQ(file, c.file ? *c.root / c.file : L"") << c.kind;
  }
  ScratchFolder disc;
  Touch(disc / L"VIDEO_TS\\video_ts.ifo");
  Touch(disc / L"BDMV\\index.bdmv");
  EXPECT_EQ(DiscStartFile(disc.Path()), disc / L"VIDEO_TS\\video_ts.ifo");
  // Here index.bdmv lies in the root and not under BDMV, so DiscStartFile misses it although
  // CheckDVDPathIn accepts it.
  EXPECT_EQ(DiscStartFile(rootFiles.Path()), L"");
}

// The 804 bytes are a 4-byte header plus 100 entries of 8 bytes, so controls may have at most 100
// items. Entry i starts at 4 + i * 8 and its second byte carries the control bits in the low half:
// the third track's byte is at 21, and control 4 (data) is stored there as 0x14.
std::string Toc(int first, int last, const std::vector<uint8_t>& controls) {
  std::string toc(804, '\0');
  toc[2] = static_cast<char>(first);
  toc[3] = static_cast<char>(last);
  for (size_t i = 0; i < controls.size(); ++i) toc[4 + i * 8 + 1] = static_cast<char>(0x10 | controls[i]);
  return toc;
}

TEST(SystemHelperDrives, AudioTracksFromToc) {
  const auto twelve = AudioTracksFromToc(Toc(1, 12, std::vector<uint8_t>(12, 0)), L"D:\\");
  ASSERT_EQ(twelve.size(), 12u);
  EXPECT_EQ(twelve.front(), L"D:\\track01.cda");
  EXPECT_EQ(twelve.back(), L"D:\\track12.cda");
  // Enhanced CD: the last track is data.
  EXPECT_EQ(AudioTracksFromToc(Toc(1, 3, {0, 0, 4}), L"E:\\"),
            (std::vector<std::wstring>{L"E:\\track01.cda", L"E:\\track02.cda"}));
  EXPECT_TRUE(AudioTracksFromToc(Toc(1, 1, {4}), L"E:\\").empty());
  EXPECT_TRUE(AudioTracksFromToc("", L"E:\\").empty());
  // A last track of 200 would need 1604 bytes, but the buffer has room for 100 entries. As a plain
  // char 200 may be negative, so the count also depends on the byte being read as unsigned.
  EXPECT_EQ(AudioTracksFromToc(Toc(1, 200, {}), L"E:\\").size(), 100u);  // never beyond the buffer
  EXPECT_EQ(CdTrackName(L"D:\\", 7), L"D:\\track07.cda");
  EXPECT_EQ(CdTrackName(L"D:\\", 99), L"D:\\track99.cda");
}

TEST(SystemHelperDrives, LettersVolumesAndBattery) {
  // 0xC has bits 2 and 3 set and the higher one wins, giving D. Bit 25 is Z, the last letter; bit
  // 26 and above give the question mark, even when A is set too.
  const struct {
    uint32_t mask;
    wchar_t letter;
  } masks[] = {{0x8, L'D'}, {0xC, L'D'}, {0x1, L'A'}, {0, L'A'}, {0x02000000, L'Z'},
               {0x04000000, L'?'}, {0x80000001, L'?'}};
  for (const auto& c : masks) EXPECT_EQ(DriveMaskToLetter(c.mask), c.letter) << std::hex << c.mask;

  EXPECT_EQ(DriveVolumeText(L'c', L"System"), L"[system]");
  EXPECT_EQ(DriveVolumeText(L'C', L"System"), L"[SYSTEM]");
  EXPECT_EQ(DriveVolumeText(L'C', L""), L"[]");

  // Mains power hides a known percentage (1, 57 gives -1). An unknown AC status of 255 does not
  // count as mains, so 80 passes through, and an empty battery stays 0 rather than becoming
  // unknown.
  const struct {
    uint8_t ac, percent;
    int32_t level;
  } power[] = {{1, 255, -1}, {0, 57, 57}, {1, 57, -1}, {0, 255, -1}, {255, 80, 80}, {0, 0, 0}};
  for (const auto& c : power) EXPECT_EQ(BatteryLevel(c.ac, c.percent), c.level) << int(c.ac) << " " << int(c.percent);
}

}  // namespace
}  // namespace kq
