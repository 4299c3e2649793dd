#pragma once
// The one ordered list of what the player can play, with its playlist-file
// readers and writers, adding of files and folders, sorting and titles.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "playlist/PathKeySet.h"
#include "playlist/PlayEntry.h"
#include "playlist/PlayListHost.h"
#include "platform/TextCase.h"

namespace kq {

class CXMLPrefs;

// The settings the playlist caches (its own and the main window's).
struct TPlayListSettings {
  bool stAddDoublet = false;
  bool stExtPrecise = true;
  bool stPlaylistTags = false;
  bool stPlaylistStrikeOutDeleted = false;
  bool stRepeatOneFile = false;
  bool stPlaylistShowDuration = false;
  bool stProcessAudioFiles = false;
  bool stCustomHintEnabled = false;
  std::wstring stCustomHintTemplate;
  // Kept by the main window in the program; here until it exists.
  int32_t stOnOpenSearchForSimilarFiles = 0;
  int32_t stPlayListTypLoad = 1;
  bool stNumberSearch = false;
  int32_t stOnOpenSearchForNewFiles = 1;
  int32_t stTypSearch = 1;
  bool stProcessNetM3UPLS = false;
  int32_t stSortFilesOnAdd = 0;
  bool stEraseOnExit = false;
  bool stCaptionFromTags = false;
  std::wstring stPlaylistTagFmt = L"%IF(%T, %T, %F)";
  std::wstring stCaptionTagFmt = L"%IF(%A, %A - %T, %T)";
  // "/APP/FILETYPES" "EXT" children: lower-case id and type letter, in order.
  struct FileTypeExt {
    std::wstring id;
    std::wstring type;
  };
  std::vector<FileTypeExt> FileTypes;
  // Play order
  bool stPlaylistSkipBrokens = false;
  bool stOnlyOneFile = false;
  bool stOnDoneRewind = false, stOnDoneUnLoadLastFile = false, stOnDoneAndPause = false;
  bool stOnDonePlayDoneOnFileEnd = true, stOnDoneSwitchToNextBDPL = false, stOnDoneSwitchToOriginalSz = false;
  bool stBookMarkMkv = false, stClearOELoadMedia = false, stLoadOE = false, stOldExtOE = false;
  bool stStopFile = false;
  int32_t stSizeSleep = 0;
  bool stOSDInfoStrEnabled = false;
};

enum E_PlaylistMoveDirection { MD_BEGIN, MD_CURRENT, MD_END };

// First-added marker: the command line arms it, the next AddEntry captures.
struct TFirstAdded {
  int32_t State = 0;  // 0 idle, 1 armed, 2 captured
  int32_t Index = -1;
};
extern TFirstAdded FirstAdded;
// False while the previous run's playlist loads at start-up.
extern bool StartupLoadingDone;
// The last stream address a network-list reader added.
extern std::wstring LastNetworkEntry;

class TPlayList {
 public:
  explicit TPlayList(TPlayListHost* host = nullptr);
  ~TPlayList();
  TPlayList(const TPlayList&) = delete;
  TPlayList& operator=(const TPlayList&) = delete;

  TPlayListHost& Host() { return *host_; }
  TPlayListSettings Settings;
  void UpdateSettings(CXMLPrefs& prefs);

  bool FUpdateBeginStarted = false;
  int32_t FPlayPos2 = -1;
  E_ADDENTRY_ERRORS LastAddEntryError = AEE_NONE;
  int32_t DPLOnAdd = -1;
  int32_t Updating = 0;
  TPlayEntryList Entries;
  bool Playfile_is_Busy = false;
  bool Play_by_mouse = false;

  int32_t Count() const { return Entries.Count(); }
  int32_t GetPlayPos();
  void SetPlayPos(int32_t value);
  int32_t PlayPos2() const { return FPlayPos2; }
  TPlayEntry* GetPlayingEntry();
  // The entry of the loaded file, the play position left as it is: none
  // while closing, with nothing loaded, or with no position in the list.
  TPlayEntry* LoadedEntry();
  bool IsSelectionValid();
  TPlayEntry* GetSelectedEntry();

  void UpdateBegin();
  void UpdateEnd();
  bool IsUpdating() const { return FUpdateBeginStarted; }

