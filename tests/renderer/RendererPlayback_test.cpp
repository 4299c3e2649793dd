// The renderer library as the player drives it: loaded and bound by the
// player's binding, playing generated clips into a window of ours, with its
// events arriving as window messages.
#include <windows.h>
#include <wincodec.h>
#include <dshow.h>
#include <tlhelp32.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playback/GraphBuilder.h"
#include "playback/RendererModule.h"
#include "renderer/RendererFixture.h"
#include "support/TestFolder.h"
#include "support/WindowDriver.h"
#include "outside/renderer/DvdTitlesFixture_test.h"

namespace kq {
namespace {

using Microsoft::WRL::ComPtr;

// The tests append bare file names to this string, so the configured directory has to end with its
// own path separator.
const std::wstring kMedia = KQ_TEST_MEDIA_DIR;
constexpr int32_t kComplete = 1;  // EC_COMPLETE

// A thread snapshot covers the whole system whatever process id is passed, so the loop keeps only
// entries owned by this process. Each comparison adds 0 or 1 to the count.
int ThreadsOfThisProcess() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 te{};
  // Thread32First fails unless the structure states its own size first, and the count would then
  // stay 0.
  te.dwSize = sizeof(te);
  int n = 0;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    n += te.th32OwnerProcessID == GetCurrentProcessId();
  CloseHandle(snap);
  return n;
}

// Binary mode keeps the bytes exact, with no line-end translation or early stop. A file that
// cannot be opened gives an empty string, which callers guard against by checking the size or
// comparing contents.
std::string FileBytes(const std::wstring& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cuts each wide character down to one char, which is good enough for failure messages with plain
// names. Other characters would come out garbled, so it is no general conversion.
std::string Ascii(const std::wstring& s) { return std::string(s.begin(), s.end()); }

struct Pixel {
  int r, g, b;
};

// Reads one pixel of an image file through WIC.
bool ReadPixel(const std::wstring& file, double fx, double fy, Pixel& out, UINT& w, UINT& h) {
  // COM must already be initialised on the calling thread. The chain below stops at its first
  // failure, so no step uses a pointer that an earlier one did not fill.
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateDecoderFromFilename(file.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat24bppBGR,
                                   WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&w, &h)))
    return false;
  // The coordinates are fractions of the picture from 0 up to but not including 1, since 1.0 would
  // land one pixel outside. In a 320x240 image, 0.5 and 0.5 read pixel (160, 120).
  const WICRect rect{INT(fx * w), INT(fy * h), 1, 1};
  // The converter delivers 24-bit pixels with blue first, so one pixel is three bytes with a
  // stride of 3, and the bytes are swapped into red, green, blue order below.
  BYTE bgr[3];
  if (FAILED(converter->CopyPixels(&rect, 3, 3, bgr))) return false;
  out = Pixel{bgr[2], bgr[1], bgr[0]};
  return true;
}

// Drives the library through the inherited binding and reads back its state with small getters.
// Position, pumping, the received messages and the windows come from the base fixture. The getters
// start from -1, so a call that writes nothing does not pass for a real duration.
class RendererPlayback : public test::RendererFixture {
 protected:
  // Messages 1035 the library posted since set-up or the last ClearReceived.
  static size_t Events() { return Received(kRendererEventMessage).size(); }
  int32_t State() {
    int32_t s = -1;
    lib_->Playback_GetState(&s);
    return s;
  }
  int64_t Duration() {
    int64_t d = -1;
    lib_->Playback_GetDuration(&d);
    return d;
  }
  // A fatal assertion leaves only this helper: the test is marked failed, yet its body goes on
  // after the call. Only negative results count as failure, so success codes other than S_OK pass.
  void Open(const std::wstring& file, const std::wstring& subsDirs = L".") {
    const int32_t hr = lib_->Playback_OpenFile(file.c_str(), L"", subsDirs.c_str(), 0);
    ASSERT_GE(hr, 0) << std::hex << hr;
  }
  // The renderer's window inside the panel (not one of the library's text boxes).
  HWND VideoWindow() const {
    // Walks the panel's direct children from the top of the z-order and takes the first that is
    // not a text box. Null means that no picture window exists, which the sound-only tests rely
    // on.
    for (HWND child = GetWindow(panel_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[64] = {};
      GetClassNameW(child, name, 64);
      if (std::wstring(name) != L"KQRendererText") return child;
    }
    return nullptr;
  }
  // Gives the first text box whether it is visible or not, so callers also test IsWindowVisible.
  // With several boxes in the panel it sees just one of them.
  HWND TextBox() const { return FindWindowExW(panel_, nullptr, L"KQRendererText", nullptr); }
};

// Follows one clip through a whole session: open, play, seek, pause, run to the end, clean up. The
// order matters, because the count of events is checked to be zero just before the final stretch.
TEST_F(RendererPlayback, VideoPlaysSeeksPausesAndAnnouncesItsEnd) {
  Open(kMedia + L"clip.mp4");
  // Times are in milliseconds throughout. The clip lasts about two seconds, and the margin allows
  // for the container's rounding and padding.
  EXPECT_NEAR(double(Duration()), 2000.0, 100.0);
  LongBool video = 0;
  lib_->Video_StreamConnected(&video);
  EXPECT_NE(video, 0);
  TVideoFormat format{};
  lib_->Video_GetFormat(&format);
  EXPECT_EQ(format.width, 320);
  EXPECT_EQ(format.height, 240);
  int32_t audioStreams = 0;
  lib_->Sound_GetStreamsCount(&audioStreams);
  EXPECT_EQ(audioStreams, 1);
  int32_t first = -1, buffering = -1;
  EXPECT_EQ(lib_->Playback_GetBufferingStatus(&first, &buffering), S_OK);
  EXPECT_EQ(buffering, 0) << "a local file is not buffering";
  HWND videoWindow = VideoWindow();
  ASSERT_NE(videoWindow, nullptr) << "the picture is not inside the panel";
  EXPECT_TRUE(IsWindowVisible(videoWindow));

  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  // The library reports through window messages, so waiting has to pump them. Passing 300 ms
  // proves that the clock runs, not merely that the play request was accepted.
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 5000)) << "position did not advance";
  EXPECT_EQ(State(), kStatePlaying);

  EXPECT_EQ(lib_->Sound_SetStreamVolume(0, 40), S_OK);
  int32_t volume = 0;
  lib_->Sound_GetStreamVolume(0, &volume);
  EXPECT_EQ(volume, 40);
  EXPECT_EQ(lib_->Sound_SetStreamBallance(0, -30), S_OK);

  ASSERT_GE(lib_->Playback_SetPosition(1000, 0), 0);
  EXPECT_GE(Position(), 950);
  ASSERT_GE(lib_->Playback_SetState(kStatePaused), 0);
  // The request may return before the graph has settled, so the reference position is taken only
  // after the paused state is reported.
  ASSERT_TRUE(PumpUntil([&] { return State() == kStatePaused; }, 3000));
  const int64_t paused = Position();
  Pump(400);
  // A running clock would have moved by about 400 ms during the pump, so a limit of 60 separates a
  // paused graph from a playing one and still allows some settling.
  EXPECT_LT(Position() - paused, 60) << "position moves while paused";

  // Audio+video after a seek: Wine sends no end event, the library's own check must.
  EXPECT_EQ(Events(), 0u);
  ASSERT_GE(lib_->Playback_SetPosition(1600, 0), 0);
  // From 1600 ms about 400 ms of the clip are left, so the end falls well inside the five seconds
  // allowed below.
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Events() > 0; }, 5000)) << "no message 1035 at the end";
  int32_t code = -1, sub = -1;
  // Reading the notification takes it out of the queue. That is why the second read further down
  // gives S_FALSE and a code of 0.
  EXPECT_EQ(lib_->System_GetNotify(&code, &sub), S_OK);
  EXPECT_EQ(code, kComplete);
  // The extra wait gives a second announcement the time to arrive, since a check right after the
  // first could not notice it.
  Pump(300);
  EXPECT_EQ(Events(), 1u) << "the end was announced twice";
  EXPECT_EQ(lib_->System_GetNotify(&code, &sub), S_FALSE);
  EXPECT_EQ(code, 0);

  EXPECT_EQ(lib_->System_CleanUp(), S_OK);
  EXPECT_EQ(State(), kStateStopped);
  // A window that is gone and one that is only hidden both satisfy this.
  EXPECT_EQ(VideoWindow() && IsWindowVisible(VideoWindow()), false);
}

// Whatever a play starts ends with its clean-up: a filter of the graph kept
// alive keeps the audio renderer (and our clock) running with their threads,
// one set more after each play.
TEST_F(RendererPlayback, CleanUpLeavesNoThreadOfThePlayRunning) {
  // One full round, ending with a new System_Setup so that the next starts from a library that has
  // been set up. The assertions leave only the lambda, not the test.
  auto playAndCleanUp = [&] {
    Open(kMedia + L"clip.mp4");
    ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
    ASSERT_TRUE(PumpUntil([&] { return Position() > 100; }, 5000));
    ASSERT_EQ(lib_->System_CleanUp(), S_OK);
    ASSERT_EQ(lib_->System_Setup(main_, panel_, nullptr, 0, 0), S_OK);
  };
  // The count after this first round is the baseline. Taken before it, the baseline would miss the
  // threads that the platform starts once and keeps, and they would look like leaks.
  playAndCleanUp();  // the platform's own threads start with the first play
  Pump(300);
  const int after1 = ThreadsOfThisProcess();
  // Three more rounds make a leak add up. Even one thread left per play would give three above the
  // baseline, while the check tolerates just one, so stray platform threads do not fail it.
  for (int i = 0; i < 3; ++i) playAndCleanUp();
  // Threads end on their own time, later on a loaded machine.
  EXPECT_TRUE(PumpUntil([&] { return ThreadsOfThisProcess() <= after1 + 1; }, 15000))
      << "threads of earlier plays still run: " << ThreadsOfThisProcess() << " after " << after1;
}

