/*
 * Holds the fixed catalogue of commands and answers questions about it: which row belongs to an
 * id, which text and preference keys are built from an id, and which ids another process may send.
 * Two constant tables carry the data, one with an id range per category and one with a row per
 * command. A compile-time walk proves that they agree, and FindCommand relies on that to compute a
 * row's position instead of searching for it. The list of ids accepted from outside is separate
 * from the catalogue and has to be maintained by hand. Nothing here changes at run time, so the
 * functions can be called from any thread.
 */
#include "commands/CommandTable.h"

#include "commands/CommandIds.h"

namespace kq {
namespace {

using C = TCommandCategory;

// Each entry is category, first id and number of commands; {C::File, 50, 18} covers ids 50 to 67.
// The order must be that of the blocks in kCatalogue, because row positions are found by adding up
// the counts. A command added at the end of a category needs both a new row there and a count
// raised by one.
constexpr TCategoryInfo kCategories[] = {
    {C::File, 50, 18},       {C::Playback, 100, 9},  {C::Seek, 150, 19},
    {C::Window, 200, 13},    {C::Playlist, 250, 28}, {C::Video, 300, 47},
    {C::Subtitles, 350, 12}, {C::Sound, 400, 12},    {C::Application, 450, 5},
    {C::Navigation, 500, 9},
};

// Default keys are the ones the keyboard page restores; the first-run
// preferences come from the built-in defaults document instead.
constexpr TCommandInfo kCatalogue[] = {
    {50, C::File, nullptr, L"F2"},
    {51, C::File, nullptr, L"Shift+F2"},
    {52, C::File, nullptr, L"F3"},
    {53, C::File, nullptr, L"Shift+F3"},
    {54, C::File, nullptr, L"Alt+F3"},
    {55, C::File, nullptr, L""},
    {56, C::File, nullptr, L""},
    {57, C::File, nullptr, L""},
    {58, C::File, nullptr, L""},
    {59, C::File, nullptr, L"Ctrl+H"},
    {60, C::File, nullptr, L"Shift+I"},
    {61, C::File, nullptr, L"I"},
    {62, C::File, nullptr, L"Alt+I"},
    {63, C::File, nullptr, L"Ctrl+F2"},
    {64, C::File, nullptr, L"Alt+R"},
    {65, C::File, nullptr, L""},
    {66, C::File, nullptr, L""},
    {67, C::File, nullptr, L""},
    {100, C::Playback, nullptr, L"Alt+X"},
    {101, C::Playback, nullptr, L"Alt+V"},
    {102, C::Playback, "KQC_PLAYBACK_STOP_PLAY", L"Space"},
    {103, C::Playback, nullptr, L"Alt+Q"},
    {104, C::Playback, "KQC_PLAYBACK_SPEED_PLAY", L"Ctrl+X"},
    {105, C::Playback, nullptr, L"F9"},
    {106, C::Playback, nullptr, L""},
    {107, C::Playback, nullptr, L""},
    {108, C::Playback, nullptr, L""},
    {150, C::Seek, "KQC_SEEK_FRAME_STEP", L"Ctrl+Right"},
    {151, C::Seek, nullptr, L"Ctrl+Left"},
    {152, C::Seek, nullptr, L"Right"},
    {153, C::Seek, nullptr, L"Left"},
    {154, C::Seek, nullptr, L"Shift+Right"},
    {155, C::Seek, nullptr, L"Shift+Left"},
    {156, C::Seek, nullptr, L"Alt+Right"},
    {157, C::Seek, nullptr, L"Alt+Left"},
    {158, C::Seek, nullptr, L"BkSp"},
    {159, C::Seek, nullptr, L"B"},
    {160, C::Seek, "KQC_SEEK_LAST_POS", L"L"},
    {161, C::Seek, nullptr, L""},
    {162, C::Seek, nullptr, L"O"},
    {163, C::Seek, nullptr, L"E"},
    {164, C::Seek, nullptr, L"Shift+E"},
    {165, C::Seek, nullptr, L"Shift+O"},
    {166, C::Seek, nullptr, L"Alt+E"},
    {167, C::Seek, nullptr, L"Ctrl+E"},
    {168, C::Seek, nullptr, L"Alt+O"},
    {200, C::Window, nullptr, L"`"},
    {201, C::Window, nullptr, L"A"},
    {202, C::Window, "KQC_WINDOW_MINIMIZE", L"End"},
    {203, C::Window, nullptr, L"Alt+Enter"},
    {204, C::Window, nullptr, L"Enter"},
    {205, C::Window, "KQC_WINDOW_ORIGINAL", L"Home"},
    {206, C::Window, "KQC_WINDOW_PLAYLIST", L"P"},
    {207, C::Window, nullptr, L"Alt+P"},
    {208, C::Window, nullptr, L"F11"},
    {209, C::Window, nullptr, L"["},
    {210, C::Window, nullptr, L"]"},
    {211, C::Window, nullptr, L""},
    {212, C::Window, nullptr, L""},
    {250, C::Playlist, nullptr, L"Shift+W"},
    {251, C::Playlist, nullptr, L"Alt+F"},
    {252, C::Playlist, nullptr, L"Shift+F"},
    {253, C::Playlist, nullptr, L"Ctrl+Enter"},
    {254, C::Playlist, "KQC_PLAYLIST_NEXT", L"PageDown"},
    {255, C::Playlist, "KQC_PLAYLIST_PREV", L"PageUp"},
    {256, C::Playlist, "KQC_PLAYLIST_ADD_FILES", L"Insert"},
    {257, C::Playlist, nullptr, L"Shift+Insert"},
    {258, C::Playlist, "KQC_PLAYLIST_DELETE", L"Delete"},
    {259, C::Playlist, nullptr, L"F8"},
    {260, C::Playlist, nullptr, L"Shift+Delete"},
    {261, C::Playlist, "KQC_PLAYLIST_SAVE", L""},
    {262, C::Playlist, nullptr, L"Ctrl+R"},
    {263, C::Playlist, nullptr, L"Ctrl+Up"},
    {264, C::Playlist, nullptr, L"Ctrl+Down"},
    {265, C::Playlist, nullptr, L"Ctrl+Home"},
    {266, C::Playlist, nullptr, L""},
    {267, C::Playlist, "KQC_PLAYLIST_SHUFFLE", L""},
    {268, C::Playlist, "KQC_PLAYLIST_REPEAT", L"R"},
    {269, C::Playlist, nullptr, L"Shift+R"},
    {270, C::Playlist, "KQC_PLAYLIST_BOOKMARKS", L"\\"},
    {271, C::Playlist, nullptr, L"Ctrl+J"},
    {272, C::Playlist, nullptr, L"Ctrl+F"},
    {273, C::Playlist, nullptr, L"F6"},
    {274, C::Playlist, nullptr, L"Ctrl+P"},
    {275, C::Playlist, nullptr, L""},
    {276, C::Playlist, nullptr, L""},
    {277, C::Playlist, nullptr, L""},
    {300, C::Video, "KQC_VIDEO_PROPERTIES", L"Shift+V"},
    {301, C::Video, "KQC_VIDEO_SCREENSHOT", L"F12"},
    {302, C::Video, nullptr, L"Ctrl+F12"},
    {303, C::Video, nullptr, L""},
    {304, C::Video, nullptr, L""},
    {305, C::Video, nullptr, L"Ctrl+S"},
    {306, C::Video, nullptr, L"Alt+1"},
    {307, C::Video, nullptr, L"Alt+2"},
    {308, C::Video, nullptr, L"Alt+3"},
    {309, C::Video, nullptr, L"Alt+4"},
    {310, C::Video, nullptr, L"Shift+`"},
    {311, C::Video, nullptr, L"Shift+1"},
    {312, C::Video, nullptr, L"Shift+2"},
    {313, C::Video, nullptr, L"Shift+3"},
    {314, C::Video, nullptr, L"Shift+4"},
    {315, C::Video, nullptr, L"Shift+5"},
    {316, C::Video, nullptr, L"Shift+6"},
    {317, C::Video, nullptr, L"Shift+7"},
    {318, C::Video, nullptr, L"Shift+8"},
    {319, C::Video, nullptr, L"="},
    {320, C::Video, nullptr, L"-"},
    {321, C::Video, nullptr, L"Shift+NP+"},
    {322, C::Video, nullptr, L"Shift+NP-"},
    {323, C::Video, nullptr, L"Ctrl+NP+"},
    {324, C::Video, nullptr, L"Ctrl+NP-"},
    {325, C::Video, nullptr, L"Alt+NP+"},
    {326, C::Video, nullptr, L"Alt+NP-"},
    {327, C::Video, nullptr, L"NP*"},
    {328, C::Video, nullptr, L"Alt+`"},
    {329, C::Video, "KQC_VIDEO_RATIO_SWITCH", L"NP."},
    {330, C::Video, nullptr, L"Q"},
    {331, C::Video, nullptr, L""},
    {332, C::Video, nullptr, L"Shift+Q"},
    {333, C::Video, nullptr, L"Ctrl+Q"},
    {334, C::Video, nullptr, L"Ctrl+V"},
    {335, C::Video, nullptr, L""},
    {336, C::Video, nullptr, L""},
    {337, C::Video, nullptr, L""},
    {338, C::Video, nullptr, L""},
    {339, C::Video, nullptr, L""},
    {340, C::Video, nullptr, L""},
    {341, C::Video, nullptr, L""},
    {342, C::Video, nullptr, L"NP4"},
    {343, C::Video, nullptr, L"NP6"},
    {344, C::Video, nullptr, L"NP8"},
    {345, C::Video, nullptr, L"NP2"},
    {346, C::Video, nullptr, L""},
    {350, C::Subtitles, nullptr, L"Alt+S"},
    {351, C::Subtitles, nullptr, L""},
    {352, C::Subtitles, "KQC_SUBTITLES_SHOW", L"S"},
    {353, C::Subtitles, "KQC_SUBTITLES_SWITCH", L"Shift+/"},
    {354, C::Subtitles, nullptr, L""},
    {355, C::Subtitles, "KQC_SUBTITLES_SWITCH2", L"Ctrl+/"},
    {356, C::Subtitles, "KQC_SUBTITLES_PROPERTIES", L"Shift+S"},
    {357, C::Subtitles, nullptr, L"Ctrl+,"},
    {358, C::Subtitles, nullptr, L"Ctrl+."},
    {359, C::Subtitles, nullptr, L"Shift+="},
    {360, C::Subtitles, nullptr, L"Shift+-"},
    {361, C::Subtitles, nullptr, L""},
    {400, C::Sound, nullptr, L"Alt+A"},
    {401, C::Sound, "KQC_SOUND_SWITCH_STREAM", L"/"},
    {402, C::Sound, "KQC_SOUND_PROPERTIES", L"Shift+A"},
    {403, C::Sound, nullptr, L"Up"},
    {404, C::Sound, nullptr, L"Down"},
    {405, C::Sound, "KQC_SOUND_MUTE", L"M"},
    {406, C::Sound, nullptr, L"NP-"},
    {407, C::Sound, nullptr, L"NP+"},
    {408, C::Sound, nullptr, L""},
    {409, C::Sound, nullptr, L""},
    {410, C::Sound, nullptr, L""},
    {411, C::Sound, nullptr, L""},
    {450, C::Application, "KQC_APPLICATION_PREFERENCES", L"F10"},
    {451, C::Application, nullptr, L"F1"},
    {452, C::Application, nullptr, L"Ctrl+F1"},
    {453, C::Application, "KQC_APPLICATION_EXIT", L"Esc"},
    {454, C::Application, "KQC_APPLICATION_SCHEDULER", L"Shift+T"},
    {500, C::Navigation, nullptr, L"F4"},
    {501, C::Navigation, nullptr, L"F5"},
    {502, C::Navigation, nullptr, L""},
    {503, C::Navigation, nullptr, L""},
    {504, C::Navigation, nullptr, L""},
    {505, C::Navigation, nullptr, L""},
    {506, C::Navigation, nullptr, L"Ctrl+PageUp"},
    {507, C::Navigation, nullptr, L"Ctrl+PageDown"},
    {508, C::Navigation, nullptr, L""},
};

// The table must be exactly the walk over the category counts.
constexpr bool CatalogueMatchesWalk() {
  // Runs on across the categories as the position in kCatalogue, while id starts again at each
  // category's base.
  int i = 0;
  for (const auto& cat : kCategories) {
    // Ties the enum values to the id ranges: the category with value 0 starts at 50, value 4 at
    // 250, value 9 at 500. Reordering the enum therefore breaks the build instead of silently
    // changing the keys that CategoryCaptionKey makes from those values.
    if (cat.base != 50 * (static_cast<int>(cat.category) + 1)) return false;
    for (int id = cat.base; id < cat.base + cat.count; ++id, ++i) {
      // Reading past the array is not allowed in a constant expression. Stopping here when the
      // counts promise more rows than exist lets the assertion below fail with its own message.
      if (i >= static_cast<int>(std::size(kCatalogue))) return false;
      // Demands consecutive ids without gaps inside a category, so a missing, doubled or misplaced
      // row is caught at the first position that differs.
      if (kCatalogue[i].id != id || kCatalogue[i].category != cat.category) return false;
    }
  }
  // Catches the opposite case, rows left over after the last category. The counts add up to 172,
  // and the table must have exactly that many rows.
  return i == static_cast<int>(std::size(kCatalogue));
}
static_assert(CatalogueMatchesWalk(), "command table out of step with the category counts");

// printf's "%.3d": at least three digits, sign in front.
std::wstring ThreeDigits(int id) {
  // Widened before the sign is dropped, since negating the smallest int would overflow in int.
  const long long v = id;
  std::wstring digits = std::to_wstring(v < 0 ? -v : v);
  // Pads the digits only, and the sign is added afterwards: 5 gives "005", -5 gives "-005", and
  // 1234 stays as it is.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
  return v < 0 ? L"-" + digits : digits;
}

}  // namespace

// Both spans view constant arrays with static storage, so they and pointers into them stay valid
// for the whole run.
std::span<const TCategoryInfo> CommandCategories() { return kCategories; }
// Rows come grouped by category with ids ascending. The third field is null in many rows, so code
// that prints it must check first.
std::span<const TCommandInfo> CommandCatalogue() { return kCatalogue; }

// Returns null for an id outside every category range, which includes KQC_NONE and ids that exist
// only in CommandIds.h, such as 213: the window range ends at 212. The pointer refers to the
// static table, so the caller must not free it.
const TCommandInfo* FindCommand(int id) {
  for (const auto& cat : kCategories) {
    if (id >= cat.base && id < cat.base + cat.count) {
      // Starts with the offset inside the category, then adds the sizes of the categories before
      // it. For 254 the offset is 4 and the earlier counts are 18, 9, 19 and 13, giving row 63.
      // This is right only while the table has no gaps, which the static_assert guarantees.
      int index = id - cat.base;
      for (const auto& before : kCategories) {
        if (before.category == cat.category) break;
        index += before.count;
      }
      return &kCatalogue[index];
    }
  }
  return nullptr;
}

// The id is not checked against the catalogue, so any int yields a key; 50 gives "Command.050".
std::wstring CommandCaptionKey(int id) { return L"Command." + ThreeDigits(id); }
std::wstring CommandHintKey(int id) { return L"Hint.Command." + ThreeDigits(id); }
// Uses the enum value without padding, so the playlist category, value 4, gives
// "Command.Category.4".
std::wstring CategoryCaptionKey(TCommandCategory cat) {
  return L"Command.Category." + std::to_wstring(static_cast<int>(cat));
}
// The "c" sets this preference key apart from the caption key: 50 gives "Command.c050". Changing
// the format would leave bindings stored under the old keys unread.
std::wstring CommandBindingPrefKey(int id) { return L"Command.c" + ThreeDigits(id); }

// Decides whether DispatchCommandMessage runs or refuses an id that arrives in WM_KQCOMMAND. Being
// in the catalogue is not enough: 259 has a row there but is refused. The reverse holds too, as
// 100166 has no row and is accepted, so FindCommand cannot replace this list.
bool AcceptedFromOtherProcess(int id) {
  // A command newly added to the catalogue stays refused from outside until its id is entered
  // here. Ids are listed singly, not as ranges, because neighbours differ: 104 and 106 are
  // accepted, 105 is not.
  static constexpr int kPeerIds[] = {
      100, 101, 102, 103, 104, 106, 107,  // play, pause, stop, speed
      150, 151, 152, 153, 154, 155, 158, 160,  // frame step, seek, jump, rewind, resume
      204,                                // full screen
      254, 255, 267, 268, 269,            // next, previous, shuffle, repeat
      353, 401, 403, 404, 405,            // subtitle and audio stream, volume, mute
      506, 507,                           // chapters
      KQC_APPLICATION_EXIT, KQC5_SYSTEM_SET_FOCUS,
  };
  for (int peer : kPeerIds)
    if (peer == id) return true;
  return false;
}

}  // namespace kq
