#pragma once
// The small list dialogs of the settings pages: folders or language words
// kept as child elements of the preferences document. "Save" (and Esc)
// writes the list at once; closing by the window button writes nothing.
#include <functional>
#include <string>
#include <vector>

#include "settings/SubtitlesPage.h"

namespace kq {

class TForm;

struct TListDialogSpec {
  const wchar_t* ClassName = nullptr;
  const wchar_t* FormName = nullptr;
  const wchar_t* CaptionKey = nullptr;
  int Width = 339;
  int ListHeight = 134;
  std::vector<const wchar_t*> Labels;  // language keys, one line each
  const wchar_t* AddKey = nullptr;
  const wchar_t* ReplaceKey = nullptr;  // none: no Replace button
  const wchar_t* DeleteKey = nullptr;
  const wchar_t* SaveKey = nullptr;
  const wchar_t* RecursiveKey = nullptr;  // a per-entry "with subfolders" box
  bool Browse = false;                    // "..." picks a folder for the edit
  bool MoveButtons = false;               // up and down arrows
  bool RemoveSelectsLast = false;         // else the entry before the removed one
  bool RestoreHintsOnSave = false;
  std::function<bool(const std::wstring&)> Accepted;
  const wchar_t* WrongKey = nullptr;      // alert for a text Add refuses
  std::function<void(std::vector<TSubsEntry>&)> Read;
  std::function<void(const std::vector<TSubsEntry>&)> Write;
  // Logged instead of writing when the preferences have no root; null: write anyway.
  const wchar_t* NoRootLog = nullptr;
};

// Shows the dialog modally; true when the user changed the list.
bool ShowListDialog(const TListDialogSpec& spec, TForm* owner);

}  // namespace kq
