#pragma once
// An engine over the recording renderer, with a host that records what the
// engine asks of the main window and the player controller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LanguageManager.h"
#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "playback/PlayerVideo.h"
#include "playback/RecordingRenderer.h"

namespace kq::test {

// Skips loading a library: Bind returns the table given at construction. Passing loads as false
// lets a test take the path where Load fails.
class FakeLoader : public IRendererLoader {
 public:
  explicit FakeLoader(TGraphBuilder table, bool loads = true) : table_(table), loads_(loads) {}
  bool Load() override { return loads_; }
  void Unload() override {}
  TGraphBuilder Bind() override { return table_; }
  // Notes the code instead of ending the test process; exitCode stays -1 until the engine asks to
  // exit.
  void ExitProgram(int32_t code) override { exitCode = code; }
  int32_t exitCode = -1;

 private:
  TGraphBuilder table_;
  bool loads_;
};

// Gives the same answer to each write, registry unavailable and ini in use, overwriting whatever
// the caller passed in. The size of writes tells how often the engine wrote.
class CountingWriter : public IRendererConfigWriter {
 public:
  void Write(bool urlPlaying, bool& regAvailable, bool& useIni) override {
    writes.push_back(urlPlaying);
    regAvailable = false;
    useIni = true;
  }
  std::vector<bool> writes;  // urlPlaying of each write
};

// Fields such as volume or duration are inputs a test sets; events, osd, messages and clipboard
// hold what the engine asked for. Calls not overridden keep the interface's defaults.
class RecordingHost : public IPlayerVideoHost {
 public:
  // Two distinct non-null values that let recorded calls tell the windows apart. They are not real
  // windows and must not reach a system call.
  RendererWindow MainWindowHandle() override { return reinterpret_cast<RendererWindow>(0x10); }
  RendererWindow VideoPanelHandle() override { return reinterpret_cast<RendererWindow>(0x20); }
  std::wstring LoadedFileName() override { return loaded; }
  bool SpeedPlayLatched() override { return speedLatched; }
  bool PlayerBusy() override { return busy; }
  int64_t PlayerDuration() override { return duration; }
  int32_t PlayerVolume() override { return volume; }
  int32_t PlayerNormalVolume() override { return normalVolume; }
  // Both stores and records: SetPlayerVolume(40) leaves volume at 40 and adds "volume 40". The
  // maximum below is stored without an event.
  void SetPlayerVolume(int32_t v) override { volume = v, events.push_back(L"volume " + std::to_wstring(v)); }
  void SetPlayerMaxVolume(int32_t v) override { maxVolume = v; }
  bool PlayingIsUrl() override { return urlEntry; }
  std::wstring PlayingTitle() override { return title; }
  void PlayNext() override { events.push_back(L"next"); }
  void PlayPrevious() override { events.push_back(L"previous"); }
  void SeekTo(int64_t p) override { events.push_back(L"seek " + std::to_wstring(p)); }
  void EntryBroken() override { events.push_back(L"broken"); }
  void ClearRadioStream() override { events.push_back(L"radio cleared"); }
  void EntryMediaFlags(bool v, bool a) override {
    // Video without audio gives "flags V-", audio alone "flags -A".
    events.push_back(std::wstring(L"flags ") + (v ? L"V" : L"-") + (a ? L"A" : L"-"));
  }
  void OsdInfo(const std::wstring& text, int32_t extra, bool overVideoOnly, bool, int32_t addToFontSize) override {
    // One call adds one element to each of the four vectors, so their last elements belong to the
    // same display request.
    osd.push_back(text);
    osdExtra.push_back(extra);
    osdOverVideo.push_back(overVideoOnly);
    osdFontAdded.push_back(addToFontSize);
  }
  TOsdLook OsdLook() override { return look; }
  bool SeekPreviewAvailable() override { return previewAvailable; }
  // Stays false until a test sets the field again.
  void ClearSeekPreviewAvailable() override { previewAvailable = false; }
  void PutTextOnClipboard(const std::wstring& t) override { clipboard = t; }
  void ShowMessageBox(const std::wstring& t) override { messages.push_back(t); }
  void ReloadMediaAtCurrentPosition() override { events.push_back(L"reload"); }
  void OpenInExplorer(const std::wstring& a) override { events.push_back(L"explorer " + a); }
  bool EntryIsDVD() override { return dvd; }
  bool EntryIsBD() override { return bd; }
  bool EntryHasBookmark(const std::wstring& n, int64_t p) override {
    for (const auto& b : bookmarks)
      if (b.first == n && b.second == p) return true;
    return false;
  }
  void EntryAddBookmark(const std::wstring& n, int64_t p) override { bookmarks.emplace_back(n, p); }
  void MarkSpeedPlayStarted() override { events.push_back(L"speed switch"); }
  void MarkSpeedSwitchDone() override { events.push_back(L"speed switch done"); }
  void SetRateThroughHelper(double rate, bool showInfo) override {
    // The rate is recorded in tenths with the rest cut off: 1.5 gives "helper rate 15", 1.25 gives
    // "helper rate 12".
    events.push_back(L"helper rate " + std::to_wstring(int(rate * 10)) + (showInfo ? L" shown" : L""));
  }
  void SetSpeedPlayModels(double) override { events.push_back(L"speed models"); }

