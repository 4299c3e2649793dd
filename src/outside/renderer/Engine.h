#pragma once
// The library's one engine: the windows it was given, the playing graph, the
// preview graph, the events waiting for the player, the text over the video
// and every value the player sent. All calls come on the player's thread.
#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/renderer/ContainerTracks.h"
#include "outside/renderer/DvdFolder_win.h"
#include "outside/renderer/DvdMachine.h"
#include "outside/renderer/DvdNavPack.h"
#include "outside/renderer/EventQueue.h"
#include "outside/renderer/HighlightOverlay.h"
#include "outside/renderer/PlaybackGraph.h"
#include "outside/renderer/RendererConfig.h"
#include "outside/renderer/RendererInterface.h"
#include "outside/renderer/SrtSubtitles.h"
#include "outside/renderer/SubpictureOverlay.h"
#include "outside/renderer/SubpictureReader_win.h"
#include "outside/renderer/BatteryOverlay.h"
#include "outside/renderer/CoverOverlay.h"
#include "outside/renderer/TextOverlay.h"

namespace kq {

// Values the player sends that the graph here cannot apply; kept so that the
// getters answer what was set.
struct StoredValues {
  TAudioSetup audio{};
  std::wstring audioDevice;
  TEQParams eq{};
  TSubsSetup subs{};
  std::wstring subsFont;
  TVideoRendererParams renderer{};
  int32_t angle[3]{};
  int32_t colour[4]{0, 100, 0, 150};  // brightness, contrast, hue, saturation
  int32_t pitch = 0;
  bool debugInfo = false;
  bool stats = false;
  bool builtInCover = false;
  std::wstring dvdLangs[3];  // audio, subtitles, menu
};

class Engine {
 public:
  static Engine& Instance();

  void Setup(HWND eventWindow, HWND clipWindow, HWND previewWindow, bool registry, bool ini);
  HRESULT Open(const std::wstring& file, const std::wstring& subsNames,
               const std::wstring& subsDirs);
  void CleanUp();

  bool Loaded() const { return graph_.Built(); }
  PlaybackGraph& Graph() { return graph_; }
  const RendererConfig& Config() const { return config_; }
  const std::wstring& FileName() const { return file_; }
  // The chapters of the DVD title playing; null when a file plays.
  const std::vector<ContainerChapter>* TitleChapters() const { return ChaptersOfTitle(-1); }
  // Those of a title of the disc (from 0; negative: the one playing); null
  // when a file plays or there is no such title.
  const std::vector<ContainerChapter>* ChaptersOfTitle(int32_t title) const;
  // The disc's titles; 0 when a file plays.
  int32_t TitleCount() const { return title_ < 0 ? 0 : int32_t(disc_.titles.size()); }
  // The title playing, from 0; -1 when a file plays.
  int32_t CurrentTitle() const { return title_; }
  // Plays another title of the disc from its start; the one playing goes
  // on as it is, unless a menu shows.
  HRESULT SetTitle(int32_t title);
  // A Blu-ray folder's playlists are its titles; 0 for a DVD or a file.
  int32_t PlaylistCount() const { return disc_.bluray ? TitleCount() : 0; }
  // The playlist's file name; null for no such playlist.
  const std::wstring* PlaylistName(int32_t index) const {
    return index >= 0 && index < PlaylistCount() ? &disc_.titles[size_t(index)].name : nullptr;
  }
  // The identity of the disc whose title plays; -1 when a file plays.
  int64_t DiscId() const { return title_ < 0 ? -1 : disc_.discId; }
  // The angles the playing DVD title is filmed from; 0 when a file plays.
  int32_t TitleAngles() const { return title_ < 0 ? 0 : disc_.titles[size_t(title_)].angles; }
  // The angle playing, from 0.
  int32_t TitleAngle() const { return titleAngle_; }
  // Plays the title from another angle where its cells tell their sectors
  // (E_NOTIMPL where not), going on at the same time.
  HRESULT SetTitleAngle(int32_t angle);

  // DVD menus (EngineMenus.cpp): a menu's cells play with its buttons over
  // them. E_NOTIMPL when the disc has no such menu.
  HRESULT EnterMenu(int32_t menuId);
  bool MenuActive() const { return menu_.active; }
  // Direction 1 upper, 2 lower, 3 left, 4 right.
  HRESULT SelectMenuButton(int32_t direction);
  // Both done on the next message, as a navigator does them: the player
  // still sees the menu when it asks right after.
  HRESULT ActivateMenuButton();
  HRESULT ReturnFromMenu();

