// The renderer library playing network addresses from the local test
// server: a SHOUTcast stream heard on the null sink with its station, titles
// and recording, and an MP4 file over HTTP with its picture.
#include <windows.h>
#include <dshow.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "outside/audiosource/StreamSource.h"
#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "renderer/RendererFixture.h"
#include "support/NullSink.h"
#include "support/TestFolder.h"
#include "support/TestServer.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;
using test::LevelDbfs;
using test::RecordNullSink;
using test::TestServer;

// Made with ffmpeg beside the server's files, once per run.
const std::string kMediaUnix = KQ_TEST_SERVER_DIR "/net-media";

// A radio station's sound as bare MP3 frames (no tags, no Xing frame), so the
// server can send it over and over as one endless stream; and a short clip
// with a flat #3366CC picture.
bool MakeMedia() {
  const std::string d = kMediaUnix;
  const std::string ff = "ffmpeg -nostdin -hide_banner -loglevel error -y ";
  const std::wstring done = test::WinePath(d + "/done");
  if (std::filesystem::exists(done)) return true;
  if (!test::StartUnixShell("mkdir -p " + d + " && " + ff +
                            "-f lavfi -i sine=f=550:d=10 -c:a libmp3lame -b:a 64k -ar 44100 "
                            "-write_xing 0 -id3v2_version 0 -f mp3 " + d + "/radio.mp3 && " + ff +
                            "-f lavfi -i color=c=0x3366CC:s=320x240:r=25:d=2 -f lavfi -i sine=f=440:d=2 -c:v libx264 "
                            "-pix_fmt yuv420p -g 25 -c:a aac -shortest " + d + "/clip.mp4 && touch " + d + "/done"))
    return false;
  for (int waited = 0; waited < 600 && !std::filesystem::exists(done); ++waited) Sleep(100);
  return std::filesystem::exists(done);
}

std::string ReadAll(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The centre pixel of an image file, read through WIC.
bool CentrePixel(const std::wstring& file, int rgb[3]) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&w, &h)))
    return false;
  const WICRect rect{INT(w / 2), INT(h / 2), 1, 1};
  BYTE bgr[3];
  if (FAILED(converter->CopyPixels(&rect, 3, 3, bgr))) return false;
  rgb[0] = bgr[2], rgb[1] = bgr[1], rgb[2] = bgr[0];
  return true;
}

// True when bytes are the looped file from some offset on.
bool IsLooped(const std::string& bytes, const std::string& file) {
  if (bytes.empty() || file.empty()) return false;
  for (size_t start = 0; start < file.size(); ++start) {
    if (bytes[0] != file[start]) continue;
    bool same = true;
    for (size_t i = 0; i < bytes.size() && same; ++i) same = bytes[i] == file[(start + i) % file.size()];
    if (same) return true;
  }
  return false;
}

class RendererNetwork : public test::RendererFixture {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(MakeMedia()) << "ffmpeg could not make the media"; }

  void SetUp() override {
    // Below the 20 s a read the close did not end would wait (the default
    // connect and read time-outs), and far above a close that ends it.
    cleanUpLimitMs_ = 15000;
    RendererFixture::SetUp();
  }

  std::pair<std::wstring, std::wstring> TitleArtist() {
    wchar_t title[512] = L"", artist[512] = L"";
    wchar_t* t = title;
    wchar_t* a = artist;
    lib_->Playback_PossibleNewTitleArtist(&t, &a);
    return {title, artist};
  }
  // A stream event the library posted since set-up.
  int64_t Duration() {
    int64_t d = -1;
    lib_->Playback_GetDuration(&d);
    return d;
  }
  // The filter of that name is in the graph with its input connected.
  bool Connects(const wchar_t* name) {
    ComPtr<IFilterGraph> graph;
    ComPtr<IBaseFilter> filter;
    if (lib_->System_GetGraph(&graph) < 0 || !graph || FAILED(graph->FindFilterByName(name, &filter))) return false;
    ComPtr<IEnumPins> pins;
    ComPtr<IPin> pin, peer;
    PIN_DIRECTION dir{};
    filter->EnumPins(&pins);
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK)
      if (SUCCEEDED(pin->QueryDirection(&dir)) && dir == PINDIR_INPUT && SUCCEEDED(pin->ConnectedTo(&peer)))
        return true;
    return false;
  }
  static bool Seen(int code) {
    for (WPARAM c : Received(kStreamEventMessage))
      if (static_cast<int>(c) == code) return true;
    return false;
  }
};

