/*
 * Feeds small generated listings through ParseDirectoryBytes and checks which stations survive and
 * with what texts. Entry and Parse build well-formed UTF-8 documents for the filter and limit
 * tests; the last test writes its markup by hand to reach the scanner's special cases and the
 * UTF-16 path.
 */
#include "online/IcecastDirectory.h"

#include <gtest/gtest.h>

#include <string>


namespace kq {
namespace {

// The arguments go in unescaped, so a test can place references such as "&amp;" in a field and see
// them come back untouched.
std::string Entry(const std::string& name, const std::string& br, const std::string& type, const std::string& url) {
  return "<entry><server_name>" + name + "</server_name><listen_url>" + url + "</listen_url><server_type>" + type +
         "</server_type><bitrate>" + br + "</bitrate><genre>g</genre><current_song>now</current_song></entry>\n";
}

// Wraps the entries in a declaration and a root element, so parsing has to succeed even when no
// station passes the filter.
TDirectoryParse Parse(const std::string& entries, const TDirectoryFilter& f) {
  TDirectoryParse out;
  EXPECT_TRUE(ParseDirectoryBytes("<?xml version=\"1.0\"?>\n<directory>\n" + entries + "</directory>\n", 0x09, f, out));
  return out;
}

TEST(IcecastDirectory, Bitrates) {
  struct Case {
    const wchar_t* text;
    // "-5" parses as a number and is returned as such; it is the default lower limit of -1 that
    // would reject the station.
    int32_t br;
  } cases[] = {{L"128", 128}, {L"128000", 128}, {L"Quality 5", 0}, {L"abc", 0}, {L"", 0}, {L"1001", 100}, {L"-5", -5}};
  for (const auto& c : cases) EXPECT_EQ(DirectoryBitrate(c.text), c.br) << c.text;
}

TEST(IcecastDirectory, FiltersAndFields) {
  TBlackLists bl;
  bl.names = {L"bad name"};
  bl.urls = {L"HTTP://S/BAD"};
  // The lists are prepared before the filter points to them, and bl has to live as long as f is
  // used. The capitals in the address check that case is ignored.
  bl.Prepare();
  TDirectoryFilter f;
  f.blackLists = &bl;
  const std::string xml = Entry("A &amp; B", "128", "audio/mpeg", "http://s/1") +
                          Entry("Loud", "400", "audio/mpeg", "http://s/2") +    // above the window
                          Entry("NoRate", "", "weird/type", "http://s/3") +      // 0 kbit/s is inside
                          Entry("BAD NAME", "64", "audio/aacp", "http://s/4") +
                          Entry("X", "64", "audio/aacp", "http://s/bad") +
                          Entry("Local", "64", "audio/aacp", "file:///C:/x.mp3") +  // not a web stream
                          Entry("Ogg", "96", "application/ogg", "https://s/5");
  const TDirectoryParse all = Parse(xml, f);
  // Of seven entries four fall out: one by bit rate, two by black list and one by address. The
  // first, NoRate and Ogg remain.
  ASSERT_EQ(all.stations.size(), 3u);
  EXPECT_EQ(all.stations[0].name, L"A &amp; B");  // the grid decodes references when it shows a row
  EXPECT_EQ(all.stations[0].br, 128);
  EXPECT_EQ(all.stations[0].mt, L"audio/mpeg");
  EXPECT_EQ(all.stations[0].genre, L"g");
  EXPECT_EQ(all.stations[0].ct, L"now");
  EXPECT_EQ(all.stations[0].status, L"");
  EXPECT_EQ(all.stations[1].name, L"NoRate");
  EXPECT_EQ(all.stations[2].id, L"https://s/5");
  EXPECT_EQ(all.stations[2].ind, 2);

  // The first flag governs types that are not recognised, so only NoRate, with "weird/type", is
  // lost and two stations remain.
  f.formatFlags = L"01111";  // unknown types dropped
  EXPECT_EQ(Parse(xml, f).stations.size(), 2u);
  f.formatFlags = L"00000";
  // With the filter off the flags are not consulted, so all three return although every flag is
  // "0".
  f.formatFilterOn = false;  // decided at the window's creation
  EXPECT_EQ(Parse(xml, f).stations.size(), 3u);
}

TEST(IcecastDirectory, ReadsAtMostSixtyThousandEntries) {
  std::string xml;
  // Five entries more than the limit: S0 to S59999 are read and the next start tag sets truncated.
  for (int i = 0; i < 60005; ++i) xml += Entry("S" + std::to_string(i), "128", "audio/mpeg", "http://s/" + std::to_string(i));
  const TDirectoryParse p = Parse(xml, TDirectoryFilter{});
  EXPECT_TRUE(p.truncated);
  EXPECT_EQ(p.entriesRead, 60000);
  ASSERT_EQ(p.stations.size(), 60000u);
  EXPECT_EQ(p.stations.back().name, L"S59999");
}

TEST(IcecastDirectory, OutsideTextIsBounded) {
  // The 2000 letters alone pass the limit, so the reference behind them is cut away and the name
  // has exactly kMaxStationText characters.
  const TDirectoryParse p = Parse(Entry(std::string(2000, 'n') + "&#10;x", "1", "audio/mpeg", "http://s/1"), {});
  ASSERT_EQ(p.stations.size(), 1u);
  EXPECT_EQ(p.stations[0].name.size(), kMaxStationText);
  EXPECT_EQ(CleanStationText(L"a\nb\tc"), L"a b c");
  TDirectoryParse none;
  // Both inputs are valid UTF-8, so they are scanned, but without a start tag there is no root and
  // the result is false.
  EXPECT_FALSE(ParseDirectoryBytes("", 9, {}, none));
  EXPECT_FALSE(ParseDirectoryBytes("no markup at all", 9, {}, none));
}

TEST(IcecastDirectory, MarkupForms) {
  // Comments, CDATA, attributes with ">", self-closed entries, nested
  // markup, tags in capitals, a repeated field (the first counts), and a
  // legacy code page found by the guess.
  const std::string xml =
      "<?xml version='1.0'?><!-- a > b --><!DOCTYPE d><d a='x>y'><e/>"
      "<entry kind=\"a>b\"><SERVER_NAME><![CDATA[Cd <b>]]></SERVER_NAME><listen_url> http://m/1 </listen_url>"
      "<listen_url>http://m/other</listen_url><genre>x<i>y</i>z</genre><bitrate>1</bitrate></entry></d>";
  TDirectoryParse p;
  ASSERT_TRUE(ParseDirectoryBytes(xml, 9, {}, p));
  // The self-closed entry counts as read but has no address, so it gives no station and the second
  // entry still gets ind 0.
  EXPECT_EQ(p.entriesRead, 2);
  ASSERT_EQ(p.stations.size(), 1u);
  EXPECT_EQ(p.stations[0].name, L"Cd <b>");
  EXPECT_EQ(p.stations[0].id, L"http://m/1");
  // The nested tag discards the whole field, the text before and after it included.
  EXPECT_EQ(p.stations[0].genre, L"");
  EXPECT_EQ(p.stations[0].ind, 0);
  std::string utf16("\xFF\xFE");
  // Each ASCII character followed by a zero byte is its little-endian UTF-16 form, matching the
  // mark FF FE. Reusing p also shows that old results are cleared.
  for (char c : std::string("<r><e><listen_url>http://u</listen_url></e></r>")) utf16 += std::string{c, '\0'};
  ASSERT_TRUE(ParseDirectoryBytes(utf16, 9, {}, p));
  ASSERT_EQ(p.stations.size(), 1u);
  EXPECT_EQ(p.stations[0].id, L"http://u");
}

}  // namespace
}  // namespace kq
