// The preferences file of the core: where it lives, loading it, building it
// from the built-in defaults, carrying it to a newer build, saving it.
#include <windows.h>
#include <objbase.h>

#include <string>

#include "core/AppProxy_win.h"
#include "core/Core.h"
#include "core/CoreFolders_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/PrefsFile.h"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Resource.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

namespace kq {

namespace {

void Log(const std::wstring& text) { LogWrite(text); }

// A preferences document read whole: the head element and its closing tag.
bool IsCompletePrefsDocument(CXMLPrefs& prefs, const std::wstring& file) {
  if (!prefs.NDoc.Root || !SameTextAscii(prefs.NDoc.Root->Tag, L"APP")) return false;
  // A parsed root does not show that the file reaches its end, so the raw bytes must also finish
  // with the closing tag.
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return false;
  const size_t end = bytes.find_last_not_of(" \t\r\n");
  // The closing tag has six characters, so its last one cannot sit before index 5, and the test
  // keeps end - 5 from wrapping below zero. For "</APP>\r\n" end is 5 and the tail starts at 0.
  if (end == std::string::npos || end < 5) return false;
  std::string tail = bytes.substr(end - 5, 6);
  for (auto& c : tail) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return tail == "</APP>";
}

// The primary language id of the user's default language -> language name.
std::wstring LanguageOfSystem() {
  struct Entry {
    int id;
    const wchar_t* name;
  };
  static constexpr Entry kTable[] = {
      {4, L"Chinese"},    {5, L"Czech"},      {7, L"German"},     {8, L"Greek"},     {10, L"Spanish"},
      {11, L"Finnish"},   {12, L"French"},    {14, L"Hungarian"}, {16, L"Italian"},  {17, L"Japanese"},
      {18, L"Korean"},    {19, L"Dutch"},     {20, L"Norwegian"}, {21, L"Polish"},   {24, L"Romanian"},
      {25, L"Russian"},   {26, L"Croatian"},  {27, L"Slovak"},    {29, L"Swedish"},  {31, L"Turkish"},
      {34, L"Ukrainian"}, {35, L"Belarusian"}, {36, L"Slovenian"}, {37, L"Estonian"}, {38, L"Latvian"},
      {39, L"Lithuanian"},
  };
  // The low ten bits of a language id are the primary language and the rest is the regional
  // variant: 0x0C0A & 0x3FF is 10, so any regional Spanish gives "Spanish". An id that is not in
  // the table falls through to English.
  const int primary = GetUserDefaultLangID() & 0x3FF;
  for (const auto& e : kTable)
    if (e.id == primary) return e.name;
  return L"English";
}

// Setting paths without their "Codecs." prefix, which InitPrefs adds when it switches all of them
// to the one internal-codecs choice.
constexpr const wchar_t* kCodecSwitches[] = {
    L"Splitters.CDDA", L"Splitters.CDXA", L"Splitters.VTS", L"Splitters.FLIC", L"Splitters.D2V",
    L"Splitters.DTSAC3", L"Splitters.MATROSKA", L"Splitters.SHOUTCAST", L"Splitters.REALMEDIA",
    L"Splitters.AVI", L"Splitters.OGG", L"Splitters.MPEG", L"Splitters.MPA", L"Splitters.MP4",
    L"Splitters.FLV", L"Splitters.FLAC", L"Splitters.MPAC", L"Splitters.DTSCD", L"Splitters.UDP",
    L"Splitters.TAK", L"Splitters.RAW", L"Video.H265", L"Video.H264DXVA", L"Video.H264",
    L"Video.MPEG2DXVA", L"Video.MPEG2", L"Video.VC1DXVA", L"Video.VC1", L"Video.WMV3DXVA", L"Video.WMV",
    L"Video.DIVX", L"Video.XVID", L"Video.FLV4", L"Video.MSMPEG4AMVIND", L"Video.MPEG1", L"Video.RV",
    L"Video.VP356", L"Video.VP8", L"Video.Theora", L"Video.H263SVQ", L"Video.DV", L"Video.SCRREC",
    L"Video.LOSSLESS", L"Video.OTHERS", L"Video.QTUNCOMP", L"Audio.RA", L"Audio.MPA", L"Audio.DTS",
    L"Audio.LPCM", L"Audio.AC3", L"Audio.AAC", L"Audio.PS2AUD", L"Audio.VORBIS", L"Audio.FLAC",
    L"Audio.NELLY", L"Audio.AMR", L"Audio.PCM", L"Audio.ALAC", L"Audio.QDM2", L"Audio.ALS", L"Audio.WV",
    L"Audio.MPC", L"Audio.APE", L"Audio.DSP_TS", L"Audio.WMAPRO", L"Audio.WMALOSS", L"Audio.WMA12",
    L"Audio.IAC", L"Audio.WMAVOICE", L"Audio.TAK",
};
// Adding or removing a switch stops the build until this count is changed too.
static_assert(std::size(kCodecSwitches) == 70);

// Tests write access by really creating a file and deleting it again. The folder must end with a
// backslash, because the file name is appended directly.
bool CanWriteIn(const std::wstring& folder) {
  const std::wstring temp = folder + L"KQ.temp";
  const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  DeleteFileW(temp.c_str());
  return true;
}

std::wstring HintFontCharset() {
  NONCLIENTMETRICSW m{};
  // The call needs the structure size filled in beforehand; when it fails, the charset falls back
  // to "1".
  m.cbSize = sizeof(m);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(m), &m, 0)) return L"1";
  return std::to_wstring(m.lfStatusFont.lfCharSet);
}

}  // namespace