  HRESULT SetState(int32_t state);
  // The state the player sees: a DVD title holding a cell's still plays on.
  int32_t State() const;
  // 0 for local files; a network source's own progress otherwise.
  int32_t BufferingPercent() const;
  // The position the player sees: a DVD title holding a still at its end
  // stands just short of it.
  int64_t PositionMs() const;
  // Absolute seek; a new play-through may end again.
  HRESULT Seek(int64_t ms, bool keyFrame);

  int32_t Volume() const { return volume_; }
  int32_t Balance() const { return balance_; }
  HRESULT SetVolume(int32_t volume);
  HRESULT SetBalance(int32_t balance);
  // The stored audio parameters and pitch onto the playing sound.
  HRESULT ApplySound();

  const TVideoSetup& VideoSetup() const { return videoSetup_; }
  void SetVideoSetup(const TVideoSetup& setup);
  TVideoFormat Format() const;
  TVideoRect DrawRect(const TVideoRect& panel) const;
  // Places the picture in the panel again.
  void UpdateVideoPosition();
  // The file's own cover over the panel while the player asks for it
  // (stored.builtInCover) and the media is sound alone; hidden otherwise.
  void UpdateCover();

  // Events for the player: queued, then announced with kRendererEventMessage.
  void Notify(int32_t code, int32_t subCode);
  bool NextEvent(RendererEvent& event);

  // On-screen message over the video for a while.
  void ShowMessage(const std::wstring& text, DWORD durationMs, const OverlayStyle& style);
  void RedrawMessage();

  // External subtitle files, each one stream; track 1 and track 2 each show
  // one of them (or none) at once.
  bool AddSubtitles(const std::wstring& file);
  size_t SubtitleStreamCount() const { return subStreams_.size(); }
  // Empty for a track the media file holds itself.
  const std::wstring& SubtitleStreamFile(size_t index) const { return subStreams_[index].file; }
  // The file's name, or the held track's title and language.
  const std::wstring& SubtitleStreamName(size_t index) const { return subStreams_[index].name; }
  bool SubtitleStreamIsAss(size_t index) const { return subStreams_[index].ass; }
  bool HasSubtitles() const { return !subStreams_.empty(); }
  bool HasVobSub() const;
  // track 1 or 2; index -1 for none. Choosing a stream for track 1 shows it.
  bool SelectSubtitles(int track, int index);
  int SelectedSubtitles(int track) const { return track == 2 ? track2_ : track1_; }
  const std::wstring& SubtitleFile() const;  // track 1's; empty for none
  void ShowSubtitles(bool show);
  bool SubtitlesShown() const { return subtitlesShown_; }
  void ShowSubtitles2(bool show);
  const SubtitleTrack& Subtitles() const;  // track 1's cues
  std::wstring CurrentSubtitleLine(int track = 1) const;

  // Seek preview: a second graph of the same file, its frame at a position
  // shown in the preview panel.
  HRESULT Preview(int64_t ms, bool keyFrame, int32_t& shown);
  // Fits the shown frame to the panel again (after a resize or an erase).
  void PlacePreview();
  void HidePreview();
  PlaybackGraph& PreviewGraph() { return preview_; }
  HWND PreviewWindow() const { return previewWindow_; }

  StoredValues stored;
  PictureColour StoredColour() const {
    return {stored.colour[0], stored.colour[1], stored.colour[2], stored.colour[3]};
  }

  // The renderer's own overlays over the picture: the debug text (top left)
  // and the statistics (top right), kept up to date while switched on.
  void ShowDebugInfo(bool on);
  void ShowStats(bool on);
  // The battery gauge in a corner of the picture; hidden when show is off
  // or the charge is negative.
  void ShowBattery(bool show, int32_t charge, int32_t transparency, int32_t corner);

 private:
  BatteryOverlay battery_;
  CoverOverlay cover_;
  std::wstring coverOf_;  // the file coverPicture_ was read from
  Frame coverPicture_;    // empty when that file has none
  void UpdateInfoOverlays();
  TextOverlay debugBox_;
  TextOverlay statsBox_;
  ULONGLONG statsSince_ = 0;

