#pragma once
// An icon set for the player's file types: "Icons\<name>.icl" holds the
// icons, "<name>.xml" says which icon each extension or type takes and who
// made the set.
#include <string>
#include <utility>
#include <vector>

namespace kq {

class TXMLTree;

struct TIconSet {
  // extension=id or type=id, in document order.
  std::vector<std::pair<std::wstring, std::wstring>> Indexes;
  std::vector<std::wstring> Author;  // the memo's lines
};

// An empty set when the document has no such elements.
TIconSet ReadIconSet(const TXMLTree& xml);

// The icon of an extension: its own line, else the line of its record's type
// ("V" Video, "A" Sound, "P" PlayList); 0 when neither is a number.
int IconIndexOf(const TIconSet& set, const std::wstring& ext, const std::wstring& typeLetter);

}  // namespace kq