// Gathers the facts about markers, store and rights, and leaves the decision to ChoosePrefsDir. It
// is more than a query: each call sets NotPortable again and creates the chosen folder, and the
// marker in the program folder may be deleted on the way.
std::wstring TCore::GetPrefsDir(bool overrideDef, bool port) {
  TPrefsDirFacts f;
  f.programFolder = FPlayerPath;
  f.localFolder = LocalProductFolder();
  f.overrideDef = overrideDef;
  f.port = port;
  f.storeExists = Prefs != nullptr;
  // Without a store this is false; the null test has to come first.
  f.storePortable = Prefs && Prefs->ReadBool(L"App.Portable");
  f.markerInProgram = FileExists(FPlayerPath + L"KQ.portable");
  f.markerInLocal = FileExists(f.localFolder + L"KQ.portable");
  f.isAdmin = IsUserAnAdmin();
  const std::wstring marker = FPlayerPath + L"KQ.portable";
  // Deleting the marker and probing the folder touch the disk, so they are handed over as
  // callbacks and happen only if the decision asks for them.
  f.deleteProgramMarker = [marker] { return DeleteFileW(marker.c_str()) != 0; };
  f.programFolderWritable = [this] { return CanWriteIn(FPlayerPath); };
  const TPrefsDirChoice choice = ChoosePrefsDir(f);
  NotPortable = choice.notPortable;
  CreateFolder(choice.folder);
  return choice.folder;
}

