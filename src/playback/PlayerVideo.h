#pragma once
// The engine object: the one road from the player to the renderer library.
// It loads and binds the library when created, and opens, drives and closes
// media through the bound entry-point table.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "outside/renderer/RendererInterface.h"
#include "playback/GraphBuilder.h"
#include "playback/PlayerVideoHost.h"
#include "playback/PlayerVideoSettings.h"

namespace kq {

class CXMLPrefs;

// The engine's copy of the audio parameters: TAudioSetup with an owned device name.
struct TAudioSetupDelphi {
  bool use_strim_switcher = false;
  int32_t audio_time_shift = 0;
  bool normalize_recover = false;
  int32_t normalize_method = 0, norm_regain_step = 0, norm_regain_threshold = 0, norm_factor = 0;
  int32_t boost = 0;
  std::wstring audio_out_device;
};

// Finds, loads and unloads the library, and ends the program when it is missing.
class IRendererLoader {
 public:
  virtual ~IRendererLoader() = default;
  virtual bool Load() = 0;  // unloads a loaded library first
  virtual void Unload() = 0;
  virtual TGraphBuilder Bind() = 0;
  virtual void ExitProgram(int32_t exitCode) = 0;  // does not return in the program
};

// The configuration writer, replaceable for tests.
class IRendererConfigWriter {
 public:
  virtual ~IRendererConfigWriter() = default;
  virtual void Write(bool urlPlaying, bool& regAvailable, bool& useIni) = 0;
};

// Player states.
enum : int32_t { psStopped = 0, psPlaying = 1, psPaused = 3, psSpeedPlay = 4 };

class CKQPlayerVideo {
 public:
  CKQPlayerVideo(CXMLPrefs* prefs, IPlayerVideoHost* host, std::unique_ptr<IRendererLoader> loader,
                 std::unique_ptr<IRendererConfigWriter> configWriter);
  ~CKQPlayerVideo();
  CKQPlayerVideo(const CKQPlayerVideo&) = delete;
  CKQPlayerVideo& operator=(const CKQPlayerVideo&) = delete;

  // Opening and closing.
  bool InitLibrary();
  bool LoadMedia(const std::wstring& fileName, bool dvdISO);
  bool StopMedia();
  void PlayMedia();
  void PauseMedia();
  void UpdateRendererParams();
  void SetDvdLangs(const std::wstring& menu, const std::wstring& audio, const std::wstring& subs);
  int32_t internal_DvdLangsCount();
  std::wstring internal_DvdLangsName(int32_t index);
  void InitSetupParams(bool& regAvailable, bool& useIni);

  // Events.
  void GetRendererEvent(int32_t& val, int32_t& subVal);
  int32_t SendEvent(int32_t code);

  // State, position, rate.
  int32_t GetPlayerState();
  int64_t GetPlayingPos();
  int64_t GetDuration();
  void SetPosition(int64_t pos);
  void JumpForward(int64_t pos);
  void JumpBackward(int64_t pos);
  void FrameStep(int32_t framesCount);
  float GetPlaybackRate();
  void SetPlaybackRate(float rate, bool showInfo);
  void RequestBufferingData(int32_t& bufProgress);
  bool HasVideo();
  bool HasAudio();
  void SwitchPlaybackSpeed(int32_t tag);  // tag = rate x 10

  // Audio.
  int32_t GetAudioStreamsCount();
  int32_t GetAudioStreamIndex();
  std::wstring GetAudioStreamName(int32_t idx);
  int32_t SoundGetExternal();
  void SetAudioStream(int32_t idx, int32_t res);
  void SwitchAudioStream(int32_t tag);
  void ApplyEndSound();
  bool SoundLoadExternal(const std::wstring& fileName);
  void SetVolume(int32_t vol);
  void SoundSetBalance(int32_t bal);
  int32_t SoundGetBalance();
  int32_t SoundSetPrms(const TAudioSetupDelphi& prms);
  void SoundGetParams(TAudioSetupDelphi& prms);
  int32_t SoundCurrentDelay();
  void AudioChangeShift(int32_t newShift);
  void SoundAdjustPitch(int32_t value);
  void UpdateEqs();
  void SaveEq();