TEST_F(RendererPlayback, ScreenshotsHoldThePicture) {
  Open(kMedia + L"clip.mp4");
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 200; }, 5000));
  test::TestFolder folder;
  // The same checks run for each format, with 24 steps of tolerance per channel. Green 0x66 is
  // 102, for example, so 78 to 126 passes. As the clip has one flat colour, it does not matter
  // which frame the screenshot catches.
  const struct {
    int32_t format;
    const wchar_t* name;
  } cases[] = {{kImagePng, L"shot.png"}, {kImageJpeg, L"shot.jpg"}, {kImageBmp, L"shot.bmp"}};
  for (const auto& c : cases) {
    const std::wstring file = folder.File(c.name);
    ASSERT_EQ(lib_->Video_SaveScreenshot(file.c_str(), c.format, 0, nullptr, 90, 0), S_OK) << c.name;
    // ReadPixel fills in the size as well, which shows that the screenshot has the video's own
    // 320x240 and not the size of the window.
    Pixel p{};
    UINT w = 0, h = 0;
    ASSERT_TRUE(ReadPixel(file, 0.5, 0.5, p, w, h)) << c.name;
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    // The clip is flat #3366CC; decoding and colour conversion may shift it a little.
    EXPECT_NEAR(p.r, 0x33, 24) << c.name;
    EXPECT_NEAR(p.g, 0x66, 24) << c.name;
    EXPECT_NEAR(p.b, 0xCC, 24) << c.name;
  }
  // The information text is stamped in the top left corner.
  const std::wstring stamped = folder.File(L"stamped.png");
  ASSERT_EQ(lib_->Video_SaveScreenshot(stamped.c_str(), kImagePng, -1, L"INFO", 0, 0), S_OK);
  // In a 320x240 image these fractions give pixel (6, 7). The bare clip has a blue of about 0xCC
  // there, so a value under 0x80 means that something was drawn over it.
  Pixel corner{};
  UINT w = 0, h = 0;
  ASSERT_TRUE(ReadPixel(stamped, 0.02, 0.03, corner, w, h));
  EXPECT_LT(corner.b, 0x80) << "no text box in the corner";
}

TEST_F(RendererPlayback, PictureFollowsZoomAspectAndPan) {
  Open(kMedia + L"clip.mp4");
  HWND video = VideoWindow();
  ASSERT_NE(video, nullptr);
  // The panel's size fixes the expected rectangles below, so it has to be set before the first
  // case.
  MoveWindow(panel_, 0, 0, 320, 180, TRUE);  // wider than the 4:3 picture
  // At a height of 180 a 4:3 picture is 240 wide, leaving 40 on each side: 40 to 280. Zoomed by
  // 1.5 it is 360x270 around the centre (160, 90), so -20 to 340 and -45 to 225. Moved by 20 and
  // -10, that gives 0 to 360 and -55 to 215.
  const struct {
    TVideoSetup setup;
    RECT expected;
  } cases[] = {
      {{0, 0, 1, 1, 0, 0}, {40, 0, 280, 180}},         // as is: bars left and right
      {{3, 0, 1, 1, 0, 0}, {0, 0, 320, 180}},          // free: fills the panel
      {{0, 0, 1.5f, 1.5f, 20, -10}, {0, -55, 360, 215}},  // zoomed and moved
  };
  for (const auto& c : cases) {
    ASSERT_EQ(lib_->Video_SetParams(&c.setup), S_OK);
    TVideoRect calc{};
    // The calculation gets the panel's rectangle as an argument, and its answer has to agree with
    // where the real window is placed, which is measured next.
    lib_->Video_CulcDrawRect(TVideoRect{0, 0, 320, 180}, &calc);
    EXPECT_EQ(calc.left, c.expected.left);
    EXPECT_EQ(calc.right, c.expected.right);
    RECT r{};
    GetWindowRect(video, &r);
    // The window rectangle arrives in screen coordinates. Treated as two points, it is moved into
    // the panel's coordinates, which the expected values use.
    MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

// A turn in the picture's plane shows: a quarter turn fits the 4:3 picture
// upright in its frame, with black beside it; the centre stays picture. A
// tilt foreshortens it.
TEST_F(RendererPlayback, TurnedPictureShowsTurned) {
  Open(kMedia + L"long-a.mkv");
  HWND video = VideoWindow();
  ASSERT_NE(video, nullptr);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  RECT client{};
  GetClientRect(video, &client);
  // Reads what the window really shows, not what the library reports. A point that cannot be read
  // gives CLR_INVALID, whose channels are all 255 and so match neither colour test below.
  auto pixel = [&](int x, int y) {
    HDC dc = GetDC(video);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(video, dc);
    return c;
  };
  auto blueGrey = [](COLORREF c) {
    return std::abs(GetRValue(c) - 0x33) < 24 && std::abs(GetGValue(c) - 0x66) < 24 && std::abs(GetBValue(c) - 0xCC) < 24;
  };
  auto black = [](COLORREF c) { return GetRValue(c) < 16 && GetGValue(c) < 16 && GetBValue(c) < 16; };
  // Turned by 90 degrees, a 4:3 picture that keeps the full height is only 9/16 of the width. That
  // leaves a black band of about 22 percent on each side, so a point at 5 percent lies well inside
  // the band while the centre stays picture.
  const int midY = client.bottom / 2, edgeX = client.right / 20, midX = client.right / 2;
  // The edge must show the clip first, or the later wait for black could be met by a window that
  // has not drawn anything yet.
  ASSERT_TRUE(PumpUntil([&] { return blueGrey(pixel(edgeX, midY)); }, 5000)) << std::hex << pixel(edgeX, midY);
  ASSERT_EQ(lib_->Video_SetAngle(0, 0, 90, -1), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return black(pixel(edgeX, midY)); }, 5000)) << std::hex << pixel(edgeX, midY);
  EXPECT_TRUE(blueGrey(pixel(midX, midY))) << std::hex << pixel(midX, midY);
  int32_t x = -1, y = -1, z = -1;
  ASSERT_EQ(lib_->Video_GetAngle(&x, &y, &z), S_OK);
  EXPECT_EQ(z, 90);
  ASSERT_EQ(lib_->Video_SetAngle(0, 0, 0, -1), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return blueGrey(pixel(edgeX, midY)); }, 5000)) << "upright again";
  // Tilted 60 degrees about the horizontal axis: half as tall, black above.
  const int topY = client.bottom / 10;
  // The cosine of 60 degrees is 0.5, so the picture keeps about the middle half of the height,
  // from a quarter to three quarters. The point at a tenth of the height lies above it.
  ASSERT_EQ(lib_->Video_SetAngle(60, 0, 0, -1), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return black(pixel(midX, topY)); }, 5000)) << std::hex << pixel(midX, topY);
  EXPECT_TRUE(blueGrey(pixel(midX, midY))) << std::hex << pixel(midX, midY);
  EXPECT_TRUE(blueGrey(pixel(edgeX, midY))) << "as wide as before";
  ASSERT_EQ(lib_->Video_SetAngle(0, 0, 0, -1), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return blueGrey(pixel(midX, topY)); }, 5000)) << "level again";
  // The next file starts upright.
  ASSERT_EQ(lib_->Video_SetAngle(0, 0, 180, -1), S_OK);
  // The 180 degrees set just before must not carry over. The file is opened without a clean-up in
  // between, so the open itself has to reset the angle.
  Open(kMedia + L"clip.mp4");
  ASSERT_EQ(lib_->Video_GetAngle(&x, &y, &z), S_OK);
  EXPECT_EQ(z, 0);
}

TEST_F(RendererPlayback, AudioOnlyFilesPlayToTheEnd) {
  for (const wchar_t* name : {L"tone.mp3", L"tone.wav"}) {
    SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
    // Both files share one fixture. Without this the end message of the first file would satisfy
    // the wait for the second one's end at once.
    ClearReceived();
    Open(kMedia + name);
    LongBool video = -1;
    lib_->Video_StreamConnected(&video);
    EXPECT_EQ(video, 0);
    EXPECT_EQ(VideoWindow(), nullptr);
    int32_t streams = 0;
    lib_->Sound_GetStreamsCount(&streams);
    EXPECT_EQ(streams, 1);
    ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
    ASSERT_TRUE(PumpUntil([&] { return Position() > 200; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return Events() > 0; }, 5000));
    int32_t code = 0, sub = 0;
    lib_->System_GetNotify(&code, &sub);
    EXPECT_EQ(code, kComplete);
    // Ends this file's play before the next round opens another one in the same library.
    lib_->System_CleanUp();
  }
}

