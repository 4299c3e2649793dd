#pragma once
// What the command layer reads and writes in the preferences, kept behind
// one small interface so the store can be swapped (and faked in tests).
#include <string>
#include <vector>

namespace kq {

// One child of the "GlobalKeys" element.
struct TGlobalKeyEntry {
  std::wstring tag;    // "Keys" for a binding
  std::wstring name;   // the command id in decimal
  std::wstring key;    // keyboard key text, may be empty
  std::wstring mmKey;  // media key name, may be empty
};

enum class TElementRead { Ok, Missing, Failed };

class ICommandPrefs {
 public:
  virtual ~ICommandPrefs() = default;
  // Dotted keys under the root ("Command.c050"); a missing key reads empty/0/false.
  virtual std::wstring ReadString(const std::wstring& key) = 0;
  virtual void WriteString(const std::wstring& key, const std::wstring& value) = 0;
  virtual int ReadInt(const std::wstring& key) = 0;
  virtual bool ReadBool(const std::wstring& key) = 0;
  // The children of "GlobalKeys" directly under the root, in document order.
  virtual TElementRead ReadGlobalKeys(std::vector<TGlobalKeyEntry>& entries) = 0;
};

}  // namespace kq
