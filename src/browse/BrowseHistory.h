#pragma once
// The open dialog's back/forward folder history. The tree it walks is seen
// through two callbacks, so the rules run without a window.
#include <functional>
#include <string>
#include <vector>

namespace kq {

class TKQNavigatorHistory {
 public:
  using TCurrent = std::function<std::wstring()>;
  using TGoTo = std::function<void(const std::wstring& folder)>;

  // `current` reads the tree's selected folder; `goTo` makes the tree go to
  // a folder (which may report the change back through OnChangeFolder).
  TKQNavigatorHistory(TCurrent current, TGoTo goTo) : current_(std::move(current)), goTo_(std::move(goTo)) {}

  void OnChangeFolder();
  void BackNavigator();
  void ForwardNavigator();

  const std::vector<std::wstring>& Stack() const { return slHistoryStack; }
  int Index() const { return iHistoryStackIndex; }

 private:
  void Go(const std::wstring& folder);

  TCurrent current_;
  TGoTo goTo_;
  std::vector<std::wstring> slHistoryStack;
  int iHistoryStackIndex = -1;
  bool bUseNavigator = false;
};

}  // namespace kq
