/*
 * Fills a playlist entry with a media file's technical data and tags, and copies such data between
 * entries. RetrieveInfo opens the file through a TMediaInfoSource, asks for fields by name through
 * small Reader objects, one per stream, and closes the source at the end. General data comes
 * first, because its stream counts decide which video, audio and subtitle fields are read.
 * Duration and title are settled last, since their fallbacks use values from the streams.
 * InfoAlreadyFilled, set after a successful close, spares later calls the reading. CopyMediaInfo
 * carries the results to another entry without opening anything.
 */
#include "playlist/MediaInfo.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "core/Log.h"
#include "platform/NumberText.h"
#include "playlist/PlayEntry.h"

namespace kq {

namespace {

// Ties a source to one stream kind and number, so that callers give only field names. The kinds
// used below are 0 general, 1 video, 2 audio and 3 subtitles. It keeps a reference, so the source
// must outlive it.
class Reader {
 public:
  Reader(TMediaInfoSource& src, int kind, int stream = 0) : src_(src), kind_(kind), stream_(stream) {}
  // The first non-empty answer of the names, in order.
  std::wstring operator()(std::initializer_list<const wchar_t*> names) const {
    for (const wchar_t* n : names) {
      std::wstring v = src_.MIGet(kind_, stream_, n);
      if (!v.empty()) return v;
    }
    return {};
  }
  std::wstring operator()(const wchar_t* name) const { return src_.MIGet(kind_, stream_, name); }
  // A missing field or one that isn't a number counts as 0, here and in Int64.
  int32_t Int(const wchar_t* name) const { return StrToIntDef((*this)(name), 0); }
  int64_t Int64(const wchar_t* name) const { return StrToInt64Def((*this)(name), 0); }