TEST_F(RendererNetwork, RadioStreamIsHeardWithStationTitlesAndRecording) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + kMediaUnix + "/radio.mp3&every=3");
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 8000)) << "the stream does not play";
  // The live MP3 goes frame by frame into the decoder, past any splitter.
  EXPECT_TRUE(Connects(L"MPEG Layer-3 Decoder"));
  EXPECT_TRUE(PumpUntil(
      [] { return Seen(kRadioConnecting) && Seen(kRadioConnected) && Seen(kRadioStation) && Seen(kRadioHeaders); },
      10000));
  // From here the server keeps ahead of the sound: no buffering while it plays.
  ClearReceived();
  // The stream has no end: no duration, and no seeking in it.
  EXPECT_EQ(Duration(), 0);
  EXPECT_LT(lib_->Playback_SetPosition(0, 0), 0);
  const std::vector<int16_t> sound = RecordNullSink(2);
  ASSERT_GT(sound.size(), 44100u) << "nothing recorded from the null sink";
  EXPECT_GT(LevelDbfs(sound), -30.0) << "the stream is not heard";

  wchar_t station[512] = L"";
  wchar_t* s = station;
  EXPECT_EQ(lib_->Playback_GetStationName(&s), S_OK);
  EXPECT_STREQ(station, L"KQ Test Radio");
  LongBool shoutcast = 0;
  lib_->Playback_RadioIsShoutcast(&shoutcast);
  EXPECT_NE(shoutcast, 0);
  PumpUntil([&] { return Seen(kRadioStreamTitle); }, 3000);
  const auto first = TitleArtist();
  EXPECT_EQ(first.first.rfind(L"Song ", 0), 0u) << first.first.c_str();
  EXPECT_EQ(first.second.rfind(L"Artist ", 0), 0u) << first.second.c_str();
  // The titles change every 3 s.
  ASSERT_TRUE(PumpUntil([&] { return TitleArtist().first != first.first; }, 8000)) << "the title stays";
  EXPECT_FALSE(Seen(kRadioBuffering)) << "buffering while the stream keeps up";

  test::TestFolder folder;
  const std::wstring rec = folder.File(L"rec.mp3");
  ASSERT_GE(lib_->Playback_RadioRecStart(rec.c_str()), 0);
  wchar_t writing[512] = L"";
  wchar_t* w = writing;
  EXPECT_GE(lib_->Playback_RadioRecGetWritingName(&w), 0);
  EXPECT_EQ(rec, writing);
  // About 1 s of 64 kbit/s.
  EXPECT_TRUE(PumpUntil([&] { return ReadAll(rec).size() > 8000; }, 15000)) << "the recording does not grow";
  EXPECT_GE(lib_->Playback_RadioRecStop(), 0);
  const std::string recorded = ReadAll(rec);
  EXPECT_GT(recorded.size(), 8000u);
  EXPECT_TRUE(IsLooped(recorded, ReadAll(test::WinePath(kMediaUnix + "/radio.mp3"))))
      << "the file holds the audio the server sent";
}

TEST_F(RendererNetwork, Mp4OverHttpPlaysWithPicture) {
  const std::wstring url = TestServer::Get().Http("/file?path=" + kMediaUnix + "/clip.mp4");
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  LongBool video = 0;
  lib_->Video_StreamConnected(&video);
  EXPECT_NE(video, 0);
  TVideoFormat format{};
  lib_->Video_GetFormat(&format);
  EXPECT_EQ(format.width, 320);
  EXPECT_EQ(format.height, 240);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 8000)) << "the file does not play";
  EXPECT_FALSE(Connects(L"MPEG Layer-3 Decoder")) << "a file is read by its splitter";
  EXPECT_NEAR(double(Duration()), 2000.0, 200.0) << "a file over HTTP keeps its duration";
  test::TestFolder folder;
  const std::wstring shot = folder.File(L"shot.png");
  ASSERT_EQ(lib_->Video_SaveScreenshot(shot.c_str(), kImagePng, 0, nullptr, 90, 0), S_OK);
  int rgb[3] = {};
  ASSERT_TRUE(CentrePixel(shot, rgb));
  // The clip is flat #3366CC; decoding may shift it a little.
  EXPECT_NEAR(rgb[0], 0x33, 24);
  EXPECT_NEAR(rgb[1], 0x66, 24);
  EXPECT_NEAR(rgb[2], 0xCC, 24);
  LongBool shoutcast = -1;
  lib_->Playback_RadioIsShoutcast(&shoutcast);
  EXPECT_EQ(shoutcast, 0);
}

