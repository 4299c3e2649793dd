#pragma once
// One playlist entry with its bookmarks and media information, and the
// owning list of entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "playlist/SparseText.h"

namespace kq {

enum KQ_FILETYPE : int32_t {
  FT_PLAYLIST,
  FT_SUBTITLE,
  FT_VIDEO,
  FT_AUDIO,
  FT_DVD,
  FT_ISO,
  FT_URL,
  FT_PASS,  // not classified: the precise type check is off
  FT_UNKNOWN,
};

enum E_ADDENTRY_ERRORS : int32_t { AEE_NONE, AEE_ALREADY_EXISTS };

struct TBookMark {
  int64_t Pos = 0;  // ms from the start of the media
  std::wstring Title;
  std::wstring TitleWithoutTime;
  bool Selected = false;
};

struct RAudioStream {
  std::wstring aIDStr;
  int32_t aID = 0;
  std::wstring aTitle;
  int64_t aDur = 0;
  std::wstring aPlayTime, aFormat, aFormatVer, aFormatProfile, aFormatInfo, aMuxingMode, aCodecID, aBitRate,
      aBitRateMode, aChannels, aChannelsPos, aSampleRate, aStreamSizeStr, aEncodedBy, aEncodedSetts, aCompMode,
      aLanguage, aBitDepth;
  bool aAudioType = false;
  std::wstring aAudioCodecShort;
  int64_t avStreamSize = 0;
};

struct RLanguageStream {
  std::wstring sID, sLang, sFormat, sCodec, sCodecInfo, sVideoDelay, sTitle;
};

// What media information, tags and radio streams fill in, for the few
// entries that have any: one record, made when the first of it is set.
struct TPlayEntryInfo {
  // File-level media information
  TSparseText FilePlaytime, FileOverallBtr, FileOverallBtrMd, FileOverallBtrMn, FileOverallBtrNm, FileOverallBtrMx,
      FileFormatURL, FileFormatExts, FileFormatDesc, FileEncDate, FileEncApp, FileEncLib, FileEncAuthor, FileModel;
  TSparseText BDDirName;
  // Tags
  TSparseText Album, Genre, Comments, tag_URL, CopyRight, Composer, Album_Performer, Performer, Part_Name, Part_Pos,
      Part_Total, TrackName, TrackName_Pos, TrackName_Total, RecordDate, ReleaseDate, Desc;
  // Cover
  TSparseText CoverDesc, CoverType, CoverMime, CoverData;
  // Radio stream
  TSparseText icyName, icyDesc, icyGenre, icyBitrate, icyUrl, icyAudioInfo, icyContentType, icyServer, icyStreamKind;
  TSparseText RadioTitleURL;
  // First video stream
  TSparseText vID;
  int64_t vDur = 0;
  TSparseText vPlayTime, vFormat, vFormatInfo, vFormatProfile, vFormatCabac, vFormatReframes, vCodecID,
      vCodecIDHint, vCodecIDVersion;
  int32_t vWidth = 0, vHeight = 0;
  TSparseText vAspectRatio, vFrameRate, vFrameRateMode;
  float vFrameRate_f = 0;
  TSparseText vBitRate, vBitRateMn, vBitRateMx, vBitRateMd, vStandard, vColorSpace, vScantype, vBits, vBitDepth,
      vStreamSize, vEncodedBy, vWritingLibrary, vEncodingSettings, vTitle, vCompMode, vChroma;
  // Streams
  std::vector<RAudioStream> AStreams;
  std::vector<RLanguageStream> LStreams;
};

// Small, so a list of 100,000 entries stays small: what every entry has is
// here, the rest in the TPlayEntryInfo it makes when the first of it is set.
class TPlayEntry {
 public:
  // Entries come from a pool that keeps the slots of dropped ones.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Every field has its initializer: nothing is zeroed first (as the
  // implicit constructor would do for make_unique), one store per field.
  TPlayEntry() {}

  // Identity
  std::wstring PathFileName;  // the key; compared without regard to case
  std::wstring FileName;      // bare name; the whole address for a URL
  int64_t FileSize = 0;       // -1 for a URL
  int64_t Duration = 0;       // ms, 0 when unknown
  TSparseText Hash64k;
  std::wstring FileFormat;  // the extension, set for every file
  // Titles
  std::wstring Title;
  TSparseText Artist;
  // Bookmarks, kept sorted by Pos
  std::vector<TBookMark> Bookmarks;
  int32_t BookmarksCount = 0;
  int32_t VideoCount = 0, AudioCount = 0, MenuCount = 0, LangsCount = 0;
  uint16_t AlreadyPlayedTimes = 0;
  // Play state
  bool AlreadyPlayed = false;
  bool IsBroken = false, Selected = false, GroupSelected = false, PlayingNow = false, InfoAlreadyFilled = false,
       ShouldBePlayed = false, IsSkipped = false;
  // Stream presence
  bool HasVideo = false, HasAudio = false, HasSubs = false, HasMenu = false, HasAlbumInfo = false, HasRadioInfo = false;
  bool BlockedTitle = false;
  // Kind
  bool IsDVD = false, IsDVD_ISO = false, IsBD = false, IsURL = false, IsNetwork = false, IsChunkedNetPL = false;
  bool HasCover = false;
  bool IsRadio = false;

