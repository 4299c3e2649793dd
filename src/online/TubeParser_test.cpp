/*
 * Runs the link resolver against a service held in memory, so no request goes out. The parser gets
 * its settings, its fetch and its message sink from Service, which records what was asked and
 * shown. The parsing and picking functions are tested directly, the whole path through ProceedURL.
 */
#include "online/TubeParser.h"

#include <gtest/gtest.h>

#include <map>

namespace kq {
namespace {

// The resolver address ends in a slash while the expected requests below have a single one, so the
// trimming is tested as well.
TTubeSettings Settings(const wchar_t* preferred = L"18") {
  return {L"https://resolve.test/", L"video.test", L"vid.test", preferred};
}

TEST(TubeParser, KnowsTheSitesLinks) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"https://www.video.test/watch?v=abc", true},
      {L"http://VID.TEST/abc", true},
      {L"https://video.test", false},  // no "/" after the domain
      {L"https://other.test/video.test", false},
      {L"C:\\clips\\video.test\\a.mp4", false},
  };
  for (auto [address, tube] : cases) EXPECT_EQ(IsTubeLink(address, Settings()), tube) << address;
}

TEST(TubeParser, PicksThePreferredThenTheFallbackOrder) {
  struct Case {
    const char* answer;
    const wchar_t* preferred;
    const wchar_t* code;
  };
  // In the second case 18 is not offered, 22 is not either, so 36 wins over 17. The last case
  // lists none of the known codes and falls back to the preferred one.
  const Case cases[] = {
      {"Source=Youtube\n18=MP4 360p\n22=MP4 720p\n", L"18", L"18"},
      {"Source=Youtube\n36=3GP\n17=3GP small\n", L"18", L"36"},
      {"Source=Youtube\r\n17=3GP small\r\n", L"22", L"17"},
      {"Source=Youtube\n5=FLV\n", L"18", L"18"},
  };
  for (const Case& c : cases) EXPECT_EQ(PickQuality(ResolverLines(c.answer), c.preferred), c.code) << c.answer;
}

// A fake service: answers by request, and keeps what was asked.
struct Service {
  std::map<std::wstring, std::string> answers;
  std::vector<std::wstring> asked, shown;
  TTubeParser Parser(const wchar_t* preferred = L"18") {
    // The functions keep a pointer to this Service, so it has to outlive the parser and stay where
    // it is.
    return TTubeParser([preferred] { return Settings(preferred); },
                       [this](const std::wstring& url, std::string& body, std::wstring& error) {
                         asked.push_back(url);
                         const auto it = answers.find(url);
                         // A request that differs by one character finds no answer and fails, so
                         // the map also checks the exact addresses.
                         if (it == answers.end()) {
                           error = L"HTTP 404";
                           return false;
                         }
                         body = it->second;
                         return true;
                       },
                       [this](const std::wstring& text) { shown.push_back(text); });
  }
};

// The "&" in the link has to arrive as %26, or the service would take t as a parameter of its own.
constexpr wchar_t kLink[] = L"https://video.test/watch?v=a&t=1";
constexpr wchar_t kList[] = L"https://resolve.test/player_scripts/yt/index.php?link=https%3A%2F%2Fvideo.test%2Fwatch%3Fv%3Da%26t%3D1";
constexpr wchar_t kStream36[] =
    L"https://resolve.test/player_scripts/yt/index.php?yt_fmt=36&ytube_mp4=on&link=https%3A%2F%2Fvideo.test%2Fwatch%3Fv%3Da%26t%3D1";

TEST(TubeParser, ResolvesTheChosenQualitysStreamAndTitle) {
  Service s;
  // The preferred 18 is missing from the list, so the second request has to ask for 36.
  s.answers[kList] = "Source=Youtube\n36=3GP 240p\n17=3GP 144p\n";
  s.answers[kStream36] = "URL=https%3A%2F%2Fcdn.test%2Fs.mp4%3Fid%3D1\nTitle=A clip = fine\n";
  TTubeParser p = s.Parser();
  std::wstring resolved, title;
  ASSERT_TRUE(p.ProceedURL(kLink, resolved, title));
  EXPECT_EQ(resolved, L"https://cdn.test/s.mp4?id=1");
  EXPECT_EQ(title, L"A clip = fine");
  EXPECT_EQ(s.asked, (std::vector<std::wstring>{kList, kStream36}));
  EXPECT_EQ(s.shown, std::vector<std::wstring>{L"3GP 240p..."});
}

TEST(TubeParser, OtherAddressesErrorsAndOddAnswersPassUnchanged) {
  struct Case {
    const wchar_t* link;
    const char* list;  // nullptr: the request fails
    std::vector<std::wstring> shown;
    size_t requests;
  };
  // Another site makes no request at all. The rest stop after the list: an error wins over a valid
  // source, and a source that is foreign, missing or never fetched goes no further.
  const Case cases[] = {
      {L"https://other.test/a.mp4", "", {}, 0},
      {kLink, "Error=Video is private\nSource=Youtube\n18=x\n", {L"Video is private"}, 1},
      {kLink, "Source=Vimeo\n18=x\n", {}, 1},
      {kLink, "18=x\n", {}, 1},
      {kLink, nullptr, {}, 1},
  };
  for (const Case& c : cases) {
    Service s;
    if (c.list) s.answers[kList] = c.list;
    TTubeParser p = s.Parser();
    // Started with a mark, so the checks show that both were overwritten on failure.
    std::wstring resolved = L"?", title = L"?";
    EXPECT_FALSE(p.ProceedURL(c.link, resolved, title)) << c.link;
    EXPECT_EQ(resolved, c.link);
    EXPECT_EQ(title, L"");
    EXPECT_EQ(s.shown, c.shown);
    // Only an error named by the service is kept; a failed request leaves this empty.
    EXPECT_EQ(p.LastError(), c.shown.empty() ? L"" : c.shown.front());
    EXPECT_EQ(s.asked.size(), c.requests);
  }
  // A stream answer without an address opens the link as it is.
  Service s;
  s.answers[kList] = "Source=Youtube\n36=3GP\n";
  s.answers[kStream36] = "Title=No address\n";
  TTubeParser p = s.Parser();
  std::wstring resolved, title;
  EXPECT_FALSE(p.ProceedURL(kLink, resolved, title));
  EXPECT_EQ(resolved, kLink);
}

}  // namespace
}  // namespace kq