  Engine();
  static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool EnsureNotifyWindow();
  void DrainGraphEvents();
  void Tick();
  void FindSubtitles(const std::wstring& subsNames, const std::wstring& subsDirs);
  void UpdateSubtitleOverlay();

  static constexpr int kNotTaken = -2;  // a menu cell's highlight or picture not yet looked for
  struct MenuState {
    bool active = false;
    bool manager = false;  // the disc's menu space, else set `titleSet`'s
    int titleSet = 0;
    int chain = 0, cell = 0;  // from 1
    DvdButtons buttons;  // the highlight's showing now; none outside its times
    int selected = 0;  // from 1; 0 for none
    std::vector<DvdHighlightSpan> highlights;  // the cell's, as its NAV packs give them
    int highlight = kNotTaken;                 // the one showing; -1 for none
    int forcedHighlight = kNotTaken;           // the one whose selection end was acted on
    int32_t resumeTitle = -1, resumeAngle = 0;
    int32_t resumeLinked = -1;  // the linked chain that played in the title's place
    int64_t resumeMs = 0;
    int pending = 0;  // kMenuActivate or kMenuReturn waiting for its message
    ULONGLONG stillUntil = 0;  // a still running ends then (0: none running)
    int stillPhase = 0;        // kCellStill or kChainStill while one holds
  };
  MenuState menu_;
  static constexpr UINT kMenuMessage = WM_APP + 2;
  DvdMachine machine_;
  HighlightOverlay highlight_;
  const DvdMenuSpace* MenuSpace(bool manager, int titleSet) const;
  HRESULT Follow(const DvdGo& go, int depth);
  HRESULT PlayMenuChain(bool manager, int titleSet, int chain, int button, int depth);
  HRESULT PlayMenuCell(int cell, int button, int depth);
  HRESULT PlayDiscTitle(int titleSet, int setTitle, int chapter, int depth = 0);
  HRESULT StartChain(int32_t title, int32_t linked, int64_t at, int depth);
  HRESULT PlayLinkedChain(int titleSet, int chain, int32_t title, int depth);
  HRESULT FollowInTitle(const DvdGo& go, int depth);
  bool StartFirstPlay();
  // DirectShow's DVD domains; the player is told when the one playing changes.
  static constexpr int32_t kDomainFirstPlay = 1, kDomainManagerMenu = 2, kDomainSetMenu = 3, kDomainTitle = 4,
                           kDomainStop = 5;
  void EnterDomain(int32_t domain);
  // The disc's program stopped play: the stop domain, the graph stopped.
  HRESULT StopDisc();
  // A title played again after the disc stopped is the title's domain again.
  void ReenterTitle();
  HRESULT ResumeTitle();
  void DoMenuAction();
  void MenuCellEnded();
  void MenuStillTick();
  void ShowHighlight();
  void MenuPictureTick();
  void ReadMenuCell(const std::wstring& vob, int64_t first, int64_t end, const DvdChain& chain);
  bool TakeMenuHighlight(int64_t ms);
  bool TakeMenuPicture(int64_t ms);
  bool MenuSelectionOver() const;
  bool ForceMenuActivation();
  void LeaveMenu();
  // The cell's subpicture units by the time each comes (ms from the cell's
  // start), decoded.
  struct MenuPicture {
    int64_t ms = 0;
    SubpictureImage image;
  };
  std::vector<MenuPicture> menuPictures_;
  int menuPictureShown_ = kNotTaken;  // its index; -1 for none
  // The menu's own subpicture showing now (its buttons' pictures), the
  // selected button in its highlight's colours, blended over the frame
  // under it.
  SubpictureImage menuPicture_;
  bool menuActing_ = false;  // the selected button shows its activated colours
  uint64_t menuUnderSum_ = 0;  // of the frame the shown menu picture was blended over
  DvdPlace MenuPlace() const;

