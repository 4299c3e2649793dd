/*
 * Describes the folder list and the language list of the Subtitles page as two specs for one
 * shared list dialog. The chosen spec supplies the texts, the buttons and the check for a new
 * entry; the read and write callbacks added afterwards tie it to the matching list in the
 * preferences. The dialog itself never learns which list it edits.
 */
#include "settings/SubsListDialog_win.h"

#include "core/Core.h"
#include "settings/ListDialog_win.h"

namespace kq {

namespace {

TListDialogSpec FoldersSpec() {
  TListDialogSpec s;
  s.ClassName = L"KQSubsDirs";
  s.FormName = L"frSubsDirs";
  s.CaptionKey = L"Config.Subs.ChoiceDirsEx";
  s.Width = 422;
  s.ListHeight = 150;
  s.Labels = {L"Config.Subs.ChoiceDirs.Desc", L"Config.Subs.ChoiceDirs.Desc2"};
  s.AddKey = L"Config.Subs.ChoiceDirs.btnAdd";
  s.ReplaceKey = L"Config.Subs.ChoiceDirs.btnReplace";
  s.DeleteKey = L"Config.Subs.ChoiceDirs.btnDelete";
  s.SaveKey = L"Config.Subs.ChoiceDirs.btnSave";
  s.RecursiveKey = L"Config.Subs.ChoiceDirs.Recursive";
  s.Browse = true;
  s.RestoreHintsOnSave = true;
  s.Accepted = SubsFolderAccepted;
  s.WrongKey = L"Config.Subs.ChoiceDirs.WrongDir";
  s.NoRootLog = L"TfrSubsDirs.ApplyChanges: Core.Prefs.NDoc.Root not assigned";
  return s;
}

// Sets no replace or recursive key, as a language entry has no subfolder switch; it has move
// buttons instead, because the order of the languages is kept.
TListDialogSpec LanguagesSpec() {
  TListDialogSpec s;
  s.ClassName = L"KQDefSubsLang";
  s.FormName = L"frDefSubsLang";
  s.CaptionKey = L"Forms.Sound.DefSubs.DefVideoLang";
  s.Labels = {L"Forms.Sound.DefSubs.lblDefVideoLang_desc", L"Forms.Sound.DefSubs.lblDefVideoLang_desc2",
              L"Forms.Sound.DefSubs.lblDefVideoLang_desc3"};
  s.AddKey = L"Config.Subs.ChoiceDirs.btnAdd";
  s.DeleteKey = L"Config.Subs.ChoiceDirs.btnDelete";
  s.SaveKey = L"Config.Subs.ChoiceDirs.btnSave";
  s.MoveButtons = true;
  s.Accepted = SubsLanguageAccepted;
  s.WrongKey = L"Forms.Sound.DefAudio.WrongString";
  return s;
}

}  // namespace

bool ShowSubsListDialog(TSubsList which, TForm* owner) {
  TListDialogSpec spec = which == TSubsList::Folders ? FoldersSpec() : LanguagesSpec();
  // Captures the list kind by value and looks up Core->Prefs only when called, so the callback
  // does not depend on this function's locals.
  spec.Read = [which](std::vector<TSubsEntry>& out) { ReadSubsList(*Core->Prefs, which, out); };
  spec.Write = [which](const std::vector<TSubsEntry>& in) { WriteSubsList(*Core->Prefs, which, in); };
  return ShowListDialog(spec, owner);
}

}  // namespace kq
