#pragma once
// The common controls: track bar, up-down, progress bar, tab control, tree
// view, list view in report mode (also owner-data) and rich edit.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/Control.h"

namespace kq {

class TTrackBar : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    int Min = 0, Max = 10, Position = 0;
    bool Vertical = false;
    bool Ticks = true;
    int ThumbLength = 0;  // pixels; 0 the system's
  };
  bool Create(TControl& parent, const CreateArgs& a);
  int Position() const;
  void SetPosition(int p);  // does not run OnChange
  void SetRange(int min, int max);
  TNotifyEvent OnChange;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
};

// Arrows that step a number, shown in the edit it is associated with.
class TUpDown : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    TControl* Associate = nullptr;
    int Min = 0, Max = 100, Position = 0;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  int Position() const;
  void SetPosition(int p);
  TNotifyEvent OnChange;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
};

class TProgressBar : public TControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, int min = 0, int max = 100);
  int Position() const;
  void SetPosition(int p);

 protected:
  std::wstring DescribeState() const override;
};

// Tabs only; the program shows the page of the chosen tab in OnChange.
class TTabControl : public TControl {
 public:
  bool Create(TControl& parent, const TRect& bounds, const std::vector<std::wstring>& tabs);
  void AddTab(const std::wstring& caption);
  int TabIndex() const;
  void SetTabIndex(int i);
  int Count() const;
  TRect DisplayRect() const;  // the page area inside the control
  // The colour the control fills its page area with (white in some themes,
  // the face colour in others), for controls that lie on the page.
  TColor PageColor() const;
  TNotifyEvent OnChange;
  std::function<void(TControl& sender, bool& allow)> OnChanging;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
};

class TTreeView : public TControl {
 public:
  bool Create(TControl& parent, const TRect& bounds);
  // `image`: a picture of the image list, -1 none.
  HTREEITEM AddChild(HTREEITEM parent, const std::wstring& text, std::intptr_t data = 0, int image = -1);
  void SetImageList(HIMAGELIST images);  // not owned
  void Clear();
  HTREEITEM Selected() const;
  void Select(HTREEITEM item);
  std::wstring ItemText(HTREEITEM item) const;
  std::intptr_t ItemData(HTREEITEM item) const;
  void Expand(HTREEITEM item, bool expand = true);
  TNotifyEvent OnChange;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;
};

class TListView : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    bool OwnerData = false;  // rows come from OnData; only the count is stored
    bool MultiSelect = false;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  void AddColumn(const std::wstring& caption, int width);
  int AddRow(const std::vector<std::wstring>& cells, int image = -1);  // stored rows
  void SetImageLists(HIMAGELIST small, HIMAGELIST large);  // not owned
  // LV_VIEW_ICON, LV_VIEW_DETAILS, LV_VIEW_SMALLICON or LV_VIEW_LIST.
  DWORD ViewStyle() const;
  void SetViewStyle(DWORD view);
  int ColumnCount() const { return columns_; }
  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int width);
  // A row's own text colour; none: the system's.
  std::function<std::optional<COLORREF>(int row)> OnItemTextColor;
  void SetItemCount(int n);                             // owner-data rows
  int Count() const;
  void Clear();
  int ItemIndex() const;
  void SetItemIndex(int i);
  std::wstring Cell(int row, int column) const;
  // Text of a cell of an owner-data list.
  std::function<std::wstring(int row, int column)> OnData;
  TNotifyEvent OnChange;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  std::wstring DescribeState() const override;

 private:
  int columns_ = 0;
  std::wstring buffer_;  // keeps the text handed out by OnData alive
};

class TRichEdit : public TControl {
 public:
  struct CreateArgs {
    TRect Bounds;
    std::wstring Text;
    bool ReadOnly = false;
    bool WordWrap = true;
  };
  bool Create(TControl& parent, const CreateArgs& a);
  // Appends text in one colour and weight (log-like use).
  void AppendText(const std::wstring& text, COLORREF color, bool bold = false);
  TNotifyEvent OnChange;

 protected:
  bool HandleNotify(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace kq
