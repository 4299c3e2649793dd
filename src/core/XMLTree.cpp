#include "core/XMLTree.h"

#include <algorithm>

#include "core/FsPath.h"
#include "core/Log.h"
#include "core/StringHelpers.h"
#include "platform/TextCase.h"
#include "platform/TextFile.h"

namespace kq {
namespace {

bool StartsWith(std::wstring_view s, std::wstring_view p) { return s.substr(0, p.size()) == p; }
bool EndsWith(std::wstring_view s, std::wstring_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
bool Contains(std::wstring_view s, wchar_t c) { return s.find(c) != std::wstring_view::npos; }

std::wstring_view TrimLeftView(std::wstring_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] <= L' ') ++b;
  return s.substr(b);
}
std::wstring_view TrimRightView(std::wstring_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= L' ') --e;
  return s.substr(0, e);
}

// Position of "</" + tag + ">" in t, or npos (case-sensitive).
size_t FindEndTag(std::wstring_view t, std::wstring_view tag) {
  for (size_t pos = t.find(L"</"); pos != std::wstring_view::npos; pos = t.find(L"</", pos + 1)) {
    const size_t close = pos + 2 + tag.size();
    if (close < t.size() && t[close] == L'>' && t.substr(pos + 2, tag.size()) == tag) return pos;
  }
  return std::wstring_view::npos;
}

// Lines as a text-file reader sees them: CR, LF or CR LF end a line; a final
// line break does not start another line.
std::vector<std::wstring_view> LineViews(std::wstring_view text) {
  std::vector<std::wstring_view> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      lines.push_back(text.substr(start, i - start));
      i += (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A later attribute of the same name replaces the earlier one.
void SetParsedAttr(TXMLNode& node, std::wstring_view name, std::wstring&& value) {
  for (auto& a : node.Attrs) {
    if (SameTextAscii(a.Name, name)) {
      a.Value = std::move(value);
      return;
    }
  }
  node.Attrs.push_back({std::wstring(name), std::move(value)});
}

// Reads the start tag's name and attributes (the characters between "<" and
// the closing ">" or "/>"). Values are delimited by double quotes only; the
// character after a name is taken as its "=", and a name without a quoted
// value takes the next quoted value.
void ParseStartTag(std::wstring_view t, TXMLNode& node) {
  size_t end = t.size() - 1;
  if (end >= 2 && t[end - 1] == L'/') --end;
  size_t i = 1;
  while (i < end && IsXmlNameChar(t[i])) ++i;
  node.Tag.assign(t.substr(1, i - 1));
  node.Attrs.reserve(static_cast<size_t>(std::count(t.begin(), t.end(), L'"')) / 2);
  ++i;
  while (i < end) {
    while (i < end && !IsXmlNameChar(t[i])) ++i;
    const size_t nameStart = i;
    while (i < end && IsXmlNameChar(t[i])) ++i;
    if (i >= end) break;  // a name whose value never comes is dropped
    const std::wstring_view name = t.substr(nameStart, i - nameStart);
    ++i;
    while (i < end && t[i] != L'"') ++i;
    const size_t valueStart = ++i;
    while (i < end && t[i] != L'"') ++i;
    if (i >= end) break;
    SetParsedAttr(node, name, TXMLTree::DecodeEntities(t.substr(valueStart, i - valueStart)));
    ++i;
  }
}

// An element from its start token; complete tells whether the token also
// closed it. A one-line element keeps the text before its end tag, so that
// content the writer puts on one line reads back.
std::unique_ptr<TXMLNode> StartElement(std::wstring_view t, bool& complete) {
  complete = true;
  if (t.size() < 3) return nullptr;
  auto node = std::make_unique<TXMLNode>();
  ParseStartTag(t, *node);
  if (EndsWith(t, L"/>")) return node;
  const size_t endTag = FindEndTag(t, node->Tag);
  if (endTag != std::wstring_view::npos) {
    const size_t gt = t.find(L'>');
    if (gt < endTag) node->Content.assign(t.substr(gt + 1, endTag - gt - 1));
    return node;
  }
  complete = false;
  return node;
}

void AppendEncoded(std::wstring& out, std::wstring_view s) {
  size_t done = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const wchar_t* entity;
    switch (s[i]) {
      case L'&': entity = L"&amp;"; break;
      case L'<': entity = L"&lt;"; break;
      case L'>': entity = L"&gt;"; break;
      case L'"': entity = L"&quot;"; break;
      case L'\'': entity = L"&apos;"; break;
      default: continue;
    }
    out.append(s.substr(done, i - done)).append(entity);
    done = i + 1;
  }
  out.append(s.substr(done));
}

}  // namespace

