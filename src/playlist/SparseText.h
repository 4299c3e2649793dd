#pragma once
// A text most playlist entries leave empty (media information, tags, radio
// fields): one pointer until it is set, so a list of 100,000 entries does not
// carry dozens of empty strings per entry. Reads and writes like a
// std::wstring for the ways the entries are used.
#include <memory>
#include <string>
#include <string_view>

namespace kq {

class TSparseText {
 public:
  TSparseText() = default;
  TSparseText(const std::wstring& s) { Assign(s); }
  TSparseText(std::wstring&& s) { Assign(std::move(s)); }
  TSparseText(std::wstring_view s) { Assign(std::wstring(s)); }
  TSparseText(const wchar_t* s) { Assign(std::wstring(s ? s : L"")); }
  TSparseText(const TSparseText& o) { Assign(o.str()); }
  TSparseText(TSparseText&&) noexcept = default;
  TSparseText& operator=(const TSparseText& o) {
    if (this != &o) Assign(o.str());
    return *this;
  }
  TSparseText& operator=(TSparseText&&) noexcept = default;
  TSparseText& operator=(const std::wstring& s) { return Assign(s); }
  TSparseText& operator=(std::wstring&& s) { return Assign(std::move(s)); }
  TSparseText& operator=(std::wstring_view s) { return Assign(std::wstring(s)); }
  TSparseText& operator=(const wchar_t* s) { return Assign(std::wstring(s ? s : L"")); }

  const std::wstring& str() const { return text_ ? *text_ : Empty(); }
  operator const std::wstring&() const { return str(); }
  operator std::wstring_view() const { return str(); }

  bool empty() const { return !text_; }
  size_t size() const { return text_ ? text_->size() : 0; }
  size_t length() const { return size(); }
  const wchar_t* c_str() const { return str().c_str(); }
  const wchar_t* data() const { return str().data(); }
  wchar_t operator[](size_t i) const { return str()[i]; }
  wchar_t back() const { return str().back(); }
  wchar_t front() const { return str().front(); }
  std::wstring::const_iterator begin() const { return str().begin(); }
  std::wstring::const_iterator end() const { return str().end(); }
  size_t find(std::wstring_view s, size_t pos = 0) const { return str().find(s, pos); }
  size_t find(wchar_t c, size_t pos = 0) const { return str().find(c, pos); }
  size_t rfind(wchar_t c, size_t pos = std::wstring::npos) const { return str().rfind(c, pos); }
  std::wstring substr(size_t pos = 0, size_t n = std::wstring::npos) const { return str().substr(pos, n); }
  int compare(std::wstring_view s) const { return str().compare(s); }
  void clear() { text_.reset(); }
  void resize(size_t n) { Assign(str().substr(0, n)); }
  TSparseText& operator+=(std::wstring_view s) { return Assign(str() + std::wstring(s)); }
  TSparseText& operator+=(wchar_t c) { return Assign(str() + c); }

  friend std::wstring operator+(const TSparseText& a, std::wstring_view b) { return a.str() + std::wstring(b); }
  friend std::wstring operator+(const TSparseText& a, const wchar_t* b) { return a.str() + b; }
  friend std::wstring operator+(const TSparseText& a, wchar_t b) { return a.str() + b; }
  friend std::wstring operator+(const TSparseText& a, const std::wstring& b) { return a.str() + b; }
  friend std::wstring operator+(const TSparseText& a, const TSparseText& b) { return a.str() + b.str(); }
  friend std::wstring operator+(std::wstring_view a, const TSparseText& b) { return std::wstring(a) + b.str(); }
  friend std::wstring operator+(const wchar_t* a, const TSparseText& b) { return a + b.str(); }
  friend std::wstring operator+(wchar_t a, const TSparseText& b) { return a + b.str(); }
  friend std::wstring operator+(const std::wstring& a, const TSparseText& b) { return a + b.str(); }
  friend std::wstring operator+(std::wstring&& a, const TSparseText& b) { return std::move(a) + b.str(); }
  friend bool operator==(const TSparseText& a, const TSparseText& b) { return a.str() == b.str(); }
  friend bool operator==(const TSparseText& a, std::wstring_view b) { return a.str() == b; }
  friend bool operator==(const TSparseText& a, const wchar_t* b) { return a.str() == b; }
  friend bool operator==(const TSparseText& a, const std::wstring& b) { return a.str() == b; }

 private:
  TSparseText& Assign(std::wstring s) {
    if (s.empty()) {
      text_.reset();
    } else if (text_) {
      *text_ = std::move(s);
    } else {
      text_ = std::make_unique<std::wstring>(std::move(s));
    }
    return *this;
  }
  static const std::wstring& Empty() {
    static const std::wstring empty;
    return empty;
  }

  std::unique_ptr<std::wstring> text_;
};

}  // namespace kq