  // Media information, tags and radio facts: read through Info() (empty
  // when none is set), written through EditInfo().
  const TPlayEntryInfo& Info() const { return info_.p ? *info_.p : EmptyInfo(); }
  TPlayEntryInfo& EditInfo() {
    if (!info_.p) info_.p = std::make_unique<TPlayEntryInfo>();
    return *info_.p;
  }

  void AddTitledBookMark(int64_t aPos, const std::wstring& aTitle, const std::wstring& cleanTitle,
                         bool checkDublicates);
  // Appends without sorting, for readers that add many and sort once.
  void AppendBookMark(int64_t aPos, const std::wstring& aTitle, const std::wstring& cleanTitle);
  void SortBookMarks();
  void DeleteBookMark(int32_t index);
  int64_t GetBookmark(int32_t index) const;  // -1 outside
  bool BookmarkExists(int64_t searchByPos, const std::wstring& searchByTitle) const;
  // Index of the last bookmark at or before positionMs; -1 when none.
  int32_t GetBookmarkPlayingIndex(bool fileLoaded, int64_t positionMs) const;

  // Back to a new entry's state; its name, path and title keep their room,
  // so a dropped list's entry serves the next list without a fresh string.
  void Renew();

 private:
  // Copies with the entry.
  struct InfoBox {
    InfoBox() = default;
    InfoBox(const InfoBox& o) : p(o.p ? std::make_unique<TPlayEntryInfo>(*o.p) : nullptr) {}
    InfoBox(InfoBox&&) noexcept = default;
    InfoBox& operator=(const InfoBox& o) {
      if (this != &o) p = o.p ? std::make_unique<TPlayEntryInfo>(*o.p) : nullptr;
      return *this;
    }
    InfoBox& operator=(InfoBox&&) noexcept = default;
    std::unique_ptr<TPlayEntryInfo> p;
  };
  static const TPlayEntryInfo& EmptyInfo();
  InfoBox info_;
};

// Owns its entries.
class TPlayEntryList {
 public:
  TPlayEntryList() = default;
  TPlayEntryList(TPlayEntryList&&) noexcept = default;
  TPlayEntryList& operator=(TPlayEntryList&&) noexcept = default;
  ~TPlayEntryList() { Drop(); }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Nil for an empty list; an index outside the list gives the last entry.
  TPlayEntry* GetEntry(int32_t idx) const;
  TPlayEntry* Items(int32_t idx) const { return GetEntry(idx); }
  TPlayEntry* Last() const { return items_.empty() ? nullptr : items_.back().get(); }
  // Unchecked access for callers that already know the index is inside.
  TPlayEntry* At(int32_t idx) const { return items_[static_cast<size_t>(idx)].get(); }

  int32_t Add(std::unique_ptr<TPlayEntry> e);
  // Counts the changes that may move entries to other indexes (everything
  // but Add, which leaves every index as it was).
  uint64_t Reorders() const { return reorders_; }
  void Insert(int32_t idx, std::unique_ptr<TPlayEntry> e);
  void Delete(int32_t idx);
  std::unique_ptr<TPlayEntry> Extract(int32_t idx);
  void Move(int32_t from, int32_t to);
  void Exchange(int32_t a, int32_t b);
  void Clear() { Drop(); }
  // Takes the room a dropped list left where it is large enough, and the
  // entries a dropped list left, for NewEntry.
  void Reserve(size_t n);
  // A new entry (Renew's state): one a dropped list left where there is one.
  std::unique_ptr<TPlayEntry> NewEntry();
  // Hands back the dropped list's entries a read did not take.
  void DropSpare();
  // How many dropped entries wait for the next list (only while a
  // TSpareHold lives).
  static size_t Waiting();
  // Makes the bins and pools every list shares, before a list is read: made
  // in the middle of one, their few bytes would sit among its strings and
  // keep that memory taken once the list is gone.
  static void MakeShared();
  std::vector<std::unique_ptr<TPlayEntry>>& Raw() {
    ++reorders_;
    return items_;
  }

 private:
  // Empties the list; its entries wait for the next list.
  void Drop();

  std::vector<std::unique_ptr<TPlayEntry>> items_;
  // A dropped list's entries, taken from spareAt_ on, in their order: a list
  // read again gets each entry's strings back where they fit.
  std::vector<std::unique_ptr<TPlayEntry>> spare_;
  size_t spareAt_ = 0;
  uint64_t reorders_ = 0;
};

}  // namespace kq
