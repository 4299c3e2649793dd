/*
 * Runs TGlobalKeys against a fake system and a fake preferences store, so no real key is
 * registered or pressed. The fixture fills the preferences with a mix of entries, and each test
 * calls InitHotKeys before it looks at the outcome. Registrations and atom counts are read from
 * the fake's shared state, executed commands from the recorder and complaints from the captured
 * log. Presses are made by calling OnHotKey with the atom of a key text, or OnAppCommand with an
 * application-command code.
 */
#include "commands/GlobalKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "commands/CommandDispatcher.h"
#include "commands/FakePrefs_test.h"
#include "commands/LogHook.h"

namespace kq {
namespace {

// Stands in for the system: atoms, and the keys registered at the moment.
struct FakeRegistrar : IHotKeyRegistrar {
  // Kept apart from the registrar, which TGlobalKeys owns and destroys, so a test can still check
  // what was released after keys.reset().
  struct State {
    std::map<std::wstring, std::uint16_t> atoms;
    std::map<std::uint16_t, int> atomRefs;
    std::map<std::uint16_t, std::pair<unsigned, unsigned>> registered;
    std::set<std::pair<unsigned, unsigned>> takenByOthers;
  };
  State* s;
  explicit FakeRegistrar(State* state) : s(state) {}
  std::uint16_t NewAtom(const std::wstring& text) override {
    // The first text gets 0xC000, the second 0xC001 and so on. A known text keeps its atom, since
    // emplace leaves an existing entry alone, and only its reference count goes up. Atoms are not
    // erased, so the map size does not hand out a number twice.
    auto [it, added] = s->atoms.emplace(text, static_cast<std::uint16_t>(0xC000 + s->atoms.size()));
    ++s->atomRefs[it->second];
    return it->second;
  }
  // The entry stays at zero references, which lets a test tell a balanced release from one too few
  // or too many.
  void FreeAtom(std::uint16_t atom) override { --s->atomRefs[atom]; }
  bool Register(std::uint16_t id, unsigned modifiers, unsigned key) override {
    // An id that is still registered is refused too, so a second InitHotKeys succeeds only if the
    // first round was unregistered before.
    if (s->registered.count(id) || s->takenByOthers.count({modifiers, key})) return false;
    s->registered[id] = {modifiers, key};
    return true;
  }
  void Unregister(std::uint16_t id) override { s->registered.erase(id); }
};

struct Recorder : ICommandDispatcher {
  std::vector<int> ids;
  void Execute(int id) override { ids.push_back(id); }
};

struct GlobalKeysTest : ::testing::Test {
  test::FakePrefs prefs;
  FakeRegistrar::State sys;
  Recorder dispatcher;
  std::vector<std::wstring> log;
  std::unique_ptr<TGlobalKeys> keys;

