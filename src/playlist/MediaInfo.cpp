#include "playlist/MediaInfo.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "core/Log.h"
#include "platform/NumberText.h"
#include "playlist/PlayEntry.h"

namespace kq {

namespace {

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
  int32_t Int(const wchar_t* name) const { return StrToIntDef((*this)(name), 0); }
  int64_t Int64(const wchar_t* name) const { return StrToInt64Def((*this)(name), 0); }

 private:
  TMediaInfoSource& src_;
  int kind_, stream_;
};

std::wstring BareName(const std::wstring& fileName) {
  const size_t slash = fileName.find_last_of(L"\\/");
  std::wstring n = slash == std::wstring::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = n.find_last_of(L'.');
  return dot == std::wstring::npos ? n : n.substr(0, dot);
}

// Locale-independent: a decimal point, or a comma where the system writes one.
float ParseRate(const std::wstring& s) {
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
  return end && *end == 0 ? v : 0;
}

}  // namespace

bool RetrieveInfo(TPlayEntry* entry, TMediaInfoSource& source, bool notInfo) {
  if (entry == nullptr || notInfo) return false;
  TPlayEntry& e = *entry;
  LogWrite(L"+TPlaylist.RetrieveInfo");
  LogWrite(e.PathFileName);
  const std::wstring oldTitle = e.Title;
  const bool bd = e.PathFileName.find(L".bdmv") != std::wstring::npos ||
                  e.PathFileName.find(L".mpls") != std::wstring::npos;
  if (e.InfoAlreadyFilled && !bd) {
    LogWrite(L"Info already filled, exit.");
    LogWrite(L"-TPlaylist.RetrieveInfo");
    return true;
  }
  if (!source.MIOpen(e.PathFileName)) {
    LogWrite(L"Unable to MIOpen");
    LogWrite(L"-TPlaylist.RetrieveInfo");
    return false;
  }
  const Reader g(source, 0);
  LogWrite(L"Basic");
  e.FilePlaytime = g(L"Duration/String");
  e.FileOverallBtr = g(L"OverallBitRate/String");
  e.FileOverallBtrMd = g(L"OverallBitRate_Mode/String");
  e.FileOverallBtrMn = g(L"OverallBitrate_Minimum/String");
  e.FileOverallBtrNm = g(L"OverallBitRate_Nominal/String");
  e.FileOverallBtrMx = g(L"OverallBitRate_Maximum/String");
  e.FileFormatURL = g(L"Format/Url");
  e.FileFormatExts = g(L"Format/Extensions");
  e.FileFormatDesc = g(L"Format_Commercial");
  e.FileEncDate = g(L"Encoded_Date");
  e.FileEncApp = g(L"Encoded_Application");
  e.FileEncLib = g(L"Encoded_Library/String");
  e.FileEncAuthor = g({L"EncodedBy", L"RemixedBy"});
  e.FileModel = g(L"Model");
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
  if (!bdName.empty()) {
    e.Title = bdName;
  } else if (!e.IsURL) {
    e.Title = g(L"Title");
  }
  e.Artist = g({L"Performer", L"Director", L"Actor"});
  e.Album = g(L"Album");
  e.Album_Performer = g(L"Album/Performer");
  e.Genre = g(L"Genre");
  e.RecordDate = g({L"Recorded_Date", L"Written_Date"});
  e.Desc = g({L"desc", L"ldes"});
  e.ReleaseDate = g({L"Released_Date", L"Original/Released_Date"});
  e.Part_Name = g(L"Part");
  e.Part_Pos = g(L"Part/Position");
  e.Part_Total = g(L"Part/Position_Total");
  e.TrackName = g(L"Track");
  e.TrackName_Pos = g(L"Track/Position");
  e.TrackName_Total = g(L"Track/Position_Total");
  e.Comments = g(L"Comment");
  e.tag_URL = g({L"Title/Url", L"Movie/Url", L"Track/Url", L"Performer/Url", L"Publisher/URL", L"Copyright/Url"});
  e.CopyRight = g(L"Copyright");
  e.Composer = g(L"Composer");
  e.HasAlbumInfo = !e.Album.empty() || !e.Album_Performer.empty() || !e.Genre.empty() || !e.ReleaseDate.empty() ||
                   !e.RecordDate.empty() || !e.Comments.empty() || !e.Composer.empty() || !e.Desc.empty() ||
                   !e.CopyRight.empty();
  const std::wstring cover = g(L"Cover");
  e.HasCover = !cover.empty() && cover != L"No";
  if (e.HasCover) {
    e.CoverType = g(L"Cover_Type");
    e.CoverMime = g(L"Cover_Mime");
    e.CoverDesc = g(L"Cover_Description");
    e.CoverData = g(L"Cover_Data");
  }
  if (e.VideoCount > 0) {
    LogWrite(L"Video");
    const Reader v(source, 1);
    e.vID = v(L"ID/String");
    e.vDur = v.Int64(L"Duration");
    e.vPlayTime = v(L"Duration/String3");
    if (!e.vPlayTime.empty()) e.vPlayTime.resize(e.vPlayTime.size() >= 4 ? e.vPlayTime.size() - 4 : 0);
    e.vFormat = v(L"Format");
    e.vFormatInfo = v({L"Format/Info", L"CodecID/Info"});
    e.vFormatProfile = v(L"Format_Profile");
    e.vFormatCabac = v(L"Format_Settings_CABAC");
    e.vFormatReframes = v(L"Format_Settings_RefFrames/String");
    e.vCodecID = v(L"CodecID");
    e.vCodecIDHint = v(L"CodecID/Hint");
    e.vCodecIDVersion = v(L"Format_Version");
    e.vWidth = v.Int(L"Width");
    e.vHeight = v.Int(L"Height");
    e.vAspectRatio = v(L"DisplayAspectRatio/String");
    e.vFrameRate = v({L"FrameRate/String", L"FrameRate_Original/String"});
    e.vFrameRateMode = v(L"FrameRate_Mode/String");
    e.vFrameRate_f = ParseRate(v(L"FrameRate"));
    e.vBitRate = v(L"BitRate/String");
    e.vBitRateMd = v(L"BitRate_Mode");
    e.vBitRateMx = v(L"BitRate_Maximum/String");
    e.vBitRateMn = v(L"BitRate_Minimum/String");
    e.vStandard = v(L"Standard");
    e.vColorSpace = v(L"ColorSpace");
    e.vScantype = v(L"ScanType/String");
    e.vBits = v(L"Bits-(Pixel*Frame)");
    e.vBitDepth = v(L"BitDepth/String");
    e.vStreamSize = v(L"StreamSize/String");
    e.vTitle = v(L"Title");
    e.vWritingLibrary = v(L"Encoded_Library/String");
    e.vEncodingSettings = v(L"Encoded_Library_Settings");
    e.vCompMode = v(L"Compression_Mode/String");
    e.vChroma = v(L"ChromaSubsampling");
    const std::wstring app = v(L"Encoded_Application");
    e.vEncodedBy = app.empty() ? v(L"Encoded_Library/String") : app + L" (" + v(L"Encoded_Library/String") + L")";
  }
  LogWrite(L"Audio");
  int64_t longestAudio = 0;
  if (e.AudioCount >= 1) {
    e.AStreams.assign(static_cast<size_t>(e.AudioCount), RAudioStream{});
    for (int i = 0; i < e.AudioCount; ++i) {
      const Reader a(source, 2, i);
      RAudioStream& s = e.AStreams[static_cast<size_t>(i)];
      s.aTitle = a(L"Title");
      s.aDur = a.Int64(L"Duration");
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
      if (e.HasVideo) {
        const std::wstring size = a(L"StreamSize");
        if (!size.empty()) s.avStreamSize = StrToInt64Def(size, 0);
      }
    }
  } else {
    e.AStreams.clear();
  }
  LogWrite(L"Subtitles");
  if (e.LangsCount >= 1) {
    e.LStreams.assign(static_cast<size_t>(e.LangsCount), RLanguageStream{});
    for (int i = 0; i < e.LangsCount; ++i) {
      const Reader t(source, 3, i);
      RLanguageStream& s = e.LStreams[static_cast<size_t>(i)];
      s.sID = t(L"ID/String");
      s.sFormat = t(L"Format");
      s.sLang = t(L"Language/String");
      s.sCodec = t(L"CodecID");
      s.sCodecInfo = t(L"CodecID/Info");
      s.sVideoDelay = t(L"Video_Delay/String");
      s.sTitle = t(L"Title");
    }
  } else {
    e.LStreams.clear();
  }
  e.Duration = g.Int64(L"Duration");
  if (e.Duration == 0) {
    if (e.HasVideo) {
      e.Duration = e.vDur;
    } else if (e.HasAudio) {
      e.Duration = longestAudio;
    }
  }
  if (!e.IsURL) {
    if (e.Title.empty()) e.Title = !e.Artist.empty() ? e.Artist : e.vTitle.str();
    if (e.Title.empty()) e.Title = BareName(e.FileName);
    if (e.Title.empty()) {
      e.Title = L"No Title";
      LogWrite(L"except - no title (not url)");
    }
  }
  if (e.IsURL || e.BlockedTitle) e.Title = oldTitle;
  const bool closed = source.MIClose();
  if (closed) {
    e.InfoAlreadyFilled = true;
    LogWrite(L"MIClose: Success");
  }
  LogWrite(L"-TPlaylist.RetrieveInfo");
  return closed;
}

