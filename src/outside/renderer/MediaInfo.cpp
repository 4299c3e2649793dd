/*
 * Gathers facts about a media file as texts in a map keyed by stream kind, stream number and
 * lower-case parameter name. MediaInfoFile::Open builds a hidden graph, and ReadFacts fills the
 * map from the graph, the container's headers and the ID3 tags. For a DVD folder, DvdFacts then
 * overwrites general values and DvdStreamFacts fills the gaps, so their order decides which source
 * wins. The result is stored under the lock once the graph is gone, and Get answers from that
 * stored map alone.
 */
#include "outside/renderer/MediaInfo.h"

#include <windows.h>
#include <wincrypt.h>

#include <strsafe.h>

#include <algorithm>
#include <cwctype>
#include <tuple>
#include <vector>

#include "outside/renderer/ContainerFile_win.h"
#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/DvdFolder_win.h"
#include "outside/renderer/Id3Tags.h"
#include "outside/renderer/PlaybackGraph.h"
#include "platform/LateProc_win.h"

namespace kq {

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = wchar_t(std::towlower(c));
  return s;
}

std::wstring Number(long long n) { return std::to_wstring(n); }

// "0:01:05" and "00:01:05.250"
std::wstring Clock(int64_t ms, bool withMs) {
  wchar_t text[40];
  // The division cuts the fraction off instead of rounding it: 65999 ms still shows as 0:01:05
  // without milliseconds.
  const long long s = ms / 1000;
  if (withMs)
    StringCchPrintfW(text, 40, L"%02lld:%02lld:%02lld.%03lld", s / 3600, s / 60 % 60, s % 60, ms % 1000);
  else
    StringCchPrintfW(text, 40, L"%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

std::wstring Extension(const std::wstring& file) {
  const size_t dot = file.find_last_of(L'.');
  const size_t slash = file.find_last_of(L"\\/");
  // A dot before the last slash belongs to a folder: "a.b\film" has no extension.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return {};
  return file.substr(dot + 1);
}

long long FileSize(const std::wstring& file) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // -1 keeps an unknown size apart from an empty file's 0: ReadFacts then leaves FileSize out, and
  // DvdFacts counts the part as 0.
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

constexpr size_t kMaxTagBytes = 16 << 20;
constexpr size_t kId3v1Bytes = 128;

// Success does not promise the full length: near the end of the file out is cut to what was read.
// On failure out holds the asked number of zero bytes.
bool ReadAt(HANDLE file, LONGLONG offset, size_t bytes, std::string& out) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  out.assign(bytes, '\0');
  DWORD read = 0;
  if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
      !ReadFile(file, out.data(), DWORD(bytes), &read, nullptr))
    return false;
  out.resize(read);
  return true;
}

// The ID3 tags of the file, when it has any.
TagValues ReadTags(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string head, tail;
  LARGE_INTEGER size{};
  // The first ten bytes hold an ID3v2 header, from which Id3v2Size gives the length to read. The
  // second read starts at 0 again, so head has the header and what follows it. A tag above
  // kMaxTagBytes is not read, and head keeps its ten bytes.
  if (GetFileSizeEx(file, &size) && ReadAt(file, 0, 10, head)) {
    const size_t tagBytes = Id3v2Size(head);
    if (tagBytes > 0 && tagBytes <= kMaxTagBytes) ReadAt(file, 0, tagBytes, head);
    // An ID3v1 tag fills the last 128 bytes of a file. A shorter file leaves tail empty, which
    // also keeps the offset from going negative.
    if (size.QuadPart >= LONGLONG(kId3v1Bytes)) ReadAt(file, size.QuadPart - kId3v1Bytes, kId3v1Bytes, tail);
  }
  CloseHandle(file);
  return ReadId3Tags(head, tail);
}

