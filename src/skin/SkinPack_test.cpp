/*
 * Exercises loading of skin packs through small archives built in memory, checking what the loaded
 * pack resolves to and what it logs. Most cases write an "interface.xml" and perhaps a generated
 * picture into a StoredZip, load the bytes into a TOptiResource, then look up areas, fonts,
 * colours or sizes. Cases about file caps, fallback, budget and cache keys go through files in a
 * scratch folder instead. A LogLines object has to exist before the call whose messages a test
 * checks. Later tests move loaded packs through TSkinPackCache and compare picture bytes with its
 * budget.
 */
#include "skin/SkinPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "core/Log.h"
#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"
#include "platform/ZipReader.h"
#include "skin/SkinTestPack_test.h"

namespace kq {
namespace {

using test::StoredZip;
using test::TestPicture;

// Collects log lines from construction to destruction. The hook keeps a pointer to this object, so
// it must stay where it was built: a copy or a move would leave the hook filling the old one.
struct LogLines {
  std::vector<std::wstring> lines;
  LogLines() {
    LogCaptureForTests([this](const std::wstring& l) { lines.push_back(l); });
  }
  // Takes the hook away before `lines` is gone; a later log call would otherwise write through a
  // dangling pointer.
  ~LogLines() { LogCaptureForTests(nullptr); }
  bool Has(const std::wstring& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::wstring::npos) return true;
    return false;
  }
};

// Both halves must be whole numbers, or the result is (0,0). "1,2,3" splits into "1" and "2,3",
// and the second half is no number; 99999999999 does not fit an int. Only the empty text gives
// (0,0) without a log line.
TEST(Str2Point, ParsesPairsAndRefusesHalfPairs) {
  struct Case {
    const wchar_t* text;
    TPoint want;
    bool logs;
  } cases[] = {{L"12,-7", {12, -7}, false}, {L"-70,0", {-70, 0}, false}, {L" 5, 6", {5, 6}, false},
               {L"5", {0, 0}, true},        {L"", {0, 0}, false},       {L"a,3", {0, 0}, true},
               {L"3,", {0, 0}, true},       {L"1,2,3", {0, 0}, true},   {L"99999999999,1", {0, 0}, true}};
  for (const Case& c : cases) {
    // A new capture for each case, so a line logged by an earlier case cannot satisfy this one.
    LogLines log;
    EXPECT_EQ(Str2Point(c.text), c.want) << c.text;
    EXPECT_EQ(log.Has(L"Str2Point EXCEPTION"), c.logs) << c.text;
  }
}

// Two dots are refused only as a whole path step: "a..b.png" is a plain name, while
// "a/../../x.png" goes down one folder and up two. Pack names follow a stricter rule than member
// names, since "art/Footer.png" passes and "a/b.kqs" does not.
TEST(SkinMemberNames, StayInsideThePack) {
  for (const wchar_t* ok : {L"Color.png", L"art/Footer.png", L"a..b.png"}) EXPECT_TRUE(IsSafeMemberName(ok)) << ok;
  for (const wchar_t* bad : {L"../x.png", L"a/../../x.png", L"..\\x.png", L"/etc/x.png", L"\\x.png", L"C:x.png", L""})
    EXPECT_FALSE(IsSafeMemberName(bad)) << bad;
  EXPECT_EQ(SkinPackPath(L"C:\\KQ", L"Rurez Audio.kqs"), L"C:\\KQ\\Skins\\Rurez Audio.kqs");
  for (const wchar_t* bad : {L"..", L"..\\x.kqs", L"a/b.kqs", L"C:x.kqs", L""}) EXPECT_EQ(SkinPackPath(L"C:\\KQ", bad), L"") << bad;
  // A shortcut's folder: joined with a separator, the name checked the same way.
  EXPECT_EQ(SkinPackPathIn(L"D:\\Packs", L"Blue.kqs"), L"D:\\Packs\\Blue.kqs");
  // A folder that already ends in a separator gets no second one.
  EXPECT_EQ(SkinPackPathIn(L"D:\\Packs\\", L"Blue"), L"D:\\Packs\\Blue");
  for (const wchar_t* bad : {L"..", L"..\\x.kqs", L"C:x.kqs"}) EXPECT_EQ(SkinPackPathIn(L"D:\\Packs", bad), L"") << bad;
  EXPECT_EQ(SkinPackPathIn(L"", L"Blue.kqs"), L"") << "no target";
}

// A pack with one picture: a font strip whose marker row alternates runs of
// 7, 7 and 9 pixels, a colour map and a few areas.
std::string FontPack(bool withColorMember = true) {
  // Row 9 is the marker row: red for x 0 to 6, blue for 7 to 13, red for 14 to 22. A glyph ends
  // where the colour changes, so two neighbours need different colours but the first and third may
  // share one. The green pixel at x = 23 lies just past the 23 pixel wide area.
  TestPicture pic(40, 20, 0x202020);
  for (int x = 0; x < 23; ++x) pic.Set(x, 9, x < 7 || x >= 14 ? 0xFF0000 : 0x0000FF);
  pic.Set(23, 9, 0x00FF00);
  pic.Set(30, 0, 0x112233);
  pic.Set(30, 1, 0x445566);
  // The text starts with a UTF-8 byte order mark and holds a comment, both of which the parser has
  // to pass over. The default size is below the minimum on purpose, the font names its picture
  // "Ft" although the id is "FT", and the second picture has no member.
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
  // Stored in lower case while the XML asks for "Color.png", so the pack loads its picture only if
  // member lookup ignores case.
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
  // The reference splits at its first dot, so the area id may hold dots itself: "brd.x". Right and
  // bottom are position plus size: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(res.GetArea(L"Ft.brd.x").SR, (TRect{1, 2, 4, 6}));
  // A reference without a dot names a picture and no area.
  EXPECT_TRUE(res.GetArea(L"Ft").Empty());
  EXPECT_TRUE(res.GetArea(L"Ft.Nope").Empty());
  EXPECT_TRUE(log.Has(L"TXMLNode.NodeByAttrValue: NOT found requested Node (AREA, id, Nope)"));
  EXPECT_EQ(res.MapColor(L"FT.Map", 0, 0), MakeColor(0x11, 0x22, 0x33));
  EXPECT_EQ(res.MapColor(L"FT.Map", 1, 0), MakeColor(0x44, 0x55, 0x66));
  // The map is two rows high, so row 2 is the first one outside and gives the fallback.
  EXPECT_EQ(res.MapColor(L"FT.Map", 2, 7), 7u);
  EXPECT_EQ(res.MapColor(L"FT.None", 0, 9), 9u);

  auto font = res.GetFont(L"digits");
  ASSERT_NE(font, nullptr);
  // The area is 10 rows high; the last one holds the markers and is not part of the glyphs.
  EXPECT_EQ(font->H, 9);
  EXPECT_EQ(font->CA[L'1'].Width, 7);
  EXPECT_EQ(font->CA[L':'].Width, 7);
  EXPECT_EQ(font->CA[L'-'].Width, 9);
  // Starts after the two runs of 7 and ends at 14 + 9 = 23.
  EXPECT_EQ(font->CA[L'-'].SR, (TRect{14, 0, 23, 9}));
  const auto pieces = font->Layout(L"1x-", 100);  // x has no glyph and takes no room
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].X - pieces[0].X, 7);
  EXPECT_EQ(res.GetFont(L"NoFont"), nullptr);

  const TOptiInfo info = res.GetInfo();
  EXPECT_EQ(info.skinType, TOptiType::otAudio);
  // The stated default of 300 x 200 is raised to the minimum of 600 x 350.
  EXPECT_EQ(info.InitWidth, 600);
  EXPECT_EQ(info.InitHeight, 350);
}

