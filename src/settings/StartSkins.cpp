#include "settings/StartSkins.h"

#include <algorithm>
#include <filesystem>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"
#include "platform/Unicode.h"
#include "platform/ZipReader.h"
#include "skin/SkinPack.h"

namespace kq {

namespace {

constexpr wchar_t kNoPreview[] = L"TfrmStartOpts.Prepare: unable to read/load preview.png";
constexpr wchar_t kNoSkinInfo[] = L"TfrmStartOpts.Prepare: unable to read SkinInfo.txt";

std::wstring LeafName(const std::filesystem::path& p) {
  if constexpr (sizeof(wchar_t) == 2) {
    return p.filename().wstring();
  } else {
    return Utf8ToUtf16(p.filename().string());
  }
}

TStartSkin ItemOf(const std::wstring& name, const TSkinInfo& info, std::string preview) {
  return {name, info.Title, L"by " + info.Author, info.Version, info.Comment, std::move(preview)};
}

std::string ZipPreview(ZipReader& zip) {
  std::string png;
  if (!zip.Extract(L"preview.png", png)) {
    LogWrite(kNoPreview);
    png.clear();
  }
  return png;
}

void AddArchive(const std::wstring& folder, const std::wstring& file, TSkinChoices& out) {
  LogWrite(L" Load skin from .KQS: " + folder + file);
  std::string bytes;
  ZipReader zip;
  // Packs come from users: no more is read of one than a skin load would take.
  zip.SetMaxMemberSize(kSkinMaxMemberBytes);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(FsPath(folder + file), ec);
  const bool opened = !ec && size <= kSkinMaxPackBytes &&
                      ReadFileBytes(HostPath(folder + file), bytes) && zip.Open(std::move(bytes));
  std::string preview;
  if (opened) preview = ZipPreview(zip);
  else LogWrite(kNoPreview);
  std::string text;
  if (!opened || !zip.Extract(L"SkinInfo.txt", text)) {
    LogWrite(kNoSkinInfo);
    return;
  }
  TSkinInfo defaults;
  defaults.Title = file;
  defaults.Author = L"Unnamed Hero";
  // Skins made for the audio mode only go to their own list.
  const TSkinInfo info = ParseSkinInfo(text, std::move(defaults));
  if (info.Audio) out.AudioSkins.push_back(file);
  else out.Skins.push_back(ItemOf(file, info, std::move(preview)));
}

// The file of a folder whose name matches without regard to case; empty when none.
std::wstring FindInFolder(const std::wstring& folder, std::wstring_view name) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::wstring leaf = LeafName(it->path());
    if (SameText(leaf, name)) return folder + leaf;
  }
  return {};
}

void AddFolder(const std::wstring& folder, const std::wstring& name, TSkinChoices& out) {
  const std::wstring dir = folder + name + L"\\";
  const std::wstring infoFile = FindInFolder(dir, L"skininfo.txt");
  if (FindInFolder(dir, L"interface.xml").empty() || infoFile.empty()) return;
  LogWrite(L" Parsing skin from directory: " + folder + name);
  std::string preview;
  const std::wstring previewFile = FindInFolder(dir, L"preview.png");
  if (previewFile.empty() || !ReadFileBytes(HostPath(previewFile), preview)) {
    LogWrite(kNoPreview);
    preview.clear();
  }
  std::string text;
  if (!ReadFileBytes(HostPath(infoFile), text)) {
    LogWrite(kNoSkinInfo);
    return;
  }
  const TSkinInfo info = ParseSkinInfo(text);
  if (info.Audio) out.AudioSkins.push_back(name);
  else out.Skins.push_back(ItemOf(name, info, std::move(preview)));
}

}  // namespace

std::vector<TStartSkin> ReadStartSkins(const std::wstring& programFolder, std::optional<std::string_view> builtInZip) {
  return ReadSkinChoices(programFolder, builtInZip).Skins;
}

TSkinChoices ReadSkinChoices(const std::wstring& programFolder, std::optional<std::string_view> builtInZip) {
  TSkinChoices skins;
  // The built-in pack is always offered, with whatever of it could be read.
  ZipReader pack;
  const bool packOpened = builtInZip && pack.Open(std::string(*builtInZip));
  std::string preview;
  if (packOpened) preview = ZipPreview(pack);
  else LogWrite(kNoPreview);
  TSkinInfo info;
  std::string text;
  if (packOpened && pack.Extract(L"SkinInfo.txt", text)) info = ParseSkinInfo(text);
  else LogWrite(kNoSkinInfo);
  skins.Skins.push_back(ItemOf(kBuiltInSkin, info, std::move(preview)));

  const std::wstring folder = programFolder + L"Skins\\";
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  // The system's listing order is not fixed; names give the same list everywhere.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return LowerCase(LeafName(a.path())) < LowerCase(LeafName(b.path())); });
  for (const auto& e : entries) {
    const std::wstring name = LeafName(e.path());
    if (e.is_directory(ec)) {
      if (name != L"." && name != L"..") AddFolder(folder, name, skins);
      continue;
    }
    const std::wstring ext = name.size() > 4 ? UpperCase(name.substr(name.size() - 4)) : L"";
    if (ext == L".ZIP" || ext == L".KQS") AddArchive(folder, name, skins);
  }
  return skins;
}

int PreferredSkinIndex(const std::vector<TStartSkin>& skins, const std::wstring& preferred) {
  const std::wstring want = LowerCase(preferred);
  int index = 0;
  for (size_t i = 0; i < skins.size(); ++i)
    if (want.find(LowerCase(skins[i].Name)) != std::wstring::npos) index = static_cast<int>(i);
  return index;
}

bool FolderTakesFiles(const std::wstring& folder) {
  const std::wstring tmp = folder + L"tmp.tmp";
  DeleteFileAt(tmp);
  if (!WriteFileBytes(HostPath(tmp), "")) return false;
  const bool made = FileExists(HostPath(tmp));
  return DeleteFileAt(tmp) && made;
}

}  // namespace kq
