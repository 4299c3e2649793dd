// One reader per target (chosen by KQ_FUZZ_FORMAT_*): decode the bytes as a
// foreign list would be, then parse into a fresh playlist.
#include <cstddef>
#include <cstdint>
#include <string>

#include "playlist/PlayList.h"
#include "playlist/PlayListText.h"

// Turns arbitrary bytes into playlist text and feeds it to the single reader selected at build
// time. The kqp and m3u builds also write the result back, so their writers run on whatever
// entries the reader accepted. Tags are then formatted for each entry, and results are discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kq;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text;
  DecodePlaylistBytes(bytes, 0x19, text);
  TPlayList pl;
  pl.Settings.stProcessNetM3UPLS = true;
  const std::wstring list = L"\\nonexistent-kq-fuzz\\list";
#if defined(KQ_FUZZ_FORMAT_kqp)
  pl.ParseKQP(text, list + L".kqp");
  (void)pl.KQPBytes(list + L".kqp");
#elif defined(KQ_FUZZ_FORMAT_m3u)
  // The parity of the input size picks the flag: 5 bytes give true, 4 give false.
  pl.ParseM3U(text, list + L".m3u", size % 2 == 1, L"#EXTINF:1,x");
  (void)pl.M3UBytes();
#elif defined(KQ_FUZZ_FORMAT_pls)
  pl.ParsePLS(text, false);
#elif defined(KQ_FUZZ_FORMAT_asx)
  pl.ParseASX(text, false);
#elif defined(KQ_FUZZ_FORMAT_cue)
  pl.ParseCUE(text, list + L".cue");
#elif defined(KQ_FUZZ_FORMAT_kqu)
  pl.ParseKQU(text, list + L".kqu");
#elif defined(KQ_FUZZ_FORMAT_kqpl)
  pl.ParseKQPL(text);
#endif
  for (int32_t i = 0; i < pl.Count(); ++i) (void)pl.FormatTags(false, L"", L"", pl.Entries.At(i));
  return 0;
}