// The area is 4 pixels wide but the marker row is read on through the 10 pixel picture: 6 pixels
// of one colour, then 4 of the other. Nothing is left for the third character, which gets width 0
// and a warning instead of a read past the edge.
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

// Each corner is cut to the picture by itself. "before" spans -10 to 10 and -5 to 5 and keeps 0 to
// 10 and 0 to 5. "outside" shrinks to nothing at the corner (40,20), and a negative size counts as
// zero. In "wrap" position plus size overflows a 32-bit int, yet must still end at the corner.
TEST(SkinResource, AreasAreCutToTheirPicture) {
  // A 1 KB pack stating areas far larger than its 40 x 20 picture.
  const std::string pic = TestPicture(40, 20, 0x202020).Png();
  const std::string xml =
      "<SKIN><IMAGE id=\"i\" file=\"p.png\">"
      "<AREA id=\"huge\" pos=\"0,0\" size=\"16384,16384\"/>"
      "<AREA id=\"past\" pos=\"30,15\" size=\"100,100\"/>"
      "<AREA id=\"before\" pos=\"-10,-5\" size=\"20,10\"/>"
      "<AREA id=\"outside\" pos=\"500,500\" size=\"5,5\"/>"
      "<AREA id=\"negative\" pos=\"5,5\" size=\"-3,-3\"/>"
      "<AREA id=\"wrap\" pos=\"2147483647,2147483647\" size=\"2147483647,2147483647\"/>"
      "<AREA id=\"inside\" pos=\"1,2\" size=\"3,4\"/>"
      "</IMAGE></SKIN>";
  const std::string pack = StoredZip().Add("interface.xml", xml).Add("p.png", pic).Bytes();
  // Shows that the size of the archive says nothing about its areas: 16384 x 16384 at 4 bytes a
  // pixel would be 1 GiB.
  ASSERT_LT(pack.size(), 1024u);
  TOptiResource res;
  res.LoadFromArchiveBytes(pack);
  struct {
    const wchar_t* ref;
    TRect want;
  } cases[] = {
      {L"i.huge", {0, 0, 40, 20}},     {L"i.past", {30, 15, 40, 20}},   {L"i.before", {0, 0, 10, 5}},
      {L"i.outside", {40, 20, 40, 20}}, {L"i.negative", {5, 5, 5, 5}}, {L"i.wrap", {40, 20, 40, 20}},
      {L"i.inside", {1, 2, 4, 6}},
  };
  for (const auto& c : cases) {
    const TOptiArea a = res.GetArea(c.ref);
    // An area of no width still has its picture; Empty() is true only for one the pack does not
    // define.
    EXPECT_FALSE(a.Empty());
    EXPECT_EQ(a.SR, c.want) << std::string(c.ref, c.ref + wcslen(c.ref));
  }
}

