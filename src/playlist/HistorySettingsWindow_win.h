#pragma once
// TfrmHistorySettings: sections, recording threshold, keeping time and the
// history window's options.
#include <windows.h>

#include <array>
#include <memory>

#include "playlist/HistoryRules.h"

namespace kq {

class CXMLPrefs;
class TPlayListHost;
class TForm;
class TEdit;
class TCheckBox;
class TComboBox;
class TfrmHistory;
struct THistoryShared;

class TfrmHistorySettings {
 public:
  TfrmHistorySettings(TfrmHistory& history, TPlayListHost& texts, CXMLPrefs& prefs, const THistoryShared& shared);
  ~TfrmHistorySettings();
  void ShowModal(HWND owner);

 private:
  bool FormCreate(HWND owner);
  void Fill();
  void btnCloseClick();
  void btnDefaultClick();
  void cbRClick(int section, bool checked);
  std::wstring Tr(const wchar_t* key, const wchar_t* english) const;

  TfrmHistory& history_;
  TPlayListHost& texts_;
  CXMLPrefs& prefs_;
  const THistoryShared& shared_;
  std::unique_ptr<TForm> form_;
  std::array<TEdit*, kHistorySections> edtRazdelText{};
  std::array<TCheckBox*, kHistorySections> cbR{};
  std::array<TEdit*, 3> edthLastDays{};
  TEdit *edtPlayTimeHistory = nullptr, *edtMediaHistoryMax = nullptr, *edtHistoryMaxDay = nullptr,
        *edtMaxShortTime = nullptr;
  TCheckBox *cbEnableHistoryColor = nullptr, *cbChekFileExist = nullptr, *cbHistoryProsmType = nullptr,
            *cbSaveFilter = nullptr, *cbVideoOnly = nullptr, *cbRazdelAudio = nullptr, *cbRazdelShort = nullptr;
  TComboBox* edtDefaultInPLComent = nullptr;
  bool filling_ = false;
};

}  // namespace kq
