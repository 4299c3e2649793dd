/*
 * Keeps texts out of line: a TSparseText holds only a 32-bit id, and its string lies in the one
 * TSparseTextStore. Writing a string goes through Assign, which takes a slot with Acquire for the
 * first non-empty text, reuses it for later ones and gives it back with Release once the text
 * becomes empty. Reading goes through str(), which maps id 0 to a shared empty string and other
 * ids to At. A slot belongs to one TSparseText at a time: a copy of a set text takes its own, a
 * move hands it over.
 */
#pragma once
// A text most playlist entries leave empty (media information, tags, radio
// fields): four bytes until it is set, so a list of 100,000 entries does not
// carry dozens of empty strings per entry. Reads and writes like a
// std::wstring for the ways the entries are used.
#include <atomic>
#include <cstdlib>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

namespace detail {

// The texts of every TSparseText that is set, in pages that never move, so a
// set text is read without a lock; handing out and taking back a slot locks
// (the refresh thread fills entries while the window reads others). Never
// freed: texts may outlive static objects.
class TSparseTextStore {
 public:
  static TSparseTextStore& Get() {
    static TSparseTextStore* store = new TSparseTextStore;
    return *store;
  }
  // The high bits pick the page, the low 12 the place in it: id 4097 is page 1, string 1. The
  // acquire load pairs with the release store in Acquire, so a reader that sees the page also sees
  // its strings constructed. The id must have come from Acquire.
  std::wstring& At(uint32_t id) const {
    return pages_[id >> kPageBits].load(std::memory_order_acquire)[id & (kPageSize - 1)];
  }
  uint32_t Acquire(std::wstring&& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t id;
    // Returned ids go out again first, the latest one foremost; their page exists already.
    if (!free_.empty()) {
      id = free_.back();
      free_.pop_back();
    } else {
      id = next_++;
      // A page is made when its first id is handed out: 4096 opens page 1. Id 0 is never handed
      // out, so page 0 is opened by id 1 instead.
      if ((id & (kPageSize - 1)) == 0 || id == 1) {
        const uint32_t page = id >> kPageBits;
        if (page >= kPages) std::abort();  // 67 million texts set at once
        if (!pages_[page].load(std::memory_order_relaxed))
          pages_[page].store(new std::wstring[kPageSize], std::memory_order_release);
      }
    }
    At(id) = std::move(s);
    return id;
  }
  // The swap frees the string's heap memory, where clear() could keep it. It has to come before
  // the id joins free_, since from then on another thread may be given the slot.
  void Release(uint32_t id) {
    std::wstring().swap(At(id));
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(id);
  }

 private:
  // 4096 strings a page and 16384 pages, so ids stay below 67,108,864. Only the table of page
  // pointers has a fixed size; the pages come as needed.
  static constexpr uint32_t kPageBits = 12, kPageSize = 1u << kPageBits, kPages = 1u << 14;
  TSparseTextStore() = default;
  std::mutex mutex_;
  std::vector<uint32_t> free_;
  uint32_t next_ = 1;  // 0: not set
  std::atomic<std::wstring*> pages_[kPages] = {};
};

}  // namespace detail

class TSparseText {
 public:
  TSparseText() = default;
  ~TSparseText() {
    if (id_) detail::TSparseTextStore::Get().Release(id_);
  }
  TSparseText(const std::wstring& s) { Assign(s); }
  TSparseText(std::wstring&& s) { Assign(std::move(s)); }
  TSparseText(std::wstring_view s) { Assign(std::wstring(s)); }
  TSparseText(const wchar_t* s) { Assign(std::wstring(s ? s : L"")); }
  TSparseText(const TSparseText& o) { Assign(o.str()); }
  // Takes over the id without touching the store; o must drop it, or both destructors would
  // release the same slot.
  TSparseText(TSparseText&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  TSparseText& operator=(const TSparseText& o) {
    if (this != &o) Assign(o.str());
    return *this;
  }
  TSparseText& operator=(TSparseText&& o) noexcept {
    if (this != &o) {
      // The old slot goes back first, or its id would be lost when overwritten.
      clear();
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  TSparseText& operator=(const std::wstring& s) { return Assign(s); }
  TSparseText& operator=(std::wstring&& s) { return Assign(std::move(s)); }
  TSparseText& operator=(std::wstring_view s) { return Assign(std::wstring(s)); }
  TSparseText& operator=(const wchar_t* s) { return Assign(std::wstring(s ? s : L"")); }

  // The reference leads into the store and follows the slot, not this object: after clear() the
  // slot may hold another entry's text. One taken while the text was empty stays at the shared
  // empty string even if the text is set later.
  const std::wstring& str() const { return id_ ? detail::TSparseTextStore::Get().At(id_) : Empty(); }
  operator const std::wstring&() const { return str(); }
  operator std::wstring_view() const { return str(); }

  // Enough without looking at the string, because Assign never leaves an empty string in a slot.
  bool empty() const { return !id_; }
  size_t size() const { return str().size(); }
  size_t length() const { return size(); }
  const wchar_t* c_str() const { return str().c_str(); }
  const wchar_t* data() const { return str().data(); }
  wchar_t operator[](size_t i) const { return str()[i]; }
  // As with std::wstring, back() and front() need a text that is not empty.
  wchar_t back() const { return str().back(); }
  wchar_t front() const { return str().front(); }
  std::wstring::const_iterator begin() const { return str().begin(); }
  std::wstring::const_iterator end() const { return str().end(); }
  size_t find(std::wstring_view s, size_t pos = 0) const { return str().find(s, pos); }
  size_t find(wchar_t c, size_t pos = 0) const { return str().find(c, pos); }
  size_t rfind(wchar_t c, size_t pos = std::wstring::npos) const { return str().rfind(c, pos); }
  std::wstring substr(size_t pos = 0, size_t n = std::wstring::npos) const { return str().substr(pos, n); }
  int compare(std::wstring_view s) const { return str().compare(s); }
  void clear() {
    if (id_) detail::TSparseTextStore::Get().Release(id_);
    id_ = 0;
  }
  // Only shortens: resize(5) on a text of three characters leaves it as it is, without padding.
  void resize(size_t n) { Assign(str().substr(0, n)); }
  TSparseText& operator+=(std::wstring_view s) { return Assign(str() + std::wstring(s)); }
  TSparseText& operator+=(wchar_t c) { return Assign(str() + c); }

  // The + operators of std::wstring are templates, which do not deduce their arguments through a
  // conversion, so the pairings are spelt out here.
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
  // Takes the string by value, so a source that lies in this text's own slot is copied before the
  // slot is changed or released.
  TSparseText& Assign(std::wstring s) {
    if (s.empty()) {
      clear();
    } else if (id_) {
      detail::TSparseTextStore::Get().At(id_) = std::move(s);
    } else {
      id_ = detail::TSparseTextStore::Get().Acquire(std::move(s));
    }
    return *this;
  }
  static const std::wstring& Empty() {
    static const std::wstring empty;
    return empty;
  }

  uint32_t id_ = 0;  // in the store; 0 when empty
};

}  // namespace kq
