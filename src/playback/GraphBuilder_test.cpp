/*
 * Checks the entry-point table against real modules loaded from the program folder, so the
 * renderer library and RendererPartialTest.dll must lie there. The export list macro expands into
 * one check per entry, which means a newly listed export is covered without touching the tests.
 * The three cases are a complete library, one with some exports absent, and none at all.
 */
#include "playback/GraphBuilder.h"

#include <gtest/gtest.h>

#include "playback/RendererModule.h"
#include "support/TestFolder.h"

namespace kq {
namespace {

// Returns a plain pointer so that fields of different function types can be compared with it.
void* Export(HMODULE module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(module, name));
}

TEST(GraphBuilder, BindsEveryExportOfTheLibraryFromTheProgramFolder) {
  RendererModule module;
  ASSERT_TRUE(module.Load(ProgramFolder())) << GetLastError();
  EXPECT_EQ(module.Path(), ProgramFolder() + L"ZUVuverevu.dll");
  const TGraphBuilder gb(module.Handle());
  int bound = 0;
// Reports an unbound export by name and goes on, so one run lists them all.
#define KQ_COUNT(field, name) \
  if (gb.field) ++bound;      \
  else ADD_FAILURE() << #name " not bound";
  KQ_RENDERER_EXPORTS(KQ_COUNT)
#undef KQ_COUNT
  EXPECT_EQ(bound, kRendererExportCount);
  // Fields named apart from their exports hold those exports.
  EXPECT_EQ(reinterpret_cast<void*>(gb.DVD_GetDiscID),
            Export(module.Handle(), "Lib_DVD_GetDiscGUID"));
  // The field is spelled with a capital I, the export is not.
  EXPECT_EQ(reinterpret_cast<void*>(gb.VIdeo_UpdateRendererParams),
            Export(module.Handle(), "Lib_Video_UpdateRendererParams"));
  EXPECT_EQ(reinterpret_cast<void*>(gb.Filters_MP_GetName),
            Export(module.Handle(), "Lib_Filters_MultiProps_GetName"));
}

TEST(GraphBuilder, LibraryLackingExportsStillBindsTheOthers) {
  RendererModule module;
  ASSERT_TRUE(module.Load(ProgramFolder(), L"RendererPartialTest.dll"));
  const TGraphBuilder gb(module.Handle());
  // These must stop the test on failure, because the pointers are called below.
  ASSERT_NE(gb.Playback_GetState, nullptr);
  ASSERT_NE(gb.DVD_GetDiscID, nullptr);
  int32_t state = 0;
  // The returned 0 and the state 3 show that the call really goes through the bound pointer.
  EXPECT_EQ(gb.Playback_GetState(&state), 0);
  EXPECT_EQ(state, 3);
  int64_t disc = 0;
  gb.DVD_GetDiscID(&disc);
  EXPECT_EQ(disc, 42);
  EXPECT_EQ(gb.Playback_OpenFile, nullptr);
  EXPECT_EQ(gb.DXVA_GetDescription, nullptr);
}

TEST(GraphBuilder, NoLibraryLeavesEveryFieldEmpty) {
  // A folder without the library fails although a copy sits in the program
  // folder: the library is never found through the search order.
  test::TestFolder empty;
  RendererModule module;
  EXPECT_FALSE(module.Load(empty.Path()));
  EXPECT_EQ(module.Handle(), nullptr);
  // The handle is null here, so the constructor returns before any lookup.
  const TGraphBuilder gb(module.Handle());
#define KQ_EMPTY(field, name) EXPECT_EQ(gb.field, nullptr) << #name;
  KQ_RENDERER_EXPORTS(KQ_EMPTY)
#undef KQ_EMPTY
}

}  // namespace
}  // namespace kq
