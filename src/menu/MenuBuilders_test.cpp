// The builders' menus as text: what each state offers, checks and disables.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "DefaultDocs.inc"
#include "core/XMLPrefs.h"
#include "menu/CopyMenus.h"
#include "menu/MenuModel.h"
#include "menu/PlaylistSubmenus.h"
#include "menu/QuickPopups.h"
#include "menu/SpecialMenus.h"

namespace kq {
namespace {

// Turns a menu text into plain chars so it can be compared with ordinary literals and printed by
// the test framework. Each wide character gives exactly one char, and 128 or above becomes '?', so
// two texts that differ only in such characters compare equal here.
std::string Narrow(const std::wstring& s) {
  std::string out;
  for (wchar_t c : s) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

// Wraps loose items in a nameless root, because DumpMenu prints the children of the node it gets
// and not the node itself. The time line test uses it to dump just the last two rows of a longer
// menu.
TMenuNode Of(std::vector<TMenuNode> items) {
  TMenuNode n;
  n.Items = std::move(items);
  return n;
}

// Compares a whole menu with its text dump. A row reads: "[x]" or "[ ]" for the check, the
// caption, "#" with the id, the item type or "all:" with the special kind, then "disabled" and the
// tag where they apply; "-" is a separator and two spaces of indent mean one level down. Being a
// macro, it reports a failure at the line of the test that used it, and commas in the node
// argument must sit inside parentheses, since braces do not shield them.
#define EXPECT_MENU(node, text) EXPECT_EQ(Narrow(DumpMenu(node)), text)

// Searches depth first: an item is tested before its children and the children before the next
// sibling, so the first match in reading order wins. The node passed in is not tested itself, and
// null means no match. The result points into the tree, so the tree must be a named variable that
// outlives it. Ids repeat between item types (a subtitle row and an audio row can both be 1), so
// search only where the id is unambiguous.
const TMenuNode* FindId(const TMenuNode& n, int id) {
  for (const TMenuNode& c : n.Items) {
    if (c.Id == id) return &c;
    if (const TMenuNode* f = FindId(c, id)) return f;
  }
  return nullptr;
}

// Language texts show as their keys in braces; preferences are the built-in
// ones with the test's changes; a few commands have keys.
class Builders : public ::testing::Test {
 protected:
  // Hooks the state's callbacks to the fixture's own members. They capture this and look the
  // values up at call time, so a test may change keys or preferences between two builds without
  // setting the callbacks again.
  void SetUp() override {
    // sizeof gives the byte count here, so kInitPrefs has to stay an array; with a pointer only
    // the first few bytes would be loaded.
    doc.LoadPrefsFromStream({reinterpret_cast<const char*>(kInitPrefs), sizeof(kInitPrefs)}, L"APP");
    s.Lang = [](const std::wstring& k) { return L"{" + k + L"}"; };
    // A command missing from the map gets an empty key text, which is why most command rows in the
    // expected dumps end in a bare "|" while 253 shows "| Ctrl+Enter".
    s.CommandKey = [this](int id) {
      auto it = keys.find(id);
      return it == keys.end() ? std::wstring() : it->second;
    };
    s.CommandChecked = [this](int id) { return downs.count(id) > 0; };
    // The test's own value wins whenever the name is in the map, even if that value is empty; only
    // a missing name falls back to the built-in document. So setting a preference to L"" means
    // "set but empty", while prefs.clear() brings the built-in values back.
    s.Pref = [this](const std::wstring& k) {
      auto it = prefs.find(k);
      return it != prefs.end() ? it->second : doc.ReadString(k);
    };
  }
  // A video with filters (one with sub-streams), two subtitle and two audio streams.
  void VideoWithStreams() {
    // Each builder test that calls this starts from the same streams and then trims or extends
    // them, so a change here shows up in several expected dumps at once.
    s.Loaded = s.HasVideo = true;
    // The flag of a filter decides whether its row is enabled: Source is, Renderer is not. A
    // sub-stream is a name, a group and a state: state 1 is checked, 0 is not, -1 is disabled, and
    // a change of group puts a separator between rows. The nameless entry and "Off" are there to
    // be left out, and the "1: " before a name is cut. The tag stays the index in this full list,
    // so Director keeps tag 5 although only three rows stand before it.
    s.Parts.Filters = {{L"Source", true, {}},
                       {L"Splitter", true,
                        {{L"Program 1", -1, 1}, {L"1: English", 1, 1}, {L"2: German", 1, 0}, {L"", 2, 0},
                         {L"Off", -1, 0}, {L"1: Director", 2, -1}}},
                       {L"Renderer", false, {}}};
    // The number after a subtitle name tells external (1) from embedded (0), as the test of both
    // tracks shows in its brackets. The selection is an index into the list, so 1 checks "Track
    // 2".
    s.Subs1 = {{L"eng.srt", 1}, {L"Track 2", 0}};
    s.Sel1 = 1;
    s.Audio = {L"A: English", L"A: German"};
    s.AudioSel = 0;
  }
  // Runs one builder call on an empty root and returns the finished tree. The builder lives only
  // for this call, so its side results are copied to last before it goes. A test that needs a menu
  // with something already in it must put that in from inside the lambda, because the root does
  // not exist earlier.
  template <typename F>
  TMenuNode Build(F&& f) {
    TMenuNode root;
    TMenuBuilder b(s);
    f(b, root);
    last.RunAtOnce = b.RunAtOnce;
    last.QuickVideoMenuShown = b.QuickVideoMenuShown;
    last.Log = b.Log;
    return root;
  }
  CXMLPrefs doc;
  TMenuState s;
  std::map<int, std::wstring> keys{{352, L"S"}, {253, L"Ctrl+Enter"}, {159, L"B"}, {251, L"Alt+F"}};
  std::set<int> downs;
  std::map<std::wstring, std::wstring> prefs;
  // What the latest Build left besides the menu. Every further Build overwrites all three,
  // including one inside EXPECT_MENU, so check them before building again.
  struct {
    int RunAtOnce = 0;
    bool QuickVideoMenuShown = false;
    std::vector<std::wstring> Log;
  } last;
};

// Renderer type 1 checks the row with id 1. Filter rows use their index as id, but a filter with
// sub-streams turns into a submenu with id -100, whose first row opens the properties and carries
// the filter index instead.
TEST_F(Builders, VideoPopupListsRenderersAndFiltersWithTheirSubStreams) {
  VideoWithStreams();
  s.St.stRendererType = 1;
  prefs[L"Nastr.MiniOSDBD"] = L"1";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) {
                // Two blank items go in first; the exact dump would show them if the builder
                // appended to the root and did not clear it.
                r.Items.resize(2);  // what was there goes
                b.SetQuickVideo(r);
              }),
              "[ ] - {Config.Video.RendType} -  #-101 cmd disabled\n"
              "[ ] EVR  #0 renderer\n"
              "[x] EVR CA  #1 renderer\n"
              "[ ] madVR  #2 renderer disabled\n"
              "[ ] <No Video>  #3 renderer\n"
              "[ ] - {Video.Filters} -  #-101 cmd disabled\n"
              "[ ] Source  #0 filter\n"
              "[ ] Splitter  #-100\n"
              "  [ ] {Filters.PropertiesDialog}  #1 all:FilterProps\n"
              "  -\n"
              "  -\n"
              "  [x] Program 1  #1 all:SubProps\n"
              "  -\n"
              "  [x] English  #1 all:SubProps tag1\n"
              "  [ ] German  #1 all:SubProps tag2\n"
              "  -\n"
              "  [ ] Director  #1 all:SubProps disabled tag5\n"
              "[ ] Renderer  #2 filter disabled\n");
  EXPECT_TRUE(last.QuickVideoMenuShown);
  const TMenuNode video = Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickVideo(r); });
  // Item 7 is Splitter: five rows for the renderers and their heading, the filter heading, Source,
  // then Splitter. Inside it row 0 is the properties row, 1 and 2 are separators, and row 3 is the
  // first sub-stream.
  EXPECT_EQ(video.Items[7].Items[0].SpecialKind, kOnFilterProps);
  EXPECT_EQ(video.Items[7].Items[3].SpecialKind, kOnSubProps) << "a click switches the sub-stream";
  prefs[L"Nastr.HideVideoFilter"] = L"1";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickVideo_Filter(r); }), "");
  // The hide preference has to go first, since with it set the filter part stays empty and the
  // "nothing found" row could not be seen.
  prefs.clear();
  s.Parts.Filters.clear();
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickVideo_Filter(r); }),
              "[ ] - {Video.Filters} -  #-101 cmd disabled\n"
              "[ ] {NoFiltersFound}  #-101 disabled\n");
}

