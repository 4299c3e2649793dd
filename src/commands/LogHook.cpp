/*
 * Keeps the sink in a function-local static, so it exists as soon as anyone logs.
 */
#include "commands/LogHook.h"

#include <utility>

namespace kq {
namespace {
TLogSink& Sink() {
  static TLogSink sink;
  return sink;
}
}  // namespace

void SetCommandLogSink(TLogSink sink) { Sink() = std::move(sink); }

void CommandLog(std::wstring_view line) {
  if (Sink()) Sink()(line);
}

}  // namespace kq