// Volumes of the graph's audio renderers, in the graph's order.
std::vector<long> RendererVolumes(const TGraphBuilder& lib) {
  std::vector<long> volumes;
  IFilterGraph* graph = nullptr;
  if (lib.System_GetGraph(&graph) < 0 || !graph) return volumes;
  ComPtr<IEnumFilters> filters;
  graph->EnumFilters(&filters);
  ComPtr<IBaseFilter> filter;
  // A null count pointer is allowed only because one filter is asked for at a time.
  // ReleaseAndGetAddressOf lets go of the previous filter before the next is stored.
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IBasicAudio> audio;
    long v = 0;
    CLSID clsid{};
    filter->GetClassID(&clsid);
    if (clsid == CLSID_DSoundRender &&
        SUCCEEDED(filter->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(audio.GetAddressOf()))) &&
        SUCCEEDED(audio->get_Volume(&v)))
      volumes.push_back(v);
  }
  // The graph comes as a plain pointer that carries a reference. Without this release it would
  // stay alive, together with its filters and threads, after the library's clean-up.
  graph->Release();
  return volumes;
}

// The friendly names of the computer's audio renderers, as the sound
// device choice lists them.
std::vector<std::wstring> SoundDevices() {
  // CreateClassEnumerator answers S_FALSE with a null enumerator for an empty category. S_FALSE is
  // a success code, so the test below compares with S_OK where FAILED would let the null pointer
  // through.
  std::vector<std::wstring> names;
  ComPtr<ICreateDevEnum> devices;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&devices))) ||
      devices->CreateClassEnumerator(CLSID_AudioRendererCategory, &monikers, 0) != S_OK)
    return names;
  ComPtr<IMoniker> moniker;
  while (monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IPropertyBag> bag;
    VARIANT v;
    // The variant must be valid before Read, and it is cleared in every round, also when a step
    // failed, because it may own the string that was read.
    VariantInit(&v);
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_PPV_ARGS(&bag))) &&
        SUCCEEDED(bag->Read(L"FriendlyName", &v, nullptr)) && v.vt == VT_BSTR)
      names.emplace_back(v.bstrVal);
    VariantClear(&v);
  }
  return names;
}

// The names of the graph's filters that play sound, connected ones only.
std::vector<std::wstring> SoundRendererNames(const TGraphBuilder& lib) {
  // Recognises sound outputs by their IBasicAudio interface and not by class id, so it also finds
  // wave outputs, which RendererVolumes leaves out.
  std::vector<std::wstring> names;
  IFilterGraph* graph = nullptr;
  if (lib.System_GetGraph(&graph) < 0 || !graph) return names;
  ComPtr<IEnumFilters> filters;
  graph->EnumFilters(&filters);
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    ComPtr<IBasicAudio> audio;
    FILTER_INFO info{};
    if (FAILED(filter->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(audio.GetAddressOf()))) ||
        FAILED(filter->QueryFilterInfo(&info)))
      continue;
    // QueryFilterInfo adds a reference to the graph it reports. Keeping it would hold the graph
    // alive long after the test had finished with it.
    if (info.pGraph) info.pGraph->Release();
    names.emplace_back(info.achName);
  }
  graph->Release();
  return names;
}

// The chosen output device plays every sound stream, the file's and an added
// one; a device that is gone leaves the default playing.
TEST_F(RendererPlayback, SoundGoesToTheChosenDeviceOrTheDefault) {
  const std::vector<std::wstring> devices = SoundDevices();
  ASSERT_FALSE(devices.empty()) << "no audio renderer registered";
  // The last one listed: a device the graph would not choose by itself
  // (here a wave output, where the graph prefers DirectSound).
  const std::wstring chosen = devices.back();
  // The request is put into upper case while the comparison keeps the listed spelling, so the test
  // passes only if the library ignores case when it looks for the device.
  std::wstring asked = chosen;
  std::transform(asked.begin(), asked.end(), asked.begin(), ::towupper);  // any case
  TAudioSetup audio{};
  // The structure holds just a pointer into the string, so the string has to outlive the calls
  // that use it.
  audio.audio_out_device = asked.c_str();
  // The result is not checked. With nothing loaded the library answers E_FAIL but still keeps the
  // settings, as the missing-file test shows, and the next open applies them.
  lib_->Sound_SetParams(&audio);
  Open(kMedia + L"two-audio.mkv");
  std::vector<std::wstring> names = SoundRendererNames(*lib_);
  ASSERT_EQ(names.size(), 2u);
  // The graph numbers filters of one name: "PulseAudio", "PulseAudio 0001".
  auto ofDevice = [&](const std::vector<std::wstring>& list) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It accepts the numbered names that the graph gives to further filters of the same device.
    return std::count_if(list.begin(), list.end(), [&](const std::wstring& n) { return n.rfind(chosen, 0) == 0; });
  };
  EXPECT_EQ(ofDevice(names), 2) << Ascii(names[0]) << ", " << Ascii(names[1]);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 5000));
  // Added while the file plays, so the new stream has to find the chosen device by itself. The
  // file's two streams and this one make the three counted below.
  ASSERT_EQ(lib_->Sound_LoadExternal((kMedia + L"tone.wav").c_str()), S_OK);
  names = SoundRendererNames(*lib_);
  EXPECT_EQ(ofDevice(names), 3) << "the added stream too";
  int32_t count = 0;
  lib_->Sound_GetStreamsCount(&count);
  EXPECT_EQ(count, 3);
  lib_->System_CleanUp();

  // A file with no sound keeps no renderer of the device.
  Open(kMedia + L"halves.mkv");
  EXPECT_TRUE(SoundRendererNames(*lib_).empty());
  lib_->System_CleanUp();

  audio.audio_out_device = L"Sound device long gone";
  lib_->Sound_SetParams(&audio);
  Open(kMedia + L"clip.mp4");
  names = SoundRendererNames(*lib_);
  ASSERT_EQ(names.size(), 1u) << "the default device plays";
  EXPECT_NE(names[0], L"Sound device long gone");
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  EXPECT_TRUE(PumpUntil([&] { return Position() > 300; }, 5000));
  audio.audio_out_device = L"";
  lib_->Sound_SetParams(&audio);
}

TEST_F(RendererPlayback, SwitchingAudioStreamsSilencesTheOthers) {
  Open(kMedia + L"two-audio.mkv");
  int32_t count = 0, index = -1;
  lib_->Sound_GetStreamsCount(&count);
  ASSERT_EQ(count, 2);
  lib_->Sound_GetStreamIndex(&index);
  EXPECT_EQ(index, 0);
  // The constant is a size in bytes, so it is divided by the size of a character. The library gets
  // the address of a pointer into the buffer, and the text is read back through that pointer.
  std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
  wchar_t* name = buffer.data();
  EXPECT_EQ(lib_->Sound_GetStreamName(1, &name), S_OK);
  EXPECT_NE(std::wstring(name), L"");
  auto volumes = RendererVolumes(*lib_);
  ASSERT_EQ(volumes.size(), 2u);
  // -10000 is silence. Exactly one silent renderer out of two means that the other one is heard,
  // whichever place each has in the graph.
  EXPECT_EQ(std::count(volumes.begin(), volumes.end(), -10000L), 1) << "one stream plays";

  ASSERT_EQ(lib_->Sound_SwitchStream(1), S_OK);
  lib_->Sound_GetStreamIndex(&index);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(lib_->Sound_SetStreamVolume(0, 50), S_OK);
  volumes = RendererVolumes(*lib_);
  // The graph's order need not be the order of the streams, so the volumes are sorted to put the
  // silent one first.
  std::sort(volumes.begin(), volumes.end());
  EXPECT_EQ(volumes[0], -10000L);
  // Half volume is 2000 * log10(0.5) = -602 hundredths of a decibel. The call named stream 0 while
  // stream 1 was selected, and the other renderer must stay silent.
  EXPECT_EQ(volumes[1], -602L) << "the volume goes to the selected stream";
  EXPECT_EQ(lib_->Sound_SwitchStream(2), E_INVALIDARG);
}

std::wstring AudioStreamName(const TGraphBuilder& lib, int32_t index) {
  // A failed call gives a marker text of its own, so that in a failure message it cannot be
  // mistaken for a stream without a name.
  std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
  wchar_t* name = buffer.data();
  return lib.Sound_GetStreamName(index, &name) == S_OK ? std::wstring(name) : L"<failed>";
}

// The splitter's pins tell no language: the names take it from the container.
TEST_F(RendererPlayback, AudioStreamNamesCarryTheContainersLanguage) {
  // The same two languages are expected from both containers. Each lookup asks only that the tag
  // occurs in the name, so the rest of the name is free to differ.
  const struct {
    const wchar_t* file;
    const wchar_t* first;
    const wchar_t* second;
  } cases[] = {
      {L"languages.mkv", L"[eng]", L"[ger]"},
      {L"languages.mp4", L"[eng]", L"[ger]"},
  };
  for (const auto& c : cases) {
    Open(kMedia + c.file);
    int32_t count = 0;
    lib_->Sound_GetStreamsCount(&count);
    ASSERT_EQ(count, 2) << c.file;
    const std::wstring first = AudioStreamName(*lib_, 0), second = AudioStreamName(*lib_, 1);
    EXPECT_NE(first.find(c.first), std::wstring::npos) << c.file << ": " << std::string(first.begin(), first.end());
    EXPECT_NE(second.find(c.second), std::wstring::npos) << c.file << ": " << std::string(second.begin(), second.end());
    lib_->System_CleanUp();
  }
  // No language stated: the pin's name alone.
  Open(kMedia + L"two-audio.mkv");
  EXPECT_EQ(AudioStreamName(*lib_, 1).find(L"["), std::wstring::npos);
}

