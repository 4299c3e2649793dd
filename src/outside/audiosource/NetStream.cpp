#include "outside/audiosource/NetStream.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <dshow.h>

#include "platform/Unicode.h"

namespace kq {
namespace {

// Reads that near the end of a live stream's length are probes for tags.
constexpr int64_t kTailZone = int64_t{1} << 20;

std::wstring ModuleFolder() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&StreamEventTexts), &self);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return folder;
}

int ErrorCodeOf(const HttpResponse& r) {
  switch (r.error) {
    case HttpError::None: return kErrorHttpStatus;
    case HttpError::Tls:
    case HttpError::TlsUnavailable: return kErrorTls;
    case HttpError::Cancelled:
    case HttpError::Stopped: return kErrorStopped;
    default: return kErrorConnect;
  }
}

// Bytes of sound per second: the bit rate the server states, else a
// common one.
int64_t ByteRate(const IcyInfo& info) {
  const int kbits = std::atoi(info.bitrate.c_str());
  return int64_t{kbits > 0 && kbits <= 10000 ? kbits : 128} * 125;
}

int64_t MsToBytes(int ms, const IcyInfo& info) { return int64_t{std::max(ms, 0)} * ByteRate(info) / 1000; }

// A fill under way is at least 1 %, and at most 99: 0 tells the player that
// nothing buffers, so a stream that ran dry and waits for its next bytes
// would show nothing.
int FillShown(int percent) { return percent >= 100 ? 0 : std::clamp(percent, 1, 99); }

// "folder\name (n).ext" for "folder\name.ext".
std::wstring NumberedName(const std::wstring& file, int n) {
  const size_t slash = file.find_last_of(L"\\/");
  size_t dot = file.rfind(L'.');
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) dot = file.size();
  return file.substr(0, dot) + L" (" + std::to_wstring(n) + L")" + file.substr(dot);
}

}  // namespace

EventTexts& StreamEventTexts() {
  static EventTexts texts(256);
  return texts;
}

NetStream::~NetStream() {
  Close();
  CloseHandle(wake_);
  CloseHandle(finished_);
}

void NetStream::Post(int code, LPARAM value) {
  if (window_ && !quit_) PostMessageW(window_, kStreamEventMessage, static_cast<WPARAM>(code), value);
}

void NetStream::PostText(int code, const std::string& utf8) {
  if (!window_ || quit_) return;
  const intptr_t token = StreamEventTexts().Put(Utf8ToUtf16(utf8));
  if (!PostMessageW(window_, kStreamEventMessage, static_cast<WPARAM>(code), token))
    StreamEventTexts().Take(token);
}

HRESULT NetStream::Open(const std::wstring& url) {
  Close();
  url_ = url;
  quit_ = false;
  ResetEvent(wake_);
  {
    std::lock_guard<std::mutex> hold(lock_);
    bytes_ = ByteWindow(static_cast<size_t>(std::max(settings_.windowBytes, 64 * 1024)));
    headersKnown_ = failed_ = ended_ = abort_ = prebuffered_ = false;
    titleKnown_ = false;
    streamTitle_.clear();
    info_ = IcyInfo{};
    prebufferBytes_ = std::max<int64_t>(MsToBytes(settings_.prebufferMs, info_), 4096);
    lastPercent_ = -1;
    fill_ = 0;
  }
  ResetEvent(finished_);
  thread_ = std::thread([this] {
    Run();
    SetEvent(finished_);
  });
  std::unique_lock<std::mutex> hold(lock_);
  const auto limit = std::chrono::milliseconds(settings_.connectTimeoutMs + settings_.readTimeoutMs);
  changed_.wait_for(hold, limit, [this] { return headersKnown_ || failed_; });
  if (headersKnown_) {
    // The first bytes, so that the graph finds the format without waiting.
    const int64_t want = contentLength_ >= 0 ? std::min<int64_t>(contentLength_, prebufferBytes_)
                                             : prebufferBytes_;
    changed_.wait_for(hold, std::chrono::milliseconds(settings_.readTimeoutMs),
                      [&] { return ended_ || bytes_.End() >= want; });
    return S_OK;
  }
  hold.unlock();
  Close();
  return VFW_E_CANNOT_CONNECT;
}