// Covers the three stages of this popup: nothing loaded gives no rows, a loaded video lists its
// streams, and a loaded video with empty lists gets one disabled row per section. Row ids are list
// indexes, and -1 stands for no subtitles.
TEST_F(Builders, StreamsPopupShowsFiltersSubtitlesAndSound) {
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickMenu(r); }), "") << "nothing loaded, no menu";
  VideoWithStreams();
  s.Parts.Filters.resize(1);
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickMenu(r); }),
              "[ ] - {Video.Filters} -  #-101 cmd disabled\n"
              "[ ] Source  #0 filter\n"
              "-\n"
              "[ ] - {Command.Category.6} -  #-101 cmd disabled\n"
              "[ ] {Popup.NoSubs}  #-1 subs\n"
              "[ ] eng.srt  #0 subs\n"
              "[x] Track 2  #1 subs\n"
              "-\n"
              "[ ] - {Command.Category.7} -  #-101 cmd disabled\n"
              "[x] A: English  #0 audio\n"
              "[ ] A: German  #1 audio\n");
  // The selections keep their old values 1 and 0 while the lists are emptied, so the dump also
  // shows that an index past the end neither checks nor adds a row.
  s.Parts.Filters.clear();
  s.Subs1.clear();
  s.Audio.clear();
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickMenu(r); }),
              "[ ] - {Video.Filters} -  #-101 cmd disabled\n"
              "[ ] {NoFiltersFound}  #-101 disabled\n"
              "[ ] - {Command.Category.6} -  #-101 cmd disabled\n"
              "[ ] {NoSubsFound}  #-101 disabled\n"
              "-\n"
              "[ ] - {Command.Category.7} -  #-101 cmd disabled\n"
              "[ ] {NoAudioFound}  #-101 disabled\n");
}

TEST_F(Builders, SkinPopupChecksTheLaterMatchAndLeavesOutTheAudioSkin) {
  s.Parts.SkinNames = {L"<KQRurez>", L"Blue.kqs", L"Blue.kqs Dark", L"Audio.kqs"};
  s.Parts.CurrentSkinIndex = CurrentSkinIndex(s.Parts.SkinNames, L"blue.KQS DARK");
  EXPECT_EQ(s.Parts.CurrentSkinIndex, 2);
  EXPECT_EQ(CurrentSkinIndex(s.Parts.SkinNames, L"nothing"), 0);
  s.Parts.MinAudioList = true;
  s.Parts.SkinA = L"AUDIO.kqs";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickSkin(r); }),
              "[ ] <KQRurez>  #0 all:Skin\n"
              "[ ] Blue.kqs  #1 all:Skin\n"
              "[x] Blue.kqs Dark  #2 all:Skin\n");
  // The audio skin is left out only in the compact layout: with the flag off, all four names are
  // offered again, although SkinA is still set.
  s.Parts.MinAudioList = false;
  EXPECT_EQ(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickSkin(r); }).Items.size(), 4u);
}

