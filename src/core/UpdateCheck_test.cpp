/*
 * Feeds literal JSON answers to the check and compares the result with a fixed running version,
 * then checks the filled texts, the split at the third dot and the rule for when a start asks. No
 * network or stored setting is involved, so each case depends only on its literals.
 */
#include "core/UpdateCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace kq {
namespace {

constexpr wchar_t kRunning[] = L"4.10.3.3320";

struct VersionCase {
  const char* body;
  bool newer;
};

TEST(UpdateCheck, ComparesTheAnswersVersionWithTheRunningOne) {
  // The false cases cover two outcomes, an answer that is not newer and one that cannot be read.
  // The number 4103 must stay unreadable: taken as text it would be one field, far above 4.
  const VersionCase cases[] = {
      {R"({"version":"4.10.3.3320"})", false},
      {R"({"version":"4.10.3.3321"})", true},
      {R"({"version":"4.10.3.3319"})", false},
      // Field by field: 10 is above 9, and a missing field is 0.
      {R"({"version":"4.9.1.100"})", false},
      {R"({"version":"4.9.9.9999"})", false},
      {R"({"version":"4.10.10.1"})", true},
      {R"({"version":"4.10.4.1"})", true},
      {R"({"version":"4.10.3"})", false},
      {R"({"version":"4.11"})", true},
      {R"({"version":"4..3.1"})", false},
      {R"({"version":"5.0"})", true},
      {R"({"version":"4.x.3.3321"})", false},
      {R"({"version":4103})", false},
      {R"({"offer":true})", false},
      {R"(["4.10.3.3321"])", false},
      {"not json", false},
      {"", false},
  };
  for (const auto& c : cases) {
    TUpdateAnswer answer;
    EXPECT_EQ(CheckAnswerForUpdateExist(c.body, kRunning, L"English", answer), c.newer) << c.body;
  }
}

TEST(UpdateCheck, KeepsTheOfferedVersionHashAndTheTextsOfTheLanguage) {
  const char* body = R"({"version":"4.11.0.3400","offer":true,"sha256":"AB12",
    "English":{"title":"Faster","extention":"Ext","change_log":["one","","two"]},
    "en_US":{"title":"Fallback","change_log":["x"]}})";
  // Reused for all three answers, so the later expectations also show that the check clears what
  // the one before left.
  TUpdateAnswer a;
  ASSERT_TRUE(CheckAnswerForUpdateExist(body, kRunning, L"English", a));
  EXPECT_EQ(a.Version, L"4.11.0");
  EXPECT_EQ(a.Build, L"(build 3400)");
  EXPECT_TRUE(a.Offer);
  EXPECT_EQ(a.ArchiveSha256, L"AB12");
  EXPECT_EQ(a.Title, L"Faster");
  EXPECT_EQ(a.ExtensionText, L"Ext");
  EXPECT_EQ(a.ChangeLog, L"one|two|");

  // The answer has no German member, so the en_US texts are used.
  ASSERT_TRUE(CheckAnswerForUpdateExist(body, kRunning, L"German", a));
  EXPECT_EQ(a.Title, L"Fallback");
  EXPECT_EQ(a.ChangeLog, L"x|");

  // Neither member: the default title, no changes, still a new version.
  ASSERT_TRUE(CheckAnswerForUpdateExist(R"({"version":"9.0.0.1","offer":"true"})", kRunning, L"German", a));
  EXPECT_EQ(a.Title, kDefaultUpdateTitle);
  EXPECT_EQ(a.ChangeLog, L"");
  // The offer is the string "true" here, and only the JSON value true counts.
  EXPECT_FALSE(a.Offer);
  EXPECT_EQ(a.ArchiveSha256, L"");
}

TEST(UpdateCheck, SplitsTheBuildAfterTheThirdDot) {
  std::wstring v, b;
  SplitVersionBuild(L"4.10.3.3320", v, b);
  EXPECT_EQ(v + L"|" + b, L"4.10.3|3320");
  SplitVersionBuild(L"4.10", v, b);
  EXPECT_EQ(v + L"|" + b, L"4.10|");
}

TEST(UpdateCheck, AsksTheServiceOnEveryFifthStartOrWhenForced) {
  // Counter 5 wraps to 0 and -1 is read as 0, so both are due; 3 is due only through force.
  const struct {
    int counter;
    bool force, due;
  } cases[] = {{0, false, true}, {1, false, false}, {4, false, false}, {5, false, true},
               {3, true, true},  {-1, false, true}};
  for (const auto& c : cases) EXPECT_EQ(UpdateCheckDue(c.counter, c.force), c.due) << c.counter;
  EXPECT_EQ(NormalizedUpdateCounter(5), 0);
  EXPECT_EQ(NormalizedUpdateCounter(3), 3);
}

}  // namespace
}  // namespace kq
