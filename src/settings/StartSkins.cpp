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

// The first-run dialog and the settings page read packs alike but differ in
// their log lines, in empty archives and in the folder skins' captions.
struct TScanRules {
  const wchar_t* NoPreview;
  const wchar_t* NoFolderPreview;
  const wchar_t* NoSkinInfo;
  bool Page;  // the settings page: empty archives listed, folder captions bracketed
};
constexpr TScanRules kStartRules{L"TfrmStartOpts.Prepare: unable to read/load preview.png",
                                 L"TfrmStartOpts.Prepare: unable to read/load preview.png",
                                 L"TfrmStartOpts.Prepare: unable to read SkinInfo.txt", false};
constexpr TScanRules kPageRules{L"unable to read/load preview.png", L"  Unable to load preview.png",
                                L"unable to read SkinInfo.txt", true};

std::wstring Trimmed(const std::wstring& s) {
  const size_t first = s.find_first_not_of(L" \t");
  if (first == std::wstring::npos) return {};
  return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

TStartSkin ItemOf(const std::wstring& name, const TSkinInfo& info, std::string preview) {
  return {name, info.Title, L"by " + info.Author, info.Version, info.Comment, std::move(preview)};
}

std::string ZipPreview(ZipReader& zip, const TScanRules& rules) {
  std::string png;
  if (!zip.Extract(L"preview.png", png)) {
    LogWrite(rules.NoPreview);
    png.clear();
  }
  return png;
}

void Offer(const std::wstring& name, const TSkinInfo& info, std::string preview, TSkinChoices& out) {
  if (info.Hidden) return;
  if (info.Audio) out.AudioSkins.push_back(name);
  else out.Skins.push_back(ItemOf(name, info, std::move(preview)));
}

void AddArchive(const std::wstring& folder, const std::wstring& file, const TScanRules& rules, TSkinChoices& out) {
  LogWrite(L" Load skin from .KQS: " + folder + file);
  std::string bytes;
  ZipReader zip;
  // Packs come from users: no more is read of one than a skin load would take.
  zip.SetMaxMemberSize(kSkinMaxMemberBytes);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(FsPath(folder + file), ec);
  const bool opened = !ec && size <= kSkinMaxPackBytes &&
                      ReadFileBytes(HostPath(folder + file), bytes) && zip.Open(std::move(bytes));
  TSkinInfo defaults;
  defaults.Title = file;
  defaults.Author = L"Unnamed Hero";
  if (rules.Page) {
    if (!opened) {
      LogWrite(L"unable to read " + file);
      return;
    }
    // An archive with nothing in it is offered under its file name.
    if (zip.Members().empty()) {
      Offer(file, defaults, {}, out);
      LogWrite(L" .. parsed");
      return;
    }
  }
  std::string preview;
  if (opened) preview = ZipPreview(zip, rules);
  else LogWrite(rules.NoPreview);
  std::string text;
  if (!opened || !zip.Extract(L"SkinInfo.txt", text)) {
    LogWrite(rules.NoSkinInfo);
    return;
  }
  // Skins made for the audio mode only go to their own list.
  Offer(file, ParseSkinInfo(text, std::move(defaults)), std::move(preview), out);
  if (rules.Page) LogWrite(L" .. parsed");
}

void AddFolder(const std::wstring& folder, const std::wstring& name, const TScanRules& rules, TSkinChoices& out) {
  const std::wstring dir = folder + name + L"\\";
  const std::wstring infoFile = FindNoCase(dir, L"skininfo.txt");
  if (FindNoCase(dir, L"interface.xml").empty() || infoFile.empty()) return;
  LogWrite(L" Parsing skin from directory: " + folder + name);
  std::string preview;
  const std::wstring previewFile = FindNoCase(dir, L"preview.png");
  if (previewFile.empty() || !ReadFileBytes(HostPath(previewFile), preview)) {
    LogWrite(rules.NoFolderPreview);
    preview.clear();
  }
  std::string text;
  if (!ReadFileBytes(HostPath(infoFile), text)) {
    LogWrite(rules.NoSkinInfo);
    return;
  }
  TSkinInfo info = ParseSkinInfo(text);
  // A folder skin reads apart from the packs in the settings list.
  if (rules.Page) info.Title = L"[" + Trimmed(info.Title) + L"]";
  Offer(name, info, std::move(preview), out);
}

TSkinChoices Scan(const std::wstring& programFolder, std::optional<std::string_view> builtInZip,
                  const TScanRules& rules) {
  TSkinChoices skins;
  // The built-in pack is always offered, with whatever of it could be read.
  ZipReader pack;
  const bool packOpened = builtInZip && pack.Open(std::string(*builtInZip));
  std::string preview;
  if (packOpened) preview = ZipPreview(pack, rules);
  else LogWrite(rules.NoPreview);
  TSkinInfo info;
  std::string text;
  if (packOpened && pack.Extract(L"SkinInfo.txt", text)) info = ParseSkinInfo(text);
  else LogWrite(rules.NoSkinInfo);
  skins.Skins.push_back(ItemOf(kBuiltInSkin, info, std::move(preview)));

  const std::wstring folder = programFolder + L"Skins\\";
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  // In the order NTFS lists a folder (names compared in upper case), so a
  // folder on another file system, or read natively, gives the same list.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return UpperCase(LeafName(a.path())) < UpperCase(LeafName(b.path())); });
  for (const auto& e : entries) {
    const std::wstring name = LeafName(e.path());
    if (e.is_directory(ec)) {
      if (name != L"." && name != L"..") AddFolder(folder, name, rules, skins);
      continue;
    }
    const std::wstring ext = name.size() > 4 ? UpperCase(name.substr(name.size() - 4)) : L"";
    if (ext == L".ZIP" || ext == L".KQS") AddArchive(folder, name, rules, skins);
  }
  return skins;
}

}  // namespace

std::vector<TStartSkin> ReadStartSkins(const std::wstring& programFolder, std::optional<std::string_view> builtInZip) {
  return Scan(programFolder, builtInZip, kStartRules).Skins;
}

TSkinChoices ReadSkinChoices(const std::wstring& programFolder, std::optional<std::string_view> builtInZip) {
  return Scan(programFolder, builtInZip, kPageRules);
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
