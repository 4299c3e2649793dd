#pragma once
// What the Video page binds, and its rules that need no window: the speed
// track bar's stops, the online quality codes, the renderer's enable rule,
// the preview steps' range and the screenshot quality's colour.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> VideoFields();

// The track bar rests on 1..20, 30, 40 and 80 only.
int SnapSpeed(int position);
// "x1.3" for 13.
std::wstring SpeedLabel(int position);

// The online quality list: item index of a stored format code (unknown
// codes show the second item) and the code an item stores ("18" for none).
int YoutubeQualityIndex(const std::wstring& code);
std::wstring YoutubeQualityCode(int index);
std::span<const wchar_t* const> YoutubeQualityItems();

struct TRendererEnables {
  bool QoS = false, Resizer = false, Buffers = false;
  bool operator==(const TRendererEnables&) const = default;
};
// 0 EVR, 1 EVR CA, 2 madVR, 3 no video.
TRendererEnables RendererEnables(int type);
// The stored renderer type as text, clamped to 0..3 (not a number: 0).
int RendererTypeShown(const std::wstring& stored);
// "4".."20", then "25".."60" by 5.
std::vector<std::wstring> EvrBufferItems();

// A preview step in milliseconds, kept within 10..300000.
int32_t ClampPreviewStep(int64_t ms);
// The zoom step as it stands after leaving its field.
std::wstring DeltaZoomShown(const std::wstring& text);

// The quality label's colour for a position: red, orange, green or unchanged.
std::optional<uint32_t> QualityColor(int position);

// Literal "\r\n" sequences (any case) become line breaks.
std::wstring ExpandLineBreaks(const std::wstring& stored);

// The screenshot folder stored: a missing, empty or "%" folder gives the
// Pictures folder's "Corvalyn".
std::wstring ScreenshotFolderToStore(const std::wstring& text, bool exists, const std::wstring& pictures);

// A chosen colour 0xFF01FF is taken as 0xFF00FF.
uint32_t PickedColor(uint32_t c);

}  // namespace kq
