#pragma once
// The About box's description label reads a small markup: bold, italic,
// underline, strike-out, title, link colour, a colour given as
// "<color="RRR,GGG,BBB">", line breaks and rules. This cuts the text into
// the words and tags the label draws one after the other.
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Blanks around the tags, then words that run up to and including the
// next blank; a word holding a whole tag is trimmed to it.
std::vector<std::wstring> VsLabWords(std::wstring_view caption);

// The colour of a "<color="RRR,GGG,BBB">" tag as 0x00BBGGRR; false for
// anything else.
bool VsLabColor(std::wstring_view tag, unsigned& color);

}  // namespace kq
