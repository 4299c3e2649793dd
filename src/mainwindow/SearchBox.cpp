#include "mainwindow/SearchBox.h"

namespace kq {

bool SearchTickResets(TSearchBoxState& st, int32_t timeOut, bool autoReset) {
  ++st.SearchIdleTicks;
  return st.SearchIdleTicks > timeOut && autoReset;
}

TSearchKey PlanSearchKey(TSearchBoxState& st, uint16_t key, int32_t boundCommand) {
  st.SearchIdleTicks = 0;
  if (key == 38 || key == 40) return TSearchKey::Swallow;
  // Showing the box and playing the selection keep working while typing.
  if (boundCommand == 250 || boundCommand == 253) return TSearchKey::ToCommandCenter;
  if (key == 27) return TSearchKey::Reset;
  return TSearchKey::Pass;
}

}  // namespace kq
