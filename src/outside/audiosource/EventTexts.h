#pragma once
// Texts of the stream events: the event's lParam carries a token, the text
// waits here until the window thread takes it. Bounded: the oldest text is
// dropped when a window never takes its texts. Thread-safe.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace kq {

class EventTexts {
 public:
  explicit EventTexts(size_t capacity = 256) : capacity_(capacity) {}

  // A token never 0 and never repeated while the process runs.
  intptr_t Put(std::wstring text);
  // The text once; none for unknown, dropped or already taken tokens.
  std::optional<std::wstring> Take(intptr_t token);
  // The length without taking it; -1 when unknown.
  int Peek(intptr_t token) const;

 private:
  struct Entry {
    intptr_t token;
    std::wstring text;
  };
  mutable std::mutex lock_;
  std::deque<Entry> entries_;
  size_t capacity_;
  intptr_t next_ = 1;
};

}  // namespace kq
