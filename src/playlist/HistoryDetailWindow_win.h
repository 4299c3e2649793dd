#pragma once
// TfrmHistoryDet: the plays of one history record; a double click seeks to
// where that play stopped while the record's file is the loaded one.
#include <windows.h>

#include <cstdint>
#include <string>

namespace kq {

class TPlayListHost;

struct THistoryDetailHost {
  TPlayListHost* Texts = nullptr;  // language texts, the loaded file, seeking
  std::wstring DetailFile;         // "HistoryDet.ini"
  std::wstring MediaId;
  int32_t Plays = 0;
  std::wstring FileName;  // without folder
  // The history table's look: font, colours and row height.
  HFONT Font = nullptr;
  COLORREF Background = 0xFFFFFF, Text = 0;
  int RowHeight = 20;
};

// Modal.
void ShowHistoryDetail(HWND owner, const THistoryDetailHost& h);

}  // namespace kq