// What each archive holds decides whether it is offered; ids stay the
// indexes of the whole list, and an archive in use that is left out leaves
// nothing checked.
TEST_F(Builders, SkinPopupOffersWhatTheArchivesAllowAndLogsTheUnreadable) {
  s.Parts.SkinNames = {L"<KQRurez>", L"Radio.kqs", L"Broken.zip", L"Folder", L"Empty.kqs", L"Blue.kqs", L"Throws.kqs"};
  std::vector<std::wstring> asked;
  // Stands in for reading the archives and records who was asked, in order. It holds a reference
  // to the local list, so no build may run on this state once the test body has ended.
  s.Parts.CheckSkin = [&](const std::wstring& name) {
    asked.push_back(name);
    if (name == L"Throws.kqs") throw std::runtime_error("read failed");
    const std::map<std::wstring, TSkinFileCheck> kinds{{L"Radio.kqs", TSkinFileCheck::AudioOnly},
                                                       {L"Broken.zip", TSkinFileCheck::Unreadable},
                                                       {L"Folder", TSkinFileCheck::Folder},
                                                       {L"Empty.kqs", TSkinFileCheck::Empty},
                                                       {L"Blue.kqs", TSkinFileCheck::Skin}};
    // at() throws for a name not in the table. The first list entry is not in it, so asking about
    // that entry would drop it from the menu or add a log line, and the test would notice.
    return kinds.at(name);
  };
  // The skin in use is index 1, an audio-only archive. It is left out, and the mark must not slide
  // to a neighbour, so every row in the dump is unchecked and the ids jump from 0 to 3.
  s.Parts.CurrentSkinIndex = CurrentSkinIndex(s.Parts.SkinNames, L"Radio.kqs");
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickSkin(r); }),
              "[ ] <KQRurez>  #0 all:Skin\n"
              "[ ] Folder  #3 all:Skin\n"
              "[ ] Empty.kqs  #4 all:Skin\n"
              "[ ] Blue.kqs  #5 all:Skin\n");
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"Radio.kqs", L"Broken.zip", L"Folder", L"Empty.kqs", L"Blue.kqs",
                                              L"Throws.kqs"}));
  // One line for the unreadable archive and one for the check that threw: both end in the same log
  // text, and neither stops the names after it from being looked at.
  EXPECT_EQ(last.Log, (std::vector<std::wstring>{L"TFullPopupMenu.SetQuickSkin: exception",
                                                 L"TFullPopupMenu.SetQuickSkin: exception"}));
  // The audio skin of the compact layout is left out before its archive is read.
  asked.clear();
  s.Parts.MinAudioList = true;
  s.Parts.SkinA = L"radio.KQS";
  Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickSkin(r); });
  EXPECT_EQ(std::count(asked.begin(), asked.end(), L"Radio.kqs"), 0);
}

// Row ids are the mode numbers, so mode 3 checks the last row, whose text comes from another key
// than the first three.
TEST_F(Builders, OnTopPopupChecksTheMode) {
  s.Parts.OnTopIdx = 3;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickOnTop(r); }),
              "[ ] - {Config.Video.gbOnTop} -  #-101 cmd disabled\n"
              "[ ] {Config.Video.cbOnTop.0}  #0 ontop\n"
              "[ ] {Config.Video.cbOnTop.1}  #1 ontop\n"
              "[ ] {Config.Video.cbOnTop.2}  #2 ontop\n"
              "[x] {Config.Video.cbKeepOnTop}  #3 ontop\n");
}

TEST_F(Builders, QuickListsByCommandAndTheirSpecialRules) {
  // Command ids with the item list each should give by default. Items are separated by semicolons,
  // -1 is a separator row, and leading zeros do not count: 059 is command 59.
  const std::pair<int, const wchar_t*> cases[] = {{102, L"3280;4000;-1;059"}, {150, L"3250;-1;3255;-1;3270;3275"},
                                                  {353, L"3405;3410;-1;350;-1;356"}, {454, L"3180;3181;3179"}};
  for (const auto& [id, list] : cases) {
    // The names of a structured binding are copied into the lambda by an explicit initialiser,
    // since C++17 does not allow capturing them directly.
    const TMenuNode quick = Build([id = id](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, id); });
    const TMenuNode expanded = Build([list = list](TMenuBuilder& b, TMenuNode& r) { b.AddCustomItems(r, list); });
    // Compares the command's menu with the expansion of its list, not with fixed text, so the test
    // pins which list is used and not how each item looks. The check for a non-empty menu below
    // keeps two empty menus from passing as equal.
    EXPECT_EQ(Narrow(DumpMenu(quick)), Narrow(DumpMenu(expanded))) << id;
    EXPECT_FALSE(quick.Items.empty()) << id;
  }
  // Commands 255 and 100 have no quick list here: the menu stays empty and no command is asked
  // for, so RunAtOnce remains 0.
  EXPECT_TRUE(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, 255); }).Items.empty());
  EXPECT_TRUE(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, 100); }).Items.empty());
  EXPECT_EQ(last.RunAtOnce, 0);
  // The frame step without its list steps back at once.
  prefs[L"Popup.KQC_SEEK_FRAME_STEP.Enabl"] = L"0";
  EXPECT_TRUE(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, 150); }).Items.empty());
  EXPECT_EQ(last.RunAtOnce, 151);
  // A list that is switched on but empty must behave like one that is switched off: pressing 150
  // has nothing to show, so command 151 is requested.
  prefs[L"Popup.KQC_SEEK_FRAME_STEP.Enabl"] = L"1";
  prefs[L"Popup.KQC_SEEK_FRAME_STEP.Items"] = L"";
  Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, 150); });
  EXPECT_EQ(last.RunAtOnce, 151);
  // The preferences list ends with fast open and the expert settings, also when it is off.
  prefs[L"Codecs.UseFastOpen"] = L"1";
  prefs[L"Popup.KQC_APPLICATION_PREFERENCES.Enabl"] = L"0";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetQuickCustom(r, 450); }),
              "[x] {Config.Directshow.UseFastOpen}  #22 all:Mouse\n"
              "[ ] {Config.btnExpert}  #24 all:Mouse\n");
}

