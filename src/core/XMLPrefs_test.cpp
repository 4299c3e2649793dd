/*
 * Checks the settings store against a small document parsed from bytes and against real files in a
 * scratch folder, then the version text that saving stamps. The fixture gives each of its tests a
 * freshly loaded store; the file tests load again or compare bytes to see what reached the disk.
 * Captured log lines show which misses are reported and which stay silent.
 */
#include "core/XMLPrefs.h"

#include <gtest/gtest.h>

#include "GoldenPrefs.inc"
#include "core/TestSupport_test.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

const std::string_view kGolden(kGoldenPrefs, sizeof kGoldenPrefs - 1);

class XMLPrefsTest : public ::testing::Test {
 protected:
  // Loading from a stream leaves FActiveFile empty, so these tests run without a file. "APP" names
  // the root, which is why keys start at its children, App and Vals.
  XMLPrefsTest() {
    prefs.VerInfo = &version;
    prefs.LoadPrefsFromStream(
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<APP>\r\n  <App uid=\"u\"/>\r\n  <Vals>\r\n"
        "    <T v0=\"0\" v00=\"00\" empty=\"\" v1=\"1\" yes=\"yes\" blank0=\" 0\" num=\"12abc\" hex=\"$1F\" neg=\"-5\"/>\r\n"
        "  </Vals>\r\n</APP>\r\n",
        L"APP");
  }
  CVersionInfo version{4, 10, 3, 3320};
  CXMLPrefs prefs;
};

TEST_F(XMLPrefsTest, TypedReads) {
  for (const wchar_t* k : {L"Vals.T.v0", L"Vals.T.v00", L"Vals.T.empty", L"Vals.T.absent"}) EXPECT_FALSE(prefs.ReadBool(k)) << k;
  // The value of blank0 is a zero after a blank, which is not taken as "0".
  for (const wchar_t* k : {L"Vals.T.v1", L"Vals.T.yes", L"Vals.T.blank0"}) EXPECT_TRUE(prefs.ReadBool(k)) << k;
  // Digits followed by letters give the default, not 12; "$1F" below is hexadecimal, 1 * 16 + 15 =
  // 31.
  EXPECT_EQ(prefs.ReadInteger(L"Vals.T.num"), 0);
  EXPECT_EQ(prefs.ReadInteger(L"Vals.T.hex"), 31);
  EXPECT_EQ(prefs.ReadInteger(L"vals.t.NEG"), -5);
  EXPECT_EQ(prefs.ReadString(L"App.uid"), L"u");
  EXPECT_EQ(prefs.NNode->Tag, L"App");
  EXPECT_TRUE(prefs.ExistAttr(L"Vals.T.empty"));
  EXPECT_FALSE(prefs.ExistAttr(L"Vals.T.absent"));
}

// Dots and slashes both separate names, empty names are skipped, the last
// name is the attribute's.
TEST_F(XMLPrefsTest, KeySpellingsReachTheSameAttribute) {
  // The empty results differ in cause: "Vals.T." reaches T but asks for a nameless attribute,
  // "T.neg" looks for T directly under the root, and "Vals.T.neg.x" takes neg for an element.
  const struct {
    const wchar_t* key;
    const wchar_t* value;
  } cases[] = {{L"Vals.T.neg", L"-5"}, {L"Vals..T.neg", L"-5"}, {L".Vals.T.neg", L"-5"}, {L"Vals/T.neg", L"-5"},
               {L"Vals.T/neg", L"-5"}, {L"Vals.T.", L""},       {L"Vals.neg", L""},    {L"T.neg", L""},
               {L"", L""},            {L"Vals.T.neg.x", L""}};
  for (const auto& c : cases) EXPECT_EQ(prefs.ReadString(c.key), c.value) << c.key;
}

