#include "online/IcecastDirectory.h"

#include "core/CodepageDetect.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "core/XMLTree.h"

namespace kq {
namespace {

std::wstring_view ChildText(const TXMLNode& entry, std::wstring_view name) {
  const TXMLNode* n = entry.FindChild(name);
  return n ? n->Content.view() : std::wstring_view();
}

// Only web streams are taken from the directory: its addresses go into the
// playlist, where a file name would open a local file.
bool IsWebAddress(std::wstring_view id) {
  return FindNoCaseAscii(id, L"http://") == 0 || FindNoCaseAscii(id, L"https://") == 0;
}

}  // namespace

int32_t DirectoryBitrate(std::wstring_view text) {
  if (text.find(L"Quality") != std::wstring_view::npos) return 0;
  int32_t br = 0;
  if (!TryStrToInt(text, br)) return 0;
  if (br > 1000) {
    int32_t head = 0;
    br = TryStrToInt(text.substr(0, 3), head) ? head : 0;
  }
  return br;
}

std::wstring CleanStationText(std::wstring_view text) {
  std::wstring r(text.substr(0, kMaxStationText));
  for (auto& c : r) if (c < L' ' || c == 0x7F) c = L' ';
  return r;
}

TDirectoryParse ParseDirectory(const TXMLNode& root, const TDirectoryFilter& filter) {
  TDirectoryParse out;
  out.entriesTotal = root.NodeCount();
  int32_t n = out.entriesTotal;
  if (n > kMaxDirectoryEntries) {
    LogWrite(L"TOO MUCH stations, restrict to: " + IntToWStr(kMaxDirectoryEntries));
    n = kMaxDirectoryEntries;
  }
  out.entriesRead = n;
  out.stations.reserve(static_cast<size_t>(n));
  const bool names = filter.blackLists && !filter.blackLists->names.empty();
  const bool urls = filter.blackLists && !filter.blackLists->urls.empty();
  for (int32_t k = 0; k < n; ++k) {
    const TXMLNode& entry = *root.Nodes[static_cast<size_t>(k)];
    s_StationsList s;
    s.status.clear();
    s.br = DirectoryBitrate(ChildText(entry, L"bitrate"));
    if (s.br < filter.minBitrate || s.br > filter.maxBitrate) continue;
    s.id = CleanStationText(ChildText(entry, L"listen_url"));
    if (!IsWebAddress(s.id)) continue;
    s.mt = CleanStationText(ChildText(entry, L"server_type"));
    if (filter.formatFilterOn) {
      const size_t flag = static_cast<size_t>(MimeToInt(MimeToFormat(s.mt)));
      if (flag >= filter.formatFlags.size() || filter.formatFlags[flag] == L'0') continue;
    }
    s.name = CleanStationText(ChildText(entry, L"server_name"));
    if (names && filter.blackLists->NameMatchesNoCase(s.name)) {
      LogWrite(L"name=" + s.name + L" BlackList");
      continue;
    }
    if (urls && filter.blackLists->UrlMatchesNoCase(s.id)) {
      LogWrite(L"name=" + s.name + L" id= " + s.id + L" BlackList id");
      continue;
    }
    s.genre = CleanStationText(ChildText(entry, L"genre"));
    s.ct = CleanStationText(ChildText(entry, L"current_song"));
    s.ind = static_cast<int32_t>(out.stations.size());
    out.stations.push_back(std::move(s));
  }
  return out;
}

bool ParseDirectoryBytes(std::string bytes, int32_t langId, const TDirectoryFilter& filter, TDirectoryParse& out) {
  if (!ConvertStreamToUTF16(bytes, langId)) {
    // The guess needs a few non-ASCII bytes; plain ASCII (or sparse UTF-8)
    // listings are still text: read them as UTF-8.
    if (bytes.empty() || bytes.find('\0') != std::string::npos) return false;
    bytes.insert(0, "\xEF\xBB\xBF");
  }
  TXMLTree tree;
  tree.LoadFromBytes(bytes, true);
  if (!tree.Root) return false;
  out = ParseDirectory(*tree.Root, filter);
  return true;
}

}  // namespace kq
