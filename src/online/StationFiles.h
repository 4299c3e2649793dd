#pragma once
// The station record and the station files: the custom list ".kqpl", the
// tab-separated ".kqtab", the single-station ".kqu" (".u"), the imported
// ".aimppl"/".plc" and ".rsd" lists, and the two black lists. Pure text
// in, records out; the callers read and write the files.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kq {

struct s_StationsList {
  std::wstring name;
  std::wstring ct;
  std::wstring genre;
  int32_t br = 0;
  std::wstring mt = L"?";
  std::wstring id;
  int32_t ind = 0;
  std::wstring status = L"0";
  uint8_t razdel = 0;
  std::wstring co;
  std::wstring lang;
  std::wstring note;
};
using TStations = std::vector<s_StationsList>;

// The grid shows at most this many rows at once.
inline constexpr size_t kMaxStationRows = 65535;

// "audio/mpeg" -> "MP3", "audio/aacp" -> "AAC+", "audio/aac" -> "AAC",
// "application/ogg" -> "OGG"; a format name stays; anything else "?".
std::wstring MimeToFormat(std::wstring_view text);
std::wstring FormatToMime(std::wstring_view format);
// The player's stream kind, upper-cased, by substring: MP3, OGG, AAC+, AAC, "?".
std::wstring StreamKindToStr(std::wstring_view kind);
// Index into "?", "MP3", "AAC", "AAC+", "OGG".
int MimeToInt(std::wstring_view format);

// Whole text as a number clamped to the 32-bit range; no number gives 0.
int32_t StrToIntWhole(std::wstring_view text);
// The leading run of digits as a number; none gives 0.
int32_t LeadingDigitsToInt(std::wstring_view text);
std::wstring RemoveBarChars(std::wstring_view text);
// Fields at every separator; separators at both ends dropped first. Quotes
// are ordinary characters: written fields never hold a separator, so a
// name with a double quote reads back as it was written.
std::vector<std::wstring> SplitStationFields(std::wstring_view line, wchar_t separator);

enum class StationFileKind { Unknown, Aimp, Rsd, Kqu, Kqpl, Kqtab };
StationFileKind StationKindOf(std::wstring_view fileName);

// The stations a file's lines give, in file order (`ind` 0, 1, ...). A
// ".kqu" file names its station after the file when it has no "name:" tag.
TStations ReadStationLines(StationFileKind kind, const std::vector<std::wstring>& lines,
                           std::wstring_view fileName);

class TBlackLists {
 public:
  std::vector<std::wstring> names, urls;
  // Exact comparison (the purge of the custom list).
  bool IsBlackListed(std::wstring_view name, std::wstring_view id) const;
  // ASCII letters in any case (the directory's filter); call Prepare first.
  void Prepare();
  bool NameMatchesNoCase(std::wstring_view name) const;
  bool UrlMatchesNoCase(std::wstring_view id) const;

 private:
  std::unordered_set<std::wstring> foldedNames_, foldedUrls_;
};
// Appends the entry unless the list holds it already (exact); true when added.
bool AddBlackListEntry(std::vector<std::wstring>& list, std::wstring_view entry);

// Puts a file's stations into `list`: with replace they take its place
// (only once the file gave a station), else they go behind it, skipping
// addresses already there. `purge` skips black-listed stations. True when
// the list changed.
bool MergeStations(TStations& list, const TStations& fromFile, bool replace, const TBlackLists* purge);

// One ".kqpl" line (without line end).
std::wstring KqplLine(const s_StationsList& s);
// The ".kqpl" text of every record with an address, lines ended by CR LF.
std::wstring CustomListText(const TStations& list);

// Adds "tag value" to a station file's note (" # " joins its lines).
std::wstring MergeTag(std::wstring_view note, std::wstring_view tag, std::wstring_view value);
// A ".kqu" file's text: the address alone, or the address, an empty line
// and the note's lines; every line ended by CR LF.
std::wstring StationFileText(std::wstring_view address, std::wstring_view note);
// A ".kqu" file as the folder mode's station editor shows it: the first
// line the address, the name the file's, the known tags in their fields,
// every other line but "----- " a note line (" # " joins them; empty lines
// before the first are dropped).
s_StationsList StationFileForEditing(const std::vector<std::wstring>& lines, std::wstring_view fileName);
// The note a ".kqu" file writer makes for a station from its tag fields.
std::wstring StationTagNote(const s_StationsList& s, bool addTags);

}  // namespace kq