// The full text is pinned, so a new, moved or renamed row in the playlist menu needs a change here
// too. Parents of submenus show id -1; the command inside has the real id, which is why 258
// appears twice with different ids.
TEST_F(Builders, EmptyPlaylistListsEveryRowWithMostDisabled) {
  s.Parts.PrefsDir = L"C:\\P\\";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetPlayListMenu(r); }),
              "[ ] {Command.253} | Ctrl+Enter  #253 cmd disabled\n"
              "[ ] {Command.160} |  #160 cmd disabled\n"
              "-\n"
              "[ ] {Command.062} |  #62 cmd disabled\n"
              "-\n"
              "[ ] {Command.274} |  #274 cmd\n"
              "[ ] {Command.3175}  #-1\n"
              "-\n"
              "[ ] {Command.256} |  #256 cmd\n"
              "[ ] {Command.257} |  #257 cmd\n"
              "[ ] {Command.051} |  #51 cmd\n"
              "[ ] {Command.277} |  #277 cmd\n"
              "[ ] {Command.258}  #-1\n"
              "  [ ] {Command.258} |  #258 cmd disabled\n"
              "  [ ] {Command.260} |  #260 cmd disabled\n"
              "  [ ] {Command.3170}  #3170 option disabled\n"
              "  -\n"
              "  [ ] {Command.259} |  #259 cmd disabled\n"
              "-\n"
              "[ ] {Command.263} |  #263 cmd disabled\n"
              "[ ] {Command.264} |  #264 cmd disabled\n"
              "-\n"
              "[ ] {Command.265}  #-1\n"
              "  [ ] {AdvPL.Srt.FN}  #0 sort disabled\n"
              "  [ ] {AdvPL.Srt.FP}  #1 sort disabled\n"
              "  [ ] {AdvPL.Srt.T}  #2 sort disabled\n"
              "  -\n"
              "  [ ] {AdvPL.Srt.VisShuf}  #266 cmd disabled\n"
              "[ ] {Command.262} |  #262 cmd disabled\n"
              "-\n"
              "[ ] {Command.159} | B  #159 cmd disabled\n"
              "[ ] {Command.270} |  #270 cmd\n"
              "-\n"
              "[ ] {Command.273} |  #273 cmd disabled\n"
              "[ ] {Config.Video.tsMisc}  #-1\n"
              "  [ ] {Command.267} |  #267 cmd\n"
              "  [ ] {Command.268} |  #268 cmd\n"
              "  [ ] {Command.269} |  #269 cmd\n"
              "  [ ] {Command.261} |  #261 cmd disabled\n"
              "  [ ] {Command.275} |  #275 cmd disabled\n"
              "  [ ] {Command.3420}  #3420 option\n"
              "-\n"
              "[ ] {Command.272} |  #272 cmd disabled\n"
              "[ ] {Command.250} |  #250 cmd\n"
              "[ ] {Command.271} |  #271 cmd disabled\n");
}

TEST_F(Builders, PlaylistMovesFollowTheSelectionAndTheCustomListReplacesTheMenu) {
  s.EntryCount = 3;
  // The first element is spelled std::tuple to fix the element type; the plain brace lists after
  // it cannot be deduced and are converted to it. With three entries the first row cannot move up
  // (263) and the last cannot move down (264), while the middle one can do both.
  for (const auto& [sel, up, down] : {std::tuple{0, false, true}, {1, true, true}, {2, true, false}}) {
    s.SelIndex = sel;
    const TMenuNode m = Build([](TMenuBuilder& b, TMenuNode& r) { b.SetPlayListMenu(r); });
    EXPECT_EQ(FindId(m, 263)->Enabled, up) << sel;
    EXPECT_EQ(FindId(m, 264)->Enabled, down) << sel;
    EXPECT_TRUE(FindId(m, 258)->Enabled);
  }
  // With the custom list on, nothing of the standard menu is left: "253;-1;051" gives exactly a
  // command, a separator and a command. Command 253 is enabled now because the list has entries.
  prefs[L"Popup.PlayList.Enabl"] = L"1";
  prefs[L"Popup.PlayList.Items"] = L"253;-1;051";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetPlayListMenu(r); }),
              "[ ] {Command.253} | Ctrl+Enter  #253 cmd\n"
              "-\n"
              "[ ] {Command.051} |  #51 cmd\n");
}

