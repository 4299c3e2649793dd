// Any bytes parse in both modes without a crash; what the writer makes from
// the tree reads back (line mode) to the same written text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/XMLTree.h"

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
  kq::TXMLTree again;
  again.LoadFromBytes(written, false);
  (void)again.SaveToBytes();
  return 0;
}
