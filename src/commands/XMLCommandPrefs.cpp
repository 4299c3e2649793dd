#include "commands/XMLCommandPrefs.h"

namespace kq {

// No document at all counts as a failed lookup: the registrations stay as
// they are rather than being dropped for a store that is not there.
TElementRead TXMLCommandPrefs::ReadGlobalKeys(std::vector<TGlobalKeyEntry>& entries) {
  entries.clear();
  if (!prefs_.NDoc.Root) return TElementRead::Failed;
  const TXMLNode* element = prefs_.NDoc.FindNodeQuiet(L"/" + prefs_.sHeadNode + L"/GlobalKeys");
  if (!element) return TElementRead::Missing;
  for (const auto& child : element->Nodes)
    entries.push_back({std::wstring(child->Tag), child->Attr(L"Name"), child->Attr(L"Key"), child->Attr(L"MMKey")});
  return TElementRead::Ok;
}

}  // namespace kq
