/*
 * Describes the playlist settings as a table that binds control names to preference keys, and
 * holds the small rules a single binding cannot express. The page class takes the table through
 * PlaylistFields and calls the rules while it reads, enables and stores its controls.
 * SimilarSearchOf folds two stored integers into one choice and SimilarSearchKeys splits it again,
 * so the two must change together. The functions work on their arguments alone and touch neither
 * controls nor preferences.
 */
#include "settings/PlaylistPage.h"

namespace kq {

namespace {

using K = TFieldKind;
using R = TReload;

// The key's suffix is not the entry's position: the fourth entry, index 3, uses DragToPl.4. The
// page tests for index 3 when it stores Playlist.AskOnDropFiles, so the order matters.
const wchar_t* const kDrops[] = {L"DragToPl.0", L"DragToPl.1", L"DragToPl.2", L"DragToPl.4", nullptr};
const wchar_t* const kReplacing[] = {L"Config.Playlist.rbAddReplacing0", L"Config.Playlist.rbAddReplacing1",
                                     L"Config.Playlist.rbAddReplacing2", nullptr};
const wchar_t* const kSorts[] = {L"Config.Playlist.SortFilesOnAdd.0", L"Config.Playlist.SortFilesOnAdd.1",
                                 L"Config.Playlist.SortFilesOnAdd.2", L"Config.Playlist.SortFilesOnAdd.3", nullptr};
const wchar_t* const kRules[] = {L"Config.OnLoad.TypSearch.0", L"Config.OnLoad.TypSearch.1",
                                 L"Config.OnLoad.TypSearch.2", nullptr};

// The rows with nullptr where others have a language key, cbTypSearch and
// cbDeleteFileConfirmDialog, get their text in TCPPlayList::UpdateLang.
const TFieldBinding kFields[] = {
    {L"cbOnDragFiles", K::Choice, L"PlayList.DragToPL", 3, 0, 3, 1, L"Config.Playlist.LOnDragFiles", false, false,
     R::None, false, kDrops},
    {L"cbExtPrecise", K::Check, L"PlayList.ExtPrecise", 1, 0, 0, 1, L"Config.Playlist.ExtPrecise", true},
    {L"cbAddNotPlay", K::Check, L"PlayList.AddNotPlay", 0, 0, 0, 1, L"Config.Playlist.AddNotPlay", true},
    {L"cbPlayOnAddFromCmdLine", K::Check, L"Playlist.PlayOnAddFromCmdLine", 1, 0, 0, 1,
     L"Config.Playlist.PlayOnAddFromCmdLine", true, false, R::None, true},
    {L"gbAddReplacing", K::Choice, L"PlayList.AddReplacing", 0, 0, 2, 1, L"Config.Playlist.gbAddReplacing", false,
     false, R::None, false, kReplacing},
    {L"cbReadHashOnAdd", K::Check, L"Playlist.ReadHashOnAdd", 0, 0, 0, 1, L"Config.Playlist.ReadHashOnAdd", true},
    {L"cbSortFilesOnAdd", K::Choice, L"Playlist.SortFilesOnAdd", 0, 0, 3, 1, L"Config.Playlist.SortFilesOnAdd", false,
     true, R::None, false, kSorts},
    {L"cbTypSearch", K::Choice, L"OnOpen.TypSearch", 1, 0, 2, 1, nullptr, false, true, R::None, false, kRules},
    {L"cbNumberSearch", K::Check, L"OnOpen.NumberSearch", 0, 0, 0, 1, L"Config.PlayList.NumberSearch", true, true},
    {L"cbProcessAudioFiles", K::Check, L"OnOpen.ProcessAudioFiles", 0, 0, 0, 1, L"Config.OnLoad.ProcessAudioFiles"},
    {L"cbDeletePreviousFile", K::Check, L"Playlist.OnlyOneFile", 0, 0, 0, 1, L"Config.Playlist.DeletePreviousFile",
     false, true},
    {L"cbFocusPL", K::Check, L"PlayList.FocusPL", 0, 0, 0, 1, L"Config.Playlist.FocusPL", false, true},
    {L"cbEraseOnExit", K::Check, L"PlayList.EraseOnExit", 0, 0, 0, 1, L"Config.Playlist.Clear", true},
    {L"cbSearchPath", K::Check, L"Playlist.SearchInPath", 1, 0, 0, 1, L"Config.Playlist.SearchInPath", false, true},
    {L"cbPlaylistSkipBrokens", K::Check, L"Playlist.PlaylistSkipBrokens", 0, 0, 0, 1,
     L"Config.Playlist.PlaylistSkipBrokens", true, true},
    {L"cbDeleteFileConfirmDialog", K::Check, L"DeleteFilesDialog.DontShow", 0, 0, 0, 1, nullptr},
};

}  // namespace

std::span<const TFieldBinding> PlaylistFields() { return kFields; }

TSimilarSearch SimilarSearchOf(int similar, int newFiles) {
  // newFiles is tested first and wins when both keys are set: similar 1 with newFiles 2 gives
  // ssOnPlaylistEnd. With another value, such as 0 or 5, similar decides.
  if (newFiles == 1) return ssAnyPlace;
  if (newFiles == 2) return ssOnPlaylistEnd;
  return similar == 1 ? ssImmediately : ssNever;
}

std::pair<int, int> SimilarSearchKeys(TSimilarSearch choice) {
  switch (choice) {
    case ssImmediately: return {1, 0};
    case ssAnyPlace: return {0, 1};
    case ssOnPlaylistEnd: return {0, 2};
    case ssNever: break;
  }
  // Two zeros read back as ssNever. No pair returned here has both keys set, so a stored 1 and 2
  // becomes 0 and 2 once saved.
  return {0, 0};
}

bool SearchesWhenNeeded(TSimilarSearch choice) { return choice == ssAnyPlace || choice == ssOnPlaylistEnd; }

// -1 and 4 both give 0, while 3 stays 3. The upper limit has to match the last index of kSorts.
int SortEntryShown(int stored) { return stored < 0 || stored > 3 ? 0 : stored; }

}  // namespace kq
