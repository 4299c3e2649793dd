#pragma once
// Where the command layer writes its log lines. The core points it at the
// program log; tests capture it. Until then lines go nowhere.
#include <functional>
#include <string_view>

namespace kq {

using TLogSink = std::function<void(std::wstring_view line)>;

void SetCommandLogSink(TLogSink sink);
void CommandLog(std::wstring_view line);

}  // namespace kq
