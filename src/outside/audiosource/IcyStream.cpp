/*
 * Takes an ICY radio answer apart into header fields, audio bytes, metadata blocks and stream
 * titles, and keeps a sliding window of recent bytes. The interval read from the headers is the
 * count IcyDemuxer needs to tell audio from metadata, and a block it emits is what StreamTitleOf
 * reads before SplitStreamTitle cuts the result. Header values and titles pass through TextAsUtf8,
 * so they come out as UTF-8. IcyDemuxer and ByteWindow carry state from call to call without a
 * lock, so bytes must arrive in stream order.
 */
#include "outside/audiosource/IcyStream.h"

#include <algorithm>
#include <cstring>

namespace kq {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Header(const HttpHeaders& headers, std::string_view name) {
  const std::string* v = FindHeader(headers, name);
  return v ? TextAsUtf8(*v) : std::string();
}

bool ValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra. A sequence cut off at the end makes the whole
    // text invalid, and TextAsUtf8 then reads all of it as Latin-1.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // The smallest code point for each count of continuation bytes. It refuses overlong forms: C0
    // 80 decodes to 0, which is below 0x80.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string TextAsUtf8(std::string_view bytes) {
  if (ValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // A Latin-1 byte is its own code point, so two bytes are enough: E9 gives C0 | 3 = C3 and 80
      // | 29 = A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string StreamKindOf(std::string_view contentType) {
  // Without a parameter find returns npos, and substr then keeps the whole type.
  std::string t = Lower(contentType.substr(0, contentType.find(';')));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
  if (t == "audio/mpeg" || t == "audio/mp3" || t == "audio/mpeg3" || t == "audio/x-mpeg") return "MP3";
  if (t == "audio/aac" || t == "audio/x-aac") return "AAC";
  if (t == "audio/aacp" || t == "audio/x-aacp") return "AAC+";
  if (t == "application/ogg" || t == "audio/ogg" || t == "audio/x-ogg" || t == "audio/vorbis") return "OGG";
  return {};
}

IcyInfo ParseIcyHeaders(const HttpHeaders& headers) {
  IcyInfo info;
  const std::string metaInt = Header(headers, "icy-metaint");
  int64_t n = 0;
  // Nine digits at most keep n below 1,000,000,000, so it fits an int. An empty, signed or longer
  // value counts as no interval.
  bool digits = !metaInt.empty() && metaInt.size() <= 9;
  for (char c : metaInt) {
    if (!digits || c < '0' || c > '9') {
      digits = false;
      break;
    }
    n = n * 10 + (c - '0');
  }
  info.metaInt = digits ? static_cast<int>(n) : 0;
  info.name = Header(headers, "icy-name");
  info.description = Header(headers, "icy-description");
  info.genre = Header(headers, "icy-genre");
  info.bitrate = Header(headers, "icy-br");
  info.url = Header(headers, "icy-url");
  info.audioInfo = Header(headers, "ice-audio-info");
  info.contentType = Header(headers, "Content-Type");
  info.server = Header(headers, "Server");
  info.streamKind = StreamKindOf(info.contentType);
  // One "icy-" header is enough, even when the interval is missing or unusable.
  bool anyIcy = false;
  for (const auto& h : headers)
    if (Lower(h.name).rfind("icy-", 0) == 0) anyIcy = true;
  info.shoutcast = info.metaInt > 0 || anyIcy;
  return info;
}

std::string IcyHeaderList(const IcyInfo& info) {
  std::string out;
  const std::string* parts[] = {&info.name, &info.description, &info.genre,
                                &info.bitrate, &info.url, &info.audioInfo,
                                &info.contentType, &info.server, &info.streamKind};
  // Empty fields keep their place, and no value can add a separator, so a reader may split the
  // list by position.
  for (size_t i = 0; i < std::size(parts); ++i) {
    if (i) out += '|';
    for (char c : *parts[i]) out += c == '|' ? '/' : c;
  }
  return out;
}

// The current part and its countdown outlive the call, so a length byte or a block may fall across
// two reads. Sinks run inside Feed and get views into data or block_; a sink that keeps the bytes
// must copy them.
void IcyDemuxer::Feed(std::string_view data) {
  if (!started_) {
    // audioLeft_ starts at 0; without this the first audio byte would be taken for a length byte.
    started_ = true;
    audioLeft_ = metaInt_;
  }
  if (metaInt_ <= 0) {
    if (!data.empty()) audio_(data);
    return;
  }
  while (!data.empty()) {
    switch (part_) {
      case Part::Audio: {
        const size_t take = static_cast<size_t>(std::min<int64_t>(audioLeft_, static_cast<int64_t>(data.size())));
        // Audio is passed on as it comes, not gathered into intervals: 60 bytes of a 100-byte
        // interval go out at once and the other 40 with the next read.
        if (take) audio_(data.substr(0, take));
        data.remove_prefix(take);
        audioLeft_ -= static_cast<int64_t>(take);
        if (audioLeft_ == 0) part_ = Part::Length;
        break;
      }
      case Part::Length:
        // The length byte counts units of 16: 2 means 32 bytes and 255 means 4080. The cast
        // through unsigned char keeps values from 128 up from turning negative.
        metaLeft_ = static_cast<size_t>(static_cast<unsigned char>(data[0])) * 16;
        data.remove_prefix(1);
        block_.clear();
        if (metaLeft_ == 0) {
          part_ = Part::Audio;
          audioLeft_ = metaInt_;
        } else {
          part_ = Part::Meta;
        }
        break;
      case Part::Meta: {
        const size_t take = std::min(metaLeft_, data.size());
        block_.append(data.substr(0, take));
        data.remove_prefix(take);
        metaLeft_ -= take;
        if (metaLeft_ == 0) {
          // Blocks are padded with zero bytes.
          const size_t end = block_.find('\0');
          // A block with no padding gives npos, and substr then keeps all of it.
          meta_(std::string_view(block_).substr(0, end));
          part_ = Part::Audio;
          audioLeft_ = metaInt_;
        }
        break;
      }
    }
  }
}

std::optional<std::string> StreamTitleOf(std::string_view metadata) {
  static constexpr std::string_view kKey = "StreamTitle='";
  size_t at = metadata.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = metadata.substr(at + kKey.size());
  // Titles may hold quotes: the value ends at the quote before ";" and the
  // next key, or at the last quote.
  size_t end = rest.find("';");
  // A "';" followed by text without "=" belongs to the title: in "A'; B';" the search passes the
  // first one and ends at the second, giving "A'; B".
  while (end != std::string_view::npos) {
    const std::string_view after = rest.substr(end + 2);
    if (after.empty() || after.find('=') != std::string_view::npos) break;
    end = rest.find("';", end + 1);
  }
  if (end == std::string_view::npos) end = rest.rfind('\'');
  // A block cut off before any closing quote still gives the text it has.
  if (end == std::string_view::npos) end = rest.size();
  return TextAsUtf8(rest.substr(0, end));
}

TitleArtist SplitStreamTitle(std::string_view streamTitle) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
  };
  const size_t dash = streamTitle.find(" - ");
  if (dash == std::string_view::npos) return {trim(streamTitle), {}};
  // TitleArtist holds the title first, so the text behind the dash is the first value; 3 is the
  // length of " - ".
  return {trim(streamTitle.substr(dash + 3)), trim(streamTitle.substr(0, dash))};
}