TEST_F(RendererNetwork, DroppedStreamGivesEventOneAndClosesWithoutHanging) {
  // About 2 s of sound, then the server hangs up (and again on each reconnect).
  const std::wstring url = TestServer::Get().Http("/icy?file=" + kMediaUnix + "/radio.mp3&drop=20000&burst=4000");
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Seen(kRadioError); }, 10000)) << "no event 1 after the drop";
  int64_t p = Position();
  PumpUntil([] { return false; }, 300);
  EXPECT_GE(Position(), p) << "the window thread still answers";
}

// A server slower than the sound: once what came is played, the stream
// refills with its buffering progress and plays on.
TEST_F(RendererNetwork, StarvedStreamRefillsWithBufferingAndPlaysOn) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + kMediaUnix + "/radio.mp3&burst=8000&rate=2000");
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 8000)) << "the stream does not play";
  ClearReceived();
  ASSERT_TRUE(PumpUntil([] { return Seen(kRadioBuffering); }, 30000)) << "no buffering once the sound ran dry";
  const int64_t at = Position();
  EXPECT_TRUE(PumpUntil([&] { return Position() > at + 1500; }, 15000)) << "the sound does not go on";
}

// A server that holds the sound back: the open cannot end before the test
// lets the sound go, and the window thread keeps answering all the while.
TEST_F(RendererNetwork, TricklingServerLeavesTheWindowThreadAnswering) {
  const std::string gate = "open" + std::to_string(GetTickCount64());
  const std::wstring url = TestServer::Get().Http("/icy?file=" + kMediaUnix + "/radio.mp3&metaint=0&hold=" + gate);
  std::atomic<bool> opened{false}, openedWhileHeld{false};
  std::atomic<int> answeredWhileHeld{0};
  std::thread watcher([&] {
    // Deadlines only keep a failing run from hanging.
    const ULONGLONG end = GetTickCount64() + 60000;
    // From the request on, the open waits for the held sound.
    while (TestServer::Get().Log("/icy").find(gate) == std::string::npos && GetTickCount64() < end) Sleep(50);
    int answered = 0;
    while (answered < 5 && GetTickCount64() < end) {
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++answered;
      Sleep(50);
    }
    openedWhileHeld = opened.load();
    answeredWhileHeld = answered;
    TestServer::Get().Release(gate);
  });
  const int32_t result = lib_->Playback_OpenFile(url.c_str(), L"", L"", 0);
  opened = true;
  watcher.join();
  EXPECT_FALSE(openedWhileHeld.load()) << "the open ended before the sound came";
  EXPECT_GE(answeredWhileHeld.load(), 5) << "the window thread was held while the stream opened";
  EXPECT_GE(result, 0) << "the open did not complete once the sound came";
}

// The stream's settings as the player writes them (the registry here).
class RendererNetworkConfigured : public RendererNetwork {
 protected:
  void SetUp() override {
    RendererNetwork::SetUp();
    ASSERT_EQ(lib_->System_Setup(main_, panel_, nullptr, -1, 0), S_OK);
  }
  void TearDown() override {
    RendererNetwork::TearDown();
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Renderer");
  }
  static void Write(const wchar_t* name, DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Renderer\\System", name, REG_DWORD, &value, sizeof(value));
  }
  int32_t Buffering() {
    int32_t first = -1, percent = -1;
    lib_->Playback_GetBufferingStatus(&first, &percent);
    return percent;
  }
  // Opens the server's path and plays it, with the events of earlier cases cleared.
  void OpenAndPlay(const std::string& path) {
    ClearReceived();
    ASSERT_GE(lib_->Playback_OpenFile(TestServer::Get().Http(path).c_str(), L"", L"", 0), 0);
    ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  }
  // The stream's error events (event 1) so far.
  static long Errors() {
    const std::vector<WPARAM> got = Received(kStreamEventMessage);
    return static_cast<long>(std::count(got.begin(), got.end(), WPARAM(kRadioError)));
  }
};