// An external audio file joins the playing graph as one more stream, silent
// until chosen, and the picture plays on.
TEST_F(RendererPlayback, ExternalAudioIsOneMoreStream) {
  Open(kMedia + L"clip.mp4");
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 200; }, 5000));
  const std::wstring tone = kMedia + L"tone.wav";
  ASSERT_EQ(lib_->Sound_LoadExternal(tone.c_str()), S_OK);
  // The starting values differ from every value expected below, so an output that is never written
  // fails its check.
  int32_t count = 0, external = -2, index = -1;
  lib_->Sound_GetStreamsCount(&count);
  EXPECT_EQ(count, 2);
  lib_->Sound_GetExternalStreamIndex(&external);
  EXPECT_EQ(external, 1);
  EXPECT_EQ(AudioStreamName(*lib_, 1), tone) << "the player finds a loaded file by its name";
  lib_->Sound_GetStreamIndex(&index);
  EXPECT_EQ(index, 0) << "adding does not choose";
  auto volumes = RendererVolumes(*lib_);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(std::count(volumes.begin(), volumes.end(), -10000L), 1) << "one stream plays";
  EXPECT_EQ(State(), kStatePlaying);
  // Loading may set the position back a little, hence 150 after more than 200 was reached, but a
  // restart from zero has to show. The wait below then proves that playback goes on from there.
  const int64_t at = Position();
  EXPECT_GE(at, 150) << "the position went back to the start";
  ASSERT_TRUE(PumpUntil([&] { return Position() > at + 200; }, 5000)) << "playback stopped";

  ASSERT_EQ(lib_->Sound_SwitchStream(1), S_OK);
  lib_->Sound_GetStreamIndex(&index);
  EXPECT_EQ(index, 1);
  // Switching must swap the roles. One silent renderer means that the file's own stream went quiet
  // as the added one became audible.
  volumes = RendererVolumes(*lib_);
  EXPECT_EQ(std::count(volumes.begin(), volumes.end(), -10000L), 1);

  // A file that is not there adds nothing.
  EXPECT_LT(lib_->Sound_LoadExternal((kMedia + L"missing.wav").c_str()), 0);
  lib_->Sound_GetStreamsCount(&count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(RendererVolumes(*lib_).size(), 2u);
}

// Speed play: the position advances at the rate asked for (Wine's graph
// alone keeps 1x); the clock never jumps when the rate changes. Each audio
// stream goes through our stretcher, whatever its sample format.
TEST_F(RendererPlayback, SpeedPlayMovesThePositionAtTheRate) {
  // The second number is how many stretchers have to be in the sound path, one for each audio
  // stream of the file.
  const struct {
    const wchar_t* file;
    int stretchers;
  } cases[] = {{L"long-a.mkv", 2}, {L"tone24.wav", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.file, c.file + wcslen(c.file)));
    Open(kMedia + c.file);
    ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
    ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 5000));
    for (float rate : {0.5f, 1.5f, 2.0f}) {
      ASSERT_EQ(lib_->Playback_SetRate(rate), S_OK) << rate;
      float told = 0;
      lib_->Playback_GetRate(&told);
      EXPECT_FLOAT_EQ(told, rate);
      // The first change rebuilds the sound path: measure once it plays again.
      const int64_t set = Position();
      // Waiting for 100 ms of progress keeps the gap of the rebuild out of the measurement, which
      // would otherwise come out too slow.
      ASSERT_TRUE(PumpUntil([&] { return Position() > set + 100; }, 5000)) << rate;
      const int64_t from = Position();
      const ULONGLONG start = GetTickCount64();
      Pump(2000);
      // Divides by the time that really passed, since on a busy machine the pump can take longer
      // than the 2000 ms asked for.
      const double moved = double(Position() - from), elapsed = double(GetTickCount64() - start);
      // The tolerance is relative. At 2.0 about 4000 ms are expected in 2000 ms, and 3520 to 4480
      // pass; at 0.5 it is 880 to 1120. A graph stuck at normal speed fails for each of the three
      // rates.
      EXPECT_NEAR(moved / elapsed, rate, 0.12 * rate) << "rate " << rate << ": " << moved << " ms in " << elapsed;
      EXPECT_EQ(State(), kStatePlaying);
    }
    // Looks into the graph itself, because the position alone would advance at the right rate even
    // if the sound were not being stretched.
    IFilterGraph* graph = nullptr;
    ASSERT_GE(lib_->System_GetGraph(&graph), 0);
    ComPtr<IEnumFilters> filters;
    graph->EnumFilters(&filters);
    ComPtr<IBaseFilter> filter;
    int stretchers = 0;
    while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
      FILTER_INFO info{};
      filter->QueryFilterInfo(&info);
      if (info.pGraph) info.pGraph->Release();
      // Compares only the eight characters of the name, so the suffix that the graph adds to a
      // second filter does not hide it.
      if (wcsncmp(info.achName, L"KQ Tempo", 8) != 0) continue;  // a second one is renamed
      ComPtr<IEnumPins> pins;
      filter->EnumPins(&pins);
      ComPtr<IPin> pin, peer;
      int connected = 0;
      while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK)
        if (SUCCEEDED(pin->ConnectedTo(peer.ReleaseAndGetAddressOf()))) ++connected;
      // Input and output both connected means that sound runs through the stretcher. One that
      // merely sits in the graph, or hangs on by one side, is not counted.
      if (connected == 2) ++stretchers;
    }
    graph->Release();
    EXPECT_EQ(stretchers, c.stretchers) << "the sound is not stretched";

    // A rate of zero is refused with an error, whereas one that is too high is accepted and
    // limited. The rate read back is the limited value, 16, and not the 24.2 asked for.
    EXPECT_EQ(lib_->Playback_SetRate(0), E_INVALIDARG);
    // The player's held button asks up to 100x: above the top it runs at the top.
    ASSERT_EQ(lib_->Playback_SetRate(24.2f), S_OK);
    float top = 0;
    lib_->Playback_GetRate(&top);
    EXPECT_FLOAT_EQ(top, 16.0f);
    ASSERT_EQ(lib_->Playback_SetRate(1.0f), S_OK);
    const int64_t before = Position();
    Pump(500);
    EXPECT_GE(Position(), before) << "the position went back when the rate changed";
    lib_->System_CleanUp();
  }
}

// A frame step pauses and moves the picture by one frame (10 per second here).
TEST_F(RendererPlayback, FrameStepMovesOneFrameWhilePaused) {
  Open(kMedia + L"long-a.mkv");
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  ASSERT_TRUE(PumpUntil([&] { return Position() > 300; }, 5000));
  // The first step also pauses playback, so the reference position is taken after it. At ten
  // frames a second one frame is 100 ms: one more step gives 100, and three further steps give 400
  // in all.
  ASSERT_EQ(lib_->Playback_FrameStep(1), S_OK);
  EXPECT_EQ(State(), kStatePaused);
  const int64_t at = Position();
  ASSERT_EQ(lib_->Playback_FrameStep(1), S_OK);
  EXPECT_EQ(Position(), at + 100);
  ASSERT_EQ(lib_->Playback_FrameStep(3), S_OK);
  EXPECT_EQ(Position(), at + 400);
  Pump(300);
  // The comparison is exact because the position has to stand still. If the step had left the
  // clock running, it would have moved on by some 300 ms.
  EXPECT_EQ(Position(), at + 400) << "the picture moves on after a step";
  EXPECT_EQ(State(), kStatePaused);
}

TEST_F(RendererPlayback, SubtitlesFromTheFolderListShowOverThePicture) {
  test::TestFolder subs;
  // The subtitle file bears the clip's name, which is how it is found. The bold tag is there to
  // check that markup is taken out of the copied line.
  subs.WriteFile(L"clip.srt", "1\r\n00:00:00,000 --> 00:00:01,500\r\nFirst <b>line</b>\r\n\r\n"
                              "2\r\n00:00:01,600 --> 00:00:02,000\r\nSecond\r\n");
  // The list of folders is separated by bars: the current folder first, then the test's own
  // folder, where the file really is.
  Open(kMedia + L"clip.mp4", L".|" + subs.Path());
  int32_t count = 0;
  lib_->Subs_GetStreamsCount(&count);
  ASSERT_EQ(count, 1);
  std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
  wchar_t* text = buffer.data();
  ASSERT_EQ(lib_->Subs_GetExternalFileName(&text), S_OK);
  EXPECT_EQ(std::wstring(text), subs.File(L"clip.srt"));
  std::vector<wchar_t> line1(kLongTextBytes / sizeof(wchar_t)), line2(line1.size());
  wchar_t* l1 = line1.data();
  wchar_t* l2 = line2.data();
  // Nothing has played yet, so the position is still at the start. The first line covers 0 to 1500
  // ms and is therefore the current one.
  ASSERT_EQ(lib_->Subs_CopyCurrentLine(&l1, &l2), S_OK);
  EXPECT_EQ(std::wstring(l1), L"First line");
  HWND box = nullptr;
  // The box is looked up again in each round, as it may not exist until the first line is shown.
  // The handle that is found is kept to check the hiding later.
  EXPECT_TRUE(PumpUntil([&] { return (box = TextBox()) != nullptr && IsWindowVisible(box); }, 10000))
      << "no subtitle shown";
  ASSERT_NE(box, nullptr);

  // Jumping to the next line, and hiding the track.
  ASSERT_GE(lib_->Playback_SubNext(), 0);
  // The second line starts at 1600 ms, and jumping to the next line has to move playback to that
  // time.
  EXPECT_NEAR(double(Position()), 1600.0, 50.0);
  ASSERT_EQ(lib_->Subs_ShowHideStream(-1), S_OK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(box); }, 10000)) << "the hidden track still shows";
  int32_t index = 0;
  lib_->Subs_GetStreamIndex(&index);
  EXPECT_EQ(index, -1);
}

