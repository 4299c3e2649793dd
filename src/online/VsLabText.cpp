/*
 * Cuts a caption with angle-bracket tags into drawable pieces, and reads the colour out of a
 * colour tag. Both functions are stateless.
 */
#include "online/VsLabText.h"

#include "core/StringHelpers.h"

namespace kq {

std::vector<std::wstring> VsLabWords(std::wstring_view caption) {
  std::wstring text;
  for (size_t i = 0; i < caption.size(); ++i) {
    const wchar_t c = caption[i];
    if (c == L'<') text += L" <";
    else if (c == L'>') text += L"> ";
    else text += c;
  }
  std::vector<std::wstring> words;
  size_t from = 0;
  while (from < text.size()) {
    // Each word keeps the blank that ends it, and the last one may have none, so joining untrimmed
    // words gives the spaced text back.
    const size_t blank = text.find(L' ', from);
    const size_t end = blank == std::wstring::npos ? text.size() : blank + 1;
    std::wstring w = text.substr(from, end - from);
    // "<title> " becomes "<title>", while the lone " " put before the tag has no brackets and
    // stays a word.
    if (w.find(L'<') != std::wstring::npos && w.find(L'>') != std::wstring::npos) w = TrimBlanks(w);
    if (!w.empty()) words.push_back(w);
    from = end;
  }
  return words;
}

bool VsLabColor(std::wstring_view tag, unsigned& color) {
  constexpr std::wstring_view open = L"<color=\"";
  // The size test comes first, so neither substr can start past the end; a valid tag has 8 + 11 +
  // 2 = 21 characters.
  if (tag.size() != open.size() + 11 + 2 || tag.substr(0, open.size()) != open || tag.substr(tag.size() - 2) != L"\">")
    return false;
  const std::wstring_view v = tag.substr(open.size(), 11);
  unsigned parts[3] = {};
  for (int p = 0; p < 3; ++p) {
    for (int d = 0; d < 3; ++d) {
      const wchar_t c = v[static_cast<size_t>(p * 4 + d)];
      if (c < L'0' || c > L'9') return false;
      parts[p] = parts[p] * 10 + static_cast<unsigned>(c - L'0');
    }
    if (parts[p] > 255 || (p < 2 && v[static_cast<size_t>(p * 4 + 3)] != L',')) return false;
  }
  color = parts[0] | (parts[1] << 8) | (parts[2] << 16);
  return true;
}

}  // namespace kq