  int32_t EntryExists(const std::wstring& pathFileName) const;
  int32_t GetEntryIndex(const std::wstring& pathFileName, bool considerShouldBePlaying);
  TPlayEntry* GetEntryByIndex(int32_t idx) const;
  // Call after changing an entry's PathFileName from outside: the doublet
  // check keeps an index of the paths.
  void InvalidateLookup() { lookupDirty_ = true; }

  int32_t AddEntry(const std::wstring& entryFileName, bool checkForType, bool bdmvAsPlayfile = false,
                   bool chunkedNetworkPL = false, bool proceedNetPLEntry = false,
                   const std::wstring& possibleNetworkEntryTitle = L"");
  void InsertEntry(int32_t index, std::unique_ptr<TPlayEntry> entry);
  void DeleteEntry(int32_t index);
  void Clear();
  static void FixUnsupportedLinks(std::wstring& link);
  KQ_FILETYPE GetFT(const std::wstring& fileName, bool ignorePrecise, bool specialStream = false) const;
  void DeleteBookMark(int32_t eIndex, int32_t bIndex);
  void SetCurrentBookmark();

  // Playlist files
  int32_t AddFromKQP(const std::wstring& fileName, bool doNotInitRefresher = false);
  bool SaveToKQP(const std::wstring& fileName, bool ignoreEraseOnExit = false);
  int32_t AddFromM3U(const std::wstring& fileName, bool fromPlaylist = false,
                     const std::wstring& possibleNetworkEntryTitle = L"");
  bool SaveToM3U(const std::wstring& fileName);
  int32_t AddFromPLS(const std::wstring& fileName);
  void AddFromASX(const std::wstring& fileName);
  int32_t AddFromCUE(const std::wstring& fileName);
  void AddFromKQU(const std::wstring& fileName);
  void AddFromKQPL(const std::wstring& fileName);
  // The same readers over text already in memory (listFile names the list
  // for relative paths; fromUrl: the text came from the network).
  int32_t ParseKQP(const std::wstring& text, const std::wstring& listFile);
  int32_t ParseM3U(const std::wstring& text, const std::wstring& listFile, bool fromUrl,
                   const std::wstring& possibleNetworkEntryTitle);
  int32_t ParsePLS(const std::wstring& text, bool fromUrl);
  void ParseASX(const std::wstring& text, bool fromUrl);
  int32_t ParseCUE(const std::wstring& text, const std::wstring& listFile);
  void ParseKQU(const std::wstring& text, const std::wstring& listFile);
  void ParseKQPL(const std::wstring& text);
  // A start's last playlist, read on a worker thread into a list of its own
  // and joined to this one in one piece, so a long list keeps the window
  // answering. `ready` runs on the worker once the read is done (it wakes
  // the caller's thread, which then calls FinishLoad); `loaded` runs after
  // the entries joined. Adding, clearing and saving finish it first.
  void LoadKQPInBackground(const std::wstring& fileName, std::function<void()> ready,
                           std::function<void()> loaded);
  bool LoadPending() const { return pendingLoad_ != nullptr; }
  void FinishLoad();
  // Stops the read and drops what it read (at exit, when the file read is
  // still the list).
  void CancelLoad();
  // The bytes ".kqp" is written as.
  std::string KQPBytes(const std::wstring& fileName);
  std::string M3UBytes();

  // Adding
  int32_t AddList(const std::vector<std::wstring>* files, int32_t dpl, const std::wstring& slFilter = L"",
                  bool skipDVDISO_Check = false, bool ignoreExtPrecise = false);
  int32_t AddFile(const std::wstring& fileName, bool isForcedSearchForSimilarFiles, bool skipDVDISO_Check = false,
                  bool ignoreExtPrecise = false);
  int32_t AddFolder(const std::wstring& path, const std::wstring& slFilter, bool proceedUpdates);
  void CheckOneNewEntryAndAdd(bool isForwardDirection);
  void MoveTo(E_PlaylistMoveDirection moveDirection);
  void MoveFilesRegardingDPL();
  void SwapEntries(int32_t curIndex, int32_t newIndex);

