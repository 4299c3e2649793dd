/*
 * Unpacks a 7z archive held in memory in two stages: decode everything, then write. ExtractArchive
 * hands the decoder a MemoryStream behind a look-ahead buffer, checks every name, decodes all
 * contents into items, and only then touches the disk. One counter, done, runs through both
 * stages: StreamRead raises it while the archive is read, and the write loop raises it per file.
 * Progress goes through ExtractProgressCallback, whose false ends the work as Cancelled.
 */
#include "installer/Payload_win.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

extern "C" {
#include "7z.h"
#include "7zCrc.h"
#include "7zTypes.h"
}

#include "installer/Container.h"
#include "installer/SafePath.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TextFile.h"

namespace kq::setup {
namespace {

// malloc(0) may return a non-null pointer, so a zero size is answered with null explicitly.
void* Alloc(ISzAllocPtr, size_t size) { return size ? std::malloc(size) : nullptr; }
void Free(ISzAllocPtr, void* p) { std::free(p); }
const ISzAlloc kAlloc = {Alloc, Free};

// The one place the decoder's progress reaches the caller: the total once
// (isTotal), then the bytes done; false stops the work.
bool ExtractProgressCallback(const PayloadEvents& sender, bool isTotal, uint64_t value) {
  // Calling an empty std::function throws, hence the tests here. Announcing the total cannot
  // cancel the work.
  if (isTotal) {
    if (sender.onTotal) sender.onTotal(value);
    return true;
  }
  return !sender.onProgress || sender.onProgress(value);
}

// The archive in memory, read through the decoder's seekable stream; every
// read reports progress and may be refused, which stops the decoder.
struct MemoryStream {
  // Must stay the first member: the decoder passes back a pointer to vt, and the callbacks cast it
  // to the whole MemoryStream.
  ISeekInStream vt;
  std::string_view bytes;
  size_t pos = 0;
  uint64_t* done = nullptr;
  const PayloadEvents* events = nullptr;
  // Remembers the refusal itself, so ErrorOf can tell a cancel from damage whatever code the
  // decoder returns.
  bool cancelled = false;
};

// Reports the count before copying, so the first report is 0. A read near the end is shortened: at
// position 90 of 100, a request for 64 gets 10. At the end it gives 0 bytes with SZ_OK.
SRes StreamRead(ISeekInStreamPtr p, void* buf, size_t* size) {
  auto* s = const_cast<MemoryStream*>(reinterpret_cast<const MemoryStream*>(p));
  if (!ExtractProgressCallback(*s->events, false, *s->done)) {
    s->cancelled = true;
    return SZ_ERROR_PROGRESS;
  }
  // StreamSeek keeps pos within the archive, so this subtraction cannot wrap.
  const size_t n = std::min(*size, s->bytes.size() - s->pos);
  std::memcpy(buf, s->bytes.data() + s->pos, n);
  s->pos += n;
  *s->done += n;
  *size = n;
  return SZ_OK;
}

// On entry *pos is an offset from origin, on return the absolute position. With 100 bytes, an
// offset of -10 from the end gives 90; 100 itself is allowed, 101 is refused and leaves the stream
// where it was.
SRes StreamSeek(ISeekInStreamPtr p, Int64* pos, ESzSeek origin) {
  auto* s = const_cast<MemoryStream*>(reinterpret_cast<const MemoryStream*>(p));
  int64_t base = origin == SZ_SEEK_SET ? 0 : origin == SZ_SEEK_CUR ? static_cast<int64_t>(s->pos)
                                                                     : static_cast<int64_t>(s->bytes.size());
  const int64_t to = base + *pos;
  if (to < 0 || to > static_cast<int64_t>(s->bytes.size())) return SZ_ERROR_READ;
  s->pos = static_cast<size_t>(to);
  *pos = to;
  return SZ_OK;
}

PayloadError ErrorOf(SRes r, bool cancelled) {
  if (cancelled || r == SZ_ERROR_PROGRESS) return PayloadError::Cancelled;
  switch (r) {
    case SZ_ERROR_NO_ARCHIVE: return PayloadError::NotArchive;
    case SZ_ERROR_UNSUPPORTED: return PayloadError::Unsupported;
    case SZ_ERROR_MEM: return PayloadError::NoMemory;
    default: return PayloadError::Damaged;
  }
}

std::wstring Message(PayloadError e, SRes r) {
  switch (e) {
    case PayloadError::NotArchive: return L"the payload is not a 7z archive";
    case PayloadError::Unsupported: return L"the payload uses an unsupported method";
    case PayloadError::NoMemory: return L"not enough memory to unpack the payload";
    case PayloadError::Cancelled: return L"unpacking was cancelled";
    case PayloadError::UnsafePath: return L"the payload names a file outside the install folder";
    case PayloadError::WriteFailed: return L"a file could not be written";
    default: return L"the payload is damaged (7z error " + std::to_wstring(r) + L")";
  }
}

}  // namespace

PayloadResult ExtractArchive(std::string_view archive, const std::wstring& folder,
                             const PayloadEvents& events) {
  static std::once_flag crc;
  // The decoder's checksum table is global to the process and must be filled before the first
  // archive is opened.
  std::call_once(crc, [] { CrcGenerateTable(); });
  PayloadResult result;
  uint64_t done = 0;
  MemoryStream mem;
  mem.vt.Read = StreamRead;
  mem.vt.Seek = StreamSeek;
  mem.bytes = archive;
  mem.done = &done;
  mem.events = &events;

  std::vector<Byte> lookBuf(1 << 16);
  CLookToRead2 look{};
  LookToRead2_CreateVTable(&look, False);
  look.buf = lookBuf.data();
  look.bufSize = lookBuf.size();
  look.realStream = &mem.vt;
  // Resets the buffer's read state, so it runs before the decoder's first use of look.
  LookToRead2_INIT(&look);

  CSzArEx db;
  SzArEx_Init(&db);
  // Returns a copy of result with the files listed so far, so a failure in the write stage still
  // tells what was written.
  auto fail = [&](PayloadError e, SRes r) {
    result.error = e;
    result.message = Message(e, r);
    return result;
  };
  struct Item {
    std::wstring rel;
    bool dir;
    std::string data;
  };
  // Filled in archive order, one entry per index, so items[i] belongs to archive entry i. It holds
  // all unpacked contents in memory at once.
  std::vector<Item> items;
  uint64_t unpacked = 0;
  {
    SRes r = SzArEx_Open(&db, &look.vt, &kAlloc, &kAlloc);
    if (r != SZ_OK) {
      SzArEx_Free(&db, &kAlloc);
      return fail(ErrorOf(r, mem.cancelled), r);
    }
    for (UInt32 i = 0; i < db.NumFiles; ++i) unpacked += SzArEx_GetFileSize(&db, i);
    // The sizes are known only after the headers are read, so onProgress can run before onTotal.
    ExtractProgressCallback(events, true, archive.size() + unpacked);
    // Every name first: one unsafe name refuses the whole archive.
    for (UInt32 i = 0; i < db.NumFiles; ++i) {
      // The first call asks only for the length, which counts the closing null; the loop below
      // strips it. The cast relies on the 16-bit wchar_t of Windows.
      const size_t len = SzArEx_GetFileNameUtf16(&db, i, nullptr);
      std::wstring name(len, L'\0');
      SzArEx_GetFileNameUtf16(&db, i, reinterpret_cast<UInt16*>(name.data()));
      while (!name.empty() && name.back() == L'\0') name.pop_back();
      auto rel = SafeRelativePath(name, L'\\');
      if (!rel) {
        SzArEx_Free(&db, &kAlloc);
        return fail(PayloadError::UnsafePath, 0);
      }
      items.push_back({*rel, SzArEx_IsDir(&db, i) != 0, {}});
    }
    // Then all contents, each checked against its CRC by the decoder.
    UInt32 block = 0xFFFFFFFF;
    Byte* out = nullptr;
    size_t outSize = 0;
    for (UInt32 i = 0; i < db.NumFiles && r == SZ_OK; ++i) {
      if (items[i].dir) continue;
      size_t offset = 0, size = 0;
      // block, out and outSize carry the last decoded block from call to call, so files in one
      // solid block do not decode it again. They must not be changed in between.
      r = SzArEx_Extract(&db, &look.vt, i, &block, &out, &outSize, &offset, &size, &kAlloc, &kAlloc);
      // Copied out because the buffer belongs to the decoder's cache and is freed after the loop.
      if (r == SZ_OK) items[i].data.assign(reinterpret_cast<const char*>(out) + offset, size);
    }
    kAlloc.Free(&kAlloc, out);
    SzArEx_Free(&db, &kAlloc);
    if (r != SZ_OK) return fail(ErrorOf(r, mem.cancelled), r);
  }
  // Sets the count to exactly the archive's size, whatever the reads added up to, so the last
  // report equals the announced total.
  done = archive.size();
  CreateDirPath(folder);
  for (const Item& item : items) {
    const std::wstring target = JoinPath(folder, item.rel);
    if (item.dir) {
      CreateDirPath(target);
      continue;
    }
    // A cancel here leaves the files already written on disk.
    if (!ExtractProgressCallback(events, false, done)) return fail(PayloadError::Cancelled, 0);
    // The parent folder is made for each file, so the archive need not list folders before their
    // files.
    CreateDirPath(ExtractFilePath(target));
    if (!WriteFileBytes(target, item.data)) return fail(PayloadError::WriteFailed, 0);
    result.files.push_back(item.rel);
    done += item.data.size();
  }
  ExtractProgressCallback(events, false, done);
  return result;
}

}  // namespace kq::setup