// A right press with the left button held toggles the grid's hints: the
// playlist menu keeps what it held, and the next plain press builds it again.
TEST_F(Builders, PlaylistMenuIsLeftAsItWasAfterARightPressWithTheLeftHeld) {
  s.EntryCount = 2;
  s.PlaylistMenuSuppressed = true;
  // The earlier row is added inside the lambda because Build starts from an empty root. The second
  // build below starts with the same row; there the first item must be 253, which proves the old
  // row was removed.
  const TMenuNode kept = Build([](TMenuBuilder& b, TMenuNode& r) {
    b.AddText(r, L"earlier");
    b.SetPlayListMenu(r);
  });
  EXPECT_MENU(kept, "[ ] earlier  #-101 disabled\n");
  s.PlaylistMenuSuppressed = false;
  const TMenuNode rebuilt = Build([](TMenuBuilder& b, TMenuNode& r) {
    b.AddText(r, L"earlier");
    b.SetPlayListMenu(r);
  });
  ASSERT_FALSE(rebuilt.Items.empty());
  EXPECT_EQ(rebuilt.Items.front().Id, 253);
}

TEST_F(Builders, SavedPlaylistsListTheOutsideLatestFirstWithItsMark) {
  const std::wstring dir = L"C:\\Prefs\\";
  s.Parts.PrefsDir = dir;
  s.Parts.LatestPlaylist = L"D:\\Lists\\party.kqp";
  // The latest playlist lies outside the folder, so it is put in front with its full path. Of the
  // names found in the folder only those ending in .kqp stay, whatever their case, so notes.txt
  // goes and Films.KQP is kept.
  s.Parts.PlaylistFiles = PlaylistFileList(s.Parts.LatestPlaylist, dir, {L"KQ.kqp", L"notes.txt", L"Films.KQP"});
  ASSERT_EQ(s.Parts.PlaylistFiles,
            (std::vector<std::wstring>{L"D:\\Lists\\party.kqp", dir + L"KQ.kqp", dir + L"Films.KQP"}));
  // Captions count from 1 but ids from 0. The backslash before party.kqp marks the file from
  // outside the folder; files inside are shown by name alone.
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.AddPlaylistFiles(r, true); }),
              "[ ] {PlManager.lblList}  #-1 all:PL_LIST disabled\n"
              "[x] 1. \\party.kqp  #0 all:PL_LIST\n"
              "[ ] 2. KQ.kqp  #1 all:PL_LIST\n"
              "[ ] 3. Films.KQP  #2 all:PL_LIST\n");
  EXPECT_EQ(PlaylistFileList(dir + L"KQ.kqp", dir, {L"KQ.kqp"}).size(), 1u) << "the latest inside is listed once";
}

TEST_F(Builders, NavigationWithoutAPlayingPositionOnlyAsksForAFile) {
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.AddNavigationMenu(r); }),
              "[ ] {Nav.LoadAny}  #-101 disabled\n");
}

TEST_F(Builders, NavigationOfADiscListsTitlesWithChaptersAnglesAndDiscMenus) {
  s.Loaded = true;
  TMenuNavigation& n = s.Parts.Nav;
  n.HasPlayPos = n.HasEntry = n.IsDisc = true;
  // Titles and chapters are selected from 0, the angle from 1: SelTitle 1 checks "Title 2",
  // SelChapter 1 checks "Ch 2", and CurrentAngle 2 checks the angle row with id 1.
  n.Titles = 2;
  n.SelTitle = 1;
  n.SelChapter = 1;
  // Title 1 has a single chapter and becomes a plain row; title 2 has two and becomes a submenu.
  // Its chapter rows carry the title index as tag, because their ids only count within the title.
  n.Chapters = {{L"Intro"}, {L"Ch 1", L"Ch 2"}};
  // A name that only says "Angle 1" is replaced by the translated word and number, while a real
  // name such as "Roof" is shown as it is.
  n.Angles = {L"Angle 1", L"Roof"};
  n.CurrentAngle = 2;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.AddNavigationMenu(r); }),
              "[ ] {Command.506} |  #506 cmd\n"
              "[ ] {Command.507} |  #507 cmd\n"
              "[ ] {Nav.JumpTo}  #-1\n"
              "  [ ] {Nav.Title} 1  #0 all:Chapter\n"
              "  [x] {Nav.Title} 2  #-101\n"
              "    [ ] Ch 1  #0 all:Chapter tag1\n"
              "    [x] Ch 2  #1 all:Chapter tag1\n"
              "-\n"
              "[ ] {Nav.Angle.1}  #-1\n"
              "  [ ] {Nav.Angle.2} 1  #0 all:Angle\n"
              "  [x] Roof  #1 all:Angle\n"
              "-\n"
              "[ ] {Command.500} |  #500 cmd\n"
              "[ ] {Command.501} |  #501 cmd\n"
              "[ ] {Command.502} |  #502 cmd\n"
              "[ ] {Command.503} |  #503 cmd\n"
              "[ ] {Command.504} |  #504 cmd\n"
              "[ ] {Command.505} |  #505 cmd\n");
  // One title counts as the selected one, whatever the renderer says.
  n.Titles = 1;
  // An index far outside the list must not leave the only title unchecked.
  n.SelTitle = 5;
  n.Chapters = {{L"Only"}};
  EXPECT_TRUE(Build([](TMenuBuilder& b, TMenuNode& r) { b.AddNavigationMenu(r); }).Items[2].Items[0].Checked);
}

TEST_F(Builders, NavigationOfAFileWithoutChaptersOffersItsBookmarks) {
  s.Loaded = true;
  TMenuNavigation& n = s.Parts.Nav;
  n.HasPlayPos = n.HasEntry = true;
  n.Bookmarks = {L"Start", L"Goal"};
  // Index 1 is the last of two bookmarks, so the step back is enabled and the step forward is not.
  n.BookmarkIndex = 1;
  TMenuNode m = Build([](TMenuBuilder& b, TMenuNode& r) { b.AddNavigationMenu(r); });
  EXPECT_TRUE(m.Items[0].Enabled) << "a bookmark before the current one";
  EXPECT_FALSE(m.Items[1].Enabled) << "the last bookmark is current";
  EXPECT_EQ(m.Items[2].Items[1].SpecialKind, kOnBookmark);
  EXPECT_MENU(m.Items[2],
              "[ ] Start  #0 all:Bookmark\n"
              "[x] Goal  #1 all:Bookmark\n");
  EXPECT_FALSE(m.Items.back().Enabled) << "no disc menus";
  n.Bookmarks.clear();
  m = Build([](TMenuBuilder& b, TMenuNode& r) { b.AddNavigationMenu(r); });
  EXPECT_MENU(m.Items[2],
              "[ ] {Nav.NoChaptersFound}  #-101 disabled\n");
}