// A picture's bytes (one character each) as Base64 on one line. The crypto
// library (and all it maps) loads at the first picture, not with ours.
std::wstring Base64(const std::wstring& chars) {
  static const auto toText =
      kq::LateProc<decltype(&::CryptBinaryToStringW)>(L"crypt32.dll", "CryptBinaryToStringW");
  if (!toText) return {};
  std::string bytes(chars.size(), '\0');
  for (size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<char>(chars[i] & 0xFF);
  DWORD length = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  // The first call has no buffer and only asks for the length, which counts the closing null. The
  // second writes the text and sets length without the null, so the resize below drops it.
  if (bytes.empty() || !toText(data, DWORD(bytes.size()), flags, nullptr, &length)) return {};
  std::wstring text(length, L'\0');
  if (!toText(data, DWORD(bytes.size()), flags, text.data(), &length)) return {};
  text.resize(length);
  return text;
}

std::vector<ContainerTrack> ReadTracks(const std::wstring& path) {
  if (path.find(L"://") != std::wstring::npos) return {};
  return ReadTracksOfFile(path);
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring Decimal(double v, int places) {
  wchar_t text[32];
  StringCchPrintfW(text, 32, places == 1 ? L"%.1f" : L"%.3f", v);
  return text;
}

// The sound as it reaches the renderers, in the graph's order: channels and
// rate for files whose headers we do not read (MP3, WAV).
std::vector<WAVEFORMATEX> RenderedSound(const PlaybackGraph& graph) {
  std::vector<WAVEFORMATEX> formats;
  for (const auto& filter : graph.Filters()) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(&pins))) continue;
    ComPtr<IPin> pin, other;
    bool hasOutput = false;
    WAVEFORMATEX in{};
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      PIN_DIRECTION dir{};
      if (FAILED(pin->QueryDirection(&dir))) continue;
      if (dir == PINDIR_OUTPUT) {
        // An output pin marks a source or a filter in the middle of the chain, whose input is not
        // yet the sound as rendered; the check after the loop leaves such a filter out.
        hasOutput = true;
        continue;
      }
      AM_MEDIA_TYPE mt{};
      if (FAILED(pin->ConnectedTo(other.ReleaseAndGetAddressOf())) || FAILED(pin->ConnectionMediaType(&mt)))
        continue;
      // The block must be at least as large as the structure before it is copied as one.
      if (mt.majortype == MEDIATYPE_Audio && mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat &&
          mt.cbFormat >= sizeof(WAVEFORMATEX))
        in = *reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
      // ConnectionMediaType hands the format block and pUnk to the caller, so both are given back
      // for each connected pin.
      if (mt.pbFormat) CoTaskMemFree(mt.pbFormat);
      if (mt.pUnk) mt.pUnk->Release();
    }
    // nChannels is still 0 when no connected audio input was seen, which leaves out video
    // renderers.
    if (!hasOutput && in.nChannels) formats.push_back(in);
  }
  return formats;
}

std::wstring ChannelsText(int n) { return Number(n) + (n == 1 ? L" channel" : L" channels"); }

}  // namespace

std::wstring MediaFacts::Get(int kind, int stream, const std::wstring& parameter) const {
  // Keys are stored in lower case, so the question is lowered too and "Duration" and "DURATION"
  // find the same value.
  const auto it = values.find({kind, stream, Lower(parameter)});
  return it == values.end() ? std::wstring() : it->second;
}