// The second case states no default, so 580 x 450 is first raised to the huge minimum and then
// both are cut to 1920 x 1040. Negative minimums become 0.
TEST(SkinResource, SizesFitTheWorkArea) {
  struct Case {
    const char* attrs;
    int mw, mh, iw, ih;
  } cases[] = {
      {"minsize=\"600,350\" defaultsize=\"700,450\"", 600, 350, 700, 450},  // fits: as stated
      {"minsize=\"100000,90000\"", 1920, 1040, 1920, 1040},
      {"minsize=\"-50,-60\" defaultsize=\"5000,400\"", 0, 0, 1920, 400},
      {"defaultsize=\"2147483647,2147483647\"", 490, 404, 1920, 1040},
  };
  for (const Case& c : cases) {
    TOptiResource res;
    res.LoadFromArchiveBytes(StoredZip().Add("interface.xml", std::string("<SKIN ") + c.attrs + "/>").Bytes());
    const TOptiInfo i = FitInfoToWorkArea(res.GetInfo(), 1920, 1040);
    EXPECT_EQ(std::tie(i.MinWidth, i.MinHeight, i.InitWidth, i.InitHeight), std::tie(c.mw, c.mh, c.iw, c.ih))
        << c.attrs;
  }
  // The border's inset: each side at most a quarter of the work area.
  EXPECT_EQ(BorderInset(L"", 1920, 1040), (TRect{4, 3, 4, 5}));
  EXPECT_EQ(BorderInset(L"5,3,5,5", 1920, 1040), (TRect{5, 3, 5, 5}));
  // The caps are 1920 / 4 = 480 and 1040 / 4 = 260. The last number is too large for an int and
  // still ends at its cap, not at a wrapped value.
  EXPECT_EQ(BorderInset(L"99999,99999,-7,2147483647999", 1920, 1040), (TRect{480, 260, 0, 260}));
  // The defaults 4,3,4,5 stand in only for an empty text; sides left out of a partial one are 0.
  EXPECT_EQ(BorderInset(L"6", 1920, 1040), (TRect{6, 0, 0, 0}));
  // Part heights: the stated one (a tall panel too), the fallback without
  // one, at most the work area.
  TOptiResource res;
  res.LoadFromArchiveBytes(StoredZip()
                               .Add("interface.xml",
                                    "<SKIN><CTLDEF id=\"Caption\" size=\"400,27\"/><CTLDEF id=\"CtlPanel\" "
                                    "size=\"400,900000\"/><CTLDEF id=\"PListPanel\" size=\"400,-3\"/>"
                                    "<CTLDEF id=\"Tall\" size=\"400,300\"/></SKIN>")
                               .Bytes());
  EXPECT_EQ(PartHeight(res, L"Caption", 21, 1040), 27);
  EXPECT_EQ(PartHeight(res, L"Tall", 99, 1040), 300);
  EXPECT_EQ(PartHeight(res, L"CtlPanel", 99, 1040), 1040);
  EXPECT_EQ(PartHeight(res, L"PListPanel", 48, 1040), 48);
  EXPECT_EQ(PartHeight(res, L"WndBorder", 5, 1040), 5);
}

