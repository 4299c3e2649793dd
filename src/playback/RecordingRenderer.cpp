/*
 * Fills an export table with generated entry points that write each call down as text and then
 * answer from a script. An entry finds the recorder through g_active, appends to calls, then tries
 * a scripted handler, a fixed result and finally 0. Names and entry points are expanded from one
 * export list, so both use the same index. The recorder must outlive the calls made through its
 * table, or they go unrecorded.
 */
#include "playback/RecordingRenderer.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <type_traits>

namespace kq {

namespace {

RecordingRenderer* g_active = nullptr;

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) {
    const auto c = static_cast<uint32_t>(*text);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "\\u%04X", c);
      out += hex;
    }
  }
  return out;
}

std::string Arg(int32_t v) { return std::to_string(v); }
std::string Arg(int64_t v) { return std::to_string(v); }
std::string Arg(float v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string Arg(const wchar_t* v) { return v ? "\"" + Narrow(v) + "\"" : "null"; }
// A fixed word keeps the recorded text independent of the handle's value.
std::string Arg(void* v) { return v ? "hwnd" : "null"; }
std::string Arg(const TRect& r) {
  return "{" + Arg(r.left) + "," + Arg(r.top) + "," + Arg(r.right) + "," + Arg(r.bottom) + "}";
}
std::string Arg(const TGUID& g) { return "{guid " + std::to_string(g.data1) + "}"; }
std::string Arg(const TVideoSetup* v) {
  return "{" + Arg(v->pref_aspect_ratio) + "," + Arg(v->aspect_ratio) + "," + Arg(v->x_zoom) + "," +
         Arg(v->y_zoom) + "," + Arg(v->x_pan) + "," + Arg(v->y_pan) + "}";
}
std::string Arg(const TAudioSetup* v) {
  return "{" + Arg(v->use_strim_switcher) + "," + Arg(v->audio_time_shift) + "," + Arg(v->normalize_recover) +
         "," + Arg(v->normalize_method) + "," + Arg(v->norm_regain_step) + "," + Arg(v->norm_regain_threshold) +
         "," + Arg(v->norm_factor) + "," + Arg(v->boost) + "," + Arg(v->audio_out_device) + "}";
}
std::string Arg(const TEQParams* v) {
  std::string s = "{" + Arg(v->enabled) + "," + Arg(v->gain);
  for (int32_t b : v->band) s += "," + Arg(b);
  return s + "}";
}
std::string Arg(const TVideoRendererParams* v) {
  const LongBool* f = &v->Vsync;
  std::string s = "{";
  for (int i = 0; i < 8; ++i) s += (i ? "," : "") + Arg(f[i]);
  return s + "}";
}
// Other records and every output pointer: the test scripts a handler to see them.
template <class T>
std::string Arg(T*) {
  return "&";
}

// The fold runs left to right, and s is empty only before the first argument, so 1 and 2 give "1,
// 2".
template <class... A>
std::string Join(const A&... a) {
  std::string s;
  ((s += (s.empty() ? "" : ", ") + Arg(a)), ...);
  return s;
}

const char* const kFieldNames[] = {
#define KQ_NAME(field, name) #field,
    KQ_RENDERER_EXPORTS(KQ_NAME)
#undef KQ_NAME
};

template <class Fn>
struct Entry;

template <class... A>
struct Entry<int32_t(A...)> {
  // A plain function pointer carries no data, so Index gives exports of the same signature
  // separate functions that know their names.
  template <int Index>
  static int32_t KQ_RENDERER_CALL Call(A... a) {
    RecordingRenderer* fake = RecordingRenderer::Active();
    if (!fake) return 0;
    const std::string field = kFieldNames[Index];
    // Recorded before the handler runs, so the call is already in the list when the handler looks.
    fake->calls.push_back(field + "(" + Join(a...) + ")");
    if (const std::any* handler = fake->Handler(field)) {
      // The pointer form of any_cast gives null if the stored signature differs, and the call
      // falls through to the fixed result.
      if (const auto* fn = std::any_cast<std::function<int32_t(A...)>>(handler)) return (*fn)(a...);
    }
    return fake->FixedResult(field);
  }
};

}  // namespace

RecordingRenderer::RecordingRenderer() { g_active = this; }

RecordingRenderer::~RecordingRenderer() {
  // A recorder created later may have taken over and must stay active.
  if (g_active == this) g_active = nullptr;
}

RecordingRenderer* RecordingRenderer::Active() { return g_active; }

const std::any* RecordingRenderer::Handler(const std::string& field) const {
  const auto it = handlers_.find(field);
  return it == handlers_.end() ? nullptr : &it->second;
}

int32_t RecordingRenderer::FixedResult(const std::string& field) const {
  const auto it = results_.find(field);
  return it == results_.end() ? 0 : it->second;
}

void RecordingRenderer::Result(const std::string& field, int32_t result) {
  // Call asks for handlers first, so an old one would hide the new result.
  handlers_.erase(field);
  results_[field] = result;
}

TGraphBuilder RecordingRenderer::Table() const {
  TGraphBuilder table;
#define KQ_FAKE_FIELD(field, name) \
  table.field = &Entry<std::remove_pointer_t<PFN_##name>>::template Call<__COUNTER__ - kCounterBase - 1>;
  // Read before the list expands: the first field then sees kCounterBase + 1 and gets index 0, as
  // in kFieldNames.
  enum { kCounterBase = __COUNTER__ };
  KQ_RENDERER_EXPORTS(KQ_FAKE_FIELD)
#undef KQ_FAKE_FIELD
  return table;
}

std::vector<std::string> RecordingRenderer::CallsTo(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingRenderer::Names() const {
  std::vector<std::string> out;
  for (const std::string& c : calls) out.push_back(c.substr(0, c.find('(')));
  return out;
}

void RecordingRenderer::Put(TextBuffer buffer, const std::wstring& text, size_t bytes) {
  const size_t units = bytes / 2;
  // One unit is kept for the terminator: 8 bytes are 4 units, so "abcdef" is stored as "abc".
  const size_t n = std::min(text.size(), units - 1);
  std::memcpy(*buffer, text.data(), n * sizeof(wchar_t));
  (*buffer)[n] = L'\0';
}

}  // namespace kq
