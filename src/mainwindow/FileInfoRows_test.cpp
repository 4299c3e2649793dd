/*
 * Tests the parser, the first selected row, the picture sizes and the grid model on plain values.
 * Lines() builds information text and Grid() a filled model. The grid tests send presses in
 * sequence, each working on the marks and selection left by the one before, and mostly judge them
 * by the copied text.
 */
#include "mainwindow/FileInfoRows.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

// The texts are matched by position to CoverMime, CoverData, Stream and Codec, so their order must
// follow the struct.
const TInfoLabels kLabels{L"Cover MIME type", L"Cover data", L"Stream", L"Codec"};

// Ends each line with a line end; a test that needs an open last line appends it itself, as the
// Codec line below does.
std::wstring Lines(std::initializer_list<const wchar_t*> lines) {
  std::wstring out;
  for (const wchar_t* l : lines) out += std::wstring(l) + L"\r\n";
  return out;
}

TEST(FileInfoRows, ParsesLabelsValuesHeadersAndTheCoverRow) {
  const auto rows = ParseInfoRows(Lines({L"Location: C:\\a: b.mkv", L"Cover: available", L"Cover MIME type: Image/PNG",
                                         L"Cover data: iVBORw0KGgo=", L"", L"Stream: Video", L"Stream size: 1.2 MB"}) +
                                      L"Codec:   AVC  ",
                                  kLabels);
  // Stops the test on a wrong count, because the checks below index up to row 7.
  ASSERT_EQ(rows.size(), 8u);
  // The first colon splits; the value is trimmed.
  EXPECT_EQ(rows[0].Label, L"Location");
  EXPECT_EQ(rows[0].Value, L"C:\\a: b.mkv");
  EXPECT_TRUE(rows[3].Picture);
  // The type comes from row 2, where it was written Image/PNG, and is stored in lower case.
  EXPECT_EQ(rows[3].PictureType, L"image/png");
  EXPECT_EQ(rows[3].Value, L"iVBORw0KGgo=");
  EXPECT_FALSE(rows[2].Picture);
  // The empty line is a separator row; only the header is bold.
  EXPECT_TRUE(rows[4].Label.empty() && rows[4].Value.empty() && !rows[4].Bold);
  EXPECT_TRUE(rows[5].Bold);
  EXPECT_FALSE(rows[6].Bold) << "a stream-size row is no header";
  EXPECT_EQ(rows[7].Value, L"AVC") << "the last line needs no line end";
  EXPECT_TRUE(ParseInfoRows(L"", kLabels).empty());
}

TEST(FileInfoRows, FirstSelectedRowAndCoverTypesAndPictureSizes) {
  // The list is shrunk, not rebuilt, so the codec label set at row 9 is still there at 15 and 14
  // rows and the length alone changes the answer.
  std::vector<TInfoRow> rows(20);
  EXPECT_EQ(FirstSelectedRow(rows, L"Codec"), 15) << "no codec row in a long list";
  rows[9].Label = L"Codec";
  EXPECT_EQ(FirstSelectedRow(rows, L"Codec"), 9);
  rows.resize(15);
  EXPECT_EQ(FirstSelectedRow(rows, L"Codec"), 9) << "fifteen rows still go to the codec";
  rows.resize(14);
  EXPECT_EQ(FirstSelectedRow(rows, L"Codec"), 0) << "a short list starts at the top, codec row or not";
  rows.resize(5);
  EXPECT_EQ(FirstSelectedRow(rows, L"Codec"), 0) << "a short list starts at the top";

  struct {
    const wchar_t* mime;
    TCoverKind kind;
  } kinds[] = {{L"image/bmp", TCoverKind::Bmp},   {L"image/jpg", TCoverKind::Jpeg}, {L"image/jpeg", TCoverKind::Jpeg},
               {L"", TCoverKind::Jpeg},           {L"image/png", TCoverKind::Png},  {L"image/gif", TCoverKind::Unsupported}};
  for (const auto& k : kinds) EXPECT_EQ(CoverKindOf(k.mime), k.kind) << k.mime;

  struct {
    int w, h, column, wantW, wantH;
  } sizes[] = {{600, 400, 500, 300, 200}, {600, 400, 150, 150, 100}, {300, 301, 300, 300, 301}, {0, 10, 300, 0, 0}};
  // A column of 500 is held to 300, giving 400 x 300 / 600 = 200. The zero width must give an
  // empty size before it is divided by.
  for (const auto& s : sizes) {
    const TPictureSize p = FitPicture(s.w, s.h, s.column);
    EXPECT_EQ(p.Width, s.wantW) << s.w << "x" << s.h;
    EXPECT_EQ(p.Height, s.wantH) << s.w << "x" << s.h;
  }
}