  // A DVD title as its chain plays it: a cell's still holds its last
  // picture (the graph paused), the chain's still and post commands follow
  // its end, and the navigation timer counts while it plays.
  struct TitleStill {
    bool holding = false;
    ULONGLONG until = 0;  // 0: until the player acts
    int cell = -1;        // the cell held after, from 0; -1: the chain's still
    bool paused = false;  // the graph was paused for it
  };
  TitleStill titleStill_;
  int titleEndPhase_ = 0;   // of the end's steps done: 1 the last cell's still, 2 the chain's
  int64_t titleLastMs_ = -1;  // the title's time at the last tick
  ULONGLONG titleTickAt_ = 0;
  int TitleCell() const;  // from 0
  // Where the title's commands count from: the cell (from 0) or, with -1,
  // the one playing.
  DvdPlace TitlePlace(int cell = -1) const;
  void TitleEnded();
  void TitleTick();
  bool TitleCellEnded(int cell);
  bool RunTitleCellCommand(int cell);
  void HoldTitle(int cell, int seconds);
  void EndTitleStill();
  // The chain playing in the title's place: the title's own, or the linked
  // chain its commands led to.
  const DvdPlayTitle& Playing() const {
    return linked_ >= 0 ? disc_.linkedChains[size_t(linked_)] : disc_.titles[size_t(title_)];
  }
  int32_t linked_ = -1;  // of disc_.linkedChains; -1 while the title's own chain plays

  HWND eventWindow_ = nullptr;
  HWND clipWindow_ = nullptr;
  HWND previewWindow_ = nullptr;
  HWND notifyWindow_ = nullptr;
  bool registry_ = false;
  bool ini_ = false;
  RendererConfig config_;

  std::wstring file_;
  DvdDisc disc_;
  int32_t title_ = -1;  // of disc_; -1 when a file plays
  int32_t titleAngle_ = 0;
  int32_t chapterSeen_ = -1;
  int32_t domain_ = 0;  // the last DVD domain told; 0 before any
  const std::vector<std::wstring>& TitleParts() const {
    static const std::vector<std::wstring> kNone;
    return title_ < 0 ? kNone : disc_.titles[size_t(title_)].parts;
  }
  const std::vector<SpanRun>& RunsOf(int32_t title, int32_t angle) const;
  // The graph built again over a title's angle, going on at `at`; the one
  // playing is built again when that fails.
  // With `linked`, that linked chain plays in the title's place.
  HRESULT Rebuild(int32_t title, int32_t angle, int64_t at, int32_t linked = -1);
  void NoteChapterStart();
  void TakeTitleLanguages(bool preferred);
  PlaybackGraph::Video ShownVideo() const;
  void ApplyToGraph();
  PlaybackGraph graph_;
  PlaybackGraph preview_;
  Frame previewFrame_;
  void PaintPreview();
  bool completeSent_ = false;
  bool comStarted_ = false;
  EventQueue events_;

  int32_t volume_ = 100;
  int32_t balance_ = 0;
  TVideoSetup videoSetup_;

  TextOverlay message_;
  ULONGLONG messageUntil_ = 0;
  struct SubtitleStream {
    std::wstring file;
    SubtitleTrack cues;
    std::wstring name;
    bool ass = false;
    int subpicture = -1;  // a DVD title's subpicture stream (0-31); -1 for text
    // An external VobSub language: its pictures by the time they show.
    struct Pictures {
      std::map<int64_t, std::string> units;
      std::array<uint32_t, 16> palette{};  // 0x00RRGGBB
      SIZE frame{};
    };
    std::shared_ptr<const Pictures> vobsub = nullptr;
  };
  bool AddVobSub(const std::wstring& file);
  void AddHeldSubtitles();
  // Chosen by the library itself (a new file's or title's first stream):
  // a hidden track stays hidden.
  void PickSubtitles(int index);
  void UpdateSubtitleBox(int track);
  TextOverlay subtitleBox_;
  TextOverlay subtitleBox2_;
  std::vector<SubtitleStream> subStreams_;
  int track1_ = -1, track2_ = -1;
  bool subtitlesShown_ = true;
  bool subtitles2Shown_ = true;

  // The playing DVD title's subtitle pictures: its subpicture streams follow
  // the text streams; the last one chosen still shows its forced pictures
  // while subtitles are off.
  void AddTitleSubpictures();
  void UpdateSubpicture();
  SubpictureReader subpictureReader_;
  SubpictureOverlay subpictureBox_;
  int subpictureStream_ = -1;
  int64_t decodedUnitMs_ = -1;
  int decodedStream_ = -1;
  std::shared_ptr<SubpictureImage> decoded_ = std::make_shared<SubpictureImage>();
};

}  // namespace kq
