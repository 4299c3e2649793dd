// MD5, Base64, URL encoding, JSON and regular expressions.
#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "platform/Json.h"
#include "platform/Regex.h"
#include "platform/UrlEncode.h"

namespace kq {
namespace {

TEST(Crypto, Md5MatchesTheStandardVectors) {
  ASSERT_TRUE(CryptoAvailable());
  const std::pair<std::string, const wchar_t*> cases[] = {
      {"", L"D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", L"900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", L"F96B697D7CB7938D525A2F31AAF161D0"},
  };
  for (const auto& [data, hex] : cases) EXPECT_EQ(Md5Hex(data), hex) << data;
  EXPECT_EQ(Md5Hex("abc", false), L"900150983cd24fb0d6963f7d28e17f72");
}

TEST(Crypto, Sha256MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Crypto, Base64RoundTripsAndRejectsJunk) {
  // Inputs of one, two and three bytes give two, one and no "=" signs. The last input starts with
  // a zero byte, so its length is passed; built from the pointer alone, the string would be empty.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\0\xFF\x10", 3), "AP8Q"}};
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    std::string back;
    ASSERT_TRUE(Base64Decode(encoded, back)) << encoded;
    EXPECT_EQ(back, plain);
  }
  std::string out;
  ASSERT_TRUE(Base64Decode("Zm9v\r\nYmFy\n", out));  // MIME text is broken into lines
  EXPECT_EQ(out, "foobar");
  EXPECT_FALSE(Base64Decode("Zm9v*mFy", out));
  // 100000 bytes are 33333 groups of three and one byte over, so the encoded text has 133336
  // characters and ends in "==".
  const std::string big(100000, '\x7F');
  ASSERT_TRUE(Base64Decode(Base64Encode(big), out));
  EXPECT_EQ(out, big);
}

TEST(UrlEncode, ComponentsAddressesAndBack) {
  EXPECT_EQ(UrlEncodeComponent(L"a b&c=d/\u00E9~"), L"a%20b%26c%3Dd%2F%C3%A9~");
  // The "%41" already in the address stays an escape, while the bare "%" in the next check becomes
  // "%25".
  EXPECT_EQ(UrlEncodeAddress(L"https://h/p a?q=\u00E9&r=%41\"<>"), L"https://h/p%20a?q=%C3%A9&r=%41%22%3C%3E");
  EXPECT_EQ(UrlEncodeAddress(L"100%"), L"100%25");
  // "%C3%A9" is two UTF-8 bytes for one character; "%zz" and the cut-off "%4" are not complete
  // escapes and stay as text.
  EXPECT_EQ(UrlDecode(L"a%20b%C3%A9%zz%4"), L"a b\u00E9%zz%4");
}

TEST(Json, ParsesObjectsAndReadsTextMembers) {
  Json j;
  ASSERT_TRUE(ParseJson(std::string_view(R"({"offer": true, "en": {"title": "KQ \u00e9", "n": 5}})"), j));
  EXPECT_TRUE(j["offer"].is_boolean() && j["offer"].get<bool>());
  EXPECT_EQ(JsonMemberText(j["en"], "title"), L"KQ \u00E9");
  // The member exists but is a number, so the default comes back just as for a missing one.
  EXPECT_EQ(JsonMemberText(j["en"], "n", L"def"), L"def");
  EXPECT_EQ(JsonMemberText(j, "missing", L"def"), L"def");
  std::wstring text;
  EXPECT_FALSE(JsonToText(j["en"]["n"], text));
  // On the first round j still holds the object parsed above, so the null check shows that a
  // failed parse drops the old value. The last text has a UTF-8 lead byte with no continuation
  // byte.
  for (const char* bad : {"", "{", "{\"a\":}", "nul", "\"\xC3\""}) {
    EXPECT_FALSE(ParseJson(std::string_view(bad), j)) << bad;
    EXPECT_TRUE(j.is_null());
  }
}

TEST(Regex, FindsGroupsAndReplaces) {
  Regex version;
  ASSERT_TRUE(version.Compile(L"([0-9]+).([0-9]+).([0-9]+) \\(build ([0-9]+)\\)"));
  RegexMatch m;
  ASSERT_TRUE(version.Match(L"Version 4.10.3 (build 3320)", m));
  EXPECT_EQ(m.groups, (std::vector<std::wstring>{L"4.10.3 (build 3320)", L"4", L"10", L"3", L"3320"}));
  EXPECT_EQ(m.position, 8u);
  EXPECT_FALSE(version.IsMatch(L"Version 4.10"));

  Regex word;
  ASSERT_TRUE(word.Compile(L"\u00E9t(\u00E9)?", true));
  // The optional group takes no part in the second match, so "$1" stands for empty text there.
  EXPECT_EQ(word.ReplaceAll(L"\u00C9T\u00C9 \u00E9t x", L"[$0|$1]"), L"[\u00C9T\u00C9|\u00C9] [\u00E9t|] x");
  Regex empty;
  ASSERT_TRUE(empty.Compile(L"x*"));
  // The pattern matches the empty text at positions 0, 1 and 2, which puts a "-" before each
  // letter and one at the end.
  EXPECT_EQ(empty.ReplaceAll(L"ab", L"-"), L"-a-b-");

  Regex bad;
  EXPECT_FALSE(bad.Compile(L"(unclosed"));
  EXPECT_FALSE(bad.ErrorText().empty());
  EXPECT_FALSE(bad.IsMatch(L"anything"));
  // Lone surrogates in the text are no reason to fail.
  EXPECT_TRUE(word.IsMatch(std::wstring{wchar_t(0xD800), L'\u00E9', L't'}));
}

}  // namespace
}  // namespace kq
