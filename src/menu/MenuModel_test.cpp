// The menus as text: whole menus of typical player states against golden
// dumps (KQ_UPDATE_GOLDEN=1 rewrites them), and the rules where a fault
// would hide in a dump: drives, decisions, user lists, generated groups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "commands/CommandTable.h"
#include "core/LanguageManager.h"
#include "core/XMLPrefs.h"
#include "menu/MenuModel.h"

namespace kq {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as stored, so goldens are compared byte for byte. A file that cannot
// be opened reads as an empty string, so a missing golden shows up as a difference.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Encodes each wchar_t by itself: one byte below 0x80, two below 0x800, three from there on. For
// example 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x29 = 0xA9.
std::string Utf8(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) {
    const auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The shipped English texts and built-in preferences, loaded once.
struct Shipped {
  CLanguageManager lang;
  CXMLPrefs prefs;
  // The paths start at the source directory set by the build, so the tests do not depend on the
  // working directory.
  Shipped() {
    lang.LoadFromBytes(ReadAll(fs::path(KQ_SOURCE_DIR) / "core" / "defaults" / "Langs" / "English.txt"));
    prefs.LoadPrefsFromStream(ReadAll(fs::path(KQ_SOURCE_DIR) / "core" / "defaults" / "INITPREFS.xml"), L"APP");
  }
};

// Built on the first call and kept until the program ends, so the language manager pointer that
// SetUp hands out stays valid through every test.
Shipped& Docs() {
  static Shipped s;
  return s;
}

// Each test gets a fresh fixture, so changes to s, downs and prefs do not reach the next test.
// Builders hold a reference to s, which therefore has to outlive them.
class MenuModelTest : public ::testing::Test {
 protected:
  // FullMenuGoldens also calls this by hand after replacing s, because a new TMenuState has no
  // look-ups. It refills s but leaves downs and prefs as they are.
  void SetUp() override {
    SetLanguageManager(&Docs().lang);
    s.Lang = [](const std::wstring& k) { return LangStr(k); };
    s.LangBare = [](const std::wstring& k) { return LangStrBare(k); };
    s.CommandKey = [](int id) {
      const TCommandInfo* c = FindCommand(id);
      return c ? std::wstring(c->defaultKey) : std::wstring();
    };
    // Captures the fixture and not a copy of the set, so a test may assign downs later and the
    // next menu built sees it.
    s.CommandChecked = [this](int id) { return downs.count(id) > 0; };
    // An entry in prefs wins over the shipped preference of the same key; keys a test does not set
    // keep their shipped value.
    s.Pref = [this](const std::wstring& k) {
      auto it = prefs.find(k);
      return it != prefs.end() ? it->second : Docs().prefs.ReadString(k);
    };
    s.SoundDevices = {L"Default DirectSound Device", L"Speakers (Null Output)"};
    s.Drives = {{L"A:\\", L""}, {L"C:\\", L"SYSTEM"}, {L"D:\\", L"MOVIE"}};
  }
  // The language manager is global, so it is taken back here and does not carry over into other
  // tests.
  void TearDown() override { SetLanguageManager(nullptr); }

  // Takes the flags by value, so the clearing done by SetFullMenu does not reach the caller.
  // Without a control, name and hint play no part in the decision. The tree owns its nodes and
  // outlives the builder.
  TMenuNode Full(TPopupFlags flags = {}) {
    TMenuNode root;
    TMenuBuilder b(s);
    b.SetFullMenu(root, flags, false, L"", L"");
    return root;
  }
  // Goes straight to AddCustomItems, so the "Enabl" switch that ShowCustomPopupList reads has no
  // say here.
  TMenuNode List(const std::wstring& list) {
    TMenuNode root;
    TMenuBuilder b(s);
    b.AddCustomItems(root, list);
    return root;
  }

  void ExpectGolden(const std::string& name, const std::wstring& dump) {
    const fs::path file = fs::path(KQ_SOURCE_DIR) / "menu" / "testdata" / (name + ".txt");
    const std::string got = Utf8(dump);
    if (std::getenv("KQ_UPDATE_GOLDEN")) {
      fs::create_directories(file.parent_path());
      // The temporary stream is closed at the end of this statement, so the comparison below
      // already reads the new content.
      std::ofstream(file, std::ios::binary) << got;
    }
    EXPECT_EQ(ReadAll(file), got) << "golden " << file << " differs; KQ_UPDATE_GOLDEN=1 rewrites it";
  }

  TMenuState s;
  // Ids that CommandChecked reports as checked.
  std::set<int> downs;
  std::map<std::wstring, std::wstring> prefs;
};

// Searches depth first and returns the first caption that begins with the text; a prefix is enough
// because a caption may go on with a TAB and its key text. The pointer leads into root, so root
// must be a named tree and not a temporary.
const TMenuNode* Find(const TMenuNode& root, const std::wstring& caption) {
  for (const TMenuNode& n : root.Items) {
    if (n.Caption.rfind(caption, 0) == 0) return &n;
    if (const TMenuNode* c = Find(n, caption)) return c;
  }
  return nullptr;
}

// The id alone is ambiguous: 0 can be a recent file or a subtitle stream, so the type must match
// too. Returns null when nothing fits, and callers that dereference at once rely on the item being
// there.
const TMenuNode* FindId(const TMenuNode& root, int id, TMenuItemType type = TMenuItemType::Command) {
  for (const TMenuNode& n : root.Items) {
    if (n.Id == id && n.Type == type) return &n;
    if (const TMenuNode* c = FindId(n, id, type)) return c;
  }
  return nullptr;
}

// --- golden menus -----------------------------------------------------------------

TEST_F(MenuModelTest, FullMenuGoldens) {
  ExpectGolden("nothing_loaded", DumpMenu(Full()));

  s.Loaded = s.HasVideo = true;
  s.EntryCount = 1;
  s.SelIndex = 0;
  s.PlayListPanelVisible = true;
  s.Audio = {L"English (stereo)", L"Deutsch (stereo)"};
  s.AudioSel = 1;
  s.Subs1 = {{L"English", 0}, {L"clip.srt", 1}};
  s.Sel1 = 0;
  s.Subs2 = {{L"English", 0}, {L"clip.srt", 1}};
  s.Sel2 = -1;
  s.St.stRendererType = 1;
  s.St.stRendVidVSync = true;
  downs = {204};
  ExpectGolden("video_two_audio_two_subs", DumpMenu(Full()));

  // Starts from a default state so that nothing of the video case is left; SetUp then puts the
  // look-ups back.
  s = TMenuState{};
  SetUp();
  s.Loaded = true;
  s.EntryCount = 3;
  s.Audio = {L"mp3 stereo"};
  s.AudioSel = 0;
  downs = {100, 405};
  // Differs from the listed device only in letter case.
  prefs[L"Sound.OutDevice"] = L"speakers (null output)";
  ExpectGolden("paused_audio", DumpMenu(Full()));

  // Only s starts afresh: the checked commands 100 and 405 and the sound device preference set
  // above still hold for this dump.
  s = TMenuState{};
  SetUp();
  s.Loaded = s.HasVideo = true;
  s.EntryCount = 1;
  s.Drives = {{L"C:\\", L"SYSTEM"}, {L"Z:\\", L"\\\\server\\share"}, {L"D:\\", L"MOVIE"}, {L"E:\\", L","}};
  s.Audio = {L"AC3 5.1", L"AC3 2.0"};
  s.AudioSel = 0;
  s.Subs1 = {{L"Subpicture 1", 2}};
  s.Sel1 = 0;
  s.PlayingBD = false;
  ExpectGolden("disc", DumpMenu(Full()));
}

TEST_F(MenuModelTest, ListGoldens) {
  s.Loaded = true;
  s.St.stExpertHotKey = true;
  s.RejimNames = {L"", L"Seek", L"Volume", L"Zoom", L"Brightness", L"Speed"};
  // The index is the slot, so element 0 belongs to no slot. The last slot holds 21, which lies
  // past the six names and above the highest expert kind, 19.
  s.UserRejims = {0, 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21};
  s.RejimNumKey = 2;
  ExpectGolden("expert_hot_keys", DumpMenu(List(s.PrefText(L"Popup.KQC_WINDOW_MINIMIZE.Items"))));

  prefs[L"Popup.KQC_PLAYBACK_SPEED_PLAY.Items"] = L"3099;3125;-1;3150;403;-1;3010";
  prefs[L"AudioSw.Enabled"] = L"1";
  s.PlaybackRate = 2.0f;
  TMenuNode root;
  TMenuBuilder b(s);
  // The "Enabl" key is not overridden, so this also needs the shipped preference to have the list
  // switched on.
  ASSERT_TRUE(b.ShowCustomPopupList(root, L"KQC_PLAYBACK_SPEED_PLAY"));
  // Appends to the same root, so the golden holds both lists one after the other.
  b.AddCustomItems(root, L"3000;3001;3003");
  ExpectGolden("custom_list", DumpMenu(root));
}

// --- the rules behind the dumps -----------------------------------------------------

TEST_F(MenuModelTest, DiscListOffersEveryDriveAnAudioCdCommandReaches) {
  struct Case {
    const char* what;
    std::vector<TMenuDrive> drives;
    std::vector<std::wstring> captions;  // the items of "Play CD", in order
    std::vector<int> ids;
  };
  // The expected id is the capital drive letter plus 789: 'D' is 68 and gives 857, 'Z' is 90 and
  // gives 879. A lower-case letter gives the same id, while the caption keeps its case.
  const Case cases[] = {
      // The disc drive listed first or second is offered all the same.
      {"disc drive second", {{L"C:\\", L"SYSTEM"}, {L"D:\\", L"MOVIE"}}, {L"D:\\ (MOVIE)"}, {'D' + 789}},
      {"disc drive first", {{L"E:\\", L"MUSIC"}, {L"C:\\", L"SYSTEM"}}, {L"E:\\ (MUSIC)"}, {'E' + 789}},
      // A, B and C have no audio-CD command; a lone comma is no volume.
      {"system order kept",
       {{L"A:\\", L""}, {L"C:\\", L"SYSTEM"}, {L"Z:\\", L"\\\\srv\\share"}, {L"F:\\", L","}, {L"G:\\", L""}},
       {L"Z:\\ (\\\\srv\\share)", L"F:\\", L"G:\\"},
       {'Z' + 789, 'F' + 789, 'G' + 789}},
      {"lower-case letter", {{L"d:\\", L""}}, {L"d:\\"}, {'D' + 789}},
      {"no drive with a command", {{L"A:\\", L""}, {L"C:\\", L"SYSTEM"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.Drives = c.drives;
    const TMenuNode m = Full();
    const TMenuNode* cd = Find(m, L"Play CD");
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->Id, 109);
    EXPECT_EQ(cd->Enabled, !c.captions.empty());
    // Must stop the test on a mismatch, since the loop below indexes the items by the expected
    // count.
    ASSERT_EQ(cd->Items.size(), c.captions.size());
    for (size_t i = 0; i < c.captions.size(); ++i) {
      EXPECT_EQ(cd->Items[i].Caption, c.captions[i]);
      EXPECT_EQ(cd->Items[i].Id, c.ids[i]);
      EXPECT_EQ(cd->Items[i].Type, TMenuItemType::Command);
    }
  }
}

TEST_F(MenuModelTest, DecisionOrder) {
  struct Case {
    const char* what;
    TPopupFlags flags;
    bool control;
    std::wstring name, hint;
    TPopupChoice choice;
    int id;
  };
  TPopupFlags off, exitTl, reg, tlWheel, tlNoWheel, advDir, handled;
  // OffPopup together with RegPop shows that off wins, and further down that the losing request is
  // kept.
  off.OffPopup = true;
  off.RegPop = true;
  exitTl.ExitTimelinePop = true;
  exitTl.RegPop = true;
  reg.RegPop = true;
  reg.PosDurPop = true;
  // Despite its name, NotTimelineWheel has to be set for the time line menu to appear; TimelinePop
  // alone gives no menu.
  tlWheel.TimelinePop = tlWheel.NotTimelineWheel = true;
  tlNoWheel.TimelinePop = true;
  advDir.AdvDirPop = true;
  handled.PopupClickHandled = true;
  // In the hint cases the order of the checks counts, not the order in the text: "Command.301
  // Command.268" gives 268. The play button's hint names 100 but opens list 102.
  const Case cases[] = {
      {"off wins", off, true, L"x", L"Command.268", TPopupChoice::Empty, 0},
      {"exit time line", exitTl, false, L"", L"", TPopupChoice::Empty, 0},
      {"reg before posdur", reg, false, L"", L"", TPopupChoice::Reg, 0},
      {"time line with wheel", tlWheel, false, L"", L"", TPopupChoice::TimeLine, 0},
      {"time line without", tlNoWheel, false, L"", L"", TPopupChoice::Empty, 0},
      {"folder mode", advDir, false, L"", L"", TPopupChoice::AdvDir, 0},
      {"playlist footer", {}, true, L"pnplaylistbottom", L"Command.060", TPopupChoice::PlayListMenu, 0},
      {"info runs 61", {}, true, L"b", L"Hint.Command.060", TPopupChoice::RunCommand61, 0},
      {"268 before 301", {}, true, L"b", L"Command.301 Command.268", TPopupChoice::QuickCustom, 268},
      {"play button", {}, true, L"b", L"HINT.COMMAND.100", TPopupChoice::QuickCustom, 102},
      {"skins", {}, true, L"b", L"Command.452", TPopupChoice::QuickSkin, 0},
      {"two digits are no id", {}, true, L"b", L"Command.60", TPopupChoice::Full, 0},
      {"no control", {}, false, L"", L"Command.268", TPopupChoice::Full, 0},
  };
  for (const Case& c : cases) {
    // Decide clears flags, so each case works on a copy.
    TPopupFlags f = c.flags;
    const TPopupDecision d = TMenuBuilder::Decide(f, c.control, c.name, c.hint);
    EXPECT_EQ(static_cast<int>(d.Choice), static_cast<int>(c.choice)) << c.what;
    if (c.choice == TPopupChoice::QuickCustom) EXPECT_EQ(d.Id, c.id) << c.what;
  }
  // Only the flag that decided is used up: OffPopup is cleared, while RegPop stays set for the
  // next request.
  TPopupFlags f = off;
  TMenuBuilder::Decide(f, false, L"", L"");
  EXPECT_FALSE(f.OffPopup);
  EXPECT_TRUE(f.RegPop);
  f = advDir;
  TMenuBuilder::Decide(f, false, L"", L"");
  EXPECT_FALSE(f.AdvDirPop);

  // A right click that already did its job in folder mode shows nothing.
  s.St.stAdvDir = true;
  // Tested through the whole menu because Decide is static and sees no settings; the same flag
  // gives a full menu once stAdvDir is off.
  EXPECT_TRUE(Full(handled).Items.empty());
  s.St.stAdvDir = false;
  EXPECT_FALSE(Full(handled).Items.empty());
}

TEST_F(MenuModelTest, HiddenWindowAndExternalPlaylist) {
  s.Hidden = true;
  TMenuNode m = Full();
  ASSERT_GE(m.Items.size(), 2u);
  EXPECT_EQ(m.Items[0].Caption, L"Restore");
  EXPECT_EQ(m.Items[0].Id, 202);
  EXPECT_TRUE(m.Items[1].IsSeparator());
  EXPECT_EQ(Find(m, L"Navigation"), nullptr);
  // With the window hidden both commands are disabled; the external playlist below disables 206
  // alone.
  for (int id : {200, 206}) EXPECT_FALSE(FindId(m, id)->Enabled) << id;

  s.Hidden = false;
  prefs[L"PlayList.External"] = L"1";
  m = Full();
  EXPECT_FALSE(FindId(m, 206)->Enabled);
  EXPECT_TRUE(FindId(m, 200)->Enabled);
}

TEST_F(MenuModelTest, SecondSubtitlesWithoutSelection) {
  s.Loaded = true;
  s.Subs1 = {{L"a", 0}};
  s.Subs2 = {{L"b", 0}};
  s.Sel2 = -1;
  TMenuNode m = Full();
  // Without a selected second stream, 354 is neither enabled nor checked, although Subs2Hidden is
  // false. Selecting stream 0 turns both on.
  EXPECT_FALSE(FindId(m, 354)->Enabled);
  EXPECT_FALSE(FindId(m, 354)->Checked);
  EXPECT_FALSE(FindId(m, 355)->Enabled);
  s.Sel2 = 0;
  m = Full();
  EXPECT_TRUE(FindId(m, 354)->Enabled);
  EXPECT_TRUE(FindId(m, 354)->Checked);
  // An external VobSub hides the second track's list.
  s.ExternalVobSub = true;
  m = Full();
  EXPECT_EQ(FindId(m, 0, TMenuItemType::Subs2Stream), nullptr);
  // Id -1 is the entry that switches the first track off; it stays in the menu but is disabled.
  EXPECT_FALSE(FindId(m, -1, TMenuItemType::SubsStream)->Enabled);
}

TEST_F(MenuModelTest, ItemFactories) {
  TMenuNode root;
  TMenuBuilder b(s);
  // A separator ignores what it is given: disabled and Option go in, enabled and None come out.
  // The returned reference points into root.Items, which may move when it grows, so each one here
  // is read before the next item is added.
  const TMenuNode& sep = b.AddItem(root, L"-", 5, -1, false, false, TMenuItemType::Option);
  EXPECT_TRUE(sep.IsSeparator());
  EXPECT_TRUE(sep.Enabled);
  EXPECT_EQ(sep.Id, -1);
  EXPECT_EQ(sep.Type, TMenuItemType::None);
  EXPECT_TRUE(b.AddItem(root, L"-", -1, -1, true, true, TMenuItemType::None).HasBitmap);
  // A command without a key text: its name, a TAB and one blank.
  const TMenuNode& noKey = b.AddItem(root, L"", -1, 4001, true, false, TMenuItemType::Command);
  EXPECT_EQ(noKey.Caption, L"Clear media-preferences and cache\t ");
  EXPECT_FALSE(noKey.HasBitmap);
  downs = {405};
  // Passes checked as false; the check mark comes from CommandChecked, since 405 is in downs.
  const TMenuNode& fromButton = b.AddItem(root, L"", -1, 405, true, false, TMenuItemType::Command);
  EXPECT_TRUE(fromButton.Checked);
  EXPECT_TRUE(fromButton.HasBitmap);
  // 16 is one past None, the last type, and falls back to None.
  EXPECT_EQ(b.AddItem(root, L"x", -1, 3, true, false, static_cast<TMenuItemType>(16)).Type, TMenuItemType::None);
  b.PopupMenuKind = L"TimeLine";
  const TMenuNode& all = b.AddItemAll(root, L"c", -1, -300, false, true, 7);
  EXPECT_TRUE(all.Special);
  EXPECT_EQ(all.Tag, 7);
  EXPECT_FALSE(all.HasBitmap);
  b.PopupMenuKind = L"Frame";
  // The tag is kept for the kind "TimeLine" but dropped to 0 for "Frame".
  EXPECT_EQ(b.AddItemAll(root, L"c", -1, 1, true, true, 7).Tag, 0);
}

TEST_F(MenuModelTest, UserListTokens) {
  // Tokens are read as decimal, so 051 is command 51, and -1 makes a separator. The other four
  // tokens add nothing.
  TMenuNode m = List(L"051;-1;abc;9999;;0");
  ASSERT_EQ(m.Items.size(), 2u);
  EXPECT_EQ(m.Items[0].Id, 51);
  EXPECT_TRUE(m.Items[1].IsSeparator());

  // Speeds need a file: nine disabled items.
  m = List(L"3100");
  ASSERT_EQ(m.Items.size(), 9u);
  for (const TMenuNode& n : m.Items) EXPECT_FALSE(n.Enabled);

  prefs[L"Mouse.Middle"] = L"3";
  EXPECT_TRUE(List(L"3155").Items.empty());

  // The index 9 is beyond the seven items; only the item with id 7 may then be checked.
  prefs[L"Seek.KeySeekItemIndex"] = L"9";
  m = List(L"3255");
  ASSERT_EQ(m.Items.size(), 7u);
  for (const TMenuNode& n : m.Items) EXPECT_EQ(n.Checked, n.Id == 7) << n.Id;

  // The value 3 matches none of the five choices, so none is checked.
  prefs[L"OnOpen.SearchForNewFiles"] = L"3";
  m = List(L"3230");
  ASSERT_EQ(m.Items.size(), 5u);
  for (const TMenuNode& n : m.Items) EXPECT_FALSE(n.Checked);

  // Enabled rules by the player's state.
  s.EntryCount = 3;
  // The last of three entries is selected, which leaves 263 enabled and 264 disabled.
  s.SelIndex = 2;
  m = List(L"263;264;258;159");
  EXPECT_TRUE(m.Items[0].Enabled);
  EXPECT_FALSE(m.Items[1].Enabled);
  EXPECT_TRUE(m.Items[2].Enabled);
  EXPECT_FALSE(m.Items[3].Enabled);

  prefs[L"Popup.X.Items"] = L"051";
  prefs[L"Popup.X.Enabl"] = L"0";
  TMenuNode root;
  TMenuBuilder b(s);
  EXPECT_FALSE(b.ShowCustomPopupList(root, L"X"));
  prefs[L"Popup.X.Enabl"] = L"1";
  prefs[L"Popup.X.Items"] = L"";
  EXPECT_FALSE(b.ShowCustomPopupList(root, L"X"));
  EXPECT_TRUE(root.Items.empty());
}

TEST_F(MenuModelTest, RecentFiles) {
  prefs[L"MediaHistory.Enabled"] = L"1";
  prefs[L"MediaHistory.CheckExistens"] = L"1";
  // The first path holds a doubled backslash, which the caption shows as one. The second file does
  // not exist and is left out, but still uses up position 1, so the ids are 0 and 2.
  s.Recent = {L"C:\\\\a.mp4", L"C:\\gone.mp4", L"C:\\c.mp4"};
  s.FileExists = [](const std::wstring& f) { return f != L"C:\\gone.mp4"; };
  TMenuNode m = List(L"3280");
  // header, two files, separator; the ids stay the list positions
  ASSERT_EQ(m.Items.size(), 4u);
  EXPECT_EQ(m.Items[1].Caption, L"C:\\a.mp4");
  EXPECT_EQ(m.Items[1].Id, 0);
  EXPECT_EQ(m.Items[2].Id, 2);
  EXPECT_EQ(m.Items[2].Type, TMenuItemType::RecentFile);

  // The list is read again from its file before it is shown: the ids are
  // the positions in what was read, not in the list taken at the snapshot.
  int reads = 0;
  s.ReloadRecent = [&reads] {
    ++reads;
    return std::vector<std::wstring>{L"C:\\gone.mp4", L"C:\\new.mp4"};
  };
  m = List(L"3280");
  EXPECT_EQ(reads, 1);
  // Header, one file and separator: gone.mp4 is skipped at position 0, so new.mp4 has id 1.
  ASSERT_EQ(m.Items.size(), 3u);
  EXPECT_EQ(m.Items[1].Caption, L"C:\\new.mp4");
  EXPECT_EQ(m.Items[1].Id, 1);
  // An empty list says so and is not read again.
  s.Recent.clear();
  m = List(L"3280");
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(m.Items.size(), 3u);
  EXPECT_FALSE(m.Items[1].Enabled);
}

TEST_F(MenuModelTest, SpeedCaptionAndExpertKinds) {
  EXPECT_EQ(SpeedCaption(1.5f), L"x1.5");
  EXPECT_EQ(SpeedCaption(16.0f), L"x16.0");
  // Kinds 0 and 20 lie just outside the range and stay disabled even with the expert keys on and a
  // file loaded.
  EXPECT_FALSE(ExpertHotKeyItemEnabled(0, true, true));
  EXPECT_FALSE(ExpertHotKeyItemEnabled(20, true, true));
  // Kind 4 needs only the expert keys, kind 2 a file as well.
  EXPECT_TRUE(ExpertHotKeyItemEnabled(4, true, false));
  EXPECT_FALSE(ExpertHotKeyItemEnabled(2, true, false));
  EXPECT_TRUE(ExpertHotKeyItemEnabled(2, true, true));
  EXPECT_FALSE(ExpertHotKeyItemEnabled(1, false, true));
}

}  // namespace
}  // namespace kq