  std::wstring loaded, title;
  bool speedLatched = false, busy = false, urlEntry = false, previewAvailable = true, dvd = false, bd = false;
  int64_t duration = 0;
  int32_t volume = 100, normalVolume = 100, maxVolume = 0;
  TOsdLook look;
  std::vector<std::wstring> osd, events, messages;
  std::vector<int32_t> osdExtra, osdFontAdded;
  std::vector<bool> osdOverVideo;
  std::vector<std::pair<std::wstring, int64_t>> bookmarks;
  std::wstring clipboard;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    prefs.LoadPrefsFromStream("<APP/>", L"APP");
    language.LoadFromBytes(
        "OSD.Seek=Seek\r\nCommand.104=Playback Speed Change\r\nOSD.AudioStream=Audio channel:\r\n"
        "OSD.SubsStream=Chosen subtitle (%s): \r\nOSD.SubsStream.Of=of\r\nPopup.NoSubs=None\r\n"
        "OSD.CurrentChapter=Chapter %d of %d: %s\r\nSaveThumbs.HasMenu=Navigation by chapters\r\n"
        "SaveThumbs.HasSubs=subtitle(s)\r\nBass.Radio.Recording=Recording: %s\r\n"
        "UnableToInitializeQNRend=Cannot start the renderer\r\nOSD.FontIncDec=Subtitles font size change: %dpx\r\n"
        "OSD.ScreenShot=Screenshot saved:\r\nSound.LoadedExternal=Loaded external audio: %s\r\n");
    SetLanguageManager(&language);
    LogCaptureForTests([this](const std::wstring& line) { log.push_back(line); });
  }
  ~EngineTest() override {
    // The engine goes first, while log capture and language texts are still in place for its
    // destructor. Both hooks must then be withdrawn, since one captures this and the other points
    // at a member.
    engine.reset();
    LogCaptureForTests(nullptr);
    SetLanguageManager(nullptr);
  }

  CKQPlayerVideo& Engine() {
    // Building is put off to the first call so that a test can still change prefs, host or fake
    // before the constructor sees them.
    if (!engine) {
      auto counting = std::make_unique<CountingWriter>();
      // Taken before the move gives the writer to the engine. The pointer is valid only as long as
      // the engine lives.
      writer = counting.get();
      engine = std::make_unique<CKQPlayerVideo>(&prefs, &host, std::make_unique<FakeLoader>(fake.Table()),
                                                std::move(counting));
    }
    return *engine;
  }
  // Opens and marks the name loaded, as the player controller does.
  void Open(const std::wstring& name = L"C:\\Media\\clip.mp4") {
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // the failure itself.
    ASSERT_TRUE(Engine().LoadMedia(name, false));
    host.loaded = name;
    // Clears what opening recorded, so a test sees only its own calls. The log and the messages
    // are kept.
    fake.Clear();
    host.osd.clear();
    host.events.clear();
  }
  bool Logged(const std::wstring& text) const {
    // Matches part of a line, in any line since the fixture was built.
    for (const auto& line : log)
      if (line.find(text) != std::wstring::npos) return true;
    return false;
  }

  CXMLPrefs prefs;
  CLanguageManager language;
  RecordingRenderer fake;
  RecordingHost host;
  // Null until Engine() has been called; owned by the engine.
  CountingWriter* writer = nullptr;
  std::unique_ptr<CKQPlayerVideo> engine;
  std::vector<std::wstring> log;
};

}  // namespace kq::test
