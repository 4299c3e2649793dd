/*
 * Builds the table of masks and captions from three sources: the EXT entries of the preferences,
 * literal texts in the code and the language function. The shared array SupportedExtGroups is
 * filled in place, and group 1 is made last because it joins the masks of groups 2 to 16. Each
 * fill assigns all seventeen groups anew, so it may be repeated without clearing first.
 */
#include "core/SupportedExt.h"

#include "core/Log.h"
#include "core/XMLPrefs.h"
#include "platform/TextCase.h"

namespace kq {

std::array<RSupportedExt, kSupportedExtGroups> SupportedExtGroups;

namespace {

struct FixedGroup {
  const wchar_t* masks;
  const wchar_t* name;
};

// Groups 5..16: fixed masks and captions, not language texts.
constexpr FixedGroup kFixed[] = {
    {L"*.mkv;*.mp4;*.ogm;*.wmv;", L"Matroska, MP4, OGM, WMV (.mkv, .mp4, .ogm, *.wmv)"},
    {L"*.avi;", L"Audio-Video Interleaved (.avi)"},
    {L"*.mp4;*.mpe;*.mpeg;*.mpg;*.m2ts;*.m2t;*.mts;*.m2p;*.m1v;*.m2v;*.m4v;*.mp2v;*.ts;*.tp;*.tpr;*.3gp;*3gp2;*.3g2;*.3gpp;",
     L"MPEG Video (.mp4, .mpeg, .mpg, .m2s, .ts, .mts, .m4v, ...)"},
    {L"*.wm;*.wmv;*.wmp;*.asf;", L"Windows Media (.wm, .wmv, .asf)"},
    {L"*.flv;", L"Flash Video (.flv)"},
    {L"*.vob;*.ifo;", L"DVD Video (.vob, .ifo)"},
    {L"*.mov;*.qt;", L"QuickTime Movie (.mov, .qt)"},
    {L"*.ogm;*.ogv;", L"Ogg Media (.ogm. .ogv)"},
    {L"*.rv;*.rm;*.rmvb;*.ram;", L"RealMedia (.rv, .rm, .rmvb, .ram)"},
    {L"*.webm;", L"WebM Video File"},
    {L"*.mp3;*.mp2;*.mp1;", L"MPEG Audio"},
    {L"*.ogg;*.oga;*.ogx;*.opus;", L"OGG Vorbis"},
};

}  // namespace

void FillSupportedExt(CXMLPrefs* prefs, const TLangText& lang) {
  LogWrite(L"+FillSupportedExt");
  auto& g = SupportedExtGroups;
  g[0] = {L"*.*", lang(L"Core.FileType.All")};
  g[2] = {L"", lang(L"Forms.OpenDialog.SupportedExtensions2")};
  g[3] = {L"", lang(L"Forms.OpenDialog.SupportedExtensions3")};
  if (prefs && prefs->NDoc.Root) {
    TXMLNodeList exts;
    prefs->NDoc.FindNodes(L"/APP/FILETYPES", L"EXT", exts);
    for (const TXMLNode* ext : exts) {
      const std::wstring type = ext->Attr(L"type");
      // The id keeps its case here. The closing semicolon matters, since masks are later joined
      // with nothing between them.
      const std::wstring mask = L"*." + ext->Attr(L"id") + L";";
      // The comparison is case-sensitive, and entries of other types are passed over.
      if (type == L"V")
        g[2].Masks += mask;
      else if (type == L"A")
        g[3].Masks += mask;
    }
  }
  g[4] = {L"*.asx;*.cue;*.ifo;*.kqp;*.lst;*.m3u;*.m3u8;*.pls;*.kqu;*.kqpl;",
          lang(L"Forms.OpenDialog.SupportedExtensions1") +
              L" (.asx, .cue, .ifo, .kqp, .lst, .m3u, .m3u8, .pls, .kqu, .kqpl)"};
  for (int i = 0; i < 12; ++i) g[5 + i] = {kFixed[i].masks, kFixed[i].name};
  std::wstring all;
  // Starting at 2 keeps "*.*" of group 0 out of the joined list. Masks occurring in several groups
  // are repeated.
  for (int i = 2; i < kSupportedExtGroups; ++i) all += LowerCaseAscii(g[i].Masks);
  g[1] = {all, lang(L"Forms.OpenDialog.SupportedExtensions0")};
  LogWrite(L"-FillSupportedExt");
}

void ClearSupportedExt() {
  for (auto& g : SupportedExtGroups) g = {};
}

}  // namespace kq
