#pragma once
// Text helpers of the playlist: path keys, bookmark position texts, decoding
// of foreign list files, the natural order, name similarity and the "%IF("
// group of title templates. The path parts are in platform/PathText.h.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Stream.h"

namespace kq {

bool IsUrlName(std::wstring_view name);  // contains "://"
// The first unit of `s` from `from` on that is a, b or c; s.size() when none.
size_t FindUnit(std::wstring_view s, size_t from, wchar_t a, wchar_t b, wchar_t c);
inline size_t FindUnit(std::wstring_view s, size_t from, wchar_t a) { return FindUnit(s, from, a, a, a); }
// What two spellings of one file or address share: paths with "/" as "\"
// and "." and ".." folded, web addresses in their canonical form (scheme
// and host in lower case, no default port, dot segments resolved). Compare
// keys without regard to case.
std::wstring PathKey(std::wstring_view name);
// PathKey's hash without regard to case (TextCaseHash), with no copy for the
// common plain path.
uint64_t PathKeyHash(std::wstring_view name);
// The same when whether it is a web address (IsUrlName) is known.
uint64_t PathKeyHash(std::wstring_view name, bool isUrl);
// A web address a list from the network may name (http or https).
bool IsWebAddress(std::wstring_view name);

// "hh:mm:ss.zzz"; seconds rounded to the even neighbour on ties.
std::wstring PosToStr(int64_t pos);
// Hours, minutes and seconds of "hh:mm:ss"; the milliseconds are not read.
int64_t StrToPos(std::wstring_view str);

// A foreign list's bytes as text: the code-page detector first, then UTF-8,
// UTF-16LE, UTF-16BE (each only when the bytes look like it) and the ANSI
// code page.
bool DecodePlaylistBytes(std::string_view bytes, int32_t langId, std::wstring& text);
// The lines of a list's bytes that start with a UTF-8 mark, decoded one at a
// time into two buffers that take turns, so a line stays valid until the one
// after it is given. The same lines DecodePlaylistBytes and SplitLines give;
// Open refuses bytes where that would not hold (no mark, a NUL byte, or a
// build whose wchar_t is not one UTF-16 unit).
class TUtf8Lines {
 public:
  bool Open(std::string_view bytes);
  // The same for a file (by host path), read a piece of `piece` bytes at a
  // time, so a large list is never in memory whole; false also when the file
  // cannot be read.
  bool OpenFile(const std::wstring& hostPath, size_t piece = size_t{1} << 16);
  bool Opened() const { return opened_; }
  bool Empty() const { return file_ ? fileEmpty_ : rest_.empty(); }
  bool Next(std::wstring_view& line);
  // The lines left whose first character is not blank, "#" or "<" (for a
  // file: all its lines).
  size_t Candidates() const;

 private:
  bool NextFileLine(std::string_view& bytes);
  void Refill();

  std::string_view rest_;
  bool opened_ = false;
  std::wstring buffers_[2];
  int turn_ = 0;
  // Reading a file: the piece read and not yet split, from pos_ on.
  std::unique_ptr<Stream> file_;
  std::string piece_;
  size_t pos_ = 0, pieceSize_ = 0, fileCandidates_ = 0;
  bool eof_ = false, fileEmpty_ = true;
};
// The lines of a text (CR LF, LF or CR).
std::vector<std::wstring> SplitLines(std::wstring_view text);
// The same lines as views into `text`, which must outlive them.
std::vector<std::wstring_view> SplitLineViews(std::wstring_view text);

// -1, 0, 1: digit runs compare by value, the rest without regard to case.
int NaturalCompare(std::wstring_view x, std::wstring_view y);
// (n + m - score) / (n + m); 0.5 for equal texts, larger for less similar.
double StringSimilarity(std::wstring_view a, std::wstring_view b);
// True when the names differ first at a digit (a numbered series).
bool NumberSeriesTest(std::wstring_view c, std::wstring_view o);

// Tag letter to value; a tag with a non-empty value makes a condition true.
struct TTagsPossibleValues {
  std::wstring Tag;
  std::wstring Value;
};
std::wstring ExpandIfGroup(std::wstring_view templ, const std::vector<TTagsPossibleValues>& tags);

}  // namespace kq