bool IsXmlNameChar(wchar_t c) {
  const auto u = static_cast<uint32_t>(c);
  if (u <= 0x20) return false;
  if (u >= L'!' && u <= L'/') return false;
  if (u >= L':' && u <= L'@') return false;
  return true;
}

// Token reader over the document's lines (line mode) or over the lines
// joined into one string (strict mode). A token stays valid until the next.
class TXMLTree::Reader {
 public:
  Reader(std::vector<std::wstring_view> lines, bool strict) : lines_(std::move(lines)), strict_(strict) {
    if (strict_) {
      size_t total = 0;
      for (const auto& l : lines_) total += l.size() + 2;
      joined_.reserve(total);
      for (const auto& l : lines_) joined_.append(l).append(L"\r\n");
    }
  }

  std::wstring_view Next() { return strict_ ? NextStrict() : NextLine(); }
  // Strict mode: the text met before the last token.
  const std::wstring& Pending() const { return pending_; }
  bool Strict() const { return strict_; }

 private:
  bool MoreLines() const { return line_ + 1 < lines_.size(); }
  std::wstring_view TakeLineTrimmed() { return MoreLines() ? TrimLeftView(lines_[++line_]) : std::wstring_view(); }

  std::wstring_view NextLine() {
    std::wstring_view text = TakeLineTrimmed();
    while (text.empty() && MoreLines()) text = TakeLineTrimmed();
    while (StartsWith(text, L"<!--")) text = TakeLineTrimmed();  // a comment fills its line
    if (EndsWith(TrimRightView(text), L"-->")) {
      const size_t open = text.find(L"<!--");
      text = TrimLeftView(TrimRightView(text.substr(0, open == std::wstring_view::npos ? 0 : open)));
    }
    if (Contains(text, L'<') && !Contains(text, L'>') && MoreLines()) {
      scratch_.assign(text);
      bool closed = false;
      while (!closed && MoreLines()) {
        const std::wstring_view next = lines_[++line_];
        scratch_.append(L"\r\n").append(next);
        closed = Contains(next, L'>');
      }
      text = scratch_;
    }
    return TrimRightView(text);
  }

  std::wstring_view NextStrict() {
    pending_.clear();
    scratch_.clear();
    bool inToken = false;
    while (pos_ < joined_.size()) {
      const wchar_t c = joined_[pos_++];
      if (!inToken) {
        if (c == L'<') {
          inToken = true;
          scratch_.assign(1, c);
        } else {
          pending_.push_back(c);
        }
        continue;
      }
      scratch_.push_back(c);
      if (c != L'>') continue;
      if (!StartsWith(scratch_, L"<!--")) return scratch_;
      if (EndsWith(scratch_, L"-->")) {  // a comment: dropped, text goes on collecting
        scratch_.clear();
        inToken = false;
      }
    }
    return scratch_;
  }

  const std::vector<std::wstring_view> lines_;
  const bool strict_;
  size_t line_ = static_cast<size_t>(-1);  // last line consumed (FLine); wraps to 0 on the first
  std::wstring joined_;
  size_t pos_ = 0;
  std::wstring pending_;
  std::wstring scratch_;
};

// ---- TXMLNode ----

TXMLNode::~TXMLNode() {
  // Deep trees from foreign files must not exhaust the stack.
  std::vector<std::unique_ptr<TXMLNode>> doomed = std::move(Nodes);
  while (!doomed.empty()) {
    std::unique_ptr<TXMLNode> n = std::move(doomed.back());
    doomed.pop_back();
    for (auto& c : n->Nodes) doomed.push_back(std::move(c));
    n->Nodes.clear();
  }
}

TXMLNode* TXMLNode::AddNode(std::unique_ptr<TXMLNode> node) {
  if (!node) return nullptr;
  node->Parent = this;
  Nodes.push_back(std::move(node));
  return Nodes.back().get();
}

TXMLNode* TXMLNode::AddNode(std::wstring_view nodeName) {
  return AddNode(std::make_unique<TXMLNode>(std::wstring(nodeName)));
}

TXMLNode* TXMLNode::FindChild(std::wstring_view name) const {
  for (const auto& n : Nodes) {
    if (SameTextAscii(n->Tag, name)) return n.get();
  }
  return nullptr;
}

TXMLNode* TXMLNode::Node(std::wstring_view name) const {
  TXMLNode* found = FindChild(name);
  if (!found) LogWrite(L"TXMLNode.Node: NOT found requested Node (" + std::wstring(name) + L")");
  return found;
}