TEST_F(Builders, SubtitleListsOfBothTracksAndTheExternalOnlyRule) {
  VideoWithStreams();
  s.St.stShowCommentEmbedded = true;
  s.Subs2 = {{L"Second", 0}};
  // Index -1 selects no subtitle and checks the "no subtitles" row of the second list. Hiding the
  // second track unchecks its command 354, while 352 of the first track stays checked.
  s.Sel2 = -1;
  s.Subs2Hidden = true;
  auto both = [](TMenuBuilder& b, TMenuNode& r) {
    b.AddSubtitleList1(r);
    b.AddSubtitleList2(r);
  };
  EXPECT_MENU(Build(both),
              "[ ] - {Command.Category.6} #1 -  #-101 disabled\n"
              "[x] {Command.352} | S  #352 cmd\n"
              "[ ] {Popup.NoSubs}  #-1 subs\n"
              "[ ] eng.srt [{config.subs.external}]  #0 subs\n"
              "[x] Track 2 [{config.subs.embedded}]  #1 subs\n"
              "-\n"
              "[ ] - {Command.Category.6} #2 -  #-101 disabled\n"
              "[ ] {Command.354} |  #354 cmd\n"
              "[x] {Popup.NoSubs}  #-1 subs2\n"
              "[ ] Second [{config.subs.embedded}]  #0 subs2\n");
  s.St.stShowExternalSubOnly = true;
  const TMenuNode ext = Build(both);
  // Row ids are the indexes in the list, so 1 can only be "Track 2", an embedded stream; 0 is
  // still found, as eng.srt is external.
  EXPECT_EQ(FindId(ext, 1), nullptr) << "embedded streams left out";
  EXPECT_NE(FindId(ext, 0), nullptr);
  // A DVD, or an external VobSub, has no second list.
  s.Parts.Nav.IsDVD = true;
  EXPECT_TRUE(Build([](TMenuBuilder& b, TMenuNode& r) { b.AddSubtitleList2(r); }).Items.empty());
}

// The options use ids from -300 down and so cannot clash with the chapter rows, which share their
// special kind and count from 0. Without a loaded file the menu ends in its second separator.
TEST_F(Builders, TimeLineOffersOptionsThenChaptersOrBookmarks) {
  s.Parts.KeyFrame = true;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetTimeLine(r); }),
              "[ ] {Popup.Timeline.KeyFrameTL}  #-300 all:TimeLine\n"
              "[x] {Popup.Timeline.KeyFrameKeys}  #-301 all:TimeLine\n"
              "[ ] {Popup.Timeline.MinTL}  #-305 all:TimeLine\n"
              "[ ] {Command.168} |  #-302 all:TimeLine\n"
              "[ ] {Command.166} |  #-303 all:TimeLine disabled\n"
              "-\n"
              "[ ] {Command.159} | B  #-304 all:TimeLine disabled\n"
              "-\n");
  s.Loaded = true;
  s.Parts.Nav.HasEntry = true;
  EXPECT_EQ(Narrow(Build([](TMenuBuilder& b, TMenuNode& r) { b.SetTimeLine(r); }).Items.back().Caption),
            "{Nav.NoChaptersFound}");
  // Only the chapters of the selected title are listed, here title 3 with its index as tag. Eight
  // option rows plus two chapters make ten, so the chapters are items 8 and 9.
  s.Parts.Nav.Titles = 4;
  s.Parts.Nav.SelTitle = 3;
  s.Parts.Nav.SelChapter = 1;
  s.Parts.Nav.Chapters = {{}, {}, {}, {L"One", L"Two"}};
  const TMenuNode m = Build([](TMenuBuilder& b, TMenuNode& r) { b.SetTimeLine(r); });
  ASSERT_EQ(m.Items.size(), 10u);
  EXPECT_MENU(Of({m.Items[8], m.Items[9]}),
              "[ ] One  #0 all:TimeLine tag3\n"
              "[x] Two  #1 all:TimeLine tag3\n");
}

// A failure while the chapter part is read (here its text) leaves the
// options the menu already has and is logged between the entry and exit lines.
TEST_F(Builders, TimeLineKeepsItsOptionsWhenItsChapterPartFails) {
  s.Loaded = true;
  // Fails for one text only, so the options, which ask for other keys, are built before the
  // exception comes. The replacement is in place before the builder is made.
  s.Lang = [](const std::wstring& k) -> std::wstring {
    if (k == L"Nav.NoChaptersFound") throw std::runtime_error("no text");
    return L"{" + k + L"}";
  };
  // Built by hand, without Build, so the no-throw check covers just this call and the partly
  // filled root can be inspected afterwards.
  TMenuNode root;
  TMenuBuilder b(s);
  ASSERT_NO_THROW(b.SetTimeLine(root));
  ASSERT_EQ(root.Items.size(), 8u);
  EXPECT_EQ(root.Items[6].Id, -304);
  std::string log;
  for (const std::wstring& line : b.Log) log += Narrow(line) + ";";
  // The three lines are compared letter by letter, including the differing capitals in the class
  // name, so the exit line must be written on the failure path too.
  EXPECT_EQ(log, "+TFUllPopupMenu.SetTimeLine;TFullPopupMenu.SetTimeLine: Failed;-TFUllPopupMenu.SetTimeLine;");
}

