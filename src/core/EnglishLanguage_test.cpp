// The shipped "Langs\English.txt" against the code: it loads with the real
// reader, holds no key twice, and has a text for every key the code asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/CommandTable.h"
#include "core/LanguageManager.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the byte-order mark and line ends as they are. A file that cannot be opened
// reads as an empty string, which SetUp then reports.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::wstring Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }
std::string Narrow(const std::wstring& key) {
  std::string out;
  for (wchar_t c : key) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// A letter first, then letters, digits, "_" or ".", and no dot at the end: "Command.050" passes,
// while "Loading..." and a text with a blank do not. This keeps plain literals handed to the same
// functions out of the list.
bool IsKeyLike(const std::string& s) {
  if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])) || s.back() == '.') return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return false;
  return true;
}

struct KeyUse {
  std::string key, file;
  bool prefix;  // the code appends to it (a number, say)
};

// The first argument of every call of a function that takes a language key:
// the text functions themselves and the helpers that forward their key to
// them (hosts' Text, the executor's Osd, the info text's Line and Always).
// Both branches of a conditional count; a literal followed by "+" is a prefix.
void ScanSource(const std::string& src, const std::string& file, std::vector<KeyUse>& uses) {
  static const char* const kCallees[] = {"LangStrPadded", "LangStrBare", "LangStr", "GetLngStr",
                                         "LS",            "Text",        "Osd",     "Line",
                                         "Always"};
  for (const char* callee : kCallees) {
    // The bracket is part of the search text, so "LangStr(" does not also match inside
    // "LangStrPadded(".
    const std::string open = std::string(callee) + "(";
    for (size_t at = src.find(open); at != std::string::npos; at = src.find(open, at + 1)) {
      // The match must start a name: "SetText(" is no call of Text, but "m->LS(" is a call of LS.
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(src[at - 1])) || src[at - 1] == '_')) continue;
      // Counts the brackets opened inside the argument. The call's own bracket is already passed,
      // so a closing one at depth 0 ends the call.
      int depth = 0;
      for (size_t i = at + open.size(); i < src.size(); ++i) {
        const char c = src[i];
        if (c == '"') {
          const size_t start = i + 1;
          for (++i; i < src.size() && src[i] != '"'; ++i)
            if (src[i] == '\\') ++i;
          // start is just after the opening quote, so start - 2 is the character before that
          // quote; start >= 2 guards a quote at the very beginning of the source.
          const bool wide = start >= 2 && src[start - 2] == 'L';
          const std::string text = src.substr(start, i - start);
          size_t next = src.find_first_not_of(" \t\r\n", i + 1);
          if (wide && IsKeyLike(text))
            uses.push_back({text, file, next != std::string::npos && src[next] == '+'});
        } else if (c == '(' || c == '[' || c == '{') {
          ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
          // Tested before the decrement. The break leaves the scan of this argument, and the
          // search for the next call goes on.
          if (depth-- == 0) break;
        } else if (c == ',' && depth == 0) {
          // A comma at depth 0 ends the first argument; one inside a nested call has a depth of at
          // least 1 and is passed over.
          break;
        }
      }
    }
  }
}

class EnglishLanguage : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test looks at an empty manager.
  void SetUp() override {
    bytes_ = ReadAll(fs::path(KQ_SOURCE_DIR) / "core" / "defaults" / "Langs" / "English.txt");
    ASSERT_FALSE(bytes_.empty());
    lang_.LoadFromBytes(bytes_);
  }
  // GetLngStr answers "<key>" for an absent key and for one with empty text, so both count as not
  // there.
  bool Has(const std::wstring& key) const { return lang_.GetLngStr(key) != L"<" + key + L">"; }

  std::string bytes_;
  CLanguageManager lang_;
};

TEST_F(EnglishLanguage, LoadsAsUtf8WithHeaderAndEachKeyOnce) {
  EXPECT_EQ(bytes_.rfind("\xEF\xBB\xBF", 0), 0u) << "UTF-8 with byte-order mark";
  EXPECT_EQ(lang_.GetLngStr(L"LangName"), L"English");
  for (const wchar_t* header : {L"LangVer", L"LangAuthor", L"LangUpdatedBy", L"LangFlagCode", L"LangHelpPrefix"})
    EXPECT_TRUE(Has(header)) << header;

  // Goes through the raw lines because the index keeps just the first of two equal keys, so a
  // lookup could not reveal the second.
  std::set<std::wstring> seen;
  size_t keys = 0;
  for (const std::wstring& line : lang_.aLngStrings) {
    if (line.empty() || line.rfind(L"//", 0) == 0) continue;
    const size_t eq = line.find(L'=');
    ASSERT_NE(eq, std::wstring::npos) << "line without a key";
    ASSERT_GT(eq, 0u);
    // In "Key=" the equals sign is the last character, so eq + 1 equals the size and the check
    // fails.
    EXPECT_LT(eq + 1, line.size()) << "empty text would show as <key>";
    const std::wstring key = line.substr(0, eq);
    EXPECT_TRUE(seen.insert(LowerCase(key)).second) << "key twice (case ignored): " << Narrow(key);
    ++keys;
  }
  EXPECT_GT(keys, 1500u);
}

TEST_F(EnglishLanguage, HoldsEveryKeyTheCodeAsksFor) {
  std::vector<KeyUse> uses;
  for (const auto& entry : fs::recursive_directory_iterator(KQ_SOURCE_DIR)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    // Tests and fuzzers ask for made-up keys on purpose, such as "Nope".
    if (name.find("_test") != std::string::npos || name.find("_fuzz") != std::string::npos) continue;
    ScanSource(ReadAll(entry.path()), name, uses);
  }
  // Without a minimum, a scan that matches nothing would let the loop below pass without checking
  // anything.
  ASSERT_GT(uses.size(), 100u) << "the scan found too little: has the calling convention changed?";

  std::vector<std::wstring> keysLower;
  for (const std::wstring& line : lang_.aLngStrings)
    if (const size_t eq = line.find(L'='); eq != std::wstring::npos)
      keysLower.push_back(LowerCase(std::wstring_view(line).substr(0, eq)));
  for (const KeyUse& use : uses) {
    const std::wstring key = Widen(use.key);
    if (!use.prefix) {
      EXPECT_TRUE(Has(key)) << use.key << " (asked for in " << use.file << ")";
      continue;
    }
    // The full key exists only at run time, so it is enough that some key begins with the prefix
    // and is longer than it; a key equal to the prefix does not count.
    const std::wstring lower = LowerCase(key);
    bool any = false;
    for (const std::wstring& k : keysLower) any = any || (k.size() > lower.size() && k.rfind(lower, 0) == 0);
    EXPECT_TRUE(any) << "no key starts with " << use.key << " (asked for in " << use.file << ")";
  }
}

// These keys are computed from ids and categories, so the scan for literals cannot find them; the
// tables are walked instead.
TEST_F(EnglishLanguage, CaptionsEveryCatalogueCommandAndCategory) {
  for (const TCategoryInfo& c : CommandCategories())
    EXPECT_TRUE(Has(CategoryCaptionKey(c.category))) << static_cast<int>(c.category);
  for (const TCommandInfo& c : CommandCatalogue()) {
    if (c.id == 508) continue;  // the last navigation id has no caption of its own
    EXPECT_TRUE(Has(CommandCaptionKey(c.id))) << c.id;
  }
}

}  // namespace
}  // namespace kq
