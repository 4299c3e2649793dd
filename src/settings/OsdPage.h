#pragma once
// What the OSD page binds, and its rules that need no window: the overlay
// type over two keys, the durations, the tag a menu item inserts, the
// position-and-duration hint and the smoothing of the text previews.
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "settings/PageBinding.h"

namespace kq {

std::span<const TFieldBinding> OsdFields();

enum TOsdType : int { otOff = 0, otWith = 1, otOver = 2 };
// Off wins over with-video.
TOsdType OsdTypeOf(bool enabled, bool withVideo);
// "OSD.Enabled", "OSD.WithVideo".
std::pair<bool, bool> OsdTypeKeys(TOsdType t);

// An edit's seconds, or the fallback when it holds no number.
int32_t DurationOr(const std::wstring& text, int32_t fallback);

// What choosing a tag of the tag menu puts into the template.
std::wstring TagText(const std::wstring& name);

// Every "%s" (any case) replaced by the minutes.
std::wstring PosDurHint(const std::wstring& text, int minutes);

// The information line's default template, lines joined by CR LF.
std::wstring DefaultInfoTemplate();

// Softens a 24-bit bottom-up or top-down bitmap in place (rows of `stride`
// bytes, three bytes a pixel): each neighbour that differs from a pixel is
// pulled toward it by 50 / (strength + 50). Neighbours wrap at the edges.
void SmoothPixels(uint8_t* bits, int width, int height, int stride, int strength);

}  // namespace kq