// The text tracks a Matroska or MP4 file holds are streams as files beside it are,
// named by their title and language; the first shows without being chosen.
TEST_F(RendererPlayback, HeldTextTracksAreSubtitleStreams) {
  Open(kMedia + L"held-subs.mkv");
  int32_t count = 0;
  lib_->Subs_GetStreamsCount(&count);
  ASSERT_EQ(count, 2);
  // One buffer receives each of the names in turn, so a name has to be compared before the next
  // call overwrites it.
  std::vector<wchar_t> buffer(kLongTextBytes / sizeof(wchar_t));
  wchar_t* name = buffer.data();
  int32_t type = -1;
  LongBool ass = -1;
  ASSERT_EQ(lib_->Subs_GetStreamName(0, 0, &name, &type, &ass), S_OK);
  EXPECT_EQ(std::wstring(name), L"Fran\u00e7ais [fre]");
  EXPECT_EQ(ass, 0);
  ASSERT_EQ(lib_->Subs_GetStreamName(1, -1, &name, &type, &ass), S_OK);
  EXPECT_EQ(std::wstring(name), L"Subtitle 2");
  // The last output tells whether a track is in SubStation format: zero for the plain text track,
  // not zero for the second one. The name shows the default used when a track has neither title
  // nor language.
  EXPECT_NE(ass, 0);
  int32_t index = -1;
  lib_->Subs_GetStreamIndex(&index);
  EXPECT_EQ(index, 0);
  std::vector<wchar_t> file(kNameTextBytes / sizeof(wchar_t));
  wchar_t* f = file.data();
  EXPECT_EQ(lib_->Subs_GetExternalFileName(&f), E_FAIL) << "no file to name";

  // The muxer may shift the lines by the sound's lead-in (some 20 ms).
  ASSERT_GE(lib_->Playback_SetPosition(800, 0), 0);
  // 800 ms lies well inside the first line, so the shift of some 20 ms cannot decide which line is
  // current.
  std::vector<wchar_t> line1(kLongTextBytes / sizeof(wchar_t)), line2(line1.size());
  wchar_t* l1 = line1.data();
  wchar_t* l2 = line2.data();
  ASSERT_EQ(lib_->Subs_CopyCurrentLine(&l1, &l2), S_OK);
  EXPECT_EQ(std::wstring(l1), L"Held line");
  HWND box = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (box = TextBox()) != nullptr && IsWindowVisible(box); }, 10000))
      << "no subtitle shown";
  ASSERT_GE(lib_->Playback_SubNext(), 0);
  EXPECT_NEAR(double(Position()), 1600.0, 50.0);

  // The SubStation track on track 2 reads its own line.
  ASSERT_EQ(lib_->Subs_SwitchStream2(1), S_OK);
  ASSERT_EQ(lib_->Subs_CopyCurrentLine(&l1, &l2), S_OK);
  // This track has two texts at the same time, and they arrive separately: the ordinary one in the
  // first buffer and the one placed at the top in the second.
  EXPECT_EQ(std::wstring(l1), L"Held second");
  EXPECT_EQ(std::wstring(l2), L"Held on top");

  // MP4's timed text tracks the same way.
  Open(kMedia + L"held-subs.mp4");
  // The MP4 file was opened over the Matroska one without a clean-up, so a count of two also shows
  // that the earlier file's tracks are gone.
  lib_->Subs_GetStreamsCount(&count);
  ASSERT_EQ(count, 2);
  ASSERT_EQ(lib_->Subs_GetStreamName(0, 0, &name, &type, &ass), S_OK);
  EXPECT_EQ(std::wstring(name), L"Fran\u00e7ais [fre]");
  ASSERT_EQ(lib_->Subs_GetStreamName(1, -1, &name, &type, &ass), S_OK);
  EXPECT_EQ(std::wstring(name), L"Subtitle 2 [ger]");
  EXPECT_EQ(ass, 0);
  ASSERT_GE(lib_->Playback_SetPosition(800, 0), 0);
  ASSERT_EQ(lib_->Subs_CopyCurrentLine(&l1, &l2), S_OK);
  EXPECT_EQ(std::wstring(l1), L"Held line");
  ASSERT_GE(lib_->Playback_SubNext(), 0);
  EXPECT_NEAR(double(Position()), 1600.0, 50.0);
}

TEST_F(RendererPlayback, OnScreenMessageShowsForItsDuration) {
  Open(kMedia + L"clip.mp4");
  ASSERT_EQ(lib_->Video_DisplayMessage(5, L"Seek: 0:00:01", 600, 14, L"Arial", 0xFFFFFF, 0, 0, 1),
            S_OK);
  // Looked up without pumping, so the box has to exist as soon as the call returns. Playback was
  // never started, which means that messages also show over a stopped file.
  HWND box = TextBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindowVisible(box));
  RECT r{};
  GetWindowRect(box, &r);
  MapWindowPoints(nullptr, panel_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_LT(r.top, 60) << "position code 5 is the top centre";
  // The message was asked to stay for 600 ms, and the longer limit only allows for a slow machine.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(box); }, 3000));
}

TEST_F(RendererPlayback, MediaInformationOfAFile) {
  ASSERT_EQ(lib_->System_ExtMediaInfoOpen((kMedia + L"clip.mp4").c_str()), S_OK);
  std::vector<wchar_t> buffer(kMediaInfoTextBytes / sizeof(wchar_t));
  // The kind selects the section that is asked: 0 for the file as a whole, 1 for the video, and in
  // the next test 2 for the sound.
  auto get = [&](int kind, const wchar_t* name) {
    wchar_t* text = buffer.data();
    lib_->System_GetExtMediaInfo(kind, 0, name, &text);
    return std::wstring(text);
  };
  EXPECT_EQ(get(1, L"Width"), L"320");
  // The field name is deliberately in lower case here, so names have to be matched without regard
  // to case.
  EXPECT_EQ(get(1, L"height"), L"240");
  EXPECT_EQ(get(0, L"VideoCount"), L"1");
  EXPECT_EQ(get(0, L"AudioCount"), L"1");
  EXPECT_NEAR(std::stod(get(0, L"Duration")), 2000.0, 100.0);
  EXPECT_EQ(get(0, L"Title"), L"");
  EXPECT_EQ(lib_->System_ExtMediaInfoClose(), S_OK);
  // After closing, a query gives an empty text and not the old answer, so nothing of the last file
  // is left behind.
  EXPECT_EQ(get(1, L"Width"), L"");
  EXPECT_NE(lib_->System_ExtMediaInfoOpen((kMedia + L"missing.mp4").c_str()), S_OK);

  // Tags of an MP3 file.
  ASSERT_EQ(lib_->System_ExtMediaInfoOpen((kMedia + L"tone.mp3").c_str()), S_OK);
  EXPECT_EQ(get(0, L"Title"), L"Test Tone");
  EXPECT_EQ(get(0, L"Performer"), L"KQ Tests");
  EXPECT_EQ(get(0, L"Track/Position"), L"3");
  // A kind of stream that the file lacks gives an empty text, not "0". Callers have to treat the
  // empty answer as none.
  EXPECT_EQ(get(0, L"VideoCount"), L"");
  EXPECT_EQ(get(0, L"AudioCount"), L"1");
  EXPECT_EQ(lib_->System_ExtMediaInfoClose(), S_OK);
}