// The inner block closes both streams, so the files have their full length before anything reads
// them. Each is its cap plus one byte, the smallest size that must be refused.
TEST(SkinResource, FilesPastTheirCapAreNotRead) {
  test::ScratchFolder dir;
  std::filesystem::create_directories(FsPath(dir / L"Folder"));
  {
    std::ofstream big(FsPath(dir / L"big.kqs"), std::ios::binary);
    big.seekp(static_cast<std::streamoff>(kSkinMaxPackBytes));
    big.put('x');  // sparse: one byte past the cap
    std::ofstream xml(FsPath(dir / L"Folder\\interface.xml"), std::ios::binary);
    xml.seekp(static_cast<std::streamoff>(kSkinMaxMemberBytes));
    xml.put('x');
  }
  std::string out = "kept";
  EXPECT_FALSE(ReadFileBytes(dir / L"big.kqs", out, kSkinMaxPackBytes));
  EXPECT_EQ(out, "kept") << "nothing read";
  LogLines log;
  TOptiResource res;
  EXPECT_FALSE(LoadSkinOrBuiltin(res, dir / L"big.kqs", FontPack()));
  EXPECT_FALSE(LoadSkinOrBuiltin(res, dir / L"Folder", FontPack()));
  EXPECT_NE(res.GetImage(L"ft"), nullptr) << "the built-in one instead";
}

// A stated default size is raised to the minimum, whichever attribute comes first. Without one,
// GetInfo leaves 580 x 450 even under a minimum of 700 x 500; FitInfoToWorkArea evens that out
// later. The type is compared with case, so "Audio" counts as standard.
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
  // A PNG keeps its width in bytes 16 to 19, high byte first: 0x1388 is 5000, past the 4096 side
  // cap.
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
  // Does not throw: the picture is skipped and logged like one whose member is missing, and the
  // rest of the pack loads.
  res.LoadFromArchiveBytes(
      StoredZip().Add("interface.xml", "<SKIN><IMAGE id=\"L\" file=\"../l.png\"/></SKIN>").Add("l.png", png).Bytes());
  EXPECT_TRUE(res.ImgList.empty());
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadImages: ERROR - Unable to find ../l.png"));
}

// Neither case throws, so code that goes on to use the tree has to check Root for null first.
TEST(SkinResource, ArchiveWithoutInterfaceLoadsNothing) {
  LogLines log;
  TOptiResource res;
  res.LoadFromArchiveBytes(StoredZip().Add("other.xml", "<SKIN/>").Bytes());
  EXPECT_EQ(res.XML.Root, nullptr);
  EXPECT_TRUE(log.Has(L"TOptiResource.LoadFromArchive: Unable to find interface.xml (DecompStream is null)"));
  res.LoadFromArchive(nullptr);
  EXPECT_TRUE(log.Has(L"ERROR: Zip is NULL!"));
}

