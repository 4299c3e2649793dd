/*
 * Checks that dates survive writing and reading in several regional formats, that bad text is
 * refused, and that the program's own patterns come out right. The tests that depend on a format
 * set one first, so the machine's settings do not matter, and the fixture takes it away again.
 */
#include "platform/DateTimeText.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

class DateTimeTextTest : public ::testing::Test {
 protected:
  // The empty shortDate switches the test format off, even after a failed assertion.
  void TearDown() override { SetDateTimeFormatForTests({}); }
};

TEST_F(DateTimeTextTest, WritesAndReadsBackInEachRegionalFormat) {
  struct Case {
    DateTimeFormat format;
    DateTime t;
    const wchar_t* text;
  };
  // The second case shows midnight as 12 AM, and the last reads the year "01" back as 2001.
  // Milliseconds are zero throughout, because the text does not carry them.
  const Case cases[] = {
      {{L"M/d/yyyy", L"h:mm:ss tt", L"AM", L"PM", L"/", L":"}, {2024, 3, 7, 15, 4, 9, 0}, L"3/7/2024 3:04:09 PM"},
      {{L"M/d/yyyy", L"h:mm:ss tt", L"AM", L"PM", L"/", L":"}, {2024, 3, 7, 0, 0, 1, 0}, L"3/7/2024 12:00:01 AM"},
      {{L"dd.MM.yyyy", L"H:mm:ss", L"", L"", L".", L":"}, {2023, 12, 31, 9, 5, 0, 0}, L"31.12.2023 9:05:00"},
      {{L"yyyy-MM-dd", L"HH:mm:ss", L"", L"", L"-", L":"}, {2020, 2, 29, 23, 59, 59, 0}, L"2020-02-29 23:59:59"},
      {{L"dd MMM yy", L"HH'h'mm", L"", L"", L"/", L":"}, {2001, 1, 2, 7, 8, 0, 0}, L"02 Jan 01 07h08"},
  };
  for (const auto& c : cases) {
    SetDateTimeFormatForTests(c.format);
    EXPECT_EQ(DateTimeText(c.t), c.text) << c.text;
    DateTime back;
    ASSERT_TRUE(ParseDateTimeText(c.text, back)) << c.text;
    EXPECT_EQ(back, c.t) << c.text;
  }
}

TEST_F(DateTimeTextTest, RejectsTextThatIsNotADateTime) {
  SetDateTimeFormatForTests({L"dd.MM.yyyy", L"HH:mm:ss", L"", L"", L".", L":"});
  DateTime t;
  // 31 February and hour 24 follow the picture and fail the range check; the slashes fail against
  // the "." literals.
  for (const wchar_t* text : {L"", L"31.02.2023 10:00:00", L"01.01.2023 24:00:00", L"01/01/2023",
                              L"01.01.2023 10:00:00 extra", L"aa.bb.cccc"})
    EXPECT_FALSE(ParseDateTimeText(text, t)) << text;
  // One digit is enough for "dd" and "MM".
  ASSERT_TRUE(ParseDateTimeText(L"1.1.2023", t));  // the date alone is midnight
  EXPECT_EQ(t, (DateTime{2023, 1, 1, 0, 0, 0, 0}));
}

TEST_F(DateTimeTextTest, FormatsTheProgramsOwnPatterns) {
  SetDateTimeFormatForTests({L"dd.MM.yyyy", L"H:mm:ss", L"", L"", L".", L":"});
  const DateTime t{2024, 3, 7, 15, 4, 9, 5};
  // "/" becomes the "." of the format set above. In the last pattern the quoted letters are copied
  // and the bare "m", with no hour before it, is the month.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"yyyy_mm_dd", L"2024_03_07"},        {L"hh-nn", L"15-04"},
      {L"hh:mm:ss", L"15:04:09"},            {L"dd/mm/yyyy hh:nn", L"07.03.2024 15:04"},
      {L"d mmm yy, dddd", L"7 Mar 24, Thursday"}, {L"h:n:s.zzz", L"15:4:9.005"},
      {L"'mm' \"dd\" m", L"mm dd 3"},
  };
  for (const auto& [pattern, want] : cases) EXPECT_EQ(FormatDateTime(pattern, t), want) << pattern;
}

TEST_F(DateTimeTextTest, NowIsAValidLocalTime) { EXPECT_TRUE(IsValidDateTime(NowLocal())); }

}  // namespace
}  // namespace kq
