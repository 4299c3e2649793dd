/*
 * Runs the association writer over an in-memory registry and checks the keys and values it leaves
 * there; a separate test at the end checks how an icon set's XML maps extensions to icon indexes.
 * The fixture makes a new writer for each call while the registry, the log and the notification
 * count live on, so what a second apply knows of the first comes from the registry. Where an
 * earlier handler matters, the test seeds it before applying.
 */
#include "settings/FileAssoc.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/XMLTree.h"
#include "platform/FileTypeLayout.h"
#include "settings/IconSet.h"

namespace kq {
namespace {

constexpr THive HKCU = THive::CurrentUser, HKLM = THive::LocalMachine, HKCR = THive::ClassesRoot;
const std::wstring kExe = L"C:\\Program Files\\KQ Player\\KQ.exe";
// Explorer keeps the user's own pick for an extension under this key. Windows checks Progid
// against Hash, so the tests watch both values.
const std::wstring kUserChoice =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.MKV\\UserChoice";

class Assoc : public ::testing::Test {
 protected:
  TMemoryRegistry reg;
  std::vector<std::wstring> log;
  int notified = 0;
  // The callbacks capture the fixture, so a writer must not outlive it. showDefaultPrograms stays
  // unset and win8 keeps its default of true.
  TAssocWriter Writer() {
    TAssocEnv env;
    env.exePath = kExe;
    env.programFolder = L"C:\\Program Files\\KQ Player\\";
    env.lang = [](const std::wstring& k) { return L"<" + k + L">"; };
    env.log = [this](const std::wstring& l) { log.push_back(l); };
    env.setAppAsDefault = [](const std::wstring&) { return true; };
    env.notifyChanged = [this] { ++notified; };
    return TAssocWriter(reg, env);
  }
  // The first row, without an extension, plays a group header. No icon set is named, so the
  // indexes 3 and 4 arrive with no icon library to apply them to.
  void Apply(bool avi, bool mkv, bool context = false) {
    TAssocRequest r;
    r.contextMenu = context;
    r.rows = {{L"", L"", false, 0}, {L"AVI", L"AVI video", avi, 3}, {L"MKV", L"Matroska video", mkv, 4}};
    Writer().AssociateFiles(r);
  }
  // An empty name reads the key's default value. The fallback text keeps an absent value apart
  // from one that is present but empty.
  std::wstring Get(THive h, const std::wstring& path, const std::wstring& name = L"") {
    return reg.Read(h, path, name).value_or(L"<missing>");
  }
};

TEST_F(Assoc, EveryCommandLineQuotesTheProgramAndTheFile) {
  Apply(true, true, true);
  const std::wstring q = L"\"" + kExe + L"\"";
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV\\Shell\\Open\\Command"), q + L" \"%1\"");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV\\Shell\\Enqueue\\Command"), q + L" \"%1\" /ADD");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\Directory\\Shell\\KQ_PlayIn\\Command"), q + L" \"%1\"");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\Directory\\Shell\\KQ_Enqueue\\Command"), q + L" \"%1\" /ADD");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4_AutoRun\\Shell\\PlayDVDMovie\\Command"), q + L" \"%1\" /DVD");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4_AutoRun\\Shell\\PlayVideoFiles\\Command"), q + L" \"%1\"");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4_AutoRun\\Shell\\PlayMusicFiles\\Command"), q + L" \"%1\"");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV"), L"Corvalyn - Matroska video Media File");
  // The MKV row carries index 4, but without an icon set the program's own icon 0 is expected.
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV\\DefaultIcon"), L"C:\\Program Files\\KQ Player\\KQ.exe,0");
  // The default value of Shell names the verb a double click runs, which matters once Enqueue
  // stands beside Open.
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV\\Shell"), L"Open");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Clients\\Media\\Corvalyn\\Capabilities\\FileAssociations", L".AVI"), L"KQV4.AVI");
  EXPECT_EQ(Get(HKLM, L"SOFTWARE\\Clients\\Media\\Corvalyn\\Capabilities", L"ApplicationIcon"),
            L"\"C:\\Program Files\\KQ Player\\KQ.exe\",0");
  EXPECT_TRUE(Writer().IsAssociated(L"MKV"));
  EXPECT_TRUE(Writer().IsAssociated(L"mkv")) << "extensions compare as the registry does";
  // Two rows were applied, yet the shell is told once for the whole run.
  EXPECT_EQ(notified, 1);
}

