#pragma once
// The settings store: one XML document read and written through dotted keys.
// "A.B.C" is attribute C of element B inside element A under the root.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/VersionInfo.h"
#include "core/XMLTree.h"

namespace kq {

class CXMLPrefs {
 public:
  CXMLPrefs() = default;
  CXMLPrefs(const CXMLPrefs&) = delete;
  CXMLPrefs& operator=(const CXMLPrefs&) = delete;

  std::wstring ReadString(std::wstring_view key);
  int32_t ReadInteger(std::wstring_view key);
  bool ReadBool(std::wstring_view key);
  bool ExistAttr(std::wstring_view key);

  void Write(std::wstring_view key, std::wstring_view value, bool immediateSave);
  void Write(std::wstring_view key, const wchar_t* value, bool immediateSave) {
    Write(key, std::wstring_view(value), immediateSave);
  }
  void Write(std::wstring_view key, int32_t value, bool immediateSave);
  void Write(std::wstring_view key, bool value, bool immediateSave);
  void Write(std::wstring_view key, int64_t value, bool immediateSave);
  void WriteString(std::wstring_view key, std::wstring_view value) { Write(key, value, false); }
  void WriteStr(std::wstring_view key, std::wstring_view value) { Write(key, value, false); }
  void WriteInteger(std::wstring_view key, int64_t value) { Write(key, value, false); }
  void WriteInt(std::wstring_view key, int64_t value) { Write(key, value, false); }
  void WriteBool(std::wstring_view key, bool value) { Write(key, value, false); }

  // A failed read leaves the document as it was.
  bool LoadPrefsFromFile(const std::wstring& fileName, const std::wstring& headNodeName);
  // Bytes of a text file (encoding by byte-order mark).
  void LoadPrefsFromStream(std::string_view bytes, const std::wstring& headNodeName);
  // Stamps "version" and "build" of VerInfo (when set) on the head element.
  bool SavePrefs(const std::wstring& fileName = L"");

  std::wstring FActiveFile;
  bool FStream = false;
  std::wstring sHeadNode;
  TXMLTree NDoc;
  TXMLNode* NNode = &freeNode_;
  // The running program's version, stamped at save; nothing when unset.
  const CVersionInfo* VerInfo = nullptr;

 private:
  bool Active() const { return !FActiveFile.empty() || FStream; }
  TXMLNode* Lookup(std::wstring_view key, std::wstring& attr, bool logMiss);
  void SetAttrValue(std::wstring_view key, std::wstring_view typeTag, const std::wstring& text);

  TXMLNode freeNode_;
};

}  // namespace kq
