/*
 * Builds small tags in memory and checks what ReadId3Tags and Id3v2Size make of them. Frame
 * encodes one frame with the size format of its version, and Tag wraps the frames in a header and
 * adds padding, so tests can damage single bytes of an otherwise valid tag. The cases cover text
 * encodings, the priority between both tag versions, and broken input.
 */
#include "outside/renderer/Id3Tags.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

std::string SyncSafe(size_t n) {
  return {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
}

std::string Frame(const std::string& id, const std::string& body, int version) {
  const size_t n = body.size();
  const std::string size = version == 4 ? SyncSafe(n)
                                        : std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  return id + size + std::string(2, '\0') + body;
}

std::string Tag(const std::string& frames, int version) {
  // The zero padding is part of the tag size and makes the reader stop at a zero frame id.
  const std::string padding(16, '\0');
  return std::string("ID3") + char(version) + '\0' + '\0' + SyncSafe(frames.size() + padding.size()) +
         frames + padding;
}

TEST(Id3Tags, ReadsTextFramesInEveryEncoding) {
  for (int version : {3, 4}) {
    const std::string frames =
        Frame("TIT2", std::string("\x03") + "Caf\xC3\xA9", version) +            // UTF-8
        Frame("TPE1", std::string("\x01\xFF\xFE" "K\0Q\0", 7), version) +         // UTF-16 BOM
        Frame("TALB", std::string("\x02\0A\0B", 5), version) +                   // UTF-16 BE
        Frame("TCON", std::string("\x00" "Jazz\xE9", 6), version) +              // Latin-1
        Frame("TRCK", std::string("\x00" "3/12", 5), version) +
        Frame("COMM", std::string("\x00" "eng" "desc\0text", 13), version) +
        Frame("APIC", std::string("\x00" "image/png\0\x03\0PNG", 17), version);
    const std::string tag = Tag(frames, version);
    ASSERT_EQ(Id3v2Size(tag), tag.size());
    const TagValues v = ReadId3Tags(tag, "");
    EXPECT_EQ(v.at(L"Title"), L"Caf\u00E9") << version;
    EXPECT_EQ(v.at(L"Performer"), L"KQ");
    EXPECT_EQ(v.at(L"Album"), L"AB");
    EXPECT_EQ(v.at(L"Genre"), L"Jazz\u00E9");
    EXPECT_EQ(v.at(L"Track/Position"), L"3");
    EXPECT_EQ(v.at(L"Track/Position_Total"), L"12");
    EXPECT_EQ(v.at(L"Comment"), L"text");
    EXPECT_EQ(v.at(L"Cover"), L"Yes");
    EXPECT_EQ(v.at(L"Cover_Mime"), L"image/png");
    EXPECT_EQ(v.at(L"Cover_Type"), L"Cover (front)");
    EXPECT_EQ(v.count(L"Cover_Description"), 0u) << "empty values are left out";
    // The 17 bytes given for APIC include the literal's closing zero, so the picture is four bytes
    // long. This shows that picture data is not cut at a zero as text is.
    EXPECT_EQ(v.at(L"Cover_Bytes"), std::wstring(L"PNG\0", 4));
  }
}

TEST(Id3Tags, Version1FillsWhatVersion2Lacks) {
  std::string v1 = "TAG";
  v1 += std::string("Old Title").append(21, '\0');
  v1 += std::string("Old Artist").append(20, ' ');
  v1 += std::string(30, '\0');  // no album
  v1 += "1999";
  // The 28 comment bytes, a zero and the track number fill the 30-byte field exactly.
  v1 += std::string("note").append(24, '\0') + '\0' + char(7);  // v1.1 track 7
  v1 += char(8);
  ASSERT_EQ(v1.size(), 128u);
  const TagValues v = ReadId3Tags(Tag(Frame("TIT2", std::string(1, '\0') + "New", 3), 3), v1);
  EXPECT_EQ(v.at(L"Title"), L"New");
  EXPECT_EQ(v.at(L"Performer"), L"Old Artist");
  EXPECT_EQ(v.count(L"Album"), 0u);
  EXPECT_EQ(v.at(L"Recorded_Date"), L"1999");
  EXPECT_EQ(v.at(L"Comment"), L"note");
  EXPECT_EQ(v.at(L"Track/Position"), L"7");
}

TEST(Id3Tags, DamagedTagsGiveWhatIsSound) {
  std::string tag = Tag(Frame("TIT2", std::string(1, '\0') + "Fine", 4) + Frame("TPE1", "x", 4), 4);
  // The tag is 10 + 15 + 11 + 16 = 52 bytes, so this is index 32: the low size byte of the TPE1
  // frame that starts at 25. It then claims 127 bytes where 17 are left.
  tag[tag.size() - 16 - 11 + 7] = 0x7F;  // TPE1 claims far more bytes than there are
  EXPECT_EQ(ReadId3Tags(tag, "").at(L"Title"), L"Fine");
  EXPECT_EQ(ReadId3Tags(tag, "").count(L"Performer"), 0u);
  EXPECT_TRUE(ReadId3Tags("ID3", "TAG").empty());
  EXPECT_EQ(Id3v2Size(std::string("ID3\x04\0\0\x80\0\0\0", 10)), 0u);  // not sync-safe
  // The header itself is well formed, with a size of 26, but ReadV2 takes only versions 3 and 4.
  EXPECT_TRUE(ReadId3Tags(std::string("ID3\x02\0\0\0\0\0\x10", 10) + std::string(16, 'A'), "").empty());
}

}  // namespace
}  // namespace kq