  // Sorting and list utilities
  void SortByTitle();
  void SortByFileName();
  void SortByFullPath();
  void SortFromPopupMenu(int32_t tag);
  void SortBySetting(int32_t order);
  void SetSkippedSelected();
  // The entries "show location" acts on: the playing one while a file is
  // loaded and the grid is hidden, else every selected one, but none while
  // the grid's own selection is outside the list.
  std::vector<TPlayEntry*> SearchTargets(bool gridVisible);
  int64_t GetTotalDuration() const;

  // Play order
  void PlayEntry(int32_t entryIndex, int32_t bookMarkIndex, bool doPlaying);
  void Play();
  void StartPlayer();
  void LoadMediaSkipFile(const std::wstring& media);
  void OnPlayerDone();
  bool Next();
  void Prev();
  bool IsRepeat() { return host_->RepeatDown(); }
  bool IsRepeatOneFile() const { return Settings.stRepeatOneFile; }

  // Shuffle
  void Shuffle();
  void VisualShuffle();

  // Titles
  std::wstring FormatTags(bool forCaption, const std::wstring& suggestedArtist, const std::wstring& suggestedTitle,
                          TPlayEntry* ent);
  std::wstring GetPlayingTitle();
  // The hint's "playing title": a radio station's stream title, else the above.
  std::wstring PlayingHintTitle();

 private:
  class ReadGuard;
  bool IsSimilarCandidate(const std::wstring& candidate, const std::wstring& opened) const;
  int32_t AddFolderAt(const std::wstring& path, const std::wstring& slFilter, bool proceedUpdates, int depth,
                      std::unordered_set<std::string>& visited);
  int32_t AddNetworkEntry(const std::wstring& url, const std::wstring& title);
  bool ReadListBytes(const std::wstring& fileName, std::string& bytes, bool& fromUrl);
  bool ReadListText(const std::wstring& fileName, std::wstring& text, bool& fromUrl);
  template <typename NextLine>
  int32_t ParseM3ULines(NextLine next, size_t candidates, const std::wstring& listFile, bool fromUrl,
                        const std::wstring& possibleTitle);
  void ResetListBudget();
  void TakeLoaded(TPlayList& loaded, int32_t chosen);

  // GetFT with the precise check on and whether it is an address known.
  KQ_FILETYPE TypeOf(const std::wstring& fileName, bool isUrl, bool specialStream) const;
  void RebuildLookup();
  // The first entry whose path key is name's (keyHash its PathKeyHash), -1
  // when none.
  int32_t FindDoublet(uint64_t keyHash, const std::wstring& name);
  // Room for n more entries, and in the doublet index, before a list adds them.
  void ReserveFor(size_t n);
  int32_t FindByKey(const std::wstring& key) const;
  void RestoreSize();
  void AddChapterBookmarks(TPlayEntry& e);
  // The opened entry's similar files of its folder that are not listed yet,
  // each behind (or before) the last listed entry similar to it.
  void AddSimilarFilesOf(const TPlayEntry& e);

  TPlayListHost defaultHost_;
  TPlayListHost* host_;
  // Lists being read right now (lower case), so a list that names itself,
  // or two that name each other, are read once.
  std::vector<std::wstring> reading_;
  // True while a list from the network is read: it may name addresses only.
  int32_t remoteDepth_ = 0;
  // One add (AddList, or a list read outside it): the lists read below the
  // lists it was given, and the lists downloaded.
  bool adding_ = false;
  int32_t nestedLists_ = 0;
  int32_t listDownloads_ = 0;
  // Hashes of the path keys (PathKeyHash) the entries hold, each with its
  // first entry's index; rebuilt when the entry count differs from
  // lookupCount_ or it was invalidated, and for the indexes when entries
  // moved since (lookupOrder_).
  TPathKeySet lookup_;
  // The background read of LoadKQPInBackground; its list adds as a start's
  // load does (backgroundRead_), whatever the start does meanwhile.
  struct PendingLoad {
    std::unique_ptr<TPlayList> list;
    int32_t chosen = -1;
    std::function<void()> loaded;
    std::atomic<bool> stop{false};
    std::thread worker;
    ~PendingLoad();
  };
  std::unique_ptr<PendingLoad> pendingLoad_;
  bool backgroundRead_ = false;
  const std::atomic<bool>* stopRead_ = nullptr;  // the background read's stop
  int32_t lookupCount_ = -1;
  uint64_t lookupOrder_ = 0;
  bool lookupDirty_ = true;
};

}  // namespace kq
