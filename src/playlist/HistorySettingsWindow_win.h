/*
 * Declares a dialog object that belongs to one history window and is shown through a single public
 * call. The form is created on demand and reused, and the control pointers are null until then.
 * Edits reach the window through history_ and the data behind shared_, and are kept through
 * prefs_.
 */
#pragma once
// TfrmHistorySettings: sections, recording threshold, keeping time and the
// history window's options.
#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "playlist/HistoryRules.h"

namespace kq {

class CXMLPrefs;
class TPlayListHost;
class TForm;
class TEdit;
class TCheckBox;
class TComboBox;
class TColorShape;
class TControl;
class TfrmHistory;
struct THistoryShared;

class TfrmHistorySettings {
 public:
  TfrmHistorySettings(TfrmHistory& history, TPlayListHost& texts, CXMLPrefs& prefs, const THistoryShared& shared);
  // Defined in the source file, because TForm is incomplete here and form_ has to delete it.
  ~TfrmHistorySettings();
  void ShowModal(HWND owner);

 private:
  bool FormCreate(HWND owner);
  void UpdateLang();
  void Fill();
  void btnCloseClick();
  void btnDefaultClick();
  void cbRClick(int section, bool checked);
  void cbEnableHistoryColorClick();
  void edtRazdelTextExit(int section);
  void cbFontSizeChange();
  void cbBoldClick();
  void FillSectionLists();
  // A swatch that stores its colour at once: in memory, the preference, the table.
  TColorShape* Swatch(TControl& on, const std::wstring& name, int x, int y, uint32_t& value,
                      const std::wstring& key);
  TColorShape* GridSwatch(TControl& on, const std::wstring& name, int x, int y, bool font);
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;

  // The four references are not owned and must outlive this object; handlers use them while the
  // form exists.
  TfrmHistory& history_;
  TPlayListHost& texts_;
  CXMLPrefs& prefs_;
  // Const covers only the struct itself: the arrays and values its pointers lead to are changed by
  // the dialog.
  const THistoryShared& shared_;
  // Owns the window; the raw control pointers below belong to their parent controls and must not
  // be deleted.
  std::unique_ptr<TForm> form_;
  std::array<TEdit*, kHistorySections> edtRazdelText{};
  std::array<TCheckBox*, kHistorySections> cbR{};
  // Day limits, paired by index with shColor.
  std::array<TEdit*, 3> edthLastDays{};
  TEdit *edtPlayTimeHistory = nullptr, *edtMediaHistoryMax = nullptr, *edtHistoryMaxDay = nullptr,
        *edtMaxShortTime = nullptr;
  TCheckBox *cbEnableHistoryColor = nullptr, *cbChekFileExist = nullptr, *cbHistoryProsmType = nullptr,
            *cbSaveFilter = nullptr, *cbVideoOnly = nullptr, *cbRazdelAudio = nullptr, *cbRazdelShort = nullptr;
  TComboBox *edtDefaultInPLComent = nullptr, *edtDefaultAudioComent = nullptr, *edtDefaultShortComent = nullptr,
            *cbFontSize = nullptr;
  TCheckBox* cbBold = nullptr;
  std::array<TColorShape*, kHistorySections> shRColor{};
  std::array<TColorShape*, 3> shColor{};
  TColorShape *shDeleteFileFontColor = nullptr, *shDeleteFileBrushColor = nullptr, *shCursorColorAll = nullptr,
              *shCursorColorSelect = nullptr, *shGridColor = nullptr, *shGridFontColor = nullptr,
              *shDurMinViewColor = nullptr;
  std::vector<TControl*> colourParts_;  // enabled only with colour marking
  // True while Fill loads the controls, so handlers can tell that from the user's changes.
  bool filling_ = false;
  // Holds bare pointers, so pass string literals or other text that outlives the form.
  struct TLangText {
    const wchar_t* Key = nullptr;
    const wchar_t* English = L"";
  };
  std::vector<std::pair<TControl*, TLangText>> captions_;  // set again on each showing
  std::vector<TControl*> hints_;
};

}  // namespace kq
