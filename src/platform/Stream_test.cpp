/*
 * Runs one sequence of writes, seeks, cuts and reads on a memory stream and on a file stream, then
 * reopens the file to check what reached the disk.
 */
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Unicode.h"
#include "support/TempName.h"

namespace kq {
namespace {

// The same operations must behave alike on memory and on a file.
void Exercise(Stream& s) {
  ASSERT_TRUE(s.WriteBytes("hello world"));
  EXPECT_EQ(s.Size(), 11);
  // Offsets count from the chosen origin: 11 - 5 = 6, the start of "world".
  EXPECT_EQ(s.Seek(-5, SeekOrigin::End), 6);
  EXPECT_EQ(s.ReadRest(), "world");
  EXPECT_EQ(s.Seek(-1, SeekOrigin::Begin), -1);
  ASSERT_TRUE(s.Rewind());
  char buf[5];
  EXPECT_EQ(s.Read(buf, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), "hello");
  // The position is 5 here, beyond the new end, hence the rewind before the next read.
  ASSERT_TRUE(s.SetSize(4));
  EXPECT_EQ(s.Size(), 4);
  ASSERT_TRUE(s.Rewind());
  EXPECT_EQ(s.ReadRest(), "hell");
  EXPECT_EQ(s.Read(buf, 5), 0u);
}

TEST(Stream, MemoryAndFileBehaveAlike) {
  MemoryStream m;
  Exercise(m);
  const auto dir = test::UniqueTempPath("kq_stream");
  std::filesystem::create_directories(dir);
  const std::wstring path = Utf8ToUtf16((dir / "s.bin").string());
  {
    FileStream f;
    ASSERT_TRUE(f.Open(path, FileMode::Create));
    Exercise(f);
  }
  // The block above has destroyed f, so the file is reopened from disk.
  FileStream r;
  ASSERT_TRUE(r.Open(path, FileMode::Read));
  MemoryStream copy;
  ASSERT_TRUE(copy.CopyFrom(r));
  EXPECT_EQ(copy.Bytes(), "hell");
  EXPECT_EQ(r.Write("x", 1), 0u);  // opened for reading only
  FileStream none;
  EXPECT_FALSE(none.Open(path + L".none", FileMode::Read));
  EXPECT_EQ(none.Read(copy.TakeBytes().data(), 0), 0u);
  // Windows may refuse to remove a file that is still open.
  r.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kq