TEST_F(XMLPrefsTest, MissingSettingsLogAndGiveEmptyValues) {
  test::LogCapture log;
  // Has to come before the first read, which does log.
  EXPECT_FALSE(prefs.ExistAttr(L"OpenDialog.ShellTree.Width"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(prefs.ReadInteger(L"OpenDialog.ShellTree.Width"), 0);
  EXPECT_EQ(log.Count(L"CXMLPrefs.GetAttrValue: FATAL node not found - /APP/OpenDialog/ShellTree"), 1u);
  // A key without a dot names a root attribute, which is never found.
  EXPECT_EQ(prefs.ReadString(L"uid"), L"");
  EXPECT_EQ(log.Count(L"CXMLPrefs.GetAttrValue: FATAL node not found - /APP"), 1u);
}

TEST_F(XMLPrefsTest, WritesCreateElementsAndKeepFirstSpelling) {
  prefs.WriteInteger(L"OSD.Info.Pos", 3);
  EXPECT_EQ(prefs.ReadInteger(L"OSD.Info.Pos"), 3);
  prefs.Write(L"osd.info.pos", int32_t(-8), false);
  // The shift is done in 64 bits: 2 to the power 40 is 1099511627776, too large for int32_t.
  prefs.Write(L"OSD.Info.Big", int64_t(1) << 40, false);
  prefs.Write(L"OSD.Info.On", true, false);
  // Needs the const wchar_t* overload: without it the literal would turn into a bool sooner than
  // into a string view.
  prefs.Write(L"OSD.Info.Name", L"a\"b", false);
  const TXMLNode* info = prefs.NDoc.FindNode(L"/APP/OSD/Info");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Parent->Parent, prefs.NDoc.Root.get());
  // Five writes give four attributes, as the second spelling of Pos updates the first.
  ASSERT_EQ(info->Attrs.size(), 4u);
  EXPECT_EQ(info->Attrs[0].Name, L"Pos");
  EXPECT_EQ(info->Attrs[0].Value, L"-8");
  EXPECT_EQ(info->Attrs[1].Value, L"1099511627776");
  EXPECT_EQ(info->Attrs[2].Value, L"1");
  EXPECT_EQ(prefs.ReadString(L"OSD.Info.Name"), L"a\"b");
}

TEST(XMLPrefs, InactiveBeforeAnyLoad) {
  CXMLPrefs prefs;
  test::LogCapture log;
  EXPECT_EQ(prefs.ReadString(L"App.uid"), L"");
  prefs.WriteString(L"App.uid", L"x");
  EXPECT_FALSE(prefs.ExistAttr(L"App.uid"));
  EXPECT_FALSE(prefs.SavePrefs());
  EXPECT_FALSE(prefs.NDoc.Root);
  EXPECT_TRUE(log.lines.empty());
}

TEST(XMLPrefs, GoldenDocumentRoundTripsByteForByte) {
  test::ScratchFolder dir;
  ASSERT_TRUE(WriteFileBytes(HostPath(dir / L"KQ.xml"), kGolden));
  // Saving stamps these numbers, so they must match the version and build in the golden text.
  CVersionInfo version{4, 10, 3, 3320};
  CXMLPrefs prefs;
  prefs.VerInfo = &version;
  ASSERT_TRUE(prefs.LoadPrefsFromFile(dir / L"KQ.xml", L"APP"));
  EXPECT_EQ(prefs.FActiveFile, dir / L"KQ.xml");
  EXPECT_EQ(prefs.ReadString(L"App.ScreenShotDir"), L"C:\\Users\\\x0410\x043D&\x043D\x0430\\Tom & Jerry's <shots> \"1\"");
  EXPECT_EQ(prefs.ReadInteger(L"App.ScreenShotQuality"), 80);
  ASSERT_TRUE(prefs.SavePrefs());
  std::string saved;
  ASSERT_TRUE(ReadFileBytes(HostPath(dir / L"KQ.xml"), saved));
  EXPECT_TRUE(saved == kGolden) << "saved " << saved.size() << " bytes, golden " << kGolden.size();
}

TEST(XMLPrefs, SaveStampsTheHeadElementNotTheRoot) {
  test::ScratchFolder dir;
  CVersionInfo version{5, 2, 0, 77};
  CXMLPrefs prefs;
  prefs.VerInfo = &version;
  prefs.LoadPrefsFromStream("<APP version=\"1.0\">\r\n<App/>\r\n</APP>", L"APP");
  ASSERT_TRUE(prefs.SavePrefs(dir / L"out.xml"));
  EXPECT_EQ(prefs.NDoc.Root->Attr(L"version"), L"1.0");
  EXPECT_EQ(prefs.ReadString(L"App.version"), L"5.2.0");
  EXPECT_EQ(prefs.ReadString(L"App.build"), L"77");

  // Loading another file saves the first; a failed load keeps the document.
  prefs.WriteString(L"App.uid", L"kept");
  test::LogCapture log;
  // Saves "kept" to out.xml, made the active file by the save above, before failing on the missing
  // file; the active name stays out.xml.
  EXPECT_FALSE(prefs.LoadPrefsFromFile(dir / L"missing.xml", L"APP"));
  EXPECT_EQ(log.Count(L"ERROR: CANNOT OPEN XML!"), 1u);
  EXPECT_EQ(prefs.ReadString(L"App.uid"), L"kept");
  CXMLPrefs other;
  ASSERT_TRUE(other.LoadPrefsFromFile(dir / L"out.xml", L"APP"));
  EXPECT_EQ(other.ReadString(L"App.uid"), L"kept");

  prefs.Write(L"App.uid", L"now", true);
  CXMLPrefs third;
  ASSERT_TRUE(third.LoadPrefsFromFile(dir / L"out.xml", L"APP"));
  EXPECT_EQ(third.ReadString(L"App.uid"), L"now");
}

TEST(VersionInfo, FormatInfo) {
  const CVersionInfo v{4, 10, 3, 3320};
  // {ri} carries its own dot and {ri_clean} does not; {beta} and {logging} are empty here, leaving
  // two blanks at the end; an unknown placeholder is kept as it stands.
  const struct {
    const wchar_t* fmt;
    const wchar_t* out;
  } cases[] = {
      {L"{maj}.{min}{ri}", L"4.10.3"},
      {L"{b} {B}", L"3320 3320"},
      {L"{maj}{min}{ri_clean}{b}", L"41033320"},
      {L"{maj}.{min}.{ri_clean}.{b}", L"4.10.3.3320"},
      {L"{P} v{MAJ}.{MIN}{RI} {beta} {logging}", L"Corvalyn v4.10.3  "},
      {L"==== {P} v{maj}.{min}{ri} (build {b}) ====", L"==== Corvalyn v4.10.3 (build 3320) ===="},
      {L"{sys_name}{p}", L"CorvalynCorvalyn"},
      {L"no placeholders {x}", L"no placeholders {x}"},
  };
  for (const auto& c : cases) EXPECT_EQ(v.FormatInfo(c.fmt), c.out) << c.fmt;
  EXPECT_EQ(CVersionInfo(1, 2, 0, 5).FormatInfo(L"{ri}"), L".0");
  // Made only now, since the table above expects {logging} to be empty.
  test::LogCapture log;  // counts as logging on
  EXPECT_EQ(v.FormatInfo(L"x {logging}"), L"x (KQ.log)");
}

TEST(VersionInfo, FileWithoutResourceGivesZeros) {
  // The path is kept even though no version can be read from it.
  const CVersionInfo v(L"Z:\\no\\such\\file.exe");
  EXPECT_EQ(v.FormatInfo(L"{maj}.{min}{ri}.{b}"), L"0.0.0.0");
  EXPECT_EQ(v.FullName, L"Z:\\no\\such\\file.exe");
}

}  // namespace
}  // namespace kq
