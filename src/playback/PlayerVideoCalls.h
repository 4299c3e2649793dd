#pragma once
// Small helpers the engine's files share for calling the library: truth
// values as LongBool and output-text buffers of the agreed sizes.
#include <cstddef>
#include <memory>
#include <string>

#include "outside/renderer/RendererInterface.h"

namespace kq::engine {

inline LongBool LB(bool value) { return value ? -1 : 0; }

constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);
constexpr int32_t kENoInterface = static_cast<int32_t>(0x80004002);

// A zeroed buffer of `bytes` (UTF-16 units of two bytes each) whose address
// of pointer goes to the library; Text() is what it wrote, always ended.
class OutText {
 public:
  // Only the ends are cleared: the large media-information buffers are not
  // worth filling.
  explicit OutText(size_t bytes) : size_(bytes / 2), buffer_(new wchar_t[size_]), pointer_(buffer_.get()) {
    buffer_[0] = buffer_[size_ - 1] = L'\0';
  }
  TextBuffer Ref() { return &pointer_; }
  std::wstring Text() {
    buffer_[size_ - 1] = L'\0';
    return std::wstring(buffer_.get());
  }

 private:
  size_t size_;
  std::unique_ptr<wchar_t[]> buffer_;
  wchar_t* pointer_;
};

}  // namespace kq::engine
