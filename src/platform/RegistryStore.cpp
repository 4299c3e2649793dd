/*
 * Keeps a registry in two maps: one from hive and lower-case path to values, the other from the
 * same key to the spelling first used. Every operation passes its path through Resolve, which
 * redirects the classes root to one of the other two hives, so nothing is stored under ClassesRoot
 * itself. Changes check ReadOnly after that redirection.
 */
#include "platform/RegistryStore.h"

#include <cwctype>

namespace kq {
namespace {

std::wstring Lower(const std::wstring& s) {
  std::wstring r = s;
  for (wchar_t& c : r) c = static_cast<wchar_t>(std::towlower(c));
  return r;
}

const wchar_t* HiveName(THive h) {
  switch (h) {
    case THive::CurrentUser: return L"HKCU";
    case THive::LocalMachine: return L"HKLM";
    default: return L"HKCR";
  }
}

constexpr wchar_t kClasses[] = L"software\\classes\\";

}  // namespace

std::pair<THive, std::wstring> TMemoryRegistry::Resolve(THive hive, const std::wstring& path, bool forWrite) {
  const std::wstring low = Lower(path);
  if (hive != THive::ClassesRoot) return {hive, low};
  const std::wstring user = kClasses + low;
  // The choice is made per key, not per value: reading ".txt" uses the user's
  // "software\classes\.txt" if that key exists, even when the wanted value is only in the
  // machine's.
  if (forWrite || keys_.count({THive::CurrentUser, user})) return {THive::CurrentUser, user};
  return {THive::LocalMachine, user};
}

bool TMemoryRegistry::KeyExists(THive hive, const std::wstring& path) {
  return keys_.count(Resolve(hive, path, false)) != 0;
}

std::optional<std::wstring> TMemoryRegistry::Read(THive hive, const std::wstring& path, const std::wstring& name) {
  auto k = keys_.find(Resolve(hive, path, false));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(Lower(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second.second;
}

bool TMemoryRegistry::CreateKey(THive hive, const std::wstring& path) {
  const Key k = Resolve(hive, path, true);
  // In a read-only hive, creating a key that already exists still succeeds, as nothing changes.
  if (ReadOnly.count(k.first)) return keys_.count(k) != 0;
  // Every key above it exists too.
  for (size_t at = k.second.find(L'\\'); at != std::wstring::npos; at = k.second.find(L'\\', at + 1))
    keys_[{k.first, k.second.substr(0, at)}];
  keys_[k];
  // emplace does not overwrite, so a later call with other letter case keeps the first spelling.
  spelled_.emplace(k, hive == THive::ClassesRoot ? L"SOFTWARE\\Classes\\" + path : path);
  return true;
}

bool TMemoryRegistry::Write(THive hive, const std::wstring& path, const std::wstring& name, const std::wstring& value) {
  const Key k = Resolve(hive, path, true);
  // ReadOnly is tested here as well because CreateKey returns true for an existing key in such a
  // hive.
  if (ReadOnly.count(k.first) || !CreateKey(hive, path)) return false;
  keys_[k][Lower(name)] = {name, value};
  return true;
}

bool TMemoryRegistry::DeleteValue(THive hive, const std::wstring& path, const std::wstring& name) {
  // Resolved as a read, so a classes path without a user key reaches the machine's key.
  auto k = keys_.find(Resolve(hive, path, false));
  if (k == keys_.end() || ReadOnly.count(k->first.first)) return false;
  return k->second.erase(Lower(name)) != 0;
}

bool TMemoryRegistry::DeleteTree(THive hive, const std::wstring& path) {
  const Key k = Resolve(hive, path, false);
  if (!keys_.count(k) || ReadOnly.count(k.first)) return false;
  // The added backslash limits the prefix to real subkeys: deleting "a\b" takes "a\b\c" but leaves
  // "a\bc".
  const std::wstring below = k.second + L"\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first.first == k.first && (it->first.second == k.second || it->first.second.rfind(below, 0) == 0)) {
      // Goes before the erase below, which destroys the key that `it` refers to.
      spelled_.erase(it->first);
      it = keys_.erase(it);
    } else {
      ++it;
    }
  }
  return true;
}

std::wstring TMemoryRegistry::Dump() const {
  std::wstring out;
  for (const auto& [k, values] : keys_) {
    auto s = spelled_.find(k);
    const std::wstring path = std::wstring(HiveName(k.first)) + L"\\" + (s == spelled_.end() ? k.second : s->second);
    // A key without values gives no line, and the default value, whose name is empty, is shown as
    // "@".
    for (const auto& [low, nv] : values) out += path + L"\\" + (nv.first.empty() ? L"@" : nv.first) + L"=" + nv.second + L"\n";
  }
  return out;
}

}  // namespace kq