// The return value tells which pack was taken, not whether loading worked: it is false here
// although `res` holds a usable pack.
TEST(SkinResource, DamagedPackFallsBackToTheBuiltIn) {
  LogLines log;
  TOptiResource res;
  EXPECT_FALSE(LoadSkinOrBuiltin(res, L"/nonexistent/skin.kqs", FontPack()));
  EXPECT_TRUE(log.Has(L"TOptiBuilder.Load(/nonexistent/skin.kqs)"));
  EXPECT_TRUE(log.Has(L"Failed on loading skin, using DEFNEWSKIN"));
  EXPECT_TRUE(log.Has(L"TOptiBuilder.LoadFromStream")) << "the built-in pack is read as a stream";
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
  // The refused entry must not push out another either: "b" and "c" are still there below.
  cache.Put(L"", std::move(empty));  // a pack without a key is not kept
  EXPECT_EQ(cache.Size(), 2u);
  TOptiResource res;
  EXPECT_FALSE(cache.Take(L"a", res));
  ASSERT_TRUE(cache.Take(L"b", res));
  EXPECT_FALSE(cache.Take(L"b", res)) << "taken means gone";
  // The moved pack's areas still point into its own pictures and tree.
  const TOptiArea a = res.GetArea(L"Ft.brd.x");
  // Holds because ImgList owns its pictures through pointers: moving the list leaves each picture
  // at its address.
  EXPECT_EQ(a.Img, res.GetImage(L"ft"));
  EXPECT_EQ(a.SR, (TRect{1, 2, 4, 6}));
  EXPECT_EQ(res.MapColor(L"FT.Map", 1, 0), MakeColor(0x44, 0x55, 0x66));
  EXPECT_TRUE(cache.Take(L"c", res));
}

// A pack of one w x h picture.
std::string PackOfPixels(int w, int h) {
  // Decoded, the picture takes w * h * 4 bytes, however small its PNG is; the budget counts the
  // decoded size.
  return StoredZip()
      .Add("interface.xml", "<SKIN><IMAGE id=\"i\" file=\"p.png\"/></SKIN>")
      .Add("p.png", TestPicture(w, h, 0).Png())
      .Bytes();
}

// One 100 x 100 picture is 40000 bytes and the budget is 120000, so the three kept packs fill it
// exactly.
TEST(SkinPackCache, KeptPacksAndTheLoadedOneShareOneBudget) {
  const std::int64_t one = 100 * 100 * 4;
  TSkinPackCache cache(3, 3 * one);
  for (const wchar_t* key : {L"a", L"b", L"c"}) {
    TOptiResource res;
    res.LoadFromArchiveBytes(PackOfPixels(100, 100));
    cache.Put(key, std::move(res));
  }
  EXPECT_EQ(cache.Bytes(), 3 * one);
  // A pack too big for what the budget leaves: not kept, the others stay.
  TOptiResource big;
  big.LoadFromArchiveBytes(PackOfPixels(200, 200));
  // 200 x 200 x 4 is 160000 bytes, more than the whole budget, so dropping the others would not
  // help.
  cache.Put(L"big", std::move(big));
  EXPECT_EQ(cache.Size(), 3u);
  // Loading a pack makes room in the kept ones, oldest first.
  test::ScratchFolder dir;
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(FsPath(dir / L"two.kqs"), std::ios::binary) << PackOfPixels(100, 200);
  TOptiResource res;
  ASSERT_TRUE(LoadSkinOrBuiltin(res, dir / L"two.kqs", FontPack(), &cache));
  EXPECT_EQ(res.PictureBytes(), 2 * one);
  // The new pack needs 80000 of the 120000 bytes, which leaves 40000 for kept ones: "a" and "b"
  // go.
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_LE(cache.Bytes() + res.PictureBytes(), cache.Budget());
  TOptiResource kept;
  EXPECT_TRUE(cache.Take(L"c", kept)) << "the newest stays";
  // The link to the cache lasts only for the load, so the resource may outlive the cache.
  EXPECT_EQ(res.SharesBudgetWith, nullptr);
}

