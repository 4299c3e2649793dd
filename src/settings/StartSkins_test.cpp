/*
 * Checks the two skin scans and the name match that picks an item, using packs built on the spot.
 * Each test fills the "Skins" folder of a scratch program folder with zip archives and folder
 * skins, then runs a scan on it and compares names, texts and order. Where a pack is meant to be
 * refused or to lose its picture, the captured log lines are counted too, so a test also shows
 * which packs were opened at all. The capture has to exist before the scan whose lines it counts.
 */
#include "settings/StartSkins.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "skin/SkinPack.h"

namespace kq {
namespace {

using test::LogCapture;
using test::ScratchFolder;

// A zip archive of stored members.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  // Low byte first, as zip requires: 0x04034b50 comes out as the bytes 50 4B 03 04, the "PK" mark
  // of a member header.
  auto put16 = [](std::string& s, uint32_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>((v >> 8) & 0xFF); };
  auto put32 = [&](std::string& s, uint32_t v) { put16(s, v & 0xFFFF); put16(s, v >> 16); };
  std::string body, central;
  for (const auto& [name, data] : members) {
    const auto crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    // Taken before this member's header is appended, because the central directory must point at
    // the start of that header and not at the data.
    const auto offset = static_cast<uint32_t>(body.size());
    const auto size = static_cast<uint32_t>(data.size());
    put32(body, 0x04034b50); put16(body, 20); put16(body, 0); put16(body, 0); put32(body, 0);
    // The size goes in twice, as packed and unpacked length, which are equal because method 0
    // stores the data as it is.
    put32(body, crc); put32(body, size); put32(body, size); put16(body, static_cast<uint32_t>(name.size())); put16(body, 0);
    body += name + data;
    put32(central, 0x02014b50); put16(central, 20); put16(central, 20); put16(central, 0); put16(central, 0);
    put32(central, 0); put32(central, crc); put32(central, size); put32(central, size);
    put16(central, static_cast<uint32_t>(name.size())); put16(central, 0); put16(central, 0); put16(central, 0);
    put16(central, 0); put32(central, 0); put32(central, offset);
    central += name;
  }
  // The central directory follows the members directly, so its offset is simply the length of the
  // body. With no members both parts are empty and the 22 bytes of this end record are the whole
  // archive, which is how Empty.zip is made.
  std::string end;
  const auto n = static_cast<uint32_t>(members.size());
  put32(end, 0x06054b50); put16(end, 0); put16(end, 0); put16(end, n); put16(end, n);
  put32(end, static_cast<uint32_t>(central.size())); put32(end, static_cast<uint32_t>(body.size())); put16(end, 0);
  return body + central + end;
}

// Creates the missing parent folders too, so writing "Plain\interface.xml" is enough to make a
// folder skin. A failed ASSERT_TRUE leaves only this helper: the test is marked as failed but runs
// on.
void Write(const std::wstring& path, const std::string& bytes) {
  std::filesystem::create_directories(FsPath(path).parent_path());
  ASSERT_TRUE(WriteFileBytes(HostPath(path), bytes));
}

TEST(StartSkins, ListsTheBuiltInPackThenVideoSkinsOfTheSkinsFolder) {
  ScratchFolder program;
  const std::wstring skins = program.Path() + L"Skins\\";
  Write(skins + L"Blue.KQS", StoredZip({{"preview.png", "PNG"}, {"SkinInfo.txt", "SkinTitle=Blue\r\nSkinAuthor=Ann\r\nSkinVer=2"}}));
  Write(skins + L"Radio.zip", StoredZip({{"SkinInfo.txt", "SkinTitle=Radio\r\nSkinAudio=1"}}));
  Write(skins + L"Bare.kqs", StoredZip({{"preview.png", "PNG"}}));
  Write(skins + L"notes.txt", "not a skin");
  Write(skins + L"Plain\\interface.xml", "<SKIN/>");
  Write(skins + L"Plain\\SKININFO.txt", "SkinTitle=Plain\nSkinAudio=0\n");
  // Has the interface but no info text, so the scan must not even start parsing it; the zero count
  // at the end of the test checks that.
  Write(skins + L"Half\\interface.xml", "<SKIN/>");

  LogCapture log;
  const auto list = ReadStartSkins(program.Path(), std::nullopt);
  // Stops the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Name, kBuiltInSkin);
  EXPECT_EQ(list[1].Name, L"Blue.KQS");
  EXPECT_EQ(list[1].Caption, L"Blue");
  EXPECT_EQ(list[1].Author, L"by Ann");
  EXPECT_EQ(list[1].Version, L"2");
  EXPECT_EQ(list[1].Preview, "PNG");
  EXPECT_EQ(list[2].Name, L"Plain");
  EXPECT_EQ(list[2].Author, L"by ");
  EXPECT_TRUE(list[2].Preview.empty());

  // No built-in pack: both of its reads fail; the archive without its text
  // is skipped; the folder without a preview only loses the picture.
  EXPECT_EQ(log.Count(L"TfrmStartOpts.Prepare: unable to read SkinInfo.txt"), 2u);
  // The three are the built-in item, Radio.zip and Plain. Radio.zip counts although it is not
  // listed, so its picture is tried before the audio mark drops it.
  EXPECT_EQ(log.Count(L"TfrmStartOpts.Prepare: unable to read/load preview.png"), 3u);
  EXPECT_EQ(log.Count(L" Load skin from .KQS: " + skins + L"Blue.KQS"), 1u);
  EXPECT_EQ(log.Count(L" Parsing skin from directory: " + skins + L"Plain"), 1u);
  EXPECT_EQ(log.Count(L" Parsing skin from directory: " + skins + L"Half"), 0u);
}

TEST(StartSkins, BuiltInPackGivesItsTextsAndPreferredNamesSelect) {
  ScratchFolder program;
  // Kept in a named string because the scan gets only a view of these bytes.
  const std::string pack = StoredZip({{"preview.png", "P"}, {"SkinInfo.txt", "SkinTitle=Rurez\r\nSkinAuthor=Us\r\nSkinCmt=Default"}});
  Write(program.Path() + L"Skins\\Dark.kqs", StoredZip({{"SkinInfo.txt", "SkinTitle=Dark"}}));
  LogCapture log;
  const auto list = ReadStartSkins(program.Path(), std::string_view(pack));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Caption, L"Rurez");
  EXPECT_EQ(list[0].Author, L"by Us");
  EXPECT_EQ(list[0].Comment, L"Default");
  EXPECT_EQ(list[0].Preview, "P");
  EXPECT_EQ(log.Count(L"TfrmStartOpts.Prepare: unable to read SkinInfo.txt"), 0u);

