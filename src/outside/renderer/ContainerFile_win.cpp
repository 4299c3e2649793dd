/*
 * Opens a file by its path, hands a container parser a callback that reads bytes at a given
 * offset, and closes the file when the parser returns. The public functions only choose the parser
 * and the result type; one template does the opening, sizing and closing. A file that cannot be
 * opened or sized gives the empty value of the result type.
 */
#include "outside/renderer/ContainerFile_win.h"

#include <windows.h>

#include <cstdint>

namespace kq {

namespace {

// Runs `read` with a positioned reader over the file and its size.
template <class Result, class Reader>
Result OverFile(const std::wstring& file, Reader read) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER size{};
  Result result{};
  if (GetFileSizeEx(h, &size))
    result = read(
        [h](uint64_t offset, void* out, size_t n) -> size_t {
          // The offset goes with the call as two 32-bit halves, so 0x100000002 becomes 2 and 1. A
          // failed read counts as 0 bytes.
          OVERLAPPED at{};
          at.Offset = DWORD(offset);
          at.OffsetHigh = DWORD(offset >> 32);
          DWORD got = 0;
          return ReadFile(h, out, DWORD(n), &got, &at) ? got : 0;
        },
        uint64_t(size.QuadPart));
  CloseHandle(h);
  return result;
}

}  // namespace

std::vector<ContainerTrack> ReadTracksOfFile(const std::wstring& file) {
  return OverFile<std::vector<ContainerTrack>>(
      file, [](const auto& at, uint64_t size) { return ReadContainerTracks(at, size); });
}

std::vector<ContainerChapter> ReadChaptersOfFile(const std::wstring& file) {
  return OverFile<std::vector<ContainerChapter>>(
      file, [](const auto& at, uint64_t size) { return ReadContainerChapters(at, size); });
}

std::vector<ContainerTextTrack> ReadTextTracksOfFile(const std::wstring& file) {
  return OverFile<std::vector<ContainerTextTrack>>(
      file, [](const auto& at, uint64_t size) { return ReadContainerTextTracks(at, size); });
}

int64_t ReadVideoBitRateOfFile(const std::wstring& file) {
  return OverFile<int64_t>(file, [](const auto& at, uint64_t size) { return ReadVideoBitRate(at, size); });
}

}  // namespace kq