TEST_F(Builders, RegulatorMenuFoldsItsSections) {
  TMenuReg& r = s.Parts.Reg;
  // Zone 2 with mode 4 is the one being edited. The mode picks the range rows at the top (30 to 32
  // for speed), SpeedScale 1 checks 31, and the mode's own row has the mode number as id.
  r.ZoneIndex = 2;
  r.Zones[2].Mode = 4;
  r.SpeedScale = 1;
  r.GroupPos = false;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& m) { b.SetReg(m); }),
              "[ ] {Config.Mouse.Reg.Items4}: 1x .. 2x   #30 all:Reg\n"
              "[x] {Config.Mouse.Reg.Items4}: 1x .. 4x   #31 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items4}: 1x .. 100x   #32 all:Reg\n"
              "-\n"
              "[ ] [-]  {Config.Mouse.Reg.lblAction}:  #20 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items0}  #0 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items1}  #1 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items2}  #2 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items3}  #3 all:Reg\n"
              "[x] {Config.Mouse.Reg.Items4}  #4 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items5}  #5 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items6}  #6 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items7}  #7 all:Reg\n"
              "-\n"
              "[ ] [+]  {Config.Mouse.tsReg}:  #21 all:Reg\n");
  // The folds are swapped: an open section shows "[-]" and its rows, a closed one "[+]" alone.
  // Mode 7 brings the jump ranges 40 to 45, so JumpScale 5 checks 45. Zone rows have 10 plus the
  // zone index as id, so switching off zone 3 unchecks 13.
  r.GroupPos = true;
  r.GroupMode = false;
  r.Zones[2].Mode = 7;
  r.JumpScale = 5;
  r.Zones[3].En = false;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& m) { b.SetReg(m); }),
              "[ ] {Config.Mouse.Reg.Items7}:    0 .. 30 ({Info.Sec})  #40 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items7}:    0 .. 60 ({Info.Sec})  #41 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items7}:    0 .. 300 ({Info.Sec})  #42 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items7}:  -30 .. 30 ({Info.Sec})  #43 all:Reg\n"
              "[ ] {Config.Mouse.Reg.Items7}:  -60 .. 60 ({Info.Sec})  #44 all:Reg\n"
              "[x] {Config.Mouse.Reg.Items7}: -300 .. 300 ({Info.Sec})  #45 all:Reg\n"
              "-\n"
              "[ ] [+]  {Config.Mouse.Reg.lblAction}:  #20 all:Reg\n"
              "-\n"
              "[ ] [-]  {Config.Mouse.tsReg}:  #21 all:Reg\n"
              "[x] {Config.Mouse.Area.gbAreaLeft}: {Config.Mouse.Reg.Items0}  #11 all:Reg\n"
              "[x] {Config.Mouse.Area.gbAreaTop}: {Config.Mouse.Reg.Items7}  #12 all:Reg\n"
              "[ ] {Config.Mouse.Area.gbAreaRight}: {Config.Mouse.Reg.Items0}  #13 all:Reg\n"
              "[x] {Config.Mouse.Area.gbPeremotka}: {Config.Mouse.Reg.Items0}  #14 all:Reg\n");
}

TEST_F(Builders, PositionSpeedRangesShowOncePerCall) {
  s.Parts.MaxSpeedMiddle = 990;
  TPopupFlags flags;
  // The flag asks for this menu once. The lambda takes it by reference, because the builder clears
  // it while building and the second call must find it cleared to give an empty menu.
  flags.PosDurPop = true;
  EXPECT_MENU(Build([&](TMenuBuilder& b, TMenuNode& m) { b.SetPosDur(m, flags); }),
              "[ ] 1x..3x  #1 all:PosDur\n"
              "[ ] 1x..8x  #2 all:PosDur\n"
              "[ ] 1x..16x  #3 all:PosDur\n"
              "[ ] 1x..32x  #4 all:PosDur\n"
              "[x] 1x..100x  #5 all:PosDur\n"
              "[ ] 1x..200x  #6 all:PosDur\n");
  EXPECT_FALSE(flags.PosDurPop);
  EXPECT_TRUE(Build([&](TMenuBuilder& b, TMenuNode& m) { b.SetPosDur(m, flags); }).Items.empty());
}

TEST_F(Builders, FavouritesNeverListTheHistoryTwice) {
  // History.fav is asked for by the flag and also found in the folder, yet appears once. Names
  // ending in .fav stay in either case, x.ini is dropped, and Favorite.ini comes first.
  s.Parts.FavoriteNames = FavoriteList(L"C:\\P\\", L"History.fav", true, L"", {L"History.fav", L"Music.FAV", L"x.ini"});
  EXPECT_EQ(s.Parts.FavoriteNames,
            (std::vector<std::wstring>{L"C:\\P\\Favorite.ini", L"C:\\P\\History.fav", L"C:\\P\\Music.FAV"}));
  // With the flag off no history is added, and a second folder, when given, becomes the path of
  // the files found while Favorite.ini keeps the first one.
  EXPECT_EQ(FavoriteList(L"C:\\P\\", L"History.fav", false, L"D:\\F\\", {L"a.fav"}),
            (std::vector<std::wstring>{L"C:\\P\\Favorite.ini", L"D:\\F\\a.fav"}));
  s.Parts.FavoriteName = L"c:\\p\\music.fav";
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& m) { b.SetFavorite(m); }),
              "[ ] C:\\P\\Favorite.ini  #0 all:Favorite\n"
              "[ ] C:\\P\\History.fav  #1 all:Favorite\n"
              "[x] C:\\P\\Music.FAV  #2 all:Favorite\n");
}

