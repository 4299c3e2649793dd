// DVD and Blu-ray family. Wine offers no DVD navigator: a DVD-Video folder
// plays its titles as files, the longest first, whose disc identity, angles
// and time in the title are known; otherwise every call answers "no disc". Another
// angle plays where the title's cells tell their sectors (else it fails
// with E_NOTIMPL). Menus are the engine's own (EngineMenus.cpp); a disc
// without the menu asked for, or a call with no menu showing, answers
// E_NOTIMPL. Preferred languages are kept.
#include "outside/renderer/ExportSupport.h"

using namespace kq;

KQ_EXPORT(Lib_DVD_SetMenu)(int32_t menuId, int32_t) {
  return Guarded([&] { return int32_t(Engine::Instance().EnterMenu(menuId)); });
}

KQ_EXPORT(Lib_DVD_GetAnglesCount)(int32_t* value, int32_t* currentAngle) {
  Engine& e = Engine::Instance();
  // From 1, as a navigator counts; 0 for no angles.
  if (currentAngle) *currentAngle = e.TitleAngles() ? e.TitleAngle() + 1 : 0;
  return Put(value, e.TitleAngles());
}

KQ_EXPORT(Lib_DVD_GetAngleName)(int32_t index, TextBuffer value) {
  if (index < 0 || index >= Engine::Instance().TitleAngles()) {
    WriteText(value, kNameTextBytes, L"");
    return E_INVALIDARG;
  }
  WriteText(value, kNameTextBytes, L"Angle " + std::to_wstring(index + 1));
  return S_OK;
}

KQ_EXPORT(Lib_DVD_SetAngle)(int32_t value) {
  return Guarded([&] { return int32_t(Engine::Instance().SetTitleAngle(value)); });
}

KQ_EXPORT(Lib_DVD_SetDefaultLangs)(Text audioLang, Text subsLang, Text menuLang) {
  return Guarded([&] {
    std::wstring* langs = Engine::Instance().stored.dvdLangs;
    langs[0] = audioLang ? audioLang : L"";
    langs[1] = subsLang ? subsLang : L"";
    langs[2] = menuLang ? menuLang : L"";
    return int32_t(S_OK);
  });
}

KQ_EXPORT(Lib_DVD_IsDVDMenuActive)(int32_t* value) { return Put(value, Engine::Instance().MenuActive() ? 1 : 0); }

KQ_EXPORT(Lib_DVD_SelectButton)(int32_t direction) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    return int32_t(e.MenuActive() ? e.SelectMenuButton(direction) : E_NOTIMPL);
  });
}

KQ_EXPORT(Lib_DVD_ActivateSelectedButton)() {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    return int32_t(e.MenuActive() ? e.ActivateMenuButton() : E_NOTIMPL);
  });
}

KQ_EXPORT(Lib_DVD_ReturnFromSubMenu)() {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    return int32_t(e.MenuActive() ? e.ReturnFromMenu() : E_NOTIMPL);
  });
}
KQ_EXPORT(Lib_DVD_GetDiscGUID)(int64_t* value) {
  if (!value) return E_POINTER;
  const int64_t id = Engine::Instance().DiscId();
  *value = id < 0 ? 0 : id;
  return id < 0 ? E_NOTIMPL : S_OK;
}

KQ_EXPORT(Lib_DVD_GetCurPosition)(int32_t* hours, int32_t* minutes, int32_t* seconds) {
  if (!hours || !minutes || !seconds) return E_POINTER;
  *hours = *minutes = *seconds = 0;
  Engine& e = Engine::Instance();
  if (!e.Loaded() || !e.TitleChapters()) return E_NOTIMPL;
  const int64_t s = e.Graph().PositionMs() / 1000;
  *hours = int32_t(s / 3600);
  *minutes = int32_t(s / 60 % 60);
  *seconds = int32_t(s % 60);
  return S_OK;
}

// Title and chapter count from 1, as a navigator's do (0: the title
// playing, no chapter): a time in the title, or without one a chapter's
// start. Another title plays first.
KQ_EXPORT(Lib_DVD_SetPosition)(int32_t title, int32_t chapter, int32_t hours, int32_t minutes, int32_t seconds) {
  return Guarded([&] {
    Engine& e = Engine::Instance();
    if (!e.Loaded() || e.CurrentTitle() < 0) return int32_t(E_NOTIMPL);
    if (hours < 0 || minutes < 0 || seconds < 0 || title < 0 || title > e.TitleCount()) return int32_t(E_INVALIDARG);
    const std::vector<ContainerChapter>* chapters = e.ChaptersOfTitle(title - 1);
    int64_t ms = (int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds) * 1000;
    if (ms == 0 && chapter > 1) {
      if (!chapters || size_t(chapter) > chapters->size()) return int32_t(E_INVALIDARG);
      ms = (*chapters)[size_t(chapter - 1)].startMs;
    }
    if (title == 0 && e.MenuActive()) return int32_t(E_UNEXPECTED);  // no title playing
    if (title > 0) {
      const HRESULT hr = e.SetTitle(title - 1);
      if (FAILED(hr)) return int32_t(hr);
    }
    return int32_t(e.Seek(ms, false));
  });
}
