#pragma once
// Tags of MP3 files: ID3v2 (2.3 and 2.4) at the start, ID3v1 at the end.
// Values come out under the media-information parameter names ("Title",
// "Performer", "Album", "Track/Position", ...).
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace kq {

using TagValues = std::map<std::wstring, std::wstring>;

// Size of the whole ID3v2 tag from its first 10 bytes (0 when there is none).
size_t Id3v2Size(std::string_view header);

// head: the file's start (the whole ID3v2 tag when there is one);
// tail: its last 128 bytes. ID3v2 values win over ID3v1 ones.
TagValues ReadId3Tags(std::string_view head, std::string_view tail);

}  // namespace kq
