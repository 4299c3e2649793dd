/*
 * Builds a modal table with one row for each play of a history record, read from numbered keys of
 * the section MediaId in the detail file. EndPlay, prosm and PlayPos followed by the play number
 * give the date and time, the watched time and the position. Row index and play number differ by
 * one, which the double click handler relies on when it reads the position again to seek the
 * player.
 */
#include "playlist/HistoryDetailWindow_win.h"

#include <commctrl.h>

#include "platform/NumberText.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Form.h"
#include "playlist/HistoryRules.h"
#include "playlist/HistoryStore.h"
#include "playlist/HistoryWindow_win.h"
#include "playlist/PlayListHost.h"

namespace kq {

namespace {

// host may be null; the English text is then used.
std::wstring Tr(TPlayListHost* host, const wchar_t* key, const wchar_t* english) {
  std::wstring t = host ? host->Text(key) : std::wstring();
  // A missing text comes back as the key, bare or in angle brackets.
  return t.empty() || t == key || t == L"<" + std::wstring(key) + L">" ? english : t;
}

}  // namespace

void ShowHistoryDetail(HWND owner, const THistoryDetailHost& h) {
  if (h.Plays <= 0) return;
  // Read only: the dialog changes nothing in the file.
  THistoryIni det(h.DetailFile, TextEncoding::Ansi);
  TForm f;
  TForm::CreateArgs a;
  a.ClassName = L"TfrmHistoryDet";
  a.Caption = Tr(h.Texts, L"History.HistoryDet", L"Plays");
  a.Dialog = true;
  a.Center = true;
  // One more row for the header. With 5 plays and a row height of 20 the client height is 21 * 6 +
  // 10 = 136; from 29 rows on the cap of 600 applies.
  const int rows = h.Plays + 1;
  a.ClientWidth = 520;
  // One row height more than the table's rule for each row and the header.
  a.ClientHeight = std::min(600, (h.RowHeight + 1) * rows + 10);
  if (!f.Create(a)) return;
  if (owner) SetWindowLongPtrW(f.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  f.KeyPreview = true;
  auto* SGd = f.Own(new TListView());
  SGd->Create(f, {Bounds(0, 0, 520, a.ClientHeight), false, false});
  SGd->Name = L"SGd";
  if (h.Font) SGd->SetFont(h.Font);
  ListView_SetBkColor(SGd->Handle(), h.Background);
  ListView_SetTextBkColor(SGd->Handle(), h.Background);
  ListView_SetTextColor(SGd->Handle(), h.Text);
  SetHistoryRowHeight(SGd->Handle(), h.RowHeight);
  SGd->AddColumn(L" " + Tr(h.Texts, L"History.ColEndPlay1", L"Date"), 150);
  SGd->AddColumn(L" " + Tr(h.Texts, L"History.ColEndPlay2", L"Time"), 120);
  SGd->AddColumn(L" " + Tr(h.Texts, L"History.ColProsm", L"Watched"), 120);
  SGd->AddColumn(L" " + Tr(h.Texts, L"SubsExpl.SyncE", L"Position"), 120);
  // Row p is play p; a play the file no longer holds keeps its row, empty.
  for (int32_t p = 1; p <= h.Plays; ++p) {
    const std::wstring n = std::to_wstring(p);
    if (!det.ini.ValueExists(h.MediaId, L"EndPlay" + n)) {
      SGd->AddRow({L"", L"", L"", L""});
      continue;
    }
    DateTime t;
    // An unreadable date blanks the date and time cells, but the watched time and position are
    // still shown.
    const bool dated = ParseDateTimeText(det.ini.ReadString(h.MediaId, L"EndPlay" + n), t);
    const int64_t pos = StrToInt64Def(det.ini.ReadString(h.MediaId, L"PlayPos" + n), 0);
    SGd->AddRow({L" " + (dated ? ShortDateText(t) : std::wstring()), L" " + (dated ? LongTimeText(t) : std::wstring()),
                 L" " + WatchedText(det.ini.ReadString(h.MediaId, L"prosm" + n)), L" " + MsToHms(pos)});
  }
  // The handlers capture locals by reference, so they must not run after this function returns;
  // ShowModal at the end keeps those locals alive while the dialog is open.
  SGd->OnDblClick = [&](TControl&) {
    const int row = SGd->ItemIndex();
    if (row < 0 || row >= h.Plays || !h.Texts) return;
    // Compared without folder and without regard to case, as FileName holds no folder.
    if (UpperCase(ExtractFileName(h.Texts->LoadedFileName())) != UpperCase(h.FileName)) return;
    const int64_t p = StrToInt64Def(det.ini.ReadString(h.MediaId, L"PlayPos" + std::to_wstring(row + 1)), 0);
    if (p <= 0) return;
    // A play that stopped less than five seconds before the end starts five seconds earlier: with
    // a duration of 60000 and a position of 58000 it seeks to 53000.
    h.Texts->SeekTo(h.Texts->PlayerDuration() - p < 5000 ? p - 5000 : p);
  };
  f.OnKeyDown = [&](TControl&, WORD& key, TShiftState) {
    if (key == VK_ESCAPE) {
      key = 0;
      f.ModalResult = mrCancel;
    }
  };
  f.ShowModal();
}

}  // namespace kq