// Picks the file, loads it, and falls back to InitPrefs when it is missing or damaged. The empty
// store is made before GetPrefsDir is called, so that call already sees a store. NotPortable, used
// further down, is a result of the same call.
void TCore::LoadPrefs() {
  Prefs = std::make_unique<CXMLPrefs>();
  Prefs->VerInfo = VerInfo.get();
  const std::wstring dir = GetPrefsDir(false, false);
  std::wstring file = dir + L"KQ.xml";
  // A quick test on the whole command line; the parameters are only searched for a file name when
  // ".xml" occurs somewhere, in any case of letters.
  const bool named = LowerCaseAscii(GetCommandLineW()).find(L".xml") != std::wstring::npos;
  if (named) {
    if (auto fromLine = PrefsFileFromParams(CmdParams->Params, FPlayerPath)) {
      // A named file that is no readable preferences document is passed
      // over: the defaults must never be rebuilt over the user's own file.
      CXMLPrefs probe;
      if (FileExists(*fromLine) && probe.LoadPrefsFromFile(*fromLine, L"APP") &&
          IsCompletePrefsDocument(probe, *fromLine))
        file = *fromLine;
      else
        Log(L" Ignored the preferences file named on the command line: " + *fromLine);
    }
  }
  const bool existed = FileExists(file);
  if (!existed) {
    Log(L" Unable to Load Prefs: File is not exists");
    InitPrefs(true, L"");
  } else if (!Prefs->LoadPrefsFromFile(file, L"APP") || !IsCompletePrefsDocument(*Prefs, file)) {
    Log(L" Unable to Laod Prefs: Looks like XML file is broken");
    // Our own file is set aside before the defaults replace it; a file named
    // on the command line is left as it is and never written.
    if (file == dir + L"KQ.xml") damagedPrefsFile_ = file;
    // InitPrefs makes a store of its own, but returns early beside a second instance. This empty
    // store then remains instead of the half-read one.
    Prefs = std::make_unique<CXMLPrefs>();
    Prefs->VerInfo = VerInfo.get();
    InitPrefs(true, L"");
  } else if (NotPortable) {
    Prefs->WriteBool(L"App.Portable", false);
  }
  // A file that was missing leaves here without an id being made; the id is added when an existing
  // file is loaded and has none. It is set in memory and reaches the disk with a later save.
  if (!existed || !Prefs) return;
  const std::wstring uid = Prefs->ReadString(L"App.uid");
  if (!uid.empty()) return;
  GUID guid;
  if (FAILED(CoCreateGuid(&guid))) {
    Log(L" Core.LoadPrefs: Creating GUID failed!");
    return;
  }
  wchar_t text[64];
  StringFromGUID2(guid, text, 64);
  Prefs->WriteString(L"App.uid", text);
}

// The defaults the chosen language gives: DVD and stream languages, the
// history's filter names.
void TCore::WriteLanguageDefaults() {
  const std::wstring dvd = LangStr(L"Lang.Cfg.Dvd");
  for (const wchar_t* k : {L"DVD.Langs.Menu", L"DVD.Langs.Audio", L"DVD.Langs.Subs"}) Prefs->WriteString(k, dvd);

  const std::wstring streams = LangStr(L"Lang.Cfg.AudSubsDef");
  // The key itself in angle brackets counts as a missing text, and the stream languages of the
  // defaults then stay.
  if (streams != L"<Lang.Cfg.AudSubsDef>") {
    TStringList items;
    SplitQuoted(TrimBlanks(streams), items, L",");
    TXMLNode* subs = Prefs->NDoc.FindNodeQuiet(L"/APP/SUBTITLES/DEFAULTSUBSLANG");
    TXMLNode* audio = Prefs->NDoc.FindNodeQuiet(L"/APP/SOUND/DEFAULTAUDIOLANG");
    // Both lists are replaced together or not at all, so subtitles and sound keep the same
    // languages.
    if (subs && audio) {
      subs->Clear();
      audio->Clear();
      for (const auto& item : items) {
        if (item.empty()) continue;
        for (TXMLNode* parent : {subs, audio}) parent->AddNode(L"DefStream")->SetAttr(L"langstr", item);
      }
    }
  }
  for (int i = 1; i <= 7; ++i)
    Prefs->WriteString(L"History.Razdel.Text_h" + std::to_wstring(i),
                       LangStr(L"History.Filter.Text" + std::to_wstring(i)));
}

