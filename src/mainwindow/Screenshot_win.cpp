// Screenshots from the window: a picture to a file or to the clipboard and a
// thumbnail sheet. The clipboard's picture goes through a
// private temporary file that is the only thing removed afterwards.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Core.h"
#include "core/CoreServices_win.h"
#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/SystemHelperPaths.h"
#include "core/SystemHelperShell.h"
#include "core/XMLPrefs.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/ThumbnailOptionsWindow_win.h"
#include "platform/FileSystem.h"
#include "playback/DirectShowHelper.h"
#include "playback/Player.h"
#include "playback/PlayerVideo.h"
#include "playback/VideoHelpers.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayList.h"

namespace kq {

namespace {

std::wstring TrueFalse(bool b) { return b ? L"True" : L"False"; }

// A file that cannot be opened gives an empty string, which PackedDib then turns down by its size.
std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A packed device-independent bitmap (what CF_DIB holds) from a .bmp file's
// bytes; empty when they are not a bitmap.
std::string PackedDib(const std::string& file) {
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  if (file.size() < sizeof(fh) + sizeof(ih)) return {};
  std::memcpy(&fh, file.data(), sizeof(fh));
  std::memcpy(&ih, file.data() + sizeof(fh), sizeof(ih));
  // The type must read BM, and headers shorter than the 40 bytes copied above are refused. A pixel
  // offset at or past the end is refused too, as substr below throws for a start beyond the size.
  if (fh.bfType != 0x4D42 || ih.biSize < sizeof(ih) || fh.bfOffBits >= file.size()) return {};
  // With BI_BITFIELDS a plain 40-byte header is followed by three 4-byte colour masks; longer
  // headers hold them within biSize.
  size_t header = ih.biSize + (ih.biCompression == BI_BITFIELDS && ih.biSize == sizeof(ih) ? 12 : 0);
  // A zero biClrUsed means the full table for the depth: 8 bits give 256 entries, 1024 bytes, and
  // 24 bits give none.
  const size_t colours = ih.biClrUsed ? ih.biClrUsed : (ih.biBitCount <= 8 ? size_t(1) << ih.biBitCount : 0);
  header += colours * sizeof(RGBQUAD);
  if (sizeof(fh) + header > fh.bfOffBits) return {};
  // Leaves out the file header and any gap before the pixels: CF_DIB carries no offset, so its
  // readers expect the pixels right after the colour table.
  return file.substr(sizeof(fh), header) + file.substr(fh.bfOffBits);
}

// Copies the bytes into movable global memory, as the clipboard requires, and reports whether it
// took them. An empty picture fails before the clipboard's old content is touched.
bool PutDibOnClipboard(HWND owner, const std::string& dib) {
  if (dib.empty()) return false;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  if (!mem) return false;
  if (void* p = GlobalLock(mem)) {
    std::memcpy(p, dib.data(), dib.size());
    GlobalUnlock(mem);
  }
  bool ok = false;
  for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
    if (!OpenClipboard(owner)) {
      Sleep(20);  // another program holds it for a moment
      continue;
    }
    EmptyClipboard();
    ok = SetClipboardData(CF_DIB, mem) != nullptr;
    CloseClipboard();
  }
  // After a successful SetClipboardData the system owns the memory, so it is freed only when the
  // hand-over failed.
  if (!ok) GlobalFree(mem);
  return ok;
}

// A name of our own in the temporary folder; the file is made empty so no
// other process can take the name.
std::wstring PrivateTempFile() {
  // Zero as the unique number makes Windows pick an unused name and create the file. A failure
  // returns an empty path, which ScreenShot tests before it saves or deletes.
  wchar_t dir[MAX_PATH + 1] = {}, file[MAX_PATH + 1] = {};
  if (!GetTempPathW(MAX_PATH, dir) || !GetTempFileNameW(dir, L"kqs", 0, file)) return {};
  return file;
}

}  // namespace

