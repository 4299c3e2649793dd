// Bindings and hot keys read from and written to a real preferences document.
#include "commands/XMLCommandPrefs.h"

#include <gtest/gtest.h>

#include "commands/CommandCenter.h"

namespace kq {
namespace {

// Starts with a UTF-8 byte order mark. Esc is bound to two commands and the last hot key spells
// MMkey differently from the first; the tests below rely on both.
constexpr const char* kDoc =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<APP>\r\n"
    "  <Command c102=\"space\" c453=\"Esc\" c400=\"Esc\"/>\r\n"
    "  <GlobalKeys UseNumberBook=\"1\">\r\n"
    "    <Keys Name=\"102\" Key=\"Ctrl+Alt+Space\" MMKey=\"Play/Pause\"/>\r\n"
    "    <Other Name=\"1\"/>\r\n"
    "    <keys Name=\"255\" Key=\"Ctrl+Alt+PageUp\" MMkey=\"Prev\"/>\r\n"
    "  </GlobalKeys>\r\n"
    "</APP>\r\n";

TEST(XMLCommandPrefs, BindingsRoundTripThroughTheCommandElement) {
  CXMLPrefs store;
  store.LoadPrefsFromStream(kDoc, L"APP");
  TXMLCommandPrefs prefs(store);
  TCommandCenter cc(prefs, nullptr);
  EXPECT_EQ(cc.GetCommandID(L"Space"), 102);
  EXPECT_EQ(cc.GetCommandID(L"Esc"), 453);  // the later of 400 and 453
  cc.SetKey(102, L"P");
  cc.SetKey(213, L"H");
  // The changed keys are looked for in the document only after this call, which writes the
  // bindings back.
  cc.Save();
  const TXMLNode* command = store.NDoc.FindNode(L"/APP/Command");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->Attr(L"c102"), L"P");
  EXPECT_EQ(command->Attr(L"c213"), L"H");
  // The loaded document had no c508. After saving it is present but empty, so existence and value
  // are checked separately.
  EXPECT_TRUE(command->IsAttrExists(L"c508"));
  EXPECT_EQ(command->Attr(L"c508"), L"");
}

TEST(XMLCommandPrefs, ReadsTheGlobalKeysChildrenInOrder) {
  CXMLPrefs store;
  store.LoadPrefsFromStream(kDoc, L"APP");
  TXMLCommandPrefs prefs(store);
  std::vector<TGlobalKeyEntry> entries;
  ASSERT_EQ(prefs.ReadGlobalKeys(entries), TElementRead::Ok);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].tag, L"Keys");
  EXPECT_EQ(entries[0].name, L"102");
  EXPECT_EQ(entries[0].key, L"Ctrl+Alt+Space");
  EXPECT_EQ(entries[0].mmKey, L"Play/Pause");
  // Children are returned whatever their tag, so telling Keys from Other is left to the caller.
  EXPECT_EQ(entries[1].tag, L"Other");
  EXPECT_EQ(entries[2].mmKey, L"Prev");  // the settings page spells it "MMkey"

  CXMLPrefs bare;
  bare.LoadPrefsFromStream("<APP>\r\n<App/>\r\n</APP>", L"APP");
  TXMLCommandPrefs barePrefs(bare);
  // This document has a root but no GlobalKeys element, hence Missing. The store below never
  // loaded anything and has no root, hence Failed. The entries of the first read are cleared in
  // both cases.
  EXPECT_EQ(barePrefs.ReadGlobalKeys(entries), TElementRead::Missing);
  CXMLPrefs none;
  TXMLCommandPrefs nonePrefs(none);
  EXPECT_EQ(nonePrefs.ReadGlobalKeys(entries), TElementRead::Failed);
}

}  // namespace
}  // namespace kq
