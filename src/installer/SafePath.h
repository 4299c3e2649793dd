#pragma once
// Archive and container names are untrusted: only plain relative paths may
// be joined to the install folder. Platform-free.
#include <optional>
#include <string>
#include <string_view>

namespace kq::setup {

// The name as a relative path with `sep` between its parts, or nothing when
// it is absolute, names a drive or a stream (":"), holds a ".." part, or
// has no name at all. Leading separators are dropped (a container's
// "\\file" lands in the folder itself); "." parts and doubled separators
// are skipped.
std::optional<std::wstring> SafeRelativePath(std::wstring_view name, wchar_t sep);

}  // namespace kq::setup
