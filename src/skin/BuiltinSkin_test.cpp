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
  EXPECT_EQ(Sha256Hex(Bytes(KQ_BUILTIN_SKIN_FILE)), L"1d3fb2f18046eb88e81ee7f2627390bea7d9915c58b86644f51f74663fa60167");
  EXPECT_EQ(Sha256Hex(Bytes(KQ_AUDIO_SKIN_FILE)), L"2cfc0e8bd76780c6787f5026e828f9486aa89dbc8a01d851f77dde025dd21f6b");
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
