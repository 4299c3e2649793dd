// DVD and Blu-ray family. The graphs here play files only (Wine offers no
// DVD navigator), so every call answers "no disc": no angles, no menu, zero
// position, and navigation requests fail with E_NOTIMPL. Preferred
// languages are kept.
#include "outside/renderer/ExportSupport.h"

using namespace kq;

KQ_EXPORT(Lib_DVD_SetMenu)(int32_t, int32_t) { return E_NOTIMPL; }

KQ_EXPORT(Lib_DVD_GetAnglesCount)(int32_t* value, int32_t* currentAngle) {
  if (currentAngle) *currentAngle = 0;
  return Put(value, 0);
}

KQ_EXPORT(Lib_DVD_GetAngleName)(int32_t, TextBuffer value) {
  WriteText(value, kNameTextBytes, L"");
  return E_INVALIDARG;
}

KQ_EXPORT(Lib_DVD_SetAngle)(int32_t) { return E_NOTIMPL; }

KQ_EXPORT(Lib_DVD_SetDefaultLangs)(Text audioLang, Text subsLang, Text menuLang) {
  return Guarded([&] {
    std::wstring* langs = Engine::Instance().stored.dvdLangs;
    langs[0] = audioLang ? audioLang : L"";
    langs[1] = subsLang ? subsLang : L"";
    langs[2] = menuLang ? menuLang : L"";
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_DVD_IsDVDMenuActive)(int32_t* value) { return Put(value, 0); }
KQ_EXPORT(Lib_DVD_SelectButton)(int32_t) { return E_NOTIMPL; }
KQ_EXPORT(Lib_DVD_ActivateSelectedButton)() { return E_NOTIMPL; }
KQ_EXPORT(Lib_DVD_ReturnFromSubMenu)() { return E_NOTIMPL; }
KQ_EXPORT(Lib_DVD_GetDiscGUID)(int64_t* value) {
  if (!value) return E_POINTER;
  *value = 0;
  return E_NOTIMPL;
}

KQ_EXPORT(Lib_DVD_GetCurPosition)(int32_t* hours, int32_t* minutes, int32_t* seconds) {
  if (!hours || !minutes || !seconds) return E_POINTER;
  *hours = *minutes = *seconds = 0;
  return E_NOTIMPL;
}

KQ_EXPORT(Lib_DVD_SetPosition)(int32_t, int32_t, int32_t, int32_t, int32_t) { return E_NOTIMPL; }