// Four pictures of 40000 bytes pass the budget of 120000, and the empty cache has nothing to give
// up. The load then fails as a damaged pack does, and the small built-in one takes its place.
TEST(SkinPackCache, OnePackMayNotPassTheWholeBudget) {
  const std::int64_t one = 100 * 100 * 4;
  TSkinPackCache cache(3, 3 * one);
  std::string xml = "<SKIN>";
  StoredZip z;
  const std::string pic = TestPicture(100, 100, 0).Png();
  for (int i = 0; i < 4; ++i) {
    xml += "<IMAGE id=\"i" + std::to_string(i) + "\" file=\"p" + std::to_string(i) + ".png\"/>";
    z.Add("p" + std::to_string(i) + ".png", pic);
  }
  z.Add("interface.xml", xml + "</SKIN>");
  test::ScratchFolder dir;
  std::ofstream(FsPath(dir / L"four.kqs"), std::ios::binary) << z.Bytes();
  LogLines log;
  TOptiResource res;
  EXPECT_FALSE(LoadSkinOrBuiltin(res, dir / L"four.kqs", FontPack(), &cache));
  EXPECT_TRUE(log.Has(L"Failed on loading skin, using DEFNEWSKIN"));
}

TEST(SkinPackCache, KeyNamesOneStateOfAnArchive) {
  test::ScratchFolder dir;
  std::filesystem::create_directories(FsPath(dir / L"Folder"));
  // Opening the stream this way truncates the file, so each call replaces the archive whole.
  auto write = [&](const std::string& bytes) {
    std::ofstream(FsPath(dir / L"a.kqs"), std::ios::binary) << bytes;
  };
  write(FontPack());
  const std::wstring key = SkinPackCacheKey(dir / L"a.kqs");
  // rfind with position 0 tests for a prefix: the key begins with the path and a "|".
  EXPECT_EQ(key.rfind(dir / L"a.kqs|", 0), 0u) << key.size();
  EXPECT_EQ(SkinPackCacheKey(dir / L"a.kqs"), key);
  // The extra byte changes the size, so the keys differ even if both writes get the same file
  // time.
  write(FontPack() + "x");  // replaced on disk
  EXPECT_NE(SkinPackCacheKey(dir / L"a.kqs"), key);
  EXPECT_EQ(SkinPackCacheKey(dir / L"Folder"), L"");
  EXPECT_EQ(SkinPackCacheKey(dir / L"missing.kqs"), L"");
  EXPECT_EQ(SkinPackCacheKey(L"-"), L"-");
}

// The byte order mark must not stick to the first key, nor a carriage return to a value: "1\r"
// would not count as "1". A line without "=" is passed over.
TEST(SkinInfo, ReadsTheKeys) {
  const TSkinInfo i = ParseSkinInfo("\xEF\xBB\xBFSkinTitle=Rurez\r\nSkinVer=4.9.2\r\nSkinAudio=1\r\nnoise\r\n");
  EXPECT_EQ(i.Title, L"Rurez");
  EXPECT_EQ(i.Version, L"4.9.2");
  EXPECT_TRUE(i.Audio);

  // Only "1" is an audio skin; any value but "", "0" and "1" hides the pack.
  const struct {
    const char* line;
    bool audio, hidden;
  } cases[] = {{"SkinAudio=1", true, false}, {"SkinAudio=0", false, false}, {"SkinAudio=", false, false},
               {"SkinTitle=x", false, false}, {"SkinAudio=2", false, true}, {"SkinAudio=yes", false, true}};
  for (const auto& c : cases) {
    const TSkinInfo v = ParseSkinInfo(c.line);
    EXPECT_EQ(v.Audio, c.audio) << c.line;
    EXPECT_EQ(v.Hidden, c.hidden) << c.line;
  }
}

}  // namespace
}  // namespace kq