void NetStream::Close() {
  quit_ = true;
  SetEvent(wake_);
  client_.Cancel();
  {
    std::lock_guard<std::mutex> hold(lock_);
    abort_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) {
    // A cancel that came just before the request started is lost in it:
    // cancel again until the thread is done.
    while (WaitForSingleObject(finished_, 50) == WAIT_TIMEOUT) client_.Cancel();
    thread_.join();
  }
  std::lock_guard<std::mutex> hold(lock_);
  CloseRecordLocked();
}

void NetStream::Run() {
  Post(kRadioConnecting, 0);
  client_.options.connectTimeoutMs = settings_.connectTimeoutMs;
  client_.options.readTimeoutMs = settings_.readTimeoutMs;
  client_.options.userAgent = "KQ";
  client_.options.headers = {{"Icy-MetaData", "1"}};
  client_.options.caBundle = settings_.caBundle[0] ? std::wstring(settings_.caBundle)
                                                   : ModuleFolder() + L"cacert.pem";
  bool everAudio = false;
  // Tries since the last connection that brought sound: each drop of a long
  // session gets all of them.
  int tries = 0;
  while (!quit_) {
    std::unique_ptr<IcyDemuxer> demux;
    bool gotAudio = false;
    client_.events.onHeaders = [&](int status, const HttpHeaders& headers, int64_t length) {
      if (status < 200 || status >= 300) return;
      std::lock_guard<std::mutex> hold(lock_);
      if (!headersKnown_) {
        info_ = ParseIcyHeaders(headers);
        contentLength_ = length;
        live_ = info_.metaInt > 0 || length < 0;
        prebufferBytes_ = std::max<int64_t>(MsToBytes(settings_.prebufferMs, info_), 4096);
        if (!live_ && length <= settings_.maxFileBytes)
          bytes_ = ByteWindow(static_cast<size_t>(std::max<int64_t>(length, 1)));
        else
          bytes_ = ByteWindow(static_cast<size_t>(
              std::max<int64_t>({MsToBytes(settings_.bufferMs, info_), settings_.windowBytes, 64 * 1024})));
      }
      demux = std::make_unique<IcyDemuxer>(
          ParseIcyHeaders(headers).metaInt, [&](std::string_view a) {
            gotAudio = true;
            OnAudio(a);
          },
          [this](std::string_view m) { OnMeta(m); });
    };
    client_.events.onBody = [&](std::string_view bytes) {
      if (demux) demux->Feed(bytes);
      return !quit_.load();
    };
    const HttpResponse r = client_.Get(url_);
    if (quit_) break;
    bool first = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (r.Ok() && !headersKnown_) {
        headersKnown_ = first = true;
      }
    }
    if (first) {
      // A header-only answer with no body yet is still a stream.
      changed_.notify_all();
    }
    everAudio = everAudio || gotAudio;
    if (gotAudio) tries = 0;
    if (r.Ok() && r.error == HttpError::None && !live_) {
      std::lock_guard<std::mutex> hold(lock_);
      ended_ = true;  // the whole file is here
      changed_.notify_all();
      break;
    }
    Post(kRadioError, everAudio ? kErrorLost : ErrorCodeOf(r));
    if (!everAudio || tries >= settings_.reconnects || !live_) break;
    ++tries;
    if (WaitForSingleObject(wake_, static_cast<DWORD>(std::max(settings_.reconnectDelayMs, 0))) == WAIT_OBJECT_0)
      break;
  }
  std::lock_guard<std::mutex> hold(lock_);
  if (!headersKnown_) failed_ = true;
  ended_ = true;
  changed_.notify_all();
}

