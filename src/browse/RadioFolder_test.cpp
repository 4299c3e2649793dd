#include "browse/RadioFolder.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(RadioFolder, StreamReaders) {
  EXPECT_EQ(StreamFromM3U({L"#EXTM3U", L"", L"  # http://no", L"local.mp3", L" http://h:8000/a "}), L"http://h:8000/a");
  EXPECT_EQ(StreamFromM3U({}), L"");
  EXPECT_EQ(StreamFromPLS({L"[playlist]", L"NumberOfEntries=1", L"file1=http://h/s", L"Title1=x"}), L"http://h/s");
  EXPECT_EQ(StreamFromPLS({L"File1=local.mp3", L"File2=http://h/2"}), L"");
  EXPECT_EQ(StreamFromKQU({L"  http://h/k  ", L"http://h/other"}), L"http://h/k");
  EXPECT_EQ(StreamFromKQU({L"name only"}), L"");
  EXPECT_EQ(RadioStreamOf(L"http://h/direct", {}), L"http://h/direct");
  EXPECT_EQ(RadioStreamOf(L"C:\\r\\a.M3U", {L"http://h/m"}), L"http://h/m");
  EXPECT_EQ(RadioStreamOf(L"C:\\r\\a.pls", {L"File1=http://h/p"}), L"http://h/p");
  EXPECT_EQ(RadioStreamOf(L"C:\\r\\a.mp3", {L"http://h/p"}), L"");
}

}  // namespace
}  // namespace kq