 private:
  TMediaInfoSource& src_;
  int kind_, stream_;
};

// Cuts the folder, then the last extension: "C:\a\Song.live.mp3" gives "Song.live". The dot is
// looked for after the folder is gone, so a dot in a folder name does no harm. A name such as
// ".mp3" gives an empty text, which RetrieveInfo handles.
std::wstring BareName(const std::wstring& fileName) {
  const size_t slash = fileName.find_last_of(L"\\/");
  std::wstring n = slash == std::wstring::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = n.find_last_of(L'.');
  return dot == std::wstring::npos ? n : n.substr(0, dot);
}

// Locale-independent: a decimal point, or a comma where the system writes one.
float ParseRate(const std::wstring& s) {
  // "23,976" becomes "23.976" and gives 23.976. Any other character, even a space or a unit as in
  // "25 fps", makes the whole result 0.
  if (s.empty()) return 0;
  std::string a;
  for (wchar_t c : s) {
    if ((c >= L'0' && c <= L'9') || c == L'-') {
      a += static_cast<char>(c);
    } else if (c == L'.' || c == L',') {
      a += '.';
    } else {
      return 0;
    }
  }
  char* end = nullptr;
  const float v = std::strtof(a.c_str(), &end);
  // The number must use up the whole text: "1.234.5" stops at the second point and a lone "-"
  // isn't converted at all, so both give 0.
  return end && *end == 0 ? v : 0;
}

}  // namespace

// True means the entry's data is filled, now or by an earlier call. A null entry, notInfo or a
// failed open gives false and leaves the entry as it was.
bool RetrieveInfo(TPlayEntry* entry, TMediaInfoSource& source, bool notInfo) {
  if (entry == nullptr || notInfo) return false;
  TPlayEntry& e = *entry;
  LogWrite(L"+TPlaylist.RetrieveInfo");
  LogWrite(e.PathFileName);
  // Kept because the title is overwritten below, and entries that must not change theirs get it
  // back near the end.
  const std::wstring oldTitle = e.Title;
  const bool bd = e.PathFileName.find(L".bdmv") != std::wstring::npos ||
                  e.PathFileName.find(L".mpls") != std::wstring::npos;
  // Blu-ray entries are read again even when filled; their title can come from the playlist being
  // played, which the flag says nothing about.
  if (e.InfoAlreadyFilled && !bd) {
    LogWrite(L"Info already filled, exit.");
    LogWrite(L"-TPlaylist.RetrieveInfo");
    return true;
  }
  // From here on the source is open, and the only way out is through MIClose at the end. An early
  // return added below must close it too.
  if (!source.MIOpen(e.PathFileName)) {
    LogWrite(L"Unable to MIOpen");
    LogWrite(L"-TPlaylist.RetrieveInfo");
    return false;
  }
  const Reader g(source, 0);
  LogWrite(L"Basic");
  TPlayEntryInfo& info = e.EditInfo();
  info.FilePlaytime = g(L"Duration/String");
  info.FileOverallBtr = g(L"OverallBitRate/String");
  info.FileOverallBtrMd = g(L"OverallBitRate_Mode/String");
  info.FileOverallBtrMn = g(L"OverallBitrate_Minimum/String");
  info.FileOverallBtrNm = g(L"OverallBitRate_Nominal/String");
  info.FileOverallBtrMx = g(L"OverallBitRate_Maximum/String");
  info.FileFormatURL = g(L"Format/Url");
  info.FileFormatExts = g(L"Format/Extensions");
  info.FileFormatDesc = g(L"Format_Commercial");
  info.FileEncDate = g(L"Encoded_Date");
  info.FileEncApp = g(L"Encoded_Application");
  info.FileEncLib = g(L"Encoded_Library/String");
  // The names are in order of preference: RemixedBy is asked for only when EncodedBy is empty. The
  // other lists in braces work the same way.
  info.FileEncAuthor = g({L"EncodedBy", L"RemixedBy"});
  info.FileModel = g(L"Model");
  LogWrite(L"Basic Stream Specified");
  e.VideoCount = g.Int(L"VideoCount");
  e.HasVideo = e.VideoCount > 0;
  e.AudioCount = g.Int(L"AudioCount");
  e.HasAudio = e.AudioCount > 0;
  const std::wstring text = g(L"TextCount");
  if (!text.empty()) {
    e.LangsCount = StrToIntDef(text, 0);
    e.HasSubs = true;
  }
  e.MenuCount = g.Int(L"MenuCount");
  e.HasMenu = e.MenuCount >= 1;
  LogWrite(L"Tags");
  const std::wstring bdName = bd ? source.PlayingBDPlaylistName(e) : std::wstring();
  // A Blu-ray playlist name wins over the title tag. A URL without such a name skips the tag and
  // keeps its title.
  if (!bdName.empty()) {
    e.Title = bdName;
  } else if (!e.IsURL) {
    e.Title = g(L"Title");
  }
  e.Artist = g({L"Performer", L"Director", L"Actor"});
  info.Album = g(L"Album");
  info.Album_Performer = g(L"Album/Performer");
  info.Genre = g(L"Genre");
  info.RecordDate = g({L"Recorded_Date", L"Written_Date"});
  info.Desc = g({L"desc", L"ldes"});
  info.ReleaseDate = g({L"Released_Date", L"Original/Released_Date"});
  info.Part_Name = g(L"Part");
  info.Part_Pos = g(L"Part/Position");
  info.Part_Total = g(L"Part/Position_Total");
  info.TrackName = g(L"Track");
  info.TrackName_Pos = g(L"Track/Position");
  info.TrackName_Total = g(L"Track/Position_Total");
  info.Comments = g(L"Comment");
  info.tag_URL =
      g({L"Title/Url", L"Movie/Url", L"Track/Url", L"Performer/Url", L"Publisher/URL", L"Copyright/Url"});
  info.CopyRight = g(L"Copyright");
  info.Composer = g(L"Composer");
  // Artist, part and track fields don't count here; an entry with only those has no album info.
  e.HasAlbumInfo = !info.Album.empty() || !info.Album_Performer.empty() || !info.Genre.empty() ||
                   !info.ReleaseDate.empty() || !info.RecordDate.empty() || !info.Comments.empty() ||
                   !info.Composer.empty() || !info.Desc.empty() || !info.CopyRight.empty();
  const std::wstring cover = g(L"Cover");
  // The field is a yes or no answer in words, so "No" must be told apart from a real yes. The
  // cover's details are read only when there is one.
  e.HasCover = !cover.empty() && cover != L"No";
  if (e.HasCover) {
    info.CoverType = g(L"Cover_Type");
    info.CoverMime = g(L"Cover_Mime");
    info.CoverDesc = g(L"Cover_Description");
    info.CoverData = g(L"Cover_Data");
  }
  if (e.VideoCount > 0) {
    LogWrite(L"Video");
    // Only the first video stream is read, even when VideoCount is higher.
    const Reader v(source, 1);
    info.vID = v(L"ID/String");
    info.vDur = v.Int64(L"Duration");
    info.vPlayTime = v(L"Duration/String3");
    // Drops the milliseconds: "01:23:45.678" loses its last four characters and becomes
    // "01:23:45". A text shorter than four becomes empty, which keeps the subtraction from
    // wrapping round.
    if (!info.vPlayTime.empty())
      info.vPlayTime.resize(info.vPlayTime.size() >= 4 ? info.vPlayTime.size() - 4 : 0);
    info.vFormat = v(L"Format");
    info.vFormatInfo = v({L"Format/Info", L"CodecID/Info"});
    info.vFormatProfile = v(L"Format_Profile");
    info.vFormatCabac = v(L"Format_Settings_CABAC");
    info.vFormatReframes = v(L"Format_Settings_RefFrames/String");
    info.vCodecID = v(L"CodecID");
    info.vCodecIDHint = v(L"CodecID/Hint");
    info.vCodecIDVersion = v(L"Format_Version");
    info.vWidth = v.Int(L"Width");
    info.vHeight = v.Int(L"Height");
    info.vAspectRatio = v(L"DisplayAspectRatio/String");
    info.vFrameRate = v({L"FrameRate/String", L"FrameRate_Original/String"});
    info.vFrameRateMode = v(L"FrameRate_Mode/String");
    // The plain field is a bare number; the String form read above may carry a unit, which
    // ParseRate would turn into 0.
    info.vFrameRate_f = ParseRate(v(L"FrameRate"));
    info.vBitRate = v(L"BitRate/String");
    info.vBitRateMd = v(L"BitRate_Mode");
    info.vBitRateMx = v(L"BitRate_Maximum/String");
    info.vBitRateMn = v(L"BitRate_Minimum/String");
    info.vStandard = v(L"Standard");
    info.vColorSpace = v(L"ColorSpace");
    info.vScantype = v(L"ScanType/String");
    info.vBits = v(L"Bits-(Pixel*Frame)");
    info.vBitDepth = v(L"BitDepth/String");
    info.vStreamSize = v(L"StreamSize/String");
    info.vTitle = v(L"Title");
    info.vWritingLibrary = v(L"Encoded_Library/String");
    info.vEncodingSettings = v(L"Encoded_Library_Settings");
    info.vCompMode = v(L"Compression_Mode/String");
    info.vChroma = v(L"ChromaSubsampling");
    const std::wstring app = v(L"Encoded_Application");
    // With both known the text reads "application (library)"; without an application the library
    // stands alone.
    info.vEncodedBy =
        app.empty() ? v(L"Encoded_Library/String") : app + L" (" + v(L"Encoded_Library/String") + L")";
  }
  LogWrite(L"Audio");
  int64_t longestAudio = 0;
  if (e.AudioCount >= 1) {
    // Assigning fresh blank streams drops those of an earlier read and sizes the list before the
    // loop indexes into it.
    info.AStreams.assign(static_cast<size_t>(e.AudioCount), RAudioStream{});
    for (int i = 0; i < e.AudioCount; ++i) {
      const Reader a(source, 2, i);
      RAudioStream& s = info.AStreams[static_cast<size_t>(i)];
      s.aTitle = a(L"Title");
      s.aDur = a.Int64(L"Duration");
      // Gathered for the duration fallback below. Streams without a duration count as 0 and so
      // never win.
      longestAudio = std::max(longestAudio, s.aDur);
      s.aIDStr = a(L"ID/String");
      s.aPlayTime = a(L"Duration/String3");
      s.aFormat = a(L"Format");
      s.aFormatProfile = a(L"Format_Profile");
      s.aFormatInfo = a(L"Format/Info");
      s.aMuxingMode = a(L"MuxingMode");
      s.aCodecID = a(L"CodecID");
      s.aBitRate = a(L"BitRate/String");
      s.aBitRateMode = a(L"BitRate_Mode/String");
      s.aChannels = a(L"Channel(s)/String");
      s.aChannelsPos = a(L"ChannelPositions");
      s.aSampleRate = a(L"SamplingRate/String");
      s.aStreamSizeStr = a(L"StreamSize/String");
      s.aEncodedBy = a(L"Encoded_Library/String");
      s.aEncodedSetts = a(L"Encoded_Library_Settings");
      s.aBitDepth = a(L"BitDepth/String");
      s.aCompMode = a(L"Compression_Mode/String");
      s.aLanguage = a(L"Language/String");
      // An audio stream's size in numbers is kept only for files that also have video; otherwise
      // the field stays at its default.
      if (e.HasVideo) {
        const std::wstring size = a(L"StreamSize");
        if (!size.empty()) s.avStreamSize = StrToInt64Def(size, 0);
      }
    }
  } else {
    info.AStreams.clear();
  }
  LogWrite(L"Subtitles");
  if (e.LangsCount >= 1) {
    // Handled as for audio: one blank record per stream first, then each filled by its own Reader.
    info.LStreams.assign(static_cast<size_t>(e.LangsCount), RLanguageStream{});
    for (int i = 0; i < e.LangsCount; ++i) {
      const Reader t(source, 3, i);
      RLanguageStream& s = info.LStreams[static_cast<size_t>(i)];
      s.sID = t(L"ID/String");
      s.sFormat = t(L"Format");
      s.sLang = t(L"Language/String");
      s.sCodec = t(L"CodecID");
      s.sCodecInfo = t(L"CodecID/Info");
      s.sVideoDelay = t(L"Video_Delay/String");
      s.sTitle = t(L"Title");
    }
  } else {
    info.LStreams.clear();
  }
  e.Duration = g.Int64(L"Duration");
  // The general duration may be missing. Video then supplies it, and without video the longest
  // audio stream: with streams of 180000 and 200000 the result is 200000.
  if (e.Duration == 0) {
    if (e.HasVideo) {
      e.Duration = info.vDur;
    } else if (e.HasAudio) {
      e.Duration = longestAudio;
    }
  }
  if (!e.IsURL) {
    // The fallbacks run in order: artist, the video stream's title, the bare file name, then a
    // fixed text. An untagged "01 Song.mp3" without an artist is titled "01 Song". vTitle has to
    // be read before this point.
    if (e.Title.empty()) e.Title = !e.Artist.empty() ? e.Artist.str() : info.vTitle.str();
    if (e.Title.empty()) e.Title = BareName(e.FileName);
    if (e.Title.empty()) {
      e.Title = L"No Title";
      LogWrite(L"except - no title (not url)");
    }
  }
  // Comes after all other title steps so that it overrides them: a URL or an entry with
  // BlockedTitle ends with the title it came with, even where a Blu-ray name was found.
  if (e.IsURL || e.BlockedTitle) e.Title = oldTitle;
  const bool closed = source.MIClose();
  // When closing fails the fields stay filled but the flag isn't set here, and the caller gets
  // false; an entry not marked before is then read again next time.
  if (closed) {
    e.InfoAlreadyFilled = true;
    LogWrite(L"MIClose: Success");
  }
  LogWrite(L"-TPlaylist.RetrieveInfo");
  return closed;
}

// Copies what RetrieveInfo fills, field by field. What identifies the target stays its own:
// PathFileName, FileName, IsURL and BlockedTitle are not touched. A field newly read in
// RetrieveInfo has to be added here as well, or copies will lack it.
void CopyMediaInfo(const TPlayEntry& f, TPlayEntry& t) {
  TPlayEntryInfo& to = t.EditInfo();
  const TPlayEntryInfo& from = f.Info();
  to.FilePlaytime = from.FilePlaytime;
  to.FileOverallBtr = from.FileOverallBtr;
  to.FileOverallBtrMd = from.FileOverallBtrMd;
  to.FileOverallBtrMn = from.FileOverallBtrMn;
  to.FileOverallBtrNm = from.FileOverallBtrNm;
  to.FileOverallBtrMx = from.FileOverallBtrMx;
  to.FileFormatURL = from.FileFormatURL;
  to.FileFormatExts = from.FileFormatExts;
  to.FileFormatDesc = from.FileFormatDesc;
  to.FileEncDate = from.FileEncDate;
  to.FileEncApp = from.FileEncApp;
  to.FileEncLib = from.FileEncLib;
  to.FileEncAuthor = from.FileEncAuthor;
  to.FileModel = from.FileModel;
  t.VideoCount = f.VideoCount;
  t.HasVideo = f.HasVideo;
  t.AudioCount = f.AudioCount;
  t.HasAudio = f.HasAudio;
  t.LangsCount = f.LangsCount;
  t.HasSubs = f.HasSubs;
  t.MenuCount = f.MenuCount;
  t.HasMenu = f.HasMenu;
  // The title is copied without a look at the target's IsURL or BlockedTitle, unlike in
  // RetrieveInfo.
  t.Title = f.Title;
  t.Artist = f.Artist;
  to.Album = from.Album;
  to.Album_Performer = from.Album_Performer;
  to.Genre = from.Genre;
  to.RecordDate = from.RecordDate;
  to.Desc = from.Desc;
  to.ReleaseDate = from.ReleaseDate;
  to.Part_Name = from.Part_Name;
  to.Part_Pos = from.Part_Pos;
  to.Part_Total = from.Part_Total;
  to.TrackName = from.TrackName;
  to.TrackName_Pos = from.TrackName_Pos;
  to.TrackName_Total = from.TrackName_Total;
  to.Comments = from.Comments;
  to.tag_URL = from.tag_URL;
  to.CopyRight = from.CopyRight;
  to.Composer = from.Composer;
  t.HasAlbumInfo = f.HasAlbumInfo;
  t.HasCover = f.HasCover;
  to.CoverType = from.CoverType;
  to.CoverMime = from.CoverMime;
  to.CoverDesc = from.CoverDesc;
  to.CoverData = from.CoverData;
  to.vID = from.vID;
  to.vDur = from.vDur;
  to.vPlayTime = from.vPlayTime;
  to.vFormat = from.vFormat;
  to.vFormatInfo = from.vFormatInfo;
  to.vFormatProfile = from.vFormatProfile;
  to.vFormatCabac = from.vFormatCabac;
  to.vFormatReframes = from.vFormatReframes;
  to.vCodecID = from.vCodecID;
  to.vCodecIDHint = from.vCodecIDHint;
  to.vCodecIDVersion = from.vCodecIDVersion;
  to.vWidth = from.vWidth;
  to.vHeight = from.vHeight;
  to.vAspectRatio = from.vAspectRatio;
  to.vFrameRate = from.vFrameRate;
  to.vFrameRateMode = from.vFrameRateMode;
  to.vFrameRate_f = from.vFrameRate_f;
  to.vBitRate = from.vBitRate;
  to.vBitRateMd = from.vBitRateMd;
  to.vBitRateMx = from.vBitRateMx;
  to.vBitRateMn = from.vBitRateMn;
  to.vStandard = from.vStandard;
  to.vColorSpace = from.vColorSpace;
  to.vScantype = from.vScantype;
  to.vBits = from.vBits;
  to.vBitDepth = from.vBitDepth;
  to.vStreamSize = from.vStreamSize;
  to.vTitle = from.vTitle;
  to.vWritingLibrary = from.vWritingLibrary;
  to.vEncodingSettings = from.vEncodingSettings;
  to.vCompMode = from.vCompMode;
  to.vChroma = from.vChroma;
  to.vEncodedBy = from.vEncodedBy;
  // Both lists are replaced whole, which keeps them in step with the AudioCount and LangsCount
  // copied above.
  to.AStreams = from.AStreams;
  to.LStreams = from.LStreams;
  t.Duration = f.Duration;
  // With the flag copied, RetrieveInfo skips the target unless it is a Blu-ray entry; from an
  // unfilled source the target stays open to a later read.
  t.InfoAlreadyFilled = f.InfoAlreadyFilled;
}

}  // namespace kq
