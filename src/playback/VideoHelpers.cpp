/*
 * Finds companion files, builds screenshot paths and converts picture, pitch and aspect-ratio
 * values. The functions keep no state between calls: settings and language texts come in as
 * arguments, and only the aspect cycle carries an index in its own struct. File checks go through
 * HostPath, while the paths returned keep the caller's form. The screenshot function is the one
 * that changes the disk, as it creates missing folders.
 */
#include "playback/VideoHelpers.h"

#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/SystemHelperFormat.h"
#include "core/SystemHelperPaths.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "playlist/FolderList.h"

namespace kq {

namespace {

std::wstring BoolText(bool b) { return b ? L"True" : L"False"; }

}  // namespace

std::wstring FindVideoForFile(const std::wstring& fileName, bool clearFirst) {
  const std::wstring base = ChangeFileExt(fileName, L"");
  // The order of the list decides, even over the given file: movie.mkv with movie.avi beside it
  // gives movie.avi.
  for (const wchar_t* ext : {L".avi", L".mkv", L".mp4", L".mpg", L".ogm", L".wmv"}) {
    if (FileExists(HostPath(base + ext))) return base + ext;
  }
  return clearFirst ? std::wstring() : fileName;
}

std::wstring FindAudioForVideo(const std::wstring& fileName, const std::function<bool(const std::wstring&)>& isAudio) {
  const std::wstring base = ChangeFileExt(fileName, L"");
  const std::wstring folder = ExtractFilePath(fileName);
  const std::wstring part = ExtractFileName(base);
  for (const TFolderItem& item : ListFolder(folder)) {
    // The system's "base*.*" match ignores case; the name test after it does not.
    if (item.name.size() < part.size() || !SameTextAscii(item.name.substr(0, part.size()), part)) continue;
    // This test is case-sensitive but looks anywhere in the name: for "talk", "Talk.mka" passes
    // the prefix test and drops out here.
    if (item.name.find(part) == std::wstring::npos) continue;
    const std::wstring path = folder + item.name;
    // The video itself also passes the name tests, so isAudio has to refuse it.
    if (isAudio(path)) return path;
  }
  return {};
}

// Builds the file name first, then the folder, and joins them only when withFileName is set. The
// folders are created even when just the folder is asked for.
std::wstring DetermineScreenshotDir(std::wstring name, std::wstring mediaName, bool withFileName, bool forceBmp,
                                    bool withPosition, bool withoutExt, bool sanitize,
                                    const TScreenshotOptions& o) {
  name = TrimBlanks(name);
  mediaName = TrimBlanks(mediaName);
  LogWrite(L"+DetermineScreenshotDir(\"" + name + L"\", \"" + mediaName + L"\", " + BoolText(withFileName) + L", " +
           BoolText(forceBmp) + L", " + BoolText(withPosition) + L", " + BoolText(withoutExt) + L", " +
           BoolText(sanitize) + L")");
  std::wstring ext = o.format == 0 ? L".bmp" : o.format == 1 ? L".jpg" : L".png";
  if (forceBmp) ext = L".bmp";
  const std::wstring stamp =
      withPosition ? TSystemHelper::FormatHNS(L"{H}-{M}-{S}-{MS}", true, o.positionMs) : std::wstring();
  std::wstring base = name;
  // An address is kept whole, and so is a name whose file part is empty.
  if (name.find(L"://") == std::wstring::npos && !FileNamePart(name).empty()) base = FileNamePart(name);
  if (base.size() > 128) base = L"Corvalyn Screenshot";
  if (sanitize) base = TSystemHelper::GetValidFileName(base, false);
  // The extension must go before the dots are replaced: clip.one.mkv becomes clip.one, then
  // clip_one. The other way round, mkv would stay in the name.
  base = ChangeFileExt(base, L"");
  if (sanitize) base = ReplaceAll(base, L".", L"_");
  // The dash stays without a stamp too: clip-.jpg.
  const std::wstring fileName = base + L"-" + stamp + ext;
  LogWrite(L" ->FN: " + fileName);
  LogWrite(L" ->Stamp: " + stamp);
  LogWrite(L" ->Fmt: " + ext);
  const std::wstring scrDir = TrimBlanks(o.screenShotDir);
  LogWrite(L" ->ScrDir: " + scrDir);
  std::wstring folder = scrDir.empty() ? o.picturesFolder : scrDir;
  LogWrite(L" ->Path 0: " + folder);
  // A folder that neither exists nor can be created gives way to the Pictures folder.
  if (!DirectoryExists(HostPath(folder)) && !ForceDirectories(HostPath(folder))) folder = o.picturesFolder;
  LogWrite(L" ->Path 1: " + folder);
  const std::wstring relName = TSystemHelper::GetValidFileName(ChangeFileExt(FileNamePart(mediaName), L""), false);
  LogWrite(L" ->NandRD: " + relName);
  if (o.createRelatedDirectory) {
    std::wstring root = scrDir.empty() ? o.picturesFolder : scrDir;
    if (root.empty() || root.back() != L'\\') root += L'\\';
    folder = root + relName;
    if (!DirectoryExists(HostPath(folder))) ForceDirectories(HostPath(folder));
  }
  LogWrite(L" ->Path 2: " + folder);
  std::wstring result;
  if (!withFileName) {
    result = folder.empty() || folder.back() != L'\\' ? folder + L"\\" : folder;
  } else {
    const std::wstring file = ExtractFileName(fileName);
    result = folder + L"\\" + (withoutExt ? ChangeFileExt(file, L"") : file);
  }
  LogWrite(L"-DetermineScreenshotDir: " + result);
  return result;
}

// Integer division drops the fraction: -1 gives 99 / 2 = 49.
std::wstring BrightnessToText(int32_t v) { return IntToWStr((v + 100) / 2); }
std::wstring ContrastToText(int32_t v) { return IntToWStr(v / 2); }
std::wstring SaturationToText(int32_t v) { return IntToWStr(v / 3); }

int32_t ChangedPitch(int32_t pitch, int32_t delta) { return std::max(100, pitch + delta); }

std::wstring AspectRatioText(int32_t x, int32_t y, const std::function<std::wstring(const std::wstring&)>& text) {
  if (x == 0 && y == 0) return text(L"OSD.AspectRatioAsIs");
  if (x > 0 && y > 0) return text(L"OSD.AspectRatio") + L": " + IntToWStr(x) + L":" + IntToWStr(y);
  if (x == 1 && y == 0) return text(L"OSD.AspectRatioByWidth");
  if (x == 0 && y == 1) return text(L"OSD.AspectRatioByHeight");
  if (x == -1 && y == -1) return text(L"OSD.AspectRatioFree");
  if (x == -10 && y == -10) return text(L"OSD.AspectRatioPixel");
  return {};
}

// An unforced ratio gives 310 whatever value is stored. The table is not in numeric order: stored
// value 4 gives 318.
int32_t StoredAspectRatioCommand(bool forced, int32_t aspectRatio) {
  if (!forced) return 310;
  static constexpr int32_t kByValue[] = {311, 312, 313, 314, 318, 315, 317};
  return aspectRatio >= 0 && aspectRatio < 7 ? kByValue[aspectRatio] : 0;
}

// Index 0 is the unforced command, and index n + 1 matches stored value n in
// StoredAspectRatioCommand. The two checks wrap 8 to 0 and -1 to 7, so the lookup stays inside the
// table.
int32_t TAspectCycle::Next() {
  static constexpr int32_t kByIndex[] = {310, 311, 312, 313, 314, 318, 315, 317};
  index = static_cast<int16_t>(index + step);
  if (index > 7) index = 0;
  if (index < 0) index = 7;
  return kByIndex[index];
}

// Splits at the first colon, so "16:9:1" fails on its second part, "9:1". x may already be set
// when y fails, so use both only after true.
bool ParseCustomAspectRatio(std::wstring_view text, int32_t& x, int32_t& y) {
  const size_t colon = text.find(L':');
  if (colon == std::wstring_view::npos) return false;
  return TryStrToInt(TrimBlanks(text.substr(0, colon)), x) && TryStrToInt(TrimBlanks(text.substr(colon + 1)), y);
}

}  // namespace kq
