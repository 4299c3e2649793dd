/*
 * Checks the group table against a small preferences text loaded from memory and against missing
 * input. Both tests read the global SupportedExtGroups after a fill, so what they see depends on
 * the latest FillSupportedExt or ClearSupportedExt call.
 */
#include "core/SupportedExt.h"

#include <gtest/gtest.h>

#include "core/XMLPrefs.h"

namespace kq {
namespace {

// Wraps the key in angle brackets, so an expected caption shows which key was asked for and that a
// fixed caption was not translated.
std::wstring Lang(const std::wstring& key) { return L"<" + key + L">"; }


// Counts matches of a mask; including its semicolon keeps "*.mp4;" from matching inside a longer
// extension.
size_t Occurrences(const std::wstring& s, const std::wstring& what) {
  size_t n = 0;
  for (size_t p = s.find(what); p != std::wstring::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

TEST(SupportedExt, GroupsFromTheFileTypeList) {
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream(
      "<?xml version=\"1.0\"?>\r\n<APP>\r\n  <FileTypes>\r\n"
      "    <EXT id=\"AVI\" type=\"V\"/>\r\n    <EXT id=\"MP4\" type=\"V\"/>\r\n"
      "    <EXT id=\"MP3\" type=\"A\"/>\r\n    <EXT id=\"M3U\" type=\"P\"/>\r\n"
      "    <EXT id=\"MKV\" type=\"v\"/>\r\n    <EXT type=\"A\"/>\r\n"
      "  </FileTypes>\r\n</APP>\r\n",
      L"APP");
  FillSupportedExt(&prefs, Lang);
  const auto& g = SupportedExtGroups;
  EXPECT_EQ(g[0].Masks, L"*.*");
  EXPECT_EQ(g[0].Name, L"<Core.FileType.All>");
  EXPECT_EQ(g[2].Masks, L"*.AVI;*.MP4;");  // case kept; type "v" is neither
  EXPECT_EQ(g[3].Masks, L"*.MP3;*.;");     // no id: an empty mask
  EXPECT_EQ(g[4].Name, L"<Forms.OpenDialog.SupportedExtensions1> (.asx, .cue, .ifo, .kqp, .lst, .m3u, .m3u8, .pls, .kqu, .kqpl)");
  EXPECT_EQ(g[16].Masks, L"*.ogg;*.oga;*.ogx;*.opus;");
  EXPECT_EQ(g[16].Name, L"OGG Vorbis");
  EXPECT_EQ(g[1].Name, L"<Forms.OpenDialog.SupportedExtensions0>");
  EXPECT_EQ(g[1].Masks.rfind(L"*.avi;*.mp4;*.mp3;*.;*.asx;", 0), 0u);  // lower case, in index order
  EXPECT_EQ(Occurrences(g[1].Masks, L"*.ifo;"), 2u);                   // nothing de-duplicated
  // One comes from the list's MP4 entry, lowered on joining, and one each from fixed groups 5 and
  // 7.
  EXPECT_EQ(Occurrences(g[1].Masks, L"*.mp4;"), 3u);

  ClearSupportedExt();
  for (const auto& e : SupportedExtGroups) EXPECT_TRUE(e.Masks.empty() && e.Name.empty());
}

TEST(SupportedExt, NoPreferencesOrNoList) {
  FillSupportedExt(nullptr, Lang);
  EXPECT_TRUE(SupportedExtGroups[2].Masks.empty());
  EXPECT_EQ(SupportedExtGroups[1].Masks.rfind(L"*.asx;", 0), 0u);  // only the fixed groups
  CXMLPrefs prefs;
  prefs.LoadPrefsFromStream("<?xml version=\"1.0\"?>\r\n<APP>\r\n  <FileTypes/>\r\n</APP>\r\n", L"APP");
  FillSupportedExt(&prefs, Lang);
  // An empty list element gives the same result as null preferences.
  EXPECT_TRUE(SupportedExtGroups[3].Masks.empty());
}

}  // namespace
}  // namespace kq