TXMLNode* TXMLNode::NodeByAttrValue(std::wstring_view tag, std::wstring_view attrId,
                                    std::wstring_view attrValue) const {
  for (const auto& n : Nodes) {
    if (SameTextAscii(n->Tag, tag) && SameTextAscii(n->Attr(attrId), attrValue)) return n.get();
  }
  LogWrite(L"TXMLNode.NodeByAttrValue: NOT found requested Node (" + std::wstring(tag) + L", " +
           std::wstring(attrId) + L", " + std::wstring(attrValue) + L")");
  return nullptr;
}

void TXMLNode::DestroyNode(TXMLNode* node) {
  for (auto it = Nodes.begin(); it != Nodes.end(); ++it) {
    if (it->get() == node) {
      Nodes.erase(it);
      return;
    }
  }
}

void TXMLNode::Clear() {
  Content.clear();
  Attrs.clear();
  Nodes.clear();
}

std::wstring TXMLNode::Attr(std::wstring_view name) const {
  for (const auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) return a.Value;
  }
  return {};
}

bool TXMLNode::IsAttrExists(std::wstring_view name) const {
  for (const auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) return true;
  }
  return false;
}

int32_t TXMLNode::GetAttrByNameInt(std::wstring_view name) const { return StrToIntDef(Attr(name), 0); }

bool TXMLNode::ReadAttributeBool(std::wstring_view name) const { return Attr(name) != L"0"; }

void TXMLNode::SetAttr(std::wstring_view name, std::wstring_view value) {
  for (auto& a : Attrs) {
    if (SameTextAscii(a.Name, name)) {
      a.Value.assign(value);
      return;
    }
  }
  Attrs.push_back({std::wstring(name), std::wstring(value)});
}

void TXMLNode::SetAttrInt(std::wstring_view name, int32_t value) { SetAttr(name, IntToWStr(value)); }
void TXMLNode::SetAttrInt64(std::wstring_view name, int64_t value) { SetAttr(name, IntToWStr(value)); }
void TXMLNode::SetAttrBool(std::wstring_view name, bool value) { SetAttr(name, value ? L"1" : L"0"); }

// ---- TXMLTree ----

void TXMLTree::Clear() {
  if (Root) Root->Clear();
}

void TXMLTree::LoadFromStream(const std::vector<std::wstring>& lines, bool useStrictParsing) {
  Parse(std::vector<std::wstring_view>(lines.begin(), lines.end()), useStrictParsing);
}

void TXMLTree::LoadFromBytes(std::string_view bytes, bool useStrictParsing) {
  const std::wstring text = DecodeTextBytes(bytes).text;
  Parse(LineViews(text), useStrictParsing);
}

void TXMLTree::Parse(std::vector<std::wstring_view> lines, bool useStrictParsing) {
  Clear();
  Reader reader(std::move(lines), useStrictParsing);
  std::wstring_view t;
  for (;;) {
    t = reader.Next();
    if (t.size() < 2 || t[1] >= L'A') break;  // skips declarations and comments
  }
  bool complete = true;
  std::unique_ptr<TXMLNode> root = StartElement(t, complete);
  if (!root) return;  // nothing usable: the cleared root stays
  std::vector<TXMLNode*> open;
  if (!complete) {
    open.push_back(root.get());
    t = reader.Next();
    if (reader.Strict()) root->Content = reader.Pending();
  }
  while (!open.empty()) {
    TXMLNode* cur = open.back();
    if (t.size() <= 2 || FindEndTag(t, cur->Tag) != std::wstring_view::npos) {
      open.pop_back();
    } else if (t[0] != L'<') {
      cur->Content.append(t);
    } else if (auto child = StartElement(t, complete)) {
      TXMLNode* added = cur->AddNode(std::move(child));
      if (!complete) {
        open.push_back(added);
        t = reader.Next();
        if (reader.Strict()) added->Content = reader.Pending();
        continue;
      }
    }
    if (!open.empty()) t = reader.Next();
  }
  Root = std::move(root);
}

bool TXMLTree::LoadFromFile(const std::wstring& fileName, bool useStrictParsing) {
  std::string bytes;
  if (fileName.empty() || !ReadFileBytes(HostPath(fileName), bytes)) {
    LogWrite(L"ERROR: CANNOT OPEN XML!");
    return false;
  }
  LoadFromBytes(bytes, useStrictParsing);
  return true;
}

