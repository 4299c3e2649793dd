/*
 * Pins down how typed addresses are completed and which clipboard texts are offered as an address.
 */
#include "online/OpenUrlRules.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(OpenUrlRules, TypedAddressGetsSchemeAndReadableProtocol) {
  // Pairs of typed text and expected address; a scheme other than the two rewritten ones, such as
  // ftp, has to pass through unchanged.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"127.0.0.1:8080/clip.mp4", L"http://127.0.0.1:8080/clip.mp4"},
      {L"  host.test/a b  ", L"http://host.test/a b"},
      {L"rtsp://cam.test/live", L"http://cam.test/live"},
      {L"MMS://radio.test/x", L"http://radio.test/x"},
      {L"https://secure.test/v?a=1&b=2", L"https://secure.test/v?a=1&b=2"},
      {L"ftp://files.test/f.mp3", L"ftp://files.test/f.mp3"},
      {L"", L""},
      {L"   ", L""},
  };
  // Streaming `typed` names the failing pair in the report.
  for (const auto& [typed, want] : cases) EXPECT_EQ(OpenUrlAddress(typed), want) << typed;
}

TEST(OpenUrlRules, ClipboardCountsWithSchemeOrTheSitesName) {
  EXPECT_EQ(SiteNameLabel(L"video.test"), L"video.");
  EXPECT_EQ(SiteNameLabel(L"www.video.test"), L"video.");
  EXPECT_EQ(SiteNameLabel(L"localhost"), L"");
  const std::wstring site = L"video.";
  EXPECT_EQ(ClipboardAddress(L"  http://a.test/s \r\n", site), L"http://a.test/s");
  // No "://" here, so the site name alone must match, whatever its case, and the text keeps its
  // capitals.
  EXPECT_EQ(ClipboardAddress(L"www.VIDEO.test/watch?v=1", site), L"www.VIDEO.test/watch?v=1");
  EXPECT_EQ(ClipboardAddress(L"just some words", site), std::nullopt);
  // An empty name must not match, though an empty string is found in any text.
  EXPECT_EQ(ClipboardAddress(L"a.test/s", L""), std::nullopt);
  EXPECT_EQ(ClipboardAddress(L"", site), std::nullopt);
}

}  // namespace
}  // namespace kq
