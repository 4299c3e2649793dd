// Existence answered from folder listings must agree with the file system.
#include <gtest/gtest.h>

#include <string>

#include "playlist/KnownFiles.h"
#include "playlist/PlayListTestSupport_test.h"

namespace kq::test {
namespace {

TEST(KnownFiles, AgreesWithTheFileSystem) {
  ScratchFolder dir;
  Put(dir, L"Artist\\Album\\01 Song.mp3");
  Put(dir, L"beside.mp3");
  TKnownFiles known;
  const struct {
    std::wstring rel;
    bool exists;
  } cases[] = {
      {L"Artist\\Album\\01 Song.mp3", true},
      {L"ARTIST\\album\\01 SONG.MP3", true},  // names compare without case
      {L"beside.mp3", true},
      {L"Artist\\Album\\02 Song.mp3", false},
      {L"Artist\\Album", false},  // a folder is not a file
      {L"Nobody\\Nothing\\01 Song.mp3", false},
      {L"Artist\\Nothing\\01 Song.mp3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(known.Exists(dir / c.rel), c.exists) << std::string(c.rel.begin(), c.rel.end());
  // Asked again, from what was listed.
  EXPECT_TRUE(known.Exists(dir / L"beside.mp3"));
}

}  // namespace
}  // namespace kq::test
