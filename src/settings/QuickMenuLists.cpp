/*
 * Holds the default quick menus and the command catalogue as token lists, and does the list
 * editing on plain values without any window. LoadMenuList turns a token list into shown texts,
 * and StoreMenuList turns texts back into tokens by looking them up in the loaded catalogue. The
 * edit steps change a TMenuEdit in place, lines and selection together, and MenuButtons derives
 * from it which buttons make sense. Menus are addressed by their position in kMenus throughout, so
 * that order is part of the contract.
 */
#include "settings/QuickMenuLists.h"

#include "core/StringHelpers.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

// Rows must keep their places: kPlaylistMenu is 13, the two reset defaults test for 14 and 8, and
// the tab stores the chosen menu by index. Tokens are text, not numbers, so the leading zero in
// 059 has to stay.
const std::array<TQuickMenu, kQuickMenus> kMenus = {{
    {102, L"KQC_PLAYBACK_STOP_PLAY", true, L"3280;4000;-1;059"},
    {150, L"KQC_SEEK_FRAME_STEP", true, L"3250;-1;3255;-1;3270;3275"},
    {104, L"KQC_PLAYBACK_SPEED_PLAY", true, L"3099;3100;3110;3120;3125;3150;3151"},
    {300, L"KQC_VIDEO_PROPERTIES", true, L"3380;3381;3382"},
    {402, L"KQC_SOUND_PROPERTIES", true, L"3000;-1;3001;3002;3003;3004;3005;-1;3010;-1;3050;-1;400"},
    {356, L"KQC_SUBTITLES_PROPERTIES", true, L"350;3415;-1;3405;3410"},
    {301, L"KQC_VIDEO_SCREENSHOT", true, L"305;-1;302;-1;303;304"},
    {454, L"KQC_APPLICATION_SCHEDULER", true, L"3180;3181;3179"},
    {450, L"KQC_APPLICATION_PREFERENCES", true, L"105;060"},
    {255, L"KQC_PLAYLIST_PREV", true, L""},
    {206, L"KQC_WINDOW_PLAYLIST", true, L"3175;-1;274;-1;3240;3241;064;3242;208"},
    {254, L"KQC_PLAYLIST_NEXT", true, L"3230;-1;3235;-1;3205;-1;3206"},
    {205, L"KQC_WINDOW_ORIGINAL", true, L"3220;3221;3222;3156;3210"},
    {0, L"PlayList", false,
     L"253;160;-1;062;-1;256;257;051;277;159;261;258;260;-1;263;264;-1;265;262;-1;267;266;268;269;270;272;271;273;250;"
     L"3420;-1;259"},
    {256, L"KQC_PLAYLIST_ADD_FILES", true, L"3160;-1;051;277;063"},
    {258, L"KQC_PLAYLIST_DELETE", true, L"260;259;3170"},
    {268, L"KQC_PLAYLIST_REPEAT", true, L"269"},
    {267, L"KQC_PLAYLIST_SHUFFLE", true, L""},
    {270, L"KQC_PLAYLIST_BOOKMARKS", true, L""},
    {261, L"KQC_PLAYLIST_SAVE", true, L""},
    {202, L"KQC_WINDOW_MINIMIZE", true, L"3156;3157"},
    {329, L"KQC_VIDEO_RATIO_SWITCH", true, L"3381;-1;300"},
    {405, L"KQC_SOUND_MUTE", true, L"3050;-1;400;-1;402"},
    {401, L"KQC_SOUND_SWITCH_STREAM", true, L"3050;-1;400;-1;402"},
    {352, L"KQC_SUBTITLES_SHOW", true, L"3405;3410;-1;350;-1;356"},
    {353, L"KQC_SUBTITLES_SWITCH", true, L"3405;3410;-1;350;-1;356"},
    {355, L"KQC_SUBTITLES_SWITCH2", true, L"3405;3410;-1;350;-1;356"},
}};

// A command used in a default list has to appear here as well, because StoreMenuList finds tokens
// through these entries and writes -1 for a text it cannot find.
constexpr wchar_t kCatalogue[] =
    L"-1;3280;059;4000;-1;056;057;058;051;277;103;-1;3205;3206;-1;064;063;065;066;-1;3099;3100;3110;3120;3125;3150;"
    L"3151;-1;3250;3255;3270;3275;150;151;-1;203;204;205;211;212;-1;253;160;158;159;270;263;264;269;268;262;250;265;"
    L"267;266;3390;3420;-1;3160;256;257;-1;273;271;272;260;258;259;3170;3175;274;261;-1;3230;3235;3240;3241;208;3242;"
    L"209;210;251;252;-1;300;329;310;311;312;313;314;315;316;318;317;3221;328;-1;327;3380;3381;3382;105;-1;402;3000;"
    L"3001;3002;3003;3004;3005;3050;3010;400;-1;3405;3410;3415;356;350;-1;301;305;302;303;304;-1;3179;3180;3181;454;"
    L"-1;3156;3157;3220;3222;3210;3155;-1;060;061;062;333;330;332;331;-1;162;163;164;165;166";

bool Valid(int index) { return index >= 0 && index < kQuickMenus; }

}  // namespace

const std::array<TQuickMenu, kQuickMenus>& QuickMenus() { return kMenus; }

std::wstring QuickMenuCaptionKey(int index) {
  if (!Valid(index)) return {};
  // Index 0 gives Command.102. The playlist's menu has command 0, so it needs a key of its own.
  return index == kPlaylistMenu ? L"KQC.PL" : L"Command." + std::to_wstring(kMenus[static_cast<size_t>(index)].Command);
}

