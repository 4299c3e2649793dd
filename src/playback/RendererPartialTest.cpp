// A renderer build that offers only three exports, for the binding test.
#include "outside/renderer/RendererInterface.h"

extern "C" {
kq::FN_Lib_Playback_GetState Lib_Playback_GetState;
kq::FN_Lib_System_GetNotify Lib_System_GetNotify;
kq::FN_Lib_DVD_GetDiscGUID Lib_DVD_GetDiscGUID;

int32_t KQ_RENDERER_CALL Lib_Playback_GetState(int32_t* state) {
  *state = 3;
  return 0;
}
int32_t KQ_RENDERER_CALL Lib_System_GetNotify(int32_t* code, int32_t* subCode) {
  *code = 7;
  *subCode = 8;
  return 0;
}
int32_t KQ_RENDERER_CALL Lib_DVD_GetDiscGUID(int64_t* value) {
  *value = 42;
  return 0;
}
}
