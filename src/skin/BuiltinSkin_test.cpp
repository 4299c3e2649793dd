// The built-in skin and the audio skin as the build draws them.
#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "platform/ZipReader.h"
#include "skin/SkinPack.h"

namespace kq {
namespace {

std::string Bytes(const char* path) {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(Utf8ToUtf16(path), b)) << path;
  return b;
}

// The drawing is deterministic: a change of these hashes is a change of the
// art (or of the tool), made on purpose.
TEST(BuiltinSkin, BytesAreReproducible) {
  EXPECT_EQ(Sha256Hex(Bytes(KQ_BUILTIN_SKIN_FILE)), L"3eaf10e2d25ab93be21836fe9e9b585459784126ada60418e6febe7af96cf2bc");
  EXPECT_EQ(Sha256Hex(Bytes(KQ_AUDIO_SKIN_FILE)), L"2184463bf6534df3e7500fb0b0648546d6ff5bb809770f1f6ae22a1d1de9d6a6");
}

TEST(BuiltinSkin, HoldsEveryAreaFontAndPartTheProgramAsksFor) {
  TOptiResource res;
  res.LoadFromArchiveBytes(Bytes(KQ_BUILTIN_SKIN_FILE));
  ASSERT_NE(res.XML.Root, nullptr);
  EXPECT_EQ(res.ImgList.size(), 7u);
  struct Area {
    const wchar_t* ref;
    int w, h;
  } areas[] = {{L"Logo.Splash", 120, 30},  {L"Color.PL", 1, 12},       {L"Color.KQCaption", 1, 2},
               {L"Color.Hint", 1, 3},      {L"Color.Timeline", 1, 2},  {L"Color.OSD", 1, 5},
               {L"Color.Menu", 1, 7},      {L"Color.FOD_TV", 1, 18},   {L"Menu.BG", 20, 21},
               {L"Menu.Pics", 33, 84},     {L"Menu.Checked", 16, 16},  {L"Hint.Lclick", 22, 22},
               {L"Hd.brd", 39, 92},        {L"Ft.SeekBG", 24, 23},     {L"Ft.btPlay", 65, 98},
               {L"Pl.btShuffle", 49, 74}};
  for (const Area& a : areas) {
    const TOptiArea ar = res.GetArea(a.ref);
    ASSERT_FALSE(ar.Empty()) << a.ref;
    EXPECT_EQ(ar.Width(), a.w) << a.ref;
    EXPECT_EQ(ar.Height(), a.h) << a.ref;
    EXPECT_LE(ar.SR.Right, ar.Img->BMP.Width) << a.ref;
    EXPECT_LE(ar.SR.Bottom, ar.Img->BMP.Height) << a.ref;
  }
  // Areas are cut to their pictures: the shipped ones lie wholly inside, so
  // the cut changes none of them.
  for (const auto& img : res.ImgList) {
    for (const auto& n : img->ImgNode->Nodes) {
      const std::wstring id = n->Attr(L"id");
      const TPoint pos = Str2Point(n->Attr(L"pos")), size = Str2Point(n->Attr(L"size"));
      EXPECT_EQ(res.GetArea(img->Id + L"." + id).SR, (TRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y}))
          << std::string(id.begin(), id.end());
    }
  }
  for (const wchar_t* part : {L"WndBorder", L"Caption", L"CtlPanel", L"PListPanel"})
    EXPECT_NE(res.PartNode(part), nullptr) << part;
  const TOptiInfo info = res.GetInfo();
  EXPECT_EQ(info.InitWidth, 600);
  EXPECT_EQ(info.InitHeight, 450);
  EXPECT_EQ(info.skinType, TOptiType::otStandart);

  // Digits: seven-pixel figures, a narrower space, colon and minus; the
  // duration font adds a slash. Every glyph stays inside the picture.
  for (const wchar_t* id : {L"Digits", L"Digits_dur"}) {
    auto font = res.GetFont(id);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->H, 13);
    for (wchar_t c = L'0'; c <= L'9'; ++c) EXPECT_EQ(font->CA[c].Width, 7) << int(c);
    EXPECT_EQ(font->CA[L':'].Width, 4);
    EXPECT_GT(font->CA[L'-'].Width, 0);
    EXPECT_EQ(font->CA[L'/'].Width > 0, std::wstring(id) == L"Digits_dur");
  }
  // Readable text on the dark ground: the caption and seek labels are light.
  EXPECT_EQ(res.MapColor(L"Color.KQCaption", 0, 0), MakeColor(0xE9, 0xEC, 0xF0));
  EXPECT_EQ(res.MapColor(L"Color.PL", 10, 0), MakeColor(0x9C, 0xA3, 0xAE));
}

// The full menu's ten category pictures sit each in its own 16-pixel cell of
// the 17-pixel grid (picture n: column n / 5, row n % 5), the gaps bare; and
// its colours tell a disabled item (dim) from a selected one (light).
TEST(BuiltinSkin, MenuPicturesFillTheirGridCellsAndColoursReadAsMeant) {
  TOptiResource res;
  res.LoadFromArchiveBytes(Bytes(KQ_BUILTIN_SKIN_FILE));
  const TOptiArea pics = res.GetArea(L"Menu.Pics");
  ASSERT_FALSE(pics.Empty());
  auto at = [&](int x, int y) { return pics.Img->BMP.PixelArgb(pics.SR.Left + x, pics.SR.Top + y) & 0xFFFFFF; };
  const std::uint32_t ground = at(0, 0);
  for (int n = 0; n < 10; ++n) {
    int ink = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ink += at((n / 5) * 17 + x, (n % 5) * 17 + y) != ground;
    EXPECT_GT(ink, 12) << "picture " << n;
  }
  for (int y = 0; y < 84; ++y) EXPECT_EQ(at(16, y), ground) << "gap column, row " << y;
  for (int row : {16, 33, 50, 67})
    for (int x = 0; x < 33; ++x) EXPECT_EQ(at(x, row), ground) << "gap row " << row << ", x " << x;
  auto light = [&](int n) {
    const TColor c = res.MapColor(L"Color.Menu", n, 0);
    return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
  };
  EXPECT_LT(light(2), light(1)) << "disabled text is dimmer than text";
  EXPECT_GT(light(4), light(2) + 200) << "selected text is light";
  EXPECT_GT(light(5), light(0)) << "the selection fill stands out from the ground";
}

TEST(BuiltinSkin, AudioSkinIsMarkedForAudio) {
  const std::string bytes = Bytes(KQ_AUDIO_SKIN_FILE);
  TOptiResource res;
  res.LoadFromArchiveBytes(bytes);
  EXPECT_EQ(res.GetInfo().skinType, TOptiType::otAudio);
  ZipReader zip;
  ASSERT_TRUE(zip.Open(bytes));
  std::string info;
  ASSERT_TRUE(zip.Extract(L"skininfo.txt", info));
  const TSkinInfo si = ParseSkinInfo(info);
  EXPECT_TRUE(si.Audio);
  EXPECT_EQ(si.Title, L"Rurez Audio");
  EXPECT_GE(zip.Find(L"preview.png"), 0);
}

}  // namespace
}  // namespace kq
