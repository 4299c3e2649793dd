/*
 * Checks the preference rules on values in memory, with no real folder or settings file involved.
 * The folder test feeds a table of facts to ChoosePrefsDir, with lambdas standing in for the disk
 * actions. The transfer test runs a small store through export and import, so it covers the type
 * names, the line break marks and the ignore list together. The last test compares the two
 * built-in documents with each other, which makes it the one to fail when a setting is added to
 * the catalogue alone.
 */
#include "core/PrefsFile.h"

#include <gtest/gtest.h>

#include "DefaultDocs.inc"
#include "core/StringHelpers.h"
#include "core/XMLPrefs.h"

namespace kq {
namespace {

// The view takes its length from the array type, so zero bytes inside the data do not end it
// early.
template <size_t N>
std::string_view Bytes(const unsigned char (&data)[N]) {
  return {reinterpret_cast<const char*>(data), N};
}

TEST(PrefsFile, FolderRules) {
  // The local folder is given without a trailing backslash on purpose: the expected results have
  // one, so the table also checks that it gets added.
  const std::wstring prog = LR"(C:\KQ\)", local = LR"(C:\Users\u\AppData\Local\Corvalyn)";
  struct Case {
    const char* what;
    bool markerProg, markerLocal, admin, writable, overrideDef, port;
    const wchar_t* want;
    bool notPortable;
    bool deleteFails = false;
  };
  const Case cases[] = {
      {"no marker", false, false, true, true, false, false, LR"(C:\Users\u\AppData\Local\Corvalyn\)", true},
      {"marker, administrator", true, false, true, true, false, false, prog.c_str(), false},
      {"marker in local folder, administrator", false, true, true, true, false, false, prog.c_str(), false},
      {"marker, user, writable", true, false, false, true, false, false, prog.c_str(), false},
      {"marker, user, read-only folder", true, false, false, false, false, false,
       LR"(C:\Users\u\AppData\Local\Corvalyn\)", true},
      {"first run chose portable", false, false, true, true, true, true, LR"(C:\Users\u\AppData\Local\Corvalyn\)", true},
  };
  for (const auto& c : cases) {
    TPrefsDirFacts f;
    f.programFolder = prog;
    f.localFolder = local;
    f.markerInProgram = c.markerProg;
    f.markerInLocal = c.markerLocal;
    f.isAdmin = c.admin;
    f.overrideDef = c.overrideDef;
    f.port = c.port;
    // The lambdas refer to the loop's current case, which is fine because f is used up within the
    // same pass.
    f.programFolderWritable = [&] { return c.writable; };
    f.deleteProgramMarker = [&] { return !c.deleteFails; };
    const auto choice = ChoosePrefsDir(f);
    EXPECT_EQ(choice.folder, c.want) << c.what;
    EXPECT_EQ(choice.notPortable, c.notPortable) << c.what;
  }
  // A store that says "not portable" wins over a portable request.
  TPrefsDirFacts f;
  f.programFolder = prog;
  f.localFolder = local;
  // With an override, a portable request and an existing store, the store's own flag has the last
  // word, so flipping storePortable alone moves the result from the local to the program folder.
  f.overrideDef = f.port = f.storeExists = true;
  f.storePortable = false;
  f.isAdmin = true;
  EXPECT_EQ(ChoosePrefsDir(f).folder, local + L"\\");
  f.storePortable = true;
  EXPECT_EQ(ChoosePrefsDir(f).folder, prog);
}

TEST(PrefsFile, FileFromCommandLine) {
  const std::wstring prog = LR"(C:\KQ\)";
  // "/NEW" holds no ".xml" and is passed over; the second parameter has a drive and is returned
  // unchanged.
  EXPECT_EQ(PrefsFileFromParams({L"/NEW", LR"(D:\conf\test.xml)"}, prog), LR"(D:\conf\test.xml)");
  // Two parameters qualify and the first wins. It has no drive, so the program folder goes in
  // front, and its capital letters stay.
  EXPECT_EQ(PrefsFileFromParams({L"test.XML", L"b.xml"}, prog), LR"(C:\KQ\test.XML)");
  EXPECT_FALSE(PrefsFileFromParams({L"a.mkv"}, prog));
}

TEST(PrefsFile, UpgradeDecision) {
  EXPECT_EQ(DecideUpgrade(L"3320", L"3320", L"4.10.3"), TUpgradeAction::Nothing);
  // 4.10.3 gives 4103, which is at least 4100, and 3330 is at least 3304; with just the builds
  // differing, the settings are carried over.
  EXPECT_EQ(DecideUpgrade(L"3330", L"3320", L"4.10.3"), TUpgradeAction::CarryOver);
  EXPECT_EQ(DecideUpgrade(L"3320", L"3320", L"4.9.1"), TUpgradeAction::Rebuild);  // 491 < 4100
  EXPECT_EQ(DecideUpgrade(L"3300", L"3200", L"4.10.3"), TUpgradeAction::Rebuild);  // old program
  // An empty version counts as 0, below 4100, so a store without version data is rebuilt.
  EXPECT_EQ(DecideUpgrade(L"3320", L"", L""), TUpgradeAction::Rebuild);
  // The value does not fit 32 bits and stops at the clamp instead of wrapping round to some other
  // version.
  EXPECT_EQ(PrefsVersionNumber(L"99999999999"), 2147483646);
  EXPECT_EQ(PrefsVersionNumber(L"x"), 0);
}

TEST(PrefsFile, VersionIgnoreLists) {
  EXPECT_EQ(IsVersionIgnored(L"", L"4.10.1"), false);
  // 4101 <= 4102 holds, so the version is ignored; 4103 in the next line lies above the bound.
  EXPECT_EQ(IsVersionIgnored(L"<4102", L"4.10.1"), true);
  EXPECT_EQ(IsVersionIgnored(L"<4102", L"4.10.3"), false);
  EXPECT_EQ(IsVersionIgnored(L"4100,4103", L"4.10.3"), true);
  EXPECT_EQ(IsVersionIgnored(L"<4000,4103", L"4.10.3"), true);  // later items are exact
  // The empty items before and after the number are passed over, and 4101 matches exactly.
  EXPECT_EQ(IsVersionIgnored(L",4101,", L"4.10.1"), true);
  // No value at all is expected here, which differs from false: the import logs it as an error.
  EXPECT_FALSE(IsVersionIgnored(L"abc", L"4.10.1").has_value());
}

// The store starts with a UTF-8 byte order mark and holds Old.Setting, which the catalogue below
// does not know, so it must not be exported.
const char kStore[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<APP version=\"4.10.2\" build=\"3310\">\r\n"
    "  <FrontEnd Skin=\"Blue\" Note=\"\" Count=\"7\" Flag=\"1\"/>\r\n"
    "  <Old Setting=\"x\"/>\r\n</APP>\r\n";

TEST(PrefsFile, ExportThenImportIntoFreshDefaults) {
  IniFile catalogue;
  catalogue.LoadFromText(
      L"[FrontEnd.Skin]\r\nType=WRITESTRING\r\nValue=\r\n"
      L"[FrontEnd.Note]\r\nType=WRITESTRING\r\nValue=\r\nUserFilter=2\r\n"
      L"[FrontEnd.Count]\r\nValue=0\r\nIgnoreVer=<4102\r\n"
      L"[FrontEnd.Flag]\r\nType=WRITEBOOL\r\nValue=0\r\n"
      L"[FrontEnd.Missing]\r\nType=WRITEBOOL\r\nValue=0\r\n");
  CXMLPrefs old;
  old.LoadPrefsFromStream(kStore, L"APP");
  // Written through the store rather than put into the XML text, as a line break inside an
  // attribute would be turned into blanks by XML's normalization.
  old.Write(L"FrontEnd.Note", L"first\r\nsecond", false);
  const IniFile exported = ExportSettings(catalogue, old);
  EXPECT_EQ(exported.Sections().size(), 4u);  // the store has no FrontEnd.Missing
  EXPECT_EQ(exported.ReadString(L"FrontEnd.Note", L"Value"), L"first@13@second");
  EXPECT_EQ(exported.ReadString(L"FrontEnd.Note", L"UserFilter"), L"2");
  // The catalogue gives this key no type, so the export fills in the default, and the import
  // depends on finding it.
  EXPECT_EQ(exported.ReadString(L"FrontEnd.Count", L"Type"), L"WRITEINTEGER");

  CXMLPrefs fresh;
  fresh.LoadPrefsFromStream(
      "<?xml version=\"1.0\"?>\r\n<APP>\r\n  <FrontEnd Skin=\"\" Note=\"\" Count=\"0\" Flag=\"0\"/>\r\n</APP>\r\n",
      L"APP");
  // For Count the list is "<4102" and the old version gives 4102, which the bound includes, so the
  // fresh 0 stays. The other keys have empty ignore lists and are imported.
  ImportSettings(exported, L"4.10.2", fresh);
  EXPECT_EQ(fresh.ReadString(L"FrontEnd.Skin"), L"Blue");
  EXPECT_EQ(fresh.ReadString(L"FrontEnd.Note"), L"first\r\nsecond");
  EXPECT_EQ(fresh.ReadInteger(L"FrontEnd.Count"), 0);  // ignored from versions up to 4.10.2
  EXPECT_TRUE(fresh.ReadBool(L"FrontEnd.Flag"));
  EXPECT_FALSE(fresh.ExistAttr(L"Old.Setting"));  // never created by an import

  // The same export with an old version of 4103 lies above the bound, so Count now takes its
  // exported 7.
  ImportSettings(exported, L"4.10.3", fresh);
  EXPECT_EQ(fresh.ReadInteger(L"FrontEnd.Count"), 7);
}

// The built-in documents: the catalogue describes the defaults document.
TEST(PrefsFile, CatalogueMatchesTheDefaultsDocument) {
  CXMLPrefs defaults;
  defaults.LoadPrefsFromStream(Bytes(kInitPrefs), L"APP");
  // An ASSERT, because the next lines follow the Root pointer.
  ASSERT_TRUE(defaults.NDoc.Root);
  EXPECT_EQ(defaults.NDoc.Root->Attr(L"name"), L"Corvalyn");
  EXPECT_EQ(defaults.NDoc.Root->Attr(L"version"), L"4.10.3");
  EXPECT_EQ(defaults.NDoc.Root->Attr(L"build"), L"3320");
  // The version, build and counts here are exact, so a change to the defaults document has to be
  // matched in this test.
  EXPECT_EQ(defaults.NDoc.Root->NodeCount(), 42);
  IniFile catalogue;
  catalogue.LoadFromBytes(Bytes(kDefaultSet));
  // Guards the loop below, which would pass without checking anything if the catalogue failed to
  // load.
  ASSERT_GT(catalogue.Sections().size(), 1000u);
  for (const auto& key : catalogue.Sections()) {
    // Stops at the first missing key, whereas a differing value is reported and the loop goes on.
    ASSERT_TRUE(defaults.ExistAttr(key)) << "catalogued but not in the defaults: " << std::string(key.begin(), key.end());
    // INI values lose blanks at their ends.
    EXPECT_EQ(TrimBlanks(defaults.ReadString(key)), catalogue.ReadString(key, L"Value"))
        << std::string(key.begin(), key.end());
  }
  TXMLNodeList exts;
  defaults.NDoc.FindNodes(L"/APP/FILETYPES", L"EXT", exts);
  EXPECT_EQ(exts.size(), 97u);
  // Keys the core itself reads.
  for (const wchar_t* key :
       {L"App.Portable", L"App.uid", L"FrontEnd.MultiInstance", L"FrontEnd.Language", L"FrontEnd.Skin",
        L"Nastr.Skin.SkinV", L"Codecs.UseInternal", L"Sound.VolumeMaster", L"PlayList.OpenState.wasClosed",
        L"OnStart.OpenPlay", L"PlayList.Separator", L"PlayList.ShuffleOn", L"PlayList.EraseOnExit",
        L"Playlist.LatestActivePlaylist", L"Video.BCS.B", L"Video.BCS.C", L"Video.BCS.S",
        L"Core.UpdateCheckEnabled", L"Scheduler.SaveState", L"Playlist.PlayOnAddFromCmdLine",
        L"OSD.Info.Font.Charset", L"Subtitles.View.Font.Charset", L"App.ScreenShotDir",
        L"Radio.Recording.SavePath", L"PLDir.MyPath", L"Radio.Play.PlayPath", L"Video.Renderer.Type",
        L"DVD.Langs.Menu", L"DVD.Langs.Audio", L"DVD.Langs.Subs", L"History.Razdel.Text_h1",
        L"Modules.GlobalKeys.Enabled", L"Command.c453", L"Nastr.Skin.SkinA", L"Sound.VolumeMaster_UseSystemVol",
        L"Scheduler.PowerOff.Enabled", L"Scheduler.Alarma.Enabled", L"FrontEnd.MediaDir"})
    EXPECT_TRUE(defaults.ExistAttr(key)) << std::string(key, key + wcslen(key));
}

}  // namespace
}  // namespace kq