void ByteWindow::Append(std::string_view bytes) {
  // Until the memory reaches the capacity nothing has wrapped: the bytes lie
  // at their offsets, and a larger block keeps them there.
  if (data_.size() < capacity_ && uint64_t(end_) + bytes.size() > data_.size())
    data_.resize(static_cast<size_t>(std::min<uint64_t>(
        capacity_, std::max<uint64_t>(uint64_t(end_) + bytes.size(), uint64_t(data_.size()) * 2))));
  const size_t cap = data_.size();
  // Only the last cap bytes can stay. end_ still moves over the skipped ones, so offsets keep
  // counting from the stream's start: with cap 10, 25 bytes skip 15 and copy 10.
  if (bytes.size() >= cap) {
    end_ += static_cast<int64_t>(bytes.size() - cap);
    bytes = bytes.substr(bytes.size() - cap);
  }
  // The byte at offset n lies at n % cap, the same rule Read uses. With cap 10 and end_ 8, five
  // bytes go as two at 8 and three at 0.
  size_t pos = static_cast<size_t>(end_ % static_cast<int64_t>(cap));
  while (!bytes.empty()) {
    const size_t take = std::min(bytes.size(), cap - pos);
    std::memcpy(data_.data() + pos, bytes.data(), take);
    bytes.remove_prefix(take);
    end_ += static_cast<int64_t>(take);
    held_ = std::min(cap, held_ + take);
    pos = 0;
  }
}

bool ByteWindow::Read(int64_t offset, size_t size, char* out) const {
  // size is compared with held_ before it is cast and subtracted, so a huge size cannot wrap. A
  // read of 0 bytes at End() succeeds.
  if (offset < Start() || size > held_ || offset > end_ - static_cast<int64_t>(size)) return false;
  const size_t cap = data_.size();
  size_t pos = static_cast<size_t>(offset % static_cast<int64_t>(cap));
  while (size) {
    const size_t take = std::min(size, cap - pos);
    std::memcpy(out, data_.data() + pos, take);
    out += take;
    size -= take;
    pos = 0;
  }
  return true;
}

}  // namespace kq