void NetStream::OnAudio(std::string_view audio) {
  bool announce = false, recordFailed = false;
  int percent = -1;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!headersKnown_) {
      headersKnown_ = true;
      announce = true;
    }
    bytes_.Append(audio);
    if (record_ != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      if (!WriteFile(record_, audio.data(), static_cast<DWORD>(audio.size()), &written, nullptr) ||
          written != audio.size()) {
        // A full disk or a lost drive: the recording ends and the user hears of it.
        CloseRecordLocked();
        recordFailed = true;
      }
    }
    if (!prebuffered_) {
      const int64_t target = std::max<int64_t>(prebufferBytes_, 1);
      const int p = static_cast<int>(std::min<int64_t>(100, bytes_.End() * 100 / target));
      if (p / 10 != lastPercent_ / 10 || p == 100) {
        lastPercent_ = p;
        percent = p;
      }
      prebuffered_ = p == 100;
      fill_ = FillShown(p);
    }
  }
  changed_.notify_all();
  if (announce) {
    PostText(kRadioConnected, info_.streamKind);
    PostText(kRadioHeaders, IcyHeaderList(info_));
    if (!info_.name.empty()) Post(kRadioStation, 0);
  }
  if (percent >= 0) Post(kRadioBuffering, percent);
  if (recordFailed) Post(kRadioError, kErrorRecord);
}

void NetStream::OnMeta(std::string_view meta) {
  std::optional<std::string> title = StreamTitleOf(meta);
  if (!title) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (titleKnown_ && *title == streamTitle_) return;
    streamTitle_ = *title;
    titleKnown_ = true;
  }
  PostText(kRadioStreamTitle, *title);
  Post(kRadioTitleArtist, 0);
}

HRESULT NetStream::Read(int64_t offset, LONG size, BYTE* out, LONG* got) {
  if (size < 0 || offset < 0) return E_INVALIDARG;
  const size_t n = static_cast<size_t>(size);
  if (got) *got = 0;
  std::unique_lock<std::mutex> hold(lock_);
  if (live_ && !ended_ && offset >= kLiveLength - kTailZone) {
    std::memset(out, 0, n);
    if (got) *got = size;
    return S_OK;
  }
  const auto limit = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(settings_.readTimeoutMs + settings_.connectTimeoutMs);
  auto ready = [&] { return abort_ || ended_ || bytes_.End() >= offset + size; };
  // A read that has to wait is the graph starving once the pre-buffer is
  // there: the player hears how much of the read has come, and 100 when
  // it goes on.
  bool starved = false;
  while (!ready()) {
    if (prebuffered_) {
      const int64_t p = (bytes_.End() - offset) * 100 / std::max<LONG>(size, 1);
      fill_ = FillShown(static_cast<int>(std::clamp<int64_t>(p, 0, 100)));
      if (!starved || fill_ / 10 != lastPercent_ / 10) {
        lastPercent_ = fill_;
        Post(kRadioBuffering, fill_);
      }
      starved = true;
    }
    if (changed_.wait_until(hold, limit) == std::cv_status::timeout && !ready()) {
      fill_ = 0;
      return E_FAIL;
    }
  }
  if (starved) {
    lastPercent_ = 100;
    fill_ = 0;
    Post(kRadioBuffering, 100);
  }
  if (abort_) return E_FAIL;
  if (offset < bytes_.Start()) return E_FAIL;  // fell out of the window
  const int64_t have = std::clamp<int64_t>(bytes_.End() - offset, 0, size);
  if (have) bytes_.Read(offset, static_cast<size_t>(have), reinterpret_cast<char*>(out));
  if (got) *got = static_cast<LONG>(have);
  if (have == size) return S_OK;
  std::memset(out + have, 0, n - static_cast<size_t>(have));
  return S_FALSE;
}

HRESULT NetStream::ReadSome(int64_t& offset, LONG size, BYTE* out, LONG* got, DWORD waitMs) {
  *got = 0;
  if (size <= 0 || offset < 0) return E_INVALIDARG;
  std::unique_lock<std::mutex> hold(lock_);
  if (!changed_.wait_for(hold, std::chrono::milliseconds(waitMs),
                         [&] { return abort_ || ended_ || bytes_.End() > offset; }))
    return VFW_E_TIMEOUT;
  if (abort_) return E_FAIL;
  offset = std::max(offset, bytes_.Start());
  const int64_t have = std::min<int64_t>(bytes_.End() - offset, size);
  if (have <= 0) return S_FALSE;
  bytes_.Read(offset, static_cast<size_t>(have), reinterpret_cast<char*>(out));
  offset += have;
  *got = static_cast<LONG>(have);
  return S_OK;
}

