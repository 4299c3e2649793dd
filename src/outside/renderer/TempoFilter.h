#pragma once
// A transform filter of ours between the splitter and an audio renderer: at
// a playback rate other than 1 it stretches the sound in time (SoundTouch)
// without changing its pitch, so that the renderer, running on the rate
// clock, gets 1/rate seconds of sound per second of stream. It also shapes
// the sound (SoundShape: boost, pitch, time shift, normalisation, the
// equaliser). At rate 1
// with a neutral shape the samples pass untouched. Takes 8-, 16-, 24- and
// 32-bit integer and 32-bit float PCM.
#include "outside/renderer/DirectShow.h"
#include "outside/renderer/SoundShape.h"

namespace kq {

// The filter with one reference; null when it cannot be made.
IBaseFilter* CreateTempoFilter();
// Sets the rate of a filter made by CreateTempoFilter.
void SetTempoRate(IBaseFilter* filter, double rate);
// Boost, pitch, time shift and normalisation of its sound, at any rate.
void SetTempoShape(IBaseFilter* filter, const SoundShape& shape);

// True for the media types the filter takes.
bool TempoAccepts(const AM_MEDIA_TYPE& mt);

}  // namespace kq
