#pragma once
// A stand-in for the renderer library's export table that records every call
// (name and argument values, in order) and answers as the test scripts it.
// Unscripted exports return 0 and write nothing, so the caller's presets show.
//
//   RecordingRenderer fake;
//   KQ_FAKE_ON(fake, Sound_GetStreamsCount, [](int32_t* n) { *n = 2; return 0; });
//   TGraphBuilder table = fake.Table();
//   ... fake.calls == {"Sound_GetStreamsCount(&)", "Sound_SwitchStream(1)"}
//
// Calls are written as Field(arg, ...): integers and floats in decimal,
// texts in double quotes (null as null), output pointers as "&", records by
// their fields in braces. One recorder may be alive at a time.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "playback/GraphBuilder.h"

namespace kq {

class RecordingRenderer {
 public:
  RecordingRenderer();
  ~RecordingRenderer();
  RecordingRenderer(const RecordingRenderer&) = delete;
  RecordingRenderer& operator=(const RecordingRenderer&) = delete;

  // Every field set; drop some to act as a library lacking them.
  TGraphBuilder Table() const;

  // Scripts one export by its field name; fn has the export's signature.
  template <class Fn>
  void On(const std::string& field, std::function<Fn> fn) {
    handlers_[field] = std::move(fn);
  }
  // A fixed result, nothing written.
  void Result(const std::string& field, int32_t result);

  // Calls whose text begins with prefix ("Sound_" or "Sound_SwitchStream(").
  std::vector<std::string> CallsTo(const std::string& prefix) const;
  // Call names only, in order.
  std::vector<std::string> Names() const;
  void Clear() { calls.clear(); }

  // Writes text into a caller's output buffer of the given byte size.
  static void Put(TextBuffer buffer, const std::wstring& text, size_t bytes);

  std::vector<std::string> calls;

  // Used by the recording entry points.
  static RecordingRenderer* Active();
  const std::any* Handler(const std::string& field) const;
  int32_t FixedResult(const std::string& field) const;

 private:
  std::map<std::string, std::any> handlers_;
  std::map<std::string, int32_t> results_;
};

}  // namespace kq

// KQ_FAKE_ON(fake, Field, callable): scripts the export behind Field.
#define KQ_FAKE_ON(fake, field, ...) \
  (fake).On<std::remove_pointer_t<decltype(::kq::TGraphBuilder::field)>>(#field, __VA_ARGS__)
