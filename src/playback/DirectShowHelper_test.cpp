#include "playback/DirectShowHelper.h"

#include <gtest/gtest.h>

#include <wrl/client.h>

#include <vector>

#include "support/TestFolder.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

class DirectShowHelperTest : public ::testing::Test {
 protected:
  DirectShowHelperTest()
      : helper_({[](std::wstring_view key) { return L"<" + std::wstring(key) + L">"; },
                 [this](const std::wstring& line) { log_.push_back(line); }}) {}
  std::vector<std::wstring> log_;
  TDirectShowHelper helper_;
};

TEST_F(DirectShowHelperTest, ErrorTextsFromLanguageOrDirectShow) {
  EXPECT_EQ(helper_.GetErrorText(HRESULT(0x80040216)),
            L"<DS.Error>: 0x80040216 ( <DS.Err80040216> )");
  const std::wstring other = helper_.GetErrorText(E_FAIL);
  EXPECT_EQ(other.rfind(L"<DS.Error>: 0x80004005 ( ", 0), 0u) << other;
  EXPECT_EQ(other.substr(other.size() - 2), L" )");
  EXPECT_EQ(log_.front(), L"TDirectShowHelper.Create");
}

TEST_F(DirectShowHelperTest, CheckRaisesOnlyForFailures) {
  EXPECT_NO_THROW(helper_.E(S_OK, L"x"));
  EXPECT_NO_THROW(helper_.E(S_FALSE, L"x"));
  try {
    helper_.E(E_FAIL, L"Graph.Run");
    FAIL() << "no exception";
  } catch (const DirectShowError& e) {
    EXPECT_EQ(e.Code(), E_FAIL);
    const std::wstring tail = L"\r\nScope:[Graph.Run]";
    ASSERT_GT(e.Text().size(), tail.size());
    EXPECT_EQ(e.Text().substr(e.Text().size() - tail.size()), tail);
    EXPECT_EQ(log_.back(), e.Text());
  }
}

TEST_F(DirectShowHelperTest, FilterNamesAndPages) {
  test::TestFolder folder;
  folder.WriteFile(L"a.wav", "RIFF");
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)),
            S_OK);
  ComPtr<IBaseFilter> source;
  const std::wstring file = folder.File(L"a.wav");
  ASSERT_EQ(graph->AddSourceFilter(file.c_str(), file.c_str(), &source), S_OK);
  EXPECT_EQ(helper_.GetCLSID(source.Get()), CLSID_AsyncReader);
  EXPECT_EQ(helper_.GetFilterName(source.Get(), false), file) << "named after its file";
  const std::wstring precise = helper_.GetFilterName(source.Get(), true);
  EXPECT_NE(precise, file);
  EXPECT_FALSE(precise.empty());
  EXPECT_FALSE(helper_.HasProperties(nullptr));
  EXPECT_EQ(helper_.GetCLSID(nullptr), GUID{});
}

}  // namespace
}  // namespace kq