std::wstring QuickMenuItemsKey(int index) {
  return Valid(index) ? std::wstring(L"Popup.") + kMenus[static_cast<size_t>(index)].Element + L".Items" : L"";
}

std::wstring QuickMenuEnablKey(int index) {
  return Valid(index) ? std::wstring(L"Popup.") + kMenus[static_cast<size_t>(index)].Element + L".Enabl" : L"";
}

std::wstring QuickMenuLeftDefault(int index) {
  // Index 14 is the KQC_PLAYLIST_ADD_FILES row; its full table default remains what
  // QuickMenuRightDefault returns.
  if (index == 14) return L"3160;-1;051;063";
  return Valid(index) ? kMenus[static_cast<size_t>(index)].Items : L"";
}

std::wstring QuickMenuRightDefault(int index) {
  // Index 8 is the KQC_APPLICATION_PREFERENCES row, whose table default ends at 060.
  if (index == 8) return L"105;060;3155";
  return Valid(index) ? kMenus[static_cast<size_t>(index)].Items : L"";
}

const wchar_t* QuickMenuCatalogue() { return kCatalogue; }

const std::wstring& SeparatorLine() {
  static const std::wstring line(57, L'-');
  return line;
}

std::vector<TMpop> LoadMenuList(const std::wstring& list,
                                const std::function<std::wstring(const std::wstring&)>& text) {
  std::vector<TMpop> out;
  if (list.empty()) return out;
  TStringList tokens;
  SplitQuoted(list, tokens, L";");
  for (const std::wstring& t : tokens) {
    // A separator never reaches the text callback. "3280;4000;-1;059" gives four entries, the
    // third showing the line of dashes.
    if (t == L"-1") out.push_back({SeparatorLine(), t});
    else out.push_back({text(t), t});
  }
  return out;
}

std::wstring MenuItemIdByName(const std::vector<TMpop>& catalogue, const std::wstring& name) {
  // Where two commands share one text, the earlier entry's token is the one stored, whichever was
  // picked.
  for (const TMpop& m : catalogue)
    if (m.Name == name) return m.Num;
  return L"-1";
}

std::wstring StoreMenuList(const std::vector<TMpop>& catalogue, const std::vector<std::wstring>& shown) {
  std::wstring out;
  for (size_t i = 0; i < shown.size(); ++i) {
    // The separator goes before each entry but the first, so an empty box stores an empty string,
    // which LoadMenuList reads back as no entries.
    if (i) out += L';';
    out += MenuItemIdByName(catalogue, shown[i]);
  }
  return out;
}

void AddEntry(TMenuEdit& e, const std::wstring& line) {
  const int n = static_cast<int>(e.Lines.size());
  // With the last line selected, the new one goes below it and takes the selection, so repeated
  // adds build the list in the order they were picked.
  if (n == 0 || e.Sel == n - 1) {
    e.Lines.push_back(line);
    e.Sel = n;
  } else if (e.Sel < 0 || e.Sel >= n) {
    e.Lines.push_back(line);
    e.Sel = 0;
  } else {
    // Inserts above the selected line. Sel keeps its number and so lands on the new line: adding X
    // to A, B, C with Sel 1 gives A, X, B, C, and a further Y goes above X.
    e.Lines.insert(e.Lines.begin() + e.Sel, line);
  }
}

void DeleteEntry(TMenuEdit& e) {
  const int n = static_cast<int>(e.Lines.size());
  if (e.Sel < 0 || e.Sel >= n) return;
  e.Lines.erase(e.Lines.begin() + e.Sel);
  // n is still the count before the erase. Removing the last of three lines moves Sel from 2 to 1;
  // elsewhere Sel stays and the following line moves up under it.
  if (e.Lines.empty()) e.Sel = -1;
  else if (e.Sel >= n - 1) e.Sel = n - 2;
}

void MoveEntry(TMenuEdit& e, int by) {
  const int n = static_cast<int>(e.Lines.size());
  const int to = e.Sel + by;
  // A move past either end, or with no selection, changes nothing; there is no wrapping.
  if (e.Sel < 0 || e.Sel >= n || to < 0 || to >= n) return;
  std::swap(e.Lines[static_cast<size_t>(e.Sel)], e.Lines[static_cast<size_t>(to)]);
  e.Sel = to;
}

TMenuButtons MenuButtons(const TMenuEdit& e) {
  const int n = static_cast<int>(e.Lines.size());
  // With three lines and Sel 2 this gives Up and Del but not Down. Del looks at the count alone,
  // and DeleteEntry ignores a missing selection.
  return {e.Sel > 0, e.Sel >= 0 && e.Sel < n - 1 && n > 1, n >= 1};
}

int FindFirst(const std::vector<std::wstring>& lines, const std::wstring& search) {
  // An empty text would be found in the first line, so it is turned away before the loop.
  if (search.empty()) return -1;
  const std::wstring s = LowerCase(search);
  for (size_t i = 0; i < lines.size(); ++i)
    if (LowerCase(lines[i]).find(s) != std::wstring::npos) return static_cast<int>(i);
  return -1;
}

int FindNext(const std::vector<std::wstring>& lines, int sel, const std::wstring& search, bool down) {
  const int n = static_cast<int>(lines.size());
  if (search.empty()) {
    const int to = sel + (down ? 1 : -1);
    return to < 0 || to >= n ? sel : to;
  }
  const std::wstring s = LowerCase(search);
  for (int i = sel + (down ? 1 : -1); i >= 0 && i < n; i += down ? 1 : -1)
    if (LowerCase(lines[static_cast<size_t>(i)]).find(s) != std::wstring::npos) return i;
  return sel;
}

}  // namespace kq
