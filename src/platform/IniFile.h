#pragma once
// An INI document held in memory: sections and keys keep their file order,
// names match without regard to case, and the whole text is read from and
// written to a file or bytes in one go (UTF-16, UTF-8 or ANSI, by the
// byte-order mark; written back in Encoding()).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/TextCase.h"
#include "platform/TextFile.h"

namespace kq {

class IniFile {
 public:
  IniFile();
  ~IniFile();
  IniFile(IniFile&&) noexcept;
  IniFile& operator=(IniFile&&) noexcept;

  void Clear();
  void LoadFromText(std::wstring_view text);
  void LoadFromBytes(std::string_view bytes);
  // A missing or unreadable file leaves the document empty and returns false.
  bool LoadFromFile(const std::wstring& path);

  // "[Section]" and "key=value" lines, each ended by CR LF.
  std::wstring Text() const;
  std::string SaveToBytes() const { return EncodeText(Text(), encoding_); }
  bool SaveToFile(const std::wstring& path) const;

  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding e) { encoding_ = e; }

  std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view fallback = {}) const;
  // Decimal or "$" hexadecimal; `fallback` when absent or not a number.
  int32_t ReadInteger(std::wstring_view section, std::wstring_view key, int32_t fallback) const;
  // A number other than 0 is true.
  bool ReadBool(std::wstring_view section, std::wstring_view key, bool fallback) const;

  void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  void WriteInteger(std::wstring_view section, std::wstring_view key, int32_t value);
  void WriteBool(std::wstring_view section, std::wstring_view key, bool value);  // "1" / "0"

  bool SectionExists(std::wstring_view section) const;
  bool ValueExists(std::wstring_view section, std::wstring_view key) const;
  std::vector<std::wstring> Sections() const;
  std::vector<std::wstring> Keys(std::wstring_view section) const;
  void EraseSection(std::wstring_view section);
  void DeleteKey(std::wstring_view section, std::wstring_view key);

 private:
  struct Section;
  Section* Find(std::wstring_view name) const;
  Section& FindOrAdd(std::wstring_view name);
  void Reindex();

  std::vector<std::wstring> preamble_;  // lines before the first section, kept as they are
  std::vector<std::unique_ptr<Section>> sections_;
  std::unordered_map<std::wstring, Section*, TextCaseHash, TextCaseEqual> index_;
  TextEncoding encoding_ = TextEncoding::Ansi;
};

}  // namespace kq
