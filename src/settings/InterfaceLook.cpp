/*
 * Works out the Interface page's preview, page addresses and box states from arguments alone,
 * without touching a window or the stored settings, so each rule can be tested by itself. The page
 * draws what PreviewRowLookFor returns and keeps the state WindowBoxChanged hands back for the
 * next change.
 */
#include "settings/InterfaceLook.h"

#include <cmath>

namespace kq {

// At 12 the product is 19.5 and gives 20; at 4 it is 6.5 and gives 6.
int PreviewRowHeight(int fontSize) { return static_cast<int>(std::nearbyint(fontSize * 1.625)); }

std::wstring PreviewRowText(int row, bool numbers, const std::wstring& mediaFile) {
  const std::wstring n = std::to_wstring(row);
  return (numbers ? L"0" + n + L". " : L"") + mediaFile + n;
}

TPreviewRowLook PreviewRowLookFor(int row, bool selected, const TPreviewColors& c) {
  TPreviewRowLook l;
  l.Fill = selected ? c.Selection : c.Background;
  l.Focused = selected;
  l.Text = c.Text;
  if (row == 1) l.Text = c.Playing;
  if (row == 4) {
    l.Text = c.Deleted;
    l.StruckOut = c.StrikeOutDeleted;
  }
  if (row == 5) l.Text = c.Repeated;
  return l;
}

std::wstring SkinsPageUrl(const std::wstring& site) {
  std::wstring url = site;
  while (!url.empty() && url.back() == L'/') url.pop_back();
  return url.empty() ? url : url + L"/skins/";
}

std::wstring TranslationsPageUrl(const std::wstring& site, const std::wstring& helpPrefix) {
  std::wstring url = site;
  while (!url.empty() && url.back() == L'/') url.pop_back();
  url += L"/translations/?lang=";
  const std::wstring lang = helpPrefix.empty() ? L"ru" : helpPrefix;
  // The prefix comes from a language file: only plain characters go in as they are.
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  for (wchar_t c : lang) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' ||
        c == L'_' || c == L'.' || c == L'~') {
      url += c;
    } else {
      // UTF-8 bytes by hand, one, two or three by value: U+0443 becomes 0xC0 | 0x11 and 0x80 |
      // 0x03, written as %D1%83.
      const auto v = static_cast<uint32_t>(c);
      for (const uint32_t b : v < 0x80 ? std::vector<uint32_t>{v}
                              : v < 0x800 ? std::vector<uint32_t>{0xC0 | (v >> 6), 0x80 | (v & 0x3F)}
                                          : std::vector<uint32_t>{0xE0 | (v >> 12), 0x80 | ((v >> 6) & 0x3F),
                                                                  0x80 | (v & 0x3F)}) {
        url += L'%';
        url += kHex[(b >> 4) & 0xF];
        url += kHex[b & 0xF];
      }
    }
  }
  return url;
}

int AudioSkinIndexOnExit(const std::vector<std::wstring>& items, int index, const std::wstring& skinV) {
  // Not the video skin, or no valid index: nothing moves. The compare is exact, case included.
  if (index < 0 || index >= static_cast<int>(items.size()) || items[static_cast<size_t>(index)] != skinV) return index;
  if (index > 0) return index - 1;
  return items.size() > 1 ? 1 : index;
}

TWindowBoxStates WindowBoxChanged(TWindowBoxStates s, bool fitBox, bool checked) {
  // The changed box's own enable state is left alone; only the others move.
  if (fitBox) {
    s.Inside = !checked;
    s.FitPList = checked;
  } else {
    s.Fit = !checked;
    s.FitPList = !checked;
  }
  return s;
}

}  // namespace kq
