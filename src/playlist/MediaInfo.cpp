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
  e.EditInfo().FilePlaytime = g(L"Duration/String");
  e.EditInfo().FileOverallBtr = g(L"OverallBitRate/String");
  e.EditInfo().FileOverallBtrMd = g(L"OverallBitRate_Mode/String");
  e.EditInfo().FileOverallBtrMn = g(L"OverallBitrate_Minimum/String");
  e.EditInfo().FileOverallBtrNm = g(L"OverallBitRate_Nominal/String");
  e.EditInfo().FileOverallBtrMx = g(L"OverallBitRate_Maximum/String");
  e.EditInfo().FileFormatURL = g(L"Format/Url");
  e.EditInfo().FileFormatExts = g(L"Format/Extensions");
  e.EditInfo().FileFormatDesc = g(L"Format_Commercial");
  e.EditInfo().FileEncDate = g(L"Encoded_Date");
  e.EditInfo().FileEncApp = g(L"Encoded_Application");
  e.EditInfo().FileEncLib = g(L"Encoded_Library/String");
  e.EditInfo().FileEncAuthor = g({L"EncodedBy", L"RemixedBy"});
  e.EditInfo().FileModel = g(L"Model");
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
  e.EditInfo().Album = g(L"Album");
  e.EditInfo().Album_Performer = g(L"Album/Performer");
  e.EditInfo().Genre = g(L"Genre");
  e.EditInfo().RecordDate = g({L"Recorded_Date", L"Written_Date"});
  e.EditInfo().Desc = g({L"desc", L"ldes"});
  e.EditInfo().ReleaseDate = g({L"Released_Date", L"Original/Released_Date"});
  e.EditInfo().Part_Name = g(L"Part");
  e.EditInfo().Part_Pos = g(L"Part/Position");
  e.EditInfo().Part_Total = g(L"Part/Position_Total");
  e.EditInfo().TrackName = g(L"Track");
  e.EditInfo().TrackName_Pos = g(L"Track/Position");
  e.EditInfo().TrackName_Total = g(L"Track/Position_Total");
  e.EditInfo().Comments = g(L"Comment");
  e.EditInfo().tag_URL =
      g({L"Title/Url", L"Movie/Url", L"Track/Url", L"Performer/Url", L"Publisher/URL", L"Copyright/Url"});
  e.EditInfo().CopyRight = g(L"Copyright");
  e.EditInfo().Composer = g(L"Composer");
  e.HasAlbumInfo = !e.Info().Album.empty() || !e.Info().Album_Performer.empty() || !e.Info().Genre.empty() ||
                   !e.Info().ReleaseDate.empty() || !e.Info().RecordDate.empty() || !e.Info().Comments.empty() ||
                   !e.Info().Composer.empty() || !e.Info().Desc.empty() || !e.Info().CopyRight.empty();
  const std::wstring cover = g(L"Cover");
  e.HasCover = !cover.empty() && cover != L"No";
  if (e.HasCover) {
    e.EditInfo().CoverType = g(L"Cover_Type");
    e.EditInfo().CoverMime = g(L"Cover_Mime");
    e.EditInfo().CoverDesc = g(L"Cover_Description");
    e.EditInfo().CoverData = g(L"Cover_Data");
  }
  if (e.VideoCount > 0) {
    LogWrite(L"Video");
    const Reader v(source, 1);
    e.EditInfo().vID = v(L"ID/String");
    e.EditInfo().vDur = v.Int64(L"Duration");
    e.EditInfo().vPlayTime = v(L"Duration/String3");
    if (!e.EditInfo().vPlayTime.empty())
      e.EditInfo().vPlayTime.resize(e.EditInfo().vPlayTime.size() >= 4 ? e.EditInfo().vPlayTime.size() - 4 : 0);
    e.EditInfo().vFormat = v(L"Format");
    e.EditInfo().vFormatInfo = v({L"Format/Info", L"CodecID/Info"});
    e.EditInfo().vFormatProfile = v(L"Format_Profile");
    e.EditInfo().vFormatCabac = v(L"Format_Settings_CABAC");
    e.EditInfo().vFormatReframes = v(L"Format_Settings_RefFrames/String");
    e.EditInfo().vCodecID = v(L"CodecID");
    e.EditInfo().vCodecIDHint = v(L"CodecID/Hint");
    e.EditInfo().vCodecIDVersion = v(L"Format_Version");
    e.EditInfo().vWidth = v.Int(L"Width");
    e.EditInfo().vHeight = v.Int(L"Height");
    e.EditInfo().vAspectRatio = v(L"DisplayAspectRatio/String");
    e.EditInfo().vFrameRate = v({L"FrameRate/String", L"FrameRate_Original/String"});
    e.EditInfo().vFrameRateMode = v(L"FrameRate_Mode/String");
    e.EditInfo().vFrameRate_f = ParseRate(v(L"FrameRate"));
    e.EditInfo().vBitRate = v(L"BitRate/String");
    e.EditInfo().vBitRateMd = v(L"BitRate_Mode");
    e.EditInfo().vBitRateMx = v(L"BitRate_Maximum/String");
    e.EditInfo().vBitRateMn = v(L"BitRate_Minimum/String");
    e.EditInfo().vStandard = v(L"Standard");
    e.EditInfo().vColorSpace = v(L"ColorSpace");
    e.EditInfo().vScantype = v(L"ScanType/String");
    e.EditInfo().vBits = v(L"Bits-(Pixel*Frame)");
    e.EditInfo().vBitDepth = v(L"BitDepth/String");
    e.EditInfo().vStreamSize = v(L"StreamSize/String");
    e.EditInfo().vTitle = v(L"Title");
    e.EditInfo().vWritingLibrary = v(L"Encoded_Library/String");
    e.EditInfo().vEncodingSettings = v(L"Encoded_Library_Settings");
    e.EditInfo().vCompMode = v(L"Compression_Mode/String");
    e.EditInfo().vChroma = v(L"ChromaSubsampling");
    const std::wstring app = v(L"Encoded_Application");
    e.EditInfo().vEncodedBy =
        app.empty() ? v(L"Encoded_Library/String") : app + L" (" + v(L"Encoded_Library/String") + L")";
  }
  LogWrite(L"Audio");
  int64_t longestAudio = 0;
  if (e.AudioCount >= 1) {
    e.EditInfo().AStreams.assign(static_cast<size_t>(e.AudioCount), RAudioStream{});
    for (int i = 0; i < e.AudioCount; ++i) {
      const Reader a(source, 2, i);
      RAudioStream& s = e.EditInfo().AStreams[static_cast<size_t>(i)];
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
    e.EditInfo().AStreams.clear();
  }
  LogWrite(L"Subtitles");
  if (e.LangsCount >= 1) {
    e.EditInfo().LStreams.assign(static_cast<size_t>(e.LangsCount), RLanguageStream{});
    for (int i = 0; i < e.LangsCount; ++i) {
      const Reader t(source, 3, i);
      RLanguageStream& s = e.EditInfo().LStreams[static_cast<size_t>(i)];
      s.sID = t(L"ID/String");
      s.sFormat = t(L"Format");
      s.sLang = t(L"Language/String");
      s.sCodec = t(L"CodecID");
      s.sCodecInfo = t(L"CodecID/Info");
      s.sVideoDelay = t(L"Video_Delay/String");
      s.sTitle = t(L"Title");
    }
  } else {
    e.EditInfo().LStreams.clear();
  }
  e.Duration = g.Int64(L"Duration");
  if (e.Duration == 0) {
    if (e.HasVideo) {
      e.Duration = e.Info().vDur;
    } else if (e.HasAudio) {
      e.Duration = longestAudio;
    }
  }
  if (!e.IsURL) {
    if (e.Title.empty()) e.Title = !e.Artist.empty() ? e.Artist.str() : e.Info().vTitle.str();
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
  t.EditInfo().FilePlaytime = f.Info().FilePlaytime;
  t.EditInfo().FileOverallBtr = f.Info().FileOverallBtr;
  t.EditInfo().FileOverallBtrMd = f.Info().FileOverallBtrMd;
  t.EditInfo().FileOverallBtrMn = f.Info().FileOverallBtrMn;
  t.EditInfo().FileOverallBtrNm = f.Info().FileOverallBtrNm;
  t.EditInfo().FileOverallBtrMx = f.Info().FileOverallBtrMx;
  t.EditInfo().FileFormatURL = f.Info().FileFormatURL;
  t.EditInfo().FileFormatExts = f.Info().FileFormatExts;
  t.EditInfo().FileFormatDesc = f.Info().FileFormatDesc;
  t.EditInfo().FileEncDate = f.Info().FileEncDate;
  t.EditInfo().FileEncApp = f.Info().FileEncApp;
  t.EditInfo().FileEncLib = f.Info().FileEncLib;
  t.EditInfo().FileEncAuthor = f.Info().FileEncAuthor;
  t.EditInfo().FileModel = f.Info().FileModel;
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
  t.EditInfo().Album = f.Info().Album;
  t.EditInfo().Album_Performer = f.Info().Album_Performer;
  t.EditInfo().Genre = f.Info().Genre;
  t.EditInfo().RecordDate = f.Info().RecordDate;
  t.EditInfo().Desc = f.Info().Desc;
  t.EditInfo().ReleaseDate = f.Info().ReleaseDate;
  t.EditInfo().Part_Name = f.Info().Part_Name;
  t.EditInfo().Part_Pos = f.Info().Part_Pos;
  t.EditInfo().Part_Total = f.Info().Part_Total;
  t.EditInfo().TrackName = f.Info().TrackName;
  t.EditInfo().TrackName_Pos = f.Info().TrackName_Pos;
  t.EditInfo().TrackName_Total = f.Info().TrackName_Total;
  t.EditInfo().Comments = f.Info().Comments;
  t.EditInfo().tag_URL = f.Info().tag_URL;
  t.EditInfo().CopyRight = f.Info().CopyRight;
  t.EditInfo().Composer = f.Info().Composer;
  t.HasAlbumInfo = f.HasAlbumInfo;
  t.HasCover = f.HasCover;
  t.EditInfo().CoverType = f.Info().CoverType;
  t.EditInfo().CoverMime = f.Info().CoverMime;
  t.EditInfo().CoverDesc = f.Info().CoverDesc;
  t.EditInfo().CoverData = f.Info().CoverData;
  t.EditInfo().vID = f.Info().vID;
  t.EditInfo().vDur = f.Info().vDur;
  t.EditInfo().vPlayTime = f.Info().vPlayTime;
  t.EditInfo().vFormat = f.Info().vFormat;
  t.EditInfo().vFormatInfo = f.Info().vFormatInfo;
  t.EditInfo().vFormatProfile = f.Info().vFormatProfile;
  t.EditInfo().vFormatCabac = f.Info().vFormatCabac;
  t.EditInfo().vFormatReframes = f.Info().vFormatReframes;
  t.EditInfo().vCodecID = f.Info().vCodecID;
  t.EditInfo().vCodecIDHint = f.Info().vCodecIDHint;
  t.EditInfo().vCodecIDVersion = f.Info().vCodecIDVersion;
  t.EditInfo().vWidth = f.Info().vWidth;
  t.EditInfo().vHeight = f.Info().vHeight;
  t.EditInfo().vAspectRatio = f.Info().vAspectRatio;
  t.EditInfo().vFrameRate = f.Info().vFrameRate;
  t.EditInfo().vFrameRateMode = f.Info().vFrameRateMode;
  t.EditInfo().vFrameRate_f = f.Info().vFrameRate_f;
  t.EditInfo().vBitRate = f.Info().vBitRate;
  t.EditInfo().vBitRateMd = f.Info().vBitRateMd;
  t.EditInfo().vBitRateMx = f.Info().vBitRateMx;
  t.EditInfo().vBitRateMn = f.Info().vBitRateMn;
  t.EditInfo().vStandard = f.Info().vStandard;
  t.EditInfo().vColorSpace = f.Info().vColorSpace;
  t.EditInfo().vScantype = f.Info().vScantype;
  t.EditInfo().vBits = f.Info().vBits;
  t.EditInfo().vBitDepth = f.Info().vBitDepth;
  t.EditInfo().vStreamSize = f.Info().vStreamSize;
  t.EditInfo().vTitle = f.Info().vTitle;
  t.EditInfo().vWritingLibrary = f.Info().vWritingLibrary;
  t.EditInfo().vEncodingSettings = f.Info().vEncodingSettings;
  t.EditInfo().vCompMode = f.Info().vCompMode;
  t.EditInfo().vChroma = f.Info().vChroma;
  t.EditInfo().vEncodedBy = f.Info().vEncodedBy;
  t.EditInfo().AStreams = f.Info().AStreams;
  t.EditInfo().LStreams = f.Info().LStreams;
  t.Duration = f.Duration;
  t.InfoAlreadyFilled = f.InfoAlreadyFilled;
}

}  // namespace kq
