/*
 * Hands strings between threads by number: Put queues a text under a fresh token, Take removes the
 * entry with that token, and Peek only measures it, each under the same mutex.
 */
#include "outside/audiosource/EventTexts.h"

namespace kq {

intptr_t EventTexts::Put(std::wstring text) {
  std::lock_guard<std::mutex> hold(lock_);
  const intptr_t token = next_++;
  if (next_ <= 0) next_ = 1;
  entries_.push_back({token, std::move(text)});
  while (entries_.size() > capacity_) entries_.pop_front();
  return token;
}

std::optional<std::wstring> EventTexts::Take(intptr_t token) {
  std::lock_guard<std::mutex> hold(lock_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->token == token) {
      // Moved out first, because erase destroys the entry that it points at.
      std::wstring text = std::move(it->text);
      entries_.erase(it);
      return text;
    }
  }
  return std::nullopt;
}

int EventTexts::Peek(intptr_t token) const {
  std::lock_guard<std::mutex> hold(lock_);
  for (const auto& e : entries_)
    if (e.token == token) return static_cast<int>(e.text.size());
  return -1;
}

}  // namespace kq
