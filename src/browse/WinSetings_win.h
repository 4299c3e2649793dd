#pragma once
// TfrmWinSetings: colours, font and panels of the simple open window, shared
// with the favourite folders window. Created on first use and kept.
#include <functional>

namespace kq {

class TForm;

struct TOpenWinLookHost {
  std::function<int()> fontSize;  // the open window's font size now
  std::function<void()> apply;    // re-reads the look settings and lays out again
};

// Modal over `owner`; every change is written to the settings at once and
// shown in the host at once.
void ShowWinSetings(const TOpenWinLookHost& host, TForm* owner);
void FreeWinSetings();

}  // namespace kq
