#include "skin/SkinPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "core/Log.h"
#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/ZipReader.h"
#include "skin/SkinTestPack_test.h"

namespace kq {
namespace {

using test::StoredZip;
using test::TestPicture;

struct LogLines {
  std::vector<std::wstring> lines;
  LogLines() {
    LogCaptureForTests([this](const std::wstring& l) { lines.push_back(l); });
  }
  ~LogLines() { LogCaptureForTests(nullptr); }
  bool Has(const std::wstring& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::wstring::npos) return true;
    return false;
  }
};

TEST(Str2Point, ParsesPairsAndRefusesHalfPairs) {
  struct Case {
    const wchar_t* text;
    TPoint want;
    bool logs;
  } cases[] = {{L"12,-7", {12, -7}, false}, {L"-70,0", {-70, 0}, false}, {L" 5, 6", {5, 6}, false},
               {L"5", {0, 0}, true},        {L"", {0, 0}, false},       {L"a,3", {0, 0}, true},
               {L"3,", {0, 0}, true},       {L"1,2,3", {0, 0}, true},   {L"99999999999,1", {0, 0}, true}};
  for (const Case& c : cases) {
    LogLines log;
    EXPECT_EQ(Str2Point(c.text), c.want) << c.text;
    EXPECT_EQ(log.Has(L"Str2Point EXCEPTION"), c.logs) << c.text;
  }
}

TEST(SkinMemberNames, StayInsideThePack) {
  for (const wchar_t* ok : {L"Color.png", L"art/Footer.png", L"a..b.png"}) EXPECT_TRUE(IsSafeMemberName(ok)) << ok;
  for (const wchar_t* bad : {L"../x.png", L"a/../../x.png", L"..\\x.png", L"/etc/x.png", L"\\x.png", L"C:x.png", L""})
    EXPECT_FALSE(IsSafeMemberName(bad)) << bad;
  EXPECT_EQ(SkinPackPath(L"C:\\KQ", L"Rurez Audio.kqs"), L"C:\\KQ\\Skins\\Rurez Audio.kqs");
  for (const wchar_t* bad : {L"..", L"..\\x.kqs", L"a/b.kqs", L"C:x.kqs", L""}) EXPECT_EQ(SkinPackPath(L"C:\\KQ", bad), L"") << bad;
  // A shortcut's folder: joined with a separator, the name checked the same way.
  EXPECT_EQ(SkinPackPathIn(L"D:\\Packs", L"Blue.kqs"), L"D:\\Packs\\Blue.kqs");
  EXPECT_EQ(SkinPackPathIn(L"D:\\Packs\\", L"Blue"), L"D:\\Packs\\Blue");
  for (const wchar_t* bad : {L"..", L"..\\x.kqs", L"C:x.kqs"}) EXPECT_EQ(SkinPackPathIn(L"D:\\Packs", bad), L"") << bad;
  EXPECT_EQ(SkinPackPathIn(L"", L"Blue.kqs"), L"") << "no target";
}

// A pack with one picture: a font strip whose marker row alternates runs of
// 7, 7 and 9 pixels, a colour map and a few areas.
std::string FontPack(bool withColorMember = true) {
  TestPicture pic(40, 20, 0x202020);
  for (int x = 0; x < 23; ++x) pic.Set(x, 9, x < 7 || x >= 14 ? 0xFF0000 : 0x0000FF);
  pic.Set(23, 9, 0x00FF00);
  pic.Set(30, 0, 0x112233);
  pic.Set(30, 1, 0x445566);
  const std::string xml =
      "\xEF\xBB\xBF<SKIN type=\"audio\" minsize=\"600,350\" defaultsize=\"300,200\">\n"
      "<!-- test pack -->\n"
      "<IMAGE id=\"FT\" file=\"Color.png\">\n"
      "<AREA id=\"Digits\" pos=\"0,0\" size=\"23,10\"/>\n"
      "<AREA id=\"Map\" pos=\"30,0\" size=\"1,2\"/>\n"
      "<AREA id=\"brd.x\" pos=\"1,2\" size=\"3,4\"/>\n"
      "</IMAGE>\n"
      "<IMAGE id=\"Gone\" file=\"missing.png\"/>\n"
      "<FONT id=\"Digits\" img=\"Ft.Digits\" chars=\"1:-\"/>\n"
      "</SKIN>\n";
  StoredZip z;
  z.Add("interface.xml", xml);
  if (withColorMember) z.Add("color.png", pic.Png());
  return z.Bytes();
}

TEST(SkinResource, ResolvesAreasFontsAndColoursOfAnArchive) {
  LogLines log;
  TOptiResource res;
  res.LoadFromArchiveBytes(FontPack());
  ASSERT_NE(res.XML.Root, nullptr);
  ASSERT_EQ(res.ImgList.size(), 1u);  // Color.png found as color.png; missing.png skipped
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadImages: ERROR - Unable to find missing.png"));
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadFromArchive: Parsing interface.xml"));

  EXPECT_EQ(res.GetArea(L"ft.digits").SR, (TRect{0, 0, 23, 10}));
  EXPECT_EQ(res.GetArea(L"Ft.brd.x").SR, (TRect{1, 2, 4, 6}));
  EXPECT_TRUE(res.GetArea(L"Ft").Empty());
  EXPECT_TRUE(res.GetArea(L"Ft.Nope").Empty());
  EXPECT_TRUE(log.Has(L"TXMLNode.NodeByAttrValue: NOT found requested Node (AREA, id, Nope)"));
  EXPECT_EQ(res.MapColor(L"FT.Map", 0, 0), MakeColor(0x11, 0x22, 0x33));
  EXPECT_EQ(res.MapColor(L"FT.Map", 1, 0), MakeColor(0x44, 0x55, 0x66));
  EXPECT_EQ(res.MapColor(L"FT.Map", 2, 7), 7u);
  EXPECT_EQ(res.MapColor(L"FT.None", 0, 9), 9u);

  auto font = res.GetFont(L"digits");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->H, 9);
  EXPECT_EQ(font->CA[L'1'].Width, 7);
  EXPECT_EQ(font->CA[L':'].Width, 7);
  EXPECT_EQ(font->CA[L'-'].Width, 9);
  EXPECT_EQ(font->CA[L'-'].SR, (TRect{14, 0, 23, 9}));
  const auto pieces = font->Layout(L"1x-", 100);  // x has no glyph and takes no room
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].X - pieces[0].X, 7);
  EXPECT_EQ(res.GetFont(L"NoFont"), nullptr);

  const TOptiInfo info = res.GetInfo();
  EXPECT_EQ(info.skinType, TOptiType::otAudio);
  EXPECT_EQ(info.InitWidth, 600);
  EXPECT_EQ(info.InitHeight, 350);
}

