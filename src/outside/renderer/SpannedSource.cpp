/*
 * Feeds several files to a DirectShow graph as one continuous byte stream. RenderSpannedFiles
 * opens the files, adds a source filter to the graph and renders its output pin. A read on that
 * pin goes to Parts, which maps the stream offset through the runs, if there are any, to positions
 * in the files and gathers the pieces in one buffer. The files are opened before the filter joins
 * the graph; after that the sizes and runs no longer change, so the length is read without the
 * lock.
 */
#include "outside/renderer/SpannedSource.h"

#include <wrl/client.h>

#include <mutex>
#include <new>

#include "outside/asyncreader/AsyncReader.h"
#include "outside/renderer/FileSpan.h"
#include "outside/renderer/GraphPins.h"

// COM objects end with Release, never with a virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

constexpr wchar_t kFilterName[] = L"KQ Title Source";

// {5B0C6C8E-2F4A-4C1D-9E57-3A8D1F6B2C90}
const CLSID kClsidTitleSource = {
    0x5B0C6C8E, 0x2F4A, 0x4C1D, {0x9E, 0x57, 0x3A, 0x8D, 0x1F, 0x6B, 0x2C, 0x90}};

AM_MEDIA_TYPE ByteStreamType() {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Stream;
  mt.subtype = GUID_NULL;
  mt.bFixedSizeSamples = TRUE;
  mt.lSampleSize = 1;
  return mt;
}

// The parts, opened once; reads from any thread, one at a time. With runs
// the stream is those runs of the parts' bytes, end to end.
class Parts {
 public:
  ~Parts() {
    for (HANDLE h : files_) CloseHandle(h);
  }
  HRESULT Open(const std::vector<std::wstring>& names, const std::vector<SpanRun>& runs) {
    for (const std::wstring& name : names) {
      HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
      // Stored before the size is asked for, so the destructor closes the handle even when Open
      // fails halfway. files_ and sizes_ share the part number as their index.
      files_.push_back(h);
      LARGE_INTEGER size{};
      if (!GetFileSizeEx(h, &size)) return HRESULT_FROM_WIN32(GetLastError());
      sizes_.push_back(size.QuadPart);
    }
    // Runs are offsets into the joined parts, so they can be checked only once every size is
    // known. With parts of 100 and 50 bytes, a run of 20 bytes at 90 is fine and crosses into the
    // second part.
    for (const SpanRun& r : runs)
      if (r.offset < 0 || r.bytes < 0 || r.offset + r.bytes > SpanLength(sizes_)) return E_INVALIDARG;
    runs_ = runs;
    return files_.empty() ? E_INVALIDARG : S_OK;
  }
  int64_t Length() const { return runs_.empty() ? SpanLength(sizes_) : RunsLength(runs_); }
  // S_FALSE when the stream ends before length bytes.
  HRESULT Read(int64_t offset, LONG length, BYTE* out, LONG* got) {
    // Seeking and reading are two steps on a file position shared by all callers; without the lock
    // another thread could move it in between.
    std::lock_guard<std::mutex> hold(lock_);
    LONG done = 0;
    HRESULT hr = S_OK;
    if (runs_.empty()) {
      hr = ReadSpan(offset, length, out, done);
    } else {
      // RunPieces turns the stream range into ranges of the joined parts, which ReadSpan splits
      // again by file. A short piece ends the loop, since later bytes would land too early in the
      // buffer.
      for (const SpanRun& r : RunPieces(runs_, offset, length))
        if ((hr = ReadSpan(r.offset, LONG(r.bytes), out, done)) != S_OK) break;
    }
    // On failure got stays unwritten; a short read still reports how many bytes arrived.
    if (FAILED(hr)) return hr;
    if (got) *got = done;
    return done == length ? S_OK : S_FALSE;
  }

 private:
  // Bytes of the parts end to end into out + done; S_FALSE when they end
  // first.
  HRESULT ReadSpan(int64_t offset, LONG length, BYTE* out, LONG& done) {
    // done already counts the bytes of earlier runs, so this call's own share is measured from
    // here.
    const LONG start = done;
    for (const SpanPiece& p : SpanPieces(sizes_, offset, length)) {
      LARGE_INTEGER at{};
      at.QuadPart = p.offset;
      DWORD read = 0;
      if (!SetFilePointerEx(files_[p.part], at, nullptr, FILE_BEGIN) ||
          !ReadFile(files_[p.part], out + done, DWORD(p.bytes), &read, nullptr))
        return HRESULT_FROM_WIN32(GetLastError());
      done += LONG(read);
      if (read != DWORD(p.bytes)) break;  // the file shrank under us
    }
    return done - start == length ? S_OK : S_FALSE;
  }

  std::mutex lock_;
  std::vector<HANDLE> files_;
  std::vector<int64_t> sizes_;
  std::vector<SpanRun> runs_;
};

class Pin final : public ReaderPin {
 public:
  Pin(ReaderFilter& filter, Parts& parts) : ReaderPin(filter), parts_(parts) {}

 private:
  AM_MEDIA_TYPE StreamType() const override { return ByteStreamType(); }
  HRESULT ReadAt(int64_t offset, LONG length, BYTE* out, LONG* got) override {
    return parts_.Read(offset, length, out, got);
  }
  void StreamLength(int64_t& total, int64_t& available) override { total = available = parts_.Length(); }

  Parts& parts_;
};

class Filter final : public ReaderFilter {
 public:
  // The pin keeps a reference to parts, which is declared before pin_ and so is built first and
  // destroyed last.
  Filter() : ReaderFilter(kClsidTitleSource), pin_(*this, parts) {}
  ReaderPin& OutputPin() override { return pin_; }
  Parts parts;

 private:
  Pin pin_;
};

}  // namespace

HRESULT RenderSpannedFiles(IGraphBuilder* graph, const std::vector<std::wstring>& parts,
                           const std::vector<SpanRun>& runs) {
  if (!graph) return E_POINTER;
  ComPtr<IBaseFilter> source;
  // Attach takes over the new object's reference without adding one, so the filter goes away on an
  // early return unless the graph holds it too.
  source.Attach(new (std::nothrow) Filter());
  if (!source) return E_OUTOFMEMORY;
  auto* filter = static_cast<Filter*>(source.Get());
  HRESULT hr = filter->parts.Open(parts, runs);
  if (SUCCEEDED(hr)) hr = graph->AddFilter(source.Get(), kFilterName);
  if (FAILED(hr)) return hr;
  hr = RenderThroughSplitter(graph, &filter->OutputPin());
  // If the splitter route fails, the graph is left to find filters for the pin itself, and its
  // result is the one returned.
  if (FAILED(hr)) hr = graph->Render(&filter->OutputPin());
  return hr;
}

}  // namespace kq

#pragma GCC diagnostic pop
