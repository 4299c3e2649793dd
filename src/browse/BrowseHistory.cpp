/*
 * Keeps the visited folders in a list with an index into it, and lets Back and Forward move that
 * index. The tree is read through current_ and moved through goTo_, and its changes come back in
 * OnChangeFolder. bUseNavigator marks a move the history made itself, so that it is not recorded
 * as a visit.
 */
#include "browse/BrowseHistory.h"

#include "platform/TextCase.h"

namespace kq {

namespace {

std::wstring CutToLastBackslash(const std::wstring& folder) {
  std::wstring f = folder;
  // The size test spares a drive root: "C:\" comes back unchanged, which the caller takes as
  // having no parent.
  if (f.size() > 3 && f.back() == L'\\') f.pop_back();
  const size_t at = f.rfind(L'\\');
  if (at == std::wstring::npos) return folder;
  std::wstring parent = f.substr(0, at + 1);
  // "\\server\" is no folder of its own.
  if (parent.size() <= 2) return folder;
  return parent;
}

}  // namespace

void TKQNavigatorHistory::Go(const std::wstring& folder) {
  const std::wstring before = current_();
  // Set before goTo_, as the report may arrive during that call.
  bUseNavigator = true;
  goTo_(folder);
  // No change reported: the next real visit is recorded.
  if (current_() == before) bUseNavigator = false;
}

void TKQNavigatorHistory::OnChangeFolder() {
  if (!bUseNavigator) {
    const auto n = static_cast<int>(slHistoryStack.size());
    // A visit after going back drops the entries ahead of the index.
    if (iHistoryStackIndex + 1 < n) slHistoryStack.resize(static_cast<size_t>(iHistoryStackIndex + 1));
    const std::wstring currentEntry =
        iHistoryStackIndex >= 0 && iHistoryStackIndex < static_cast<int>(slHistoryStack.size())
            ? slHistoryStack[static_cast<size_t>(iHistoryStackIndex)]
            : std::wstring();
    const std::wstring folder = current_();
    if (folder != currentEntry) {
      slHistoryStack.push_back(folder);
      iHistoryStackIndex = static_cast<int>(slHistoryStack.size()) - 1;
    }
  }
  bUseNavigator = false;
}

void TKQNavigatorHistory::BackNavigator() {
  const auto n = static_cast<int>(slHistoryStack.size());
  if (iHistoryStackIndex > 0) {
    --iHistoryStackIndex;
    if (iHistoryStackIndex < n - 1) Go(slHistoryStack[static_cast<size_t>(iHistoryStackIndex)]);
    return;
  }
  if (iHistoryStackIndex == 0 && n > 1) return;  // at the oldest of several
  // Only the current folder known: walk up the tree instead.
  const std::wstring current = current_();
  const std::wstring parent = CutToLastBackslash(current);
  if (parent == current) return;
  Go(parent);
  slHistoryStack.insert(slHistoryStack.begin(), current_());
  if (iHistoryStackIndex > -1) --iHistoryStackIndex;
}

void TKQNavigatorHistory::ForwardNavigator() {
  const auto n = static_cast<int>(slHistoryStack.size());
  if (iHistoryStackIndex >= n - 1) return;
  ++iHistoryStackIndex;
  // After a walk up the list is parent, child with index -1: the step to 0 finds the parent
  // already shown and goes on to the child.
  if (SameText(slHistoryStack[static_cast<size_t>(iHistoryStackIndex)], current_()) && iHistoryStackIndex < n - 1)
    ++iHistoryStackIndex;
  Go(slHistoryStack[static_cast<size_t>(iHistoryStackIndex)]);
}

}  // namespace kq