TEST_F(Assoc, RestoreBringsBackWhatTheUserHadAfterTwoApplies) {
  reg.Write(HKCU, L"SOFTWARE\\Classes\\.MKV", L"", L"Other.mkv");
  reg.Write(HKCU, kUserChoice, L"Progid", L"Other.mkv");
  reg.Write(HKCU, kUserChoice, L"Hash", L"abc=");
  Apply(false, true);
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.MKV"), L"KQV4.MKV");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.MKV", L"KQ_Backup"), L"Other.mkv");
  // By now the handler is KQV4.MKV itself; backing that up would overwrite Other.mkv and leave
  // nothing to restore.
  Apply(false, true);  // a second apply keeps the first backup
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.MKV", L"KQ_Backup"), L"Other.mkv");
  EXPECT_EQ(Get(HKCU, kUserChoice, L"KQ_Backup"), L"Other.mkv");
  EXPECT_EQ(Get(HKCU, kUserChoice, L"Hash"), L"abc=") << "the user's choice data is never deleted";

  Apply(false, false);
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.MKV"), L"Other.mkv");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.MKV", L"KQ_Backup"), L"<missing>");
  EXPECT_EQ(Get(HKCU, kUserChoice, L"Progid"), L"Other.mkv");
  EXPECT_EQ(Get(HKCU, kUserChoice, L"Hash"), L"abc=");
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Classes\\KQV4.MKV"));
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Classes\\KQV4_AutoRun")) << "no row checked";
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Clients\\Media\\Corvalyn"));
  EXPECT_FALSE(Writer().IsAssociated(L"MKV"));
}

TEST_F(Assoc, ExtensionsWithoutAnEarlierHandlerAndOnesTheUserMovedOn) {
  Apply(true, false);
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.AVI"), L"KQV4.AVI");
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.AVI", L"KQ_Backup"), L"<missing>") << "the key was new: no backup";
  // The user points .AVI elsewhere; unchecking leaves that choice alone.
  reg.Write(HKCU, L"SOFTWARE\\Classes\\.AVI", L"", L"Mine.avi");
  // Restoring depends on the extension still pointing at the player's ProgID. Here it holds
  // Mine.avi, so only the player's own KQV4.AVI key goes.
  Apply(false, false);
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\.AVI"), L"Mine.avi");
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Classes\\KQV4.AVI"));
}

// The backup lies in the machine hive and the user hive has no .AVI key. The check reads the
// merged classes view, so it leaves open which hive the restore wrote to.
TEST_F(Assoc, MachineClassesAreRestoredThroughTheMergedView) {
  reg.Write(HKLM, L"SOFTWARE\\Classes\\.AVI", L"", L"KQV4.AVI");
  reg.Write(HKLM, L"SOFTWARE\\Classes\\.AVI", L"KQ_Backup", L"Old.avi");
  Apply(false, false);
  EXPECT_EQ(Get(HKCR, L".AVI"), L"Old.avi");
}

// AVI stays checked in both runs, so Enqueue must be removed from a ProgID that lives on.
TEST_F(Assoc, ContextMenuOffRemovesFolderVerbsAndEnqueue) {
  Apply(true, false, true);
  Apply(true, false, false);
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Classes\\Directory\\Shell\\KQ_PlayIn"));
  EXPECT_FALSE(reg.KeyExists(HKCU, L"SOFTWARE\\Classes\\KQV4.AVI\\Shell\\Enqueue"));
}

