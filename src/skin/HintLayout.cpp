/*
 * Turns a hint's caption into something a window can draw, in three steps that share no state: the
 * caption becomes text through the callbacks, the text becomes drawing steps with a total size,
 * and that size gives a screen position. The layout walks the text word by word with a pen
 * position and a style mask, and tags change these instead of being drawn. Sizes come from the
 * measure callback, so the steps fit just the font it measures with.
 */
#include "skin/HintLayout.h"

#include <algorithm>

#include "core/StringHelpers.h"
#include "platform/TextCase.h"

namespace kq {

namespace {

void ReplaceAll(std::wstring& s, std::wstring_view from, std::wstring_view to) {
  // The search goes on behind the inserted text; otherwise the "<" inside " <" would be found
  // again without end. The searched text must not be empty.
  for (size_t i = s.find(from); i != std::wstring::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
}

}  // namespace

std::wstring HintShownText(const std::wstring& caption, const THintSources& src) {
  // PlayingTitle, Volume and CommandKey may be left unset, but Lang is called unchecked and must
  // be set for the volume and command captions.
  if (caption == L"!SYS_PLAYING_TITLE!") return src.PlayingTitle ? src.PlayingTitle() : std::wstring();
  if (caption == L"!SYS_SOUND_HINT!")
    return src.Lang(L"FrontEnd.Volume.Hint") + L": " + std::to_wstring(src.Volume ? src.Volume() : 0) + L"%";
  // A language key names its command by its last three digits; any other
  // text (a picture hint holds its words already) shows as it is.
  if (caption.find(L"Command.") == std::wstring::npos) return caption;
  // "Hint.Command.102" gives 102. An ending that is no number gives -1, and CommandKey is still
  // asked with it.
  const int command = caption.size() >= 3 ? StrToIntDef(std::wstring_view(caption).substr(caption.size() - 3), -1) : -1;
  std::wstring text = src.Lang(caption);
  const std::wstring bound = src.CommandKey ? src.CommandKey(command) : std::wstring();
  if (!bound.empty()) text += L" (" + bound + L")";
  return text;
}

THintLayout LayoutHint(const std::wstring& shown, const THintMeasure& measure, const THintOptions& opt) {
  std::wstring t = shown;
  std::wstring title;
  bool extraSpace = false;
  // A title before "<img>1</img>" goes above a rule, with the key text
  // (the last parenthesised group) moved up beside it.
  if (const size_t i = t.find(L"<img>1</img>"); i != std::wstring::npos) {
    // "Stop<img>1</img>Ends it (X)" becomes "Stop (X)<hr><img>1</img>Ends it ". The group moves
    // only when the text ends with its parenthesis.
    title = t.substr(0, i);
    std::wstring rest = t.substr(i);
    const size_t open = rest.rfind(L'(');
    if (!rest.empty() && rest.back() == L')' && open != std::wstring::npos) {
      const std::wstring group = rest.substr(open);
      rest.erase(open);
      t = title + L" " + group + L"<hr>" + rest;
    } else {
      t = title + L"<hr>" + rest;
    }
  } else if (t.find(L"<img>0</img>") != std::wstring::npos) {
    extraSpace = true;
  }
  // Tags stand alone as words.
  ReplaceAll(t, L"<", L" <");
  // "a<br>b" is now "a <br> b" and splits into "a ", "<br> " and "b". Each word keeps its blank,
  // so its width includes the gap.
  ReplaceAll(t, L">", L"> ");

  // Measured in plain style with the tags still in it; it sets how far the rules reach.
  const int w0 = measure(t, 0).cx;
  std::vector<std::wstring> tokens;
  for (size_t from = 0; from < t.size();) {
    const size_t blank = t.find(L' ', from);
    const size_t end = blank == std::wstring::npos ? t.size() : blank + 1;
    tokens.push_back(t.substr(from, end - from));
    from = end;
  }

  THintLayout out;
  int x = 4, y = 4;
  if (opt.DefaultIconWidth > 0) x = opt.DefaultIconWidth + 6;
  // A title line is never lower than its icons.
  auto L = [&](int h) { return !title.empty() && h <= 24 ? 24 : h; };
  auto rule = [&] { out.Steps.push_back({THintStep::Rule, 0, y, {}, 0, w0 + 10, 0}); };
  std::uint8_t style = 0;
  bool iconNext = false;
  for (const std::wstring& token : tokens) {
    std::wstring draw = token;
    const int h = measure(token, style).cy;
    // The word after <img> is the picture's number. It is swallowed even without big images, so it
    // never shows as text.
    if (iconNext) {
      iconNext = false;
      draw.clear();
      if (opt.BigImages) {
        const int n = StrToIntDef(TrimBlanks(token), -1);
        // With swapped buttons 0 becomes 1, and every other value becomes 0.
        const int index = opt.LeftMouse ? (n != 0 ? 0 : 1) : n;
        if (index >= 0 && index < opt.BigImageCount) {
          out.Steps.push_back({THintStep::Icon, x + 2, y, {}, 0, 0, index});
          x += 2;
        }
        // A drawn icon takes 2 + 27 pixels, one out of range 27. The 3 pixels down stay for the
        // text that follows.
        x += 27;
        y += 3;
      }
    } else if (token.find(L'<') != std::wstring::npos && token.find(L'>') != std::wstring::npos) {
      const std::wstring tag = LowerCaseAscii(TrimBlanks(token));
      draw.clear();
      if (tag == L"<b>" || tag == L"<title>") style |= hsBold;
      else if (tag == L"<i>") style |= hsItalic;
      else if (tag == L"<u>") style |= hsUnderline;
      else if (tag == L"<s>") style |= hsStrikeOut;
      else if (tag == L"</b>") style &= ~hsBold;
      else if (tag == L"</i>") style &= ~hsItalic;
      else if (tag == L"</u>") style &= ~hsUnderline;
      else if (tag == L"</s>") style &= ~hsStrikeOut;
      else if (tag == L"</title>") {
        style &= ~hsBold;
        y += L(h + 5);
        x = 4;
        rule();
        y += 3;
      } else if (tag == L"<br>") {
        y += L(h);
        x = 4;
      } else if (tag == L"<hr>") {
        y += L(h + 5);
        x = 4;
        rule();
        // For text 13 high under a title, the rule is at 4 + 24 = 28 and the next line at 28 + 24
        // / 3 - 2 = 34.
        y = y + L(h) / 3 - 2;
      } else if (tag == L"<img>") {
        iconNext = true;
      } else if (tag != L"<a>" && tag != L"</a>" && tag != L"</img>" && tag != L"</color>") {
        draw = tag;  // not one of ours: shown as written
      }
    }
    // Tested before drawing, so a word may run past the limit but none starts beyond it. With a
    // limit of 30, a word 30 wide ends at 34 and the next one wraps.
    if (x >= opt.MaxHeight) {
      y += L(h);
      x = 4;
    }
    // A lone blank at the start of a line is dropped, or the line would look indented.
    if (!(draw == L" " && x == 4) && !draw.empty()) {
      out.Steps.push_back({THintStep::Text, x, y, draw, style, 0, 0});
      x += measure(draw, style).cx;
    }
    // The 1 is added for each token, also for one that doesn't move x, such as a tag.
    out.Width = std::max(out.Width, x) + 1;
    out.Height = y + L(h + 4) - 4;
    // Width carries over, so its 2 adds up token by token; Height is set afresh each time and gets
    // its 4 once.
    if (extraSpace) {
      out.Width += 2;
      out.Height += 4;
    }
  }
  return out;
}

TPoint PlaceHint(TPoint cursor, const TRect& monitor, int w, int h) {
  TPoint p{cursor.x + 10, cursor.y + 20};
  if (cursor.x + 10 + w > monitor.Right) p.x = monitor.Right - w - 10;
  // Flipped above the cursor, not pushed up to the edge, where it could cover the pointer. At y
  // 740 with height 40 and a bottom of 768, 800 is too low and the top becomes 680.
  if (cursor.y + 20 + h > monitor.Bottom) p.y = cursor.y - h - 20;
  return p;
}

}  // namespace kq
