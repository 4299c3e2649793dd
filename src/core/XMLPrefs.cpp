/*
 * Reads and writes settings as attributes of one XML tree, addressed by dotted keys under a head
 * name. Reads go through Lookup, which walks existing elements; writes go through SetAttrValue,
 * which adds missing ones. Both leave NNode at the element they reached. Nothing is read, written
 * or saved until a file name is active or a stream has been loaded, and a change stays in memory
 * until SavePrefs runs.
 */
#include "core/XMLPrefs.h"

#include "core/Log.h"
#include "core/StringHelpers.h"

namespace kq {
namespace {

// "/APP/A/B" and "C" from "A.B.C".
void SplitKey(std::wstring_view head, std::wstring_view key, std::wstring& path, std::wstring& attr) {
  std::wstring full = L"/" + std::wstring(head) + L"/" + std::wstring(key);
  for (auto& c : full) {
    if (c == L'.') c = L'/';
  }
  // The text starts with a slash, so one is always found. Head "APP" with key "uid" gives path
  // "/APP" and attribute "uid".
  const size_t slash = full.rfind(L'/');
  path = full.substr(0, slash);
  attr = full.substr(slash + 1);
}

}  // namespace

// The node of SplitKey's path, walked in place: reads are many at start and
// each would otherwise build three strings. The first name is the root's and
// is not compared; empty names are skipped.
TXMLNode* CXMLPrefs::Lookup(std::wstring_view key, std::wstring& attr, bool logMiss) {
  const size_t sep = key.find_last_of(L"./");
  attr.assign(sep == std::wstring_view::npos ? key : key.substr(sep + 1));
  TXMLNode* cur = NDoc.Root.get();
  bool rootNamed = false, any = false;
  // Both calls share cur, rootNamed and any, so head and key act as one path: with head "APP",
  // that name uses up the root and "Vals.T" is then looked up below it. An empty piece ends after
  // one pass.
  auto walk = [&](std::wstring_view names) {
    for (size_t i = 0; cur && i <= names.size();) {
      size_t end = names.find_first_of(L"./", i);
      if (end == std::wstring_view::npos) end = names.size();
      const std::wstring_view name = names.substr(i, end - i);
      i = end + 1;
      if (name.empty()) continue;
      if (!rootNamed) {
        rootNamed = true;
        continue;
      }
      cur = logMiss ? cur->Node(name) : cur->FindChild(name);
      any = true;
    }
  };
  walk(sHeadNode);
  walk(sep == std::wstring_view::npos ? std::wstring_view() : key.substr(0, sep));
  // With no name after the root's, any stays false: a key without a separator counts as a miss.
  if (!cur || !any) {
    if (logMiss) {
      std::wstring path, ignored;
      SplitKey(sHeadNode, key, path, ignored);
      LogWrite(L"CXMLPrefs.GetAttrValue: FATAL node not found - " + path);
    }
    return nullptr;
  }
  NNode = cur;
  return cur;
}

std::wstring CXMLPrefs::ReadString(std::wstring_view key) {
  if (!Active()) return {};
  std::wstring attr;
  const TXMLNode* node = Lookup(key, attr, true);
  return node ? node->Attr(attr) : std::wstring();
}

int32_t CXMLPrefs::ReadInteger(std::wstring_view key) { return StrToIntDef(ReadString(key), 0); }

bool CXMLPrefs::ReadBool(std::wstring_view key) { return TextToBool(ReadString(key)); }

// Tells an attribute that is present but empty from an absent one, which ReadString cannot, and
// logs no miss.
bool CXMLPrefs::ExistAttr(std::wstring_view key) {
  if (!Active()) return false;
  std::wstring attr;
  const TXMLNode* node = Lookup(key, attr, false);
  return node && node->IsAttrExists(attr);
}

void CXMLPrefs::SetAttrValue(std::wstring_view key, std::wstring_view typeTag, const std::wstring& text) {
  if (!Active()) return;
  std::wstring path, attr;
  SplitKey(sHeadNode, key, path, attr);
  TXMLNode* node = NDoc.FindNode(path);
  // AddNodesChain reuses the elements that exist and makes the root too when the document has
  // none.
  if (!node) node = NDoc.AddNodesChain(path);
  if (!node) {
    LogWrite(L"CXMLPrefs.SetAttrValue: FATAL cannot find Node - " + path);
    return;
  }
  NNode = node;
  if (typeTag == L"strunicode" || typeTag == L"integer" || typeTag == L"int64" || typeTag == L"bool") {
    node->SetAttr(attr, text);
  } else {
    LogWrite(L"CXMLPrefs.SetAttrValue: UNKNOWN type - " + std::wstring(typeTag));
  }
}

void CXMLPrefs::Write(std::wstring_view key, std::wstring_view value, bool immediateSave) {
  SetAttrValue(key, L"strunicode", std::wstring(value));
  if (immediateSave) SavePrefs();
}

void CXMLPrefs::Write(std::wstring_view key, int32_t value, bool immediateSave) {
  SetAttrValue(key, L"integer", IntToWStr(value));
  if (immediateSave) SavePrefs();
}

void CXMLPrefs::Write(std::wstring_view key, bool value, bool immediateSave) {
  SetAttrValue(key, L"bool", value ? L"1" : L"0");
  if (immediateSave) SavePrefs();
}

void CXMLPrefs::Write(std::wstring_view key, int64_t value, bool immediateSave) {
  SetAttrValue(key, L"int64", IntToWStr(value));
  if (immediateSave) SavePrefs();
}

bool CXMLPrefs::LoadPrefsFromFile(const std::wstring& fileName, const std::wstring& headNodeName) {
  LogWrite(L"CXMLPrefs.LoadPrefsFromFile: " + fileName);
  // Must run before sHeadNode changes, since SavePrefs uses it to find the element to stamp.
  if (!FActiveFile.empty()) SavePrefs();
  sHeadNode = headNodeName;
  // NNode may point into the tree about to be replaced.
  NNode = &freeNode_;
  // Loading replaces the document only once the file has been read.
  if (!NDoc.LoadFromFile(fileName, false)) return false;
  FActiveFile = fileName;
  return true;
}

void CXMLPrefs::LoadPrefsFromStream(std::string_view bytes, const std::wstring& headNodeName) {
  sHeadNode = headNodeName;
  NNode = &freeNode_;
  NDoc.LoadFromBytes(bytes, false);
  // Makes the store active even while FActiveFile is empty.
  FStream = true;
}

bool CXMLPrefs::SavePrefs(const std::wstring& fileName) {
  if (!fileName.empty()) FActiveFile = fileName;
  if (!Active()) return false;
  if (NDoc.Root && VerInfo) {
    if (TXMLNode* head = NDoc.Root->NodeByName(sHeadNode)) {
      head->SetAttr(L"version", VerInfo->FormatInfo(L"{maj}.{min}{ri}"));
      head->SetAttr(L"build", VerInfo->FormatInfo(L"{b}"));
    }
  }
  // After a stream load without a file name this gets an empty name and returns false.
  return NDoc.SaveToFile(FActiveFile);
}

}  // namespace kq