TEST_F(RendererNetworkConfigured, DeadAddressFailsTheOpenWithoutHanging) {
  // Time-outs far beyond the test's bound: an open that waited them out would show.
  Write(L"SC_Conn_TimeOut", 60000);
  Write(L"SC_Read_TimeOut", 60000);
  const ULONGLONG start = GetTickCount64();
  EXPECT_LT(lib_->Playback_OpenFile(TestServer::Get().Http("/status/404").c_str(), L"", L"", 0), 0);
  EXPECT_LT(GetTickCount64() - start, 30000u);
  int32_t state = -1;
  lib_->Playback_GetState(&state);
  EXPECT_EQ(state, kStateStopped);
}

// A drop is followed by as many new connections as the setting allows
// (the server refuses them all here).
TEST_F(RendererNetworkConfigured, ReconnectsFollowTheSetting) {
  for (DWORD tries : {0u, 1u, 2u}) {
    SCOPED_TRACE(tries);
    Write(L"KQBB_Reconnects", tries);
    Write(L"KQBB_ReconnectDelay", 100);
    const std::string path = "/icy?file=" + kMediaUnix + "/radio.mp3&drop=12000&burst=12000&plan=dx&tries=" +
                             std::to_string(tries) + "&at=" + std::to_string(GetTickCount64());
    ASSERT_NO_FATAL_FAILURE(OpenAndPlay(path));
    auto errors = [] { return Errors(); };
    ASSERT_TRUE(PumpUntil([&] { return errors() > long(tries); }, 15000)) << "no event 1 for each drop";
    PumpUntil([] { return false; }, 1500);  // a try too many would come now
    EXPECT_EQ(errors(), long(tries) + 1);
    const std::string log = TestServer::Get().Log("/icy"), line = "== GET " + path + "\n";
    size_t requests = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++requests;
    EXPECT_EQ(requests, tries + 1);
    lib_->System_CleanUp();
  }
}

// The tries count from each drop: a long session that drops more often than
// the setting's number of tries is heard again after each drop.
TEST_F(RendererNetworkConfigured, EachDropIsFollowedByTheSoundAgain) {
  Write(L"KQBB_Reconnects", 1);
  Write(L"KQBB_ReconnectDelay", 100);
  // 1.5 s of sound per connection, three times, then the stream plays on.
  const std::string path = "/icy?file=" + kMediaUnix + "/radio.mp3&drop=12000&burst=12000&plan=dddp&at=" +
                           std::to_string(GetTickCount64());
  ASSERT_NO_FATAL_FAILURE(OpenAndPlay(path));
  auto errors = [] { return Errors(); };
  for (long drop = 1; drop <= 3; ++drop) {
    ASSERT_TRUE(PumpUntil([&] { return errors() >= drop; }, 15000)) << "no drop " << drop;
    const int64_t at = Position();
    ASSERT_TRUE(PumpUntil([&] { return Position() > at + 300; }, 15000)) << "silent after drop " << drop;
  }
  // Past the sound of the three dropped connections, from the fourth.
  ASSERT_TRUE(PumpUntil([&] { return Position() > 5500; }, 20000)) << "the stream ended at a drop";
  int32_t state = -1;
  lib_->Playback_GetState(&state);
  EXPECT_EQ(state, kStatePlaying);
  const std::vector<int16_t> sound = RecordNullSink(1);
  ASSERT_GT(sound.size(), 22050u) << "nothing recorded from the null sink";
  EXPECT_GT(LevelDbfs(sound), -30.0) << "the stream is not heard after the drops";
  EXPECT_EQ(errors(), 3);
  const std::string log = TestServer::Get().Log("/icy"), line = "== GET " + path + "\n";
  size_t requests = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++requests;
  EXPECT_EQ(requests, 4u);
}

// The buffering status is the filter's: nothing buffers once the pre-buffer
// is in (0, as for a local file); a pre-buffer longer than the read time-out
// is still filling after the open.
TEST_F(RendererNetworkConfigured, BufferingStatusFollowsThePreBufferSetting) {
  const std::wstring url = TestServer::Get().Http("/icy?file=" + kMediaUnix + "/radio.mp3&burst=16000");
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  EXPECT_EQ(Buffering(), 0);
  lib_->System_CleanUp();

  Write(L"KQBB_PreBufSz", 30000);  // 240 KB at 64 kbit/s
  Write(L"SC_Read_TimeOut", 1500);
  ASSERT_GE(lib_->Playback_OpenFile(url.c_str(), L"", L"", 0), 0);
  const int32_t percent = Buffering();
  EXPECT_GT(percent, 0);
  EXPECT_LT(percent, 50);
}

}  // namespace
}  // namespace kq