TEST(SkinResource, FontSplitStopsAtThePictureEdge) {
  TestPicture pic(10, 3, 0);
  for (int x = 0; x < 10; ++x) pic.Set(x, 2, x < 6 ? 0xFF : 0xFF00);
  StoredZip z;
  z.Add("interface.xml", "<SKIN><IMAGE id=\"i\" file=\"f.png\"><AREA id=\"s\" pos=\"0,0\" size=\"4,3\"/></IMAGE>"
                         "<FONT id=\"f\" img=\"i.s\" chars=\"abc\"/></SKIN>");
  z.Add("f.png", pic.Png());
  LogLines log;
  TOptiResource res;
  res.LoadFromArchiveBytes(z.Bytes());
  auto font = res.GetFont(L"f");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->CA['a'].Width, 6);  // the run passes the area's right edge
  EXPECT_EQ(font->CA['b'].Width, 4);  // ends at the picture's edge
  EXPECT_EQ(font->CA['c'].Width, 0);
  EXPECT_TRUE(log.Has(L"TOptiFont.Split: WARNING = OC < 0"));
}

TEST(SkinResource, RootAttributes) {
  struct Case {
    const char* attrs;
    int iw, ih, mw, mh;
    TOptiType type;
  } cases[] = {{"", 580, 450, 490, 404, TOptiType::otStandart},
               {"minsize=\"700,500\"", 580, 450, 700, 500, TOptiType::otStandart},
               {"defaultsize=\"300,200\" minsize=\"600,350\"", 600, 350, 600, 350, TOptiType::otStandart},
               {"type=\"Audio\"", 580, 450, 490, 404, TOptiType::otStandart},
               {"type=\"fullscreen\"", 580, 450, 490, 404, TOptiType::otFullscreen}};
  for (const Case& c : cases) {
    TOptiResource res;
    res.LoadFromArchiveBytes(StoredZip().Add("interface.xml", std::string("<SKIN ") + c.attrs + "/>").Bytes());
    const TOptiInfo i = res.GetInfo();
    EXPECT_EQ(i.InitWidth, c.iw) << c.attrs;
    EXPECT_EQ(i.InitHeight, c.ih) << c.attrs;
    EXPECT_EQ(i.MinWidth, c.mw) << c.attrs;
    EXPECT_EQ(i.MinHeight, c.mh) << c.attrs;
    EXPECT_EQ(i.skinType, c.type) << c.attrs;
  }
}

