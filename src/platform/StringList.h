#pragma once
// A list of text lines that remembers the encoding of the file it was read
// from and saves back in it. Lookups ignore case unless told otherwise.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/TextFile.h"

namespace kq {

class StringList {
 public:
  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  const std::wstring& operator[](size_t i) const { return items_[i]; }
  std::wstring& operator[](size_t i) { return items_[i]; }
  const std::vector<std::wstring>& Items() const { return items_; }
  // The lines, handed over; the list is left empty.
  std::vector<std::wstring> TakeItems() { return std::exchange(items_, {}); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void Add(std::wstring s) { items_.push_back(std::move(s)); }
  void Insert(size_t i, std::wstring s);
  void Delete(size_t i);
  void Clear() { items_.clear(); }
  void Exchange(size_t i, size_t j) { std::swap(items_[i], items_[j]); }

  void SetCaseSensitive(bool on) { caseSensitive_ = on; }
  // -1 when absent.
  int IndexOf(std::wstring_view s) const;
  void Sort();

  // "name=value" lines.
  std::wstring Name(size_t i) const;
  std::wstring ValueFromIndex(size_t i) const;
  int IndexOfName(std::wstring_view name) const;
  std::wstring Value(std::wstring_view name) const;
  // An empty value removes the line, as the lists' users expect.
  void SetValue(std::wstring_view name, std::wstring_view value);

  // Lines each followed by CR LF.
  std::wstring Text() const;
  // Splits at CR LF, LF or CR; a final line break adds no empty line.
  void SetText(std::wstring_view text);

  TextEncoding Encoding() const { return encoding_; }
  void SetEncoding(TextEncoding e) { encoding_ = e; }

  void LoadFromBytes(std::string_view bytes);
  std::string SaveToBytes() const;
  // False when the file cannot be read; the list is then left unchanged.
  bool LoadFromFile(const std::wstring& path);
  bool SaveToFile(const std::wstring& path) const;

 private:
  bool Same(std::wstring_view a, std::wstring_view b) const;

  std::vector<std::wstring> items_;
  TextEncoding encoding_ = TextEncoding::Ansi;
  bool caseSensitive_ = false;
};

}  // namespace kq
