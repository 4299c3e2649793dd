/*
 * Runs the modal sound options dialog: ShowAudioProps builds it on the stack, Run creates and
 * fills the controls, and the host receives the result once the modal loop has ended. Values come
 * from the preferences, except the balance and the audio streams, which come from the player. Band
 * changes are written to the preferences and passed to the player at once, while ApplySettings
 * gathers the remaining settings and also runs on close. Three flags tell a user's change from one
 * the dialog makes itself, so loading and presets depend on setting them in the right order.
 */
#include "mainwindow/AudioPropsWindow_win.h"

// Before the renderer's interface, whose global "Text" the field kinds would shadow.
#include "settings/PageBinding.h"

#include <commctrl.h>

#include <fstream>
#include <iterator>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "mainwindow/AudioPropsRules.h"
#include "mainwindow/DialogPlacement_win.h"
#include "playback/PlayerVideo.h"
#include "platform/gui/Application.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Form.h"
#include "platform/gui/StdControls.h"
#include "skin/DialogHintColors_win.h"

namespace kq {

namespace {

using K = TFieldKind;

// The null ends the loop in UpdateLang. An item's index is the normalize_method given to the
// player, so the order must stay.
const wchar_t* const kNormItems[] = {L"Command.3001", L"Command.3002", L"Command.3003", L"Command.3004",
                                     L"Command.3005", nullptr};

// The chain's own switches; the bands, preset and shift are the dialog's steps.
const TFieldBinding kChainFields[] = {
    {L"cbEnableAudioSwitcher", K::Check, L"AudioSw.Enabled", 1},
    {L"cbNormalize", K::Choice, L"AudioSw.Norm", 0, 0, 4, 1, nullptr, false, false, TReload::None, false, kNormItems},
    {L"cbRegain", K::Check, L"AudioSw.Regain", 0},
    {L"cbEqEnabled", K::Check, L"AudioSw.Eq.Enabled", 0},
};

const wchar_t* const kBandCaptions[10] = {L"60", L"170", L"310", L"600", L"1K", L"3K", L"6K", L"12K", L"14K", L"16K"};

// Any key pressed on the balance slider sets it and the 0 key clears it. Being global, it keeps
// its value from one opening of the dialog to the next.
bool BalanceKeyboardMode = false;

std::wstring BandKey(int i) { return L"AudioSw.Eq.B" + std::to_wstring(i + 1); }

// The controls are handed to their parents through Own, so the pointers below are borrowed and
// stay null until FormCreate. The handlers capture this, so the object must stay where it is while
// the window lives.
class TfrAudioProps {
 public:
  explicit TfrAudioProps(IAudioPropsHost& host) : host_(host) {}

  void BringToFront() {
    // ShowAudioProps publishes the object before Run creates the window, so there may be no handle
    // yet.
    if (f_.Handle()) SetForegroundWindow(f_.Handle());
  }

  void Run(HWND owner) {
    // When this fails, Closed is not called: the host hears back only from a dialog that was
    // really shown.
    if (!Core || !Core->Prefs || !FormCreate(owner)) return;
    FormShow();
    FormActivate();
    f_.ShowModal();
    Application().HintPause = HintDelay;  // also when it ended without a close
    RestoreHintColors();
    // The text is stripped once more, because the key filter sees only key presses: "12a3" goes
    // out as "123".
    result_.Shift = ShiftText(edtShift->Text());
    host_.Closed(result_);
  }

 private:
  CXMLPrefs& Prefs() { return *Core->Prefs; }

  template <class T> T* Make(TControl& parent, const wchar_t* name) {
    T* c = parent.Own(new T);
    c->Name = name;
    return c;
  }