namespace {

// What a title's information files say over what its first VOB file does:
// the title's length, its whole stream, and its chapters to navigate.
void DvdFacts(const DvdPlayTitle& title, MediaFacts& facts) {
  // Replaces what ReadFacts stored under the same key, so this has to run after it.
  auto set = [&](int kind, const wchar_t* name, const std::wstring& value) {
    facts.values[{kind, 0, Lower(name)}] = value;
  };
  set(0, L"Format", L"DVD Video");
  set(0, L"Format_Commercial", L"DVD Video");
  set(0, L"MenuCount", L"1");
  long long bytes = 0;
  for (const std::wstring& part : title.parts) bytes += std::max(0LL, FileSize(part));
  set(0, L"FileSize", Number(bytes));
  // Without a known length the durations and bit rate from ReadFacts stay. The check also keeps
  // the division below from dividing by zero.
  if (title.durationMs <= 0) return;
  set(0, L"Duration", Number(title.durationMs));
  set(0, L"Duration/String", Clock(title.durationMs, false));
  set(0, L"Duration/String3", Clock(title.durationMs, true));
  set(0, L"OverallBitRate/String", Number(bytes * 8 / title.durationMs) + L" kb/s");
}

// The streams as the title set's header names them, where the title's
// stream told less: an MPEG program stream's splitter tells neither codings
// nor languages, nor the streams it does not play.
void DvdStreamFacts(const DvdStreams& s, MediaFacts& facts) {
  // With no video format nothing is filled from the header, and the clearing of empty keys at the
  // end is skipped as well.
  if (s.videoFormat.empty()) return;
  auto fill = [&](int kind, int stream, const wchar_t* name, const std::wstring& value) {
    // The lookup creates a missing key with an empty text, so one test covers both missing and
    // empty values. If the new value is empty too, the entry goes in the clean-up at the end.
    std::wstring& at = facts.values[{kind, stream, Lower(name)}];
    if (at.empty()) at = value;
  };
  auto atLeast = [&](const wchar_t* name, size_t n) {
    std::wstring& at = facts.values[{0, 0, Lower(name)}];
    // Raises a count but does not lower it: "1" becomes "3" for three streams, while "3" stays for
    // one. A missing count reads as 0.
    if (n > 0 && _wtoi(at.c_str()) < int(n)) at = Number(static_cast<long long>(n));
  };
  fill(1, 0, L"Format", Wide(s.videoFormat));
  fill(1, 0, L"Standard", Wide(s.standard));
  fill(1, 0, L"FrameRate", Decimal(s.frameRate, 3));
  fill(1, 0, L"FrameRate/String", Decimal(s.frameRate, 3) + L" FPS");
  if (s.width > 0) {
    fill(1, 0, L"Width", Number(s.width));
    fill(1, 0, L"Height", Number(s.height));
  }
  if (s.aspect > 0) {
    fill(1, 0, L"DisplayAspectRatio", Decimal(s.aspect, 3));
    // 1.5 lies between 4:3 (about 1.33) and 16:9 (about 1.78), so small deviations still get the
    // right name.
    fill(1, 0, L"DisplayAspectRatio/String", s.aspect > 1.5 ? L"16:9" : L"4:3");
  }
  atLeast(L"AudioCount", s.audio.size());
  // Read after DvdFacts has run, so streams listed only in the header get the title's length where
  // it is known.
  const std::wstring duration = facts.Get(0, 0, L"Duration"), clock = facts.Get(0, 0, L"Duration/String3");
  for (size_t i = 0; i < s.audio.size(); ++i) {
    const DvdAudioStream& a = s.audio[i];
    const int n = int(i);
    fill(2, n, L"Format", Wide(a.format));
    fill(2, n, L"Channel(s)", Number(a.channels));
    fill(2, n, L"Channel(s)/String", ChannelsText(a.channels));
    fill(2, n, L"SamplingRate", Number(a.sampleRate));
    fill(2, n, L"SamplingRate/String", Decimal(a.sampleRate / 1000.0, 1) + L" kHz");
    fill(2, n, L"Language/String", Wide(a.language));
    fill(2, n, L"Duration", duration);
    fill(2, n, L"Duration/String3", clock);
  }
  atLeast(L"TextCount", s.subtitleLanguages.size());
  for (size_t i = 0; i < s.subtitleLanguages.size(); ++i) {
    fill(3, int(i), L"Format", L"RLE");
    fill(3, int(i), L"Language/String", Wide(s.subtitleLanguages[i]));
  }
  // Keys filled with nothing stay unknown.
  std::erase_if(facts.values, [](const auto& kv) { return kv.second.empty(); });
}

}  // namespace