TEST_F(RendererPlayback, MediaInformationNamesCodecsRatesChannelsAndLanguages) {
  std::vector<wchar_t> buffer(kMediaInfoTextBytes / sizeof(wchar_t));
  auto get = [&](int kind, int stream, const wchar_t* name) {
    wchar_t* text = buffer.data();
    lib_->System_GetExtMediaInfo(kind, stream, name, &text);
    return std::wstring(text);
  };
  ASSERT_EQ(lib_->System_ExtMediaInfoOpen((kMedia + L"languages.mkv").c_str()), S_OK);
  EXPECT_EQ(get(1, 0, L"Format"), L"AVC");
  EXPECT_EQ(get(1, 0, L"CodecID"), L"V_MPEG4/ISO/AVC");
  EXPECT_EQ(get(1, 0, L"FrameRate/String"), L"25.000 FPS");
  // Both tracks have the same format, so only the language checks below can tell whether the
  // stream number is respected.
  for (int stream : {0, 1}) {
    EXPECT_EQ(get(2, stream, L"Format"), L"AAC") << stream;
    EXPECT_EQ(get(2, stream, L"Channel(s)/String"), L"1 channel") << stream;
    EXPECT_EQ(get(2, stream, L"SamplingRate/String"), L"44.1 kHz") << stream;
  }
  EXPECT_EQ(get(2, 0, L"Language/String"), L"eng");
  EXPECT_EQ(get(2, 1, L"Language/String"), L"ger");
  EXPECT_EQ(get(0, 0, L"TextCount"), L"");
  EXPECT_EQ(lib_->System_ExtMediaInfoClose(), S_OK);
  // The video's own bit rate is a part of the whole file's.
  for (const wchar_t* file : {L"languages.mkv", L"clip.mp4"}) {
    ASSERT_EQ(lib_->System_ExtMediaInfoOpen((kMedia + file).c_str()), S_OK);
    // The number conversion stops at the first character that is not a digit, which drops the unit
    // from the overall rate's text. That rate is in kilobits, hence the factor of 1000 in the
    // comparison. An empty answer becomes 0 and fails the lower limit.
    const long long rate = std::wcstoll(get(1, 0, L"BitRate").c_str(), nullptr, 10);
    const long long overall = std::wcstoll(get(0, 0, L"OverallBitRate/String").c_str(), nullptr, 10);
    EXPECT_GT(rate, 1000) << Ascii(file);
    EXPECT_LT(rate, overall * 1000) << Ascii(file);
    // The text is the rate rounded to the nearest thousand: 128499 gives 128 kb/s and 128500 gives
    // 129 kb/s.
    EXPECT_EQ(get(1, 0, L"BitRate/String"), std::to_wstring((rate + 500) / 1000) + L" kb/s");
    EXPECT_EQ(lib_->System_ExtMediaInfoClose(), S_OK);
  }
  // Sound whose headers we do not read: the format from the name, the rest
  // as the graph renders it.
  ASSERT_EQ(lib_->System_ExtMediaInfoOpen((kMedia + L"tone.wav").c_str()), S_OK);
  EXPECT_EQ(get(2, 0, L"Format"), L"PCM");
  EXPECT_EQ(get(2, 0, L"Channel(s)"), L"1");
  EXPECT_EQ(get(2, 0, L"SamplingRate"), L"44100");
  EXPECT_EQ(lib_->System_ExtMediaInfoClose(), S_OK);
}

TEST_F(RendererPlayback, ChaptersFromTheContainerAreTheFilesParts) {
  Open(kMedia + L"chapters.mkv");
  int32_t count = -1, current = -2;
  // The first argument chooses what is counted, 1 for chapters and 0 for titles. A plain file has
  // chapters but no titles.
  ASSERT_EQ(lib_->Playback_GetPartsCount(1, 0, &count), S_OK);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(lib_->Playback_GetPartsCount(0, -1, &count), S_OK);
  EXPECT_EQ(count, 0) << "no titles in a file";
  std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
  // A part's name carries its start in milliseconds in brackets before the title. An index past
  // the last chapter gives an empty text, as the fourth name checks.
  auto name = [&](int index) {
    wchar_t* text = buffer.data();
    lib_->Playback_GetPartName(1, 0, index, &text);
    return std::wstring(text);
  };
  EXPECT_EQ(name(0), L"[0] Opening");
  EXPECT_EQ(name(1), L"[10000] Middle");
  EXPECT_EQ(name(2), L"[20000] Closing");
  EXPECT_EQ(name(3), L"");
  ASSERT_EQ(lib_->Playback_GetCurrentPart(1, &current), S_OK);
  EXPECT_EQ(current, 0);

  ASSERT_GE(lib_->Playback_NextChapter(), 0);
  // The range starts slightly before the chapter's 10000 ms, because a seek may land a little
  // early, and it ends far short of the next chapter at 20000.
  EXPECT_TRUE(PumpUntil([&] { return Position() >= 9900 && Position() < 12000; }, 5000)) << Position();
  ASSERT_EQ(lib_->Playback_GetCurrentPart(1, &current), S_OK);
  EXPECT_EQ(current, 1);
  ASSERT_GE(lib_->Playback_GoToPart(1, 0, 2), 0);
  EXPECT_TRUE(PumpUntil([&] { return Position() >= 19900 && Position() < 22000; }, 5000)) << Position();
  // At the start of a chapter, back to the one before it.
  ASSERT_GE(lib_->Playback_PrevChapter(), 0);
  EXPECT_TRUE(PumpUntil([&] { return Position() >= 9900 && Position() < 12000; }, 5000)) << Position();
  // Past the last chapter nothing moves.
  ASSERT_GE(lib_->Playback_GoToPart(1, 0, 2), 0);
  // Nothing to go to is reported as S_FALSE, a success code, so callers that only test for failure
  // will not notice that nothing moved.
  EXPECT_EQ(lib_->Playback_NextChapter(), S_FALSE);

  // A file without chapters has none.
  Open(kMedia + L"clip.mp4");
  ASSERT_EQ(lib_->Playback_GetPartsCount(1, 0, &count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lib_->Playback_NextChapter(), S_FALSE);
}

// A DVD-Video folder plays its longest title with the title's chapters. No
// MPEG program stream demuxer is at hand here: the title's VOB holds a clip
// the graph can play.
TEST_F(RendererPlayback, DvdFolderPlaysItsLongestTitleWithItsChapters) {
  test::TestFolder disc;
  CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr);
  // One sector of zeros stands in for the disc's main table. It lists no titles, so these have to
  // come from the title sets themselves.
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", std::string(2048, '\0'));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", test::TitleSetIfo({{{8000}, {1}}}));
  // Each title is a list of cell lengths in milliseconds and the cells at which its chapters
  // start. The second has 10000 + 6000 + 4000 + 10000 = 30000 ms, and chapters at cells 1, 2 and 4
  // start at 0, 10000 and 20000.
  disc.WriteFile(L"VIDEO_TS\\VTS_02_0.IFO", test::TitleSetIfo({{{4000}, {1}}, {{10000, 6000, 4000, 10000}, {1, 2, 4}}}));
  ASSERT_TRUE(CopyFileW((kMedia + L"long-a.mkv").c_str(), disc.File(L"VIDEO_TS\\VTS_02_1.VOB").c_str(), FALSE));
  int64_t firstId = 0;
  // The same disc is opened by its folder and then by its main table file, and every check has to
  // hold for both.
  for (const std::wstring& start : {disc.Path(), disc.File(L"VIDEO_TS\\VIDEO_TS.IFO")}) {
    Open(start);
    // Set 1's title has no stream: set 2's two titles, the longer playing.
    int32_t count = -1, current = -1;
    ASSERT_EQ(lib_->Playback_GetPartsCount(0, -1, &count), S_OK);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(lib_->Playback_GetCurrentPart(0, &current), S_OK);
    // Titles count from 0 in these calls, so 1 is the second title, which at 30 seconds is longer
    // than the first at 4.
    EXPECT_EQ(current, 1);
    ASSERT_EQ(lib_->Playback_GetPartsCount(1, 1, &count), S_OK);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(lib_->Playback_GetPartsCount(1, 0, &count), S_OK);
    EXPECT_EQ(count, 1) << "the other title's chapters";
    std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
    wchar_t* text = buffer.data();
    lib_->Playback_GetPartName(1, 1, 2, &text);
    EXPECT_EQ(std::wstring(text), L"[20000] Chapter 3");
    int64_t duration = 0;
    lib_->Playback_GetDuration(&duration);
    EXPECT_NEAR(double(duration), 30000.0, 1000.0) << "the longest title's video";
    ASSERT_GE(lib_->Playback_NextChapter(), 0);
    EXPECT_TRUE(PumpUntil([&] { return Position() >= 9900 && Position() < 12000; }, 5000)) << Position();
    // The disc's identity, whichever way it was opened; the time in the title.
    int64_t id = 0;
    ASSERT_EQ(lib_->DVD_GetDiscID(&id), S_OK);
    EXPECT_GT(id, 0);
    // The first round stores the identity and the second has to find the same one. It is known to
    // be greater than zero, so zero can mean "not yet stored".
    if (!firstId) firstId = id;
    EXPECT_EQ(id, firstId);
    // The arguments are title, chapter, hours, minutes and seconds. A title or chapter of 0 leaves
    // that part out, so this goes to second 25 of the current title.
    ASSERT_GE(lib_->DVD_SetPosition(0, 0, 0, 0, 25), 0);
    EXPECT_TRUE(PumpUntil([&] { return Position() >= 24900 && Position() < 27000; }, 5000)) << Position();
    int32_t h = -1, m = -1, s = -1;
    ASSERT_EQ(lib_->DVD_GetCurPosition(&h, &m, &s), S_OK);
    EXPECT_EQ(h * 3600 + m * 60 + s, 25);
    // Here chapters count from 1, unlike in the part calls, so chapter 2 is the one that starts at
    // 10000 ms.
    ASSERT_GE(lib_->DVD_SetPosition(0, 2, 0, 0, 0), 0);
    EXPECT_TRUE(PumpUntil([&] { return Position() >= 9900 && Position() < 12000; }, 5000)) << "chapter 2's start";
    // A chapter of the other title plays that title, from the chapter.
    ASSERT_GE(lib_->Playback_GoToPart(1, 0, 0), 0);
    ASSERT_EQ(lib_->Playback_GetCurrentPart(0, &current), S_OK);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(PumpUntil([&] { return Position() < 2000; }, 5000)) << Position();
    // A title of -1 stands for the one now playing. It has a single chapter, which confirms that
    // the title really changed.
    ASSERT_EQ(lib_->Playback_GetPartsCount(1, -1, &count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(lib_->Playback_GoToPart(1, 2, 0), E_INVALIDARG) << "no third title";
    // Back by position: title 2 (from 1), at a time.
    ASSERT_GE(lib_->DVD_SetPosition(2, 1, 0, 0, 12), 0);
    // Position calls count titles from 1 and part calls from 0, so title 2 comes back as index 1.
    ASSERT_EQ(lib_->Playback_GetCurrentPart(0, &current), S_OK);
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(PumpUntil([&] { return Position() >= 11900 && Position() < 14000; }, 5000)) << Position();
    lib_->System_CleanUp();
  }
  // A file is no disc.
  Open(kMedia + L"clip.mp4");
  int64_t id = -1;
  // Besides the error the output has to be set to 0, so that a caller who ignores the result does
  // not keep an old identity.
  EXPECT_EQ(lib_->DVD_GetDiscID(&id), E_NOTIMPL);
  EXPECT_EQ(id, 0);
  // A folder with no title set does not open.
  test::TestFolder empty;
  EXPECT_LT(lib_->Playback_OpenFile(empty.Path().c_str(), L"", L".", 0), 0);
}

// A title whose stream the disc cut into two VOB files plays as one stream:
// its whole length, and past the cut. The disc's table lists its angles.
TEST_F(RendererPlayback, ATitleCutIntoTwoFilesPlaysAsOneAndTellsItsAngles) {
  std::ifstream in(std::filesystem::path(kMedia + L"long-a.mkv"), std::ios::binary);
  // The extra parentheses around the first argument are needed: without them the line would
  // declare a function and not a string.
  const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(stream.size(), 4096u);
  test::TestFolder disc;
  CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr);
  // The third number is the angle count that is checked below, and the fourth agrees with the
  // title's three chapters.
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", test::VideoManagerIfo({{1, 1, 2, 3}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO", test::TitleSetIfo({{{10000, 10000, 10000}, {1, 2, 3}}}));
  // Two files from one stream: the second part has no header of its own, so it can be played only
  // as the continuation of the first.
  const std::vector<std::string> parts = test::VobParts(stream, 2);
  ASSERT_EQ(parts.size(), 2u);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", parts[0]);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_2.VOB", parts[1]);
  Open(disc.Path());
  EXPECT_NEAR(double(Duration()), 30000.0, 1000.0);
  // Past the cut (about half-way) the picture goes on.
  ASSERT_GE(lib_->Playback_GoToPart(1, 0, 2), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  // The third chapter starts at 20000 ms, so reaching 21500 takes real playback beyond the cut and
  // not just a seek that was accepted.
  EXPECT_TRUE(PumpUntil([&] { return Position() >= 21500; }, 10000)) << Position();
  EXPECT_EQ(State(), kStatePlaying);
  ASSERT_GE(lib_->Playback_PrevChapter(), 0);
  EXPECT_TRUE(PumpUntil([&] { return Position() >= 10000 && Position() < 13000; }, 5000)) << Position();

  int32_t angles = -1, current = -1;
  ASSERT_EQ(lib_->DVD_GetAnglesCount(&angles, &current), S_OK);
  EXPECT_EQ(angles, 2);
  // The current angle is told counting from 1, while the naming and choosing calls count from 0.
  // Index 1 is therefore "Angle 2", and index 2 is out of range.
  EXPECT_EQ(current, 1);
  std::vector<wchar_t> buffer(kNameTextBytes / sizeof(wchar_t));
  wchar_t* text = buffer.data();
  ASSERT_EQ(lib_->DVD_GetAngleName(1, &text), S_OK);
  EXPECT_EQ(std::wstring(text), L"Angle 2");
  EXPECT_EQ(lib_->DVD_SetAngle(0), S_OK);
  EXPECT_EQ(lib_->DVD_SetAngle(1), E_NOTIMPL) << "its cells tell no sectors: only the first angle plays";
  EXPECT_EQ(lib_->DVD_SetAngle(2), E_INVALIDARG);
  EXPECT_EQ(lib_->DVD_SetMenu(3, 0), E_NOTIMPL) << "no menus without a navigator";
  lib_->System_CleanUp();
}

