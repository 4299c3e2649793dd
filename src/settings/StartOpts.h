#pragma once
// The first-run options dialog: language, where the settings live, which
// codecs play, and the skin. It only collects the choices; the core writes
// them into the new preferences.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CoreNeighbours.h"
#include "core/LanguageManager.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "settings/StartSkins.h"
#include "skin/KQLangList_win.h"
#include "skin/KQSkinList_win.h"

namespace kq {

// The dialog's texts, fetched from the language in use.
struct TStartOptsTexts {
  std::wstring Caption, Options, OptionsSystem, OptionsApp, Codecs, CodecsExternal, CodecsInternal, Skin,
      Language, Go, Later1, Later2;
  static TStartOptsTexts FromLanguage();
};

class TfrmStartOpts : public TForm {
 public:
  struct THost {
    std::wstring ProgramFolder;  // ends with a backslash
    std::wstring Version;        // "{maj}.{min}{ri}" of the program
    std::optional<std::string_view> BuiltInSkin;  // the built-in skin pack, a zip archive
    // Makes the language the one in use (setting and texts).
    std::function<void(const std::wstring& language)> AcceptLanguage;
    std::wstring SkinsURL;  // the maker's skins page, each item's link; empty: no link
  };

  explicit TfrmStartOpts(THost host);  // creates the window and its controls

  void PrepareStrs(const TStartOptsTexts& texts, bool refill, const std::wstring& language);
  void Prepare(bool isPortable, bool isInternal, const std::wstring& preferredSkin);
  std::wstring SelectedLang() const;

  bool Portable = false;
  bool InternalCodecs = true;
  std::wstring ChoisenSkin;
  bool bReadyClicked = false, bDefClicked = false;

 private:
  void Ready();
  void Defaults();
  void LanguageAccepted();
  void SkinURLClick(const std::wstring& url);

  THost host_;
  TGroupBox gbLangs_, gbSkins_, rgOpts_, rgCodecs_;
  TKQLangList LngLst;
  TKQSkinList SknLst;
  TRadioButton opts_[2], codecs_[2];
  TButton btnGo_;
  TLabel lblLater_, lblLater2_;
  std::vector<TLangs> langs_;
  std::vector<TStartSkin> skins_;
};

// What the core's first start asks: shows the dialog modally with the
// current choice and gives back the user's; false when it could not be shown.
bool ShowStartOpts(TStartOptsChoice& choice, TfrmStartOpts::THost host);

}  // namespace kq
