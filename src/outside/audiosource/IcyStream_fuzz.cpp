// The metadata splitter, the title reader, the header parser, the MP3
// frame splitter behind them and the byte window over any bytes: the first
// byte picks the metadata interval, the read size and the window's size.
#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/audiosource/IcyStream.h"
#include "outside/audiosource/Mp3Frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  using namespace kq;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int metaInt = data[0] & 0x3F;
  const size_t piece = static_cast<size_t>(data[0] >> 6) * 5 + 1;
  size_t audio = 0, framed = 0;
  Mp3FrameSplitter frames([&](std::string_view f, const Mp3Header& h) {
    if (f.size() != static_cast<size_t>(h.frameBytes) || !ParseMp3Header(reinterpret_cast<const unsigned char*>(f.data())))
      __builtin_trap();
    framed += f.size();
  });
  IcyDemuxer d(metaInt, [&](std::string_view a) {
    audio += a.size();
    frames.Feed(a);
  },
               [](std::string_view m) {
                 if (auto t = StreamTitleOf(m)) SplitStreamTitle(*t);
               });
  for (size_t i = 0; i < in.size(); i += piece) d.Feed(in.substr(i, piece));
  frames.Finish();
  if (audio > in.size() || framed + frames.Skipped() > audio) __builtin_trap();
  // The byte window, growing from a few bytes, keeps the newest bytes.
  ByteWindow window(static_cast<size_t>(data[0]) * 7 + 1, piece);
  std::string all;
  for (size_t i = 0; i < in.size(); i += piece) {
    window.Append(in.substr(i, piece));
    all.append(in.substr(i, piece));
    const size_t held = static_cast<size_t>(window.End() - window.Start());
    std::string back(held, '\0');
    if (window.End() != static_cast<int64_t>(all.size()) || held > window.Capacity() ||
        window.Allocated() > window.Capacity() || !window.Read(window.Start(), held, back.data()) ||
        std::string_view(all).substr(all.size() - held) != back)
      __builtin_trap();
  }
  HttpHeaders headers;
  const size_t half = in.size() / 2;
  headers.push_back({"icy-metaint", std::string(in.substr(0, half))});
  headers.push_back({"icy-name", std::string(in.substr(half))});
  headers.push_back({"Content-Type", std::string(in.substr(half))});
  IcyHeaderList(ParseIcyHeaders(headers));
  return 0;
}
