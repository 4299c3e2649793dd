/*
 * Turns an icon set's XML into a flat list of name and id pairs plus the author's lines, then
 * answers which icon a file takes. ReadIconSet fills the list from the document; IconIndexOf
 * searches it through Lookup, first by extension, then by type, and turns the id text into a
 * number only at that point.
 */
#include "settings/IconSet.h"

#include "core/XMLTree.h"
#include "platform/NumberText.h"
#include "platform/TextCase.h"

namespace kq {
namespace {

// The first pair with the name wins, so document order settles duplicates; the pointer is valid
// while the set is unchanged.
const std::wstring* Lookup(const TIconSet& set, const std::wstring& name) {
  for (const auto& [n, v] : set.Indexes)
    if (SameText(n, name)) return &v;
  return nullptr;
}

}  // namespace

TIconSet ReadIconSet(const TXMLTree& xml) {
  TIconSet set;
  if (const TXMLNode* a = xml.FindNodeQuiet(L"/ICONLIB/AUTHOR")) {
    const std::pair<const wchar_t*, const wchar_t*> fields[] = {
        {L"name", L""}, {L"ICQ", L"ICQ: "}, {L"email", L"Email: "}, {L"homepage", L"HomePage: "}, {L"Comments", L""}};
    for (const auto& [attr, prefix] : fields) {
      const std::wstring v = a->Attr(attr);
      if (!v.empty()) set.Author.push_back(prefix + v);
    }
  }
  const TXMLNode* icons = xml.FindNodeQuiet(L"/ICONLIB/ICONS");
  if (!icons) return set;
  for (const auto& icon : icons->Nodes) {
    if (!SameText(std::wstring(icon->Tag), L"ICON")) continue;
    const std::wstring id = icon->Attr(L"id"), ext = icon->Attr(L"ext"), type = icon->Attr(L"type");
    if (!ext.empty()) {
      size_t start = 0;
      // "mp3,ogg" with id 4 gives the pairs mp3=4 and ogg=4; the piece after the last comma is
      // added below, unless it is empty.
      for (size_t comma; (comma = ext.find(L',', start)) != std::wstring::npos; start = comma + 1)
        set.Indexes.emplace_back(ext.substr(start, comma - start), id);
      if (start < ext.size()) set.Indexes.emplace_back(ext.substr(start), id);
    } else if (!type.empty()) {
      set.Indexes.emplace_back(type, id);
    }
  }
  return set;
}

int IconIndexOf(const TIconSet& set, const std::wstring& ext, const std::wstring& typeLetter) {
  int32_t n = 0;
  if (const std::wstring* v = Lookup(set, ext); v && TryStrToInt(*v, n)) return n;
  const std::wstring type = typeLetter == L"V" ? L"Video" : typeLetter == L"A" ? L"Sound"
                            : typeLetter == L"P" ? L"PlayList" : typeLetter;
  const std::wstring* t = Lookup(set, type);
  return t && TryStrToInt(*t, n) ? n : 0;
}

}  // namespace kq
