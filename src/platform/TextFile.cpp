/*
 * Chooses the encoding from the leading byte-order mark and passes the bytes behind it to the code
 * page converter. Encoding goes the other way: the mark is put down first and the converted text
 * is appended to it.
 */
#include "platform/TextFile.h"

#include "platform/CodePage.h"

namespace kq {

DecodedText DecodeTextBytes(std::string_view b) {
  if (b.starts_with("\xEF\xBB\xBF"))
    return {DecodeCodePage(b.substr(3), kCodePageUtf8), TextEncoding::Utf8Bom};
  if (b.starts_with("\xFF\xFE"))
    return {DecodeCodePage(b.substr(2), kCodePageUtf16LE), TextEncoding::Utf16LE};
  if (b.starts_with("\xFE\xFF"))
    return {DecodeCodePage(b.substr(2), kCodePageUtf16BE), TextEncoding::Utf16BE};
  return {DecodeCodePage(b, AnsiCodePage()), TextEncoding::Ansi};
}

std::string EncodeText(std::wstring_view text, TextEncoding enc) {
  std::string out;
  unsigned cp = kCodePageUtf8;
  switch (enc) {
    // Without a mark, DecodeTextBytes takes such bytes for ANSI.
    case TextEncoding::Utf8: break;
    case TextEncoding::Utf8Bom: out = "\xEF\xBB\xBF"; break;
    case TextEncoding::Utf16LE: out = "\xFF\xFE"; cp = kCodePageUtf16LE; break;
    case TextEncoding::Utf16BE: out = "\xFE\xFF"; cp = kCodePageUtf16BE; break;
    case TextEncoding::Ansi: cp = AnsiCodePage(); break;
  }
  AppendEncoded(out, text, cp);
  return out;
}

}  // namespace kq
