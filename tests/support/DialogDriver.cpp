/*
 * Finds dialogs by process and caption, then answers them by a posted button click or by typing
 * into the file-name box. Both file-dialog functions wait for the dialog, enter text through
 * EnterFileName and let Gone confirm the close. Failure at any step comes back as false.
 */
#include "support/DialogDriver.h"

#include "support/WindowDriver.h"

namespace kq::test {

HWND FileNameEdit(HWND dialog) {
  HWND found = nullptr;
  // Descendants at all depths are visited, so an edit nested in a combo box is found too; the
  // first visible one ends the walk.
  EnumChildWindows(
      dialog,
      [](HWND child, LPARAM lp) -> BOOL {
        if (WindowClass(child) != L"Edit" || !IsWindowVisible(child)) return TRUE;
        *reinterpret_cast<HWND*>(lp) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND WaitForDialog(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        // With several matches the last one listed wins.
        for (HWND w : ProcessWindows(pid, L"#32770"))
          if (title.empty() || WindowText(w) == title) found = w;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

bool AnswerDialog(HWND dialog, int id, DWORD timeoutMs) {
  HWND button = GetDlgItem(dialog, id);
  if (!button) return false;
  // Posted, not sent: a sent click would block here while its handler runs, for instance behind
  // another modal dialog.
  PostMessageW(button, BM_CLICK, 0, 0);
  return WaitUntil([&] { return !IsWindow(dialog); }, timeoutMs);
}

namespace {

// Types over the file-name box and presses Enter.
bool EnterFileName(HWND dialog, const std::wstring& text) {
  HWND edit = FileNameEdit(dialog);
  if (!edit || !BringToFront(dialog)) return false;
  Click(Center(edit));
  PressKey(VK_END);
  PressKey(VK_HOME, false, false, true);
  TypeText(text);
  // Enter waits until the box holds exactly this text, so a partly typed name is not submitted.
  if (!WaitUntil([&] { return WindowText(edit) == text; }, 3000)) return false;
  PressKey(VK_RETURN);
  return true;
}

bool Gone(HWND dialog) {
  return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 10000);
}

}  // namespace

bool AnswerFileDialog(DWORD pid, const std::wstring& path, const std::wstring& title, std::wstring* shownTitle) {
  HWND dialog = WaitForDialog(pid, title, 15000);
  if (!dialog) return false;
  // Read before answering, while the window still exists.
  if (shownTitle) *shownTitle = WindowText(dialog);
  return EnterFileName(dialog, path) && Gone(dialog);
}

bool AnswerFileDialogMany(DWORD pid, const std::wstring& folder, const std::vector<std::wstring>& names,
                          const std::wstring& title) {
  HWND dialog = WaitForDialog(pid, title, 15000);
  if (!dialog || !EnterFileName(dialog, folder)) return false;
  // Enter on a folder opens it and the dialog stays.
  Sleep(1000);
  if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return false;
  // Names a.txt and b.txt become "a.txt" "b.txt".
  std::wstring quoted;
  for (const auto& n : names) quoted += (quoted.empty() ? L"\"" : L" \"") + n + L"\"";
  return EnterFileName(dialog, quoted) && Gone(dialog);
}

}  // namespace kq::test
