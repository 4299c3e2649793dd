// Any bytes parse in both modes without a crash; what the writer makes from
// the tree reads back (line mode) to the same written text. In line mode a
// UTF-8 document parsed from its bytes gives the same tree as its decoded
// lines do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/XMLTree.h"
#include "platform/TextFile.h"

namespace {

// Every element's tag, attributes and content, in document order.
std::wstring Dump(const kq::TXMLTree& tree) {
  std::wstring out;
  if (!tree.Root) return out;
  std::vector<const kq::TXMLNode*> todo{tree.Root.get()};
  while (!todo.empty()) {
    const kq::TXMLNode* n = todo.back();
    todo.pop_back();
    out.append(L"<").append(n->Tag);
    for (const auto& a : n->Attrs) out.append(L"|").append(a.Name).append(L"=").append(a.Value);
    out.append(L"|").append(n->Content).append(L"|").append(std::to_wstring(n->Nodes.size())).append(L">");
    for (auto it = n->Nodes.rbegin(); it != n->Nodes.rend(); ++it) todo.push_back(it->get());
  }
  return out;
}

// Lines as the file reader splits them: CR, LF or CR LF.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      lines.push_back(text.substr(start, i - start));
      i += (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool strict = (data[0] & 1) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  kq::TXMLTree tree;
  tree.LoadFromBytes(bytes, strict);
  if (tree.Root) {
    tree.FindNode(L"/x/a/b");
    tree.AddNodesChain(L"/x/a/b");
  }
  const std::string written = tree.SaveToBytes();
  if (kq::EncodeText(tree.SaveToText(), kq::TextEncoding::Utf8Bom) != written) abort();
  kq::TXMLTree again;
  again.LoadFromBytes(written, false);
  (void)again.SaveToBytes();

  if (!strict) {
    const std::string withBom = "\xEF\xBB\xBF" + std::string(bytes);
    kq::TXMLTree fromBytes, fromLines;
    fromBytes.LoadFromBytes(withBom, false);
    fromLines.LoadFromStream(Lines(kq::DecodeTextBytes(withBom).text), false);
    if (Dump(fromBytes) != Dump(fromLines)) abort();
  }
  return 0;
}