void NetStream::Refill(int64_t offset) {
  std::unique_lock<std::mutex> hold(lock_);
  // At most half the window, so that the refill fits.
  const int64_t refill = std::clamp<int64_t>(prebufferBytes_, 1, int64_t(bytes_.Capacity() / 2));
  for (;;) {
    const int p = static_cast<int>(std::clamp<int64_t>((bytes_.End() - offset) * 100 / refill, 0, 100));
    if (abort_ || ended_ || p == 100) break;
    fill_ = FillShown(p);
    if (fill_ / 10 != lastPercent_ / 10) {
      lastPercent_ = fill_;
      Post(kRadioBuffering, fill_);
    }
    changed_.wait(hold);
  }
  fill_ = 0;
  if (!abort_) {
    lastPercent_ = 100;
    Post(kRadioBuffering, 100);
  }
}

std::string NetStream::Peek(size_t size) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string out(static_cast<size_t>(std::min<int64_t>(bytes_.End() - bytes_.Start(), int64_t(size))), '\0');
  bytes_.Read(bytes_.Start(), out.size(), out.data());
  return out;
}

void NetStream::Length(int64_t& total, int64_t& available) {
  std::lock_guard<std::mutex> hold(lock_);
  // A live stream that is over (the server left, no tries left) ends where
  // its bytes end, so that the graph sees its end.
  total = !live_ ? contentLength_ : ended_ ? bytes_.End() : kLiveLength;
  available = bytes_.End();
}

bool NetStream::Live() {
  std::lock_guard<std::mutex> hold(lock_);
  return live_;
}

void NetStream::AbortReads(bool abort) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    abort_ = abort;
  }
  changed_.notify_all();
}

std::wstring NetStream::StationName() {
  std::lock_guard<std::mutex> hold(lock_);
  return Utf8ToUtf16(info_.name);
}

bool NetStream::TitleArtist(std::wstring& title, std::wstring& artist) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!titleKnown_) return false;
  const kq::TitleArtist split = SplitStreamTitle(streamTitle_);
  title = Utf8ToUtf16(split.title);
  artist = Utf8ToUtf16(split.artist);
  return true;
}

// The figure climbs while the stream fills (at first, or again after it ran
// dry). Filled, it plays on and nothing buffers: 0, as for a local file, or
// the player tells of buffering for as long as the stream plays.
int NetStream::BufferingPercent() {
  std::lock_guard<std::mutex> hold(lock_);
  return fill_;
}

HRESULT NetStream::RecordStart(const std::wstring& file) {
  std::wstring name = file;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int n = 2;; ++n) {
    h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || n > 999) {
      // A split that fails leaves no file growing under the old title.
      std::lock_guard<std::mutex> hold(lock_);
      CloseRecordLocked();
      return HRESULT_FROM_WIN32(error);
    }
    name = NumberedName(file, n);
  }
  // The old file ends where the new one begins: no byte is lost between.
  std::lock_guard<std::mutex> hold(lock_);
  CloseRecordLocked();
  record_ = h;
  writingName_ = name;
  return S_OK;
}

HRESULT NetStream::RecordStop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (record_ == INVALID_HANDLE_VALUE) return S_FALSE;
  CloseRecordLocked();
  return S_OK;
}

std::wstring NetStream::WritingName() {
  std::lock_guard<std::mutex> hold(lock_);
  return writingName_;
}

void NetStream::CloseRecordLocked() {
  if (record_ != INVALID_HANDLE_VALUE) CloseHandle(record_);
  record_ = INVALID_HANDLE_VALUE;
  writingName_.clear();
}

}  // namespace kq
