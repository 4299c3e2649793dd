// The installed-skin list of the skin menu and hot key, and what each
// archive of it is for the menu.
#include "skin/SkinNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/TestSupport_test.h"
#include "core/ZipBuilder_test.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

using test::ScratchFolder;
using test::StoredZip;

// Makes the parent folders too, so writing "Plain\Interface.XML" is enough to create a folder
// skin. A failed ASSERT leaves only this helper, not the calling test.
void Write(const std::wstring& path, const std::string& bytes) {
  std::filesystem::create_directories(FsPath(path).parent_path());
  ASSERT_TRUE(WriteFileBytes(HostPath(path), bytes));
}

// Every archive by name whatever it holds, folders only with both files (any
// case), in the order the system lists them, the built-in pack first.
TEST(SkinNames, ListsTheBuiltInPackThenArchivesAndFolderSkinsInListingOrder) {
  ScratchFolder program;
  const std::wstring skins = program.Path() + L"Skins\\";
  Write(skins + L"Blue.KQS", StoredZip().Add("SkinInfo.txt", "SkinTitle=Blue").Bytes());
  Write(skins + L"Radio.zip", StoredZip().Add("SkinInfo.txt", "SkinAudio=1").Bytes());
  // Expected in the list although it is no archive, since listing doesn't open files.
  Write(skins + L"broken.kqs", "not a zip");
  Write(skins + L"notes.txt", "not a skin");
  // Three characters without a dot: too short for the four-character ending that is compared.
  Write(skins + L"kqs", "no extension");
  // The odd case of both names shows that the lookup ignores it, and the audio key below doesn't
  // keep a folder off the list.
  Write(skins + L"Plain\\Interface.XML", "<SKIN/>");
  Write(skins + L"Plain\\SKININFO.txt", "SkinAudio=1");
  // This folder and the next hold one of the two needed files each, so neither may appear.
  Write(skins + L"Half\\interface.xml", "<SKIN/>");
  Write(skins + L"Other\\skininfo.txt", "SkinTitle=Other");

  std::vector<std::wstring> expected{L"<KQRurez>"};
  const std::vector<std::wstring> skinsOf = {L"Blue.KQS", L"Radio.zip", L"broken.kqs", L"Plain"};
  // The listing order belongs to the file system, so the expected order comes from the same kind
  // of walk and isn't written down here.
  for (const auto& e : std::filesystem::directory_iterator(FsPath(skins))) {
    const std::wstring leaf = LeafName(e.path());
    if (std::find(skinsOf.begin(), skinsOf.end(), leaf) != skinsOf.end()) expected.push_back(leaf);
  }
  EXPECT_EQ(ListSkinNames(program.Path()), expected);

  // There is no Skins folder at all here, which has to give the built-in name and no exception.
  ScratchFolder bare;
  EXPECT_EQ(ListSkinNames(bare.Path()), std::vector<std::wstring>{L"<KQRurez>"});
}

TEST(SkinNames, ChecksWhatEachEntryIsForTheMenu) {
  ScratchFolder folder;
  const std::wstring skins = folder.Path();
  // Has no skininfo.txt, yet counts as Folder, because the check returns before it looks inside.
  Write(skins + L"Plain\\interface.xml", "<SKIN/>");
  Write(skins + L"Empty.kqs", StoredZip().Bytes());
  // The info file is the second member and in another case, so it has to be found by name and not
  // by position.
  Write(skins + L"Video.kqs", StoredZip().Add("preview.png", "PNG").Add("skininfo.TXT", "SkinAudio=0").Bytes());
  // The value 2 isn't "1", so the pack is still a Skin for the menu.
  Write(skins + L"Other.kqs", StoredZip().Add("SkinInfo.txt", "SkinTitle=Other\r\nSkinAudio=2").Bytes());
  Write(skins + L"NoAudioKey.kqs", StoredZip().Add("SkinInfo.txt", "SkinTitle=Plain").Bytes());
  // A lower-case key and bare line feeds must be read like the usual form.
  Write(skins + L"Radio.zip", StoredZip().Add("SkinInfo.txt", "SkinTitle=Radio\nskinaudio=1\n").Bytes());
  Write(skins + L"NoInfo.kqs", StoredZip().Add("interface.xml", "<SKIN/>").Bytes());
  Write(skins + L"Garbage.kqs", "PK not really");
  Write(skins + L"Zero.kqs", "");
  std::string cut = StoredZip().Add("SkinInfo.txt", "SkinAudio=0").Bytes();
  // A zip ends in a record of at least 22 bytes that leads to its directory; ten bytes less damage
  // that record, and the archive can't be opened.
  cut.resize(cut.size() - 10);
  Write(skins + L"Cut.kqs", cut);

  const std::pair<const wchar_t*, TSkinFileCheck> cases[] = {
      {L"Plain", TSkinFileCheck::Folder},          {L"Empty.kqs", TSkinFileCheck::Empty},
      {L"Video.kqs", TSkinFileCheck::Skin},        {L"Other.kqs", TSkinFileCheck::Skin},
      {L"NoAudioKey.kqs", TSkinFileCheck::Skin},   {L"Radio.zip", TSkinFileCheck::AudioOnly},
      {L"NoInfo.kqs", TSkinFileCheck::Unreadable}, {L"Garbage.kqs", TSkinFileCheck::Unreadable},
      {L"Zero.kqs", TSkinFileCheck::Unreadable},   {L"Cut.kqs", TSkinFileCheck::Unreadable},
      {L"Gone.kqs", TSkinFileCheck::Unreadable},
  };
  // The kinds are compared as ints so that a failure prints numbers, and the name goes through a
  // path because a wide string doesn't print to a narrow stream. Gone.kqs is never written, which
  // covers the missing file.
  for (const auto& [name, want] : cases)
    EXPECT_EQ(static_cast<int>(CheckSkinFile(skins, name)), static_cast<int>(want)) << std::filesystem::path(name);
}

}  // namespace
}  // namespace kq