// Works from the graph to the container's headers to the tags. A later source replaces an earlier
// value under the same key. set stores empty texts too, while setAt skips them.
MediaFacts ReadFacts(const PlaybackGraph& graph, const std::wstring& file) {
  MediaFacts facts;
  auto set = [&](int kind, const wchar_t* name, const std::wstring& value) {
    facts.values[{kind, 0, Lower(name)}] = value;
  };
  const int64_t duration = graph.DurationMs();
  const std::wstring ext = Extension(file);
  // The format is named after the extension, not the content: "film.mkv" gives MKV.
  std::wstring format = ext;
  for (wchar_t& c : format) c = wchar_t(std::towupper(c));
  set(0, L"Format", format);
  set(0, L"FileExtension", ext);
  set(0, L"Format/Extensions", Lower(ext));
  const long long size = FileSize(file);
  if (size >= 0) set(0, L"FileSize", Number(size));
  set(0, L"Duration", Number(duration));
  set(0, L"Duration/String", Clock(duration, false));
  set(0, L"Duration/String3", Clock(duration, true));
  set(0, L"VideoCount", graph.HasVideo() ? L"1" : L"");
  set(0, L"AudioCount", graph.HasAudio() ? Number(static_cast<long long>(graph.AudioStreamCount())) : L"");
  if (graph.HasVideo()) {
    const SIZE s = graph.VideoSize();
    set(1, L"Width", Number(s.cx));
    set(1, L"Height", Number(s.cy));
    set(1, L"Duration", Number(duration));
    set(1, L"Duration/String3", Clock(duration, true));
    wchar_t ratio[32];
    StringCchPrintfW(ratio, 32, L"%.3f", graph.VideoAspect());
    set(1, L"DisplayAspectRatio", ratio);
    set(1, L"DisplayAspectRatio/String", ratio);
  }
  if (graph.HasAudio()) {
    set(2, L"Duration", Number(duration));
    set(2, L"Duration/String3", Clock(duration, true));
  }
  // Bits per millisecond equal kilobits per second: 1000000 bytes over 10000 ms give 800 kb/s. It
  // counts the whole file, not one stream.
  if (size > 0 && duration > 0) set(0, L"OverallBitRate/String", Number(size * 8 / duration) + L" kb/s");

  // Per stream, as the container's headers state them.
  auto setAt = [&](int kind, int stream, const wchar_t* name, const std::wstring& value) {
    // Skipping empty values keeps a header that says nothing from wiping what the graph told.
    if (!value.empty()) facts.values[{kind, stream, Lower(name)}] = value;
  };
  const std::vector<ContainerTrack> tracks = ReadTracks(file);
  const auto video = TracksOfKind(tracks, ContainerTrack::Kind::kVideo);
  const auto audio = TracksOfKind(tracks, ContainerTrack::Kind::kAudio);
  const auto text = TracksOfKind(tracks, ContainerTrack::Kind::kSubtitle);
  if (graph.HasVideo() && !video.empty()) {
    // Only the first video track is described, as stream 0.
    const ContainerTrack& v = video.front();
    setAt(1, 0, L"Format", Wide(CodecFormatName(v.codecId)));
    setAt(1, 0, L"CodecID", Wide(v.codecId));
    if (v.frameRate > 0) {
      setAt(1, 0, L"FrameRate", Decimal(v.frameRate, 3));
      setAt(1, 0, L"FrameRate/String", Decimal(v.frameRate, 3) + L" FPS");
    }
    setAt(1, 0, L"Language/String", Wide(v.language));
    if (const int64_t rate = ReadVideoBitRateOfFile(file); rate > 0) {
      setAt(1, 0, L"BitRate", Number(rate));
      // The text rounds to the nearest kilobit: 1234567 gives 1235 kb/s.
      setAt(1, 0, L"BitRate/String", Number((rate + 500) / 1000) + L" kb/s");
    }
  }
  const std::vector<WAVEFORMATEX> rendered = RenderedSound(graph);
  // The longer list decides, so a file whose headers gave no tracks still gets its streams from
  // the renderers. Tracks in the headers are ignored when the graph has no sound.
  const size_t audioCount = graph.HasAudio() ? std::max(audio.size(), rendered.size()) : 0;
  for (size_t i = 0; i < audioCount; ++i) {
    const int n = int(i);
    // Headers and renderers are paired by position. The header's channels and rate win when
    // positive; a stream beyond the header's list starts as an empty track and takes both from its
    // renderer.
    ContainerTrack a = i < audio.size() ? audio[i] : ContainerTrack();
    if (i < rendered.size() && a.channels <= 0) a.channels = rendered[i].nChannels;
    if (i < rendered.size() && a.sampleRate <= 0) a.sampleRate = rendered[i].nSamplesPerSec;
    std::wstring codec = Wide(CodecFormatName(a.codecId));
    if (codec.empty()) {
      const std::wstring e = Lower(ext);
      // The extension names the coding only when the codec id did not. For other extensions the
      // text stays empty and setAt stores no format.
      codec = e == L"mp3" || e == L"mp2" ? L"MPEG Audio" : e == L"wav" ? L"PCM" : e == L"flac" ? L"FLAC" : L"";
    }
    setAt(2, n, L"Format", codec);
    setAt(2, n, L"CodecID", Wide(a.codecId));
    if (a.channels > 0) {
      setAt(2, n, L"Channel(s)", Number(a.channels));
      setAt(2, n, L"Channel(s)/String", ChannelsText(a.channels));
    }
    if (a.sampleRate > 0) {
      // Adding 0.5 before the cut rounds to whole hertz. The text below is in thousands: 44100
      // reads "44.1 kHz".
      setAt(2, n, L"SamplingRate", Number(static_cast<long long>(a.sampleRate + 0.5)));
      setAt(2, n, L"SamplingRate/String", Decimal(a.sampleRate / 1000.0, 1) + L" kHz");
    }
    setAt(2, n, L"Language/String", Wide(a.language));
    setAt(2, n, L"Title", Wide(a.name));
    setAt(2, n, L"Duration", Number(duration));
    setAt(2, n, L"Duration/String3", Clock(duration, true));
  }
  if (!text.empty()) set(0, L"TextCount", Number(static_cast<long long>(text.size())));
  // Chapters are what the player offers as navigation.
  if (!ReadChaptersOfFile(file).empty()) set(0, L"MenuCount", L"1");
  // Subtitle tracks come from the headers alone, whether or not the graph plays them.
  for (size_t i = 0; i < text.size(); ++i) {
    setAt(3, int(i), L"Format", Wide(CodecFormatName(text[i].codecId)));
    setAt(3, int(i), L"CodecID", Wide(text[i].codecId));
    setAt(3, int(i), L"Language/String", Wide(text[i].language));
    setAt(3, int(i), L"Title", Wide(text[i].name));
  }
  // Tags come last and go to the general stream under their own names, so one named like an
  // earlier general fact replaces it. The cover's bytes become Base64 because the map holds texts.
  for (const auto& [name, value] : ReadTags(file)) {
    if (name == L"Cover_Bytes") {
      set(0, L"Cover_Data", Base64(value));
    } else {
      set(0, name.c_str(), value);
    }
  }
  return facts;
}

