/*
 * Checks WriteOutputText against small buffers followed by guard elements, so a write past the
 * stated size shows up as a changed guard. One test walks through cut and uncut texts, the other
 * through calls that must fail.
 */
#include "outside/renderer/OutputText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

constexpr wchar_t kGuard = 0x7777;

// A buffer of `units` elements followed by guard elements that must stay.
struct Buffer {
  explicit Buffer(size_t count) : units(count), data(count + 4, kGuard), ptr(data.data()) {}
  size_t Bytes() const { return units * sizeof(wchar_t); }
  bool GuardsIntact() const {
    for (size_t i = units; i < data.size(); ++i)
      if (data[i] != kGuard) return false;
    return true;
  }
  size_t units;
  std::vector<wchar_t> data;
  // Set from data, so data must stay declared before it; a copied Buffer would still point into
  // the first one's elements.
  wchar_t* ptr;
};

TEST(OutputText, CopiesWhatFitsAndAlwaysTerminates) {
  struct Case {
    size_t units;
    std::wstring text;
    std::wstring expected;
  } cases[] = {
      {8, L"Audio", L"Audio"},
      {6, L"Audio", L"Audio"},
      {5, L"Audio", L"Audi"},
      {1, L"Audio", L""},
      {4, L"", L""},
      {4, std::wstring(L"ab\xD83D\xDE00", 4), L"ab"},  // no half surrogate pair
  };
  for (const Case& c : cases) {
    Buffer b(c.units);
    ASSERT_TRUE(WriteOutputText(&b.ptr, b.Bytes(), c.text));
    EXPECT_EQ(std::wstring(b.ptr), c.expected) << c.units;
    EXPECT_TRUE(b.GuardsIntact()) << c.units;
  }
}

TEST(OutputText, RefusesMissingBuffers) {
  Buffer b(4);
  wchar_t* none = nullptr;
  EXPECT_FALSE(WriteOutputText(nullptr, 512, L"x"));
  EXPECT_FALSE(WriteOutputText(&none, 512, L"x"));
  // One byte is less than a wchar_t, so the size rounds down to zero elements and not even the
  // terminator is written.
  EXPECT_FALSE(WriteOutputText(&b.ptr, 1, L"x"));
  EXPECT_TRUE(b.GuardsIntact());
  EXPECT_EQ(b.data[0], kGuard);
}

}  // namespace
}  // namespace kq