TEST(SkinResource, DamagedPacksAreRefused) {
  const std::string png = TestPicture(4, 4, 0x808080).Png();
  std::string huge = TestPicture(2, 2, 0).Png();  // stated 5000 x 2 in its header
  huge[16] = 0; huge[17] = 0; huge[18] = 0x13; huge[19] = static_cast<char>(0x88);
  struct Case {
    const char* what;
    std::string pack;
  } cases[] = {
      {"not a zip", "PK junk"},
      {"upper-case .PNG goes to the bitmap reader",
       StoredZip().Add("interface.xml", "<SKIN><IMAGE id=\"L\" file=\"LOGO.PNG\"/></SKIN>").Add("LOGO.PNG", png).Bytes()},
      {"oversized picture",
       StoredZip().Add("interface.xml", "<SKIN><IMAGE id=\"L\" file=\"l.png\"/></SKIN>").Add("l.png", huge).Bytes()},
      {"truncated picture", StoredZip()
                                .Add("interface.xml", "<SKIN><IMAGE id=\"L\" file=\"l.png\"/></SKIN>")
                                .Add("l.png", png.substr(0, png.size() / 2))
                                .Bytes()},
  };
  for (const Case& c : cases) {
    TOptiResource res;
    EXPECT_THROW(res.LoadFromArchiveBytes(c.pack), std::runtime_error) << c.what;
  }
  // A member climbing out of the pack is not looked up at all.
  LogLines log;
  TOptiResource res;
  res.LoadFromArchiveBytes(
      StoredZip().Add("interface.xml", "<SKIN><IMAGE id=\"L\" file=\"../l.png\"/></SKIN>").Add("l.png", png).Bytes());
  EXPECT_TRUE(res.ImgList.empty());
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadImages: ERROR - Unable to find ../l.png"));
}

TEST(SkinResource, ArchiveWithoutInterfaceLoadsNothing) {
  LogLines log;
  TOptiResource res;
  res.LoadFromArchiveBytes(StoredZip().Add("other.xml", "<SKIN/>").Bytes());
  EXPECT_EQ(res.XML.Root, nullptr);
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadFromArchive: Unable to find interface.xml (DecompStream is null)"));
  res.LoadFromArchive(nullptr);
  EXPECT_TRUE(log.Has(L"ERROR: Zip is NULL!"));
}

TEST(SkinResource, DamagedPackFallsBackToTheBuiltIn) {
  LogLines log;
  TOptiResource res;
  EXPECT_FALSE(LoadSkinOrBuiltin(res, L"/nonexistent/skin.kqs", FontPack()));
  EXPECT_TRUE(log.Has(L"Failed on loading skin, using DEFNEWSKIN"));
  EXPECT_NE(res.GetImage(L"ft"), nullptr);
}

TEST(SkinPackCache, GivesBackAKeptPackWholeAndForgetsTheOldest) {
  TSkinPackCache cache(2);
  for (const wchar_t* key : {L"a", L"b", L"c"}) {
    TOptiResource res;
    res.LoadFromArchiveBytes(FontPack());
    cache.Put(key, std::move(res));
  }
  TOptiResource empty;
  cache.Put(L"", std::move(empty));  // a pack without a key is not kept
  EXPECT_EQ(cache.Size(), 2u);
  TOptiResource res;
  EXPECT_FALSE(cache.Take(L"a", res));
  ASSERT_TRUE(cache.Take(L"b", res));
  EXPECT_FALSE(cache.Take(L"b", res)) << "taken means gone";
  // The moved pack's areas still point into its own pictures and tree.
  const TOptiArea a = res.GetArea(L"Ft.brd.x");
  EXPECT_EQ(a.Img, res.GetImage(L"ft"));
  EXPECT_EQ(a.SR, (TRect{1, 2, 4, 6}));
  EXPECT_EQ(res.MapColor(L"FT.Map", 1, 0), MakeColor(0x44, 0x55, 0x66));
  EXPECT_TRUE(cache.Take(L"c", res));
}

TEST(SkinPackCache, KeyNamesOneStateOfAnArchive) {
  test::ScratchFolder dir;
  std::filesystem::create_directories(FsPath(dir / L"Folder"));
  auto write = [&](const std::string& bytes) {
    std::ofstream(FsPath(dir / L"a.kqs"), std::ios::binary) << bytes;
  };
  write(FontPack());
  const std::wstring key = SkinPackCacheKey(dir / L"a.kqs");
  EXPECT_EQ(key.rfind(dir / L"a.kqs|", 0), 0u) << key.size();
  EXPECT_EQ(SkinPackCacheKey(dir / L"a.kqs"), key);
  write(FontPack() + "x");  // replaced on disk
  EXPECT_NE(SkinPackCacheKey(dir / L"a.kqs"), key);
  EXPECT_EQ(SkinPackCacheKey(dir / L"Folder"), L"");
  EXPECT_EQ(SkinPackCacheKey(dir / L"missing.kqs"), L"");
  EXPECT_EQ(SkinPackCacheKey(L"-"), L"-");
}

TEST(SkinInfo, ReadsTheKeys) {
  const TSkinInfo i = ParseSkinInfo("\xEF\xBB\xBFSkinTitle=Rurez\r\nSkinVer=4.9.2\r\nSkinAudio=1\r\nnoise\r\n");
  EXPECT_EQ(i.Title, L"Rurez");
  EXPECT_EQ(i.Version, L"4.9.2");
  EXPECT_TRUE(i.Audio);
}

}  // namespace
}  // namespace kq
