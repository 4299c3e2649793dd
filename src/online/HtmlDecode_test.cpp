/*
 * Checks the decoder against the real table, then against texts that must change or stay as they
 * are, and last against an empty table, which must fail on use and not on construction.
 */
#include "online/HtmlDecode.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TagList.inc"

namespace kq {
namespace {

// Built on first use and shared by the tests, so the table is parsed once.
const THTMLDecode& Decoder() {
  static const THTMLDecode decoder{std::string_view(kTagList)};
  return decoder;
}

TEST(HtmlDecode, TableHoldsTheNamedReferences) {
  ASSERT_FALSE(Decoder().IsError());
  struct Case {
    const wchar_t* name;
    wchar_t c;
  } cases[] = {{L"forall", 8704}, {L"amp", 38},     {L"lt", 60},      {L"gt", 62},      {L"quot", 34},
               {L"apos", 39},     {L"nbsp", 160},   {L"eacute", 233}, {L"Alpha", 913},  {L"hellip", 8230},
               {L"euro", 8364},   {L"xodot", 10752}, {L"trade", 8482}, {L"copy", 169}};
  for (const auto& c : cases) {
    EXPECT_EQ(Decoder().Convert(std::wstring(L"&") + c.name + L";"), std::wstring(1, c.c)) << c.name;
  }
}

TEST(HtmlDecode, Texts) {
  // The 36-letter name exceeds the limit of 35 and is passed over, yet the "&lt;" after it must
  // still decode. The 35-letter one is looked up, not found and kept. In "&&amp;" the first "&" is
  // plain text and the second starts the reference.
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"Rock &amp; Roll", L"Rock & Roll"},
      {L"caf&#233; caf&#xe9;", L"caf\u00e9 caf\u00e9"},
      {L"&#X41;", L"&#X41;"},  // only a lower-case x means hexadecimal
      {L"&nosuchname; &AMP;", L"&nosuchname; &AMP;"},
      {L"a & b;c", L"a & b;c"},  // the name " b" exists nowhere
      {L"&&amp;", L"&&"},
      {L"&abcdefghijabcdefghijabcdefghijabcdef; &lt;", L"&abcdefghijabcdefghijabcdefghijabcdef; <"},
      {L"&abcdefghijabcdefghijabcdefghijabcde;", L"&abcdefghijabcdefghijabcdefghijabcde;"},
      {L"no semicolon &amp here", L"no semicolon &amp here"},
      {L"&;&#;&#x;&#12a;", L"&;&#;&#x;&#12a;"},
      {L"&#65601;", L"A"},  // the low 16 bits: 65601 = 0x10041
      {L"&#0;x", L"&#0;x"},  // a NUL would cut the text
      {L"&lt;b&gt;", L"<b>"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Decoder().Convert(c.in), c.out) << std::wstring(c.in).size();
}

TEST(HtmlDecode, MissingTableThrowsOnEveryConvert) {
  const THTMLDecode broken{std::string_view()};
  EXPECT_TRUE(broken.IsError());
  try {
    (void)broken.Convert(L"x");
    // Reached only if Convert returned, even though its input holds no reference.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Resource TagList not found or corrupt.");
  }
}

}  // namespace
}  // namespace kq