  // Subtitles.
  void SetSubsPrefs();
  void SubsSetPrms(const TSubsSetup& prms);
  void Subs_GetParams(TSubsSetup& prms);
  int32_t SubsCurrentDelay();
  int32_t GetSubsStreamsCount();
  int32_t GetSubsStreamsCount2();
  int32_t GetSubsStreamIndex();
  int32_t GetSubsStreamIndex2();
  std::wstring GetSubsStreamName(int32_t idx, bool fullName, int32_t& subsType, bool& isAssSub);
  std::wstring GetSubsStreamName2(int32_t idx, bool fullName, int32_t& subsType, bool& isAssSub);
  void SetSubsStream(int32_t idx, int32_t cnt);
  void SetSubsStream2(int32_t idx, int32_t cnt);
  void SwitchSubsStream(int32_t tag);
  void SwitchSubs2Stream(int32_t tag);
  int32_t SubsLoadExternal(const std::wstring& fileName);
  int32_t SubsLoadExternal2(const std::wstring& fileName);
  std::wstring SubsGetCurrentLoadedExternal();
  std::wstring SubsGetCurrentLoadedExternal2();
  void ShowSubs(bool hide);
  void ShowSubs2(bool hide);
  bool SubsHasExternalVobSub();
  void SubsFontInc();
  void SubsFontDec();
  void SubSeekToNextLine();
  void SubSeekToPrevLine();
  void SubsCopyCurrentLinesCB();

  // DVD and Blu-ray.
  int32_t DvdGetTitlesCount();
  int32_t DvdGetChaptersCount(int32_t titleIdx);
  int32_t DvdSelectedChapter(int32_t kind);
  std::wstring DvdGetChapterName(int32_t idx, int32_t prntIdx);
  std::wstring BDGetPlaylistName(int32_t idx);
  void DvdGetAngles(int32_t& anglesCount, int32_t& currentAngle);
  std::wstring DvdGetAngleName(int32_t idx);
  void DvdGotoAngle(int32_t idx);
  void DvdGotoChapter(int32_t idx, int32_t titleIdx);
  // Menu handlers: each ends the open menu's hold on the cursor.
  void SwitchToChapter(int32_t idx, int32_t titleIdx);
  void SwitchToBDPL(int32_t playlist);
  void SwitchBDPL(int32_t value);  // "OnDone.SwitchToNextBDPL"
  void DvdNavPrev();
  void DvdNavNext();
  void DvdMenu(int32_t menuId);
  bool dvdIsMenuActive();
  void dvdMenuSelectButton(int32_t direction);
  void dvdMenuActivateSelectedButton();
  void dvdMenuReturnFromSubMenu();
  int64_t dvdGetDiscID();
  void dvdGetPosition(int32_t& hours, int32_t& minutes, int32_t& seconds);
  void dvdSetPosition(int32_t titleIdx, int32_t chapterIdx, int32_t hours, int32_t minutes, int32_t seconds);

  // Picture and overlays.
  int32_t SetPRZ(int32_t panX, int32_t panY, int32_t arMode, int32_t arNum, int32_t arDen, float zoomX,
                 float zoomY);
  TVideoRect GetDrawRect(const TVideoRect& videoRect);
  void GetVideoImageInfo(TVideoFormat& format);
  void SetVideoBCS(int32_t b, int32_t c, int32_t s);
  void VideoSetAngle(int32_t x, int32_t y, int32_t z, bool setManually);
  void VideoGetAngles(int32_t& x, int32_t& y, int32_t& z);
  void UpdateActiveShaders(const std::wstring& shadersList, bool enable);
  void VideoShowBuiltInCover(bool show);
  void UpdateVideo();
  void DisplayChange();
  void DisplayMessage(const std::wstring& msg, uint8_t additionalDur, uint8_t addToFontSize, bool isInfoLine);
  void UpdateMessage();
  void SetBatteryCharge(int8_t lvl);
  void ShowDebugOSD(bool val);
  void ShowStats(bool val);

  // Screenshots and thumbnail sheets.
  void SaveScreenshot(const std::wstring& fileName, bool cb);
  void SaveScreenshotsPack(const std::wstring& fileName);
  void SaveThumbs(const std::wstring& fileName);

  // Radio.
  void PossibleNewTitleArtist(std::wstring& title, std::wstring& artist);
  std::wstring GetStationName();
  bool RadioIsShoutcast();
  std::wstring RadioWritingName();
  void RadioRecStart(const std::wstring& path);
  void RadioRecStop();
  std::wstring WrapRecordingName(const std::wstring& name);

  // Media information (any thread) and graph filters. A successful MIOpen
  // holds the lock for its thread until MIClose, so the reads between them
  // answer for that file and no other thread's open comes in between.
  bool MIOpen(const std::wstring& fileName);
  std::wstring MIGet(int32_t streamKind, int32_t streamNumber, const std::wstring& parameter);
  bool MIClose();
  IFilterGraph* GetGraph();  // a counted reference, or null
  int32_t GetFiltersCount(bool countSkipped);
  std::wstring GetFilterName(uint8_t idx, bool countSkipped);
  bool FilterHasPropertyPage(int32_t idx, bool countSkipped);
  bool FilterHasPropertyPageEx(const TGUID& clsid);
  void FiltersShowProps2(const std::wstring& filterName, int32_t filtIndex, RendererWindow wnd, bool countSkipped);
  void FiltersShowProps(int32_t helpContext);
  void FiltersShowPropsEx(const TGUID& clsid, RendererWindow parent);
  void ShowInternalFilterProps(const TGUID& clsid, RendererWindow parent);
  int32_t FiltersSubProps_GetCount(int32_t idx);
  void FiltersSubProps_GetName(int32_t filterIdx, int32_t streamIdx, std::wstring& filtName, int32_t& filtGroup,
                               int32_t& streamState);
  void FiltersSubsProps_SwitchStream(int32_t newStreamIdx, int32_t filterIdx);
  std::wstring GetDXVADesc();
  std::wstring GetFFMpegVer();
  std::wstring GetLibAVCVer();

