/*
 * Parses ID3v2 frames and the fixed ID3v1 block into one map of named values. ReadId3Tags runs
 * ReadV2 over the head first and ReadV1 over the tail second; both skip a name already in the map,
 * so this order is what gives ID3v2 its priority. Frame bodies pass through TextFrame,
 * CommentFrame or CoverFrame, which share the Latin-1 and UTF-16 decoders. Empty values are
 * dropped only at the end.
 */
#include "outside/renderer/Id3Tags.h"

#include <cstdint>

#include "platform/Unicode.h"

namespace kq {

namespace {

constexpr size_t kHeaderBytes = 10;

struct FrameName {
  const char* id;
  const wchar_t* parameter;
};

// Two ids may lead to one parameter: TYER and TDRC both fill Recorded_Date, and whichever comes
// first in the tag is kept.
const FrameName kFrames[] = {
    {"TIT2", L"Title"},          {"TPE1", L"Performer"},     {"TALB", L"Album"},
    {"TPE2", L"Album/Performer"}, {"TCON", L"Genre"},         {"TCOM", L"Composer"},
    {"TCOP", L"Copyright"},      {"TENC", L"EncodedBy"},     {"TYER", L"Recorded_Date"},
    {"TDRC", L"Recorded_Date"},  {"TSSE", L"Encoded_Library/String"},
};

// Joins four groups of seven bits, high group first: 00 00 02 01 gives 2 * 128 + 1 = 257.
uint32_t SyncSafe(const uint8_t* p) {
  return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 |
         uint32_t(p[3] & 0x7F);
}

uint32_t BigEndian(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The step through uint8_t stops a signed char from being sign-extended: byte E9 becomes U+00E9,
// not U+FFE9. Zeros are kept too, which lets CoverFrame carry raw picture bytes this way.
std::wstring Latin1(std::string_view s) {
  std::wstring out;
  for (char c : s) out.push_back(wchar_t(uint8_t(c)));
  return out;
}

// A byte order mark overrides the order passed in and is not part of the result. An odd byte left
// at the end is ignored.
std::wstring Utf16(std::string_view s, bool bigEndian) {
  if (s.size() >= 2) {
    const uint8_t a = uint8_t(s[0]), b = uint8_t(s[1]);
    if (a == 0xFF && b == 0xFE) { bigEndian = false; s.remove_prefix(2); }
    else if (a == 0xFE && b == 0xFF) { bigEndian = true; s.remove_prefix(2); }
  }
  std::wstring out;
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const uint8_t lo = uint8_t(s[bigEndian ? i + 1 : i]), hi = uint8_t(s[bigEndian ? i : i + 1]);
    out.push_back(wchar_t(lo | hi << 8));
  }
  return out;
}

// A text frame: encoding byte, then the text; stops at the first terminator
// (2.4 may list several values: the first is taken).
std::wstring TextFrame(std::string_view body) {
  if (body.empty()) return {};
  const uint8_t encoding = uint8_t(body[0]);
  body.remove_prefix(1);
  std::wstring text;
  switch (encoding) {
    case 1: text = Utf16(body, false); break;
    case 2: text = Utf16(body, true); break;
    case 3: text = Utf8ToUtf16(body); break;
    default: text = Latin1(body); break;
  }
  const size_t end = text.find(L'\0');
  return end == std::wstring::npos ? text : text.substr(0, end);
}

// COMM: encoding, language (3), description, terminator, text.
std::wstring CommentFrame(std::string_view body) {
  // Four bytes are the encoding and the language; anything shorter has no room for text.
  if (body.size() < 4) return {};
  const char encoding = body[0];
  std::string_view rest = body.substr(4);
  const bool wide = encoding == 1 || encoding == 2;
  size_t i = 0;
  if (wide) {
    while (i + 1 < rest.size() && (rest[i] || rest[i + 1])) i += 2;
    // Steps over the terminator. When none was found this moves i past the end, which the check
    // below turns into an empty comment.
    i += 2;
  } else {
    while (i < rest.size() && rest[i]) ++i;
    i += 1;
  }
  if (i > rest.size()) return {};
  // TextFrame expects the encoding byte in front, so it is put back before the remaining text.
  std::string frame(1, encoding);
  frame += rest.substr(i);
  return TextFrame(frame);
}

// APIC: encoding, MIME type, terminator, picture kind, description,
// terminator, the picture. Its bytes go out one character each under
// "Cover_Bytes" (the caller encodes them).
void CoverFrame(std::string_view body, TagValues& values) {
  // Set before any check, so even a cut-off picture frame is reported, and ReadV2 passes over
  // later APIC frames.
  values[L"Cover"] = L"Yes";
  if (body.size() < 2) return;
  const char encoding = body[0];
  // The search starts at 1 because the encoding byte may itself be zero.
  size_t i = body.find('\0', 1);
  if (i == std::string_view::npos || i + 1 >= body.size()) return;
  values[L"Cover_Mime"] = Latin1(body.substr(1, i - 1));
  const int kind = static_cast<uint8_t>(body[i + 1]);
  values[L"Cover_Type"] = kind == 3 ? L"Cover (front)" : std::to_wstring(kind);
  std::string_view rest = body.substr(i + 2);
  const bool wide = encoding == 1 || encoding == 2;
  size_t end = 0;
  if (wide) {
    while (end + 1 < rest.size() && (rest[end] || rest[end + 1])) end += 2;
    end += 2;
  } else {
    while (end < rest.size() && rest[end]) ++end;
    end += 1;
  }
  if (end > rest.size()) return;
  // The slice still includes the terminator, where TextFrame ends the text.
  values[L"Cover_Description"] = TextFrame(std::string(1, encoding) + std::string(rest.substr(0, end)));
  values[L"Cover_Bytes"] = Latin1(rest.substr(end));
}

void ReadV2(std::string_view tag, TagValues& values) {
  const size_t size = Id3v2Size(tag);
  if (size == 0 || tag.size() < kHeaderBytes) return;
  const auto* h = reinterpret_cast<const uint8_t*>(tag.data());
  const int version = h[3];
  if (version < 3 || version > 4) return;
  size_t pos = kHeaderBytes;
  // The caller may hand over less than the whole tag, so the walk ends at whichever limit comes
  // first.
  const size_t end = size < tag.size() ? size : tag.size();
  if (h[5] & 0x40 && pos + 4 <= end) {  // extended header
    const auto* e = reinterpret_cast<const uint8_t*>(tag.data() + pos);
    // The 2.4 size counts the whole extended header, while the 2.3 size leaves out its own four
    // bytes, hence the 4 added.
    pos += version == 4 ? SyncSafe(e) : BigEndian(e) + 4;
  }
  while (pos + kHeaderBytes <= end) {
    const auto* f = reinterpret_cast<const uint8_t*>(tag.data() + pos);
    if (f[0] == 0) break;  // padding
    const std::string_view id(tag.data() + pos, 4);
    const size_t frameSize = version == 4 ? SyncSafe(f + 4) : BigEndian(f + 4);
    pos += kHeaderBytes;
    // The loop condition keeps pos at or below end here, so the subtraction cannot wrap. An
    // oversized frame ends the walk, but values already read stay.
    if (frameSize > end - pos) break;
    const std::string_view body = tag.substr(pos, frameSize);
    pos += frameSize;
    for (const FrameName& n : kFrames)
      if (id == n.id && !values.count(n.parameter)) values[n.parameter] = TextFrame(body);
    if (id == "TRCK" && !values.count(L"Track/Position")) {
      const std::wstring track = TextFrame(body);
      const size_t slash = track.find(L'/');
      // "3/12" gives position 3 and total 12; without a slash, substr takes the whole text.
      values[L"Track/Position"] = track.substr(0, slash);
      if (slash != std::wstring::npos) values[L"Track/Position_Total"] = track.substr(slash + 1);
    }
    if (id == "COMM" && !values.count(L"Comment")) values[L"Comment"] = CommentFrame(body);
    if (id == "APIC" && !values.count(L"Cover")) CoverFrame(body, values);
  }
}

// ID3v1 fields have a fixed width and are filled up with zeros or spaces, so both kinds of filling
// are cut off.
std::wstring Field(std::string_view s) {
  const size_t zero = s.find('\0');
  std::wstring text = Latin1(s.substr(0, zero));
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return text;
}

void ReadV1(std::string_view tail, TagValues& values) {
  if (tail.size() != 128 || tail.substr(0, 3) != "TAG") return;
  auto put = [&](const wchar_t* name, std::wstring value) {
    if (!value.empty() && !values.count(name)) values[name] = std::move(value);
  };
  put(L"Title", Field(tail.substr(3, 30)));
  put(L"Performer", Field(tail.substr(33, 30)));
  put(L"Album", Field(tail.substr(63, 30)));
  put(L"Recorded_Date", Field(tail.substr(93, 4)));
  // A zero at 125 followed by a nonzero byte at 126 marks version 1.1: the comment then has 28
  // bytes, not 30, and byte 126 is the track number.
  put(L"Comment", Field(tail.substr(97, tail[125] == 0 && tail[126] != 0 ? 28 : 30)));
  if (tail[125] == 0 && tail[126] != 0)
    put(L"Track/Position", std::to_wstring(uint8_t(tail[126])));
}

}  // namespace

size_t Id3v2Size(std::string_view header) {
  if (header.size() < kHeaderBytes || header.substr(0, 3) != "ID3") return 0;
  const auto* h = reinterpret_cast<const uint8_t*>(header.data());
  // Size bytes carry seven bits each, so a set high bit means this is no valid tag header.
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
  const size_t footer = (h[5] & 0x10) ? kHeaderBytes : 0;
  return kHeaderBytes + SyncSafe(h + 6) + footer;
}

TagValues ReadId3Tags(std::string_view head, std::string_view tail) {
  TagValues values;
  ReadV2(head, values);
  ReadV1(tail, values);
  for (auto it = values.begin(); it != values.end();)
    it = it->second.empty() ? values.erase(it) : std::next(it);
  return values;
}

}  // namespace kq
