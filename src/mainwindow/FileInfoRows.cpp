/*
 * Turns the information text into rows and keeps the marks and selection that decide what is
 * copied. ParseInfoRows builds the rows and TInfoGridModel takes them over in Fill; presses and
 * Select then change the marks, the current row and the anchor, from which SelectedText works. The
 * marks are indexed by row, so they must be resized whenever the rows are replaced.
 */
#include "mainwindow/FileInfoRows.h"

#include <algorithm>
#include <cmath>

#include "platform/TextTrim.h"

namespace kq {

namespace {

// Changes ASCII letters alone, so the result does not depend on the locale; the MIME types
// compared in CoverKindOf need no more.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

// An empty part counts as not found, although find would report it at 0. Without this an unset
// label would turn each row into a cover row.
bool Contains(const std::wstring& text, const std::wstring& part) {
  return !part.empty() && text.find(part) != std::wstring::npos;
}

}  // namespace

std::vector<TInfoRow> ParseInfoRows(const std::wstring& text, const TInfoLabels& labels) {
  std::vector<TInfoRow> rows;
  std::wstring coverType;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    const bool last = end == std::wstring::npos;
    if (last) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    // Skips both characters of the line end. Text that ends with one therefore gives no extra
    // empty row.
    start = last ? text.size() : end + 2;
    TInfoRow row;
    const size_t colon = line.find(L':');
    if (colon != std::wstring::npos) {
      row.Label = line.substr(0, colon);
      row.Value = TrimView(line.substr(colon + 1));
    }
    // The type is remembered for a later row, so the MIME line must come before the cover data
    // line.
    if (Contains(row.Label, labels.CoverMime)) coverType = Lower(row.Value);
    if (Contains(row.Label, labels.CoverData)) {
      row.Picture = true;
      row.PictureType = coverType;
    } else {
      // The header's label itself: "Stream size" rows stay plain.
      row.Bold = !labels.Stream.empty() && row.Label == labels.Stream;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

int FirstSelectedRow(const std::vector<TInfoRow>& rows, const std::wstring& codecLabel) {
  int selected = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (Contains(rows[i].Label, codecLabel)) {
      selected = static_cast<int>(i);
      break;
    }
  // A short list starts at the top, codec row or not.
  if (selected == 0 && rows.size() > 15) selected = 15;
  else if (rows.size() < 15) selected = 0;
  return selected;
}

TCoverKind CoverKindOf(const std::wstring& mime) {
  if (mime == L"image/bmp") return TCoverKind::Bmp;
  if (mime.empty() || mime == L"image/jpg" || mime == L"image/jpeg") return TCoverKind::Jpeg;
  if (mime == L"image/png") return TCoverKind::Png;
  return TCoverKind::Unsupported;
}

TPictureSize FitPicture(int width, int height, int columnWidth) {
  if (width <= 0 || height <= 0) return {};
  // The width is the column's, held to 1..300, and the height follows: 600 x 400 in a column of
  // 500 gives 300 x 200.
  const int w = std::clamp(columnWidth, 1, 300);
  return {w, static_cast<int>(std::lround(static_cast<double>(height) * w / width))};
}

void TInfoGridModel::Fill(std::vector<TInfoRow> rows) {
  rows_ = std::move(rows);
  marks_.assign(rows_.size(), false);
  row_ = anchor_ = 0;
}

void TInfoGridModel::Select(int row, bool extend) {
  // An empty grid is handled apart because clamp with an upper bound of -1 below 0 is undefined.
  row_ = Count() == 0 ? 0 : std::clamp(row, 0, Count() - 1);
  if (!extend) anchor_ = row_;
}

void TInfoGridModel::MouseDown(int row, int column, bool left, bool ctrl, bool shift) {
  if (!Valid(row)) return;
  if (ctrl) {
    if (!rows_[static_cast<size_t>(row)].Picture || column == 1) marks_[static_cast<size_t>(row)] = !Marked(row);
  } else if (left) {
    ClearMarks();
    marks_[static_cast<size_t>(row)] = true;
  }
  // A right press inside the selection leaves it as it is, so a range of several rows survives.
  if (left || !Selected(row)) Select(row, shift && left);
}

void TInfoGridModel::ClearMarks() { marks_.assign(rows_.size(), false); }

std::wstring TInfoGridModel::Cell(int row) const {
  const TInfoRow& r = rows_[static_cast<size_t>(row)];
  return r.Picture ? std::wstring() : r.Value;  // the cover's cell shows its picture
}

std::wstring TInfoGridModel::SelectedText() const {
  std::wstring out;
  if (Count() == 0) return out;
  if (SelTop() == SelBottom()) {
    for (int i = 0; i < Count(); ++i)
      if (Marked(i) || i == row_) out += Cell(i) + L"\r\n";
    return out;
  }
  for (int i = SelTop(); i <= SelBottom(); ++i)
    out += rows_[static_cast<size_t>(i)].Label + L": " + Cell(i) + L"\r\n";
  return out;
}

std::wstring TInfoGridModel::AllText() const {
  std::wstring out;
  for (int i = 0; i < Count(); ++i) {
    const std::wstring& label = rows_[static_cast<size_t>(i)].Label;
    out += label + (label.empty() ? L" " : L": ") + Cell(i) + L"\r\n";
  }
  return out;
}

}  // namespace kq