  bool FormCreate(HWND owner) {
    TForm::CreateArgs a;
    a.ClassName = L"TfrAudioProps";
    a.Caption = LangStr(L"Command.402");
    a.ClientWidth = 560;
    a.ClientHeight = 326;
    a.Dialog = true;
    a.Sizeable = false;
    a.StayOnTop = true;
    a.Center = true;
    if (!f_.Create(a)) return false;
    f_.Name = L"frAudioProps";
    // For a top-level window this sets the owner, not a parent, and Windows keeps an owned window
    // above its owner.
    if (owner) SetWindowLongPtrW(f_.Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    CentreOnHost(f_.Handle(), owner);
    f_.KeyPreview = true;

    cbEnableAudioSwitcher = Make<TCheckBox>(f_, L"cbEnableAudioSwitcher");
    cbEnableAudioSwitcher->Create(f_, {Bounds(8, 8, 400, 20), L"", false});
    // Kept for the process: the control must not outlive its font.
    static const HFONT bold = [] {
      NONCLIENTMETRICSW m{};
      m.cbSize = sizeof(m);
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0);
      m.lfMessageFont.lfWeight = FW_BOLD;
      return CreateFontIndirectW(&m.lfMessageFont);
    }();
    cbEnableAudioSwitcher->SetFont(bold);
    // Only the enabled states change here; the switch itself reaches the player with the next
    // ApplySettings, at the latest on close.
    cbEnableAudioSwitcher->OnClick = [this](TControl&) {
      UpdateEnabledStates();
      UpdateBandLabels();
    };
    cbNormalize = Make<TComboBox>(f_, L"cbNormalize");
    TComboBox::CreateArgs ca;
    ca.Bounds = Bounds(8, 36, 220, 200);
    cbNormalize->Create(f_, ca);
    cbNormalize->OnChange = [this](TControl&) {
      // Regain goes with item 1 only, the same rule as in UpdateEnabledStates.
      cbRegain->SetEnabled(cbNormalize->ItemIndex() == 1 && cbEnableAudioSwitcher->Checked());
      ApplySettings();
    };
    cbRegain = Make<TCheckBox>(f_, L"cbRegain");
    cbRegain->Create(f_, {Bounds(240, 38, 200, 20), L"", false});

    gbTimeshift = Make<TGroupBox>(f_, L"gbTimeshift");
    gbTimeshift->Create(f_, Bounds(8, 66, 220, 54), L"");
    gbTimeshift->OnDblClick = [this](TControl&) { edtShift->SetText(L"0"); };
    edtShift = Make<TEdit>(*gbTimeshift, L"edtShift");
    TEdit::CreateArgs ea;
    ea.Bounds = Bounds(10, 22, 120, 22);
    ea.Text = L"0";
    edtShift->Create(*gbTimeshift, ea);
    UpDown1 = Make<TUpDown>(*gbTimeshift, L"UpDown1");
    TUpDown::CreateArgs ua;
    ua.Bounds = Bounds(130, 22, 16, 22);
    ua.Associate = edtShift;
    // The range binds the arrows, not typed text: ShiftValue accepts numbers beyond it.
    ua.Min = -32767;
    ua.Max = 32767;
    UpDown1->Create(*gbTimeshift, ua);
    // From second 0 on, each step is 100, so one click on an arrow moves the shift by 100 ms.
    UDACCEL accel{0, 100};
    SendMessageW(UpDown1->Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    edtShift->OnKeyPress = [this](TControl&, wchar_t& key) { key = FilterShiftKey(key, edtShift->Text()); };
    // Until FormShow has finished, firstLoad_ holds ApplySettings back: it writes all ten sliders
    // to the preferences and would replace the stored bands with zeros before they are read.
    edtShift->OnChange = [this](TControl&) {
      if (edtShift->Text().empty()) edtShift->SetText(L"0");
      if (!firstLoad_) ApplySettings();
    };

    gbBalance = Make<TGroupBox>(f_, L"gbBalance");
    gbBalance->Create(f_, Bounds(236, 66, 316, 54), L"");
    gbBalance->OnDblClick = [this](TControl&) {
      tbBalance->SetPosition(0);
      BalanceChanged();
    };
    tbBalance = Make<TTrackBar>(*gbBalance, L"tbBalance");
    // Positions are hundredths of a percent: 10000 is 100 % to one side.
    tbBalance->Create(*gbBalance, {Bounds(8, 18, 300, 30), -10000, 10000, 0, false});
    SetWindowLongPtrW(tbBalance->Handle(), GWL_STYLE, GetWindowLongPtrW(tbBalance->Handle(), GWL_STYLE) | TBS_NOTICKS);
    // A line size of 0 stops the slider's own arrow key steps; BalanceKey makes them instead.
    SendMessageW(tbBalance->Handle(), TBM_SETLINESIZE, 0, 0);
    tbBalance->OnChange = [this](TControl&) { BalanceChanged(); };
    tbBalance->OnKeyDown = [this](TControl&, WORD& key, TShiftState) { BalanceKey(key); };

    gbEqualizer = Make<TGroupBox>(f_, L"gbEqualizer");
    gbEqualizer->Create(f_, Bounds(8, 126, 544, 166), L"");
    for (int i = 0; i < 10; ++i) {
      // The last band starts at 10 + 9 * 43 = 397 and ends at 437, just left of the column of
      // buttons at 444.
      const int x = 10 + i * 43;
      pnBandVal[i] = Make<TLabel>(*gbEqualizer, (L"pnBandVal" + std::to_wstring(i + 1)).c_str());
      pnBandVal[i]->Create(*gbEqualizer, {Bounds(x, 18, 40, 16), L"0db", TLabel::TAlignment::Center});
      tbBand[i] = Make<TTrackBar>(*gbEqualizer, (L"tbBand_" + std::to_wstring(i + 1)).c_str());
      // A vertical trackbar has its minimum at the top, so the highest knob position is -100 and
      // is shown as 100.
      tbBand[i]->Create(*gbEqualizer, {Bounds(x + 4, 36, 32, 104), -100, 100, 0, true});
      SendMessageW(tbBand[i]->Handle(), TBM_SETTICFREQ, 10, 0);
      SendMessageW(tbBand[i]->Handle(), TBM_SETPAGESIZE, 0, 20);
      // i is captured by value, because the handler runs long after the loop has ended.
      tbBand[i]->OnChange = [this, i](TControl&) { BandChanged(i); };
      pnBand[i] = Make<TLabel>(*gbEqualizer, (L"pnBand" + std::to_wstring(i + 1)).c_str());
      pnBand[i]->Create(*gbEqualizer, {Bounds(x, 142, 40, 16), kBandCaptions[i], TLabel::TAlignment::Center});
    }
    cbEqEnabled = Make<TCheckBox>(*gbEqualizer, L"cbEqEnabled");
    cbEqEnabled->Create(*gbEqualizer, {Bounds(444, 18, 92, 20), L"", false});
    // Unlike the main switch, this one is stored and passed on at once. The preference is written
    // first, since SendEq carries no values itself.
    cbEqEnabled->OnClick = [this](TControl&) {
      Prefs().WriteBool(L"AudioSw.Eq.Enabled", cbEqEnabled->Checked());
      SendEq();
    };
    lPreset = Make<TLabel>(*gbEqualizer, L"lPreset");
    lPreset->Create(*gbEqualizer, {Bounds(444, 44, 92, 16), L""});
    cbPreset = Make<TComboBox>(*gbEqualizer, L"cbPreset");
    TComboBox::CreateArgs pa;
    pa.Bounds = Bounds(444, 62, 92, 300);
    // The items keep the table's order, because PresetChanged uses the item index to look up the
    // preset.
    for (const TEqPreset& p : EqPresets()) pa.Items.push_back(p.Name);
    cbPreset->Create(*gbEqualizer, pa);
    cbPreset->OnChange = [this](TControl&) { PresetChanged(); };
    btnReset = Make<TButton>(*gbEqualizer, L"btnReset");
    btnReset->Create(*gbEqualizer, {Bounds(444, 92, 92, 24), L""});
    btnReset->OnClick = [this](TControl&) { Reset(); };
    btnOpen = Make<TButton>(*gbEqualizer, L"btnOpen");
    btnOpen->Create(*gbEqualizer, {Bounds(444, 120, 44, 24), L"Open"});
    btnOpen->OnClick = [this](TControl&) { OpenPreset(); };
    btnSave = Make<TButton>(*gbEqualizer, L"btnSave");
    btnSave->Create(*gbEqualizer, {Bounds(492, 120, 44, 24), L"Save"});
    btnSave->OnClick = [this](TControl&) { SavePreset(); };

    cbSoundStream = Make<TComboBox>(f_, L"cbSoundStream");
    TComboBox::CreateArgs sa;
    sa.Bounds = Bounds(8, 298, 340, 200);
    cbSoundStream->Create(f_, sa);
    cbSoundStream->OnChange = [this](TControl&) { StreamChosen(); };
    btnAddSound = Make<TButton>(f_, L"btnAddSound");
    btnAddSound->Create(f_, {Bounds(356, 296, 196, 26), L""});
    btnAddSound->OnClick = [this](TControl&) { AddSound(); };

    f_.OnKeyUp = [this](TControl&, WORD& key, TShiftState) {
      if (key == VK_ESCAPE) f_.Close();
    };
    // The last chance to store what no handler has applied yet, such as the main switch or the
    // preset name after a reset.
    f_.OnClose = [this](TForm&, TCloseAction&) {
      Application().HintPause = HintDelay;
      ApplySettings();
    };
    UseDialogHintColors(f_);
    // The balance hint follows the slider, so hints come at once here.
    HintDelay = Application().HintPause;
    // Must follow the line that saves the old pause; the other way round, Run would give back 0.
    Application().HintPause = 0;
    return true;
  }

  void UpdateLang() {
    f_.SetText(LangStr(L"Command.402"));
    cbNormalize->Hint = LangStr(L"AudioProps.cbNormalize.Hint");
    // Clear drops the selection with the items, so the index is kept across the refill. It still
    // means the same method, as only the language of the items changes.
    const int norm = cbNormalize->ItemIndex();
    cbNormalize->Clear();
    for (int i = 0; kNormItems[i]; ++i) cbNormalize->AddItem(LangStr(kNormItems[i]));
    cbNormalize->SetItemIndex(norm);
    cbRegain->SetText(LangStr(L"AudioProps.cbRegain"));
    gbTimeshift->SetText(LangStrPadded(L"AudioProps.gbTimeshift"));
    btnAddSound->SetText(LangStr(L"Command.400"));
    gbBalance->SetText(LangStrPadded(L"AudioProps.Balance"));
    cbEnableAudioSwitcher->SetText(LangStr(L"Command.3000"));
    cbEqEnabled->SetText(LangStr(L"AudioProps.Eq.Enabled"));
    gbEqualizer->SetText(LangStrPadded(L"AudioProps.Eq"));
    lPreset->SetText(LangStr(L"AudioProps.Eq.Preset"));
    btnReset->SetText(LangStr(L"AudioProps.Eq.Reset"));
  }

  void FormShow() {
    CXMLPrefs& p = Prefs();
    UpdateLang();
    // kChainFields is read by position: 0 the main switch, 1 normalising, 2 regain, 3 the
    // equaliser. A new entry belongs at the end.
    cbEnableAudioSwitcher->SetChecked(ReadField(kChainFields[0], p).Checked);
    cbNormalize->SetItemIndex(ReadField(kChainFields[1], p).Index);
    cbRegain->SetChecked(ReadField(kChainFields[2], p).Checked);
    edtShift->SetText(p.ExistAttr(L"AudioSw.Shift") ? ShiftText(p.ReadString(L"AudioSw.Shift")) : L"0");
    // Stored text without a digit or "-" is empty after stripping, and the edit is meant to show a
    // number.
    if (edtShift->Text().empty()) edtShift->SetText(L"0");
    CKQPlayerVideo* v = host_.Video();
    if (v && host_.FileLoaded()) LoadBalance(v->SoundGetBalance());
    // BandChanged writes all ten positions, so a run in the middle of the loop below would
    // overwrite the stored bands that are still to be read.
    disabledChangeNotify_ = true;
    cbEqEnabled->SetChecked(ReadField(kChainFields[3], p).Checked);
    for (int i = 0; i < 10; ++i) tbBand[i]->SetPosition(p.ReadInteger(BandKey(i)));
    cbPreset->SetItemIndex(FindPreset(p.ReadString(L"AudioSw.Eq.Preset")));
    disabledChangeNotify_ = false;
    cbSoundStream->Clear();
    const int count = v ? v->GetAudioStreamsCount() : 0;
    for (int i = 0; i < count; ++i) cbSoundStream->AddItem(v->GetAudioStreamName(i));
    // A count above 0 implies that v is set, so the player is asked only when there is one.
    cbSoundStream->SetItemIndex(count > 0 ? v->GetAudioStreamIndex() : 0);
    firstLoad_ = false;
    UpdateBandLabels();
    cbSoundStream->SetEnabled(cbSoundStream->Count() > 0);
  }

  void FormActivate() {
    UpdateEnabledStates();
    UpdateLang();
    cbNormalize->SetItemIndex(ReadField(kChainFields[1], Prefs()).Index);
  }

  // Regain needs both the main switch and item 1 of the normalising list. Adding a sound track
  // depends on a loaded file alone, not on the switch.
  void UpdateEnabledStates() {
    const bool on = cbEnableAudioSwitcher->Checked();
    cbNormalize->SetEnabled(on);
    gbTimeshift->SetEnabled(on);
    edtShift->SetEnabled(on);
    cbRegain->SetEnabled(on && cbNormalize->ItemIndex() == 1);
    btnAddSound->SetEnabled(host_.FileLoaded());
  }

  // Also enables or disables the bands and the equaliser's controls, so the main switch calls it
  // too. A slider at -50 is labelled 50.
  void UpdateBandLabels() {
    const bool on = cbEnableAudioSwitcher->Checked();
    for (int i = 0; i < 10; ++i) {
      pnBandVal[i]->SetText(BandText(tbBand[i]->Position()));
      tbBand[i]->SetEnabled(on);
    }
    for (TControl* c : std::initializer_list<TControl*>{cbEqEnabled, cbPreset, btnReset, btnOpen, btnSave})
      c->SetEnabled(on);
  }

  // Without a player nothing is applied, and the preferences are left alone as well.
  void ApplySettings() {
    CKQPlayerVideo* v = host_.Video();
    if (!v) return;
    // Starts from the engine's present settings, so that a field not set below goes back as it
    // was.
    v->SoundGetParams(v->audioParams);
    TAudioSetupDelphi& a = v->audioParams;
    result_.NeedMediaReload = cbEnableAudioSwitcher->Checked() != a.use_strim_switcher;
    a.use_strim_switcher = cbEnableAudioSwitcher->Checked();
    a.audio_time_shift = ShiftValue(edtShift->Text());
    // An empty selection is -1 and counts as method 0.
    a.normalize_method = cbNormalize->ItemIndex() < 0 ? 0 : cbNormalize->ItemIndex();
    a.normalize_recover = cbRegain->Checked();
    CXMLPrefs& p = Prefs();
    p.WriteBool(L"AudioSw.Eq.Enabled", cbEqEnabled->Checked());
    for (int i = 0; i < 10; ++i) p.WriteInteger(BandKey(i), tbBand[i]->Position());
    // The preset is stored by name, not by index; FindPreset looks the name up at the next
    // opening.
    p.WriteString(L"AudioSw.Eq.Preset", cbPreset->ItemIndex() >= 0 ? cbPreset->Item(cbPreset->ItemIndex()) : L"");
    v->SaveEq();
    v->SoundSetPrms(a);
  }

  void SendEq() {
    if (CKQPlayerVideo* v = host_.Video()) {
      v->UpdateEqs();
      v->SaveEq();
    }
  }

  // Runs for a slider the user moved and, through SetBand, for one the dialog moved. It snaps
  // first, then stores, sends and labels, so all three see the final position.
  void BandChanged(int i) {
    if (disabledChangeNotify_) return;
    const int pos = tbBand[i]->Position();
    // A drag to 3 goes back to 0 here, before the loop below reads the sliders again.
    if (SnapBand(pos) != pos) {
      tbBand[i]->SetPosition(0);  // the system sends no change for our own move
    }
    // A band moved by hand no longer matches the chosen preset, so the list goes to "(User)".
    // PresetChanged and Reset clear the flag to keep their own choice.
    if (manualChange_) cbPreset->SetItemIndex(kUserPreset);
    for (int k = 0; k < 10; ++k) Prefs().WriteInteger(BandKey(k), tbBand[k]->Position());
    SendEq();
    UpdateBandLabels();
  }

  // Moving a slider from code sends no change, so BandChanged is called directly. A band already
  // in place is skipped, which saves a round of writes and an update of the player.
  void SetBand(int i, int position) {
    if (tbBand[i]->Position() == position) return;
    tbBand[i]->SetPosition(position);
    BandChanged(i);
  }

  void PresetChanged() {
    const int i = cbPreset->ItemIndex();
    // "(User)" has no bands of its own; choosing it leaves the sliders as they are.
    if (i < 0 || i == kUserPreset) return;
    const TEqPreset& p = EqPresets()[size_t(i)];
    // Without this, the first band to move would switch the list from the chosen preset to
    // "(User)".
    manualChange_ = false;
    for (int b = 0; b < 10; ++b) SetBand(b, p.Bands[size_t(b)]);
    manualChange_ = true;
    Prefs().WriteString(L"AudioSw.Eq.Preset", p.Name);
  }

  // Selects "(Default)" and moves the bands to 0 without writing the preset's name, which is left
  // to ApplySettings.
  void Reset() {
    manualChange_ = false;
    cbPreset->SetItemIndex(0);
    for (int b = 0; b < 10; ++b) SetBand(b, 0);
    manualChange_ = true;
  }

  void OpenPreset() {
    TOpenDialog d;
    d.Filter = L"*.eq|*.eq";
    d.DefaultExt = L"eq";
    d.InitialDir = host_.PrefsFolder();
    d.OwnerHandle = f_.Handle();
    if (!d.Execute()) return;
    std::ifstream in(d.FileName.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream failed, and then nothing is parsed.
    const std::optional<TEqBands> bands = in || in.eof() ? ParseEqFile(bytes) : std::nullopt;
    if (!bands) {
      // Outside input: a file that is not a preset changes nothing.
      LogWrite(L" Not an equaliser preset: " + d.FileName);
      MessageBoxW(f_.Handle(), (L"\"" + d.FileName + L"\" is not an equaliser preset file.").c_str(),
                  LangStr(L"Command.402").c_str(), MB_ICONWARNING | MB_OK);
      return;
    }
    // The sliders move only after the whole file has passed. Values still snap on the way: B1=4
    // ends at 0.
    for (int b = 0; b < 10; ++b) SetBand(b, (*bands)[size_t(b)]);
    // Needed when the file holds the bands already set: SetBand then skips them all and the list
    // would keep its old name.
    cbPreset->SetItemIndex(kUserPreset);
    disabledChangeNotify_ = false;
  }

  void SavePreset() {
    TSaveDialog d;
    d.Filter = L"*.eq|*.eq";
    d.DefaultExt = L"eq";
    d.InitialDir = host_.PrefsFolder();
    d.OwnerHandle = f_.Handle();
    if (!d.Execute()) return;
    TEqBands bands{};
    // Saves slider positions, not the shown values: a band labelled 50 is written as -50, and
    // OpenPreset reads it back without changing the sign.
    for (int b = 0; b < 10; ++b) bands[size_t(b)] = tbBand[b]->Position();
    std::ofstream out(d.FileName.c_str(), std::ios::binary | std::ios::trunc);
    out << EqFileText(bands);
  }

  void BalanceChanged() {
    const int pos = tbBalance->Position();
    const int snapped = SnapBalance(pos, BalanceKeyboardMode);
    // With the mouse, 300 goes back to 0 here; after a key press it stays. The hint and the player
    // both get the snapped value.
    if (snapped != pos) tbBalance->SetPosition(snapped);
    tbBalance->Hint = BalanceHint(snapped);
    // A hint already up would keep the value the drag started with.
    Application().ActivateHint(*tbBalance);
    CKQPlayerVideo* v = host_.Video();
    if (v && host_.FileLoaded()) v->SoundSetBalance(snapped);
  }

  // The engine's balance, shown with no change of our own; the hint reads it too.
  void LoadBalance(int pos) {
    tbBalance->SetPosition(pos);
    // The position is read back from the slider, which keeps it within its range.
    tbBalance->Hint = BalanceHint(tbBalance->Position());
  }

  void BalanceKey(WORD& key) {
    // Set before the move, because one step of 160 from the centre is less than 500 and would snap
    // straight back to 0.
    BalanceKeyboardMode = true;
    int pos = tbBalance->Position();
    if (key == VK_LEFT || key == VK_DOWN) pos -= 160;
    else if (key == VK_UP || key == VK_RIGHT) pos += 160;
    else if (key == '0' || key == VK_NUMPAD0) {
      // Returning to the centre also turns snapping on again for the mouse.
      pos = 0;
      BalanceKeyboardMode = false;
    } else {
      return;
    }
    // Marks the key as handled, so that the slider does not act on it as well.
    key = 0;
    tbBalance->SetPosition(pos);
    // Reads the position again, so a step past the end, such as 9900 + 160, goes to the player as
    // 10000.
    BalanceChanged();
  }

  void StreamChosen() {
    CKQPlayerVideo* v = host_.Video();
    const int i = cbSoundStream->ItemIndex();
    if (!v || i < 0 || cbSoundStream->Count() == 0) return;
    v->SetAudioStream(i, -1);
    // The balance is asked for again after the switch, so the slider shows what the engine now
    // uses.
    LoadBalance(v->SoundGetBalance());
  }

  void AddSound() {
    CKQPlayerVideo* v = host_.Video();
    if (!v) return;
    const int old = v->GetAudioStreamsCount();
    host_.AddSound();
    cbSoundStream->Clear();
    const int count = v->GetAudioStreamsCount();
    if (count < 1) return;
    for (int i = 0; i < count; ++i) cbSoundStream->AddItem(v->GetAudioStreamName(i));
    // A higher count means a track was added, and the last one is taken as the new one: going from
    // 2 to 3 selects stream 2. If the count stays the same, the current stream is kept.
    if (count > old) v->SetAudioStream(count - 1, -1);
    const int now = v->GetAudioStreamIndex();
    // The player's index is checked against the list, since it may name no stream.
    if (now >= 0 && now < count) cbSoundStream->SetItemIndex(now);
    cbSoundStream->SetEnabled(true);
  }

  // Only a reference, so the host must outlive the dialog.
  IAudioPropsHost& host_;
  TForm f_;
  TCheckBox *cbEnableAudioSwitcher = nullptr, *cbRegain = nullptr, *cbEqEnabled = nullptr;
  TComboBox *cbNormalize = nullptr, *cbPreset = nullptr, *cbSoundStream = nullptr;
  TGroupBox *gbTimeshift = nullptr, *gbBalance = nullptr, *gbEqualizer = nullptr;
  TEdit* edtShift = nullptr;
  TUpDown* UpDown1 = nullptr;
  TTrackBar* tbBalance = nullptr;
  TTrackBar* tbBand[10] = {};
  TLabel* pnBand[10] = {};
  TLabel* pnBandVal[10] = {};
  TLabel* lPreset = nullptr;
  TButton *btnReset = nullptr, *btnOpen = nullptr, *btnSave = nullptr, *btnAddSound = nullptr;
  TAudioPropsResult result_;
  // firstLoad_ holds until FormShow has filled the controls, disabledChangeNotify_ silences
  // BandChanged, and manualChange_ is false while a preset or a reset moves the bands.
  bool firstLoad_ = true, disabledChangeNotify_ = false, manualChange_ = true;
  int HintDelay = 500;  // the application's hint pause, given back at close
};

}  // namespace

void ShowAudioProps(HWND owner, IAudioPropsHost& host) {
  // One dialog at a time: a second opening (a command or a global hot key
  // reaching the modal loop) brings the open one to the front.
  static TfrAudioProps* shown = nullptr;
  // The host passed with a second call is not used; the open dialog keeps its own.
  if (shown) {
    shown->BringToFront();
    return;
  }
  TfrAudioProps dialog(host);
  // Declared after the dialog and so destroyed before it: shown is null again before the object
  // goes, on any way out of the function.
  struct Forget {
    ~Forget() { shown = nullptr; }
  } forget;
  shown = &dialog;
  dialog.Run(owner);
}

}  // namespace kq
