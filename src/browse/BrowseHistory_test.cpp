#include "browse/BrowseHistory.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// A tree that reports every change back, as the shell link does.
struct Tree {
  std::wstring folder;
  TKQNavigatorHistory history{[this] { return folder; }, [this](const std::wstring& f) { Visit(f); }};
  void Visit(const std::wstring& f) {
    if (f == folder) return;  // no change, no report
    folder = f;
    history.OnChangeFolder();
  }
};

TEST(BrowseHistory, BackAndForwardWalkTheVisits) {
  Tree t;
  t.Visit(L"C:\\A\\");
  t.Visit(L"C:\\B\\");
  t.Visit(L"C:\\C\\");
  t.history.BackNavigator();
  t.history.BackNavigator();
  EXPECT_EQ(t.folder, L"C:\\A\\");
  t.history.ForwardNavigator();
  EXPECT_EQ(t.folder, L"C:\\B\\");
  // A new visit from B drops C.
  t.Visit(L"C:\\D\\");
  EXPECT_EQ(t.history.Stack(), (std::vector<std::wstring>{L"C:\\A\\", L"C:\\B\\", L"C:\\D\\"}));
  t.history.ForwardNavigator();
  EXPECT_EQ(t.folder, L"C:\\D\\");
}

TEST(BrowseHistory, BackWithOneEntryGoesToTheParent) {
  Tree t;
  t.Visit(L"C:\\A\\B\\");
  t.history.BackNavigator();
  EXPECT_EQ(t.folder, L"C:\\A\\");
  EXPECT_EQ(t.history.Stack().front(), L"C:\\A\\");
  // At a drive root nothing happens.
  Tree root;
  root.Visit(L"C:\\");
  root.history.BackNavigator();
  EXPECT_EQ(root.folder, L"C:\\");
}

TEST(BrowseHistory, EndsChangeNothingAndTheNextVisitIsRecorded) {
  Tree t;
  t.Visit(L"C:\\A\\");
  t.Visit(L"C:\\B\\");
  t.history.ForwardNavigator();  // at the last entry
  EXPECT_EQ(t.folder, L"C:\\B\\");
  t.history.BackNavigator();
  t.history.BackNavigator();  // at the first of two
  EXPECT_EQ(t.folder, L"C:\\A\\");
  t.Visit(L"C:\\E\\");
  EXPECT_EQ(t.history.Stack().back(), L"C:\\E\\");
  EXPECT_EQ(t.history.Index(), 1);
}

}  // namespace
}  // namespace kq