TEST_F(Builders, FolderModeMenuShowsMarksAndTheEditRowByTheFile) {
  // Marked folders both check the shuffle row and put their count in its caption, "(4)".
  s.Parts.AdvDir.MarkedFolders = 4;
  s.Parts.AdvDir.RepeatOneFile = true;
  EXPECT_MENU(Build([](TMenuBuilder& b, TMenuNode& m) { b.SetAdvDir(m); }),
              "[ ] {Forms.OpenDialog.btnFavorites} | Alt+F  #0 all:AdvDir\n"
              "[ ] {PLDir.MyPath.Popup} |  #11 all:AdvDir\n"
              "[ ] {PLDir.SetPopap}  #1 all:AdvDir\n"
              "-\n"
              "[ ] {PLDir.RepeatDir}  #2 all:AdvDir\n"
              "[x] {Command.269}  #3 all:AdvDir\n"
              "[ ] {Command.267}  #4 all:AdvDir\n"
              "[x] {PLDir.DirShuffle} (4)  #12 all:AdvDir\n"
              "[ ] {Command.3420}  #3420 option\n"
              "-\n"
              "[ ] {uAutoSeek.btnAddInt}   *.kqu |  #9 all:AdvDir\n"
              "[ ] {Command.273} |  #273 cmd disabled\n"
              "[ ] {PLDir.DelFile} |  #5 all:AdvDir\n"
              "-\n"
              "[ ] {Command.257}  #7 all:AdvDir\n"
              "[ ] {PLDir.AddFile}  #8 all:AdvDir\n");
  // With a .kqu file selected the add row (id 9) gives way to the edit row (id 10). Only that row
  // is searched for; the whole menu is printed if it is missing.
  s.Parts.AdvDir.SelectedIsKqu = true;
  const TMenuNode m = Build([](TMenuBuilder& b, TMenuNode& r) { b.SetAdvDir(r); });
  EXPECT_NE(Narrow(DumpMenu(m)).find("{Forms.AddRadio.btnEditSel}   *.kqu |  #10 all:AdvDir"), std::string::npos)
      << Narrow(DumpMenu(m));
}

TEST_F(Builders, PlaceholderMenusHoldTheirGroupsAndNames) {
  TMenuNode osd, hint, tags;
  SetOsdInfoMenu(osd, s);
  SetCustomPLHintMenu(hint, s);
  SetTagsMenu(tags, s);
  ASSERT_EQ(osd.Items.size(), 3u);
  // The totals of 42 and 40 catch a placeholder lost from or added to any of the three groups; a
  // deliberate change of the lists has to change them.
  EXPECT_EQ(osd.Items[0].Items.size() + osd.Items[1].Items.size() + osd.Items[2].Items.size(), 42u);
  EXPECT_EQ(hint.Items[0].Items.size() + hint.Items[1].Items.size() + hint.Items[2].Items.size(), 40u);
  EXPECT_EQ(Narrow(osd.Items[0].Caption), "{Config.OSD.PopUp.General}");
  const TMenuNode& first = osd.Items[0].Items[0];
  // Caption and Name are separate: the caption is the translated text for the user, the name is
  // the placeholder itself. Row 6 below differs in that its caption is the bare name in braces.
  EXPECT_EQ(Narrow(first.Caption + L" " + first.Name), "{Config.OSD.PopUp.General.IFHASVIDEO} IFHASVIDEO");
  EXPECT_EQ(Narrow(osd.Items[0].Items[6].Caption), "{PATHFILENAME}");
  ASSERT_EQ(tags.Items.size(), 9u);
  EXPECT_EQ(Narrow(tags.Items.back().Name), "IF");
  EXPECT_EQ(Narrow(tags.Items.back().Caption), "{Config.Interface.Tags.Popup.3}");
}

// Each case is a kind, the open page, whether an edit is focused, and the text to insert, empty
// for none. A tag needs the edit and gets a "%" in front; the other two depend on the page alone
// in these cases and insert the name unchanged: 6 and 9 for the OSD, 0 for the playlist hint.
TEST_F(Builders, PlaceholdersGoOnlyToTheirPageAndTagsOnlyIntoEdits) {
  const struct {
    const wchar_t* kind;
    int page;
    bool edit;
    const char* want;
  } cases[] = {{kOnTag, 0, true, "%T"},     {kOnTag, 0, false, ""},      {kOnOsdInfo, 6, false, "T"},
               {kOnOsdInfo, 9, false, "T"}, {kOnOsdInfo, 0, false, ""}, {kOnPLHint, 0, false, "T"},
               {kOnPLHint, 9, false, ""}};
  for (const auto& c : cases) EXPECT_EQ(Narrow(PlaceholderInsert(c.kind, L"T", c.page, c.edit)), c.want);
}

TEST_F(Builders, FileInfoCopyMenuEnablesSaveOnlyWithACover) {
  TMenuNode m;
  SetFileInfoCopyMenu(m, s, false);
  EXPECT_MENU(m,
              "[ ] {Forms.Info.CopySel} (Ctrl+C)  #3200 all:Copy\n"
              "[ ] {btnCopyCB}  #3201 all:Copy\n"
              "[ ] {FileInfo.SaveCover}  #3202 all:Copy disabled\n");
  // Filled a second time on the same node: item 2 could not be enabled if the new rows were added
  // behind the old ones, so the call has to start the menu afresh.
  SetFileInfoCopyMenu(m, s, true);
  EXPECT_TRUE(m.Items[2].Enabled);
}

}  // namespace
}  // namespace kq