// Builds a new store from the built-in defaults, adds what depends on the system, the language and
// the first-run choice, and saves it. With useScheduler the dialog may change the choice; without
// it a given overrideLanguage is kept. The old store is dropped, so callers must read what they
// still need from it first, as UpgradePrefs does.
void TCore::InitPrefs(bool useScheduler, const std::wstring& overrideLanguage) {
  Log(L"+TCore.InitPrefs");
  if (AppPxWnd && AppPxWnd->IsCopyExists(true)) return;  // a second instance never rebuilds them
  startOptsCreated_ = true;
  if (!damagedPrefsFile_.empty()) {
    const std::wstring aside = damagedPrefsFile_ + L".damaged";
    // MoveFileW does not replace an existing file, so an earlier ".damaged" copy has to go first.
    // All this comes before the save below, which writes KQ.xml anew.
    DeleteFileW(aside.c_str());
    Log(MoveFileW(damagedPrefsFile_.c_str(), aside.c_str()) ? L" Damaged preferences kept as " + aside
                                                             : L" Damaged preferences could not be set aside");
    damagedPrefsFile_.clear();
  }

  Prefs = std::make_unique<CXMLPrefs>();
  Prefs->VerInfo = VerInfo.get();
  std::string_view defaults;
  if (!FindRcData(L"INITPREFS", defaults)) Log(L" TCore.InitPrefs: no built-in defaults");
  Prefs->LoadPrefsFromStream(defaults, L"APP");

  const std::wstring charset = HintFontCharset();
  Prefs->WriteString(L"OSD.Info.Font.Charset", charset);
  Prefs->WriteString(L"Subtitles.View.Font.Charset", charset);

  std::wstring lang = overrideLanguage.empty() ? LanguageOfSystem() : overrideLanguage;
  // A language counts only if its file exists: a German system without Langs\German.txt starts in
  // English.
  if (!FileExists(FPlayerPath + L"Langs\\" + lang + L".txt")) lang = L"English";
  Prefs->WriteString(L"FrontEnd.Language", lang);

  // Tracks whether the marker file is on disk, while choice.portable is what is wanted. The steps
  // below bring the two together before the folder is chosen.
  bool portableMarker = FileExists(FPlayerPath + L"KQ.portable");
  // Without the dialog nothing is chosen: the marker, the codec setting and
  // the skin of the defaults stay as they are.
  TStartOptsChoice choice{portableMarker, Prefs->ReadBool(L"Codecs.UseInternal"),
                          TrimBlanks(Prefs->ReadString(L"FrontEnd.Skin")), lang};
  if (useScheduler) {
    ReloadLang();
    if (CoreHooks.showStartOpts && CoreHooks.showStartOpts(choice)) {
      // Leaving portable mode depends on deleting the marker. If that fails, the choice goes back
      // to portable, so it agrees with the marker still there.
      if (!choice.portable && portableMarker) {
        if (DeleteFileW((FPlayerPath + L"KQ.portable").c_str()))
          portableMarker = false;
        else
          choice.portable = true;
      }
    } else {
      LogWrite(L"  (skipped: no first-run options dialog)");
    }
    // Without any language file nothing could be selected: keep the guess.
    if (choice.language.empty()) choice.language = lang;
    Prefs->WriteString(L"FrontEnd.Language", choice.language);
  } else if (!overrideLanguage.empty()) {
    // Puts back the requested language even when its file is missing and lang became English, so
    // an upgrade does not lose the user's setting.
    Prefs->WriteString(L"FrontEnd.Language", overrideLanguage);
  }
  // After the dialog the texts are always reloaded, since the language may have changed. Otherwise
  // a reload is needed only if the stored language differs from lang.
  if (useScheduler || Prefs->ReadString(L"FrontEnd.Language") != lang) ReloadLang();

  Prefs->WriteBool(L"App.Portable", portableMarker);
  if (choice.portable && !portableMarker) {
    // The marker is an empty file; its existence alone is tested. If it cannot be created, the
    // setting and the choice both return to not portable.
    const HANDLE h = CreateFileW((FPlayerPath + L"KQ.portable").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      portableMarker = true;
      Prefs->WriteBool(L"App.Portable", true);
    } else {
      Prefs->WriteBool(L"App.Portable", false);
      choice.portable = false;
    }
  }

  // The single switches are overwritten only when the choice differs from the defaults. If the
  // defaults say true and the choice is false, all 70 become false; with equal values each keeps
  // its own default.
  if (Prefs->ReadBool(L"Codecs.UseInternal") != choice.internalCodecs) {
    Prefs->WriteBool(L"Codecs.UseInternal", choice.internalCodecs);
    for (const wchar_t* s : kCodecSwitches) Prefs->WriteBool(std::wstring(L"Codecs.") + s, choice.internalCodecs);
  }

  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Codecs", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    RegCloseKey(key);
    if (RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Codecs") != ERROR_SUCCESS ||
        RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Codecs") != ERROR_SUCCESS)
      Log(L" Failed: Reg.DeleteKey(MPCAD_REG)");
  }

  Prefs->WriteString(L"FrontEnd.Skin", choice.skin);
  Prefs->WriteString(L"Nastr.Skin.SkinV", choice.skin);

  const std::wstring shots = KnownFolder(FOLDERID_Pictures) + kProductName;
  Prefs->WriteString(L"App.ScreenShotDir", shots);
  Log(L" -> ScreenshotDir: " + shots);
  // A portable copy stores the path but does not create the folder in the user's pictures.
  if (!choice.portable && !CreateFolder(shots)) Log(L" -> Exception when CreateDir for ScreenshotDir");
  Prefs->WriteString(L"Radio.Recording.SavePath", KnownFolder(FOLDERID_Music));
  Prefs->WriteString(L"PLDir.MyPath", KnownFolder(FOLDERID_Documents));
  Prefs->WriteString(L"Radio.Play.PlayPath", FPlayerPath + L"Radio");
  Prefs->WriteInteger(L"Video.Renderer.Type", 1);

  WriteLanguageDefaults();

  // Asked for only now, because GetPrefsDir looks at the marker file and App.Portable, which are
  // settled above.
  const std::wstring dir = GetPrefsDir(true, portableMarker);
  CreateFolder(dir);
  if (!Prefs->SavePrefs(dir + L"KQ.xml")) Log(L"SavePrefs: error while saving prefs");
  Log(L"-TCore.InitPrefs");
}

