#pragma once
// The one header the player and the renderer library share: the exports'
// signatures. Every export returns an HRESULT-like 32-bit result.
#include <cstdint>

#ifdef _WIN32
#define KQ_RENDERER_CALL __stdcall
#else
#define KQ_RENDERER_CALL
#endif

extern "C" {
// state: 0 stopped (or nothing loaded), 1 playing, 3 paused, 4 speed play.
typedef int32_t(KQ_RENDERER_CALL* PFN_Lib_Playback_GetState)(int32_t* state);
}
