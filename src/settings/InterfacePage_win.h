#pragma once
// The Interface page: the language and skin pickers (filled on the shared
// pool), the window options and the playlist's look. OK writes the choices;
// the settings window reloads the language, the page reloads the skin and
// re-colours the playlist grid.
#include <memory>

#include "platform/TaskPool.h"
#include "platform/gui/Canvas.h"
#include "settings/ConfigPage_win.h"
#include "settings/InterfaceLook.h"
#include "settings/StartSkins.h"

namespace kq {

class TKQLangList;
class TQuickMenuTab;
class TKQSkinList;
struct TLangs;

class TCPInterface : public TBoundPage {
 public:
  TCPInterface();
  ~TCPInterface() override;
  void ReadPrefs() override;
  void UpdateLang() override;
  void RefreshPageOptions() override;
  void OSD_mmInfoStr(const std::wstring& data) override;
  void FormShow() override;

 protected:
  void CreateControls() override;
  void UpdateEnables() override;
  void AfterApply() override;
  void ButtonClicked(const std::wstring& name) override;

 private:
  void FillLangsDone(const std::vector<TLangs>& langs);
  std::wstring GetSelectedLang() const;
  void LangAccept();
  void OpenTranslationsPage();
  void TabChanged();
  void StartSkinsFill();
  void FillSkinsDone(const TSkinChoices& skins);
  void PreviewSkin();
  void ApplySkin();
  void ApplyAudioSkin(const std::wstring& chosen, bool on);
  void ApplyPlaylistColors();
  void DrawPreviewRow(TCanvas& c, int index, const TRect& r, std::uint8_t state);
  void SetPreviewGround(TColor ground, bool skin);
  void PickFont();
  void ColorModeChanged();
  void UpdateTemplatePreview();
  void PickTag(TControl& edit);

  TKQLangList* lngLst_ = nullptr;
  TKQSkinList* sknLst_ = nullptr;
  TListBox* lbPList_ = nullptr;
  TLabel* langsLink_ = nullptr;
  HFONT linkFont_ = nullptr;
  std::unique_ptr<TQuickMenuTab> popup_;
  std::shared_ptr<Task> langsJob_, skinsJob_;
  bool skinsLoaded_ = false;
  std::wstring previewed_;  // the skin a preview put on screen, until a skin is loaded for good
  bool previewOnly_ = false;
  TFont font_;              // the preview's, written as the playlist's font
  TColor ownFontColor_ = clBlack;  // the font colour kept for the own-colour mode
  std::wstring ownFontName_;       // the font dialog's name, while the skin's font is previewed
  TUpDown* minTLArrows_ = nullptr;
  TWindowBoxStates boxes_;  // enable states of the window group's exclusive boxes
  bool fitSeen_ = false, insideSeen_ = false;  // their check states those follow
  int colorMode_ = -1;      // the colour choice the preview font last followed
  // Results of the pool tasks reach only a page that still exists.
  std::shared_ptr<TCPInterface*> self_;
};

}  // namespace kq
