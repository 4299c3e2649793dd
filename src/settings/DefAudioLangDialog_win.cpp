/*
 * Describes the audio word list to the shared list dialog: its texts, its buttons, the check for
 * new entries, and how the list is read from and written to the preferences.
 */
#include "settings/DefAudioLangDialog_win.h"

#include "core/Core.h"
#include "settings/ListDialog_win.h"
#include "settings/SoundRules.h"

namespace kq {

bool ShowDefAudioLangDialog(TForm* owner) {
  TListDialogSpec s;
  s.ClassName = L"KQDefAudioLang";
  s.FormName = L"frDefAudioLang";
  s.CaptionKey = L"Forms.Sound.DefAudio.DefVideoLang";
  s.Labels = {L"Forms.Sound.DefAudio.lblDefVideoLang_desc", L"Forms.Sound.DefAudio.lblDefVideoLang_desc2",
              L"Forms.Sound.DefAudio.lblDefVideoLang_desc3"};
  // The button texts are shared with Config.Subs.ChoiceDirs, so changing those translations
  // changes this dialog too.
  s.AddKey = L"Config.Subs.ChoiceDirs.btnAdd";
  s.DeleteKey = L"Config.Subs.ChoiceDirs.btnDelete";
  s.SaveKey = L"Config.Subs.ChoiceDirs.btnSave";
  s.MoveButtons = true;
  s.RemoveSelectsLast = true;
  s.Accepted = SubsLanguageAccepted;
  s.WrongKey = L"Forms.Sound.DefAudio.WrongString";
  s.Read = [](std::vector<TSubsEntry>& out) { ReadPrefsList(*Core->Prefs, kAudioLangList, out); };
  s.Write = [](const std::vector<TSubsEntry>& in) { WritePrefsList(*Core->Prefs, kAudioLangList, in); };
  return ShowListDialog(s, owner);
}

}  // namespace kq