TInfoGridModel Grid(int n) {
  std::vector<TInfoRow> rows;
  // The row number stands in both label and value, so the copied text shows which rows were taken.
  for (int i = 0; i < n; ++i) rows.push_back(TInfoRow{L"p" + std::to_wstring(i), L"v" + std::to_wstring(i), false, false, {}});
  TInfoGridModel g;
  g.Fill(std::move(rows));
  return g;
}

TEST(FileInfoRows, MarksAndSelectionDecideWhatIsCopied) {
  TInfoGridModel g = Grid(9);
  // The plain press marks row 3 alone and the Ctrl presses add 5 and 7. The selection stays one
  // row high, so the copy goes by marks.
  g.MouseDown(3, 1, true, false, false);
  g.MouseDown(5, 0, true, true, false);
  g.MouseDown(7, 1, true, true, false);
  EXPECT_TRUE(g.Marked(3) && g.Marked(5) && g.Marked(7));
  EXPECT_EQ(g.SelectedText(), L"v3\r\nv5\r\nv7\r\n");
  // Ctrl again takes a mark away; the current row is copied all the same.
  g.MouseDown(7, 1, true, true, false);
  EXPECT_FALSE(g.Marked(7));
  EXPECT_EQ(g.SelectedText(), L"v3\r\nv5\r\nv7\r\n");
  // A plain click starts over.
  g.MouseDown(1, 0, true, false, false);
  EXPECT_EQ(g.SelectedText(), L"v1\r\n");
  // A right click without Ctrl marks nothing and keeps a row inside the selection.
  g.MouseDown(2, 1, false, false, false);
  EXPECT_FALSE(g.Marked(2));
  // Shift extends from the anchor: parameter and value lines, also upwards.
  g.MouseDown(2, 0, true, false, false);
  g.MouseDown(4, 0, true, false, true);
  EXPECT_EQ(g.SelectedText(), L"p2: v2\r\np3: v3\r\np4: v4\r\n");
  // The anchor is still row 2 from the last plain press, so extending to 0 selects upwards and
  // drops rows 3 and 4.
  g.Select(0, true);
  EXPECT_EQ(g.SelTop(), 0);
  EXPECT_EQ(g.SelBottom(), 2);
  g.Select(99);
  EXPECT_EQ(g.Row(), 8) << "clamped to the last row";
}

TEST(FileInfoRows, CopyAllWritesEveryRowAndLeavesTheCoverDataOut) {
  TInfoGridModel g;
  g.Fill(ParseInfoRows(Lines({L"Duration: 00:00:02", L"Cover MIME type: image/png", L"Cover data: QUJD", L"",
                              L"Stream: Audio #1"}),
                       kLabels));
  // The cover keeps its label but not its data, and the separator row is written as a single
  // blank.
  EXPECT_EQ(g.AllText(), L"Duration: 00:00:02\r\nCover MIME type: image/png\r\nCover data: \r\n \r\nStream: Audio #1\r\n");
  // The cover's row is marked only through its picture cell.
  g.MouseDown(2, 0, false, true, false);
  EXPECT_FALSE(g.Marked(2));
  g.MouseDown(2, 1, false, true, false);
  EXPECT_TRUE(g.Marked(2));
  TInfoGridModel empty;
  EXPECT_EQ(empty.SelectedText(), L"");
  EXPECT_EQ(empty.AllText(), L"");
}

}  // namespace
}  // namespace kq