  void SetUp() override {
    SetCommandDispatcher(&dispatcher);
    SetCommandLogSink([this](std::wstring_view l) { log.emplace_back(l); });
    prefs.values[L"Modules.GlobalKeys.Enabled"] = L"1";
    prefs.values[L"Modules.GlobalKeys.MMKeys"] = L"1";
    prefs.globalKeysResult = TElementRead::Ok;
    // With media keys on these rows give five registrations: two texts each for 102 and 403, one
    // for 213. Row 100 has no texts, "keys" counts as "Keys" despite its case, and "Other" is
    // passed over.
    prefs.globalKeys = {
        {L"Keys", L"102", L"Ctrl+Alt+Space", L"Play/Pause"},
        {L"Keys", L"100", L"", L""},
        {L"keys", L"403", L"Ctrl+Alt+Up", L"Vol+"},
        {L"Other", L"404", L"Ctrl+Alt+Down", L""},
        {L"Keys", L"213", L"Ctrl+`", L""},
    };
    keys = std::make_unique<TGlobalKeys>(prefs, std::make_unique<FakeRegistrar>(&sys));
  }
  // The sink captures this fixture and the dispatcher is one of its members, so both global hooks
  // are cleared before the fixture goes away. The keys are destroyed first, while the hooks are
  // still in place. The suspend flag is global as well and would otherwise carry over into the
  // next test.
  void TearDown() override {
    keys.reset();
    SetCommandDispatcher(nullptr);
    SetCommandLogSink(nullptr);
    GlobalKeysSuspended = false;
  }
  // Throws when the text was never given an atom, which fails the test instead of checking a
  // made-up id.
  std::uint16_t Atom(const std::wstring& text) { return sys.atoms.at(text); }
};

TEST_F(GlobalKeysTest, RegistersKeyboardAndMediaKeysOfKeysEntries) {
  keys->InitHotKeys();
  ASSERT_EQ(keys->SysHotKeys().size(), 5u);
  // Modifiers are the system's bits: Alt 1 + Ctrl 2 = 3, and 32 is the space bar.
  EXPECT_EQ(sys.registered.at(Atom(L"Ctrl+Alt+Space")), std::make_pair(3u, 32u));
  // Media texts register without modifiers. "Play/Pause" names both 14 and 179 in the media names,
  // and parsing takes the higher one, which is the virtual key.
  EXPECT_EQ(sys.registered.at(Atom(L"Play/Pause")), std::make_pair(0u, 179u));
  EXPECT_EQ(sys.registered.at(Atom(L"Ctrl+Alt+Up")), std::make_pair(3u, 38u));
  EXPECT_EQ(sys.registered.at(Atom(L"Vol+")), std::make_pair(0u, 175u));
  EXPECT_EQ(sys.registered.at(Atom(L"Ctrl+`")), std::make_pair(2u, 192u));
  EXPECT_EQ(sys.atoms.count(L"Ctrl+Alt+Down"), 0u);  // not a "Keys" child
  EXPECT_EQ(keys->SysHotKeys()[0].Action, 102);
  EXPECT_EQ(keys->SysHotKeys()[1].CmdStr, L"Play/Pause");
  EXPECT_TRUE(log.empty());
}

TEST_F(GlobalKeysTest, InitTwiceLeavesOneRegistrationPerEntry) {
  keys->InitHotKeys();
  keys->InitHotKeys();
  EXPECT_EQ(keys->SysHotKeys().size(), 5u);
  EXPECT_EQ(sys.registered.size(), 5u);
  // One reference per atom after two rounds means the second round gave back what the first had
  // taken.
  for (const auto& [atom, refs] : sys.atomRefs) EXPECT_EQ(refs, 1) << atom;
  keys.reset();
  EXPECT_TRUE(sys.registered.empty());
  for (const auto& [atom, refs] : sys.atomRefs) EXPECT_EQ(refs, 0) << atom;
}

TEST_F(GlobalKeysTest, SwitchesAndTheElementDecideWhatIsRegistered) {
  prefs.values[L"Modules.GlobalKeys.MMKeys"] = L"0";
  keys->InitHotKeys();
  // Only the keyboard texts of 102, 403 and 213 are left.
  EXPECT_EQ(keys->SysHotKeys().size(), 3u);
  EXPECT_FALSE(keys->OnAppCommand(14));  // media keys off: not taken

  prefs.globalKeysResult = TElementRead::Failed;
  keys->InitHotKeys();
  EXPECT_EQ(keys->SysHotKeys().size(), 3u);  // a failed lookup changes nothing

  // Unlike a failed lookup, an element known to be missing clears the keys registered so far.
  prefs.globalKeysResult = TElementRead::Missing;
  keys->InitHotKeys();
  EXPECT_TRUE(keys->SysHotKeys().empty());
  EXPECT_TRUE(sys.registered.empty());
}

TEST_F(GlobalKeysTest, KeysTakenElsewhereAreKeptAndLogged) {
  // Ctrl+Alt+Space is now refused. The "oops" row adds no key, only a log line, and row 103 adds
  // two, so the list grows from five to seven with the refused key still in it.
  sys.takenByOthers.insert({3u, 32u});
  prefs.globalKeys.push_back({L"Keys", L"oops", L"Ctrl+Alt+Q", L""});
  prefs.globalKeys.push_back({L"Keys", L"103", L"Ctrl+Alt+Q", L"Stop"});
  keys->InitHotKeys();
  ASSERT_EQ(keys->SysHotKeys().size(), 7u);
  EXPECT_EQ(keys->SysHotKeys()[0].CmdStr, L"Ctrl+Alt+Space");
  EXPECT_EQ(sys.registered.count(Atom(L"Ctrl+Alt+Space")), 0u);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0],
            L"TGlobalKeys.InitHotKeys: Cannot init global hotkey - \"Ctrl+Alt+Space\" / \"102\" (102)");
  EXPECT_EQ(log[1], L"TGlobalKeys.InitHotKeys: not a command number - \"oops\"");
  // "Stop" names the media codes 13, 169 and 178; the last one is registered.
  EXPECT_EQ(sys.registered.at(Atom(L"Stop")), std::make_pair(0u, 178u));
}

TEST_F(GlobalKeysTest, HotKeysAndMediaKeysRunTheirCommandDirectly) {
  keys->InitHotKeys();
  keys->OnHotKey(Atom(L"Ctrl+Alt+Up"), 38);
  keys->OnHotKey(Atom(L"Play/Pause"), 179);
  keys->OnHotKey(0x1234, 0);  // no entry: dropped
  // Code 14 is turned into the text "Play/Pause", which is an entry's media text. Code 10 reads
  // "Volume Up" while the entry says "Vol+", so no command runs, yet the call still returns true.
  EXPECT_TRUE(keys->OnAppCommand(14));  // Play/Pause by name
  EXPECT_TRUE(keys->OnAppCommand(10));  // "Volume Up" is no entry's name: nothing runs
  EXPECT_EQ(dispatcher.ids, (std::vector<int>{403, 102, 102}));

  // While suspended, a press with a matching entry runs nothing, so the count stays at three.
  GlobalKeysSuspended = true;
  keys->OnHotKey(Atom(L"Ctrl+`"), 192);
  EXPECT_EQ(dispatcher.ids.size(), 3u);
  GlobalKeysSuspended = false;

  unsigned captured = 0;
  // A capture handler sees the key code before the command runs. Returning true uses up the press;
  // returning false, as below, lets command 213 run.
  keys->KeyCapture = [&](unsigned code) {
    captured = code;
    return true;
  };
  keys->OnHotKey(Atom(L"Ctrl+`"), 192);
  EXPECT_EQ(captured, 192u);
  EXPECT_EQ(dispatcher.ids.size(), 3u);
  keys->KeyCapture = [](unsigned) { return false; };
  keys->OnHotKey(Atom(L"Ctrl+`"), 192);
  EXPECT_EQ(dispatcher.ids.back(), 213);
}

}  // namespace
}  // namespace kq