  // The item's name has to occur inside the preferred text, not the other way round: " <KQRurez> "
  // with its spaces still finds item 0, and "DARK.KQS" finds "Dark.kqs" once both are in lower
  // case. An unknown or empty preference falls back to 0.
  const struct {
    const wchar_t* preferred;
    int index;
  } cases[] = {{L" <KQRurez> ", 0}, {L"DARK.KQS", 1}, {L"Other.kqs", 0}, {L"", 0}};
  for (const auto& c : cases) EXPECT_EQ(PreferredSkinIndex(list, c.preferred), c.index) << c.preferred;
}

// The settings page's scan: audio skins by name in their own list; a
// "SkinAudio" other than "", "0" or "1" offered nowhere; an empty archive
// under its file name; folder skins bracketed; a damaged archive and one
// larger than a skin load takes left out.
TEST(StartSkins, SettingsScanKeepsAudioSkinsApartAndSkipsBrokenPacks) {
  ScratchFolder program;
  const std::wstring skins = program.Path() + L"Skins\\";
  Write(skins + L"Video.kqs", StoredZip({{"SkinInfo.txt", "SkinTitle=Video\r\nSkinAudio=0"}}));
  Write(skins + L"Rurez Audio.kqs", StoredZip({{"SkinInfo.txt", "SkinTitle=Audio\r\nSkinAudio=1"}}));
  Write(skins + L"Odd.kqs", StoredZip({{"SkinInfo.txt", "SkinTitle=Odd\r\nSkinAudio=2"}}));
  Write(skins + L"NoInfo.kqs", StoredZip({{"preview.png", "PNG"}}));
  Write(skins + L"Mini\\interface.xml", "<SKIN/>");
  Write(skins + L"Mini\\skininfo.txt", "SkinAudio=1\n");
  Write(skins + L"Night\\interface.xml", "<SKIN/>");
  Write(skins + L"Night\\skininfo.txt", "SkinTitle=  Dark \nSkinAuthor=Bo\n");
  Write(skins + L"Strange\\interface.xml", "<SKIN/>");
  Write(skins + L"Strange\\skininfo.txt", "SkinAudio=yes\n");
  Write(skins + L"Empty.zip", StoredZip({}));
  Write(skins + L"Broken.kqs", "PK not a zip");
  // One byte over the limit, so the smallest size that must be refused. Its load line is still
  // logged once, as the count below expects.
  Write(skins + L"Huge.kqs", std::string(static_cast<size_t>(kSkinMaxPackBytes) + 1, 'x'));

  LogCapture log;
  const TSkinChoices c = ReadSkinChoices(program.Path(), std::nullopt);
  ASSERT_EQ(c.Skins.size(), 4u);
  EXPECT_EQ(c.Skins[0].Name, kBuiltInSkin);
  EXPECT_EQ(c.Skins[1].Name, L"Empty.zip");
  EXPECT_EQ(c.Skins[1].Caption, L"Empty.zip");
  EXPECT_EQ(c.Skins[1].Author, L"by Unnamed Hero");
  EXPECT_TRUE(c.Skins[1].Preview.empty());
  EXPECT_EQ(c.Skins[2].Name, L"Night");
  EXPECT_EQ(c.Skins[2].Caption, L"[Dark]");
  EXPECT_EQ(c.Skins[2].Author, L"by Bo");
  EXPECT_EQ(c.Skins[3].Name, L"Video.kqs");
  EXPECT_EQ(c.AudioSkins, (std::vector<std::wstring>{L"Mini", L"Rurez Audio.kqs"}));
  EXPECT_EQ(log.Count(L" Load skin from .KQS: " + skins + L"Huge.kqs"), 1u);
  EXPECT_EQ(log.Count(L"unable to read Broken.kqs"), 1u);
  EXPECT_EQ(log.Count(L"  Unable to load preview.png"), 3u) << "the three folder skins have none";
  EXPECT_EQ(log.Count(L"unable to read SkinInfo.txt"), 2u) << "the built-in pack and NoInfo.kqs";

  // The first-run list: no audio skins, no empty archive, captions as written.
  const auto start = ReadStartSkins(program.Path(), std::nullopt);
  // The log counts stand above this second scan because the same capture is still open and would
  // take in its lines as well. The info text of Night is the same in both scans, yet here the
  // caption keeps its spaces, while the settings scan trims it to "Dark" and adds the brackets.
  ASSERT_EQ(start.size(), 3u);
  EXPECT_EQ(start[1].Name, L"Night");
  EXPECT_EQ(start[1].Caption, L"  Dark ");
  EXPECT_EQ(start[2].Name, L"Video.kqs");
}