// Needs neither a graph nor COM, as it reads only the file's tags. A network address gives an
// empty result before any file is opened.
std::string EmbeddedCover(const std::wstring& file) {
  if (file.find(L"://") != std::wstring::npos) return {};
  const TagValues tags = ReadTags(file);
  const auto cover = tags.find(L"Cover_Bytes");
  if (cover == tags.end()) return {};
  std::string bytes(cover->second.size(), '\0');
  // The tag value carries one byte in each wide character; the mask takes it back out.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(cover->second[i] & 0xFF);
  return bytes;
}

bool MediaInfoFile::Open(const std::wstring& file) {
  // S_FALSE, for a thread already initialised this way, counts as success and needs its own
  // CoUninitialize. After a failure, such as a thread in another apartment, there is nothing to
  // undo.
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  MediaFacts facts;
  bool ok = false;
  {
    // A DVD folder tells of the title it opens with, as it plays.
    DvdDisc disc;
    // Points into disc, which therefore has to live as long as title is used. Null means that file
    // is played as given.
    const DvdPlayTitle* title = ReadDvdDisc(file, disc) ? &disc.titles[disc.longest] : nullptr;
    // Ends with this block, before CoUninitialize, because its COM objects must be released while
    // COM is still up.
    PlaybackGraph graph;
    const HRESULT hr =
        title ? graph.Build(title->parts.front(), nullptr, PlaybackGraph::Video::kHidden, std::wstring(), title->parts,
                            title->angleRuns.empty() ? std::vector<SpanRun>() : title->angleRuns[0])
              : graph.Build(file, nullptr, PlaybackGraph::Video::kHidden);
    if (SUCCEEDED(hr)) {
      facts = ReadFacts(graph, title ? title->parts.front() : file);
      if (title) {
        DvdFacts(*title, facts);
        DvdStreamFacts(title->streams, facts);
      }
      ok = true;
    }
  }
  if (com) CoUninitialize();
  // Locked only now, so the slow building of the graph does not hold up Get, which answers from
  // the previous file until then. A failed Open drops those older facts too.
  std::lock_guard guard(lock_);
  open_ = ok;
  facts_ = ok ? std::move(facts) : MediaFacts();
  return ok;
}

std::wstring MediaInfoFile::Get(int kind, int stream, const std::wstring& parameter) const {
  std::lock_guard guard(lock_);
  return open_ ? facts_.Get(kind, stream, parameter) : std::wstring();
}

bool MediaInfoFile::Close() {
  std::lock_guard guard(lock_);
  // Tells the caller whether a file was open; a second Close in a row returns false.
  const bool was = open_;
  open_ = false;
  facts_ = MediaFacts();
  return was;
}

}  // namespace kq
