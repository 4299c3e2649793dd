#pragma once
// The file-information window's rows without a window: the information text
// parsed into parameter/value rows, the row picked first, the cover row's
// picture type and size, and the marks and selection that decide what the
// copy commands put on the clipboard.
#include <cstdint>
#include <string>
#include <vector>

namespace kq {

// The language texts the parser looks for inside labels.
struct TInfoLabels {
  std::wstring CoverMime, CoverData, Stream, Codec;
};

struct TInfoRow {
  std::wstring Label, Value;
  bool Bold = false;     // a stream header
  bool Picture = false;  // the cover: Value holds its Base64 data
  std::wstring PictureType;  // the cover's MIME type in lower case (picture rows)
};

// One row per line of "label: value" text; a line without a colon is an
// empty separator row.
std::vector<TInfoRow> ParseInfoRows(const std::wstring& text, const TInfoLabels& labels);
// The row selected when the window fills: the first codec row, but row 15
// when there is none and more than 15 rows, and row 0 for fewer than 15.
int FirstSelectedRow(const std::vector<TInfoRow>& rows, const std::wstring& codecLabel);

enum class TCoverKind { Bmp, Jpeg, Png, Unsupported };
TCoverKind CoverKindOf(const std::wstring& mimeLower);

// A picture stretched to the value column, at most 300 pixels wide, keeping
// its proportions.
struct TPictureSize {
  int Width = 0, Height = 0;
};
TPictureSize FitPicture(int width, int height, int columnWidth);

// The rows with their marks and the grid's selection (an anchor and the
// current row; rows between them are selected).
class TInfoGridModel {
 public:
  void Fill(std::vector<TInfoRow> rows);
  const std::vector<TInfoRow>& Rows() const { return rows_; }
  int Count() const { return static_cast<int>(rows_.size()); }
  bool Marked(int row) const { return Valid(row) && marks_[static_cast<size_t>(row)]; }

  int Row() const { return row_; }  // the current (focused) row
  int SelTop() const { return row_ < anchor_ ? row_ : anchor_; }
  int SelBottom() const { return row_ < anchor_ ? anchor_ : row_; }
  bool Selected(int row) const { return row >= SelTop() && row <= SelBottom() && Valid(row); }
  // Moves the current row (clamped); `extend` keeps the anchor (Shift).
  void Select(int row, bool extend = false);

  // A press on a cell: with Ctrl the row's mark switches (any button; the
  // cover row only by its picture cell); otherwise the left button marks
  // the row alone. The selection moves as with Select.
  void MouseDown(int row, int column, bool left, bool ctrl, bool shift);
  void ClearMarks();

  // One-row selection: the values of the marked rows and of the current
  // row, top to bottom, one a line. A larger selection: its rows as
  // "label: value" lines.
  std::wstring SelectedText() const;
  // Every row as label, ":" when there is a label, a blank, the value.
  std::wstring AllText() const;

 private:
  bool Valid(int row) const { return row >= 0 && row < Count(); }
  std::wstring Cell(int row) const;
  std::vector<TInfoRow> rows_;
  std::vector<bool> marks_;
  int row_ = 0, anchor_ = 0;
};

}  // namespace kq