void CopyMediaInfo(const TPlayEntry& f, TPlayEntry& t) {
  t.FilePlaytime = f.FilePlaytime;
  t.FileOverallBtr = f.FileOverallBtr;
  t.FileOverallBtrMd = f.FileOverallBtrMd;
  t.FileOverallBtrMn = f.FileOverallBtrMn;
  t.FileOverallBtrNm = f.FileOverallBtrNm;
  t.FileOverallBtrMx = f.FileOverallBtrMx;
  t.FileFormatURL = f.FileFormatURL;
  t.FileFormatExts = f.FileFormatExts;
  t.FileFormatDesc = f.FileFormatDesc;
  t.FileEncDate = f.FileEncDate;
  t.FileEncApp = f.FileEncApp;
  t.FileEncLib = f.FileEncLib;
  t.FileEncAuthor = f.FileEncAuthor;
  t.FileModel = f.FileModel;
  t.VideoCount = f.VideoCount;
  t.HasVideo = f.HasVideo;
  t.AudioCount = f.AudioCount;
  t.HasAudio = f.HasAudio;
  t.LangsCount = f.LangsCount;
  t.HasSubs = f.HasSubs;
  t.MenuCount = f.MenuCount;
  t.HasMenu = f.HasMenu;
  t.Title = f.Title;
  t.Artist = f.Artist;
  t.Album = f.Album;
  t.Album_Performer = f.Album_Performer;
  t.Genre = f.Genre;
  t.RecordDate = f.RecordDate;
  t.Desc = f.Desc;
  t.ReleaseDate = f.ReleaseDate;
  t.Part_Name = f.Part_Name;
  t.Part_Pos = f.Part_Pos;
  t.Part_Total = f.Part_Total;
  t.TrackName = f.TrackName;
  t.TrackName_Pos = f.TrackName_Pos;
  t.TrackName_Total = f.TrackName_Total;
  t.Comments = f.Comments;
  t.tag_URL = f.tag_URL;
  t.CopyRight = f.CopyRight;
  t.Composer = f.Composer;
  t.HasAlbumInfo = f.HasAlbumInfo;
  t.HasCover = f.HasCover;
  t.CoverType = f.CoverType;
  t.CoverMime = f.CoverMime;
  t.CoverDesc = f.CoverDesc;
  t.CoverData = f.CoverData;
  t.vID = f.vID;
  t.vDur = f.vDur;
  t.vPlayTime = f.vPlayTime;
  t.vFormat = f.vFormat;
  t.vFormatInfo = f.vFormatInfo;
  t.vFormatProfile = f.vFormatProfile;
  t.vFormatCabac = f.vFormatCabac;
  t.vFormatReframes = f.vFormatReframes;
  t.vCodecID = f.vCodecID;
  t.vCodecIDHint = f.vCodecIDHint;
  t.vCodecIDVersion = f.vCodecIDVersion;
  t.vWidth = f.vWidth;
  t.vHeight = f.vHeight;
  t.vAspectRatio = f.vAspectRatio;
  t.vFrameRate = f.vFrameRate;
  t.vFrameRateMode = f.vFrameRateMode;
  t.vFrameRate_f = f.vFrameRate_f;
  t.vBitRate = f.vBitRate;
  t.vBitRateMd = f.vBitRateMd;
  t.vBitRateMx = f.vBitRateMx;
  t.vBitRateMn = f.vBitRateMn;
  t.vStandard = f.vStandard;
  t.vColorSpace = f.vColorSpace;
  t.vScantype = f.vScantype;
  t.vBits = f.vBits;
  t.vBitDepth = f.vBitDepth;
  t.vStreamSize = f.vStreamSize;
  t.vTitle = f.vTitle;
  t.vWritingLibrary = f.vWritingLibrary;
  t.vEncodingSettings = f.vEncodingSettings;
  t.vCompMode = f.vCompMode;
  t.vChroma = f.vChroma;
  t.vEncodedBy = f.vEncodedBy;
  t.AStreams = f.AStreams;
  t.LStreams = f.LStreams;
  t.Duration = f.Duration;
  t.InfoAlreadyFilled = f.InfoAlreadyFilled;
}

}  // namespace kq