std::wstring TXMLTree::SaveToText() const {
  std::wstring out = L"<?xml version=\"1.0\"?>\r\n";
  if (!Root) return out;
  struct Frame {
    const TXMLNode* node;
    size_t next;
  };
  std::vector<Frame> stack;
  auto endTag = [&out](const TXMLNode* n) { out.append(L"</").append(n->Tag).append(L">\r\n"); };
  auto open = [&](const TXMLNode* n) {
    out.append(stack.size() * 2, L' ').append(L"<").append(n->Tag);
    for (const auto& a : n->Attrs) {
      out.append(L" ").append(a.Name).append(L"=\"");
      AppendEncoded(out, a.Value);
      out.push_back(L'"');
    }
    if (!n->Nodes.empty()) {
      out.append(L">\r\n");
      stack.push_back({n, 0});
    } else if (n->Content.empty()) {
      out.append(L"/>\r\n");
    } else {
      out.append(L">").append(n->Content);
      endTag(n);
    }
  };
  open(Root.get());
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->Nodes.size()) {
      open(f.node->Nodes[f.next++].get());
    } else {
      const TXMLNode* n = f.node;
      stack.pop_back();
      out.append(stack.size() * 2, L' ');
      endTag(n);
    }
  }
  return out;
}

std::string TXMLTree::SaveToBytes() const { return EncodeText(SaveToText(), TextEncoding::Utf8Bom); }

bool TXMLTree::SaveToFile(const std::wstring& fileName) const {
  if (fileName.empty() || !WriteFileBytes(HostPath(fileName), SaveToBytes())) {
    LogWrite(L"ERROR: CANNOT CREATE XML!");
    return false;
  }
  return true;
}

TXMLNode* TXMLTree::Find(std::wstring_view path, bool logMisses) const {
  if (!Root) return nullptr;
  TXMLNode* cur = Root.get();
  bool first = true, any = false;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == L'/') ++i;
    if (i >= path.size()) break;
    size_t end = path.find(L'/', i);
    if (end == std::wstring_view::npos) end = path.size();
    const std::wstring_view segment = path.substr(i, end - i);
    i = end;
    if (first) {  // names the root; not compared
      first = false;
      continue;
    }
    cur = logMisses ? cur->Node(segment) : cur->FindChild(segment);
    if (!cur) return nullptr;
    any = true;
  }
  return any ? cur : nullptr;
}

TXMLNode* TXMLTree::FindNode(std::wstring_view path) const { return Find(path, true); }
TXMLNode* TXMLTree::FindNodeQuiet(std::wstring_view path) const { return Find(path, false); }

void TXMLTree::FindNodes(std::wstring_view path, std::wstring_view neededNode, TXMLNodeList& list) const {
  const TXMLNode* parent = FindNode(path);
  if (!parent) return;
  for (const auto& n : parent->Nodes) {
    if (SameTextAscii(n->Tag, neededNode)) list.push_back(n.get());
  }
}

TXMLNode* TXMLTree::AddNodesChain(std::wstring_view nodes) {
  size_t i = 0;
  while (i < nodes.size() && nodes[i] == L'/') ++i;
  const size_t end = std::min(nodes.find(L'/', i), nodes.size());
  const std::wstring_view rootName = nodes.substr(i, end - i);
  if (!Root) {
    if (rootName.empty()) return nullptr;
    Root = std::make_unique<TXMLNode>(std::wstring(rootName));
  }
  TStringList parts;
  if (end < nodes.size()) SplitQuoted(nodes.substr(end + 1), parts, L"/");
  TXMLNode* cur = Root.get();
  for (const auto& part : parts) {
    if (part.empty()) continue;  // a nameless element could not be written back
    TXMLNode* next = cur->FindChild(part);
    cur = next ? next : cur->AddNode(part);
  }
  return cur;
}

std::wstring TXMLTree::EncodeEntities(std::wstring_view s) {
  std::wstring out;
  AppendEncoded(out, s);
  return out;
}

// One pass, left to right: each reference is replaced once, so "&amp;lt;"
// gives back the "&lt;" that was encoded.
std::wstring TXMLTree::DecodeEntities(std::wstring_view s) {
  if (!Contains(s, L'&')) return std::wstring(s);
  static const struct {
    std::wstring_view name;
    wchar_t c;
  } kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
  std::wstring out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == L'&') {
      for (const auto& e : kEntities) {
        if (SameTextAscii(s.substr(i, e.name.size()), e.name)) {
          out.push_back(e.c);
          i += e.name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(s[i++]);
  }
  return out;
}

}  // namespace kq