TEST_F(Assoc, MachineWritesWithoutRightsFailAndTheRunGoesOn) {
  // Only the machine hive refuses writes; the user's Open command must still be written.
  reg.ReadOnly.insert(HKLM);
  Apply(true, false);
  EXPECT_EQ(Get(HKCU, L"SOFTWARE\\Classes\\KQV4.AVI\\Shell\\Open\\Command"), L"\"" + kExe + L"\" \"%1\"");
  EXPECT_NE(std::find(log.begin(), log.end(), L"RegisterApp: Fail"), log.end());
  // The 3 is the icon index that Apply gives AVI. Whole lines are compared, so a change of log
  // wording breaks this test.
  EXPECT_NE(std::find(log.begin(), log.end(), L"SetAssociation(AVI, 3) - Failed #4"), log.end());
}

// The lookup goes from .OGG to P.ogg, from the default value of its Shell key to Play, and from
// there to Play's Command. A fixed Open verb would find nothing here.
TEST_F(Assoc, OpenCommandFollowsTheDefaultVerbAndItsLimits) {
  reg.Write(HKCU, L"SOFTWARE\\Classes\\.OGG", L"", L"P.ogg");
  reg.Write(HKCU, L"SOFTWARE\\Classes\\P.ogg\\Shell", L"", L"Play");
  reg.Write(HKCU, L"SOFTWARE\\Classes\\P.ogg\\Shell\\Play\\Command", L"", kExe + L" \"%1\"");
  EXPECT_TRUE(Writer().IsAssociated(L"OGG")) << "the unquoted form of older versions";
  reg.Write(HKCU, L"SOFTWARE\\Classes\\P.ogg\\Shell\\Play\\Command", L"", L"\"" + kExe + L"\" \"%1\" /ADD");
  EXPECT_FALSE(Writer().IsAssociated(L"OGG")) << "other arguments";
  reg.Write(HKCU, L"SOFTWARE\\Classes\\P.ogg\\Shell\\Play\\Command", L"", L"\"" + kExe + L"\" \"%1\"");
  // The command itself is still the player's own; the mere presence of LegacyDisable, though
  // empty, makes the result empty.
  reg.Write(HKCU, L"SOFTWARE\\Classes\\P.ogg\\Shell\\Play", L"LegacyDisable", L"");
  EXPECT_EQ(Writer().GetExtOpenCommand(L"OGG"), L"");
}

// An entry for the extension wins over one for the type. MKV is listed under id 5 and gets 5
// although Video has 7; MP4's only entry has an id that is no number, so it falls to Video's 7;
// M3U matches neither and gets 0.
TEST(IconSet, IndexesByExtensionThenType) {
  TXMLTree xml;
  xml.LoadFromBytes(
      "<?xml version=\"1.0\"?>\r\n<ICONLIB>\r\n<AUTHOR name=\"Ann\" email=\"a@b\" Comments=\"Hi\"/>\r\n<ICONS>\r\n"
      "<ICON id=\"5\" ext=\"MKV,avi,\"/>\r\n<ICON id=\"7\" type=\"Video\"/>\r\n<ICON id=\"x\" ext=\"MP4\"/>\r\n"
      "<ICON id=\"9\" type=\"Sound\" ext=\"\"/>\r\n<ICON id=\"2\"/>\r\n</ICONS>\r\n</ICONLIB>\r\n");
  const TIconSet set = ReadIconSet(xml);
  EXPECT_EQ(set.Author, (std::vector<std::wstring>{L"Ann", L"Email: a@b", L"Hi"}));
  EXPECT_EQ(set.Indexes.size(), 5u);
  const struct {
    const wchar_t *ext, *type;
    int index;
  } cases[] = {{L"MKV", L"V", 5}, {L"AVI", L"V", 5}, {L"MP4", L"V", 7}, {L"WMV", L"V", 7},
               {L"MP3", L"A", 9}, {L"M3U", L"P", 0}};
  for (const auto& c : cases) EXPECT_EQ(IconIndexOf(set, c.ext, c.type), c.index) << c.ext;
}

}  // namespace
}  // namespace kq