  // Seek preview.
  void PreviewSetPosition(int64_t value, bool time_Enabled, int32_t time_size, TVideoColor time_TxtClr,
                          LongBool time_TxtBold, TVideoColor time_TxtBrdClr, TVideoColor time_BgClr, bool time_BgClrUse,
                          bool time_TxtBrdClrUse, int32_t& showPreview, bool respectShowPreview, bool useKeyFrame);
  void PreviewUpdateVideo(int32_t allowPreview);
  void UpdateMessagePreview();
  void PreviewFormHide();

  // Fields.
  std::wstring LoadedFileN;
  std::unique_ptr<TGraphBuilder> GrBuilder;
  bool IsURLPlaying = false;
  int32_t FCurrentSubtitle2Stream = -1;
  TAudioSetupDelphi audioParams;
  TPlayerVideoSettings Settings;
  // Where each open takes its settings from; unset, the preferences.
  std::function<void(TPlayerVideoSettings&)> SettingsSource;

  // Process-wide state of the engine (one engine per process).
  bool CacheRegAvailable = false, CacheUseIni = false;  // the configuration cache
  std::wstring SubtitleToLoad, PreviousSubtitle, PreviousExternalAudio, CurrentExternalAudio;
  bool SubsDialogApplyStylesOnce = false, SubsDialogSecondFlag = false;
  std::wstring ManualAudioFile;
  int32_t ManualAudioIndex = -1;
  int32_t SubsFontStep = 0;
  bool RadioRecording = false;
  // Raised while a new title splits the recording; the start clears it.
  bool RadioRecRestart = false;
  bool DebugOverlay = false, StatsOverlay = false;
  int32_t Brightness = 0, Contrast = 100, Saturation = 150;  // neutral
  std::wstring LastJumpTitle = L"0";
  // Folders with a trailing separator, set by whoever creates the engine.
  std::wstring ProgramFolder, TempFolder;

  void ClearConfigCache() { CacheRegAvailable = CacheUseIni = false; }

 private:
  bool Loaded();  // a file is loaded (the main window's loaded name)
  void FillAudioParams();
  std::wstring SubtitleFolders();
  std::wstring AviSynthWrap(const std::wstring& name);
  // The steps of LoadMedia.
  void SetUpRenderer(TGraphBuilder& gb);
  void OpenInRenderer(TGraphBuilder& gb, const std::wstring& n, std::wstring folders, bool dvdISO, int32_t& r,
                      bool& failed);
  void LoadPreviousExternalAudio(const std::wstring& n);
  void MatchRendererRotation(TGraphBuilder& gb);
  // evenWhenOpening: also while the player controller opens a file.
  void ShowSeekText(int64_t pos, int64_t dur, bool evenWhenOpening = false);
  // titleIdx: a DVD title the step goes to; negative for the one playing.
  void ShowChapterText(int32_t idx, int32_t count, int32_t titleIdx = -1);
  int32_t ChapterCount();
  void ChaptersToBookmarks();
  void ImageFormat(int32_t& format, int32_t& quality);
  std::wstring ScreenshotInfoText();
  bool Seekable(int64_t& pos, int64_t& dur);

  CXMLPrefs* prefs_;
  IPlayerVideoHost* host_;
  IPlayerVideoHost defaultHost_;
  std::unique_ptr<IRendererLoader> loader_;
  std::unique_ptr<IRendererConfigWriter> configWriter_;
  bool moduleLoaded_ = false;
  std::wstring aviSynthScript_;  // the script written for the open, removed at stop
  std::error_code ignored_;
  std::mutex mediaInfoLock_;
  std::atomic<std::thread::id> mediaInfoOwner_{};  // the thread between MIOpen and MIClose
  void ReleaseMediaInfo();
};

// Codes and texts the engine sends, exposed for their tests.
int32_t OsdPositionCode(int32_t pos);
int32_t BatteryCornerCode(int32_t pos);
void ScreenshotFormat(int32_t setting, int32_t quality, int32_t& format, int32_t& level);
std::wstring ThumbsAdvancedText(bool hasMenu, int32_t subtitles);

// A script name as stored: a bare file name of the plug-in folder, so that no
// setting reaches a script elsewhere.
bool ScriptNameBare(const std::wstring& name);

}  // namespace kq
