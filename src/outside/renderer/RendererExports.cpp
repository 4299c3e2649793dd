// Exported entry points of the renderer library.
#include <windows.h>

#include "outside/renderer/RendererInterface.h"

extern "C" {

int32_t KQ_RENDERER_CALL Lib_Playback_GetState(int32_t* state) {
  if (!state) return E_POINTER;
  *state = 0;
  return S_OK;
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