// Gathers preferences, pictures folder and play position for DetermineScreenshotDir. Without
// preferences the options keep their defaults; without a player the position comes from
// State.FGlobalPos.
std::wstring TfrMain::ScreenshotTarget(const std::wstring& name, bool folderOnly, bool forceBmp) {
  TScreenshotOptions o;
  if (Core && Core->Prefs) {
    o.format = Core->Prefs->ReadInteger(L"App.ScreenShotFormat");
    o.screenShotDir = Core->Prefs->ReadString(L"App.ScreenShotDir");
    o.createRelatedDirectory = Core->Prefs->ReadBool(L"Video.CreateRelatedDirectoryName");
  }
  o.picturesFolder = TSystemHelper::GetMyPicturesFolder();
  o.positionMs = player_ ? player_->GetPosition() : State.FGlobalPos;
  return DetermineScreenshotDir(name, LoadedFileName(), !folderOnly, forceBmp, !folderOnly, false, true, o);
}

void TfrMain::ScreenShot(bool toClipboard) {
  TPlayEntry* entry = list_ ? list_->LoadedEntry() : nullptr;
  if (!DSH() || !entry || !video_ || LoadedFileName().empty()) return;
  LogWrite(L"+TfrMain.ScreenShot(" + TrueFalse(toClipboard) + L")");
  std::wstring base = entry->FileName;
  if (!entry->Title.empty() && Core && Core->Prefs && Core->Prefs->ReadBool(L"App.ScreenShotUseTags"))
    base = TSystemHelper::GetValidFileName(entry->Title, false);
  if (!toClipboard) {
    const std::wstring path = ScreenshotTarget(base, false);
    LogWrite(L" ->SSFN: " + path);
    video_->SaveScreenshot(path, false);
  } else {
    const std::wstring temp = PrivateTempFile();
    LogWrite(L" ->SSFN: " + temp);
    bool ok = false;
    if (!temp.empty()) {
      video_->SaveScreenshot(temp, true);
      // The file is read straight after saving, so SaveScreenshot must be done writing when it
      // returns. If the file is still empty, PackedDib returns nothing and ok stays false, which
      // selects the error text.
      ok = PutDibOnClipboard(Handle(), PackedDib(ReadAll(temp)));
      DeleteFileW(temp.c_str());
    }
    OSDInfo(LangStr(ok ? L"OSD.ScreenshotClipbrd" : L"Screenshot.Err.CB"), 0, false);
  }
  if (pnVideo) pnVideo->Invalidate();
  video_->UpdateVideo();
  LogWrite(L"-TfrMain.ScreenShot(" + TrueFalse(toClipboard) + L")");
}

// The sheet goes beside the screenshots: the screenshot folder when it
// exists, else the documents folder.
void TfrMain::SaveThumbnails() {
  TPlayEntry* entry = list_ ? list_->LoadedEntry() : nullptr;
  if (!entry || !video_ || LoadedFileName().empty() || !Core || !Core->Prefs) return;
  // The options dialog comes up only when the preference asks for it, and a false answer ends the
  // job before anything is written.
  if (Core->Prefs->ReadBool(L"Thumbnails.ShowOptions") && !ShowThumbnailOptions(Handle())) return;
  std::wstring base = entry->FileName;
  if (!entry->Title.empty()) base = TSystemHelper::GetValidFileName(entry->Title, false);
  const size_t dot = base.find_last_of(L'.');
  // Cuts the extension, so clip.mkv becomes clip; a name whose only dot comes first stays whole,
  // as cutting it would leave nothing.
  if (dot != std::wstring::npos && dot > 0) base.erase(dot);
  std::wstring folder = Core->Prefs->ReadString(L"App.ScreenShotDir");
  if (folder.empty() || !DirectoryExists(folder)) folder = TSystemHelper::GetMyDocsFolder();
  // Drops a closing backslash because the join below adds its own.
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  const int32_t format = Core->Prefs->ReadInteger(L"App.ScreenShotFormat");
  const std::wstring name =
      folder + L"\\" + base + L"_thumbnail" + (format == 0 ? L".bmp" : format == 1 ? L".jpg" : L".png");
  video_->SaveThumbs(name);
  OSDInfo(name, 2, false);
}

}  // namespace kq