// A title filmed from two angles: the angle block's two cells are a clip
// each (blue-grey, red), one after the other in the title set's files.
// Another angle goes on from the same time, in the state it was.
TEST_F(RendererPlayback, AnotherAnglePlaysItsOwnCellsFromTheSameTime) {
  // Pads to whole sectors of 2048 bytes, since the cells are addressed by sector. 5000 bytes make
  // 3 sectors, or 6144 bytes; a size that already fits stays as it is.
  auto sectors = [](std::string bytes) {
    bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
    return bytes;
  };
  const std::string first = sectors(FileBytes(kMedia + L"long-a.mkv"));
  const std::string second = sectors(FileBytes(kMedia + L"angle-red.mkv"));
  ASSERT_GT(first.size(), 4096u);
  ASSERT_GT(second.size(), 4096u);
  // The cell table uses sector ranges that include their last sector: the first clip takes 0 to n1
  // - 1, and the second n1 to n1 + n2 - 1.
  const uint32_t n1 = uint32_t(first.size() / 2048), n2 = uint32_t(second.size() / 2048);
  test::TestFolder disc;
  CreateDirectoryW(disc.File(L"VIDEO_TS").c_str(), nullptr);
  disc.WriteFile(L"VIDEO_TS\\VIDEO_TS.IFO", test::VideoManagerIfo({{1, 1, 2, 1}}));
  disc.WriteFile(L"VIDEO_TS\\VTS_01_0.IFO",
                 test::TitleSetIfo({{{30000, 30000}, {1}}}, {{0x50, 0xD0}}, {}, {{{0, n1 - 1}, {n1, n1 + n2 - 1}}}));
  // The clips are joined before they are split, so the sector numbers run on across both files and
  // the cut need not fall between the two cells.
  const std::vector<std::string> parts = test::VobParts(first + second, 2);
  ASSERT_EQ(parts.size(), 2u);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_1.VOB", parts[0]);
  disc.WriteFile(L"VIDEO_TS\\VTS_01_2.VOB", parts[1]);

  auto pixel = [&] {
    // The window is looked up on each call and not kept, so the check stays valid if a change of
    // angle replaces it.
    HWND video = VideoWindow();
    RECT client{};
    GetClientRect(video, &client);
    HDC dc = GetDC(video);
    const COLORREF c = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(video, dc);
    return c;
  };
  auto looksLike = [](COLORREF c, int r, int g, int b) {
    return std::abs(GetRValue(c) - r) < 24 && std::abs(GetGValue(c) - g) < 24 && std::abs(GetBValue(c) - b) < 24;
  };
  auto blueGrey = [&] { return looksLike(pixel(), 0x33, 0x66, 0xCC); };
  auto red = [&] { return looksLike(pixel(), 0xCC, 0x33, 0x33); };
  auto angle = [&] {
    int32_t angles = -1, current = -1;
    lib_->DVD_GetAnglesCount(&angles, &current);
    return current;
  };

  Open(disc.Path());
  // The two cells are alternatives for the same stretch of time, so the title lasts 30 seconds and
  // not 60.
  EXPECT_NEAR(double(Duration()), 30000.0, 1000.0);
  ASSERT_GE(lib_->Playback_SetPosition(5000, 0), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  // Blue-grey has to be seen first, as it shows that the first angle was playing. The position
  // reached here is the lower limit for the check after the switch.
  ASSERT_TRUE(PumpUntil([&] { return Position() >= 6000 && blueGrey(); }, 10000)) << std::hex << pixel();
  ASSERT_EQ(lib_->DVD_SetAngle(1), S_OK);
  EXPECT_EQ(angle(), 2) << "the current angle counts from 1";
  EXPECT_TRUE(PumpUntil(red, 10000)) << std::hex << pixel();
  test::SaveShot(main_, L"dvd-second-angle.png");
  EXPECT_GE(Position(), 6000) << "on from the same time";
  EXPECT_LT(Position(), 15000);
  EXPECT_EQ(State(), kStatePlaying);
  EXPECT_NEAR(double(Duration()), 30000.0, 1000.0);

  // Back to the first angle while paused: it stays paused, at its time.
  ASSERT_GE(lib_->Playback_SetState(kStatePaused), 0);
  ASSERT_TRUE(PumpUntil([&] { return State() == kStatePaused; }, 5000));
  const int64_t paused = Position();
  ASSERT_EQ(lib_->DVD_SetAngle(0), S_OK);
  EXPECT_EQ(angle(), 1);
  EXPECT_TRUE(PumpUntil(blueGrey, 10000)) << std::hex << pixel();
  EXPECT_EQ(State(), kStatePaused);
  // The position may differ by up to a second, as the other clip need not have a frame to start
  // from at exactly the same time.
  EXPECT_NEAR(double(Position()), double(paused), 1000.0);
  EXPECT_EQ(lib_->DVD_SetAngle(2), E_INVALIDARG);
  lib_->System_CleanUp();
}

TEST_F(RendererPlayback, StampedTimesAndTheDebugOverlayFollowThePicture) {
  Open(kMedia + L"long-a.mkv");
  ASSERT_GE(lib_->Playback_SetPosition(5000, 0), 0);
  ASSERT_GE(lib_->Playback_SetState(kStatePaused), 0);
  // The screenshots below are compared byte for byte, so the picture must stand still at a known
  // time before the first is taken.
  ASSERT_TRUE(PumpUntil([&] { return State() == kStatePaused && Position() >= 5000; }, 5000));
  Pump(500);
  test::TestFolder folder;
  auto shot = [&](const wchar_t* name, const wchar_t* info) {
    const std::wstring file = folder.File(name);
    EXPECT_EQ(lib_->Video_SaveScreenshot(file.c_str(), kImageBmp, -1, info, 0, 0), S_OK) << Ascii(info);
    return FileBytes(file);
  };
  // The placeholders are drawn as the picture's time, in any spelling.
  const std::string filled = shot(L"a.bmp", L"T {POSITION} / {duration} - {Remains}");
  // Equal bytes mean that the same text was drawn over the same frame. At 5 of 30 seconds, 25
  // remain. The misspelt placeholder must not be filled in, so its image has to differ.
  EXPECT_EQ(filled, shot(L"b.bmp", L"T 0:00:05 / 0:00:30 - 0:00:25"));
  EXPECT_NE(filled, shot(L"c.bmp", L"T {POSITIONS} / {duration} - {Remains}"));

  // The debug overlay names the file over the picture, and goes again.
  ASSERT_GE(lib_->System_ShowDebugInfo(-1), 0);
  // Visits every text box in the panel, since subtitles and messages use the same window class.
  // Only a visible one that holds the file's name counts as the overlay.
  auto overlay = [&] {
    for (HWND h = FindWindowExW(panel_, nullptr, L"KQRendererText", nullptr); h;
         h = FindWindowExW(panel_, h, L"KQRendererText", nullptr)) {
      wchar_t text[256] = {};
      GetWindowTextW(h, text, 256);
      if (IsWindowVisible(h) && std::wstring(text).find(L"long-a.mkv") != std::wstring::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(PumpUntil(overlay, 3000));
  ASSERT_GE(lib_->System_ShowDebugInfo(0), 0);
  EXPECT_TRUE(PumpUntil([&] { return !overlay(); }, 3000));
}

TEST_F(RendererPlayback, MissingFileFailsAndLeavesNothingLoaded) {
  EXPECT_LT(lib_->Playback_OpenFile((kMedia + L"missing.mp4").c_str(), L"", L".", 0), 0);
  EXPECT_EQ(State(), kStateStopped);
  EXPECT_LT(lib_->Playback_SetState(kStatePlaying), 0);
  int32_t code = -1, sub = -1;
  // A failed open reports its result directly and leaves no event in the queue.
  EXPECT_EQ(lib_->System_GetNotify(&code, &sub), S_FALSE);
  TAudioSetup audio{};
  audio.audio_out_device = L"Default DirectSound Device";
  audio.boost = 7;
  // The call fails but the settings are kept all the same, as the values read back below show.
  // They are then there for the next file.
  EXPECT_EQ(lib_->Sound_SetParams(&audio), E_FAIL) << "nothing loaded to apply it to";
  TAudioSetup back{};
  lib_->Sound_GetParams(&back);
  EXPECT_EQ(back.boost, 7);
  EXPECT_EQ(std::wstring(back.audio_out_device), L"Default DirectSound Device");
}

// The library's one filter of its own with a page is its WASAPI output: any
// other class id is refused at once, with no frame shown.
TEST_F(RendererPlayback, AnUnknownInternalFilterHasNoPropertyPage) {
  const TGUID unknown{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(lib_->Filters_ShowInternalFilterPropertyPage(unknown, main_), E_INVALIDARG);
  Open(kMedia + L"tone.mp3");
  EXPECT_EQ(lib_->Filters_ShowInternalFilterPropertyPage(unknown, main_), E_INVALIDARG) << "nor a playing one";
}

// The player's configuration in the registry: a renderer type of 3 plays no
// picture, and a forbidden preview shows none.
class RendererConfigured : public RendererPlayback {
 protected:
  // The second System_Setup hands over the preview panel created here. The panel is a child of the
  // main window and goes with it.
  void SetUp() override {
    RendererPlayback::SetUp();
    Write(L"Video", L"rendType", 3);
    Write(L"System", L"AllowPreview", 0);
    preview_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 240, 160, 90, main_,
                               nullptr, nullptr, nullptr);
    ASSERT_EQ(lib_->System_Setup(main_, panel_, preview_, -1, 0), S_OK);
  }
  void TearDown() override {
    // The library is taken down first and its settings are removed afterwards. Keys left behind
    // would change how later tests, and later runs for this user, behave.
    RendererPlayback::TearDown();
    RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\KQ-Renderer");
  }
  static void Write(const wchar_t* section, const wchar_t* name, DWORD value) {
    const std::wstring key = std::wstring(L"SOFTWARE\\KQ-Renderer\\") + section;
    // Creates the key if it is not there yet, so no separate step is needed to prepare the
    // registry.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof(value));
  }
  // Gives back what the library wrote: 1 for a frame shown, 0 for a preview that is refused, or -1
  // if it wrote nothing at all.
  int32_t Preview(int64_t ms) {
    int32_t shown = -1;
    lib_->Playback_PreviewSetPosition(ms, -1, 12, 0xFFFFFF, 0, 2, 2, 0, 0, &shown, -1, 0);
    return shown;
  }
  HWND preview_ = nullptr;
};

TEST_F(RendererConfigured, NoVideoRendererTypeAndNoPreview) {
  Open(kMedia + L"clip.mp4");
  EXPECT_EQ(VideoWindow(), nullptr) << "renderer type 3 shows no picture";
  ASSERT_GE(lib_->Playback_SetState(kStatePlaying), 0);
  // The sound still drives the clock, so the position advances although no picture window exists.
  ASSERT_TRUE(PumpUntil([&] { return Position() > 200; }, 5000));
  EXPECT_EQ(Preview(1000), 0);
  EXPECT_EQ(GetWindow(preview_, GW_CHILD), nullptr);
}

TEST_F(RendererConfigured, AllowedPreviewShowsAFrameInThePreviewPanel) {
  // Replaces the values written by SetUp. This has to happen before the file is opened, because
  // the renderer type decides whether a picture window is made.
  Write(L"Video", L"rendType", 0);
  Write(L"System", L"AllowPreview", 1);
  Open(kMedia + L"clip.mp4");
  EXPECT_NE(VideoWindow(), nullptr);
  EXPECT_EQ(Preview(1000), 1);
  // The frame is painted into the panel itself, fitted with bands around it.
  EXPECT_EQ(GetWindow(preview_, GW_CHILD), nullptr);
  const auto centre = [&] {
    HDC dc = GetDC(preview_);
    // In a panel of 160x90 a 4:3 picture is 120x90, with bands of 20 on the left and right. The
    // point (80, 10) is therefore picture even though it is close to the top.
    const COLORREF c = GetPixel(dc, 80, 10);  // the part of the panel inside the client area
    ReleaseDC(preview_, dc);
    return c;
  };
  COLORREF c = centre();
  EXPECT_NEAR(GetRValue(c), 0x33, 24);
  EXPECT_NEAR(GetGValue(c), 0x66, 24);
  EXPECT_NEAR(GetBValue(c), 0xCC, 24);
  // Erased, the panel gets its frame again when asked.
  HDC dc = GetDC(preview_);
  RECT all{0, 0, 160, 90};
  // White is far from the clip's colour in every channel, so the checks that follow pass only if
  // the frame was really painted again.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(preview_, dc);
  EXPECT_EQ(lib_->Video_PreviewUpdatePosition(), S_OK);
  c = centre();
  EXPECT_NEAR(GetBValue(c), 0xCC, 24);
  EXPECT_NEAR(GetRValue(c), 0x33, 24);
  EXPECT_EQ(lib_->Video_PreviewFormHide(), S_OK);
}

TEST_F(RendererPlayback, ThumbnailSheetAndScreenshotSeries) {
  Open(kMedia + L"clip.mp4");
  ASSERT_GE(lib_->Playback_SetState(kStatePaused), 0);
  ASSERT_TRUE(PumpUntil([&] { return State() == kStatePaused; }, 3000));
  test::TestFolder folder;
  const std::wstring sheet = folder.File(L"sheet.png");
  // Members that are not set stay zero or null. The labels are passed in as text, so their wording
  // is up to the caller.
  TPreviewParams params{};
  params.file_name = sheet.c_str();
  params.format = kImagePng;
  params.rows = 2;
  params.cols = 3;
  params.width = 600;
  params.file_name_text = L"File:";
  params.duration_text = L"Duration:";
  params.video_text = L"Video:";
  ASSERT_EQ(lib_->Video_SaveThumbnails(&params), S_OK);
  Pixel p{};
  UINT w = 0, h = 0;
  // The point lies in the middle column and the lower of the two rows, clear of the text above the
  // pictures.
  ASSERT_TRUE(ReadPixel(sheet, 0.5, 0.75, p, w, h));
  EXPECT_EQ(w, 600u);
  EXPECT_NEAR(p.b, 0xCC, 24) << "a picture of the clip in the lower half";

  const std::wstring series = folder.File(L"shot.jpg");
  // Three pictures are asked for, and each file name gets a number with two digits before its
  // extension. The check for a fourth file makes sure that the count is kept exactly.
  ASSERT_EQ(lib_->Video_SaveScreenshotsPack(series.c_str(), kImageJpeg, 3, 0, nullptr, 80, 0), S_OK);
  for (const wchar_t* name : {L"shot_01.jpg", L"shot_02.jpg", L"shot_03.jpg"})
    EXPECT_TRUE(folder.Exists(name));
  EXPECT_FALSE(folder.Exists(L"shot_04.jpg"));
  EXPECT_EQ(State(), kStatePaused) << "the series leaves playback as it was";
}

}  // namespace
}  // namespace kq
