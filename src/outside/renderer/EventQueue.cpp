/*
 * A bounded first-in, first-out queue under one mutex; PopCurrent filters what Pop hands out.
 */
#include "outside/renderer/EventQueue.h"

namespace kq {

void EventQueue::Push(RendererEvent event) {
  std::lock_guard guard(lock_);
  if (events_.size() == kCapacity) events_.pop_front();
  events_.push_back(event);
}

bool EventQueue::Pop(RendererEvent& event) {
  std::lock_guard guard(lock_);
  if (events_.empty()) {
    event = RendererEvent{};
    return false;
  }
  event = events_.front();
  events_.pop_front();
  return true;
}

bool EventQueue::PopCurrent(RendererEvent& event, bool playing) {
  // Pop locks for itself and the mutex is not recursive, so no lock is held here; the failing Pop
  // has already zeroed the event.
  while (Pop(event))
    if (playing || event.code != kRendererEventChapterStart) return true;
  return false;
}

void EventQueue::Clear() {
  std::lock_guard guard(lock_);
  events_.clear();
}

size_t EventQueue::Size() const {
  std::lock_guard guard(lock_);
  return events_.size();
}

}  // namespace kq