// Packs come in the order NTFS lists the folder: names compared in upper
// case, so "_" sorts after the letters and case does not count.
TEST(StartSkins, PacksComeInTheFolderOrderOfTheSystem) {
  ScratchFolder program;
  const std::wstring skins = program.Path() + L"Skins\\";
  // Written out of order on purpose, so that the order of creation cannot pass for the sorted one.
  for (const wchar_t* name : {L"_under.kqs", L"beta.kqs", L"Alpha.kqs", L"zeta.kqs"})
    Write(skins + name, StoredZip({{"SkinInfo.txt", "SkinTitle=x"}}));
  Write(skins + L"Mid\\interface.xml", "<SKIN/>");
  Write(skins + L"Mid\\skininfo.txt", "SkinTitle=Mid\n");
  LogCapture log;
  std::vector<std::wstring> names;
  // The loop keeps the returned temporary alive while it walks the Skins member, so no separate
  // variable is needed.
  for (const TStartSkin& skin : ReadSkinChoices(program.Path(), std::nullopt).Skins) names.push_back(skin.Name);
  // "_" is 0x5F, above "Z" (0x5A) but below "a" (0x61), so a lower-case comparison would put
  // "_under.kqs" first. Mid stands between the archives, which shows that folders and archives
  // share one order.
  EXPECT_EQ(names, (std::vector<std::wstring>{kBuiltInSkin, L"Alpha.kqs", L"beta.kqs", L"Mid", L"zeta.kqs", L"_under.kqs"}));
}

}  // namespace
}  // namespace kq
