/*
 * Builds the sound page from two tables and adds by hand what they can't express: device and
 * speaker lists, arrow controls, the volume ceiling and boost, and the audio decoder's registry
 * values. Fields in kFields are read and written by the base page; the rest is loaded in ReadPrefs
 * and ReadDecoder and saved in AfterApply through ApplyBoost and WriteDecoder. Control names tie
 * the tables and the code together, so a renamed control must change in every place. Handlers
 * raise NeedReloadMedia or NeedReloadApp when a change needs a reload.
 */
#include "settings/SoundPage_win.h"

#include <objbase.h>

#include <cstring>

#include "core/Core.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperShell.h"
#include "mainwindow/MainForm.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/gui/Dialogs.h"
#include "platform/TextCase.h"
#include "playback/Player.h"
#include "playback/SoundOut.h"
#include "playback/PlayerVideo.h"
#include "settings/ASDirsDialog_win.h"
#include "settings/ConfigWindow_win.h"
#include "settings/DefAudioLangDialog_win.h"
#include "settings/SoundRules.h"

namespace kq {

namespace {

// Lies under HKEY_CURRENT_USER. ReadDecoder opens it for reading and falls back to defaults when
// it is absent; WriteDecoder creates it.
constexpr wchar_t kDecoderKey[] = L"SOFTWARE\\KQ-Codecs\\INT Audio Decoder";

// The null entry ends the loop in UpdateLang. The order fixes the item numbers that SpeakerItem
// returns and SpeakerLayout takes, so an entry can't be moved alone.
const wchar_t* const kSpeakers[] = {L"Config.Sound.cbOutSpeakers.0", L"Config.Sound.cbOutSpeakers.1",
                                    L"Config.Sound.cbOutSpeakers.2", L"Config.Sound.cbOutSpeakers.3",
                                    L"Config.Sound.cbOutSpeakers.4", L"Config.Sound.cbOutSpeakers.5",
                                    L"Config.Sound.cbOutSpeakers.6", nullptr};

using K = TFieldKind;
using R = TReload;

// The first column must match a control name in kPlaces. Controls missing here, such as
// cbEnable_Boost, cbSoundDevice and the decoder boxes, are handled by the page's own code. The
// limits 0 and 100 of edProcVolSpeed and 1 and 50 of edVolumeStep are repeated for the arrows in
// CreateControls and have to stay equal.
const TFieldBinding kFields[] = {
    {L"cbVolumeMaster", K::Check, L"Sound.VolumeMaster", 0, 0, 0, 1, L"Config.Sound.VolumeControl.Master", true, false,
     R::App},
    {L"cbUseSystemVolume", K::Check, L"Sound.VolumeMaster_UseSystemVol", 0, 0, 0, 1,
     L"Config.Sound.VolumeControl.Master.System", true},
    {L"cbAddSound", K::Check, L"Sound.AddSound", 1, 0, 0, 1, L"Config.Sound.AddSound", true, false, R::Media},
    {L"cbAdvSpeedVolume", K::Check, L"Nastr.AdvSpeedVolume", 0, 0, 0, 1, L"Command.3151", false, true},
    {L"edProcVolSpeed", K::Number, L"Nastr.ProcVolSpeed", 50, 0, 100, 1, L"Config.Sound.ProcVolSpeed", false, true},
    {L"cbASDirs", K::Check, L"Sound.ExternalFolders.Use", 0, 0, 0, 1, L"Config.Sound.ASDirs"},
    {L"edVolumeStep", K::Number, L"Sound.VolumeStep", 5, 1, 50, 1, L"Config.Sound.VolumeStep", true},
    {L"edtMidiSf", K::Text, L"Sound.MidiSoundfontsPath", 0},
    {L"edtSavePath", K::Text, L"Radio.Recording.SavePath", 0, 0, 0, 1, L"Config.Sound.Radio.SavePath"},
    {L"edtFNTemplate", K::Text, L"Radio.Recording.FNTemplate", 0, 0, 0, 1, L"Config.Sound.Radio.FNTemplate", true},
    {L"cbKQBB_Rec_SplitStream", K::Check, L"Radio.Recording.KQBB_Rec_SplitStream", 0, 0, 0, 1,
     L"Config.Sound.Radio.KQBB_Rec_SplitStream"},
    {L"cbAutoRec", K::Check, L"Radio.Recording.AutoRec", 0, 0, 0, 1, L"Config.Sound.Radio.AutoRec"},
    {L"edtPlayPath", K::Text, L"Radio.Play.PlayPath", 0, 0, 0, 1, L"Config.Sound.Radio.lblPlayPath"},
    {L"cbOnRadioMinimize", K::Check, L"Radio.Play.OnRadioMinimize", 0, 0, 0, 1, L"Config.Sound.Radio.cbOnRadioMinimize"},
    {L"edtBufSz", K::Text, L"Radio.Net.KQBB_BuffSz", 0, 0, 0, 1, L"Config.Sound.Radio.lblBufferSize"},
    {L"edtConTimeout", K::Text, L"Codecs.SC_Conn_TimeOut", 0, 0, 0, 1, L"Config.Sound.Radio.lblConTimeout"},
    {L"edtReadTimeout", K::Text, L"Codecs.SC_Read_TimeOut", 0, 0, 0, 1, L"Config.Sound.Radio.lblReadTimeout"},
};

using P = TPlaceKind;
// The widths keep right edges in line: a full group starts at 6 and is 520 wide, ending at 526;
// the right half group starts at 14 + 256 = 270 and is 520 - 256 - 8 = 256 wide, ending at 526
// too.
constexpr int kW = 540, kTabH = 504, kIn = 520, kHalf = 256;

// Each child row names its parent, and the parent's row stands above it. Positions count from the
// parent, so moving a group takes its controls along.
const TPlace kPlaces[] = {
    {L"tsCommon", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Sound.Common.Caption"},
    {L"gbVolumeControl", P::Group, Bounds(6, 6, kIn, 70), L"tsCommon", L"Config.Sound.VolumeControl"},
    {L"cbVolumeMaster", P::Check, Bounds(12, 22, kIn - 24, 20), L"gbVolumeControl"},
    {L"cbUseSystemVolume", P::Check, Bounds(28, 44, kIn - 40, 20), L"gbVolumeControl"},
    {L"gbSoundOut", P::Group, Bounds(6, 82, kIn, 76), L"tsCommon", L"Config.Sound.DeviceDefaultTrack"},
    {L"cbDefAudioStream", P::Combo, Bounds(12, 22, 200, 24), L"gbSoundOut"},
    {L"btnDefAUdioLang", P::Button, Bounds(224, 21, kIn - 236, 26), L"gbSoundOut", L"Forms.Sound.DefAudio.DefVideoLang"},
    {L"cbAddSound", P::Check, Bounds(12, 50, kIn - 24, 20), L"gbSoundOut"},
    {L"gbASDirs", P::Group, Bounds(6, 164, kIn, 48), L"tsCommon", L"Config.Sound.ASDirs"},
    {L"cbASDirs", P::Check, Bounds(12, 20, kIn - 200, 20), L"gbASDirs", L"Config.Sound.ASDirs"},
    {L"btnASDirs", P::Button, Bounds(kIn - 172, 16, 160, 26), L"gbASDirs", L"Config.Sound.ASDirs.Btn"},
    {L"gbVolumeStep", P::Group, Bounds(6, 218, kHalf, 52), L"tsCommon", L"Config.Sound.VolumeStep"},
    {L"edVolumeStep", P::Edit, Bounds(12, 20, 60, 22), L"gbVolumeStep"},
    {L"gbMaxVolBoost", P::Group, Bounds(14 + kHalf, 218, kIn - kHalf - 8, 100), L"tsCommon",
     L"Config.Sound.gbMaxVolBoost"},
    {L"cbEnable_Boost", P::Check, Bounds(12, 20, 230, 20), L"gbMaxVolBoost", L"OSD.Boost.On"},
    {L"edtMaxVol", P::Edit, Bounds(12, 44, 180, 22), L"gbMaxVolBoost", L"OSD.Volume", false, 110},
    {L"edtMaxBoost", P::Edit, Bounds(12, 70, 180, 22), L"gbMaxVolBoost", L"Config.Sound.lblMaxBoost", false, 110},
    {L"gbAdvSpeedVolume", P::Group, Bounds(6, 276, kHalf, 76), L"tsCommon", nullptr, true},
    {L"cbAdvSpeedVolume", P::Check, Bounds(12, 20, kHalf - 24, 20), L"gbAdvSpeedVolume"},
    {L"edProcVolSpeed", P::Edit, Bounds(12, 46, kHalf - 24, 22), L"gbAdvSpeedVolume", nullptr, false, 160},
    {L"tsOutput", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Sound.OutputTab"},
    {L"cbSoundDevice", P::Combo, Bounds(6, 8, kIn - 176, 24), L"tsOutput"},
    {L"btnFilterPrefs", P::Button, Bounds(kIn - 160, 7, 166, 26), L"tsOutput", L"Filters.PropertiesDialog"},
    {L"gbOutSpeakers", P::Group, Bounds(6, 40, kIn, 52), L"tsOutput", L"Config.Sound.gbOutSpeakers"},
    {L"cbOutSpeaks", P::Combo, Bounds(12, 20, 240, 24), L"gbOutSpeakers"},
    {L"gbSpdif", P::Group, Bounds(6, 156, kIn, 92), L"tsOutput", L"Config.Sound.SpdifPassthrough", true},
    {L"cbAC3", P::Check, Bounds(12, 20, 160, 20), L"gbSpdif"},
    {L"cbDTS", P::Check, Bounds(12, 42, 160, 20), L"gbSpdif"},
    {L"cbEncodeAC3", P::Check, Bounds(12, 64, 300, 20), L"gbSpdif", L"Config.Sound.SpdifPassthrough.EncodeToAC3"},
    {L"cbEAC3", P::Check, Bounds(190, 20, 160, 20), L"gbSpdif"},
    {L"cbTrueHD", P::Check, Bounds(190, 42, 160, 20), L"gbSpdif"},
    {L"cbDTSHD", P::Check, Bounds(360, 20, 150, 20), L"gbSpdif"},
    {L"gbOutputFormats", P::Group, Bounds(6, 254, kIn, 48), L"tsOutput", L"Config.Sound.OutputSampleFormats", true},
    {L"cbInt16", P::Check, Bounds(12, 20, 100, 20), L"gbOutputFormats"},
    {L"cbInt24", P::Check, Bounds(132, 20, 100, 20), L"gbOutputFormats"},
    {L"cbInt32", P::Check, Bounds(252, 20, 100, 20), L"gbOutputFormats"},
    {L"cbFloat", P::Check, Bounds(372, 20, 100, 20), L"gbOutputFormats"},
    {L"cbApplyDRCAC3", P::Check, Bounds(12, 308, kIn - 12, 20), L"tsOutput", L"Config.Sound.ApplyDRC_AC3EAC3", true},
    {L"gbMidiSf", P::Group, Bounds(6, 98, kIn, 52), L"tsOutput", L"Config.Sound.OutputTab.MidiSoundfonts"},
    {L"edtMidiSf", P::Edit, Bounds(12, 20, kIn - 64, 22), L"gbMidiSf"},
    {L"btnMidiSf", P::Button, Bounds(kIn - 46, 19, 34, 24), L"gbMidiSf"},
    {L"tsRadio", P::Tab, Bounds(8, 8, kW, kTabH), nullptr, L"Config.Sound.Radio.Caption"},
    {L"gbRecSettings", P::Group, Bounds(6, 6, kIn, 122), L"tsRadio", L"Config.Sound.Radio.RecSettings"},
    {L"edtSavePath", P::Edit, Bounds(12, 20, kIn - 64, 22), L"gbRecSettings", nullptr, false, 160},
    {L"btRecDir", P::Button, Bounds(kIn - 46, 19, 34, 24), L"gbRecSettings"},
    {L"edtFNTemplate", P::Edit, Bounds(12, 46, kIn - 24, 22), L"gbRecSettings", nullptr, false, 160},
    {L"cbKQBB_Rec_SplitStream", P::Check, Bounds(12, 74, kIn - 24, 20), L"gbRecSettings"},
    {L"cbAutoRec", P::Check, Bounds(12, 96, kIn - 24, 20), L"gbRecSettings"},
    {L"gbConSets", P::Group, Bounds(6, 134, kIn, 100), L"tsRadio", L"Config.Sound.Radio.gbConSettings"},
    {L"edtConTimeout", P::Edit, Bounds(12, 20, 260, 22), L"gbConSets", nullptr, false, 160},
    {L"edtReadTimeout", P::Edit, Bounds(12, 46, 260, 22), L"gbConSets", nullptr, false, 160},
    {L"edtBufSz", P::Edit, Bounds(12, 72, 260, 22), L"gbConSets", nullptr, false, 160},
    {L"gbPlaySeeings", P::Group, Bounds(6, 240, kIn, 76), L"tsRadio", L"Config.Sound.Radio.gbPlaySeeings"},
    {L"edtPlayPath", P::Edit, Bounds(12, 20, kIn - 64, 22), L"gbPlaySeeings", nullptr, false, 160},
    {L"btPlayDir", P::Button, Bounds(kIn - 46, 19, 34, 24), L"gbPlaySeeings"},
    {L"cbOnRadioMinimize", P::Check, Bounds(12, 48, kIn - 24, 20), L"gbPlaySeeings"},
};

// Ties a check box to a DWORD value of the decoder's key. Text is a fixed caption for format names
// that need no translation; null leaves the caption that came from the language text.
struct TRegBox {
  const wchar_t* Control;
  const wchar_t* Value;
  const wchar_t* Text;
};
// One table drives the click handlers, ReadDecoder and WriteDecoder, so a new row is wired, read
// and written with no further code, provided its control stands in kPlaces as a check box.
const TRegBox kRegBoxes[] = {
    {L"cbAC3", L"SPDIF_ac3", L"AC-3 (SPDIF/HDMI)"},   {L"cbDTS", L"SPDIF_dts", L"DTS (SPDIF/HDMI)"},
    {L"cbEncodeAC3", L"SPDIF_ac3enc", nullptr},       {L"cbEAC3", L"HDMI_eac3", L"E-AC3 (HDMI)"},
    {L"cbTrueHD", L"HDMI_truehd", L"TrueHD (HDMI)"},  {L"cbDTSHD", L"HDMI_dtshd", L"DTS-HD (HDMI)"},
    {L"cbInt16", L"SampleFormat_int16", L"Int16"},    {L"cbInt24", L"SampleFormat_int24", L"Int24"},
    {L"cbInt32", L"SampleFormat_int32", L"Int32"},    {L"cbFloat", L"SampleFormat_float", L"Float"},
    {L"cbApplyDRCAC3", L"DRC", nullptr},
};

CXMLPrefs& Prefs() { return *Core->Prefs; }

// Gives no value when the entry is missing, has another type or is longer than four bytes. Callers
// can thus tell an absent entry, which keeps its default, from a stored 0.
std::optional<DWORD> RegDword(HKEY key, const wchar_t* name) {
  DWORD v = 0, size = sizeof v, type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return v;
}

// Missing, non-string or overlong entries all give an empty text.
std::wstring RegText(HKEY key, const wchar_t* name) {
  wchar_t buf[64] = {};
  // Holds back one character of the zeroed buffer: 126 of 128 bytes may be filled, so the text
  // ends in a zero even if the registry data has no terminator.
  DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return buf;
}

}  // namespace

TCPSound::TCPSound() : TBoundPage(kPlaces, kFields) { Name = L"CPSound"; }

namespace {
// The cast is unchecked: the name must belong to a check box.
TCheckBox* TCPSoundBox(TBoundPage& p, const wchar_t* name) { return static_cast<TCheckBox*>(p.Control(name)); }
}  // namespace

void TCPSound::CreateControls() {
  // Must run first, because everything below looks up by name the controls it makes.
  TBoundPage::CreateControls();
  for (const TRegBox& b : kRegBoxes) {
    TControl* c = Control(b.Control);
    if (b.Text) c->SetText(b.Text);
    c->OnClick = [this](TControl&) { FormatClicked(); };
  }
  // A click on either frame works its check box, which sits in the caption.
  for (const wchar_t* frame : {L"gbAdvSpeedVolume", L"gbASDirs"}) {
    // Skips the "gb" of the frame's name: "gbASDirs" becomes "cbASDirs". The handler keeps its own
    // copy of the string, since this one ends with the loop pass.
    const std::wstring box = std::wstring(L"cb") + (frame + 2);
    // BM_CLICK acts like a user's click, so the box toggles and its own click handling runs as
    // well.
    Control(frame)->OnClick = [this, box](TControl&) { SendMessageW(Control(box)->Handle(), BM_CLICK, 0, 0); };
  }
  // Numbers stepped by arrows; only the ceiling takes typing as well.
  struct TArrows {
    const wchar_t *Edit, *Name;
    int Min, Max, Step;
  };
  for (const TArrows& u : {TArrows{L"edProcVolSpeed", L"udProcVolSpeed", 0, 100, 5},
                           TArrows{L"edVolumeStep", L"udVolumeStep", 1, 50, 1},
                           TArrows{L"edtMaxVol", L"udMaxVol", 100, 500, 10},
                           TArrows{L"edtMaxBoost", L"udMaxBoost", 0, 5, 1}}) {
    TControl* edit = Control(u.Edit);
    TControl* parent = edit->Parent();
    // The parent control owns the arrows; arrows_ merely points at them so that ReadPrefs can set
    // their positions.
    auto* arrows = parent->Own(new TUpDown);
    TUpDown::CreateArgs ua;
    ua.Bounds = Bounds(edit->Left() + edit->Width(), edit->Top(), 16, edit->Height());
    ua.Associate = edit;
    ua.Min = u.Min;
    ua.Max = u.Max;
    arrows->Create(*parent, ua);
    arrows->Name = u.Name;
    // A single entry with a delay of 0 seconds makes the step hold from the start and never speed
    // up: the ceiling moves 100, 110, 120.
    UDACCEL accel{0, static_cast<UINT>(u.Step)};
    SendMessageW(arrows->Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    if (std::wstring(u.Edit) != L"edtMaxVol") SendMessageW(edit->Handle(), EM_SETREADONLY, TRUE, 0);
    arrows_.push_back(arrows);
  }
  // Only digits reach the ceiling.
  Control(L"edtMaxVol")->OnKeyPress = [](TControl&, wchar_t& key) {
    // Backspace has to pass, or digits could not be erased. The range is not enforced while
    // typing, as "2" on the way to "250" is below it; ApplyBoost clamps the final number.
    if (key != L'\b' && (key < L'0' || key > L'9')) key = 0;
  };
  static_cast<TComboBox*>(Control(L"cbSoundDevice"))->OnChange = [this](TControl&) { DeviceChanged(); };
  static_cast<TComboBox*>(Control(L"cbOutSpeaks"))->OnChange = [this](TControl&) {
    // Filling the list from the stored settings is no change by the user and must not ask for a
    // reload.
    if (!Reading()) NeedReloadMedia = true;
  };
  // A folder or file that is not there shows in red; it is stored all the same.
  for (const wchar_t* n : {L"edtMidiSf", L"edtSavePath", L"edtPlayPath"}) {
    // The soundfont path is tested as a file, the other two as folders; one that exists shows in
    // green.
    const bool file = std::wstring(n) == L"edtMidiSf";
    static_cast<TEdit*>(Control(n))->OnChange = [file](TControl& c) {
      const std::wstring t = c.Text();
      static_cast<TEdit&>(c).FontColor = (file ? FileExists(t) : DirectoryExists(t)) ? TColor(RGB(0, 128, 0)) : clRed;
      c.Invalidate();
    };
  }
}

// The names are those of the button rows in kPlaces. Paths picked here only go into the edit
// fields and reach the preferences when the page is applied.
void TCPSound::ButtonClicked(const std::wstring& name) {
  if (name == L"btnDefAUdioLang") {
    if (ShowDefAudioLangDialog(frConfig)) NeedReloadApp = true;
  } else if (name == L"btnASDirs") {
    ShowASDirsDialog(frConfig);
  } else if (name == L"btnFilterPrefs") {
    ShowDeviceProps();
  } else if (name == L"btnMidiSf") {
    TOpenDialog d;
    d.Title = LangStr(L"Config.Sound.OutputTab.MidiSoundfonts");
    d.Filter = L"Soundfonts (*.sf2)|*.sf2";
    d.FileName = Control(L"edtMidiSf")->Text();
    if (frConfig) frConfig->SwitchCfgTopPos(nullptr, true);
    const bool picked = d.Execute(this);
    // Cleared before the result is looked at, so a cancelled dialog clears it too.
    TopTimerPaused = false;
    if (picked) Control(L"edtMidiSf")->SetText(d.FileName);
  } else if (name == L"btRecDir" || name == L"btPlayDir") {
    TControl* field = Control(name == L"btRecDir" ? L"edtSavePath" : L"edtPlayPath");
    if (frConfig) frConfig->SwitchCfgTopPos(nullptr, true);
    const std::wstring chosen = TSystemHelper::SelectFolder(field->Text(), Handle());
    TopTimerPaused = false;
    // An empty result means that no folder was chosen, and the field keeps its path.
    if (!chosen.empty()) field->SetText(chosen);
  }
}

// Refills both lists in the current language. Clearing a list drops its selection, so each index
// is saved before and set again after.
void TCPSound::UpdateLang() {
  TBoundPage::UpdateLang();
  if (TControl* g = Control(L"gbAdvSpeedVolume")) g->SetText(L"      " + LangStr(L"Command.3151") + L" ");
  auto* stream = static_cast<TComboBox*>(Control(L"cbDefAudioStream"));
  const int index = stream->ItemIndex();
  stream->Clear();
  // Item 0 is "N/A", items 1 to 5 are track numbers and item 6 is external audio.
  // DefaultStreamItem and DefaultStreamStored convert between these positions and the stored
  // number, so the order matters.
  for (const wchar_t* t : {L"N/A", L"1", L"2", L"3", L"4", L"5"}) stream->AddItem(t);
  stream->AddItem(LangStr(L"ExternalAudio"));
  stream->SetItemIndex(index);
  stream->Hint = LangStr(L"Config.Sound.DefAudioTrack.Hint");
  Control(L"cbSoundDevice")->Hint = LangStr(L"Config.Sound.SoundDevice.Hint");
  auto* speakers = static_cast<TComboBox*>(Control(L"cbOutSpeaks"));
  const int sp = speakers->ItemIndex();
  speakers->Clear();
  for (int i = 0; kSpeakers[i]; ++i) speakers->AddItem(LangStr(kSpeakers[i]));
  // On the first call nothing is selected yet and the index is -1; the first layout is taken then.
  speakers->SetItemIndex(sp < 0 ? 0 : sp);
  // These three carry no preference of their own, so the base leaves their hints unset.
  Control(L"btnDefAUdioLang")->Hint = LangStr(L"Config.Sound.DefAudioLang.Hint");
  Control(L"cbApplyDRCAC3")->Hint = LangStr(L"Config.Sound.ApplyDRC_AC3EAC3.Hint");
  Control(L"gbMaxVolBoost")->Hint = LangStr(L"Config.Sound.gbMaxVolBoost.Hint");
  Control(L"cbEnable_Boost")->Hint = LangStr(L"Config.Sound.gbMaxVolBoost.Hint");
  for (const wchar_t* n : {L"btnMidiSf", L"btRecDir", L"btPlayDir"}) Control(n)->SetText(L"...");
}

// Loads the bound fields through the base, then the values the page handles itself. The arrows and
// enable states come last because they are derived from the texts and ticks set before them.
void TCPSound::ReadPrefs() {
  LogWrite(L"+TCPSound.ReadPrefs");
  TBoundPage::ReadPrefs();
  auto* stream = static_cast<TComboBox*>(Control(L"cbDefAudioStream"));
  stream->SetItemIndex(DefaultStreamItem(Prefs().ReadInteger(L"Sound.DefaultStream")));
  ReadDecoder();
  // The devices as the system lists them, the renderer library's own after them.
  auto* devices = static_cast<TComboBox*>(Control(L"cbSoundDevice"));
  devices->Clear();
  std::vector<std::wstring> names;
  // COM may already be running on this thread. S_FALSE counts as success and needs its own
  // CoUninitialize; a failure, as with another threading model, must not be balanced, hence the
  // flag.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  so_.EnumSoundDevices(names, Prefs().ReadString(L"Sound.OutDevice"));
  if (com) CoUninitialize();
  // Three enumerated names make a list of four items; with two or fewer nothing is added.
  if (names.size() > 2) names.push_back(TSoundOut::kWasapiName);
  for (const std::wstring& n : names) devices->AddItem(n);
  // Stands as the fallback: if the stored name matches no item, the first device stays chosen and
  // AfterApply stores that one. An empty list gets -1, for which AfterApply leaves the stored name
  // alone.
  devices->SetItemIndex(devices->Count() > 0 ? 0 : -1);
  const std::wstring stored = Prefs().ReadString(L"Sound.OutDevice");
  for (int i = 0; i < devices->Count(); ++i)
    if (SameText(devices->Item(i), stored)) {
      devices->SetItemIndex(i);
      break;
    }
  // Sets the properties button for the device just selected.
  DeviceChanged();
  TCPSoundBox(*this, L"cbEnable_Boost")->SetChecked(Prefs().ReadBool(L"Sound.Enable_Boost"));
  Control(L"edtMaxVol")->SetText(std::to_wstring(Prefs().ReadInteger(L"Sound.max_Volume")));
  // The store holds ten times the number shown, as ApplyBoost writes it, and BoostShown turns it
  // back into the field's 0 to 5.
  Control(L"edtMaxBoost")->SetText(std::to_wstring(BoostShown(Prefs().ReadInteger(L"Sound.max_Boost"))));
  const int tab = Prefs().ReadInteger(L"Config.ActiveTabSound");
  if (Tabs() && tab != 0) {
    // A stored 1 opens the second tab and any other non-zero number the third; 0 leaves the
    // current tab. The change handler is then called by hand.
    Tabs()->SetTabIndex(tab == 1 ? 1 : 2);
    Tabs()->OnChange(*Tabs());
  }
  // The arrows start from the numbers shown.
  for (TUpDown* u : arrows_) {
    int32_t v = 0;
    if (TControl* edit = Control(u->Name == L"udProcVolSpeed" ? L"edProcVolSpeed"
                                 : u->Name == L"udVolumeStep" ? L"edVolumeStep"
                                 : u->Name == L"udMaxVol"     ? L"edtMaxVol"
                                                              : L"edtMaxBoost");
        TryStrToInt(edit->Text(), v))
      u->SetPosition(v);
  }
  UpdateEnables();
  LogWrite(L"-TCPSound.ReadPrefs");
}

// Sets the defaults first and lays the registry over them. Without the key, Float is the only box
// ticked and the first speaker item is chosen; with it, an entry that is missing still keeps its
// default.
void TCPSound::ReadDecoder() {
  for (const TRegBox& b : kRegBoxes) TCPSoundBox(*this, b.Control)->SetChecked(false);
  TCPSoundBox(*this, L"cbFloat")->SetChecked(true);
  auto* speakers = static_cast<TComboBox*>(Control(L"cbOutSpeaks"));
  speakers->SetItemIndex(0);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kDecoderKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  speakers->SetItemIndex(SpeakerItem(RegDword(key, L"Mixer"), RegText(key, L"MixerLayout")));
  // A stored 0 clears a default tick, for example that of Float, while an absent value does not.
  for (const TRegBox& b : kRegBoxes)
    if (auto v = RegDword(key, b.Value)) TCPSoundBox(*this, b.Control)->SetChecked(*v != 0);
  RegCloseKey(key);
}

// Shared by all the boxes of kRegBoxes. Besides asking for a media reload it keeps at least one
// sample format ticked: clearing the last one ticks Float, which is why Float can't be cleared
// while it stands alone.
void TCPSound::FormatClicked() {
  if (Reading()) return;
  NeedReloadMedia = true;
  bool any = false;
  for (const wchar_t* n : {L"cbInt16", L"cbInt24", L"cbInt32", L"cbFloat"}) any = any || TCPSoundBox(*this, n)->Checked();
  if (!any) TCPSoundBox(*this, L"cbFloat")->SetChecked(true);
  // The DTS box governs whether DTS-HD can be clicked.
  UpdateEnables();
}

namespace {
// Copies the bytes between two GUID types of equal size; the assertion stops the build if the
// sizes ever differ.
TGUID ToTGUID(const GUID& g) {
  TGUID t{};
  static_assert(sizeof t == sizeof g);
  std::memcpy(&t, &g, sizeof t);
  return t;
}
}  // namespace

// The properties button serves a device whose renderer has pages of its own,
// and the renderer library's WASAPI renderer.
void TCPSound::DeviceChanged() {
  TControl* button = Control(L"btnFilterPrefs");
  // Off until proven useful, so the early return with no device chosen leaves the button disabled.
  button->SetEnabled(false);
  auto* devices = static_cast<TComboBox*>(Control(L"cbSoundDevice"));
  if (devices->ItemIndex() < 0) return;
  const GUID id = so_.GetDeviceGUID(devices->Item(devices->ItemIndex()));
  CKQPlayerVideo* video = frMain ? frMain->AttachedVideo() : nullptr;
  // The WASAPI renderer passes without an attached video. Another device needs a non-empty id and
  // a video object that can be asked about property pages; the order of the tests keeps a null
  // video from being used.
  button->SetEnabled(id == TSoundOut::kWasapiGuid || (id != GUID{} && video && video->FilterHasPropertyPageEx(ToTGUID(id))));
}

// Does nothing unless a device is chosen and a video object is attached, because that object opens
// the property windows.
void TCPSound::ShowDeviceProps() {
  auto* devices = static_cast<TComboBox*>(Control(L"cbSoundDevice"));
  const int i = devices->ItemIndex();
  CKQPlayerVideo* video = frMain ? frMain->AttachedVideo() : nullptr;
  if (i < 0 || !video) return;
  // The last item is the appended WASAPI renderer.
  if (i == devices->Count() - 1)
    video->ShowInternalFilterProps(ToTGUID(TSoundOut::kWasapiGuid), Handle());
  else
    video->FiltersShowPropsEx(ToTGUID(so_.GetDeviceGUID(devices->Item(i))), Handle());
}

// Derives the enable states from the current ticks, so it can be called again after any change. It
// disables controls without clearing them: a ticked DTS-HD box keeps its tick, and WriteDecoder
// still writes it as 1.
void TCPSound::UpdateEnables() {
  Control(L"cbUseSystemVolume")->SetEnabled(Value(L"cbVolumeMaster").Checked);
  Control(L"btnASDirs")->SetEnabled(Value(L"cbASDirs").Checked);
  Control(L"cbDTSHD")->SetEnabled(TCPSoundBox(*this, L"cbDTS")->Checked());
  const bool boost = TCPSoundBox(*this, L"cbEnable_Boost")->Checked();
  // The labels and arrows are not rows of kPlaces, so the names are looked up with a test for
  // null.
  for (const wchar_t* n : {L"edtMaxVol", L"edtMaxBoost", L"edtMaxVolLabel", L"edtMaxBoostLabel", L"udMaxVol", L"udMaxBoost"})
    if (TControl* c = FindControl(n)) c->SetEnabled(boost);
}

// The stored ceiling and boost stay as they are unless the group was changed.
void TCPSound::ApplyBoost() {
  int32_t maxVol = 0, boost = 0;
  // An empty or unreadable field falls back to the stored number instead of becoming 0 and then
  // the lower limit.
  if (!TryStrToInt(Control(L"edtMaxVol")->Text(), maxVol)) maxVol = Prefs().ReadInteger(L"Sound.max_Volume");
  if (!TryStrToInt(Control(L"edtMaxBoost")->Text(), boost)) boost = BoostShown(Prefs().ReadInteger(L"Sound.max_Boost"));
  // Typing can leave a number out of range: "50" becomes 100 and "900" becomes 500.
  maxVol = std::clamp(maxVol, 100, 500);
  boost = std::clamp(boost, 0, 5);
  const bool on = TCPSoundBox(*this, L"cbEnable_Boost")->Checked();
  // Compares after clamping, so a stored ceiling outside 100 to 500 counts as changed and is
  // rewritten. The boost is compared as shown, so a stored value that displays as the same number
  // is left as it is.
  if (maxVol == Prefs().ReadInteger(L"Sound.max_Volume") && boost == BoostShown(Prefs().ReadInteger(L"Sound.max_Boost")) &&
      on == Prefs().ReadBool(L"Sound.Enable_Boost"))
    return;
  Prefs().WriteBool(L"Sound.Enable_Boost", on);
  Prefs().WriteInteger(L"Sound.max_Volume", maxVol);
  // Back to the stored scale: a shown 3 is written as 30.
  Prefs().WriteInteger(L"Sound.max_Boost", boost * 10);
}

// Writes the speaker choice and all the boxes of kRegBoxes each time the page is applied, changed
// or not. If the key can't be opened or created it returns without a message, and the other
// settings of the page are still saved.
void TCPSound::WriteDecoder() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kDecoderKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  auto put = [key](const wchar_t* name, DWORD v) {
    // RegDword accepts no other type than this one when the values are read back.
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  };
  const int item = static_cast<TComboBox*>(Control(L"cbOutSpeaks"))->ItemIndex();
  // Item 0, or no selection, turns the mixer off; any later item turns it on.
  put(L"Mixer", item > 0 ? 1 : 0);
  const std::wstring layout = SpeakerLayout(item);
  // An item without a layout text leaves the earlier MixerLayout in the registry. The size is in
  // bytes and counts the terminating zero: a text of 3 characters takes 8 bytes.
  if (!layout.empty())
    RegSetValueExW(key, L"MixerLayout", 0, REG_SZ, reinterpret_cast<const BYTE*>(layout.c_str()),
                   static_cast<DWORD>((layout.size() + 1) * sizeof(wchar_t)));
  bool any = false;
  for (const wchar_t* n : {L"cbInt16", L"cbInt24", L"cbInt32", L"cbFloat"}) any = any || TCPSoundBox(*this, n)->Checked();
  // All four can be clear here if the registry held zeros for them. The tick must come before the
  // loop below, which writes what the boxes show.
  if (!any) TCPSoundBox(*this, L"cbInt16")->SetChecked(true);
  for (const TRegBox& b : kRegBoxes) put(b.Value, TCPSoundBox(*this, b.Control)->Checked() ? 1 : 0);
  RegCloseKey(key);
}

// Saves what the field table does not cover. The preferences are written before the main window is
// told to update, so that it finds the new values.
void TCPSound::AfterApply() {
  LogWrite(L"+TCPSound.ApplyChanges");
  Prefs().WriteInteger(L"Sound.DefaultStream",
                       DefaultStreamStored(static_cast<TComboBox*>(Control(L"cbDefAudioStream"))->ItemIndex()));
  ApplyBoost();
  auto* devices = static_cast<TComboBox*>(Control(L"cbSoundDevice"));
  if (devices->ItemIndex() >= 0) {
    const std::wstring device = devices->Item(devices->ItemIndex());
    // A reload is asked for only when the name differs from the stored one; applying an unchanged
    // device does not interrupt playback on its account.
    if (device != Prefs().ReadString(L"Sound.OutDevice")) {
      Prefs().WriteString(L"Sound.OutDevice", device);
      NeedReloadMedia = true;
    }
  }
  WriteDecoder();
  // ReadPrefs uses this number to open the same tab next time; a page without tabs stores 0.
  Prefs().WriteInteger(L"Config.ActiveTabSound", Tabs() ? Tabs()->TabIndex() : 0);
  // A new ceiling holds at once: the player takes it and a louder volume comes down.
  if (frMain) {
    frMain->UpdateSettings();
    if (TPlayer* p = frMain->AttachedPlayer()) p->ApplyVolumeCeiling();
  }
  LogWrite(L"-TCPSound.ApplyChanges");
}

}  // namespace kq