// Compares the build in the file with the program's and then does nothing, rebuilds from the
// defaults, or carries settings over: export, rebuild without the dialog, import. Without a loaded
// document it builds the defaults at once.
void TCore::UpgradePrefs() {
  Log(L"+TCore.UpgradePrefs");
  if (!Prefs || !Prefs->NDoc.Root) {
    InitPrefs(true, L"");
    Log(L"-TCore.UpgradePrefs");
    return;
  }
  // Copied before any InitPrefs call, which replaces the document; ImportSettings still needs the
  // old version afterwards.
  const std::wstring prefsBuild = Prefs->NDoc.Root->Attr(L"build");
  const std::wstring prefsVersion = Prefs->NDoc.Root->Attr(L"version");
  const std::wstring appBuild = VerInfo->FormatInfo(L"{B}");
  const TUpgradeAction action = DecideUpgrade(appBuild, prefsBuild, prefsVersion);
  if (action == TUpgradeAction::Nothing) {
    Log(L" Nothing to upgrade");
  } else {
    Log(L"= AppBuild: " + appBuild + L", PrefsBuild: " + prefsBuild);
    if (action == TUpgradeAction::Rebuild) {
      InitPrefs(true, L"");
    } else {
      const std::wstring file = FPlayerPath + L"ExportSet.ini";
      // An earlier export is removed first, so it is not taken for this one if nothing is exported
      // or the file cannot be written.
      if (FileExists(file)) {
        Log(DeleteFileW(file.c_str()) ? L"OnlyExport:Find file \"" + file + L"\". File deleted."
                                      : L"OnlyExport:Find file \"" + file + L"\". File not deleted!");
      }
      IniFile catalogue;
      std::string_view bytes;
      if (FindRcData(L"DEFAULTSET", bytes)) catalogue.LoadFromBytes(bytes);
      // The exported settings are imported from memory, so a read-only
      // program folder loses nothing.
      const IniFile exported = ExportSettings(catalogue, *Prefs);
      if (!exported.Sections().empty() && !exported.SaveToFile(file))
        Log(L"Unable to update export ini, no access?");
      const std::wstring lang = Prefs->ReadString(L"Frontend.Language");
      // Must stand between export and import, because it discards the store the export was read
      // from. An empty lang makes it use the system's language.
      InitPrefs(false, lang);
      ImportSettings(exported, prefsVersion, *Prefs);
      // Saved at once: the imported settings are only in memory until then.
      if (!Prefs->SavePrefs()) Log(L"SavePrefs: error while saving prefs");
    }
  }
  Log(L"-TCore.UpgradePrefs");
}

void TCore::SavePrefs(bool andFree) {
  // Saves only while KQ.xml exists in the chosen folder, so a file removed in the meantime is not
  // created again here.
  if (Prefs && FileExists(GetPrefsDir(false, false) + L"KQ.xml")) {
    if (!Prefs->SavePrefs()) Log(L"SavePrefs: error while saving prefs");
  }
  // Comes last, since both GetPrefsDir and the save use the store.
  if (andFree) Prefs.reset();
}

}  // namespace kq
