/*
 * Describes the audio folders dialog in a TListDialogSpec and leaves the running of it to
 * ShowListDialog, whose result is returned. The spec's callbacks test a folder text and move the
 * list from and to the prefs.
 */
#include "settings/ASDirsDialog_win.h"

#include "core/Core.h"
#include "settings/ListDialog_win.h"
#include "settings/SoundRules.h"

namespace kq {

bool ShowASDirsDialog(TForm* owner) {
  TListDialogSpec s;
  s.ClassName = L"KQASDirs";
  s.FormName = L"frASDirs";
  s.CaptionKey = L"Config.Sound.ChoiceDirsEx";
  s.Width = 422;
  s.ListHeight = 158;
  s.Labels = {L"Config.Sound.ChoiceDirs.Desc", L"Config.Sound.ChoiceDirs.Desc2", L"Config.Sound.ChoiceDirs.Desc3"};
  s.AddKey = L"Config.Sound.ChoiceDirs.btnAdd";
  s.ReplaceKey = L"Config.Sound.ChoiceDirs.btnReplace";
  s.DeleteKey = L"Config.Sound.ChoiceDirs.btnDelete";
  s.SaveKey = L"Config.Sound.ChoiceDirs.btnSave";
  s.Browse = true;
  s.RemoveSelectsLast = true;
  s.RestoreHintsOnSave = true;
  s.Accepted = [](const std::wstring& t) { return IsAudioFolderText(t); };
  s.WrongKey = L"Config.Subs.ChoiceDirs.WrongDir";
  // Read and Write must name the same list, or the dialog would save elsewhere than it reads.
  // Core->Prefs is looked up when they run, not when the spec is filled.
  s.Read = [](std::vector<TSubsEntry>& out) { ReadPrefsList(*Core->Prefs, kAudioFolderList, out); };
  s.Write = [](const std::vector<TSubsEntry>& in) { WritePrefsList(*Core->Prefs, kAudioFolderList, in); };
  s.NoRootLog = L"TfrASDirs.ApplyChanges: Core.Prefs.NDoc.Root not assigned";
  return ShowListDialog(s, owner);
}

}  // namespace kq
